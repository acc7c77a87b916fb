/*
 * Checks how table keys are handed out and how scripts run, against real databases. A counter row
 * holds the last key given; taking a key raises it and returns the new value, while a refused
 * request returns -1. The tests first take keys from one module, then from two in turn, then from
 * several threads at once, and compare the keys with the value left in COUNTERS. Messages meant
 * for the user are collected in a TestInteraction, so a test can also require that none appeared.
 * The last tests cover the error list returned by RunScript.
 */
#include "TestDatabase.h"

#include "core/db/DatabaseConnector.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <chrono>
#include <latch>
#include <thread>
#include <vector>

// Each test opens its own TestDatabase and, apart from the exact-name test, which relies on the
// existing ACTIVITES row, inserts the counters it needs.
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
        // The row stores the last key given, not the next one, so two calls starting from 0 leave
        // 2.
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
        // No row has this name, so the caller gets -1, which must not be used as a key.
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
        // Reads the row again at each call, so the value before and after the refused request can
        // be compared.
        const auto valeur = [&] {
            return db.Scalar(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = 'ACTIVITES'")).toInt();
        };
        const int avant = valeur();
        QCOMPARE(db.Module().NextCounter(nom), -1);
        // The message repeats the name exactly as passed, with its blank, tab or lower case.
        QCOMPARE(ui.Messages, QStringList{QStringLiteral("Le compteur de table %1 n'existe pas !").arg(nom)});
        QCOMPARE(valeur(), avant);
        // The exact name still works and gives the very next key, so the refused call used none
        // up.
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
            // a is stored before b is checked, so a key given to both modules in the same round is
            // caught too.
            QVERIFY(!vus.contains(a));
            vus.insert(a);
            QVERIFY(!vus.contains(b));
            vus.insert(b);
        }
        QCOMPARE(vus.size(), 100);
        // 50 rounds of two keys starting from 0 end at exactly 100, so no key was skipped either.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = 'PARTAGE'")).toInt(), 100);
    }

    // Two workstations taking keys at the same moment, each thread with its
    // own module and connections: no key is ever given twice.
    void keysTakenAtTheSameMomentAreNeverShared()
    {
        TestDatabase db;
        TestInteraction ui;
        db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('COURSE', 0)"));
        constexpr int kPostes = 3, kCles = 150;
        // Holds the threads back until all three have opened their connections, so that they
        // really compete for the row.
        std::latch depart(kPostes);
        // Sized in advance, with each thread writing only to its own index p, so these vectors
        // need no lock. p is captured by value because the loop goes on changing it.
        std::vector<std::vector<int>> cles(kPostes);
        std::vector<QString> erreurs(kPostes);
        std::vector<std::thread> postes;
        for (int p = 0; p < kPostes; ++p)
            postes.emplace_back([&, p] {
                try {
                    // Built inside the thread, because a Qt database connection may only be used
                    // by the thread that created it.
                    TDataModule1 poste;
                    poste.OuvreBase(db.Hote(), db.Chemin(), TestDatabase::Utilisateur(), TestDatabase::MotDePasse(),
                                    false);
                    // This key is not recorded; the final count adds one per thread for it.
                    poste.NextCounter(QStringLiteral("COURSE")); // its counter connection is open
                    cles[p].clear();
                    depart.arrive_and_wait();
                    for (int i = 0; i < kCles; ++i)
                        cles[p].push_back(poste.NextCounter(QStringLiteral("COURSE")));
                } catch (const std::exception &e) {
                    // An exception leaving the thread function would end the whole program through
                    // std::terminate, so its text is kept and checked after the join.
                    erreurs[p] = QString::fromUtf8(e.what());
                    depart.count_down();
                }
            });
        // Joined before any check: a failing QVERIFY returns from the test, and destroying a
        // thread that is still joinable ends the program.
        for (std::thread &t : postes)
            t.join();
        QSet<int> vus;
        for (int p = 0; p < kPostes; ++p) {
            QVERIFY2(erreurs[p].isEmpty(), qPrintable(erreurs[p]));
            for (int cle : cles[p]) {
                // Also catches the -1 of a failed request.
                QVERIFY(cle > 0);
                QVERIFY2(!vus.contains(cle), qPrintable(QStringLiteral("key %1 given twice").arg(cle)));
                vus.insert(cle);
            }
        }
        // Every key handed out is one the counter went through, no other.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = 'COURSE'")).toInt(),
                 vus.size() + kPostes);
        QVERIFY2(ui.Messages.isEmpty(), qPrintable(ui.Messages.join(QLatin1Char('\n'))));
    }

    // Another workstation holds the counter's row in a transaction of its own:
    // the key is given once it has committed, past the one it took.
    void lockedCounterIsWaitedForAndTriedAgain()
    {
        TestDatabase db;
        TestInteraction ui;
        db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('VERROU', 40)"));
        // Tells the main thread that the row is locked; without it NextCounter could run before
        // the other update and get 41.
        std::latch tenu(1);
        QString erreur;
        std::thread autre([&] {
            {
                QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("verrou"));
                c.setHostName(db.Hote());
                c.setDatabaseName(db.Chemin());
                c.setUserName(TestDatabase::Utilisateur());
                c.setPassword(TestDatabase::MotDePasse());
                c.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
                if (!c.open() || !c.transaction()) {
                    erreur = c.lastError().text();
                    // Released on failure as well, or the main thread would wait forever.
                    tenu.count_down();
                    return;
                }
                {
                    // The inner block destroys the query before the transaction is committed and
                    // the connection closed.
                    QSqlQuery q(c);
                    if (!q.exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = VALEUR + 1 WHERE TABLE_NAME = 'VERROU'")))
                        erreur = q.lastError().text();
                }
                tenu.count_down();
                // Keeps the change uncommitted for a while, so that the main thread's request
                // meets the lock.
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                c.commit();
                c.close();
            }
            // The outer block has ended, so c no longer refers to the connection; Qt requires that
            // before a connection is removed.
            QSqlDatabase::removeDatabase(QStringLiteral("verrou"));
        });
        tenu.wait();
        const int cle = db.Module().NextCounter(QStringLiteral("VERROU"));
        // Joined before the checks, which also makes it valid to read erreur without a lock.
        autre.join();
        QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
        // 40 becomes 41 in the other transaction and 42 here. A 41 would mean that the key had
        // been computed from the value before the commit.
        QCOMPARE(cle, 42);
        QVERIFY2(ui.Messages.isEmpty(), qPrintable(ui.Messages.join(QLatin1Char('\n'))));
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
            // NextCounters returns the last key of the block. The first call raises 10 to 13, so
            // the block is 11, 12 and 13, and the other module then gets 14.
            for (int cle = dernier - 2; cle <= dernier; ++cle) {
                QVERIFY(cle > 10 && !vus.contains(cle));
                vus.insert(cle);
            }
            const int seule = autre.NextCounter(QStringLiteral("BLOC"));
            QVERIFY(!vus.contains(seule));
            vus.insert(seule);
        }
        // 20 rounds of 3 + 1 keys make 80, and the counter goes from 10 to 90 without a gap.
        QCOMPARE(vus.size(), 80);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = 'BLOC'")).toInt(), 90);
        // A request for no keys gives -1 without a message: the single message checked below comes
        // from the unknown counter.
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
        // Index counts statements from 0, so 1 is the INSERT into the missing table.
        QCOMPARE(erreurs.first().Index, 1);
        // A missing table is a real error, not an object that was already there.
        QVERIFY(!erreurs.first().ObjectExists);
        // The third statement took effect although the second had failed.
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
        // Only the repeated statements are reported, in script order: first the table, then the
        // counter row.
        QCOMPARE(erreurs.size(), 2);
        QVERIFY(erreurs.at(0).ObjectExists);
        // A row whose key is already present counts as an existing object, just like a table.
        QVERIFY(erreurs.at(1).ObjectExists);
    }
};

// Runs the tests with a QCoreApplication only, so nothing here may create a widget.
QTEST_GUILESS_MAIN(TestDatabaseConnector)
#include "tst_DatabaseConnector.moc"
