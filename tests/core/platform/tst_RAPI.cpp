// The scanner's file transfer: a copy in blocks of 4096 bytes whatever the
// size, the English failure texts the import relies on, the device handle
// closed on every path, no local file left by a failed copy; no backend at
// all; and the scanner's storage mounted as a folder, found without case.
#include "AppareilFactice.h"

#include "core/platform/RAPI.h"
#include "core/platform/RAPI2.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The letters repeat every 26 bytes, which does not divide 4096: 4096 = 157 * 26 + 14, so the
// second block starts at 'o', not 'a'. A block that is repeated, skipped or written out of order
// therefore changes the content and fails the comparison.
QByteArray octets(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char('a' + i % 26);
    return b;
}

// A file that cannot be opened reads as "<absent>", so the test of an empty copy cannot pass when
// no local file was created.
QByteArray lit(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Turns the outcome of a copy into text: empty when it succeeds, else the exception's message.
// Only ERAPI2Exception is caught; another exception type would escape to the test.
QString copieEchouee(const QString &local, const QString &distant)
{
    try {
        RAPI2::CopyFileFromDevice(local, distant);
    } catch (const ERAPI2Exception &e) {
        return e.Message();
    }
    return QString();
}

const QString DISTANT = QStringLiteral("\\StorageCard\\Presences\\Presences.txt");
} // namespace

class TestRAPI : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test, which also undoes the change of SCOLARO_CONF made by
    // mountedFolder().
    void init()
    {
        qputenv("SCOLARO_CONF", m_config.filePath(QStringLiteral("vide.conf")).toLocal8Bit());
    }

    // The expected reads are one for each block begun, plus a last one that finds nothing left:
    // 4097 bytes take 4096, then 1, then 0, so 3 reads. A short block does not end the loop, hence
    // 2 reads for 4095 bytes.
    void copyInBlocks_data()
    {
        QTest::addColumn<int>("taille");
        QTest::addColumn<int>("lectures");
        QTest::newRow("empty file") << 0 << 1;
        QTest::newRow("one byte") << 1 << 2;
        QTest::newRow("one byte short of a block") << 4095 << 2;
        QTest::newRow("exactly one block") << 4096 << 2;
        QTest::newRow("one byte over a block") << 4097 << 3;
        QTest::newRow("two blocks") << 8192 << 3;
    }

    void copyInBlocks()
    {
        QFETCH(int, taille);
        QFETCH(int, lectures);
        AppareilFactice appareil;
        appareil.Pose(DISTANT, octets(taille));
        QTemporaryDir d;
        const QString local = d.filePath(QStringLiteral("Presences.txt"));
        // 9000 bytes exceed the largest row, 8192, so a leftover tail would show in every row.
        QFile ancien(local);
        QVERIFY(ancien.open(QIODevice::WriteOnly));
        ancien.write(octets(9000)); // a longer earlier copy is replaced, not overwritten in part
        ancien.close();
        QCOMPARE(RAPI::CeRapiInit(), 0u);
        QCOMPARE(copieEchouee(local, DISTANT), QString());
        QCOMPARE(lit(local), octets(taille));
        QCOMPARE(appareil.Lectures(), lectures);
        QCOMPARE(appareil.Ouverts(), 0);
    }

    // The first column selects the fault that failures() prepares.
    void failures_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("fichierLocal");
        QTest::newRow("missing on the device") << "absent" << "Unable to open the remote file" << false;
        QTest::newRow("locked on the device") << "verrou" << "Unable to open the remote file" << false;
        QTest::newRow("local folder missing") << "local" << "Unable to create the local file" << false;
        QTest::newRow("first read fails") << "lecture0" << "Unable to read data" << false;
        QTest::newRow("second read fails") << "lecture1" << "Unable to read data" << false;
    }

    void failures()
    {
        QFETCH(QString, cas);
        QFETCH(QString, message);
        QFETCH(bool, fichierLocal);
        AppareilFactice appareil;
        // 5000 bytes make two blocks, 4096 and 904, so "lecture1" fails once the first block has
        // been read and a partial copy could exist.
        if (cas != QLatin1String("absent"))
            appareil.Pose(DISTANT, octets(5000));
        if (cas == QLatin1String("verrou"))
            appareil.Verrouilles.insert(DISTANT.toUpper());
        // The last character is the number of the failing read, counted from 0.
        if (cas.startsWith(QLatin1String("lecture")))
            appareil.EchecLectureAuBloc = cas.right(1).toInt();
        QTemporaryDir d;
        // The folder "absent" is never created, so the local file cannot be created although the
        // device file is there.
        const QString local = cas == QLatin1String("local") ? d.filePath(QStringLiteral("absent/Presences.txt"))
                                                            : d.filePath(QStringLiteral("Presences.txt"));
        QCOMPARE(copieEchouee(local, DISTANT), message);
        QCOMPARE(QFile::exists(local), fichierLocal);
        QCOMPARE(appareil.Ouverts(), 0);
    }

    // The first deletion spells the path in another case and must still find the file. The second
    // finds nothing and must throw; without an exception the message would stay empty and the
    // comparison fail.
    void deletes()
    {
        AppareilFactice appareil;
        appareil.Pose(DISTANT, "x");
        RAPI2::DeleteDeviceFile(QStringLiteral("\\storagecard\\presences\\presences.TXT"));
        QVERIFY(!appareil.A(DISTANT));
        QString message;
        try {
            RAPI2::DeleteDeviceFile(DISTANT);
        } catch (const ERAPI2Exception &e) {
            message = e.Message();
        }
        QCOMPARE(message, QStringLiteral("Unable to delete the remote file"));
    }

    void withoutBackend()
    {
        // No scanner configured on this workstation.
        QVERIFY(!RAPI::LoadRapiLibrary());
        QCOMPARE(RAPI::CeRapiInit(), RAPI_ABSENT);
        QCOMPARE(RAPI::CeRapiUnInit(), RAPI_ABSENT);
        QCOMPARE(RAPI::CeCreateFile(DISTANT), TPoigneeAppareil(RAPI_ABSENT));
        // Starts at a nonzero value to prove that the failed read itself resets the count.
        int lus = 7;
        char tampon[8];
        QCOMPARE(RAPI::CeReadFile(1, tampon, 8, lus), 0);
        QCOMPARE(lus, 0);
        QCOMPARE(RAPI::CeDeleteFile(DISTANT), 0);
    }

    void mountedFolder()
    {
        QTemporaryDir montage;
        QVERIFY(QDir(montage.path()).mkpath(QStringLiteral("STORAGECARD/presences")));
        const QString fichier = montage.filePath(QStringLiteral("STORAGECARD/presences/PRESENCES.TXT"));
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(octets(4096));
        f.close();
        const QString conf = m_config.filePath(QStringLiteral("appareil.conf"));
        {
            // The inner block destroys the QFile, which flushes and closes it, before
            // LoadRapiLibrary() needs the configuration.
            QFile c(conf);
            QVERIFY(c.open(QIODevice::WriteOnly | QIODevice::Truncate));
            c.write("[Appareil]\nDossier=" + montage.path().toUtf8() + "\n");
        }
        qputenv("SCOLARO_CONF", conf.toLocal8Bit());
        RAPI::InstalleAppareil(nullptr);
        QVERIFY(RAPI::LoadRapiLibrary());
        QCOMPARE(RAPI::CeRapiInit(), 0u);

        // A separate instance on the same folder, to check path resolution directly: the result
        // carries the case found on disk, and is empty for a path that climbs above the mount or
        // names a missing folder.
        TAppareilDossier dossier(montage.path());
        QCOMPARE(dossier.Resout(DISTANT), fichier);
        QCOMPARE(dossier.Resout(QStringLiteral("\\StorageCard\\..\\..\\secret.txt")), QString());
        QCOMPARE(dossier.Resout(QStringLiteral("\\Backup\\Presences\\Presences.txt")), QString());

        QTemporaryDir d;
        const QString local = d.filePath(QStringLiteral("copie.txt"));
        QCOMPARE(copieEchouee(local, DISTANT), QString());
        QCOMPARE(lit(local), octets(4096));
        QCOMPARE(copieEchouee(local, QStringLiteral("\\Backup\\Presences\\Presences.txt")),
                 QStringLiteral("Unable to open the remote file"));
        RAPI2::DeleteDeviceFile(DISTANT);
        QVERIFY(!QFile::exists(fichier));

        // Unmounted: the scanner is not connected.
        QVERIFY(montage.remove());
        QVERIFY(RAPI::CeRapiInit() != 0);
        // The backend is shared by the RAPI calls and outlives this test's local variables, so it
        // is cleared before the next test.
        RAPI::InstalleAppareil(nullptr);
    }

    // Handle accounting: opening the root folder is refused and adds no handle, since the count is
    // back to 0 after one close. Closing the same handle again reports failure.
    void mountedFolderClosesItsFiles()
    {
        QTemporaryDir montage;
        QFile f(montage.filePath(QStringLiteral("a.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("abc");
        f.close();
        TAppareilDossier dossier(montage.path());
        const TPoigneeAppareil p = dossier.Ouvre(QStringLiteral("\\A.TXT"));
        QVERIFY(p != POIGNEE_INVALIDE);
        QCOMPARE(dossier.NbOuverts(), 1);
        QCOMPARE(dossier.Ouvre(QStringLiteral("\\")), POIGNEE_INVALIDE);
        QVERIFY(dossier.Ferme(p));
        QCOMPARE(dossier.NbOuverts(), 0);
        QVERIFY(!dossier.Ferme(p));
    }

private:
    // One folder for the whole run, deleted with the test object; it must outlive each test
    // because SCOLARO_CONF points into it.
    QTemporaryDir m_config;
};

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestRAPI)
#include "tst_RAPI.moc"
