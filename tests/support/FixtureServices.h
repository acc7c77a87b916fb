#pragma once
// The services of October 2025 on the small school of ElevesFixture, for the
// services page of the pupil record and its readings calendar. Bands, Monday
// to Friday unless said: morning care 07:00-08:30 (1,00; second child 0,50),
// noon care 11:30-13:30 (0,50; second child 0), evening care 15:30-18:00 but
// Wednesdays (1,50; 0,75), Wednesday care 12:00-18:00 (2,00; 1,00), study
// 15:30-16:30 (2,00; 1,00), meals 11:30-13:30, soups 11:30-13:30 (0,75).
// Meals cost 3,00 in nursery, 3,50 in primary (settings 101, 102).
//
//   DUPONT Marie (1, P2)   Mon 6 Oct: morning 07:30, meal 12:00, soup 12:05;
//                          Tue 7: noon care 12:10, evening care out 17:15;
//                          Wed 8: Wednesday care out 15:00; Thu 9: study out
//                          16:30; Fri 10: a meal at 00:00; Mon 3 Nov: a meal.
//                          October: 1 + 0,5 + 1,5 + 2 + 2 + 7 + 0,75 = 14,75.
//   LEROY Emma (3, P1)     free services: Mon 6 Oct morning 07:40, meal 12:00.
//   PETIT Jules (4, P1)    second child: Mon 6 Oct morning 07:45, Tue 7 noon
//                          care 12:00 (costs 0), Thu 9 study out 16:30.
//   BERNARD Chloé (5)      no reading.
// Keys of the readings from 1; the counter PRESENCES stands at 100.
#include "TestDatabase.h"

#include "FixtureGarderie.h"

#include <QStringList>
#include <vector>

struct TGlobalVar;

namespace FixtureServices {

constexpr int N = 2025;
enum : int { DUPONT = 1, LEROY = 3, PETIT = 4, BERNARD = 5 };

std::vector<FixtureGarderie::TBande> Bandes();
// The school, its flags, settings and readings.
void Ecrit(TestDatabase &db);
// Settings, the bands above and school year 2025 from db, in g.
void Charge(TGlobalVar &g, TestDatabase &db);
// The pupil's rows of PRESENCES as FixtureImportPresences::Decrit writes
// them, by day, entry and exit.
QStringList RelevesDe(TestDatabase &db, int eleve);

} // namespace FixtureServices
