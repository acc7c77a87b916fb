#pragma once
// A small school for the canteen screens: rows written straight into a
// TestDatabase, then the settings and the school year loaded into the shared
// state as the main window would.
//
// School year 2025, site "A":
//   M2 A         11 AUBERT Léa, 12 BLANC Noé          (nursery)
//   P3 B         21 CARON Hugo, 22 DUMAS Inès, 23 FAURE Tom (primary)
//   PROFESSEURS  31 GIRARD Paul                       (teacher)
// Settings: 1 = "École Saint-Exupéry [Uccle]", 27 = 2025, 101 = "2,80", 102 = "3,10".
#include "TestDatabase.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace CantineFixture {

inline const QString kNomEcole = QStringLiteral("École Saint-Exupéry [Uccle]");

void Ecole(TestDatabase &db);
void FixeParametre(TestDatabase &db, int numero, const QString &valeur);
// Settings, tariffs and school year 2025 into GlobalVar() (what was there is dropped).
void ChargeAnnee(TestDatabase &db);

// An order's flags as letters in column order: R Repas, D Dago, S Sandwich,
// J Jambon, F Fromage, X Jambon-fromage, B Beurre, M Mayonnaise.
void InsereCommande(TestDatabase &db, int id, int eleve, const QDate &jour, const QString &lettres);
// The order of a pupil and day as stored: its letters, "-" without order.
QString CommandeStockee(TestDatabase &db, int eleve, const QDate &jour);
// achat / utilisation invalid: NULL. valeur: "2.80".
void InsereTicket(TestDatabase &db, int id, int eleve, const QDate &achat, const QDate &utilisation,
                  const QString &valeur, int type = 2);
// A pupil's tickets as stored, by key: "achat|utilisation|valeur" (dates ISO, empty when NULL).
QStringList TicketsStockes(TestDatabase &db, int eleve);
void InserePaiement(TestDatabase &db, int id, int eleve, const QDate &jour, const QString &montant, int type = 0);
// A cash breakdown: the thirteen counts, 100 euros first.
void InsereDetail(TestDatabase &db, int id, int paiement, const QVector<int> &nombres);
// The breakdown of a payment as stored: its thirteen counts joined by " ", "-" without one.
QString DetailStocke(TestDatabase &db, int paiement);
// A pupil's payments of a day as stored, by key: "montant|type|remarque" (montant "41.5000").
QStringList PaiementsStockes(TestDatabase &db, int eleve, const QDate &jour);

} // namespace CantineFixture
