#pragma once
// The texts and counts of the meal-account cash desk, the same on every
// workstation whatever its locale: amounts in the canteen's general format
// ("12,5", never the binary noise of a sum of cent coins), counts typed one
// box per denomination.
#include "core/model/Classe_DetailPaiementLiquide.h"
#include "core/model/Money.h"

#include <QDate>
#include <QString>
#include <array>

namespace CaisseRepas {

// The most notes or coins of one value a box takes (four digits).
inline constexpr int kChiffresNombre = 4;
// What a box takes as it is typed: digits only, at most four; empty allowed.
inline constexpr const char *kMotifNombre = "\\d{0,4}";

// The count a box holds: its digits; 0 when it is empty or holds anything else.
int LitNombre(const QString &texte);

// The thirteen counts, 100 euros first, as a breakdown (no payment yet).
using TNombres = std::array<int, 13>;
void FixeNombres(TDetailPaiementLiquide &detail, const TNombres &nombres);
TNombres Nombres(const TDetailPaiementLiquide &detail);

// "41,5 €": the amount being counted.
QString TexteMontant(double montant);
// The account cell: "12,5 €", and "  (+2,5)" after it when something was paid in today.
QString TexteCompte(TMoney total, TMoney aujourdhui);
// "Compte classe du 6 octobre 2025".
QString TitreCompteClasse(const QDate &jour);
// "Total reçu ce jour : 7,3 €".
QString TexteTotalClasse(TMoney total);

} // namespace CaisseRepas
