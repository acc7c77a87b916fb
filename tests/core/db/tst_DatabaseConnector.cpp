#include "TestDatabase.h"

#include "core/db/DatabaseConnector.h"

#include <QSqlQuery>
#include <QTest>

class TestDatabaseConnector : public QObject
{
    Q_OBJECT
private slots:
    void nextCounterGivesConsecutiveKeys()
    {
        TestDatabase db;
        TestInteraction ui;
        db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('ESSAI', 0)"));
        QCOMPARE(db.Module().NextCounter(QStringLiteral("ESSAI")), 1);
        QCOMPARE(db.Module().NextCounter(QStringLiteral("ESSAI")), 2);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = 'ESSAI'")).toInt(), 2);
        QVERIFY(ui.Messages.isEmpty());
    }

    void counterAtHundredGivesHundredAndOne()
    {
        TestDatabase db;
        TestInteraction ui;
        db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('CENT', 100)"));
        QCOMPARE(db.Module().NextCounter(QStringLiteral("CENT")), 101);
    }

    void unknownCounterShowsMessageAndGivesMinusOne()
    {
        TestDatabase db;
        TestInteraction ui;
        QCOMPARE(db.Module().NextCounter(QStringLiteral("INCONNU")), -1);
        QCOMPARE(ui.Messages, QStringList{QStringLiteral("Le compteur de table INCONNU n'existe pas !")});
    }

    // A counter is found by its exact name: the database's padded comparison
    // must not hand ACTIVITES's keys to "ACTIVITES ".
    void counterFoundByExactName_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::newRow("blanc final") << "ACTIVITES ";
        QTest::newRow("blanc devant") << " ACTIVITES";
        QTest::newRow("minuscules") << "activites";
        QTest::newRow("tabulation") << "ACTIVITES\t";
    }
    void counterFoundByExactName()
    {
        QFETCH(QString, nom);
        TestDatabase db;
        TestInteraction ui;
        const auto valeur = [&] {
            return db.Scalar(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = 'ACTIVITES'")).toInt();
        };
        const int avant = valeur();
        QCOMPARE(db.Module().NextCounter(nom), -1);
        QCOMPARE(ui.Messages, QStringList{QStringLiteral("Le compteur de table %1 n'existe pas !").arg(nom)});
        QCOMPARE(valeur(), avant);
        QCOMPARE(db.Module().NextCounter(QStringLiteral("ACTIVITES")), avant + 1);
    }

    void twoConnectionsNeverShareAKey()
    {
        TestDatabase db;
        TestInteraction ui;
        db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('PARTAGE', 0)"));
        // A second workstation: its own module and connections on the same database.
        TDataModule1 autre;
        autre.OuvreBase(db.Hote(), db.Chemin(), TestDatabase::Utilisateur(), TestDatabase::MotDePasse(), false);
        QSet<int> vus;
        for (int i = 0; i < 50; ++i) {
            const int a = db.Module().NextCounter(QStringLiteral("PARTAGE"));
            const int b = autre.NextCounter(QStringLiteral("PARTAGE"));
            QVERIFY(a > 0 && b > 0);
            QVERIFY(!vus.contains(a));
            vus.insert(a);
            QVERIFY(!vus.contains(b));
            vus.insert(b);
        }
        QCOMPARE(vus.size(), 100);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = 'PARTAGE'")).toInt(), 100);
    }

    // A block of keys taken in one step by one workstation while another takes
    // single keys: no key is given twice.
    void blocksOfKeysNeverOverlapAnotherWorkstation()
    {
        TestDatabase db;
        TestInteraction ui;
        db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('BLOC', 10)"));
        TDataModule1 autre;
        autre.OuvreBase(db.Hote(), db.Chemin(), TestDatabase::Utilisateur(), TestDatabase::MotDePasse(), false);
        QSet<int> vus;
        for (int i = 0; i < 20; ++i) {
            const int dernier = db.Module().NextCounters(QStringLiteral("BLOC"), 3);
            for (int cle = dernier - 2; cle <= dernier; ++cle) {
                QVERIFY(cle > 10 && !vus.contains(cle));
                vus.insert(cle);
            }
            const int seule = autre.NextCounter(QStringLiteral("BLOC"));
            QVERIFY(!vus.contains(seule));
            vus.insert(seule);
        }
        QCOMPARE(vus.size(), 80);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = 'BLOC'")).toInt(), 90);
        QCOMPARE(db.Module().NextCounters(QStringLiteral("BLOC"), 0), -1);
        QCOMPARE(db.Module().NextCounters(QStringLiteral("INCONNU"), 4), -1);
        QCOMPARE(ui.Messages, QStringList{QStringLiteral("Le compteur de table INCONNU n'existe pas !")});
    }

    void runScriptGoesOnPastAFailingStatement()
    {
        TestDatabase db;
        const QList<TScriptError> erreurs = db.Module().RunScript({
            QStringLiteral("CREATE TABLE T_UN (A INTEGER)"),
            QStringLiteral("INSERT INTO TABLE_ABSENTE (A) VALUES (1)"),
            QStringLiteral("CREATE TABLE T_TROIS (A INTEGER)"),
        });
        QCOMPARE(erreurs.size(), 1);
        QCOMPARE(erreurs.first().Index, 1);
        QVERIFY(!erreurs.first().ObjectExists);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T_TROIS'")).toInt(), 1);
    }

    void runScriptTellsExistingObjectsApart()
    {
        TestDatabase db;
        const QList<TScriptError> erreurs = db.Module().RunScript({
            QStringLiteral("CREATE TABLE T_DOUBLE (A INTEGER)"),
            QStringLiteral("CREATE TABLE T_DOUBLE (A INTEGER)"),
            QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('X', 0)"),
            QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('X', 0)"),
        });
        QCOMPARE(erreurs.size(), 2);
        QVERIFY(erreurs.at(0).ObjectExists);
        QVERIFY(erreurs.at(1).ObjectExists);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseConnector)
#include "tst_DatabaseConnector.moc"
