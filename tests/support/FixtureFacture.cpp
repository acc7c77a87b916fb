/*
 * Writes a school whose fees, payments and readings give known invoice amounts, then loads it into
 * the program's global state. Ecrit must run before Charge, which only reads what the database
 * holds. The local helpers each insert one kind of row and draw its key from a shared counter;
 * pupils keep the fixed numbers of the enum so that tests can name them. A fee is created first
 * because its returned key links the pupils' lines to it.
 */
#include "FixtureFacture.h"

#include "ElevesFixture.h"

#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"
#include "core/model/Money.h"

#include <QDate>
#include <QTime>

namespace FixtureFacture {

namespace {
// The text must be a valid amount, with a decimal comma as in "12,50": the parse result is
// dereferenced without a check.
QVariant eur(const char *texte) { return TMoney::Parse(QString::fromUtf8(texte))->ToSql(); }
QVariant nul() { return QVariant(QMetaType::fromType<int>()); }

// One counter serves four tables and is not reset between databases. A call of Ecrit uses 42 keys,
// 1001 to 1042 the first time, so 95 calls in one process stay below the 5000 set in COUNTERS at
// the end.
int g_cle = 1000;

// Each flag is stored as 1 or NULL. The returned key is what ligne needs to attach the fee to a
// pupil.
int frais(TestDatabase &db, const char *libelle, const char *cout, int mois, bool prov = false, bool option = false,
          bool service = false)
{
    const int id = ++g_cle;
    db.Exec(QStringLiteral("INSERT INTO LISTE_FRAIS (LISTEFRAIS_ID, LIBELLE, COUT, MOIS, ANNEE_SCOLAIRE, "
                           "FLG_PREVISIONNEL, FLG_NON_OBLIGATOIRE, FLG_SERVICE, FLG_RECURENT, TYPE_FRAIS) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
            {id, QString::fromUtf8(libelle), eur(cout), mois, N, prov ? QVariant(1) : nul(),
             option ? QVariant(1) : nul(), service ? QVariant(1) : nul()});
    return id;
}

// A positive fraisId makes a line for that fee, whose month stands in LISTE_FRAIS, so mois can
// stay 0. With 0 the line is a free payment: no fee key, family type 2, and the month and remark
// given by the caller.
void ligne(TestDatabase &db, int eleve, int fraisId, const char *verse, int mois = 0, const char *remarque = "")
{
    db.Exec(QStringLiteral("INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ELEVE_ID, ANNEE_SCOLAIRE, LISTEFRAIS_ID, "
                           "REMARQUE, MONTANT_VERSE, MOIS, EXTRAIT_ID, TYPE_FAMILLE_FRAIS) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)"),
            {++g_cle, eleve, N, fraisId > 0 ? QVariant(fraisId) : nul(), QString::fromUtf8(remarque), eur(verse),
             mois, fraisId > 0 ? 0 : 2});
}

void paiementServices(TestDatabase &db, int eleve, int mois, const char *montant)
{
    db.Exec(QStringLiteral("INSERT INTO PAIEMENTS (PAIEMENT_ID, ELEVE_ID, TYPE_PAIEMENT, MOIS, ANNEE, MONTANT, "
                           "ANNEE_SCOLAIRE) VALUES (?, ?, 7, ?, ?, ?, ?)"),
            {++g_cle, eleve, mois, N, eur(montant), N});
}

void releve(TestDatabase &db, int eleve, int type, const QDate &jour, const QTime &entree, const QTime &sortie)
{
    db.Exec(QStringLiteral("INSERT INTO PRESENCES (PRESENCE_ID, ELEVE_ID, TYPE_PRESENCE, DATE_RELEVE, HEURE_ENTREE, "
                           "HEURE_SORTIE, CODE_IMPLANTATION) VALUES (?, ?, ?, ?, ?, ?, 'A')"),
            {++g_cle, eleve, type, jour, entree, sortie});
}

// A meal is a type 2 reading with equal entry and exit times, so it has no duration; a morning is
// a type 1 reading of one hour, 07:00 to 08:00.
void repas(TestDatabase &db, int eleve, const QDate &jour) { releve(db, eleve, 2, jour, QTime(12, 0), QTime(12, 0)); }
void matin(TestDatabase &db, int eleve, const QDate &jour) { releve(db, eleve, 1, jour, QTime(7, 0), QTime(8, 0)); }

// arg replaces both markers, so pupil 3 gets the matricule "3-3". The class row's key is 200000
// plus the pupil's number, 300000 for GRAND. Every pupil goes to sub-class A at site A.
void eleve(TestDatabase &db, int id, const char *nom, const char *prenom, const char *classe, bool radie = false)
{
    ElevesFixture::InsereEleve(db, id, QString::fromUtf8(nom), QString::fromUtf8(prenom),
                               QStringLiteral("%1-%1").arg(id), radie);
    ElevesFixture::InsereAffectation(db, 200000 + id, id, N, QString::fromUtf8(classe), QStringLiteral("A"),
                                     QStringLiteral("A"));
}
} // namespace

void Ecrit(TestDatabase &db)
{
    ElevesFixture::InsereImplantation(db, 1, QStringLiteral("A"), QStringLiteral("Centre"));
    eleve(db, DUPONT, "DUPONT", "Marie", "P2");
    eleve(db, LEROY, "LEROY", "Emma", "P1");
    eleve(db, PETIT, "PETIT", "Jules", "P1");
    eleve(db, BERNARD, "BERNARD", "Chloé", "P3");
    eleve(db, ZOLA, "ZOLA", "Léa", "P1", true);
    eleve(db, MOREAU, "MOREAU", "Hugo", "P2");
    eleve(db, ROY, "ROY", "Nina", "P1");
    eleve(db, GRAND, "GRAND", "Max", "P1");
    // InsereEleve has no argument for the child rank, so these two flags are set afterwards.
    db.Exec(QStringLiteral("UPDATE ELEVES SET FLG_3E_ENFANT = 1 WHERE ELEVE_ID = ?"), {PETIT});
    db.Exec(QStringLiteral("UPDATE ELEVES SET FLG_2E_ENFANT = 1 WHERE ELEVE_ID = ?"), {MOREAU});
    ElevesFixture::FixeParametre(db, PARAM_ANNEE_SCOLAIRE, QString::number(N));
    ElevesFixture::FixeParametre(db, PARAM_PRIX_REPAS_PRIMAIRE, QStringLiteral("3,25"));
    ElevesFixture::FixeParametre(db, PARAM_ECOLE_NOM, QStringLiteral("École communale du Centre"));
    ElevesFixture::FixeParametre(db, PARAM_ECOLE_ADRESSE, QStringLiteral("Rue de l'École 12"));
    ElevesFixture::FixeParametre(db, PARAM_ECOLE_CODE_POSTAL, QStringLiteral("5000"));
    ElevesFixture::FixeParametre(db, PARAM_ECOLE_LOCALITE, QStringLiteral("Namur"));
    ElevesFixture::FixeParametre(db, PARAM_ECOLE_TELEPHONE, QStringLiteral("081 22 33 44"));
    ElevesFixture::FixeParametre(db, PARAM_COMPTE_BANCAIRE, QStringLiteral("BE71 0961 2345 6769"));

    // The band covers exactly the hour written by matin, so a morning counts four full quarters: 4
    // x 0,3333 = 1,3332, or 4 x 0,1667 = 0,6668 for a second child.
    db.Exec(QStringLiteral("INSERT INTO TARIF_GARDERIE (TARIF_GARDERIE_ID, TYPE_FAMILLE, TYPE_JOUR, HEURE_DEBUT_SCAN, "
                           "HEURE_FIN_SCAN, TYPE_FORFAIT, COUT, TYPE_SCAN, COUT_2E_ENFANT) "
                           "VALUES (1, 1, 6, ?, ?, 4, ?, 2, ?)"),
            {QTime(7, 0), QTime(8, 0), eur("0,3333"), eur("0,1667")});

    const int photo = frais(db, "Photo", "25", 10);
    // The trailing booleans are provisional, optional and service, in that order: Excursion sets
    // the second, Classe verte the first and Piscine the third.
    const int excursion = frais(db, "Excursion", "12,50", 10, false, true);
    const int classeVerte = frais(db, "Classe verte", "80", 10, true);
    const int piscine = frais(db, "Piscine", "6", 10, false, false, true);
    const int livres = frais(db, "Livres", "30", 10);
    const int souper = frais(db, "Souper", "15", 11);
    const int inscription = frais(db, "Inscription", "50", 9);

    // The amount is what has been paid, not the price: "0" leaves the whole fee due, and "30"
    // settles Livres, which costs 30.
    ligne(db, DUPONT, photo, "0");
    ligne(db, DUPONT, excursion, "0");
    ligne(db, DUPONT, classeVerte, "0");
    ligne(db, DUPONT, piscine, "0");
    ligne(db, DUPONT, livres, "30");
    ligne(db, DUPONT, souper, "0");
    ligne(db, DUPONT, inscription, "0");
    ligne(db, DUPONT, 0, "20", 9, "Versement septembre");
    ligne(db, DUPONT, 0, "20", 10, "Virement octobre");
    repas(db, DUPONT, QDate(2025, 9, 15));
    repas(db, DUPONT, QDate(2025, 9, 16));
    for (int jour : {6, 7, 8, 9})
        repas(db, DUPONT, QDate(2025, 10, jour));

    repas(db, LEROY, QDate(2025, 9, 22));
    repas(db, LEROY, QDate(2025, 9, 23));
    // 6,50 is exactly the two September meals at 3,25, so September's services are settled and
    // only October's remain.
    paiementServices(db, LEROY, 9, "6,50");
    for (int jour : {13, 14, 16})
        repas(db, LEROY, QDate(2025, 10, jour));
    // Three mornings make 12 quarters: 12 x 0,3333 = 3,9996, an amount that shows where rounding
    // takes place.
    for (int jour : {20, 21, 23})
        matin(db, LEROY, QDate(2025, 10, jour));

    matin(db, PETIT, QDate(2025, 10, 6));
    matin(db, PETIT, QDate(2025, 10, 7));
    repas(db, PETIT, QDate(2025, 10, 7));

    // The days are those of LEROY, so only the rate differs: 12 x 0,1667 = 2,0004.
    for (int jour : {20, 21, 23})
        matin(db, MOREAU, QDate(2025, 10, jour));

    ligne(db, BERNARD, photo, "25");
    ligne(db, ZOLA, photo, "0");
    ligne(db, GRAND, photo, "0");
    // The payment exceeds the single meal by 30 - 3,25 = 26,75, which gives a month paid beyond
    // its cost.
    ligne(db, ROY, 0, "30", 10, "Virement octobre");
    repas(db, ROY, QDate(2025, 10, 13));

    for (const char *compteur : {"FRAIS_ELEVE", "PAIEMENTS", "PRESENCES", "LISTE_FRAIS", "TARIF_GARDERIE"})
        db.Exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 5000 WHERE TABLE_NAME = ?"),
                {QString::fromLatin1(compteur)});
}

void Charge(TGlobalVar &g, TestDatabase &db)
{
    // The settings come first and the year is assigned after them, so N stands whatever that load
    // left in g. The school year is built last because it receives g with the settings and tariffs
    // already in place.
    ChargeParametresGlobaux(g, db.Db());
    g.AnneeScolaire = N;
    ChargeTarifsGlobaux(g, db.Db());
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, N, db.Db()));
}

} // namespace FixtureFacture
