/*
 * Checks on real Firebird databases that a new one gets its full schema and starting data, and
 * that the upgrade can be repeated on a current, busy or older one without losing data. Expected
 * tables and counters are held in two constant maps, and small readers fetch the actual state from
 * the system tables and the data for comparison. An upgrade test usually puts its own database
 * into the wanted state with plain SQL, calls Schema::MetAJour, then reads the result back, often
 * after a second run. The clock is shared by all tests, so it is reset after each of them.
 */
#include "TestDatabase.h"

#include "core/db/DatabaseConnector.h"
#include "core/db/Schema.h"
#include "core/platform/Horloge.h"

#include <QFile>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// What the program expects of a database: every table with every column.
const QMap<QString, QStringList> &colonnesAttendues()
{
    // Built by the lambda on the first call and then kept, so the returned reference stays valid
    // until the program ends.
    static const QMap<QString, QStringList> m = [] {
        QMap<QString, QStringList> t;
        // Splits at every single space and keeps empty parts. A list continued on the next source
        // line therefore needs exactly one space at the join: none would fuse two names, two would
        // add an empty one, and the comparison would fail.
        auto cols = [](const char *liste) { return QString::fromLatin1(liste).split(QLatin1Char(' ')); };
        // TABLE_NAME is the name of a counter and VALEUR the last key handed out: at 0,
        // NextCounter returns 1.
        t[QStringLiteral("COUNTERS")] = cols("TABLE_NAME VALEUR");
        t[QStringLiteral("ELEVES")] = cols(
            "ELEVE_ID NOM PRENOM MATRICULE CLASSE SOUS_CLASSE DATE_NAISSANCE FLG_2E_ENFANT FLG_3E_ENFANT "
            "FLG_FACTURE_DETAIL NUM_ATTEST_2015 NOM_RESPONSABLE PRENOM_RESPONSABLE ADRESSE NUMERO CODE_POSTAL "
            "LOCALITE NOM_RESPONSABLE2 PRENOM_RESPONSABLE2 ADRESSE2 NUMERO2 CODE_POSTAL2 LOCALITE2 "
            "FLG_IMPOT_RESPONS2 FLG_RADIE NUM_COMPTE NOM_TITULAIRE_COMPTE FLG_DOMICILIATION FLG_PARENT_SEPARE");
        // DOUBLON is null for an ordinary payment; in a repeated one it holds the key of the
        // payment it repeats.
        t[QStringLiteral("PAIEMENTS")] =
            cols("PAIEMENT_ID ELEVE_ID TYPE_PAIEMENT MOIS ANNEE MONTANT ANNEE_SCOLAIRE DOUBLON");
        t[QStringLiteral("PRESENCES")] =
            cols("PRESENCE_ID ELEVE_ID TYPE_PRESENCE DATE_RELEVE HEURE_ENTREE HEURE_SORTIE CODE_IMPLANTATION");
        t[QStringLiteral("PRESENCES_PARTICULIERES")] =
            cols("PRESENCEPARTICULIERE_ID ELEVE_ID TYPE_PRESENCE MOIS ANNEE");
        t[QStringLiteral("PARAMETRE")] = cols("PARAMETRE_ID VALEUR");
        // Names are compared letter for letter with the database, so spellings such as
        // FLG_RECURENT here or TOT_100_EUROS beside TOT_50_EUR belong to the schema and cannot be
        // tidied in this list alone.
        t[QStringLiteral("LISTE_FRAIS")] = cols("LISTEFRAIS_ID LIBELLE COUT TYPE_FRAIS FLG_RECURENT MOIS "
                                                "FLG_PREVISIONNEL FLG_NON_OBLIGATOIRE ANNEE_SCOLAIRE FLG_SERVICE");
        t[QStringLiteral("LISTE_FRAIS_ATTRIBUTION")] =
            cols("LISTEFRAISATTRIBUTION_ID LISTEFRAIS_ID CODE_CLASSE SOUS_CLASSE ANNEE");
        t[QStringLiteral("FRAIS_ELEVE")] = cols("FRAIS_ELEVE_ID ANNEE_SCOLAIRE ELEVE_ID LISTEFRAIS_ID REMARQUE "
                                                "MONTANT_VERSE DATE_VERSEMENT MOIS EXTRAIT_ID TYPE_FAMILLE_FRAIS "
                                                "GROUPE_FRAIS_ID");
        t[QStringLiteral("TARIF_GARDERIE")] = cols("TARIF_GARDERIE_ID TYPE_FAMILLE TYPE_JOUR HEURE_DEBUT_SCAN "
                                                   "HEURE_FIN_SCAN TYPE_FORFAIT COUT TYPE_SCAN COUT_2E_ENFANT");
        t[QStringLiteral("ACTIVITES_ELEVES")] = cols(
            "ACTIVITE_ELEVE_ID ELEVE_ID ACTIVITE_ID FLG_LUNDI FLG_MARDI FLG_MERCREDI FLG_JEUDI FLG_VENDREDI");
        t[QStringLiteral("ACTIVITES")] =
            cols("ACTIVITE_ID LIBELLE ANNEE_SCOLAIRE HEURE_DEBUT HEURE_FIN DATE_DEBUT DATE_FIN");
        t[QStringLiteral("EXTRAITS")] = cols("EXTRAIT_ID DONNEUR_ORDRE DATE_VIREMENT MONTANT COMMUNICATION "
                                             "NUM_CPT_DONNEUR FLG_IGNORE ANNEE_SCOLAIRE TYPE_RESPONSABLE");
        t[QStringLiteral("GROUPE_FRAIS")] = cols("GROUPE_FRAIS_ID LIBELLE");
        t[QStringLiteral("VERROUS")] = cols("NOM");
        t[QStringLiteral("ELEVES_CLASSES")] =
            cols("ELEVE_CLASSE_ID ELEVE_ID ANNEE_SCOLAIRE CLASSE SOUS_CLASSE CODE_IMPLANTATION");
        t[QStringLiteral("BALANCE")] = cols("BALANCE_ID ELEVE_ID ANNEE_SCOLAIRE TOT_SERVICE TOT_FRAIS TOTAL");
        t[QStringLiteral("IMPLANTATION")] =
            cols("IMPLANTATION_ID CODE_IMPLANTATION LIBELLE_COURT LIBELLE_LONG ADRESSE CODE_POSTAL LOCALITE "
                 "TELEPHONE FAX RESPONSABLE RESPONSABLE_PRENOM OBSOLETE");
        t[QStringLiteral("COMMANDE")] = cols("COMMANDE_ID ELEVE_ID DATE_COMMANDE FLG_REPAS FLG_DAGO FLG_SANDWICH "
                                             "FLG_JAMBON FLG_FROMAGE FLG_JAMBON_FROMAGE FLG_BEURRE FLG_MAYONNAISE");
        t[QStringLiteral("TICKET")] = cols("TICKET_ID ELEVE_ID DATE_ACHAT DATE_UTILISATION VALEUR TYPE_PAIEMENT");
        t[QStringLiteral("ELEVE_PHOTO")] = cols("ELEVE_PHOTO_ID ELEVE_ID PHOTO");
        t[QStringLiteral("REPAS_PAIEMENT")] = cols("REPAS_PAIEMENT_ID ELEVE_ID MONTANT TYPE_PAIEMENT DATE_PAIEMENT "
                                                   "REMARQUE EXTRAIT_ID PERSONNEL_ID");
        t[QStringLiteral("DETAIL_PAIEMENT_LIQUIDE")] =
            cols("DETAIL_PAIEMENT_LIQUIDE_ID REPAS_PAIEMENT_ID TOT_100_EUROS TOT_50_EUR TOT_20_EUR TOT_10_EUR "
                 "TOT_5_EUR TOT_2_EUR TOT_1_EUR TOT_50_CNT TOT_20_CNT TOT_10_CNT TOT_5_CNT TOT_2_CNT TOT_1_CNT");
        return t;
    }();
    return m;
}

// Every counter the program asks for, with the value a new database starts at.
const QMap<QString, int> &compteursAttendus()
{
    // Counter names and table names are not the same set: VIRTUAL_ATTESTATION_2015 has no table in
    // colonnesAttendues(), while COUNTERS and VERROUS have no counter.
    static const QMap<QString, int> m = [] {
        QMap<QString, int> c;
        for (const char *nom :
             {"ELEVES", "ELEVES_CLASSES", "IMPLANTATION", "LISTE_FRAIS", "LISTE_FRAIS_ATTRIBUTION", "GROUPE_FRAIS",
              "FRAIS_ELEVE", "PAIEMENTS", "EXTRAITS", "PRESENCES", "PRESENCES_PARTICULIERES", "TARIF_GARDERIE",
              "ACTIVITES_ELEVES", "COMMANDE", "TICKET", "REPAS_PAIEMENT", "DETAIL_PAIEMENT_LIQUIDE", "ELEVE_PHOTO",
              "BALANCE", "VIRTUAL_ATTESTATION_2015", "PARAMETRE"})
            c[QString::fromLatin1(nom)] = 0;
        // The first activity key handed out is 101, so keys up to 100 never come from the counter.
        c[QStringLiteral("ACTIVITES")] = 100;
        return c;
    }();
    return m;
}

// Firebird pads the names in its system tables with blanks, hence the TRIM. The table name is
// matched as stored, in capitals. An unknown table or a failed query gives an empty list, which
// then shows up in the caller's comparison.
QStringList colonnesLues(TestDatabase &db, const QString &table)
{
    QSqlQuery q(db.Db());
    q.prepare(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
                             "ORDER BY RDB$FIELD_POSITION"));
    q.addBindValue(table);
    QStringList r;
    if (q.exec())
        while (q.next())
            r << q.value(0).toString();
    return r;
}

// Turns the counters into a map that can be compared as a whole without hiding bad rows. A null
// value becomes -999, since toInt() would make it look like a valid 0.
QMap<QString, int> compteursLus(TestDatabase &db)
{
    QSqlQuery q(db.Db());
    QMap<QString, int> r;
    if (q.exec(QStringLiteral("SELECT TABLE_NAME, VALEUR FROM COUNTERS")))
        while (q.next()) {
            const QString nom = q.value(0).toString();
            // A map would silently merge two rows of one name, so the repeat goes under a second
            // key: two ELEVES rows give "ELEVES" and "ELEVES (double)". A third row overwrites
            // that second key, which still reveals the repetition.
            if (r.contains(nom))
                r[nom + QStringLiteral(" (double)")] = q.value(1).toInt();
            else
                r[nom] = q.value(1).isNull() ? -999 : q.value(1).toInt();
        }
    return r;
}

// VALEUR is a fixed-width column filled up with blanks, so it is trimmed here to compare with
// short texts such as "1".
QMap<int, QString> parametresLus(TestDatabase &db)
{
    QSqlQuery q(db.Db());
    QMap<int, QString> r;
    if (q.exec(QStringLiteral("SELECT PARAMETRE_ID, TRIM(VALEUR) FROM PARAMETRE")))
        while (q.next())
            r.insert(q.value(0).toInt(), q.value(1).toString());
    return r;
}

// Text for failure messages, one line per error. Statement and message are filled in by a single
// arg() call, so a "%3" inside an SQL statement is not mistaken for a place to fill.
QString resume(const QList<TScriptError> &erreurs)
{
    QStringList l;
    for (const TScriptError &e : erreurs)
        l << QStringLiteral("#%1 %2 -> %3").arg(e.Index).arg(e.Statement, e.Message);
    return l.join(QLatin1Char('\n'));
}

// The table name is joined to the text because SQL cannot bind an identifier as a parameter;
// callers must pass a plain table name.
int compte(TestDatabase &db, const QString &table)
{
    return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

} // namespace

class TestSchema : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and data row, failed ones included, so a date
    // frozen by one test does not reach the next.
    void cleanup() { Horloge::Fixe(QDateTime()); }

    // Both lists are sorted, so column order is free, but a missing column and an extra one both
    // fail. The loop follows the expected tables only: a table that exists in the database without
    // being listed goes unnoticed.
    void newDatabaseHasEveryTableAndColumn()
    {
        TestDatabase db;
        for (auto it = colonnesAttendues().cbegin(); it != colonnesAttendues().cend(); ++it) {
            // A missing table reads as an empty list, so the failure message shows its name with
            // nothing before "instead of".
            QStringList lues = colonnesLues(db, it.key());
            QStringList attendues = it.value();
            lues.sort();
            attendues.sort();
            QVERIFY2(lues == attendues, qPrintable(QStringLiteral("%1: %2 instead of %3")
                                                        .arg(it.key(), lues.join(QLatin1Char(',')),
                                                             attendues.join(QLatin1Char(',')))));
        }
    }

    void moneyColumnsAreExactDecimals()
    {
        TestDatabase db;
        // VALEUR is an amount only in TICKET; in COUNTERS it is a whole number and in PARAMETRE a
        // text, so those two are not listed.
        const QStringList argent = {"LISTE_FRAIS.COUT", "FRAIS_ELEVE.MONTANT_VERSE", "TARIF_GARDERIE.COUT",
                                    "TARIF_GARDERIE.COUT_2E_ENFANT", "EXTRAITS.MONTANT", "PAIEMENTS.MONTANT",
                                    "BALANCE.TOT_SERVICE", "BALANCE.TOT_FRAIS", "BALANCE.TOTAL", "TICKET.VALEUR",
                                    "REPAS_PAIEMENT.MONTANT"};
        for (const QString &c : argent) {
            const QStringList p = c.split(QLatin1Char('.'));
            QSqlQuery q(db.Db());
            // A column's own row only names its definition in RDB$FIELD_SOURCE; type, scale and
            // precision are in RDB$FIELDS, hence the join.
            q.prepare(QStringLiteral(
                "SELECT F.RDB$FIELD_TYPE, F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION FROM RDB$RELATION_FIELDS R "
                "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                "WHERE R.RDB$RELATION_NAME = ? AND R.RDB$FIELD_NAME = ?"));
            q.addBindValue(p.at(0));
            q.addBindValue(p.at(1));
            QVERIFY2(q.exec() && q.next(), qPrintable(c));
            // 16 = 64-bit integer: DECIMAL(10,4) is kept exactly, in 1/10000.
            QCOMPARE(q.value(0).toInt(), 16);
            // Firebird gives the scale as a negative power of ten: with -4, the amount 12.3456 is
            // held as the whole number 123456.
            QCOMPARE(q.value(1).toInt(), -4);
            QCOMPARE(q.value(2).toInt(), 10);
        }
    }

    void newDatabaseHasItsKeysAndConstraints()
    {
        TestDatabase db;
        QSqlQuery q(db.Db());
        QVERIFY(q.exec(QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS")));
        QStringList noms;
        while (q.next())
            noms << q.value(0).toString();
        // Only presence is checked. The system table also lists constraints the engine names
        // itself, such as those for NOT NULL, so comparing the full list would fail.
        for (const char *c :
             {"PK_PARAMETRE", "PK_LISTEFRAIS_ID", "PK_LISTEFRAISATTRIBUTION_ID", "FK_LISTE_FRAIS", "PK_FRAISELEVE_ID",
              "FK_LISTE_FRAIS_ELEVE", "PK_TARIF_GARDERIE_ID", "UNIQ_TARIF_GARDERIE", "PK_ACTIVITE_ELEVE_ID",
              "UNIQ_ACTIVITE_ELEVE", "PK_ACTIVITE", "PK_EXTRAITS", "PK_GROUPE_FRAIS", "UNIQ_BALANCE", "PK_COMMANDE",
              "UNIQ_COMMANDE", "PK_TICKET", "PK_ELEVE_PHOTO", "PK_REPAS_PAIEMENT", "PK_DETAIL_PAIEMENT_LIQUIDE",
              "UNIQ_REPAS_PAIEMENT", "PK_ELEVES", "PK_PAIEMENTS", "PK_PRESENCES", "PK_PRESENCES_PARTICULIERES",
              "UQ_COUNTERS_TABLE_NAME", "PK_VERROUS"})
            QVERIFY2(noms.contains(QLatin1String(c)), c);
        // This rule allowed a fee once per pupil. The upgrade removes it from older databases, so
        // a new one must not bring it back.
        QVERIFY(!noms.contains(QStringLiteral("UNIQ_FRAIS")));
        // Settings are fixed-width texts of 1000 characters.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT F.RDB$FIELD_TYPE * 10000 + F.RDB$CHARACTER_LENGTH "
                                          "FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
                                          "ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                          "WHERE R.RDB$RELATION_NAME = 'PARAMETRE' AND R.RDB$FIELD_NAME = 'VALEUR'"))
                     .toInt(),
                 14 * 10000 + 1000);
        // One row per counter: a second row of the same name is refused.
        QSqlQuery dbl(db.Db());
        QVERIFY(!dbl.exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('ELEVES', 5)")));
        // A fee line needs an existing catalogue fee, or none.
        QSqlQuery fk(db.Db());
        QVERIFY(!fk.exec(QStringLiteral(
            "INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ANNEE_SCOLAIRE, ELEVE_ID, LISTEFRAIS_ID) VALUES (1, 2025, 1, 42)")));
    }

    void newDatabaseHasEveryCounterAndTheStartingSettings()
    {
        TestDatabase db;
        // Map equality covers keys and values, so a missing, extra, repeated or null counter fails
        // here as well as a wrong value.
        QCOMPARE(compteursLus(db), compteursAttendus());
        const QMap<int, QString> p = parametresLus(db);
        // keys() comes back in ascending order, so the expected list must be written sorted.
        QCOMPARE(p.keys(), (QList<int>{27, 28, 110}));
        // The template was made with the real clock.
        const QDate j = QDate::currentDate();
        // A school year is named after the calendar year it starts in, and it starts in September:
        // a day in March 2026 gives 2025, one in October 2026 gives 2026.
        QCOMPARE(p.value(27), QString::number(j.month() >= 9 ? j.year() : j.year() - 1));
        QCOMPARE(p.value(28), QStringLiteral("1"));
        QCOMPARE(p.value(110), QStringLiteral("0"));
    }

    // The rows sit on both sides of the two dates that matter. The school year changes between 31
    // August and 1 September 2026, from 2025 to 2026, and does not change at New Year: 1 January
    // 2027 still gives 2026.
    void newDatabaseGetsTheCurrentSchoolYear_data()
    {
        QTest::addColumn<QDate>("jour");
        QTest::addColumn<QString>("annee");
        QTest::newRow("31 August") << QDate(2026, 8, 31) << "2025";
        QTest::newRow("1 September") << QDate(2026, 9, 1) << "2026";
        QTest::newRow("December") << QDate(2026, 12, 31) << "2026";
        QTest::newRow("January") << QDate(2027, 1, 1) << "2026";
    }

    void newDatabaseGetsTheCurrentSchoolYear()
    {
        QFETCH(QDate, jour);
        QFETCH(QString, annee);
        // An empty database is prepared here instead of using TestDatabase, whose template already
        // carries the year of the real clock.
        const QString chemin = TestDatabase::CreeBaseVide();
        // Must come before OuvreBase, which writes the starting settings while it prepares the
        // database.
        Horloge::Fixe(QDateTime(jour, QTime(10, 0)));
        {
            // The block ends the module, and with it the query, before the database file is
            // removed.
            TDataModule1 module;
            module.OuvreBase(TestDatabase::HoteTest(), chemin, TestDatabase::Utilisateur(),
                             TestDatabase::MotDePasse(), false);
            // Faults met during preparation are collected in the module, so they have to be asked
            // for before the content is trusted.
            QVERIFY2(module.ErreursPreparation().isEmpty(), qPrintable(resume(module.ErreursPreparation())));
            QSqlQuery q(module.Database());
            QVERIFY(q.exec(QStringLiteral("SELECT TRIM(VALEUR) FROM PARAMETRE WHERE PARAMETRE_ID = 27")) && q.next());
            QCOMPARE(q.value(0).toString(), annee);
            // The three settings are 27, 28 and 110, as in the test above; the frozen date must
            // not add or drop one.
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM PARAMETRE")) && q.next());
            QCOMPARE(q.value(0).toInt(), 3);
        }
        QFile::remove(chemin);
    }

    void upgradeTwiceReportsNothingAndChangesNothing()
    {
        TestDatabase db;
        TestInteraction ui;
        // Keys already handed out must survive the upgrade.
        QCOMPARE(db.Module().NextCounter(QStringLiteral("ELEVES")), 1);
        QCOMPARE(db.Module().NextCounter(QStringLiteral("ACTIVITES")), 101);
        const QMap<QString, int> avant = compteursLus(db);
        const QMap<int, QString> parametresAvant = parametresLus(db);
        // The second pass starts from what the first one left, so a change that appears only on a
        // repeated run is caught too.
        for (int passage = 0; passage < 2; ++passage) {
            // The raw list may hold failures of the "already there" kind, which are normal on a
            // current database. ErreursReelles drops those, and what remains must be empty.
            // MetAJour is then held to the same standard.
            const QList<TScriptError> brutes = db.Module().RunScript(Schema::ScriptMiseAJour());
            const QList<TScriptError> reelles = Schema::ErreursReelles(brutes);
            QVERIFY2(reelles.isEmpty(), qPrintable(resume(reelles)));
            QCOMPARE(Schema::MetAJour(db.Module()).size(), 0);
            QCOMPARE(compteursLus(db), avant);
            QCOMPARE(parametresLus(db), parametresAvant);
        }
        // The user must not see any message when there is nothing to upgrade.
        QVERIFY(ui.Messages.isEmpty());
    }

    void upgradeKeepsDataAndCounters()
    {
        TestDatabase db;
        TestInteraction ui;
        // Settings 27 and 28 get values a new database would not have here, so rewriting the
        // starting ones would be noticed.
        db.Exec(QStringLiteral("UPDATE PARAMETRE SET VALEUR = '2024' WHERE PARAMETRE_ID = 27"));
        db.Exec(QStringLiteral("UPDATE PARAMETRE SET VALEUR = '2' WHERE PARAMETRE_ID = 28"));
        db.Exec(QStringLiteral("INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (1, 'Ecole Saint-Joseph')"));
        // The key is taken before the insert runs, as the program would do it. The counter starts
        // at 0, so this pupil gets key 1, and the literal 1 in the statements and checks below
        // relies on that.
        db.Exec(QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM, MATRICULE, CLASSE) "
                               "VALUES (?, 'Dupont', 'Léa', '12-34-5', 'P1')"),
                {db.Module().NextCounter(QStringLiteral("ELEVES"))});
        db.Exec(QStringLiteral("INSERT INTO ELEVES_CLASSES (ELEVE_CLASSE_ID, ELEVE_ID, ANNEE_SCOLAIRE, CLASSE) "
                               "VALUES (?, 1, 2024, 'P1')"),
                {db.Module().NextCounter(QStringLiteral("ELEVES_CLASSES"))});
        // The amount uses all four decimals, so any rounding on the way through the upgrade would
        // change it.
        db.Exec(QStringLiteral("INSERT INTO PAIEMENTS (PAIEMENT_ID, ELEVE_ID, TYPE_PAIEMENT, MOIS, ANNEE, MONTANT, "
                               "ANNEE_SCOLAIRE) VALUES (?, 1, 7, 10, 2024, 12.3456, 2024)"),
                {db.Module().NextCounter(QStringLiteral("PAIEMENTS"))});
        db.Exec(QStringLiteral("INSERT INTO LISTE_FRAIS (LISTEFRAIS_ID, LIBELLE, COUT, ANNEE_SCOLAIRE) "
                               "VALUES (?, 'Piscine', 3.5, 2024)"),
                {db.Module().NextCounter(QStringLiteral("LISTE_FRAIS"))});
        // Taken after the inserts, so it holds the counters as moved by the keys above.
        const QMap<QString, int> avant = compteursLus(db);
        QCOMPARE(avant.value(QStringLiteral("ELEVES")), 1);

        const QList<TScriptError> erreurs = Schema::MetAJour(db.Module());
        QVERIFY2(erreurs.isEmpty(), qPrintable(resume(erreurs)));

        QCOMPARE(compteursLus(db), avant);
        const QMap<int, QString> p = parametresLus(db);
        QCOMPARE(p.value(27), QStringLiteral("2024"));
        QCOMPARE(p.value(28), QStringLiteral("2"));
        QCOMPARE(p.value(1), QStringLiteral("Ecole Saint-Joseph"));
        // The three starting settings plus setting 1 added above: the upgrade neither drops the
        // added one nor creates others.
        QCOMPARE(p.size(), 4);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT PRENOM FROM ELEVES WHERE ELEVE_ID = 1")).toString(),
                 QStringLiteral("Léa"));
        QCOMPARE(compte(db, QStringLiteral("ELEVES_CLASSES")), 1);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT ANNEE_SCOLAIRE FROM PAIEMENTS")).toInt(), 2024);
        // Scaling by 10000 and reading a whole number compares the amount exactly, without passing
        // through a floating-point value: 12.3456 becomes 123456.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT CAST(MONTANT * 10000 AS BIGINT) FROM PAIEMENTS")).toLongLong(),
                 123456LL);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT ANNEE_SCOLAIRE FROM LISTE_FRAIS")).toInt(), 2024);
        // Key 1 belongs to the pupil inserted above; a counter that had been reset would hand it
        // out again.
        QCOMPARE(db.Module().NextCounter(QStringLiteral("ELEVES")), 2);
    }

    // Another workstation working meanwhile: the upgrade must not need the tables to itself.
    void upgradeWhileAnotherConnectionWorks()
    {
        TestDatabase db;
        // A connection with its own name is independent of the module's, with its own
        // transactions, as another workstation would be.
        QSqlDatabase autre = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("autre_poste"));
        {
            autre.setHostName(db.Hote());
            autre.setDatabaseName(db.Chemin());
            autre.setUserName(TestDatabase::Utilisateur());
            autre.setPassword(TestDatabase::MotDePasse());
            autre.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
            QVERIFY2(autre.open(), qPrintable(autre.lastError().text()));
            // The explicit transaction keeps the read and the update below open while the upgrade
            // runs; without it each statement could be committed on its own and would hold
            // nothing.
            QVERIFY(autre.transaction());
            QSqlQuery lecture(autre);
            QVERIFY(lecture.exec(QStringLiteral("SELECT * FROM PARAMETRE")));
            // A key being taken, not yet committed.
            QSqlQuery cle(autre);
            // This counter is chosen because the upgrade looks after it (see
            // classAssignmentCounter). Its row now carries an uncommitted change, so the upgrade
            // must get by without waiting for it or reporting a conflict.
            QVERIFY(cle.exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = VALEUR + 1 WHERE TABLE_NAME = 'ELEVES_CLASSES'")));
            const QList<TScriptError> erreurs = Schema::MetAJour(db.Module());
            QVERIFY2(erreurs.isEmpty(), qPrintable(resume(erreurs)));
            autre.rollback();
            autre.close();
        }
        // removeDatabase requires that nothing uses the connection any more. The queries ended
        // with the block, and this assignment drops the last handle; otherwise Qt warns that the
        // connection is still in use.
        autre = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("autre_poste"));
    }

    // The class-assignment counter follows the highest key, without ever going down.
    void classAssignmentCounter_data()
    {
        QTest::addColumn<int>("compteur");
        QTest::addColumn<QList<int>>("cles");
        QTest::addColumn<int>("attendu");
        QTest::newRow("empty table") << 0 << QList<int>{} << 0;
        QTest::newRow("empty table, counter used") << 9 << QList<int>{} << 9;
        QTest::newRow("keys above the counter") << 3 << QList<int>{2, 7} << 7;
        QTest::newRow("counter above the keys") << 12 << QList<int>{2, 7} << 12;
    }

    void classAssignmentCounter()
    {
        QFETCH(int, compteur);
        QFETCH(QList<int>, cles);
        QFETCH(int, attendu);
        TestDatabase db;
        // Set by SQL and not by taking keys, so that the counter can lag behind the keys inserted
        // next.
        db.Exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = ? WHERE TABLE_NAME = 'ELEVES_CLASSES'"), {compteur});
        // The same number serves as assignment key and pupil, which gives each row a different
        // pupil. With an empty list no row is inserted.
        for (int cle : cles)
            db.Exec(QStringLiteral("INSERT INTO ELEVES_CLASSES (ELEVE_CLASSE_ID, ELEVE_ID, ANNEE_SCOLAIRE) "
                                   "VALUES (?, ?, 2025)"),
                    {cle, cle});
        const QList<TScriptError> erreurs = Schema::MetAJour(db.Module());
        QVERIFY2(erreurs.isEmpty(), qPrintable(resume(erreurs)));
        QCOMPARE(compteursLus(db).value(QStringLiteral("ELEVES_CLASSES")), attendu);
    }

    // A database of an older version: pupils kept their class, payments and
    // statement lines had no school year, a fee could be charged once only,
    // and some counters were never created.
    // A counters table made before its names were unique may hold one name
    // twice (each earlier run of the upgrade added its rows again). The upgrade
    // keeps one row per name, at the highest value, so that keys are handed
    // out again and never one already used.
    void upgradeMergesDuplicatedCounters()
    {
        TestDatabase db;
        TestInteraction ui;
        // The current table refuses a repeated name, so it is replaced by one without that
        // constraint before the repeated rows go in.
        db.Exec(QStringLiteral("DROP TABLE COUNTERS"));
        db.Exec(QStringLiteral("CREATE TABLE COUNTERS (TABLE_NAME VARCHAR(60), VALEUR INTEGER)"));
        // The highest value, 41, is in the middle row: keeping simply the first or the last of the
        // three would leave 0 and fail below.
        db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('ELEVES', 0)"));
        db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('ELEVES', 41)"));
        db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('ELEVES', 0)"));
        db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('TICKET', 7)"));

        // The first pass merges the rows; the second must find the merged table in order and leave
        // it so.
        for (int passage = 0; passage < 2; ++passage) {
            const QList<TScriptError> erreurs = Schema::MetAJour(db.Module());
            QVERIFY2(erreurs.isEmpty(), qPrintable(resume(erreurs)));
        }
        const QMap<QString, int> c = compteursLus(db);
        // compteursLus() adds this suffix to a repeated name, so the key is present only if two
        // ELEVES rows are left.
        QVERIFY2(!c.contains(QStringLiteral("ELEVES (double)")), "counter ELEVES still twice");
        QCOMPARE(c.value(QStringLiteral("ELEVES")), 41);
        QCOMPARE(c.value(QStringLiteral("TICKET")), 7);
        // No row was inserted for this counter: the upgrade creates the missing ones, here at 0
        // because its table is empty.
        QCOMPARE(c.value(QStringLiteral("ELEVE_PHOTO")), 0);
        QCOMPARE(db.Module().NextCounter(QStringLiteral("ELEVES")), 42);
        // From now on a name cannot be added twice.
        QVERIFY(!QSqlQuery(db.Db()).exec(
            QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('TICKET', 0)")));
        // Merging counters is not something the user is told about.
        QVERIFY2(ui.Messages.isEmpty(), qPrintable(ui.Messages.join(QLatin1Char('\n'))));
    }

    // Takes a current database back to an older state piece by piece, then checks that one upgrade
    // restores each piece and fills in the data that had no place before.
    void upgradeOfAnOlderDatabase()
    {
        TestDatabase db;
        TestInteraction ui;
        db.Exec(QStringLiteral("DROP TABLE ELEVES_CLASSES"));
        // The upgrade has to create these five again, and starting them at 0 would hand out keys
        // that rows already use.
        db.Exec(QStringLiteral("DELETE FROM COUNTERS WHERE TABLE_NAME IN ('ELEVES_CLASSES', 'ELEVES', 'PAIEMENTS', "
                               "'PRESENCES', 'PRESENCES_PARTICULIERES')"));
        db.Exec(QStringLiteral("ALTER TABLE PAIEMENTS DROP ANNEE_SCOLAIRE"));
        db.Exec(QStringLiteral("ALTER TABLE ELEVES DROP FLG_RADIE"));
        // Puts the old once-only rule back, so that there is something for the upgrade to remove.
        db.Exec(QStringLiteral("ALTER TABLE FRAIS_ELEVE ADD CONSTRAINT UNIQ_FRAIS UNIQUE (ELEVE_ID, LISTEFRAIS_ID)"));
        // Gives the settings a variable-length type, so the upgrade has to convert the column with
        // its content in place.
        db.Exec(QStringLiteral("ALTER TABLE PARAMETRE ALTER VALEUR TYPE VARCHAR(1000)"));
        // Sets the school year expected further down for the class assignments, independent of the
        // day the test runs.
        db.Exec(QStringLiteral("UPDATE PARAMETRE SET VALEUR = '2015' WHERE PARAMETRE_ID = 27"));
        // Keys 4 and 9 leave gaps: two rows but a highest key of 9, so a counter built by counting
        // rows would be wrong.
        db.Exec(QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, CLASSE, SOUS_CLASSE) VALUES (4, 'A', 'P2', 'B')"));
        db.Exec(QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, CLASSE, SOUS_CLASSE) VALUES (9, 'B', 'M1', '')"));
        // The column ANNEE_SCOLAIRE was dropped above, so this payment carries no school year
        // until the upgrade gives it one.
        db.Exec(QStringLiteral("INSERT INTO PAIEMENTS (PAIEMENT_ID, ELEVE_ID, TYPE_PAIEMENT, MOIS, ANNEE, MONTANT) "
                               "VALUES (6, 4, 7, 10, 2015, 20)"));
        db.Exec(QStringLiteral("INSERT INTO PRESENCES (PRESENCE_ID, ELEVE_ID, TYPE_PRESENCE, DATE_RELEVE) "
                               "VALUES (30, 4, 1, '2015-10-01')"));

        QList<TScriptError> erreurs = Schema::MetAJour(db.Module());
        QVERIFY2(erreurs.isEmpty(), qPrintable(resume(erreurs)));

        QVERIFY(colonnesLues(db, QStringLiteral("ELEVES")).contains(QStringLiteral("FLG_RADIE")));
        // Type 14 is CHAR: the column is fixed-width again.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
                                          "ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                          "WHERE R.RDB$RELATION_NAME = 'PARAMETRE' AND R.RDB$FIELD_NAME = 'VALEUR'"))
                     .toInt(),
                 14);
        // The fixed-width column returns the text filled up with blanks, hence trimmed().
        QCOMPARE(db.Scalar(QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 27")).toString().trimmed(),
                 QStringLiteral("2015"));
        QCOMPARE(db.Scalar(QStringLiteral("SELECT ANNEE_SCOLAIRE FROM PAIEMENTS WHERE PAIEMENT_ID = 6")).toInt(), 2015);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS "
                                          "WHERE RDB$CONSTRAINT_NAME = 'UNIQ_FRAIS'"))
                     .toInt(),
                 0);
        // Each pupil's class becomes the 2015 assignment, under the pupil's own key.
        QSqlQuery q(db.Db());
        QVERIFY(q.exec(QStringLiteral("SELECT ELEVE_CLASSE_ID, ELEVE_ID, ANNEE_SCOLAIRE, CLASSE, SOUS_CLASSE "
                                      "FROM ELEVES_CLASSES ORDER BY ELEVE_ID")));
        QStringList lignes;
        while (q.next())
            lignes << QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(q.value(0).toInt())
                          .arg(q.value(1).toInt())
                          .arg(q.value(2).toInt())
                          .arg(q.value(3).toString(), q.value(4).toString());
        // The second line ends with a space because that pupil has an empty SOUS_CLASSE; the text
        // stops after the separator.
        QCOMPARE(lignes, (QStringList{"4 4 2015 P2 B", "9 9 2015 M1 "}));
        // Missing counters start past the keys already used.
        const QMap<QString, int> c = compteursLus(db);
        // Each value is the highest key in its table: 9 for pupils and for the assignments that
        // took over their keys, 6 and 30 for the single rows. The empty PRESENCES_PARTICULIERES
        // starts at 0.
        QCOMPARE(c.value(QStringLiteral("ELEVES_CLASSES")), 9);
        QCOMPARE(c.value(QStringLiteral("ELEVES")), 9);
        QCOMPARE(c.value(QStringLiteral("PAIEMENTS")), 6);
        QCOMPARE(c.value(QStringLiteral("PRESENCES")), 30);
        QCOMPARE(c.value(QStringLiteral("PRESENCES_PARTICULIERES")), 0);
        // Takes key 10 without inserting a pupil, so the counter is now ahead of the highest key,
        // 9. The last check of this test depends on it.
        QCOMPARE(db.Module().NextCounter(QStringLiteral("ELEVES")), 10);

        // Run again: the assignments are not copied a second time.
        erreurs = Schema::MetAJour(db.Module());
        QVERIFY2(erreurs.isEmpty(), qPrintable(resume(erreurs)));
        QCOMPARE(compte(db, QStringLiteral("ELEVES_CLASSES")), 2);
        // The second run must leave the counter at 10 and not pull it back to the highest key in
        // the table.
        QCOMPARE(compteursLus(db).value(QStringLiteral("ELEVES")), 10);
    }

    // A database where workstations stored a month's services twice, before
    // the database held the rule: no payment is lost, the repeats are marked
    // and reported once, and from then on the database refuses a repeat.
    void upgradeKeepsAndReportsServicesPaidTwice()
    {
        TestDatabase db;
        TestInteraction ui;
        // The index carries the once-a-month rule, so it has to go before the repeated rows below
        // can be inserted.
        db.Exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(Schema::kIndexServicesParMois)));
        db.Exec(QStringLiteral("ALTER TABLE PAIEMENTS DROP DOUBLON"));
        // The pupil needs a name because the report to the user quotes it.
        db.Exec(QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM) VALUES (4, 'Dupont', 'Marie')"));
        // (key, pupil, type, month, school year, amount)
        const QList<QVariantList> lignes = {
            {11, 4, 7, 10, 2024, 12}, {12, 4, 7, 10, 2024, 12}, {13, 4, 7, 10, 2024, 15}, // October three times
            {14, 4, 7, 11, 2024, 12},                                                    // November once
            {15, 4, 7, 10, 2023, 12},                                                    // October of another year
            {16, 4, 1, 10, 2024, 5},  {17, 4, 1, 10, 2024, 5},                          // another kind, not ruled
        };
        // Element 4 is bound twice, as ANNEE and as ANNEE_SCOLAIRE, so in these rows the two years
        // are equal.
        for (const QVariantList &l : lignes)
            db.Exec(QStringLiteral("INSERT INTO PAIEMENTS (PAIEMENT_ID, ELEVE_ID, TYPE_PAIEMENT, MOIS, ANNEE, "
                                   "MONTANT, ANNEE_SCOLAIRE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {l[0], l[1], l[2], l[3], l[4], l[5], l[4]});
        // Count and sum in one text, here 7 rows and a total of 73. Comparing it before and after
        // shows that no payment was deleted and no amount altered.
        const QString argent = QStringLiteral("SELECT COUNT(*) || ' ' || SUM(MONTANT) FROM PAIEMENTS");
        const QString avant = db.Scalar(argent).toString();

        QList<TScriptError> erreurs = Schema::MetAJour(db.Module());
        QVERIFY2(erreurs.isEmpty(), qPrintable(resume(erreurs)));
        QCOMPARE(db.Scalar(argent).toString(), avant);
        QSqlQuery q(db.Db());
        QVERIFY(q.exec(QStringLiteral("SELECT PAIEMENT_ID, DOUBLON FROM PAIEMENTS WHERE DOUBLON IS NOT NULL "
                                      "ORDER BY PAIEMENT_ID")));
        QStringList marques;
        while (q.next())
            marques << QStringLiteral("%1>%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
        // The lowest key, 11, stays the original and both repeats point to it. Payment 13 is
        // marked although its amount is 15 and not 12: pupil, kind, month and school year decide.
        // Payments 14 to 17 differ in month, year or kind and stay unmarked.
        QCOMPARE(marques, (QStringList{"12>11", "13>11"}));
        // Both repeats are reported in a single message, not one message each.
        QCOMPARE(ui.Messages.size(), 1);
        const QString message = ui.Messages.first();
        // Fixes the wording the user reads: month 10 as "octobre", school year 2024 as "2024-2025"
        // and the amount with a decimal comma.
        QVERIFY2(message.contains(QStringLiteral("Dupont Marie (élève 4), octobre de l'année scolaire 2024-2025 : "
                                                 "paiement 12 de 12,00 € en double du paiement 11")),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("paiement 13 de 15,00 € en double du paiement 11")),
                 qPrintable(message));
        QVERIFY(!message.contains(QStringLiteral("paiement 14")) && !message.contains(QStringLiteral("paiement 16")));

        // The rule now holds for every new row, whatever wrote it.
        QSqlQuery encore(db.Db());
        // Key 18 is new, so the primary key is no obstacle; the row repeats payment 14, the
        // November services of the same pupil and school year, and must be refused for that.
        QVERIFY(encore.prepare(QStringLiteral("INSERT INTO PAIEMENTS (PAIEMENT_ID, ELEVE_ID, TYPE_PAIEMENT, MOIS, "
                                              "ANNEE, MONTANT, ANNEE_SCOLAIRE) VALUES (18, 4, 7, 11, 2024, 12, 2024)")));
        QVERIFY(!encore.exec());
        // Firebird's code for a duplicate value in a unique index or constraint, which rules out a
        // refusal for some other reason.
        QCOMPARE(encore.lastError().nativeErrorCode(), QStringLiteral("-803"));
        // Another kind of payment for the same pupil and month is still accepted.
        db.Exec(QStringLiteral("INSERT INTO PAIEMENTS (PAIEMENT_ID, ELEVE_ID, TYPE_PAIEMENT, MOIS, ANNEE, MONTANT, "
                               "ANNEE_SCOLAIRE) VALUES (19, 4, 1, 11, 2024, 5, 2024)"));

        // Told once: the next openings say nothing.
        erreurs = Schema::MetAJour(db.Module());
        QVERIFY2(erreurs.isEmpty(), qPrintable(resume(erreurs)));
        // The count still includes the first message, so 1 means that rows already marked are not
        // reported again.
        QCOMPARE(ui.Messages.size(), 1);
    }

    // The runner tells "already there" apart from real faults, on the engine's own messages.
    void scriptFailuresAreClassified_data()
    {
        // "preparation" is a statement run beforehand, empty when the new database is enough;
        // "existe" tells whether the failure must count as already there.
        QTest::addColumn<QString>("preparation");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<bool>("existe");
        QTest::newRow("table exists") << "" << "CREATE TABLE PARAMETRE (A INTEGER)" << true;
        QTest::newRow("column exists") << "" << "ALTER TABLE ELEVES ADD NOM VARCHAR(10)" << true;
        QTest::newRow("index exists") << "" << "CREATE INDEX INDX_FRAIS_ELEVE ON FRAIS_ELEVE (ELEVE_ID)" << true;
        // The only row that needs preparation: the generator is created once so that the tested
        // statement meets it.
        QTest::newRow("generator exists") << "CREATE GENERATOR GEN_ESSAI" << "CREATE GENERATOR GEN_ESSAI" << true;
        // Setting 27 exists in every new database, so its primary key refuses the row. A refused
        // duplicate row counts as already there, just like an existing table.
        QTest::newRow("row exists") << "" << "INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (27, 'x')" << true;
        QTest::newRow("missing table") << "" << "ALTER TABLE TABLE_ABSENTE ADD A INTEGER" << false;
        QTest::newRow("insert into missing table") << "" << "INSERT INTO TABLE_ABSENTE (A) VALUES (1)" << false;
        QTest::newRow("missing column") << "" << "UPDATE ELEVES SET COLONNE_ABSENTE = 1" << false;
        // The misspelt keyword is intended: the statement must fail while being parsed.
        QTest::newRow("syntax") << "" << "CREATE TABEL X (A INTEGER)" << false;
        // LIBELLE is left out, so the row lacks a value the table insists on.
        QTest::newRow("required value") << "" << "INSERT INTO GROUPE_FRAIS (GROUPE_FRAIS_ID) VALUES (1)" << false;
        QTest::newRow("text too long")
            << "" << "INSERT INTO IMPLANTATION (IMPLANTATION_ID, CODE_IMPLANTATION) VALUES (1, 'ABCDEFGHIJKLMNOP')"
            << false;
        // Also a constraint refusing a row, like "row exists" above, but it means that something
        // is absent, so it must stay a real fault.
        QTest::newRow("foreign key") << ""
                                     << "INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ANNEE_SCOLAIRE, ELEVE_ID, "
                                        "LISTEFRAIS_ID) VALUES (1, 2025, 1, 42)"
                                     << false;
    }

    void scriptFailuresAreClassified()
    {
        QFETCH(QString, preparation);
        QFETCH(QString, instruction);
        QFETCH(bool, existe);
        TestDatabase db;
        if (!preparation.isEmpty())
            db.Exec(preparation);
        // A failing statement does not throw here: it comes back as an entry in the list, exactly
        // one for the one statement given.
        const QList<TScriptError> erreurs = db.Module().RunScript({instruction});
        QCOMPARE(erreurs.size(), 1);
        // Uses QVERIFY2 so that a wrong classification prints the engine's own message, the text
        // needed to correct it.
        QVERIFY2(erreurs.first().ObjectExists == existe, qPrintable(erreurs.first().Message));
    }
};

// Creates a QCoreApplication, which Qt needs to load the SQL driver, without requiring a display.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_Schema.moc"
