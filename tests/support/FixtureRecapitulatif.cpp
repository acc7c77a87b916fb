/*
 * Fills a test database with a school whose fees, services payments and meals give balances that
 * can be checked by hand. Ecrit writes the settings first, then the pupils with their classes,
 * then the fee catalogue, and last the lines, payments and meals pupil by pupil. Small lambdas
 * hold the SQL and number the rows, so each pupil's case reads as a few short calls. ChargeAnnee
 * then reads the result into the shared state, and BloqueLignes with DebloqueLignes wrap a stretch
 * of a test in which fee lines are refused.
 */
#include "FixtureRecapitulatif.h"

#include "core/model/Kalistra_Global.h"
#include "core/model/Money.h"

#include <QDate>

namespace FixtureRecapitulatif {

namespace {
// One pupil with the class of ANNEE. Texts are UTF-8 and never null: a missing value is an empty
// string, or 0 for a postal code, and is stored that way rather than as NULL.
struct Eleve
{
    int id;
    const char *nom, *prenom, *matricule, *classe, *sousClasse;
    // Whether the pupil also gets a class row in COURANTE, one class higher.
    bool enCourante;
    const char *resp, *prenomResp, *adresse;
    int cp;
    const char *localite;
    const char *resp2, *prenomResp2, *adresse2;
    int cp2;
    const char *localite2;
    const char *compte, *titulaire;
};

// Listed by class of 2024, while the keys run 12, 11, 14, 17, 16, 13, 15. A list sorted by key
// therefore cannot pass for one sorted by class or by name.
const Eleve kEleves[] = {
    {MARTIN, "MARTIN", "Lucas", "24-001-2", "M3", "", false, "Martin", "Paul", "Rue de l'Église 4", 5000, "Namur",
     "", "", "", 0, "", "", ""},
    {DUPONT, "DUPONT", "Marie", "24-002-3", "P1", "A", true, "Dupont", "Anne", "Rue de l’Euro 12 € – bte 1", 4000,
     "Liège", "", "", "", 0, "", "BE10 0000 0000 0404", "Dupont Anne"},
    {PETIT, "PETIT", "Jules", "24-004-6", "P1", "A", true, "Petit", "Jean", "Rue Neuve 1", 1300, "Wavre", "", "", "",
     0, "", "", ""},
    {ROBERT, "ROBERT", "Hugo", "24-007-9", "P1", "B", true, "Robert", "Hélène", "Chaussée de Łódź 3", 1300, "Wavre",
     "", "", "", 0, "", "BE71 0961 2345 6769", "Robert Hélène"},
    {LAMBERT, "LAMBERT", "Noé", "24-006-8", "P2", "A", false, "   ", "Marc", "Rue Ignorée 1", 1400, "Nivelles", "",
     "", "", 0, "", "BE32 1234 5678 9002", "Lambert Marc"},
    {VANDAM, "VAN;DAM", "Léa", "24-003-4", "P2", "B", true, "Van Dam", "Luc \"le grand\"", "Rue Haute 5\r\nBoîte 2",
     1000, "Bruxelles", "", "", "", 0, "", "", ""},
    {BERNARD, "BERNARD", "Chloé", "24-005-7", "P3", "B", true, "", "", "", 0, "", "Bernard", "Sophie",
     "Rue du Moulin 3", 5100, "Jambes", "BE68 5390 0754 7034", "Bernard Sophie"},
};

QString u(const char *t) { return QString::fromUtf8(t); }
// The parse result is dereferenced unchecked, so the text must be a valid amount, with a comma
// before the decimals as in "3,50".
QVariant montant(const char *t) { return TMoney::Parse(u(t))->ToSql(); }
} // namespace

void Ecrit(TestDatabase &db, bool modeProvision)
{
    // Updates the setting or inserts it, so a value already in the table is replaced and Ecrit
    // does not depend on what was there.
    auto parametre = [&db](int numero, const QString &valeur) {
        db.Exec(QStringLiteral("UPDATE OR INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (?, ?) "
                               "MATCHING (PARAMETRE_ID)"),
                {numero, valeur});
    };
    parametre(1, u("École Saint-Joseph"));
    parametre(2, u("Rue de l'École 1"));
    parametre(3, u("5000"));
    parametre(4, u("Namur"));
    parametre(5, u("081 22 33 44"));
    parametre(9, u("Centre"));
    parametre(25, modeProvision ? u("1") : u("0"));
    parametre(27, QString::number(COURANTE));
    parametre(101, u("3"));
    parametre(102, u("3,50"));

    // Shared by all pupils, because each class row needs its own key while a pupil may have two
    // rows.
    int affectation = 0;
    for (const Eleve &e : kEleves) {
        db.Exec(QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM, MATRICULE, NOM_RESPONSABLE, "
                               "PRENOM_RESPONSABLE, ADRESSE, CODE_POSTAL, LOCALITE, NOM_RESPONSABLE2, "
                               "PRENOM_RESPONSABLE2, ADRESSE2, CODE_POSTAL2, LOCALITE2, NUM_COMPTE, "
                               "NOM_TITULAIRE_COMPTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {e.id, u(e.nom), u(e.prenom), u(e.matricule), u(e.resp), u(e.prenomResp), u(e.adresse), e.cp,
                 u(e.localite), u(e.resp2), u(e.prenomResp2), u(e.adresse2), e.cp2, u(e.localite2), u(e.compte),
                 u(e.titulaire)});
        auto affecte = [&](int annee, const QString &classe) {
            db.Exec(QStringLiteral("INSERT INTO ELEVES_CLASSES (ELEVE_CLASSE_ID, ELEVE_ID, ANNEE_SCOLAIRE, CLASSE, "
                                   "SOUS_CLASSE, CODE_IMPLANTATION) VALUES (?, ?, ?, ?, ?, 'A')"),
                    {++affectation, e.id, annee, classe, u(e.sousClasse)});
        };
        affecte(ANNEE, u(e.classe));
        // The letter is kept and the number raised by one: "P1" splits into "P" and 1 and gives
        // "P2". The subclass stays the same. This needs a one-letter class code followed by a
        // number.
        if (e.enCourante)
            affecte(COURANTE, u(e.classe).left(1) + QString::number(u(e.classe).mid(1).toInt() + 1));
    }

    auto frais = [&db](int id, const char *libelle, const char *cout, int mois) {
        db.Exec(QStringLiteral("INSERT INTO LISTE_FRAIS (LISTEFRAIS_ID, LIBELLE, COUT, MOIS, ANNEE_SCOLAIRE, "
                               "FLG_RECURENT, TYPE_FRAIS) VALUES (?, ?, ?, ?, ?, 0, 0)"),
                {id, u(libelle), montant(cout), mois, ANNEE});
    };
    frais(1, "Photo", "20", 10);
    frais(2, "Excursion", "15", 3);
    frais(3, "Journal", "8", 0);

    // Raised before use, so the first line gets key 101.
    int ligneId = 100;
    // A fraisId of 0 makes a line outside the catalogue, stored with a NULL fee typed as an
    // integer; mois, famille and remarque then say what the money is for.
    auto ligne = [&](int eleve, int fraisId, const char *verse, int mois = 0, int famille = 0,
                     const char *remarque = "") {
        db.Exec(QStringLiteral("INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ELEVE_ID, ANNEE_SCOLAIRE, LISTEFRAIS_ID, "
                               "REMARQUE, MONTANT_VERSE, MOIS, EXTRAIT_ID, TYPE_FAMILLE_FRAIS) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                {++ligneId, eleve, ANNEE, fraisId > 0 ? QVariant(fraisId) : QVariant(QMetaType::fromType<int>()),
                 u(remarque), montant(verse), mois, famille});
    };
    int paiementId = 100;
    // MOIS and ANNEE are calendar values, while ANNEE_SCOLAIRE stays 2024. Months from September
    // on belong to 2024 and earlier ones to 2025: month 10 gives 2024, month 3 would give 2025.
    auto paiement = [&](int eleve, int mois, const char *m) {
        db.Exec(QStringLiteral("INSERT INTO PAIEMENTS (PAIEMENT_ID, ELEVE_ID, TYPE_PAIEMENT, MOIS, ANNEE, MONTANT, "
                               "ANNEE_SCOLAIRE) VALUES (?, ?, 7, ?, ?, ?, ?)"),
                {++paiementId, eleve, mois, mois >= 9 ? ANNEE : ANNEE + 1, montant(m), ANNEE});
    };
    int releveId = 100;
    // A meal is a reading of type 2 with an entry at 12:00 and no exit.
    auto repas = [&](int eleve, const QDate &jour) {
        db.Exec(QStringLiteral("INSERT INTO PRESENCES (PRESENCE_ID, ELEVE_ID, TYPE_PRESENCE, DATE_RELEVE, "
                               "HEURE_ENTREE, HEURE_SORTIE, CODE_IMPLANTATION) VALUES (?, ?, 2, ?, '12:00', NULL, 'A')"),
                {++releveId, eleve, jour});
    };

    ligne(MARTIN, 1, "0");
    // Five nursery meals at 3,00 make 15; the 5 paid below leave the 10 owed for November.
    for (int j = 4; j <= 8; ++j)
        repas(MARTIN, QDate(2024, 11, j));
    paiement(MARTIN, 11, "5");

    ligne(DUPONT, 1, "0");
    ligne(DUPONT, 2, "15");
    repas(DUPONT, QDate(2024, 10, 8));
    repas(DUPONT, QDate(2024, 10, 9));
    // Four primary meals at 3,50 make the 14 owed for March. October's two meals cost 7 and are
    // covered by the payment below, so only March stays open.
    for (int j = 3; j <= 6; ++j)
        repas(DUPONT, QDate(2025, 3, j));
    paiement(DUPONT, 10, "7");

    ligne(PETIT, 1, "20");
    repas(PETIT, QDate(2024, 10, 10));
    paiement(PETIT, 10, "3,50");

    ligne(ROBERT, 1, "10");
    // No meal is written for this pupil, so the whole 25 remains as credit on the services side.
    paiement(ROBERT, 10, "25");

    // No catalogue fee: the amount counts through its month 6 and family 1 alone.
    ligne(LAMBERT, 0, "12", 6, 1, "Provision");

    ligne(VANDAM, 1, "20");
    // The catalogue gives Journal month 0 and the line has none either, so this debt can be placed
    // in no month.
    ligne(VANDAM, 3, "0");

    ligne(BERNARD, 1, "20");
    // A second line without a fee, but of family 0, unlike the provision above.
    ligne(BERNARD, 0, "30", 9, 0, "Virement septembre");
    repas(BERNARD, QDate(2024, 9, 16));
    repas(BERNARD, QDate(2024, 9, 17));
    // Two meals at 3,50 cost 7, so 3 of these 10 remain as credit.
    paiement(BERNARD, 9, "10");

    // The lines above hold keys 101 to 110. A counter at 1000 keeps keys drawn from it clear of
    // them.
    db.Exec(QStringLiteral("UPDATE OR INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('FRAIS_ELEVE', 1000) "
                           "MATCHING (TABLE_NAME)"));
}

void BloqueLignes(TestDatabase &db, int eleve, int annee)
{
    // Created before the trigger, whose body names it.
    db.Exec(QStringLiteral("CREATE EXCEPTION E_LIGNE_REFUSEE 'ligne refusee'"));
    // The two numbers are put into the text because a trigger definition takes no bound
    // parameters. Other pupils, and other years of the same pupil, can still get lines.
    db.Exec(QStringLiteral("CREATE TRIGGER T_LIGNE_REFUSEE FOR FRAIS_ELEVE BEFORE INSERT AS BEGIN "
                           "IF (NEW.ELEVE_ID = %1 AND NEW.ANNEE_SCOLAIRE = %2) THEN EXCEPTION E_LIGNE_REFUSEE; END")
                .arg(eleve)
                .arg(annee));
}

void DebloqueLignes(TestDatabase &db)
{
    // The trigger goes first: Firebird refuses to drop an exception that a trigger still uses.
    db.Exec(QStringLiteral("DROP TRIGGER T_LIGNE_REFUSEE"));
    db.Exec(QStringLiteral("DROP EXCEPTION E_LIGNE_REFUSEE"));
}

void ChargeAnnee(TGlobalVar &g, TestDatabase &db, int annee)
{
    ChargeParametresGlobaux(g, db.Db());
    // Taken from the settings just loaded, hence 2025 after Ecrit, while the collections below are
    // built for annee, 2024 by default. The year loaded and the current year may thus differ.
    g.AnneeScolaire = AnneeScolaireDesParametres(g);
    ChargeTarifsGlobaux(g, db.Db());
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, annee, db.Db()));
}

} // namespace FixtureRecapitulatif
