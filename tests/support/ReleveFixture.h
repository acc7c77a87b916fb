#pragma once
// The money of school year 2025 on the small school of ElevesFixture, for the
// tests of the fees and payments of a pupil: a fee catalogue (a fee paid, one
// optional, one provisional, a service fee, one with four decimals, and a fee
// of 2024 charged in 2025), free lines, statement lines, monthly payments,
// meals priced 3,25 for primary pupils, and two payment groups.
//
//   DUPONT Marie (1):  every kind of line; meals in October (4), November (2)
//                      and January (1, paid 3,25); a payment of February,
//                      a month without meals; year balance +22,005
//   LEROY Emma (3):    no fee; 2 meals in October; year balance -6,50
//   PETIT Jules (4):   "Photo" paid; year balance exactly 0
#include "TestDatabase.h"

struct TGlobalVar;

namespace ReleveFixture {

constexpr int N = 2025;
// Catalogue keys.
enum : int { PHOTO = 11, EXCURSION = 12, CLASSE_VERTE = 13, PISCINE = 14, ABONNEMENT = 15, ANCIEN = 19 };
// Fee-line keys of DUPONT Marie.
enum : int { L_PHOTO = 101, L_EXCURSION, L_CLASSE_VERTE, L_PISCINE, L_ABONNEMENT, L_VIREMENT, L_PROVISION,
             L_ACOMPTE, L_ANCIEN };
// Statement lines: 501 booked to "Virement octobre", 502 to "Photo".
enum : int { EXTRAIT_VIREMENT = 501, EXTRAIT_PHOTO = 502 };
// Payment groups.
enum : int { GROUPE_NEIGE = 31, GROUPE_SOUPER = 32 };

// The small school with its money (current year 2025).
void Ecrit(TestDatabase &db);
// The settings and school year 2025, read from db, in g.
void Charge(TGlobalVar &g, TestDatabase &db);

} // namespace ReleveFixture
