// The attendance import on a real database: each source's step 1 (scanner,
// attendance server, chosen file, tablet), step 2 storing through the add
// rules, archiving under the clock's name and removing the source only when
// every reading was stored; a failure while storing keeps the source, and a
// second import stores nothing twice. The server is a real FTP server on the
// loopback; the scanner is a device in memory.
#include "AppareilFactice.h"
#include "FixtureImportPresences.h"
#include "ServeurFTP.h"

#include "core/finance/ImportPresences.h"
#include "core/model/Classe_Parametre.h"
#include "core/platform/ConfigInstallation.h"
#include "core/platform/Horloge.h"
#include "core/platform/Secret.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

using namespace FixtureImportPresences;

namespace {
// A stored reading with one time only has midnight on the other side, and that is how it comes
// back from the database.
const char *ZERO = "00:00:00.0000";

// The site is empty by default, since the small school does not sort readings by site unless a
// test turns that setting on. The result is compared with the texts of RelevesEnBase, so the two
// formats have to change together.
QString R(int eleve, int type, const char *entree, const char *sortie, const char *site = "",
          const char *jour = "20250908")
{
    return QStringLiteral("%1;%2;%3;%4;%5;%6")
        .arg(eleve)
        .arg(type)
        .arg(QString::fromLatin1(jour), QString::fromLatin1(entree), QString::fromLatin1(sortie),
             QString::fromLatin1(site));
}

// Puts the kind in front of the text, so that comparing one list checks the kind, the wording and
// the order of the messages together.
QStringList textes(const QList<TMessageImport> &messages)
{
    QStringList l;
    for (const TMessageImport &m : messages) {
        // A kind other than the three named ones comes out as "message", which several tests below
        // expect, for instance when the scanner has nothing to give.
        const char *genre = m.Genre == TGenreMessage::Information     ? "info"
                            : m.Genre == TGenreMessage::Avertissement ? "attention"
                            : m.Genre == TGenreMessage::Erreur        ? "erreur"
                                                                      : "message";
        l << QString::fromLatin1(genre) + QStringLiteral(": ") + m.Texte;
    }
    return l;
}

// Where a test expects a list holding only this line, it also checks that storing gave no warning
// beside it.
const QString INFO_MEMORISE = QStringLiteral("info: Les présences ont été mémorisées.");

// The shared state of a small school with 2025 loaded, its folders, the user's messages.
struct Monde
{
    // The settings are written to the database before the year is loaded, so that the load sees
    // them. A test that inserts rows afterwards has to call ChargeAnnee again, as several do, or
    // the loaded state would not know them.
    explicit Monde(const QList<QPair<int, QString>> &parametres = {})
    {
        ElevesFixture::EcoleDeDeuxAnnees(db);
        for (const auto &p : parametres)
            FixeParametre(db, p.first, p.second);
        ChargeAnnee(db, g);
        // The scanner test finds its copy of the device's file in this folder, so it must be one
        // that the test owns.
        g.DossierTemp = dossiers.Temp;
    }
    Dossiers dossiers;
    TestDatabase db;
    // Collects what is shown to the user directly, which lets a test check that an import reports
    // through its own messages instead.
    TestInteraction ui;
    // Declared last and therefore destroyed first, while the database it was loaded from still
    // exists.
    TGlobalVar g;
};

// Server settings pointing at a test server, the password kept protected.
void parametresFTP(Monde &m, const ServeurFTP &s, const QString &motDePasse)
{
    // The values are set in the loaded settings, so the year need not be loaded again. The
    // function returns void because QVERIFY leaves with a plain return; a failure here ends the
    // helper and is recorded, but the calling test goes on.
    m.g.Parametres->FixeValeur(PARAM_FTP_SERVEUR, s.Adresse());
    m.g.Parametres->FixeValeur(PARAM_FTP_UTILISATEUR, QStringLiteral("ecole"));
    QVERIFY(m.g.Parametres->FixeValeurProtegee(PARAM_FTP_MOT_DE_PASSE, motDePasse));
    // Checks that the setting holds the protected form and not the plain password, so the server
    // tests also go through the reading back of a protected value.
    QVERIFY(Secret::EstProtege(m.g.Parametres->DonneValeur(PARAM_FTP_MOT_DE_PASSE)));
}

// A macro and not a function, because QFAIL has to leave the test itself: from a function it would
// only leave the function, and the test would go on without a server. The do/while makes it a
// single statement that takes a semicolon.
#define DEMARRE(serveur)                                                                                     \
    do {                                                                                                     \
        QString erreur_;                                                                                     \
        if (!(serveur).Demarre(&erreur_))                                                                    \
            QFAIL(qPrintable(erreur_));                                                                      \
    } while (0)
} // namespace

class TestImportPresencesSources : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test, even a failed one, so that a time fixed by one of them does not carry
    // over to the next.
    void cleanup() { Horloge::Fixe(QDateTime()); }

    // ------------------------------------------------------------ step 2

    void addRulesThroughTheImport()
    {
        Monde m;
        // The meal that the last line of the file brings again. It is written straight to the
        // table, without going through the add rules.
        m.db.Exec(QStringLiteral("INSERT INTO PRESENCES (PRESENCE_ID, ELEVE_ID, TYPE_PRESENCE, DATE_RELEVE, "
                                 "HEURE_ENTREE, HEURE_SORTIE, CODE_IMPLANTATION) VALUES (1, 3, 2, ?, ?, ?, '')"),
                  {QDate(2025, 9, 8), QTime(12, 0), QTime(0, 0)});
        // The row above took number 1 without using the counter. Putting the counter at 10 keeps
        // the numbers given to new rows away from it.
        m.db.Exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 10 WHERE TABLE_NAME = 'PRESENCES'"));
        ChargeAnnee(m.db, m.g); // the row above is in the loaded year
        const QByteArray contenu = "12345;1;20250908;0730;1\r\n"
                                   "12345;1;20250908;0730;1\r\n"  // identical: dropped
                                   "12345;1;20250908;0745;1\r\n"  // second morning scan: dropped
                                   "12345;1;20250908;1710;2\r\n"
                                   "12345;1;20250908;1740;2\r\n"  // later evening exit: kept on the first
                                   "45678;1;20250908;1740;2\r\n"
                                   "45678;1;20250908;1710;2\r\n"  // earlier evening exit: dropped
                                   "34567;2;20250908;1200;1\r\n"; // already stored
        const QString chemin = Ecrit(m.dossiers.Racine.filePath(QStringLiteral("tablette/presences.txt")), contenu);
        TImportPresences import(m.g);
        QVERIFY(import.ImporteFichierPresences(chemin));
        // All eight lines are accepted in step 1, duplicates included: the analysis does not
        // compare readings with one another, and the add rules act only while storing.
        QCOMPARE(import.PresencesAcceptees().size(), std::size_t(8));
        // Readings dropped by the add rules do not count as failures, so the step succeeds and
        // gives no warning.
        QVERIFY(import.MemoriseEtArchive(chemin));
        QCOMPARE(textes(import.Messages()), QStringList{INFO_MEMORISE});
        // Pupil 1 goes from 17:10 to 17:40 because the later exit replaces the first. Pupil 4
        // already has 17:40, so 17:10 is dropped. The morning keeps 07:30, and the meal of pupil 3
        // is the row stored beforehand. Rows with no entry come first, since their entry reads
        // 00:00.
        const QStringList attendu{R(1, 1, ZERO, "17:40:00.0000"), R(4, 1, ZERO, "17:40:00.0000"),
                                  R(1, 1, "07:30:00.0000", ZERO), R(3, 2, "12:00:00.0000", ZERO)};
        QCOMPARE(RelevesEnBase(m.db), attendu);
        QCOMPARE(m.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM PRESENCES")).toInt(), 4);
        // Storing closes step 2: a second call on the same import returns false, so its readings
        // cannot be stored again.
        QVERIFY(!import.Etape2Possible());
        QVERIFY(!import.Memorise());

        // The same file once more stores nothing twice.
        const QString encore = Ecrit(m.dossiers.Racine.filePath(QStringLiteral("tablette/presences.txt")), contenu);
        QVERIFY(import.ImporteFichierPresences(encore));
        // The eight readings now meet their own stored copies and the step still succeeds. The
        // clock is not fixed here, so both runs may fall in the same second; the test therefore
        // says nothing about the archive.
        QVERIFY(import.MemoriseEtArchive(encore));
        QCOMPARE(RelevesEnBase(m.db), attendu);
    }

    void archiveUnderTheClock_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("nom");
        QTest::newRow("morning") << QDateTime(QDate(2025, 9, 8), QTime(8, 4, 9)) << "Presences-8.9.2025-8h4m9s.txt";
        QTest::newRow("year end") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))
                                  << "Presences-31.12.2025-23h59m59s.txt";
    }

    void archiveUnderTheClock()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QString, nom);
        Monde m;
        // The archive name comes from this clock, so it has to be fixed before step 2 runs.
        Horloge::Fixe(instant);
        const QByteArray contenu = "12345;2;20250908;1200;1\n";
        const QString chemin = Ecrit(m.dossiers.Racine.filePath(QStringLiteral("t/presences.txt")), contenu);
        TImportPresences import(m.g);
        QVERIFY(import.ImporteFichierPresences(chemin));
        // Step 1 must leave the archive alone: the folder does not even exist until the readings
        // are stored.
        QVERIFY(!QDir(m.dossiers.Presences).exists());
        QVERIFY(import.MemoriseEtArchive(chemin));
        // The archive folder is made when missing.
        QCOMPARE(m.dossiers.Archives(), QStringList{nom});
        QCOMPARE(Lit(QDir(m.dossiers.Presences).filePath(nom)), contenu);
        // The file has been moved, not copied: the archive holds the same bytes and the source is
        // gone.
        QVERIFY(!QFile::exists(chemin));

        // Within the same second the name is taken: the second file stays where it is.
        const QString second = Ecrit(m.dossiers.Racine.filePath(QStringLiteral("t/presences.txt")),
                                     "45678;2;20250908;1200;1\n");
        QVERIFY(import.ImporteFichierPresences(second));
        // True even though the file could not be archived: the result speaks of the readings,
        // which were stored, and not of the move.
        QVERIFY(import.MemoriseEtArchive(second));
        QVERIFY(QFile::exists(second));
        // The first archive is not overwritten: it still holds the line of pupil 1 and not that of
        // pupil 4.
        QCOMPARE(Lit(QDir(m.dossiers.Presences).filePath(nom)), contenu);
        QCOMPARE(RelevesEnBase(m.db).size(), 2);
    }

    void failureWhileStoringKeepsTheSource_data()
    {
        QTest::addColumn<QString>("panne");
        QTest::addColumn<QStringList>("avantReprise"); // rows stored by the failing step 2
        QTest::addColumn<QStringList>("messages");
        // Three readings fail for the same cause, yet the cause is reported once, followed by one
        // warning that gives the number of readings.
        QTest::newRow("counter missing")
            << "compteur" << QStringList{}
            << QStringList{QStringLiteral("message: Le compteur de table PRESENCES n'existe pas !"),
                           QStringLiteral("attention: 3 présences n'ont pas pu être mémorisées : le fichier est "
                                          "conservé, importez-le à nouveau une fois le problème réglé (les "
                                          "présences déjà mémorisées ne le seront pas deux fois).")};
        // Only pupil 4 is refused, but the expected rows are empty and the warning counts three:
        // one refusal undoes the whole step, including the reading of pupil 1 that comes before it
        // in the file.
        QTest::newRow("insert refused")
            << "insertion" << QStringList{}
            << QStringList{QStringLiteral("erreur: REFUS"),
                           QStringLiteral("attention: 3 présences n'ont pas pu être mémorisées : le fichier est "
                                          "conservé, importez-le à nouveau une fois le problème réglé (les "
                                          "présences déjà mémorisées ne le seront pas deux fois).")};
    }

    void failureWhileStoringKeepsTheSource()
    {
        QFETCH(QString, panne);
        QFETCH(QStringList, avantReprise);
        QFETCH(QStringList, messages);
        Monde m;
        if (panne == QLatin1String("compteur")) {
            // Removed after the year was loaded, so step 1 works normally and the trouble appears
            // only when a number is needed for a new row.
            m.db.Exec(QStringLiteral("DELETE FROM COUNTERS WHERE TABLE_NAME = 'PRESENCES'"));
        } else {
            m.db.Exec(QStringLiteral("CREATE EXCEPTION E_ESSAI_REFUS 'REFUS'"));
            // The trigger refuses pupil 4, who is on the second of three lines. There is thus one
            // good reading before the failure and one after it.
            m.db.Exec(QStringLiteral("CREATE TRIGGER T_ESSAI_REFUS FOR PRESENCES BEFORE INSERT AS "
                                     "BEGIN IF (NEW.ELEVE_ID = 4) THEN EXCEPTION E_ESSAI_REFUS; END"));
        }
        const QByteArray contenu = "12345;2;20250908;1200;1\n45678;2;20250908;1200;1\n34567;2;20250908;1200;1\n";
        const QString chemin = Ecrit(m.dossiers.Racine.filePath(QStringLiteral("t/presences.txt")), contenu);
        TImportPresences import(m.g);
        QVERIFY(import.ImporteFichierPresences(chemin));
        QVERIFY(!import.MemoriseEtArchive(chemin));
        QStringList lu = textes(import.Messages());
        if (panne == QLatin1String("insertion")) {
            // The database puts words of its own around the text of the exception, so only the
            // start and the word REFUS are checked. The message is then shortened to let the whole
            // list be compared. value(0) gives an empty text on an empty list, where an index
            // would fail.
            QVERIFY2(lu.value(0).startsWith(QStringLiteral("erreur: ")) && lu.value(0).contains(QStringLiteral("REFUS")),
                     qPrintable(lu.value(0)));
            lu[0] = QStringLiteral("erreur: REFUS");
        }
        QCOMPARE(lu, messages);
        QCOMPARE(import.NbNonMemorisees(), 3);
        // The file must be untouched, byte for byte, because the user is told to import it again.
        QCOMPARE(Lit(chemin), contenu);
        QVERIFY(m.dossiers.Archives().isEmpty());
        QCOMPARE(RelevesEnBase(m.db), avantReprise);
        QVERIFY(m.ui.Messages.isEmpty()); // told through the import's messages, not behind its back

        // Mended, the same file again: every reading stored once, the file archived.
        if (panne == QLatin1String("compteur")) {
            m.db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('PRESENCES', 100)"));
        } else {
            // The trigger goes first: it uses the exception, and Firebird refuses to drop an
            // object that another one still depends on.
            m.db.Exec(QStringLiteral("DROP TRIGGER T_ESSAI_REFUS"));
            m.db.Exec(QStringLiteral("DROP EXCEPTION E_ESSAI_REFUS"));
        }
        // The file goes through step 1 again before the new attempt; the same import object can be
        // used for it.
        QVERIFY(import.ImporteFichierPresences(chemin));
        QVERIFY(import.MemoriseEtArchive(chemin));
        QCOMPARE(textes(import.Messages()), QStringList{INFO_MEMORISE});
        // The rows come back sorted by pupil when day and times are equal, 1, 3, 4, although the
        // file lists 1, 4, 3.
        QCOMPARE(RelevesEnBase(m.db), (QStringList{R(1, 2, "12:00:00.0000", ZERO), R(3, 2, "12:00:00.0000", ZERO),
                                                   R(4, 2, "12:00:00.0000", ZERO)}));
        QVERIFY(!QFile::exists(chemin));
        QCOMPARE(m.dossiers.Archives().size(), 1);
    }

    void flatRateStoredToTheTenThousandth()
    {
        // The setting is given to the constructor so that it is in the database before the year is
        // loaded.
        Monde m({{PARAM_FORFAIT_GARDERIE_JOUR, QStringLiteral("1")}});
        const QString chemin = Ecrit(m.dossiers.Racine.filePath(QStringLiteral("x.txt")), "12345;2;20250908;1200;1\n");
        TImportPresences import(m.g);
        QVERIFY(import.ImporteFichier(chemin));
        QVERIFY(import.Memorise());
        // The 8.64 seconds added to the care entry must survive storage. Rounded to the second,
        // the row would read 12:00:09 and no longer match.
        QCOMPARE(RelevesEnBase(m.db), (QStringList{R(1, 2, "12:00:00.0000", ZERO), R(1, 1, "12:00:08.6400", ZERO)}));
        // A chosen file stays where it is.
        QVERIFY(QFile::exists(chemin));
        QVERIFY(m.dossiers.Archives().isEmpty());
    }

    // ------------------------------------------------------ every step 1

    void everyStartEmptiesTheLists()
    {
        Monde m;
        AppareilFactice appareil;
        // The device is present but not connected, which gives one of the starts that fail early.
        appareil.Branche = false;
        // One meal that is accepted and one care entry in no band, so that neither list is empty
        // before the next start has to clear it.
        const QString chemin = Ecrit(m.dossiers.Racine.filePath(QStringLiteral("x.txt")),
                                     "12345;2;20250908;1200;1\n12345;1;20250908;1400;1\n");
        TImportPresences import(m.g);
        // Refills the import before each failing start; without this, the later checks would look
        // at lists that were already empty. A QVERIFY inside a lambda leaves the lambda only, but
        // the failure is still recorded against the test.
        auto remplit = [&] {
            QVERIFY(import.ImporteFichier(chemin));
            QVERIFY(import.Etape2Possible());
            QCOMPARE(import.LignesAcceptees().size(), std::size_t(1));
            QCOMPARE(import.Anomalies().size(), std::size_t(1));
        };
        // Looks at the lists, a counter and step 2 itself: readings left over from the earlier
        // file must not be storable after a start that failed.
        auto vide = [&] {
            QVERIFY(!import.Etape2Possible());
            QVERIFY(import.LignesAcceptees().empty());
            QVERIFY(import.Anomalies().empty());
            QVERIFY(import.PresencesAcceptees().empty());
            QCOMPARE(import.Compteurs().Entree, 0);
            QVERIFY(!import.Memorise());
        };
        remplit();
        QVERIFY(!import.ImporteScanner()); // not connected
        vide();
        remplit();
        // A file that does not exist fails on opening, after the earlier lists have been dropped.
        QVERIFY(!import.ImporteFichier(m.dossiers.Racine.filePath(QStringLiteral("absent.txt"))));
        vide();
        remplit();
        QVERIFY(!import.ImporteFTP()); // no server set
        QCOMPARE(textes(import.Messages()),
                 QStringList{QStringLiteral("erreur: Aucun serveur FTP n'est indiqué dans les paramètres.")});
        vide();
        remplit();
        import.DebuteEtape1(TSourcePresences::Fichier); // a file dialog cancelled
        vide();
        // Four imports were read and none was stored, so no failed start may have saved what it
        // was replacing.
        QVERIFY(RelevesEnBase(m.db).isEmpty());
    }

    void unreadableLineStoresNothing()
    {
        Monde m;
        // The first line is good and the second has a date of seven digits. A single bad line
        // refuses the whole file, so the good reading must not be offered for storing either.
        const QString chemin = Ecrit(m.dossiers.Racine.filePath(QStringLiteral("x.txt")),
                                     "12345;2;20250908;1200;1\n12345;2;2025090;1200;1\n");
        TImportPresences import(m.g);
        QVERIFY(!import.ImporteFichier(chemin));
        QCOMPARE(textes(import.Messages()),
                 QStringList{QStringLiteral("erreur: Ligne 2 du fichier « %1 » illisible : la date « 2025090 » "
                                            "n'est pas une date aaaammjj valable.")
                                 .arg(chemin)});
        QVERIFY(!import.Etape2Possible());
        QVERIFY(import.LignesAcceptees().empty());
        QVERIFY(!import.Memorise());
        QVERIFY(RelevesEnBase(m.db).isEmpty());
    }

    // ------------------------------------------------------------ sites

    void siteOfEachSource_data()
    {
        // With several sites, a label is looked for in the whole path, except under the program's
        // own folders, where only the file's name counts. With a single site the code stays empty
        // whatever the path says.
        QTest::addColumn<bool>("multiSites");
        QTest::addColumn<QString>("source"); // fichier, tablette
        QTest::addColumn<QString>("chemin"); // under the test's folder; "@p" the archive folder
        QTest::addColumn<QString>("code");
        QTest::newRow("chosen file, label in its folder") << true << "fichier" << "Annexe/scan.txt" << "B";
        QTest::newRow("chosen file, label in its name") << true << "fichier" << "scan_centre.txt" << "A";
        QTest::newRow("chosen file, one site only") << false << "fichier" << "Annexe/scan.txt" << "";
        QTest::newRow("chosen file in the program's folder") << true << "fichier" << "@p/Traitement/scan.txt" << "";
        // The folder holds the label Traitement, whose code 0 comes before B, so B can only be
        // found if the folder is left out of the search.
        QTest::newRow("chosen file in the program's folder, label in its name")
            << true << "fichier" << "@p/Traitement/scan_annexe.txt" << "B";
        QTest::newRow("tablet file in the program's folder") << true << "tablette" << "@p/presences.txt" << "";
        QTest::newRow("tablet file in a site's folder") << true << "tablette" << "Annexe/presences.txt" << "B";
    }

    void siteOfEachSource()
    {
        QFETCH(bool, multiSites);
        QFETCH(QString, source);
        QFETCH(QString, chemin);
        QFETCH(QString, code);
        // The setting has to be in place before the year is loaded, hence its place in the
        // constructor.
        Monde m({{PARAM_MULTI_IMPLANTATION, multiSites ? QStringLiteral("1") : QStringLiteral("0")}});
        // A site whose label the program's folders hold: it must never be found from them.
        ElevesFixture::InsereImplantation(m.db, 3, QStringLiteral("0"), QStringLiteral("Traitement"));
        // Loads again, because the site was inserted after the constructor had loaded the year.
        ChargeAnnee(m.db, m.g);
        // "@p" is replaced by the archive folder, whose path is known only once the test runs. The
        // rest keeps its leading slash, so "@p/presences.txt" needs no separator.
        const QString complet = chemin.startsWith(QLatin1String("@p"))
                                    ? m.dossiers.Presences + chemin.mid(2)
                                    : m.dossiers.Racine.filePath(chemin);
        Ecrit(complet, "12345;2;20250908;1200;1\n");
        TImportPresences import(m.g);
        QVERIFY(source == QLatin1String("fichier") ? import.ImporteFichier(complet)
                                                   : import.ImporteFichierPresences(complet));
        QCOMPARE(import.PresencesAcceptees().at(0)->CODE_IMPLANTATION, code);
    }

    // ----------------------------------------------------------- scanner

    void scanner_data()
    {
        QTest::addColumn<bool>("carte");   // file on the storage card
        QTest::addColumn<bool>("secours"); // file on the backup storage
        QTest::addColumn<bool>("etape1");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("supprimes");
        QTest::newRow("storage card") << true << false << true
                                      << QStringList{} << QStringList{QStringLiteral("\\StorageCard\\Presences\\Presences.txt")};
        QTest::newRow("backup only") << false << true << true
                                     << QStringList{} << QStringList{QStringLiteral("\\Backup\\Presences\\Presences.txt")};
        // When both places hold a file, only the card's is read and stored, and the deletion then
        // covers both. The order of the expected list is the order in which they are deleted.
        QTest::newRow("both: the card's file, both deleted")
            << true << true << true << QStringList{}
            << QStringList{QStringLiteral("\\StorageCard\\Presences\\Presences.txt"),
                           QStringLiteral("\\Backup\\Presences\\Presences.txt")};
        QTest::newRow("neither") << false << false << false
                                 << QStringList{QStringLiteral("message: Aucune donnée à récupérer")} << QStringList{};
    }

    void scanner()
    {
        QFETCH(bool, carte);
        QFETCH(bool, secours);
        QFETCH(bool, etape1);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, supprimes);
        Monde m;
        Horloge::Fixe(QDateTime(QDate(2025, 9, 8), QTime(18, 30, 5)));
        // Nothing hands this device to the import: it is enough that it exists when ImporteScanner
        // runs, so it must be created first and outlive the calls.
        AppareilFactice appareil;
        // The two files name different pupils, so the stored row tells which one was read: pupil 1
        // for the card, pupil 4 for the backup.
        if (carte)
            appareil.Pose(FICHIER_SCANNER, "12345;2;20250908;1200;1\r\n");
        if (secours)
            appareil.Pose(FICHIER_SCANNER_SECOURS, "45678;2;20250908;1200;1\r\n");
        TImportPresences import(m.g);
        QCOMPARE(import.ImporteScanner(), etape1);
        QCOMPARE(textes(import.Messages()), messages);
        // Files opened on the device must be closed again, including when there was nothing to
        // fetch.
        QCOMPARE(appareil.Ouverts(), 0);
        if (!etape1) {
            QVERIFY(!import.Etape2Possible());
            return;
        }
        // Step 1 works on a copy in the temporary folder. It keeps its plain name there and gets
        // the name made from the clock only when it is archived.
        const QString copie = QDir(m.dossiers.Temp).filePath(QStringLiteral("Presences.txt"));
        QCOMPARE(Lit(copie), carte ? QByteArray("12345;2;20250908;1200;1\r\n") : QByteArray("45678;2;20250908;1200;1\r\n"));
        // Unlike a chosen file, which stays where it is, a scanner file is archived and removed
        // from the device by this same call.
        QVERIFY(import.Memorise());
        QCOMPARE(textes(import.Messages()), QStringList{INFO_MEMORISE});
        QCOMPARE(RelevesEnBase(m.db), QStringList{R(carte ? 1 : 4, 2, "12:00:00.0000", ZERO)});
        QCOMPARE(appareil.Supprimes, supprimes);
        QVERIFY(appareil.Fichiers.isEmpty());
        // The local copy must go as well, since it became the archive.
        QVERIFY(!QFile::exists(copie));
        QCOMPARE(m.dossiers.Archives(), QStringList{QStringLiteral("Presences-8.9.2025-18h30m5s.txt")});
    }

    void scannerNotConnected()
    {
        Monde m;
        AppareilFactice appareil;
        appareil.Branche = false;
        TImportPresences import(m.g);
        QVERIFY(!import.ImporteScanner());
        QCOMPARE(textes(import.Messages()),
                 QStringList{QStringLiteral("info: Veuillez vérifier si votre lecteur de code à barre est allumé et "
                                            "connecté à votre ordinateur.")});
        QCOMPARE(appareil.Deconnexions, 2); // the earlier connection closed, then the failed one
    }

    void scannerWithoutAnyBackend()
    {
        // No AppareilFactice is created, so there is no device code at all to ask. The user gets
        // the same message as for a device that is switched off, not an error.
        Monde m;
        TImportPresences import(m.g);
        QVERIFY(!import.ImporteScanner());
        QCOMPARE(textes(import.Messages()),
                 QStringList{QStringLiteral("info: Veuillez vérifier si votre lecteur de code à barre est allumé et "
                                            "connecté à votre ordinateur.")});
    }

    void scannerCopyFails()
    {
        Monde m;
        AppareilFactice appareil;
        // The content is not a valid attendance line, but that never matters: the copy breaks off
        // first, and the only message is about the reading of the device.
        appareil.Pose(FICHIER_SCANNER, QByteArray(5000, 'x'));
        appareil.EchecLectureAuBloc = 1;
        TImportPresences import(m.g);
        QVERIFY(!import.ImporteScanner());
        QCOMPARE(textes(import.Messages()),
                 QStringList{QStringLiteral("message: L'erreur suivante s'est produite : Unable to read data")});
        // A copy that failed must leave the original on the device and close it, so that the
        // import can be tried again.
        QVERIFY(appareil.A(FICHIER_SCANNER));
        QCOMPARE(appareil.Ouverts(), 0);
        QVERIFY(!import.Etape2Possible());
    }

    void scannerFileUnreadable()
    {
        Monde m;
        AppareilFactice appareil;
        appareil.Pose(FICHIER_SCANNER, "12345;2;20250908;1200;1\r\n12345;2;20250908;12h0;1\r\n");
        TImportPresences import(m.g);
        QVERIFY(!import.ImporteScanner());
        const QStringList lu = textes(import.Messages());
        QCOMPARE(lu.size(), 1);
        QVERIFY2(lu.at(0).startsWith(QStringLiteral("erreur: Ligne 2 du fichier « ")), qPrintable(lu.at(0)));
        QVERIFY(!import.Memorise());
        QVERIFY(appareil.A(FICHIER_SCANNER));
        // Nothing is deleted on the device until readings are stored, and none are, although the
        // first line is good.
        QVERIFY(appareil.Supprimes.isEmpty());
        QVERIFY(RelevesEnBase(m.db).isEmpty());
    }

    // ------------------------------------------------------------- server

    void serverFilesTakenInTurn()
    {
        Monde m;
        ServeurFTP s;
        DEMARRE(s);
        parametresFTP(m, s, QStringLiteral("secret"));
        // Written out of order on purpose: the files must be taken by name, not by arrival.
        s.Ecrit(QStringLiteral("c.txt"), "34567;2;20250910;1200;1\r\n");
        s.Ecrit(QStringLiteral("a.txt"), "12345;2;20250908;1200;1\r\n");
        s.Ecrit(QStringLiteral("B.TXT"), "45678;2;20250909;1200;1\r\n");
        s.Ecrit(QStringLiteral("notes.csv"), "x");
        TImportPresences import(m.g);
        // Capitals sort before small letters, so B.TXT comes ahead of a.txt. The extension is
        // accepted in either case, while notes.csv is never taken.
        const QStringList attendus{QStringLiteral("B.TXT"), QStringLiteral("a.txt"), QStringLiteral("c.txt")};
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(import.ImporteFTP(), qPrintable(textes(import.Messages()).join(QLatin1Char('\n'))));
            QCOMPARE(import.NomFichierFTP(), attendus.at(i));
            // Counts the files still waiting after the current one: 2, then 1, then 0.
            QCOMPARE(import.AutresFichiersFTP(), 2 - i);
            QCOMPARE(import.CheminFichierFTP(), QDir(m.dossiers.Traitement).filePath(attendus.at(i)));
            // Step 1 only downloads. The file stays on the server until its readings are stored,
            // so giving up between the two steps loses nothing.
            QVERIFY(s.Existe(attendus.at(i)));
            QVERIFY(import.Memorise());
            QCOMPARE(textes(import.Messages()), QStringList{INFO_MEMORISE});
            QVERIFY(!s.Existe(attendus.at(i)));
            // A server file is archived under its own name, unlike the scanner and tablet files,
            // which are named from the clock.
            QVERIFY(QFile::exists(QDir(m.dossiers.Presences).filePath(attendus.at(i))));
            QVERIFY(!QFile::exists(import.CheminFichierFTP()));
        }
        // Only notes.csv is left. That counts as nothing to import, so the call returns false with
        // an information and not an error.
        QVERIFY(!import.ImporteFTP());
        QCOMPARE(textes(import.Messages()),
                 QStringList{QStringLiteral("info: Toutes les informations ont été transférées.")});
        QCOMPARE(s.Fichiers(), QStringList{QStringLiteral("notes.csv")});
        QCOMPARE(RelevesEnBase(m.db), (QStringList{R(1, 2, "12:00:00.0000", ZERO),
                                                   R(4, 2, "12:00:00.0000", ZERO, "", "20250909"),
                                                   R(3, 2, "12:00:00.0000", ZERO, "", "20250910")}));
        // One session per step: each step logged in once and left.
        const QString journal = s.Journal();
        // Three files with two steps each make six sessions, and the last call, which finds
        // nothing, makes the seventh.
        QCOMPARE(journal.count(QStringLiteral("<- USER ")), 7);
        QCOMPARE(journal.count(QStringLiteral("<- QUIT")), 7);
    }

    // An empty folder is told as information, the other cases as errors. A refused listing and a
    // refused password begin with the same text, since both stop the import at the listing.
    void serverFailures_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("debut"); // of the one message
        QTest::newRow("empty folder") << "vide" << "info: Toutes les informations ont été transférées.";
        QTest::newRow("listing refused") << "liste" << "erreur: Lecture de la liste des fichiers sur le serveur FTP";
        QTest::newRow("wrong password") << "mdp" << "erreur: Lecture de la liste des fichiers sur le serveur FTP";
        QTest::newRow("server setting with a path") << "reglage" << "erreur: Le serveur FTP « ";
    }

    void serverFailures()
    {
        QFETCH(QString, cas);
        QFETCH(QString, debut);
        Monde m;
        ServeurFTP::Options o;
        // Set before the server is created, because the options are passed to its constructor.
        o.RefuseListe = cas == QLatin1String("liste");
        ServeurFTP s(o);
        DEMARRE(s);
        if (cas != QLatin1String("vide"))
            s.Ecrit(QStringLiteral("a.txt"), "12345;2;20250908;1200;1\r\n");
        const QString motDePasse = cas == QLatin1String("mdp") ? QStringLiteral("Mauvais-Mot-42") : QStringLiteral("secret");
        parametresFTP(m, s, motDePasse);
        // The setting must be a server address alone; with a folder behind it, it is refused by a
        // message of its own.
        if (cas == QLatin1String("reglage"))
            m.g.Parametres->FixeValeur(PARAM_FTP_SERVEUR, s.Adresse() + QStringLiteral("/presences"));
        TImportPresences import(m.g);
        QVERIFY(!import.ImporteFTP());
        const QStringList lu = textes(import.Messages());
        QCOMPARE(lu.size(), 1);
        QVERIFY2(lu.at(0).startsWith(debut), qPrintable(lu.at(0)));
        // The password must not appear in what the user reads, not even when it is the password
        // that was refused.
        QVERIFY(!lu.at(0).contains(motDePasse));
        QVERIFY(!import.Etape2Possible());
        if (cas != QLatin1String("vide"))
            QVERIFY(s.Existe(QStringLiteral("a.txt")));
    }

    void passwordWithUrlCharacters()
    {
        Monde m;
        ServeurFTP::Options o;
        // Each of these characters has a meaning in an address: @ ends the user part, : and /
        // separate, and %41 would be decoded as A. The import succeeds only if the server receives
        // the password exactly as it was typed.
        o.MotDePasse = QStringLiteral("a@b:c/d%41e");
        ServeurFTP s(o);
        DEMARRE(s);
        s.Ecrit(QStringLiteral("a.txt"), "12345;2;20250908;1200;1\r\n");
        parametresFTP(m, s, o.MotDePasse);
        TImportPresences import(m.g);
        QVERIFY2(import.ImporteFTP(), qPrintable(textes(import.Messages()).join(QLatin1Char('\n'))));
        QVERIFY(import.Memorise());
        QVERIFY(!s.Existe(QStringLiteral("a.txt")));
    }

    void malformedFileThenAWorkingClick()
    {
        Monde m;
        ServeurFTP s;
        DEMARRE(s);
        parametresFTP(m, s, QStringLiteral("secret"));
        // Four fields instead of five, so the file is fetched correctly and refused only by the
        // analysis.
        s.Ecrit(QStringLiteral("a.txt"), "12345;2;20250908;1200\r\n");
        TImportPresences import(m.g);
        QVERIFY(!import.ImporteFTP());
        const QStringList lu = textes(import.Messages());
        QCOMPARE(lu.size(), 1);
        QVERIFY2(lu.at(0).contains(QStringLiteral("Ligne 1 du fichier")) && lu.at(0).contains(QStringLiteral("a.txt")),
                 qPrintable(lu.at(0)));
        QVERIFY(!import.Memorise());
        QVERIFY(s.Existe(QStringLiteral("a.txt")));
        // The remote site sends the file again, corrected: nothing locks the import.
        s.Ecrit(QStringLiteral("a.txt"), "12345;2;20250908;1200;1\r\n");
        // The same import object takes the same name again, so neither the failed attempt nor the
        // copy it fetched may stand in the way.
        QVERIFY(import.ImporteFTP());
        QVERIFY(import.Memorise());
        QVERIFY(!s.Existe(QStringLiteral("a.txt")));
        QCOMPARE(RelevesEnBase(m.db), QStringList{R(1, 2, "12:00:00.0000", ZERO)});
    }

    void stepTwoAfterAnIdleDrop()
    {
        Monde m;
        ServeurFTP::Options o;
        o.DelaiInactivite = 1;
        ServeurFTP s(o);
        DEMARRE(s);
        parametresFTP(m, s, QStringLiteral("secret"));
        s.Ecrit(QStringLiteral("a.txt"), "12345;2;20250908;1200;1\r\n");
        TImportPresences import(m.g);
        QVERIFY(import.ImporteFTP());
        QThread::msleep(2500); // the user looks at the anomalies; the server drops idle sessions
        // Step 2 cannot rely on the session of step 1, which the server has closed by now. It has
        // to log in again to remove the file.
        QVERIFY2(import.Memorise(), qPrintable(textes(import.Messages()).join(QLatin1Char('\n'))));
        QVERIFY(!s.Existe(QStringLiteral("a.txt")));
    }

    void serverNamesNeverTrusted()
    {
        Monde m;
        ServeurFTP::Options o;
        // Added to the server's listing without being files of the fixture. The first would lead
        // out of the working folder and the second holds a backslash, which separates folders on
        // Windows.
        o.NomsEnPlus = QStringList{QStringLiteral("../../etc/x.txt"), QStringLiteral("a\\b.txt"),
                                   QStringLiteral("..")};
        ServeurFTP s(o);
        DEMARRE(s);
        s.Ecrit(QStringLiteral("z.txt"), "12345;2;20250908;1200;1\r\n");
        parametresFTP(m, s, QStringLiteral("secret"));
        TImportPresences import(m.g);
        QVERIFY(import.ImporteFTP());
        // Two warnings for three odd names: ".." does not end in .txt, so it is passed over
        // without a word. The import still succeeds with the one good file.
        QCOMPARE(textes(import.Messages()),
                 (QStringList{QStringLiteral("attention: Le fichier « ../../etc/x.txt » du serveur FTP n'est pas pris : "
                                             "son nom n'est pas celui d'un fichier de présences."),
                              QStringLiteral("attention: Le fichier « a\\b.txt » du serveur FTP n'est pas pris : son "
                                             "nom n'est pas celui d'un fichier de présences.")}));
        QCOMPARE(import.NomFichierFTP(), QStringLiteral("z.txt"));
        // Names that were refused are not counted among the files still waiting.
        QCOMPARE(import.AutresFichiersFTP(), 0);
        QCOMPARE(QDir(m.dossiers.Traitement).entryList(QDir::Files), QStringList{QStringLiteral("z.txt")});
    }

    void siteOfAServerFileIsItsName()
    {
        Monde m({{PARAM_MULTI_IMPLANTATION, QStringLiteral("1")}});
        // Server files are copied into a folder called Traitement. If the search used the local
        // path, this site would be found for both files.
        ElevesFixture::InsereImplantation(m.db, 3, QStringLiteral("0"), QStringLiteral("Traitement"));
        ChargeAnnee(m.db, m.g);
        ServeurFTP s;
        DEMARRE(s);
        parametresFTP(m, s, QStringLiteral("secret"));
        s.Ecrit(QStringLiteral("scan_annexe.txt"), "12345;2;20250908;1200;1\r\n");
        s.Ecrit(QStringLiteral("scan_nord.txt"), "12345;2;20250909;1200;1\r\n");
        TImportPresences import(m.g);
        QVERIFY(import.ImporteFTP());
        QCOMPARE(import.PresencesAcceptees().at(0)->CODE_IMPLANTATION, QStringLiteral("B"));
        // Stores the first file and removes it from the server; otherwise the next call would take
        // scan_annexe.txt again, as it sorts before scan_nord.txt.
        QVERIFY(import.Memorise());
        QVERIFY(import.ImporteFTP());
        QCOMPARE(import.PresencesAcceptees().at(0)->CODE_IMPLANTATION, QString());
    }

    // -------------------------------------------------------- correction

    void correction()
    {
        Monde m;
        const QString chemin = Ecrit(m.dossiers.Racine.filePath(QStringLiteral("x.txt")),
                                     "99999;1;20250908;0730;1\n"   // unknown badge
                                     "12345;1;20250831;0730;1\n"   // before the year
                                     "12345;1;20250908;1400;1\n"   // no band
                                     "45678;1;20250908;1400;1\n"); // no band, left as it is
        TImportPresences import(m.g);
        QVERIFY(import.ImporteFichier(chemin));
        // The anomalies stand in the order of their lines: 0 the unknown badge, 1 the date before
        // the year, 2 and 3 the two without a band. The calls below rely on these places.
        QCOMPARE(import.Anomalies().size(), std::size_t(4));
        // A text in the result is the reason for a refusal; no value means that the correction was
        // accepted. The new type, day and times are all valid here, so only the missing pupil can
        // be the cause.
        QCOMPARE(import.CorrigeAnomalie(0, 1, QDate(2025, 9, 8), THeure::FromHMS(7, 30), THeure()),
                 std::optional<QString>(QStringLiteral("La correction ne peut se faire que sur un élève existant")));
        QCOMPARE(import.CorrigeAnomalie(1, 1, QDate(2025, 8, 31), THeure::FromHMS(7, 30), THeure()),
                 std::optional<QString>(QStringLiteral("Le 31/08/2025 est hors de l'année scolaire chargée : le "
                                                       "relevé ne peut pas y être placé.")));
        // A refused correction leaves both lists as they were.
        QCOMPARE(import.Anomalies().size(), std::size_t(4));
        QVERIFY(import.LignesAcceptees().empty());
        // Corrected into the year: accepted.
        QCOMPARE(import.CorrigeAnomalie(1, 2, QDate(2025, 9, 1), THeure::FromHMS(12, 0), THeure()), std::nullopt);
        // Corrected yet still in no band: accepted all the same, its entry shown even at 00:00.
        QCOMPARE(import.CorrigeAnomalie(1, 1, QDate(2025, 9, 8), THeure(), THeure::FromHMS(19, 0)), std::nullopt);
        // Position 1 was corrected twice: once the first anomaly had left the list, the next one
        // took its place. The unknown badge and the line of pupil 4 remain.
        QCOMPARE(import.Anomalies().size(), std::size_t(2));
        QCOMPARE(import.LignesAcceptees().size(), std::size_t(2));
        // The analysis leaves a missing time blank in its rows, but a corrected row shows both
        // times.
        QCOMPARE(import.LignesAcceptees().at(1).Entree, QStringLiteral("00:00"));
        QCOMPARE(import.LignesAcceptees().at(1).Sortie, QStringLiteral("19:00"));
        QVERIFY(import.Memorise());
        // Both corrected readings are stored, sorted by day. The care exit at 19:00 is kept
        // although no band covers it: a correction is not checked against the tariffs.
        QCOMPARE(RelevesEnBase(m.db), (QStringList{R(1, 2, "12:00:00.0000", ZERO, "", "20250901"),
                                                   R(1, 1, ZERO, "19:00:00.0000")}));
        // Once stored, what is left can no longer be corrected into this import.
        QCOMPARE(import.CorrigeAnomalie(1, 1, QDate(2025, 9, 8), THeure::FromHMS(7, 30), THeure()),
                 std::optional<QString>(QStringLiteral("Les présences de ce fichier ont déjà été mémorisées : "
                                                       "importez-le à nouveau pour corriger ce relevé.")));
        QCOMPARE(import.Anomalies().size(), std::size_t(2));
    }

    // ------------------------------------------------------------ folders

    void defaultFoldersInTheUsersDataFolder()
    {
        QTemporaryDir donnees;
        const QByteArray ancien = qgetenv("XDG_DATA_HOME");
        // On Linux, Qt takes the user's data folder from this variable, so the default folders
        // land in a temporary one and not in that of the person running the tests.
        qputenv("XDG_DATA_HOME", donnees.path().toLocal8Bit());
        QTemporaryDir conf;
        const QByteArray ancienneConf = qgetenv("SCOLARO_CONF");
        // The named configuration file is never created, so no setting can replace the default
        // folders under test.
        qputenv("SCOLARO_CONF", conf.filePath(QStringLiteral("vide.conf")).toLocal8Bit());
        const QString presences = donnees.path() + QStringLiteral("/Brelimar/Scolaro/Presences");
        QCOMPARE(ConfigInstallation::DossierPresences(), presences);
        QCOMPARE(ConfigInstallation::DossierTraitement(), presences + QStringLiteral("/Traitement"));
        {
            // The inner block destroys the import, the loaded state and the database before the
            // variables are put back.
            TestDatabase db;
            ElevesFixture::EcoleDeDeuxAnnees(db);
            TestInteraction ui;
            TGlobalVar g;
            ChargeAnnee(db, g);
            // Only the temporary folder is set. The archive folder is left alone, so the import
            // has to find the default one by itself.
            g.DossierTemp = conf.path();
            Horloge::Fixe(QDateTime(QDate(2025, 9, 8), QTime(9, 0, 0)));
            const QString chemin = Ecrit(conf.filePath(QStringLiteral("presences.txt")), "12345;2;20250908;1200;1\n");
            TImportPresences import(g);
            QVERIFY(import.ImporteFichierPresences(chemin));
            QVERIFY(import.MemoriseEtArchive(chemin));
            // Shows that the import really uses the default folder checked above and creates it
            // when it is missing.
            QVERIFY(QFile::exists(presences + QStringLiteral("/Presences-8.9.2025-9h0m0s.txt")));
        }
        qputenv("XDG_DATA_HOME", ancien);
        qputenv("SCOLARO_CONF", ancienneConf);
    }
};

// As in the other test program, no graphical interface is needed, and the .moc file is included
// because the Q_OBJECT class is in a .cpp file.
QTEST_GUILESS_MAIN(TestImportPresencesSources)
#include "tst_ImportPresencesSources.moc"
