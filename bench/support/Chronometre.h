#pragma once
// Timing for the benchmarks: milliseconds of a timer, the best of three
// runs of a job (the first run of a process pays for caches and pages), and
// the best of several jobs run in turn.
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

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

// The jobs run one after the other in each round, round after round, and the
// best time of each: a slow spell of a shared machine then falls on all of
// them alike, where jobs measured minutes apart meet different spells. When
// given, avant(k) runs untimed before each run of job k.
inline std::vector<double> MeilleursEnAlternance(const std::vector<std::function<void()>> &travaux, int tours,
                                                 const std::function<void(size_t)> &avant = {})
{
    std::vector<double> meilleurs(travaux.size(), 1e300);
    for (int tour = 0; tour < tours; ++tour)
        for (size_t k = 0; k < travaux.size(); ++k) {
            if (avant)
                avant(k);
            QElapsedTimer t;
            t.start();
            travaux[k]();
            meilleurs[k] = std::min(meilleurs[k], Ms(t));
        }
    return meilleurs;
}

} // namespace Chronometre
