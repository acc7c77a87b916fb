#pragma once
// A small school for the tests that need pupils: rows written straight into
// a TestDatabase, so that the code under test only reads them.
#include "TestDatabase.h"

#include <QColor>
#include <QString>

namespace ElevesFixture {

void InsereImplantation(TestDatabase &db, int id, const QString &code, const QString &libelleCourt);
void InsereEleve(TestDatabase &db, int id, const QString &nom, const QString &prenom,
                 const QString &matricule, bool radie = false);
void InsereAffectation(TestDatabase &db, int id, int eleveId, int annee, const QString &classe,
                       const QString &sousClasse, const QString &codeImplantation);

// Two sites, "A" (Centre) and "B" (Annexe); school years 2024 and 2025:
//   1 DUPONT Marie    12-34-5  2024 P1 A @A   2025 P2 A @A
//   2 MARTIN Lucas    23-45-6  2024 M3 -  @B  (struck off, no class in 2025)
//   3 LEROY Emma      34-56-7                 2025 P1 A @B
//   4 PETIT Jules     45-67-8                 2025 P1 A @A
//   5 BERNARD Chloé   56-78-9  2024 P3 B (no site)  2025 P3 B (no site)
//   6 ROUSSEAU Anne   0006                    2025 PROFESSEURS (teacher)
// Counters ELEVES and ELEVES_CLASSES stand past the keys used.
void EcoleDeDeuxAnnees(TestDatabase &db);

// A test's database with the small school above, and the user's messages.
struct Ecole
{
    Ecole() { EcoleDeDeuxAnnees(db); }
    TestDatabase db;
    TestInteraction ui;
};

// Sets a numbered setting straight in the database.
void FixeParametre(TestDatabase &db, int numero, const QString &valeur);
// Writes the installation configuration file conf (removed first) so that the
// program opens this database: the file, or in server mode the database on
// the server named by the per-user value "Serveur".
void PointeInstallation(TestDatabase &db, const QString &conf);

// An image of one colour, encoded in a format ("JPG", "BMP", "PNG").
QByteArray ImageUnie(const QColor &couleur, int largeur, int hauteur, const char *format);

} // namespace ElevesFixture
