// ";"-separated files for Windows workstations: the bytes of Windows-1252,
// the fields that need quotes, and a write that fails part-way leaving an
// earlier file of the same name whole; files read back: quoted fields, line
// ends, the code page or UTF-8 mark, and a quote left open.
#include "core/toolbox/FichierCsv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {
// Gives back the raw bytes, with no text conversion, so the comparisons see the exact line ends
// and code page. A file that cannot be opened yields a marker text instead of an empty array,
// which keeps it apart from an empty file.
QByteArray lit(const QString &fichier)
{
    QFile f(fichier);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(illisible)");
}

// A failed QVERIFY here marks the test as failed but returns from this helper alone: the calling
// test goes on. The bytes reach the disk when the QFile is destroyed at the end of the function,
// before the caller reads the file.
void ecrit(const QString &fichier, const QByteArray &octets)
{
    QFile f(fichier);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(octets);
}
} // namespace

// QtTest runs the private slots as tests. A slot ending in _data runs first and fills the table
// whose rows are then given one by one to the slot of the same name without that ending.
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
        // Ł and ź have no byte in the page and become "?" one for one, while ó is F3. The literal
        // is cut after \xF3 because the d that follows is a hexadecimal digit and would be taken
        // into the escape.
        QTest::newRow("hors de la page") << QStringLiteral("Łódź") << QByteArray("?\xF3" "d?");
        // A QString holds U+1F600 as two UTF-16 units, yet a single "?" is expected: the pair must
        // be replaced as one character.
        QTest::newRow("hors du premier plan") << QString::fromUcs4(U"a\U0001F600b") << QByteArray("a?b");
        // Writing refuses U+0081, although reading turns byte 81 into that same character (see
        // decodage_data), so this byte does not survive a round trip.
        QTest::newRow("contrôle C1") << QString(QChar(0x81)) << QByteArray("?");
    }
    void windows1252()
    {
        QFETCH(QString, texte);
        QFETCH(QByteArray, octets);
        QCOMPARE(EnWindows1252(texte), octets);
    }

    void decodage_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("texte");
        QTest::newRow("windows-1252") << QByteArray("\xC9l\xE8ve \x80 l\x92\xE9t\xE9 \x9C") << QStringLiteral("Élève € l’été œ");
        QTest::newRow("octet sans caractère") << QByteArray("a\x81" "b") << QStringLiteral("a\u0081b");
        // The three bytes EF BB BF choose UTF-8 and are dropped from the text; C3 89 then gives É.
        QTest::newRow("UTF-8 marqué") << QByteArray("\xEF\xBB\xBF\xC3\x89l\xC3\xA8ve \xE2\x82\xAC") << QStringLiteral("Élève €");
        // Without its mark, UTF-8 is read as the code page: what the bank's export is.
        QTest::newRow("UTF-8 sans marque") << QByteArray("\xC3\xA9") << QStringLiteral("Ã©");
        QTest::newRow("vide") << QByteArray() << QString();
    }
    void decodage()
    {
        QFETCH(QByteArray, octets);
        QFETCH(QString, texte);
        QCOMPARE(DecodeTexteFichier(octets), texte);
    }

    // The column numeros holds the file line, counted from 1, on which each record begins; it
    // differs from the record's rank once a quoted field spans lines.
    void lecture_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QList<int>>("numeros");
        QTest::addColumn<QList<QStringList>>("rangees");
        using L = QList<QStringList>;
        QTest::newRow("LF, saut final") << QStringLiteral("a;b\nc;d\n") << QList<int>{1, 2} << L{{"a", "b"}, {"c", "d"}};
        QTest::newRow("CR LF sans saut final") << QStringLiteral("a;b\r\nc;d") << QList<int>{1, 2} << L{{"a", "b"}, {"c", "d"}};
        QTest::newRow("CR final") << QStringLiteral("a;b\r") << QList<int>{1} << L{{"a", "b"}};
        // Three separators make four fields, the last one empty even though nothing follows its
        // separator.
        QTest::newRow("champs vides") << QStringLiteral(";x;;\n") << QList<int>{1} << L{{"", "x", "", ""}};
        // A blank line is kept as a record with one empty field, unlike an empty text, which gives
        // no record. Dropping it would lose a record, though not the numbering of the lines after
        // it.
        QTest::newRow("ligne vide") << QStringLiteral("a\n\nb\n") << QList<int>{1, 2, 3} << L{{"a"}, {""}, {"b"}};
        QTest::newRow("guillemets") << QStringLiteral("\"VAN;DAM\";\"Luc \"\"le grand\"\"\";\"\"\n")
                                    << QList<int>{1} << L{{"VAN;DAM", "Luc \"le grand\"", ""}};
        QTest::newRow("saut dans un champ") << QStringLiteral("\"Rue 5\r\nBoîte 2\";x\r\ny\r\n")
                                            << QList<int>{1, 3} << L{{"Rue 5\r\nBoîte 2", "x"}, {"y"}};
        // A quote opens a quoted field only when it is the first character of the field; further
        // on it is ordinary text and stays in the value.
        QTest::newRow("guillemet au milieu") << QStringLiteral("=\"0123\";a\"b\n") << QList<int>{1} << L{{"=\"0123\"", "a\"b"}};
        QTest::newRow("texte après le guillemet fermant") << QStringLiteral("\"ab\"cd;e") << QList<int>{1} << L{{"abcd", "e"}};
        // Inside a line, a CR without LF is data. At the very end of the text, as in the row "CR
        // final", it is taken as a line end.
        QTest::newRow("CR seul dans un champ") << QStringLiteral("a\rb;c") << QList<int>{1} << L{{"a\rb", "c"}};
        QTest::newRow("vide") << QString() << QList<int>{} << L{};
    }
    void lecture()
    {
        QFETCH(QString, texte);
        QFETCH(QList<int>, numeros);
        QFETCH(QList<QStringList>, rangees);
        const QList<TLigneCsv> lignes = AnalyseCsv(texte, QStringLiteral("test.csv"));
        QList<int> n;
        QList<QStringList> r;
        for (const TLigneCsv &l : lignes) {
            n << l.Ligne;
            r << l.Champs;
        }
        QCOMPARE(r, rangees);
        QCOMPARE(n, numeros);
    }

    // The message must give the line where the quote was opened, 2, and not the end of the text
    // where the reading stops. The path passed as second argument serves to name the file.
    void guillemetNonFerme()
    {
        try {
            AnalyseCsv(QStringLiteral("a;b\nc;\"ouvert;d\ne;f\n"), QStringLiteral("/tmp/extrait.csv"));
            QFAIL("un guillemet jamais fermé est accepté");
        } catch (const EFichierCsv &e) {
            QVERIFY2(e.Message().contains(QLatin1String("/tmp/extrait.csv")), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(QLatin1String("ligne 2")), qPrintable(e.Message()));
        }
    }

    // Goes through the whole reading at once: bytes on disk, decoding by code page, then
    // splitting. C9 and 80 must come out as É and €, and the amount must lose its quotes but keep
    // its comma.
    void fichier()
    {
        QTemporaryDir dir;
        const QString f = dir.filePath(QStringLiteral("belfius.csv"));
        ecrit(f, QByteArray("Date;Montant\r\n01/09/2025;\"12,50\"\r\n\xC9l\xE8ve;\x80\r\n"));
        const QList<TLigneCsv> lignes = LitFichierCsv(f);
        QCOMPARE(lignes.size(), 3);
        QCOMPARE(lignes.at(1).Champs, (QStringList{"01/09/2025", "12,50"}));
        QCOMPARE(lignes.at(2).Champs, (QStringList{"Élève", "€"}));
        QCOMPARE(lignes.at(2).Ligne, 3);
        try {
            LitFichierCsv(dir.filePath(QStringLiteral("absent.csv")));
            QFAIL("un fichier absent est lu");
        } catch (const EFichierCsv &e) {
            QVERIFY2(e.Message().contains(QLatin1String("absent.csv")), qPrintable(e.Message()));
        }
    }

    // Quotes are added for a separator or a quote in the value, not for a line break, since the
    // break becomes a space first: "a;\r\nb" gives "a; b" in quotes. CR LF counts as one break and
    // gives one space.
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
        // An empty last field still leaves its separator, as in "A;B"; and an empty row gives a
        // bare CR LF. The last row is ended like the others.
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
        // The 2000 rows come to 27780 bytes, well above the limit of 4096 set below, so the write
        // cannot succeed.
        for (int i = 0; i < 2000; ++i)
            lignes << QStringList{QString::number(i), QStringLiteral("NOM %1").arg(i)};

        // By default SIGXFSZ ends the process. It must be ignored before anything is written under
        // the limit, so that the write returns an error instead.
        const auto ancienSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit avant{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &avant), 0);
        rlimit petit = avant;
        // Lowering the soft limit alone leaves the hard one in place, which lets the process raise
        // the limit again afterwards without special rights.
        petit.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &petit), 0);
        QString message;
        try {
            EcritFichierCsv(f, lignes);
        } catch (const EFichierCsv &e) {
            message = e.Message();
        }
        // The limit holds for the whole process, so it is lifted before the checks: a failed check
        // leaves the slot at once and would otherwise pass the limit on to the next test.
        setrlimit(RLIMIT_FSIZE, &avant);
        std::signal(SIGXFSZ, ancienSignal);

        // The message stays empty if nothing was thrown, so this check also fails when the write
        // is wrongly reported as done.
        QVERIFY2(message.contains(QDir::toNativeSeparators(f)), qPrintable(message));
        QCOMPARE(lit(f), ancien);
        // Finding the one file also proves that no temporary file of the failed write is left in
        // the folder.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files), QStringList{QStringLiteral("impayes.csv")});
    }

    // A folder already bearing the name must cause an exception and still be a folder afterwards,
    // not be removed or replaced.
    void destinationThatIsAFolder()
    {
        QTemporaryDir d;
        const QString f = d.filePath(QStringLiteral("dossier.csv"));
        QVERIFY(QDir().mkdir(f));
        QVERIFY_THROWS_EXCEPTION(EFichierCsv, EcritFichierCsv(f, {{QStringLiteral("a")}}));
        QVERIFY(QFileInfo(f).isDir());
    }
};

// Defines a main with no graphical application, so the test runs without a display. The .moc file
// is included because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestFichierCsv)
#include "tst_FichierCsv.moc"
