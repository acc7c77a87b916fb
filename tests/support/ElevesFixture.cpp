/*
 * Fills a test database through parameterised INSERT statements, without going through the
 * program's own record classes. The insert functions take every key from the caller, and
 * EcoleDeDeuxAnnees calls them with fixed keys, first sites, then pupils, then class rows, before
 * it moves the key counters. PointeInstallation and ImageUnie stand apart: one writes the settings
 * through which the program finds the same database, the other builds picture bytes in memory.
 */
#include "ElevesFixture.h"

#include <QBuffer>
#include <QFile>
#include <QSettings>
#include <QImage>

namespace ElevesFixture {

void InsereImplantation(TestDatabase &db, int id, const QString &code, const QString &libelleCourt)
{
    db.Exec(QStringLiteral("INSERT INTO IMPLANTATION (IMPLANTATION_ID, CODE_IMPLANTATION, LIBELLE_COURT) "
                           "VALUES (?, ?, ?)"),
            {id, code, libelleCourt});
}

void InsereEleve(TestDatabase &db, int id, const QString &nom, const QString &prenom,
                 const QString &matricule, bool radie)
{
    // FLG_RADIE holds 1 for a pupil struck off and an integer NULL otherwise, never 0, so a query
    // under test has to cope with NULL.
    db.Exec(QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM, MATRICULE, FLG_RADIE) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {id, nom, prenom, matricule, radie ? QVariant(1) : QVariant(QMetaType::fromType<int>())});
}

void InsereAffectation(TestDatabase &db, int id, int eleveId, int annee, const QString &classe,
                       const QString &sousClasse, const QString &codeImplantation)
{
    db.Exec(QStringLiteral("INSERT INTO ELEVES_CLASSES (ELEVE_CLASSE_ID, ELEVE_ID, ANNEE_SCOLAIRE, CLASSE, "
                           "SOUS_CLASSE, CODE_IMPLANTATION) VALUES (?, ?, ?, ?, ?, ?)"),
            {id, eleveId, annee, classe, sousClasse, codeImplantation});
}

void FixeParametre(TestDatabase &db, int numero, const QString &valeur)
{
    // MATCHING on the number lets a test set the same parameter twice: the second call replaces
    // the value instead of adding a row.
    db.Exec(QStringLiteral("UPDATE OR INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (?, ?) "
                           "MATCHING (PARAMETRE_ID)"),
            {numero, valeur});
}

void PointeInstallation(TestDatabase &db, const QString &conf)
{
    // QSettings merges into an existing file, so without the removal a Base/Fichier left by an
    // earlier run could remain beside a new Base/Nom. Both QSettings objects write their pending
    // values when they are destroyed, so the configuration is complete once the function has
    // returned.
    QFile::remove(conf);
    QSettings s(conf, QSettings::IniFormat);
    if (TestDatabase::ModeServeur()) {
        s.setValue(QStringLiteral("Base/Nom"), db.Chemin());
        // The host goes to the user's own settings store, not to conf, so removing conf does not
        // clear it.
        QSettings u(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brelimar"),
                    QStringLiteral("Kalistra"));
        u.setValue(QStringLiteral("Serveur"), db.Hote());
    } else {
        s.setValue(QStringLiteral("Base/Fichier"), db.Chemin());
    }
    s.setValue(QStringLiteral("Base/Utilisateur"), TestDatabase::Utilisateur());
    s.setValue(QStringLiteral("Base/MotDePasse"), TestDatabase::MotDePasse());
}

QByteArray ImageUnie(const QColor &couleur, int largeur, int hauteur, const char *format)
{
    // RGB32 has no alpha channel, so the picture is opaque whatever the colour's alpha.
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    image.fill(couleur);
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, format);
    return octets;
}

void EcoleDeDeuxAnnees(TestDatabase &db)
{
    InsereImplantation(db, 1, QStringLiteral("A"), QStringLiteral("Centre"));
    InsereImplantation(db, 2, QStringLiteral("B"), QStringLiteral("Annexe"));
    InsereEleve(db, 1, QStringLiteral("DUPONT"), QStringLiteral("Marie"), QStringLiteral("12-34-5"));
    InsereEleve(db, 2, QStringLiteral("MARTIN"), QStringLiteral("Lucas"), QStringLiteral("23-45-6"), true);
    InsereEleve(db, 3, QStringLiteral("LEROY"), QStringLiteral("Emma"), QStringLiteral("34-56-7"));
    InsereEleve(db, 4, QStringLiteral("PETIT"), QStringLiteral("Jules"), QStringLiteral("45-67-8"));
    InsereEleve(db, 5, QStringLiteral("BERNARD"), QStringLiteral("Chloé"), QStringLiteral("56-78-9"));
    InsereEleve(db, 6, QStringLiteral("ROUSSEAU"), QStringLiteral("Anne"), QStringLiteral("0006"));
    // The first number is the key of the class row, the second the pupil: row 3 belongs to pupil
    // 5. A pupil present in both years has two rows, as pupil 1 has rows 1 and 4.
    InsereAffectation(db, 1, 1, 2024, QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("A"));
    InsereAffectation(db, 2, 2, 2024, QStringLiteral("M3"), QString(""), QStringLiteral("B"));
    InsereAffectation(db, 3, 5, 2024, QStringLiteral("P3"), QStringLiteral("B"), QString(""));
    InsereAffectation(db, 4, 1, 2025, QStringLiteral("P2"), QStringLiteral("A"), QStringLiteral("A"));
    InsereAffectation(db, 5, 3, 2025, QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("B"));
    InsereAffectation(db, 6, 4, 2025, QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("A"));
    InsereAffectation(db, 7, 5, 2025, QStringLiteral("P3"), QStringLiteral("B"), QString(""));
    InsereAffectation(db, 8, 6, 2025, QStringLiteral("PROFESSEURS"), QString(""), QString(""));
    // The highest keys written above are 6, 8 and 2, so 100 leaves room before the next key drawn
    // from a counter. UPDATE changes existing counter rows only and would pass over a missing one
    // without an error.
    db.Exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME IN ('ELEVES', 'ELEVES_CLASSES', "
                           "'IMPLANTATION')"));
}

} // namespace ElevesFixture

