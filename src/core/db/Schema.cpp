#include "core/db/Schema.h"

#include "core/model/Money.h"
#include "core/platform/Horloge.h"
#include "core/platform/Interaction.h"
#include "core/toolbox/ToolBox.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// A counter row, inserted only when missing so that a second run never resets
// a counter that has handed out keys. When the table already holds rows (a
// counter deleted by hand, a table filled before its counter existed) the
// counter starts at the highest key, so that the next key cannot collide.
QString ligneCompteur(const char *nom, int depart, const char *table = nullptr,
                      const char *cle = nullptr)
{
    const QString valeur =
        table ? QStringLiteral("MAXVALUE(%1, COALESCE((SELECT MAX(%2) FROM %3), 0))")
                    .arg(depart)
                    .arg(QLatin1String(cle), QLatin1String(table))
              : QString::number(depart);
    return QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) SELECT '%1', %2 FROM RDB$DATABASE "
                          "WHERE NOT EXISTS (SELECT 1 FROM COUNTERS WHERE TABLE_NAME = '%1')")
        .arg(QLatin1String(nom), valeur);
}

// A setting row, inserted only when missing: a value the school has set stays.
QString ligneParametre(int numero, const char *valeur)
{
    return QStringLiteral("INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) SELECT %1, '%2' FROM RDB$DATABASE "
                          "WHERE NOT EXISTS (SELECT 1 FROM PARAMETRE WHERE PARAMETRE_ID = %1)")
        .arg(numero)
        .arg(QLatin1String(valeur));
}

QString ajoute(const char *table, const char *colonne)
{
    return QStringLiteral("ALTER TABLE %1 ADD %2").arg(QLatin1String(table), QLatin1String(colonne));
}

bool indexExiste(TDataModule1 &module, const char *nom)
{
    QSqlQuery q(module.Database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"));
    q.addBindValue(QLatin1String(nom));
    return q.exec() && q.next();
}

int anneeScolaireDu(const QDate &jour)
{
    return jour.month() >= 9 ? jour.year() : jour.year() - 1;
}

} // namespace

namespace Schema {

QList<TTableDeBase> TablesDeBase()
{
    return {
        {QStringLiteral("COUNTERS"),
         {QStringLiteral("CREATE TABLE COUNTERS (TABLE_NAME VARCHAR(60) NOT NULL, "
                         "VALEUR INTEGER DEFAULT 0 NOT NULL, "
                         "CONSTRAINT UQ_COUNTERS_TABLE_NAME UNIQUE (TABLE_NAME))")}},
        {QStringLiteral("ELEVES"),
         {QStringLiteral(
             "CREATE TABLE ELEVES (ELEVE_ID INTEGER NOT NULL, NOM VARCHAR(100), PRENOM VARCHAR(100), "
             "MATRICULE VARCHAR(40), CLASSE VARCHAR(40), SOUS_CLASSE VARCHAR(20), DATE_NAISSANCE DATE, "
             "FLG_2E_ENFANT INTEGER, FLG_3E_ENFANT INTEGER, FLG_FACTURE_DETAIL INTEGER, "
             "NUM_ATTEST_2015 INTEGER, NOM_RESPONSABLE VARCHAR(50), PRENOM_RESPONSABLE VARCHAR(50), "
             "ADRESSE VARCHAR(200), NUMERO VARCHAR(40), CODE_POSTAL INTEGER, LOCALITE VARCHAR(100), "
             "NOM_RESPONSABLE2 VARCHAR(50), PRENOM_RESPONSABLE2 VARCHAR(50), ADRESSE2 VARCHAR(200), "
             "NUMERO2 VARCHAR(40), CODE_POSTAL2 INTEGER, LOCALITE2 VARCHAR(100), "
             "FLG_IMPOT_RESPONS2 INTEGER, FLG_RADIE INTEGER, NUM_COMPTE VARCHAR(50), "
             "NOM_TITULAIRE_COMPTE VARCHAR(100), FLG_DOMICILIATION INTEGER, FLG_PARENT_SEPARE INTEGER, "
             "CONSTRAINT PK_ELEVES PRIMARY KEY (ELEVE_ID))")}},
        {QStringLiteral("PAIEMENTS"),
         {QStringLiteral("CREATE TABLE PAIEMENTS (PAIEMENT_ID INTEGER NOT NULL, ELEVE_ID INTEGER NOT NULL, "
                         "TYPE_PAIEMENT INTEGER, MOIS INTEGER, ANNEE INTEGER, MONTANT DECIMAL(10,4), "
                         "ANNEE_SCOLAIRE INTEGER, CONSTRAINT PK_PAIEMENTS PRIMARY KEY (PAIEMENT_ID))")}},
        {QStringLiteral("PRESENCES"),
         {QStringLiteral("CREATE TABLE PRESENCES (PRESENCE_ID INTEGER NOT NULL, ELEVE_ID INTEGER NOT NULL, "
                         "TYPE_PRESENCE INTEGER NOT NULL, DATE_RELEVE DATE NOT NULL, HEURE_ENTREE TIME, "
                         "HEURE_SORTIE TIME, CODE_IMPLANTATION VARCHAR(10), "
                         "CONSTRAINT PK_PRESENCES PRIMARY KEY (PRESENCE_ID))"),
          // The year load reads the readings by date range.
          QStringLiteral("CREATE INDEX INDX_PRESENCES_DATE ON PRESENCES (DATE_RELEVE)")}},
        {QStringLiteral("PRESENCES_PARTICULIERES"),
         {QStringLiteral("CREATE TABLE PRESENCES_PARTICULIERES (PRESENCEPARTICULIERE_ID INTEGER NOT NULL, "
                         "ELEVE_ID INTEGER NOT NULL, TYPE_PRESENCE INTEGER NOT NULL, MOIS INTEGER NOT NULL, "
                         "ANNEE INTEGER NOT NULL, "
                         "CONSTRAINT PK_PRESENCES_PARTICULIERES PRIMARY KEY (PRESENCEPARTICULIERE_ID))")}},
    };
}

QStringList TablesDeBaseAbsentes(const QSqlDatabase &db, QString *erreur)
{
    QStringList absentes;
    for (const TTableDeBase &t : TablesDeBase())
        absentes << t.Nom;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                               "WHERE RDB$RELATION_NAME IN ('COUNTERS', 'ELEVES', 'PAIEMENTS', 'PRESENCES', "
                               "'PRESENCES_PARTICULIERES')"))) {
        if (erreur)
            *erreur = q.lastError().text();
        return {};
    }
    while (q.next())
        absentes.removeAll(q.value(0).toString());
    return absentes;
}

QStringList ScriptMiseAJour()
{
    QStringList s;
    // A counters table of an older database may hold a name twice (its rows
    // were added again at every run): a key could then not be taken at all.
    // One row per name is kept, at the highest value so that no key already
    // handed out comes again, and the names are made unique once.
    s << QStringLiteral("EXECUTE BLOCK AS DECLARE N VARCHAR(255); DECLARE V INTEGER; BEGIN "
                        "FOR SELECT TABLE_NAME, COALESCE(MAX(VALEUR), 0) FROM COUNTERS "
                        "WHERE TABLE_NAME IS NOT NULL GROUP BY TABLE_NAME HAVING COUNT(*) > 1 INTO :N, :V DO "
                        "BEGIN DELETE FROM COUNTERS WHERE TABLE_NAME = :N; "
                        "INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES (:N, :V); END END")
      << QStringLiteral("EXECUTE BLOCK AS BEGIN "
                        "IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS I "
                        "ON I.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE C.RDB$RELATION_NAME = 'COUNTERS' "
                        "AND C.RDB$CONSTRAINT_TYPE IN ('UNIQUE', 'PRIMARY KEY') "
                        "AND I.RDB$FIELD_NAME = 'TABLE_NAME')) THEN "
                        "EXECUTE STATEMENT 'ALTER TABLE COUNTERS ADD CONSTRAINT UQ_COUNTERS_TABLE_NAME "
                        "UNIQUE (TABLE_NAME)'; END");
    // Settings.
    s << QStringLiteral("CREATE TABLE PARAMETRE (PARAMETRE_ID INTEGER NOT NULL, VALEUR VARCHAR(1000), "
                        "CONSTRAINT PK_PARAMETRE PRIMARY KEY (PARAMETRE_ID))")
      // Changed only while it is not yet so: no needless change of the table's
      // definition at every run while other workstations use it.
      << QStringLiteral("EXECUTE BLOCK AS BEGIN "
                        "IF (EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
                        "ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                        "WHERE R.RDB$RELATION_NAME = 'PARAMETRE' AND R.RDB$FIELD_NAME = 'VALEUR' "
                        "AND NOT (F.RDB$FIELD_TYPE = 14 AND F.RDB$CHARACTER_LENGTH = 1000))) THEN "
                        "EXECUTE STATEMENT 'ALTER TABLE PARAMETRE ALTER VALEUR TYPE CHAR(1000)'; END")
      << ligneCompteur("PARAMETRE", 0);
    // Fee catalogue.
    s << QStringLiteral("CREATE TABLE LISTE_FRAIS (LISTEFRAIS_ID INTEGER NOT NULL, "
                        "LIBELLE VARCHAR(200) NOT NULL, COUT DECIMAL(10,4) NOT NULL, TYPE_FRAIS INTEGER, "
                        "FLG_RECURENT INTEGER, MOIS INTEGER, "
                        "CONSTRAINT PK_LISTEFRAIS_ID PRIMARY KEY (LISTEFRAIS_ID))")
      << ajoute("LISTE_FRAIS", "MOIS INTEGER") << ajoute("LISTE_FRAIS", "FLG_PREVISIONNEL INTEGER")
      << ajoute("LISTE_FRAIS", "FLG_NON_OBLIGATOIRE INTEGER")
      << ajoute("LISTE_FRAIS", "ANNEE_SCOLAIRE INTEGER") << ajoute("LISTE_FRAIS", "FLG_SERVICE INTEGER")
      << ligneCompteur("LISTE_FRAIS", 0, "LISTE_FRAIS", "LISTEFRAIS_ID");
    s << QStringLiteral("CREATE TABLE LISTE_FRAIS_ATTRIBUTION (LISTEFRAISATTRIBUTION_ID INTEGER NOT NULL, "
                        "LISTEFRAIS_ID INTEGER NOT NULL, CODE_CLASSE VARCHAR(30), SOUS_CLASSE VARCHAR(10), "
                        "ANNEE INTEGER, "
                        "CONSTRAINT PK_LISTEFRAISATTRIBUTION_ID PRIMARY KEY (LISTEFRAISATTRIBUTION_ID), "
                        "CONSTRAINT FK_LISTE_FRAIS FOREIGN KEY (LISTEFRAIS_ID) "
                        "REFERENCES LISTE_FRAIS (LISTEFRAIS_ID))")
      << ligneCompteur("LISTE_FRAIS_ATTRIBUTION", 0, "LISTE_FRAIS_ATTRIBUTION", "LISTEFRAISATTRIBUTION_ID");
    // Pupil fee lines.
    s << QStringLiteral("CREATE TABLE FRAIS_ELEVE (FRAIS_ELEVE_ID INTEGER NOT NULL, "
                        "ANNEE_SCOLAIRE INTEGER NOT NULL, ELEVE_ID INTEGER NOT NULL, LISTEFRAIS_ID INTEGER, "
                        "REMARQUE VARCHAR(200), MONTANT_VERSE DECIMAL(10,4), DATE_VERSEMENT DATE, MOIS INTEGER, "
                        "CONSTRAINT PK_FRAISELEVE_ID PRIMARY KEY (FRAIS_ELEVE_ID), "
                        "CONSTRAINT FK_LISTE_FRAIS_ELEVE FOREIGN KEY (LISTEFRAIS_ID) "
                        "REFERENCES LISTE_FRAIS (LISTEFRAIS_ID))")
      << ajoute("FRAIS_ELEVE", "MOIS INTEGER") << ajoute("FRAIS_ELEVE", "EXTRAIT_ID INTEGER")
      << ajoute("FRAIS_ELEVE", "TYPE_FAMILLE_FRAIS INTEGER") << ajoute("FRAIS_ELEVE", "GROUPE_FRAIS_ID INTEGER")
      << ligneCompteur("FRAIS_ELEVE", 0, "FRAIS_ELEVE", "FRAIS_ELEVE_ID");
    // Care tariffs.
    s << QStringLiteral("CREATE TABLE TARIF_GARDERIE (TARIF_GARDERIE_ID INTEGER NOT NULL, "
                        "TYPE_FAMILLE INTEGER NOT NULL, TYPE_JOUR INTEGER NOT NULL, "
                        "HEURE_DEBUT_SCAN TIME NOT NULL, HEURE_FIN_SCAN TIME NOT NULL, TYPE_FORFAIT INTEGER, "
                        "COUT DECIMAL(10,4), TYPE_SCAN INTEGER, "
                        "CONSTRAINT PK_TARIF_GARDERIE_ID PRIMARY KEY (TARIF_GARDERIE_ID), "
                        "CONSTRAINT UNIQ_TARIF_GARDERIE UNIQUE (TYPE_FAMILLE, TYPE_JOUR, HEURE_DEBUT_SCAN, "
                        "HEURE_FIN_SCAN))")
      << ajoute("TARIF_GARDERIE", "COUT_2E_ENFANT DECIMAL(10,4)")
      << ligneCompteur("TARIF_GARDERIE", 0, "TARIF_GARDERIE", "TARIF_GARDERIE_ID");
    // Older databases allowed one line per fee and pupil only; a pupil may now
    // pay a fee in several lines. Dropped only where it still exists, so that
    // the statement does not fail on every later run.
    s << QStringLiteral("EXECUTE BLOCK AS BEGIN "
                        "IF (EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS "
                        "WHERE RDB$RELATION_NAME = 'FRAIS_ELEVE' AND RDB$CONSTRAINT_NAME = 'UNIQ_FRAIS')) THEN "
                        "EXECUTE STATEMENT 'ALTER TABLE FRAIS_ELEVE DROP CONSTRAINT UNIQ_FRAIS'; END");
    // Pupils: family, address, account and certificate columns.
    for (const char *colonne :
         {"FLG_2E_ENFANT INTEGER", "FLG_FACTURE_DETAIL INTEGER", "NUM_ATTEST_2015 INTEGER",
          "NOM_RESPONSABLE VARCHAR(50)", "PRENOM_RESPONSABLE VARCHAR(50)", "ADRESSE VARCHAR(200)",
          "NUMERO VARCHAR(40)", "CODE_POSTAL INTEGER", "LOCALITE VARCHAR(100)", "NOM_RESPONSABLE2 VARCHAR(50)",
          "PRENOM_RESPONSABLE2 VARCHAR(50)", "ADRESSE2 VARCHAR(200)", "NUMERO2 VARCHAR(40)",
          "CODE_POSTAL2 INTEGER", "LOCALITE2 VARCHAR(100)", "FLG_IMPOT_RESPONS2 INTEGER", "FLG_RADIE INTEGER",
          "NUM_COMPTE VARCHAR(50)", "NOM_TITULAIRE_COMPTE VARCHAR(100)", "FLG_DOMICILIATION INTEGER",
          "FLG_PARENT_SEPARE INTEGER"})
        s << ajoute("ELEVES", colonne);
    s << ligneCompteur("VIRTUAL_ATTESTATION_2015", 0, "ELEVES", "NUM_ATTEST_2015");
    // Activities and enrolments.
    s << QStringLiteral("CREATE TABLE ACTIVITES_ELEVES (ACTIVITE_ELEVE_ID INTEGER NOT NULL, "
                        "ELEVE_ID INTEGER NOT NULL, ACTIVITE_ID INTEGER NOT NULL, FLG_LUNDI INTEGER, "
                        "FLG_MARDI INTEGER, FLG_MERCREDI INTEGER, FLG_JEUDI INTEGER, FLG_VENDREDI INTEGER, "
                        "CONSTRAINT PK_ACTIVITE_ELEVE_ID PRIMARY KEY (ACTIVITE_ELEVE_ID), "
                        "CONSTRAINT UNIQ_ACTIVITE_ELEVE UNIQUE (ELEVE_ID, ACTIVITE_ID))")
      << ligneCompteur("ACTIVITES_ELEVES", 0, "ACTIVITES_ELEVES", "ACTIVITE_ELEVE_ID");
    s << QStringLiteral("CREATE TABLE ACTIVITES (ACTIVITE_ID INTEGER NOT NULL, LIBELLE VARCHAR(250) NOT NULL, "
                        "ANNEE_SCOLAIRE INTEGER NOT NULL, HEURE_DEBUT TIME, HEURE_FIN TIME, "
                        "DATE_DEBUT DATE NOT NULL, DATE_FIN DATE NOT NULL, "
                        "CONSTRAINT PK_ACTIVITE PRIMARY KEY (ACTIVITE_ID))")
      << ligneCompteur("ACTIVITES", 100, "ACTIVITES", "ACTIVITE_ID");
    // Bank statement lines.
    s << QStringLiteral("CREATE TABLE EXTRAITS (EXTRAIT_ID INTEGER NOT NULL, DONNEUR_ORDRE VARCHAR(250) NOT NULL, "
                        "DATE_VIREMENT DATE NOT NULL, MONTANT DECIMAL(10,4) NOT NULL, "
                        "COMMUNICATION VARCHAR(250), NUM_CPT_DONNEUR VARCHAR(50) NOT NULL, "
                        "CONSTRAINT PK_EXTRAITS PRIMARY KEY (EXTRAIT_ID))")
      << ajoute("EXTRAITS", "FLG_IGNORE INTEGER") << ajoute("EXTRAITS", "ANNEE_SCOLAIRE INTEGER")
      << ajoute("EXTRAITS", "TYPE_RESPONSABLE INTEGER")
      << ligneCompteur("EXTRAITS", 0, "EXTRAITS", "EXTRAIT_ID");
    // Rows written (to themselves) to hold a rule across workstations that no
    // key can: two imports of overlapping exports store their new statement
    // lines one after the other, each counting what the other stored.
    s << QStringLiteral("CREATE TABLE VERROUS (NOM VARCHAR(31) NOT NULL, CONSTRAINT PK_VERROUS PRIMARY KEY (NOM))")
      << QStringLiteral("INSERT INTO VERROUS (NOM) SELECT 'EXTRAITS' FROM RDB$DATABASE "
                        "WHERE NOT EXISTS (SELECT 1 FROM VERROUS WHERE NOM = 'EXTRAITS')")
      // The import counts the stored lines of a day and amount for each new line.
      << QStringLiteral("CREATE INDEX INDX_EXTRAITS_JOUR ON EXTRAITS (ANNEE_SCOLAIRE, DATE_VIREMENT, MONTANT)");
    // Payment groups.
    s << QStringLiteral("CREATE TABLE GROUPE_FRAIS (GROUPE_FRAIS_ID INTEGER NOT NULL, "
                        "LIBELLE VARCHAR(250) NOT NULL, CONSTRAINT PK_GROUPE_FRAIS PRIMARY KEY (GROUPE_FRAIS_ID))")
      << ligneCompteur("GROUPE_FRAIS", 0, "GROUPE_FRAIS", "GROUPE_FRAIS_ID");
    s << ligneParametre(27, "2016");
    s << QStringLiteral("CREATE INDEX INDX_FRAIS_ELEVE ON FRAIS_ELEVE (ANNEE_SCOLAIRE, ELEVE_ID)")
      << QStringLiteral("UPDATE LISTE_FRAIS SET ANNEE_SCOLAIRE = 2015 WHERE ANNEE_SCOLAIRE IS NULL");
    // Class assignments per school year.
    s << QStringLiteral("CREATE TABLE ELEVES_CLASSES (ELEVE_CLASSE_ID INTEGER NOT NULL, ELEVE_ID INTEGER NOT NULL, "
                        "ANNEE_SCOLAIRE INTEGER NOT NULL, CLASSE VARCHAR(40), SOUS_CLASSE VARCHAR(20))")
      << ajoute("ELEVES_CLASSES", "CODE_IMPLANTATION VARCHAR(20)")
      << ligneCompteur("ELEVES_CLASSES", 0)
      // A database of 2015 kept the class on the pupil: it becomes the 2015 assignment.
      << QStringLiteral("INSERT INTO ELEVES_CLASSES (ELEVE_CLASSE_ID, ELEVE_ID, ANNEE_SCOLAIRE, CLASSE, SOUS_CLASSE) "
                        "SELECT E.ELEVE_ID, E.ELEVE_ID, 2015, E.CLASSE, E.SOUS_CLASSE FROM ELEVES E "
                        "WHERE EXISTS (SELECT 1 FROM PARAMETRE P WHERE P.PARAMETRE_ID = 27 "
                        "AND TRIM(P.VALEUR) = '2015') AND NOT EXISTS (SELECT 1 FROM ELEVES_CLASSES)")
      // The counter follows the keys copied above; an empty table counts as 0
      // and a counter that has already handed out keys is never lowered.
      // The row is written only when it must go up, so that a run does not
      // wait on a workstation that is taking a key at the same time.
      << QStringLiteral("UPDATE COUNTERS SET VALEUR = MAXVALUE(COALESCE(VALEUR, 0), "
                        "COALESCE((SELECT MAX(ELEVE_CLASSE_ID) FROM ELEVES_CLASSES), 0)) "
                        "WHERE TABLE_NAME = 'ELEVES_CLASSES' AND (VALEUR IS NULL OR VALEUR < "
                        "COALESCE((SELECT MAX(ELEVE_CLASSE_ID) FROM ELEVES_CLASSES), 0))");
    // Balances of closed school years.
    s << QStringLiteral("CREATE TABLE BALANCE (BALANCE_ID INTEGER NOT NULL, ELEVE_ID INTEGER NOT NULL, "
                        "ANNEE_SCOLAIRE INTEGER NOT NULL, TOT_SERVICE DECIMAL(10,4), TOT_FRAIS DECIMAL(10,4), "
                        "TOTAL DECIMAL(10,4), CONSTRAINT UNIQ_BALANCE UNIQUE (ELEVE_ID, ANNEE_SCOLAIRE))")
      << ligneCompteur("BALANCE", 0, "BALANCE", "BALANCE_ID");
    s << ligneParametre(28, "1");
    s << ajoute("PAIEMENTS", "ANNEE_SCOLAIRE INTEGER")
      << QStringLiteral("UPDATE PAIEMENTS SET ANNEE_SCOLAIRE = 2015 WHERE ANNEE_SCOLAIRE IS NULL")
      << ScriptUnPaiementServicesParMois()
      << ajoute("EXTRAITS", "ANNEE_SCOLAIRE INTEGER")
      << QStringLiteral("UPDATE EXTRAITS SET ANNEE_SCOLAIRE = 2015 WHERE ANNEE_SCOLAIRE IS NULL");
    // Sites.
    s << QStringLiteral("CREATE TABLE IMPLANTATION (IMPLANTATION_ID INTEGER NOT NULL, "
                        "CODE_IMPLANTATION VARCHAR(10) NOT NULL, LIBELLE_COURT VARCHAR(50), "
                        "LIBELLE_LONG VARCHAR(250), ADRESSE VARCHAR(255), CODE_POSTAL VARCHAR(6), "
                        "LOCALITE VARCHAR(70), TELEPHONE VARCHAR(20), FAX VARCHAR(20), RESPONSABLE VARCHAR(40), "
                        "RESPONSABLE_PRENOM VARCHAR(40), OBSOLETE INTEGER)")
      << ligneCompteur("IMPLANTATION", 0, "IMPLANTATION", "IMPLANTATION_ID");
    // Canteen: orders and tickets.
    s << QStringLiteral("CREATE TABLE COMMANDE (COMMANDE_ID INTEGER NOT NULL, ELEVE_ID INTEGER NOT NULL, "
                        "DATE_COMMANDE DATE NOT NULL, FLG_REPAS INTEGER, FLG_DAGO INTEGER, FLG_SANDWICH INTEGER, "
                        "FLG_JAMBON INTEGER, FLG_FROMAGE INTEGER, FLG_JAMBON_FROMAGE INTEGER, FLG_BEURRE INTEGER, "
                        "FLG_MAYONNAISE INTEGER, CONSTRAINT PK_COMMANDE PRIMARY KEY (COMMANDE_ID), "
                        "CONSTRAINT UNIQ_COMMANDE UNIQUE (ELEVE_ID, DATE_COMMANDE))")
      << ligneCompteur("COMMANDE", 0, "COMMANDE", "COMMANDE_ID");
    s << QStringLiteral("CREATE TABLE TICKET (TICKET_ID INTEGER NOT NULL, ELEVE_ID INTEGER NOT NULL, "
                        "DATE_ACHAT DATE, DATE_UTILISATION DATE, VALEUR DECIMAL(10,4) NOT NULL, "
                        "CONSTRAINT PK_TICKET PRIMARY KEY (TICKET_ID))")
      << ajoute("TICKET", "TYPE_PAIEMENT INTEGER")
      << ligneCompteur("TICKET", 0, "TICKET", "TICKET_ID");
    // A pupil's tickets are read on their own (order and ticket screens): without
    // an index each read would walk every ticket of every year.
    s << QStringLiteral("CREATE INDEX INDX_TICKET_ELEVE ON TICKET (ELEVE_ID)");
    // The bank import asks, for every line it books, whether any fee line
    // already refers to the statement line: without an index each question
    // would walk every fee line of every year.
    s << QStringLiteral("CREATE INDEX INDX_FRAIS_ELEVE_EXTRAIT ON FRAIS_ELEVE (EXTRAIT_ID)");
    s << ligneParametre(110, "0");
    s << ajoute("PRESENCES", "CODE_IMPLANTATION VARCHAR(10)");
    // Pupil photos.
    s << QStringLiteral("CREATE TABLE ELEVE_PHOTO (ELEVE_PHOTO_ID INTEGER NOT NULL, ELEVE_ID INTEGER, "
                        "PHOTO BLOB SUB_TYPE BINARY, CONSTRAINT PK_ELEVE_PHOTO PRIMARY KEY (ELEVE_PHOTO_ID))")
      << ligneCompteur("ELEVE_PHOTO", 0, "ELEVE_PHOTO", "ELEVE_PHOTO_ID");
    // Meal accounts and cash breakdowns.
    s << QStringLiteral("CREATE TABLE REPAS_PAIEMENT (REPAS_PAIEMENT_ID INTEGER NOT NULL, ELEVE_ID INTEGER NOT NULL, "
                        "MONTANT DECIMAL(10,4) NOT NULL, TYPE_PAIEMENT INTEGER NOT NULL, "
                        "DATE_PAIEMENT DATE NOT NULL, REMARQUE VARCHAR(250), EXTRAIT_ID INTEGER, "
                        "PERSONNEL_ID INTEGER, CONSTRAINT PK_REPAS_PAIEMENT PRIMARY KEY (REPAS_PAIEMENT_ID))")
      << ligneCompteur("REPAS_PAIEMENT", 0, "REPAS_PAIEMENT", "REPAS_PAIEMENT_ID");
    s << QStringLiteral("CREATE TABLE DETAIL_PAIEMENT_LIQUIDE (DETAIL_PAIEMENT_LIQUIDE_ID INTEGER NOT NULL, "
                        "REPAS_PAIEMENT_ID INTEGER NOT NULL, TOT_100_EUROS INTEGER, TOT_50_EUR INTEGER, "
                        "TOT_20_EUR INTEGER, TOT_10_EUR INTEGER, TOT_5_EUR INTEGER, TOT_2_EUR INTEGER, "
                        "TOT_1_EUR INTEGER, TOT_50_CNT INTEGER, TOT_20_CNT INTEGER, TOT_10_CNT INTEGER, "
                        "TOT_5_CNT INTEGER, TOT_2_CNT INTEGER, TOT_1_CNT INTEGER, "
                        "CONSTRAINT PK_DETAIL_PAIEMENT_LIQUIDE PRIMARY KEY (DETAIL_PAIEMENT_LIQUIDE_ID), "
                        "CONSTRAINT UNIQ_REPAS_PAIEMENT UNIQUE (REPAS_PAIEMENT_ID))")
      << ligneCompteur("DETAIL_PAIEMENT_LIQUIDE", 0, "DETAIL_PAIEMENT_LIQUIDE", "DETAIL_PAIEMENT_LIQUIDE_ID");
    // The tables the upgrade does not create need their counters too, or the
    // first pupil, payment or reading of a new database would be refused.
    s << ligneCompteur("ELEVES", 0, "ELEVES", "ELEVE_ID")
      << ligneCompteur("PAIEMENTS", 0, "PAIEMENTS", "PAIEMENT_ID")
      << ligneCompteur("PRESENCES", 0, "PRESENCES", "PRESENCE_ID")
      << ligneCompteur("PRESENCES_PARTICULIERES", 0, "PRESENCES_PARTICULIERES", "PRESENCEPARTICULIERE_ID");
    return s;
}

QStringList ScriptUnPaiementServicesParMois()
{
    return {
        // Set on a services payment that repeats an earlier one of the same
        // pupil, month and school year: the key of the one kept.
        ajoute("PAIEMENTS", "DOUBLON INTEGER"),
        // Rows a workstation stored twice before the database held the rule
        // are kept, money and all, and marked (the school is told, see
        // DoublonsServicesSignales); the first of each month stays the one
        // the rule holds. Runs only until the index exists.
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE E INTEGER; DECLARE M INTEGER; DECLARE A INTEGER; DECLARE K INTEGER; BEGIN "
            "IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1')) THEN "
            "FOR SELECT ELEVE_ID, MOIS, ANNEE_SCOLAIRE, MIN(PAIEMENT_ID) FROM PAIEMENTS "
            "WHERE TYPE_PAIEMENT = 7 AND DOUBLON IS NULL AND ELEVE_ID IS NOT NULL AND MOIS IS NOT NULL "
            "AND ANNEE_SCOLAIRE IS NOT NULL GROUP BY ELEVE_ID, MOIS, ANNEE_SCOLAIRE HAVING COUNT(*) > 1 "
            "INTO :E, :M, :A, :K DO "
            "UPDATE PAIEMENTS SET DOUBLON = :K WHERE TYPE_PAIEMENT = 7 AND DOUBLON IS NULL AND ELEVE_ID = :E "
            "AND MOIS = :M AND ANNEE_SCOLAIRE = :A AND PAIEMENT_ID <> :K; END")
            .arg(QLatin1String(kIndexServicesParMois)),
        // At most one services payment per pupil, month and school year,
        // whichever workstation stores it.
        QStringLiteral("CREATE UNIQUE INDEX %1 ON PAIEMENTS COMPUTED BY "
                       "(CASE WHEN TYPE_PAIEMENT = 7 AND DOUBLON IS NULL "
                       "THEN ELEVE_ID || '/' || MOIS || '/' || ANNEE_SCOLAIRE END)")
            .arg(QLatin1String(kIndexServicesParMois)),
    };
}

QStringList DoublonsServices(TDataModule1 &module)
{
    QStringList lignes;
    QSqlQuery q(module.Database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT P.PAIEMENT_ID, P.DOUBLON, P.ELEVE_ID, E.NOM, E.PRENOM, P.MOIS, "
                               "P.ANNEE_SCOLAIRE, P.MONTANT FROM PAIEMENTS P LEFT JOIN ELEVES E "
                               "ON E.ELEVE_ID = P.ELEVE_ID WHERE P.DOUBLON IS NOT NULL "
                               "ORDER BY P.ANNEE_SCOLAIRE, P.ELEVE_ID, P.MOIS, P.PAIEMENT_ID")))
        return lignes;
    while (q.next()) {
        const QString eleve = (q.value(3).toString() + QLatin1Char(' ') + q.value(4).toString()).trimmed();
        lignes << QStringLiteral("%1 (élève %2), %3 de l'année scolaire %4-%5 : paiement %6 de %7 en double du "
                                 "paiement %8")
                      .arg(eleve.isEmpty() ? QStringLiteral("?") : eleve)
                      .arg(q.value(2).toInt())
                      .arg(FrenchMonthName(q.value(5).toInt()))
                      .arg(q.value(6).toInt())
                      .arg(q.value(6).toInt() + 1)
                      .arg(q.value(0).toInt())
                      .arg(TMoney::FromSql(q.value(7)).Format())
                      .arg(q.value(1).toInt());
    }
    return lignes;
}

QList<TScriptError> ErreursReelles(const QList<TScriptError> &erreurs)
{
    QList<TScriptError> reelles;
    for (const TScriptError &e : erreurs)
        if (!e.ObjectExists)
            reelles.append(e);
    return reelles;
}

QString DecritErreurs(const QList<TScriptError> &erreurs)
{
    QStringList paragraphes;
    for (const TScriptError &e : erreurs) {
        QString instruction = e.Statement.simplified();
        if (instruction.size() > 160)
            instruction = instruction.left(160) + QStringLiteral(" …");
        paragraphes << QStringLiteral("Instruction : %1\nRéponse du serveur : %2").arg(instruction, e.Message.simplified());
    }
    return paragraphes.join(QStringLiteral("\n\n"));
}

QList<TScriptError> MetAJour(TDataModule1 &module)
{
    const bool regleAbsente = !indexExiste(module, kIndexServicesParMois);
    const QList<TScriptError> reelles = ErreursReelles(module.RunScript(ScriptMiseAJour()));
    // The upgrade that brings the rule marks what broke it: the school is told
    // once, by the workstation that ran it.
    if (regleAbsente) {
        const QStringList doublons = DoublonsServices(module);
        if (!doublons.isEmpty())
            Interaction::Courante().Message(
                QStringLiteral("Des paiements de services ont été enregistrés deux fois pour le même mois. "
                               "Ils sont conservés et comptent toujours dans les soldes ; vérifiez-les et "
                               "supprimez ceux qui sont de trop :\n")
                + doublons.join(QLatin1Char('\n')));
    }
    return reelles;
}

QList<TScriptError> PrepareBase(TDataModule1 &module)
{
    QString erreur;
    const QStringList absentes = TablesDeBaseAbsentes(module.Database(), &erreur);
    if (!erreur.isEmpty()) {
        TScriptError e;
        e.Statement = QStringLiteral("RDB$RELATIONS");
        e.Message = erreur;
        return {e};
    }
    if (absentes.isEmpty())
        return MetAJour(module);

    // A database without the tables the upgrade builds on (a new file, or a
    // database made empty on a server) gets them as a new one would; the
    // tables already there are left as they are.
    QStringList script;
    for (const TTableDeBase &t : TablesDeBase())
        if (absentes.contains(t.Nom))
            script << t.Instructions;
    QList<TScriptError> reelles = ErreursReelles(module.RunScript(script));
    reelles += MetAJour(module);

    // Without a pupil table no school year was ever in use: the database
    // starts in the current one, not in the year the upgrade was written for.
    if (!absentes.contains(QStringLiteral("ELEVES")))
        return reelles;
    QSqlQuery q(module.Database());
    q.prepare(QStringLiteral("UPDATE OR INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (27, ?) "
                             "MATCHING (PARAMETRE_ID)"));
    q.addBindValue(QString::number(anneeScolaireDu(Horloge::Aujourdhui())));
    if (!q.exec()) {
        TScriptError e;
        e.Statement = q.lastQuery();
        e.Message = q.lastError().text();
        e.Code = q.lastError().nativeErrorCode();
        reelles.append(e);
    }
    return reelles;
}

} // namespace Schema
