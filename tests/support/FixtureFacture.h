#pragma once
// The invoices' school: year 2025, five pupils of ElevesFixture's kind with
// fees, payments and readings chosen so that every rule of the classic
// invoice shows. Meals cost 3,25 (primary); morning care is priced by the
// quarter hour at 0,3333 (0,1667 for a second child), so that a month of it
// has fractions of a cent.
//
//  1 DUPONT Marie   P2 A  "Photo" 25 (Oct), "Excursion" 12,50 optional (Oct),
//                         "Classe verte" 80 provisional (Oct), "Piscine" 6
//                         service fee (Oct), "Livres" 30 paid (Oct), "Souper"
//                         15 (Nov), "Inscription" 50 (Sep); free lines
//                         "Versement septembre" 20 (Sep) and "Virement
//                         octobre" 20 (Oct); meals: 2 in Sep, 4 in Oct.
//  3 LEROY Emma     P1 A  meals 2 in Sep (its services paid 6,50 by the
//                         monthly payment), 3 in Oct; morning care 07:00 to
//                         08:00 on 3 days of Oct.
//  4 PETIT Jules    P1 A  "Gratuité des services": morning care on 2 days and
//                         1 meal in Oct.
//  8 MOREAU Hugo    P2 A  second child: morning care 07:00 to 08:00 on 3 days
//                         of Oct.
//  5 BERNARD Chloé  P3 B  "Photo" paid: nothing left to pay.
//  7 ZOLA Léa       P1 A  struck off, "Photo" unpaid.
//  9 ROY Nina      P1 A  one meal in Oct and a free payment of 30 booked to Oct.
//  100000 GRAND Max P1 A  "Photo" unpaid: a number too large for a
//                         structured communication.
#include "TestDatabase.h"

struct TGlobalVar;

namespace FixtureFacture {

constexpr int N = 2025;
enum : int { DUPONT = 1, LEROY = 3, PETIT = 4, BERNARD = 5, ZOLA = 7, MOREAU = 8, ROY = 9, GRAND = 100000 };

void Ecrit(TestDatabase &db);
// The settings and school year 2025, read from db, in g.
void Charge(TGlobalVar &g, TestDatabase &db);

} // namespace FixtureFacture
