#include "ElevesFixture.h"

#include <QBuffer>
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

QByteArray ImageUnie(const QColor &couleur, int largeur, int hauteur, const char *format)
{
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
    InsereAffectation(db, 1, 1, 2024, QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("A"));
    InsereAffectation(db, 2, 2, 2024, QStringLiteral("M3"), QString(""), QStringLiteral("B"));
    InsereAffectation(db, 3, 5, 2024, QStringLiteral("P3"), QStringLiteral("B"), QString(""));
    InsereAffectation(db, 4, 1, 2025, QStringLiteral("P2"), QStringLiteral("A"), QStringLiteral("A"));
    InsereAffectation(db, 5, 3, 2025, QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("B"));
    InsereAffectation(db, 6, 4, 2025, QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("A"));
    InsereAffectation(db, 7, 5, 2025, QStringLiteral("P3"), QStringLiteral("B"), QString(""));
    InsereAffectation(db, 8, 6, 2025, QStringLiteral("PROFESSEURS"), QString(""), QString(""));
    db.Exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME IN ('ELEVES', 'ELEVES_CLASSES', "
                           "'IMPLANTATION')"));
}

} // namespace ElevesFixture

// TEMPORARY until the full schema is on main.
#include <QSqlQuery>
namespace ElevesFixture {
void SchemaProvisoire(TestDatabase &db)
{
    if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ELEVES'")).toInt() > 0)
        return;
    db.Exec(QStringLiteral(
        "CREATE TABLE ELEVES (ELEVE_ID INTEGER NOT NULL, NOM VARCHAR(100), PRENOM VARCHAR(100), "
        "MATRICULE VARCHAR(40), CLASSE VARCHAR(40), SOUS_CLASSE VARCHAR(20), DATE_NAISSANCE DATE, "
        "FLG_2E_ENFANT INTEGER, FLG_3E_ENFANT INTEGER, FLG_FACTURE_DETAIL INTEGER, "
        "NUM_ATTEST_2015 INTEGER, NOM_RESPONSABLE VARCHAR(50), PRENOM_RESPONSABLE VARCHAR(50), "
        "ADRESSE VARCHAR(200), NUMERO VARCHAR(40), CODE_POSTAL INTEGER, LOCALITE VARCHAR(100), "
        "NOM_RESPONSABLE2 VARCHAR(50), PRENOM_RESPONSABLE2 VARCHAR(50), ADRESSE2 VARCHAR(200), "
        "NUMERO2 VARCHAR(40), CODE_POSTAL2 INTEGER, LOCALITE2 VARCHAR(100), "
        "FLG_IMPOT_RESPONS2 INTEGER, FLG_RADIE INTEGER, NUM_COMPTE VARCHAR(50), "
        "NOM_TITULAIRE_COMPTE VARCHAR(100), FLG_DOMICILIATION INTEGER, FLG_PARENT_SEPARE INTEGER, "
        "CONSTRAINT PK_ELEVES PRIMARY KEY (ELEVE_ID))"));
    db.Exec(QStringLiteral("CREATE TABLE ELEVES_CLASSES (ELEVE_CLASSE_ID INTEGER NOT NULL, ELEVE_ID INTEGER NOT NULL, "
                           "ANNEE_SCOLAIRE INTEGER NOT NULL, CLASSE VARCHAR(40), SOUS_CLASSE VARCHAR(20), "
                           "CODE_IMPLANTATION VARCHAR(20))"));
    db.Exec(QStringLiteral("CREATE TABLE IMPLANTATION (IMPLANTATION_ID INTEGER NOT NULL, CODE_IMPLANTATION varchar(10) NOT NULL, "
                           "LIBELLE_COURT varchar(50), LIBELLE_LONG varchar(250), ADRESSE varchar(255), CODE_POSTAL varchar(6), "
                           "LOCALITE varchar(70), TELEPHONE varchar(20), FAX varchar(20), RESPONSABLE varchar(40), "
                           "RESPONSABLE_PRENOM varchar(40), OBSOLETE INTEGER)"));
    db.Exec(QStringLiteral("CREATE TABLE ELEVE_PHOTO (ELEVE_PHOTO_ID INTEGER NOT NULL, ELEVE_ID INTEGER, "
                           "PHOTO BLOB SUB_TYPE BINARY, CONSTRAINT PK_ELEVE_PHOTO PRIMARY KEY (ELEVE_PHOTO_ID))"));
    for (const char *c : {"ELEVES", "ELEVES_CLASSES", "IMPLANTATION", "ELEVE_PHOTO", "VIRTUAL_ATTESTATION_2015"})
        db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES (?, 0)"), {QString::fromLatin1(c)});
}
} // namespace ElevesFixture
