#pragma once
// A small school over two years for the balance lists and their carry-over:
// school year 2024 holds seven pupils whose balances are worked out by hand
// below, 2025 is the current school year (setting 27) and holds five of them.
// Rows are written straight into a TestDatabase.
//
// Catalogue 2024: Photo 20 € (October), Excursion 15 € (March), Journal 8 €
// (no month). Meals 3,00 € in nursery, 3,50 € in primary; monthly services
// payments of type 7. Balances of 2024 (fees part F, services part S):
//   12 MARTIN Lucas  M3    Photo unpaid; 5 meals in November, 5 € paid.  F -20 (Oct), S -10 (Nov): -30. Not in 2025.
//   11 DUPONT Marie  P1 A  Photo unpaid, Excursion paid; 2 meals in October paid 7 €, 4 in March unpaid.
//                          F -20 (Oct), S -14 (Mar): -34.
//   14 PETIT Jules   P1 A  Photo paid; 1 meal in October paid: 0.
//   17 ROBERT Hugo   P1 B  Photo paid 10; 25 € paid for October's services: F -10, S +25 (Oct): +15.
//   16 LAMBERT Noé   P2 A  a 12 € fees provision booked to June: +12. Not in 2025.
//   13 VAN;DAM Léa   P2 B  Photo paid, Journal unpaid: F -8 (in no month).
//   15 BERNARD Chloé P3 B  Photo paid, a 30 € payment booked to September, 2 meals in September paid 10 €:
//                          F +30, S +3 (Sep): +33.
// In provision mode (setting 25 = "1") the year balances are MARTIN -35, DUPONT -56, PETIT -23,50,
// ROBERT -20, LAMBERT +12, VAN;DAM -28, BERNARD -27.
//
// Persons responsible, for the exports: LAMBERT's first one has a blank name and
// the second one is empty, BERNARD's first one is empty; VAN;DAM has a line break
// in the address and a quoted nickname; DUPONT's address holds "’", "€" and "–";
// ROBERT's holds "Ł" and "ź", which Windows-1252 cannot hold.
#include "TestDatabase.h"

class TGlobalVar;

namespace FixtureRecapitulatif {

inline constexpr int ANNEE = 2024;
inline constexpr int COURANTE = 2025;
enum : int { MARTIN = 12, DUPONT = 11, PETIT = 14, ROBERT = 17, LAMBERT = 16, VANDAM = 13, BERNARD = 15 };

void Ecrit(TestDatabase &db, bool modeProvision = false);

// The database refuses every new fee line of the pupil in that school year
// (until DebloqueLignes), as a full disk or a lost server would.
void BloqueLignes(TestDatabase &db, int eleve, int annee);
void DebloqueLignes(TestDatabase &db);

// Reads the settings and tariffs into g and loads school year annee from db.
void ChargeAnnee(TGlobalVar &g, TestDatabase &db, int annee = ANNEE);

} // namespace FixtureRecapitulatif
