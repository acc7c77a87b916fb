#pragma once
// Timing for the benchmarks: milliseconds of a timer, and the best of three
// runs of a job (the first run of a process pays for caches and pages).
#include <QElapsedTimer>
#include <algorithm>
#include <functional>

namespace Chronometre {

inline double Ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

inline double MeilleurDeTrois(const std::function<void()> &travail)
{
    double meilleur = 1e300;
    for (int tour = 0; tour < 3; ++tour) {
        QElapsedTimer t;
        t.start();
        travail();
        meilleur = std::min(meilleur, Ms(t));
    }
    return meilleur;
}

} // namespace Chronometre
