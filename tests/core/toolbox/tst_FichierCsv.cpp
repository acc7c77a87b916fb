// ";"-separated files for Windows workstations: the bytes of Windows-1252,
// the fields that need quotes, and a write that fails part-way leaving an
// earlier file of the same name whole.
#include "core/toolbox/FichierCsv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {
QByteArray lit(const QString &fichier)
{
    QFile f(fichier);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(illisible)");
}

void ecrit(const QString &fichier, const QByteArray &octets)
{
    QFile f(fichier);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(octets);
}
} // namespace

class TestFichierCsv : public QObject
{
    Q_OBJECT
private slots:
    void windows1252_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QByteArray>("octets");
        QTest::newRow("ascii") << QStringLiteral("Rue 12;A") << QByteArray("Rue 12;A");
        QTest::newRow("accents") << QStringLiteral("Élève à Liège, garçon, Zoë") << QByteArray("\xC9l\xE8ve \xE0 Li\xE8ge, gar\xE7on, Zo\xEB");
        QTest::newRow("euro") << QStringLiteral("12 €") << QByteArray("12 \x80");
        QTest::newRow("plage 80 à 9F") << QStringLiteral("l’été – « Œuvre » … ‰ Ÿ")
                                       << QByteArray("l\x92\xE9t\xE9 \x96 \xAB \x8C" "uvre \xBB \x85 \x89 \x9F");
        QTest::newRow("hors de la page") << QStringLiteral("Łódź") << QByteArray("?\xF3" "d?");
        QTest::newRow("hors du premier plan") << QString::fromUcs4(U"a\U0001F600b") << QByteArray("a?b");
        QTest::newRow("contrôle C1") << QString(QChar(0x81)) << QByteArray("?");
    }
    void windows1252()
    {
        QFETCH(QString, texte);
        QFETCH(QByteArray, octets);
        QCOMPARE(EnWindows1252(texte), octets);
    }

    void champs_data()
    {
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("champ");
        QTest::newRow("ordinaire") << QStringLiteral("Dupont Marie") << QStringLiteral("Dupont Marie");
        QTest::newRow("vide") << QString() << QString();
        QTest::newRow("apostrophe et virgule") << QStringLiteral("l'École, 2") << QStringLiteral("l'École, 2");
        QTest::newRow("point-virgule") << QStringLiteral("VAN;DAM") << QStringLiteral("\"VAN;DAM\"");
        QTest::newRow("guillemets") << QStringLiteral("Luc \"le grand\"") << QStringLiteral("\"Luc \"\"le grand\"\"\"");
        QTest::newRow("CR LF") << QStringLiteral("Rue 5\r\nBoîte 2") << QStringLiteral("Rue 5 Boîte 2");
        QTest::newRow("LF seul") << QStringLiteral("Rue 5\nBoîte 2") << QStringLiteral("Rue 5 Boîte 2");
        QTest::newRow("CR seul") << QStringLiteral("a\rb") << QStringLiteral("a b");
        QTest::newRow("saut et point-virgule") << QStringLiteral("a;\r\nb") << QStringLiteral("\"a; b\"");
    }
    void champs()
    {
        QFETCH(QString, valeur);
        QFETCH(QString, champ);
        QCOMPARE(ChampCsv(valeur), champ);
    }

    void lignes()
    {
        QTemporaryDir d;
        const QString f = d.filePath(QStringLiteral("liste.csv"));
        EcritFichierCsv(f, {{QStringLiteral("Nom"), QStringLiteral("Prénom")},
                            {QStringLiteral("A;B"), QString()},
                            {}});
        QCOMPARE(lit(f), QByteArray("Nom;Pr\xE9nom\r\n\"A;B\";\r\n\r\n"));
    }

    // The file cannot grow past a few bytes: the write fails half-way, the
    // earlier file stays as it was and the message names the file.
    void writeFailingHalfWayKeepsTheEarlierFile()
    {
        QTemporaryDir d;
        const QString f = d.filePath(QStringLiteral("impayes.csv"));
        const QByteArray ancien("Matricule;Nom\r\n1;ANCIEN\r\n");
        ecrit(f, ancien);
        QList<QStringList> lignes;
        for (int i = 0; i < 2000; ++i)
            lignes << QStringList{QString::number(i), QStringLiteral("NOM %1").arg(i)};

        const auto ancienSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit avant{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &avant), 0);
        rlimit petit = avant;
        petit.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &petit), 0);
        QString message;
        try {
            EcritFichierCsv(f, lignes);
        } catch (const EFichierCsv &e) {
            message = e.Message();
        }
        setrlimit(RLIMIT_FSIZE, &avant);
        std::signal(SIGXFSZ, ancienSignal);

        QVERIFY2(message.contains(QDir::toNativeSeparators(f)), qPrintable(message));
        QCOMPARE(lit(f), ancien);
        QCOMPARE(QDir(d.path()).entryList(QDir::Files), QStringList{QStringLiteral("impayes.csv")});
    }

    void destinationThatIsAFolder()
    {
        QTemporaryDir d;
        const QString f = d.filePath(QStringLiteral("dossier.csv"));
        QVERIFY(QDir().mkdir(f));
        QVERIFY_THROWS_EXCEPTION(EFichierCsv, EcritFichierCsv(f, {{QStringLiteral("a")}}));
        QVERIFY(QFileInfo(f).isDir());
    }
};

QTEST_GUILESS_MAIN(TestFichierCsv)
#include "tst_FichierCsv.moc"
