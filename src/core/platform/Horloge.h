#pragma once
// The one clock of the program. Everything that asks for "today" or "now"
// goes through it, so that tests can fix the date.
#include <QDate>
#include <QDateTime>

namespace Horloge {

QDate Aujourdhui();
QDateTime Maintenant();

// Tests: fixes the clock; an invalid value gives the real clock back.
void Fixe(const QDateTime &instant);

} // namespace Horloge
