/*
 * Serves the current date and time, or a fixed instant while a valid one is set.
 */
#include "core/platform/Horloge.h"

namespace {
QDateTime g_fixe;
}

namespace Horloge {

QDate Aujourdhui() { return Maintenant().date(); }

QDateTime Maintenant() { return g_fixe.isValid() ? g_fixe : QDateTime::currentDateTime(); }

void Fixe(const QDateTime &instant) { g_fixe = instant; }

} // namespace Horloge
