/*
 * Writes one richly filled pupil account, plus a few rows for two other pupils, and loads its
 * school year. Free functions each insert one kind of row, and Ecrit calls them so that fees and
 * bank extracts exist before the lines that refer to them. The main pupil, key 1, mixes catalogue
 * fees, free lines of several families, meals and payments. Charge relies on the settings Ecrit
 * has stored.
 */
#include "ReleveFixture.h"

#include "ElevesFixture.h"

#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"
#include "core/model/Money.h"

#include <QDate>
#include <QTime>

namespace ReleveFixture {

namespace {
// The text must parse as an amount, because the result is dereferenced without a check.
QVariant eur(const char *texte) { return TMoney::Parse(QString::fromUtf8(texte))->ToSql(); }
// A NULL that still carries the integer type for the binding.
QVariant nul() { return QVariant(QMetaType::fromType<int>()); }

void frais(TestDatabase &db, int id, int annee, const char *libelle, const char *cout, int mois, bool prov,
           bool option, bool service)
{
    // A flag that is false is stored as NULL, not 0, so queries on these columns meet both NULL
    // and 1.
    db.Exec(QStringLiteral("INSERT INTO LISTE_FRAIS (LISTEFRAIS_ID, LIBELLE, COUT, MOIS, ANNEE_SCOLAIRE, "
                           "FLG_PREVISIONNEL, FLG_NON_OBLIGATOIRE, FLG_SERVICE, FLG_RECURENT, TYPE_FRAIS) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
            {id, QString::fromUtf8(libelle), eur(cout), mois, annee, prov ? QVariant(1) : nul(),
             option ? QVariant(1) : nul(), service ? QVariant(1) : nul()});
}

void ligne(TestDatabase &db, int id, int eleve, int fraisId, const char *verse, int mois = 0, int famille = 0,
           const char *remarque = "", int extrait = 0)
{
    // The school year is N for every line, whatever year its fee belongs to. A fraisId of 0 leaves
    // the fee NULL.
    db.Exec(QStringLiteral("INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ELEVE_ID, ANNEE_SCOLAIRE, LISTEFRAIS_ID, "
                           "REMARQUE, MONTANT_VERSE, MOIS, EXTRAIT_ID, TYPE_FAMILLE_FRAIS) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, eleve, N, fraisId > 0 ? QVariant(fraisId) : nul(), QString::fromUtf8(remarque), eur(verse), mois,
             extrait, famille});
}

void paiement(TestDatabase &db, int id, int eleve, int mois, const char *montant)
{
    db.Exec(QStringLiteral("INSERT INTO PAIEMENTS (PAIEMENT_ID, ELEVE_ID, TYPE_PAIEMENT, MOIS, ANNEE, MONTANT, "
                           "ANNEE_SCOLAIRE) VALUES (?, ?, 7, ?, ?, ?, ?)"),
            {id, eleve, mois, N, eur(montant), N});
}

// Lives as long as the process and is not reset by Ecrit: a first call uses keys 701 to 709, a
// second one 710 to 718. Tests should not count on fixed reading keys.
int g_releve = 700;
void repas(TestDatabase &db, int eleve, const QDate &jour)
{
    db.Exec(QStringLiteral("INSERT INTO PRESENCES (PRESENCE_ID, ELEVE_ID, TYPE_PRESENCE, DATE_RELEVE, HEURE_ENTREE, "
                           "HEURE_SORTIE, CODE_IMPLANTATION) VALUES (?, ?, 2, ?, ?, ?, 'A')"),
            {++g_releve, eleve, jour, QTime(12, 0), QTime(12, 0)});
}

void extrait(TestDatabase &db, int id, const char *donneur, const QDate &date, const char *montant)
{
    db.Exec(QStringLiteral("INSERT INTO EXTRAITS (EXTRAIT_ID, DONNEUR_ORDRE, DATE_VIREMENT, MONTANT, COMMUNICATION, "
                           "NUM_CPT_DONNEUR, ANNEE_SCOLAIRE) VALUES (?, ?, ?, ?, '', 'BE68 5390 0754 7034', ?)"),
            {id, QString::fromUtf8(donneur), date, eur(montant), N});
}
} // namespace

void Ecrit(TestDatabase &db)
{
    // Comes first, as it supplies the pupils and the tables' starting rows that the rest builds
    // on.
    ElevesFixture::EcoleDeDeuxAnnees(db);
    ElevesFixture::FixeParametre(db, PARAM_ANNEE_SCOLAIRE, QString::number(N));
    ElevesFixture::FixeParametre(db, PARAM_PRIX_REPAS_PRIMAIRE, QStringLiteral("3,25"));

    frais(db, PHOTO, N, "Photo", "25", 10, false, false, false);
    frais(db, EXCURSION, N, "Excursion", "12,50", 0, false, true, false);
    frais(db, CLASSE_VERTE, N, "Classe verte", "80", 3, true, false, false);
    frais(db, PISCINE, N, "Piscine", "6", 11, false, false, true);
    // Four decimals, paid in the same amount below, so that the line balances only if nothing is
    // rounded on one side alone.
    frais(db, ABONNEMENT, N, "abonnement revue", "7,1234", 1, false, false, false);
    // A fee of the year before N; the line L_ANCIEN below refers to it from year N.
    frais(db, ANCIEN, N - 1, "Ancien", "5", 10, false, false, false);

    extrait(db, EXTRAIT_VIREMENT, "DUPONT", QDate(2025, 10, 3), "40");
    extrait(db, EXTRAIT_PHOTO, "DUPONT", QDate(2025, 10, 10), "25");

    // The amount equals that of the extract it names, 25.
    ligne(db, L_PHOTO, 1, PHOTO, "25", 0, 0, "", EXTRAIT_PHOTO);
    ligne(db, L_EXCURSION, 1, EXCURSION, "0");
    ligne(db, L_CLASSE_VERTE, 1, CLASSE_VERTE, "0");
    ligne(db, L_PISCINE, 1, PISCINE, "0");
    ligne(db, L_ABONNEMENT, 1, ABONNEMENT, "7,1234", 0, 1);
    // A payment without a fee, booked to month 10 and tied to the extract of 40.
    ligne(db, L_VIREMENT, 1, 0, "40", 10, 0, "Virement octobre", EXTRAIT_VIREMENT);
    ligne(db, L_PROVISION, 1, 0, "0", 9, 1, "Provision frais");
    // Half a cent over 10, an amount on which rounding shows.
    ligne(db, L_ACOMPTE, 1, 0, "10,005", 11, 2, "Acompte services");
    ligne(db, L_ANCIEN, 1, ANCIEN, "5", 0, 0, "Ancien frais");
    ligne(db, 120, 4, PHOTO, "25");

    // At 3,25 a meal, these four come to 13 for October and the two of November to 6,50.
    for (int jour : {6, 7, 8, 9})
        repas(db, 1, QDate(2025, 10, jour));
    repas(db, 1, QDate(2025, 11, 3));
    repas(db, 1, QDate(2025, 11, 4));
    repas(db, 1, QDate(2026, 1, 5));
    repas(db, 3, QDate(2025, 10, 13));
    repas(db, 3, QDate(2025, 10, 14));
    // Matches the single January meal exactly, while the 5 for February has no meal written here
    // against it.
    paiement(db, 201, 1, 1, "3,25");
    paiement(db, 202, 1, 2, "5");

    db.Exec(QStringLiteral("INSERT INTO GROUPE_FRAIS (GROUPE_FRAIS_ID, LIBELLE) VALUES (?, 'Classe de neige')"),
            {GROUPE_NEIGE});
    db.Exec(QStringLiteral("INSERT INTO GROUPE_FRAIS (GROUPE_FRAIS_ID, LIBELLE) VALUES (?, 'Souper')"),
            {GROUPE_SOUPER});
    // A plain UPDATE: a counter without a row stays absent. The value lies far above the keys used
    // here, so new rows do not collide with them.
    for (const char *compteur : {"FRAIS_ELEVE", "PAIEMENTS", "PRESENCES", "LISTE_FRAIS", "EXTRAITS", "GROUPE_FRAIS"})
        db.Exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 5000 WHERE TABLE_NAME = ?"),
                {QString::fromLatin1(compteur)});
}

void Charge(TGlobalVar &g, TestDatabase &db)
{
    // Nothing is written here, so setting and prices come from Ecrit, which must have run. No care
    // tariffs are put into g either.
    ChargeParametresGlobaux(g, db.Db());
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, N, db.Db()));
}

} // namespace ReleveFixture
