// The three bank export layouts read into movements: small files written as
// the banks write them (Windows-1252, CR LF), each case the list it gives, and
// each kind of bad line the message that names the file, line and field.
#include "core/finance/ImportVirements.h"
#include "core/toolbox/FichierCsv.h"
#include "core/toolbox/ToolBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Q_DECLARE_METATYPE has to stand at global scope. It lets the layout travel as a test table cell,
// which addColumn and QFETCH handle by meta-type in files and badLines.
Q_DECLARE_METATYPE(TFormatReleve)

namespace {

// "payer|dd/MM/yyyy|amount in 1/10000|communication|account", one per movement.
QStringList decrit(const TLectureReleve &l)
{
    // Flattening a movement to one string lets QCOMPARE check order, count and content of the list
    // at once. The amount is printed in raw units, so no rounding or locale enters the comparison:
    // 1.234,56 shows as 12345600.
    QStringList r;
    for (const TMouvement &m : l.Mouvements)
        r << QStringLiteral("%1|%2|%3|%4|%5")
                 .arg(m.Donneur, m.Date.toString(QStringLiteral("dd/MM/yyyy")))
                 .arg(m.Montant.Units())
                 .arg(m.Communication, m.Compte);
    return r;
}

// The byte EA is ê in Windows-1252. A hexadecimal escape runs on while hexadecimal digits follow,
// so it is the t after it that ends it; keep that in mind when changing the word.
QByteArray enTete(int lignes)
{
    QByteArray b;
    for (int i = 1; i <= lignes; ++i)
        b += "Ent\xEAte " + QByteArray::number(i) + ";;;\r\n";
    return b;
}

// A row of n fields, filled with a letter but where given (fields counted from 1).
QByteArray rangee(int n, char remplissage, const QList<QPair<int, QByteArray>> &champs)
{
    // The filler letter makes a value taken from the wrong column show up as x or y instead of
    // passing for an empty field. Field numbers must lie between 1 and n, since the index is not
    // checked: field 2 goes to c[1].
    QList<QByteArray> c(n, QByteArray(1, remplissage));
    for (const auto &[numero, valeur] : champs)
        c[numero - 1] = valeur;
    // Values go in verbatim, without quoting, so a caller that wants a separator or line break
    // inside a field brings its own quotes. The last field is followed directly by the line end.
    return c.join(';') + "\r\n";
}

// A Direct Net row: date 2, account 5, payer 6, amount 11, communication 15.
QByteArray directNet(const QByteArray &date, const QByteArray &montant, const QByteArray &donneur,
                     const QByteArray &compte, const QByteArray &communication)
{
    // The communication is the fifteenth and last field, so these rows also check that the line
    // end does not stick to it.
    return rangee(15, 'x', {{2, date}, {5, compte}, {6, donneur}, {11, montant}, {15, communication}});
}

// A Professionnel row: date 4, account 5, payer 6, communication 9, amount 11.
QByteArray professionnel(const QByteArray &date, const QByteArray &montant, const QByteArray &donneur,
                         const QByteArray &compte, const QByteArray &communication)
{
    return rangee(12, 'y', {{4, date}, {5, compte}, {6, donneur}, {9, communication}, {11, montant}});
}

// The length matters: a run of ten blanks is what closes the payer and account parts inside the
// details field.
const QByteArray DIX = "          ";
// An ING row: date 5, amount 7, details 10.
QByteArray ing(const QByteArray &date, const QByteArray &montant, const QByteArray &details)
{
    // The row has eleven fields, like the header. Fields 6, 9 and 11 hold their own number, which
    // makes a shifted column easy to recognise in a failure.
    return "BE00;1;2;3;" + date + ";6;" + montant + ";EUR;9;" + details + ";11\r\n";
}
QByteArray details(const QByteArray &nom, const QByteArray &compte, const QByteArray &marqueur,
                   const QByteArray &communication)
{
    // The closing blank is there to be lost: the parser drops the last character of the
    // communication, whatever it is. Without it, "octobre" would come back as "octobr".
    return "De: " + nom + DIX + "IBAN: " + compte + DIX + "BIC: GEBABEBB" + DIX + marqueur + communication + " ";
}
const QByteArray ENTETE_ING = "Compte;Nom;Extrait;Mouvement;Date;Valeur;Montant;Devise;Libell\xE9;D\xE9tails;Message\r\n";

} // namespace

// Qt Test runs the private slots and feeds each one from the slot of the same name ending in
// _data. The reading tests share one path: build bytes, write them with ecrit, call LitReleve,
// then compare the list or the message of the exception.
class TestLectureReleves : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dossier;
    // Incremented for each file written, so that no data row reuses the file of an earlier one in
    // the shared folder.
    int m_n = 0;

    // Not a slot, so Qt Test does not take it for a test. The file is opened without the Text flag
    // to keep CR LF and LF exactly as given, and it is closed on return, before the caller reads
    // it. A failed or short write stops the whole program, as later results would mean nothing.
    QString ecrit(const QByteArray &contenu)
    {
        const QString chemin = m_dossier.filePath(QStringLiteral("releve%1.csv").arg(++m_n));
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size())
            qFatal("cannot write %s", qPrintable(chemin));
        return chemin;
    }

private slots:
    void layoutFromSetting()
    {
        QCOMPARE(FormatReleveDuParametre(QString()), TFormatReleve::DirectNet);
        QCOMPARE(FormatReleveDuParametre(QStringLiteral("0")), TFormatReleve::DirectNet);
        QCOMPARE(FormatReleveDuParametre(QStringLiteral("1")), TFormatReleve::Professionnel);
        QCOMPARE(FormatReleveDuParametre(QStringLiteral("2")), TFormatReleve::ING);
        // The setting is not trimmed: " 2" is not taken for "2" and falls back to Direct Net, as
        // an unset value does.
        QCOMPARE(FormatReleveDuParametre(QStringLiteral(" 2")), TFormatReleve::DirectNet);
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("texte");
        // Because -1 stands for a refusal, an amount of exactly minus one unit (-0,0001) cannot be
        // expected in this table.
        QTest::addColumn<qint64>("unites"); // -1: refused
        QTest::newRow("decimal comma") << "25,50" << qint64(255000);
        QTest::newRow("thousands point") << "1.234,56" << qint64(12345600);
        QTest::newRow("two groups") << "-123.456,7" << qint64(-1234567000);
        // The grouping is correct here; it is the size, 12345670000 units, that gets the text
        // refused.
        QTest::newRow("beyond the largest amount") << "1.234.567,00" << qint64(-1);
        // A point only ever groups thousands, so this is one thousand two hundred and thirty-four,
        // not a little over one.
        QTest::newRow("whole thousands") << "1.234" << qint64(12340000);
        QTest::newRow("negative") << "-12,5" << qint64(-125000);
        QTest::newRow("plus sign") << "+3" << qint64(30000);
        QTest::newRow("blanks around") << " 7,00 " << qint64(70000);
        QTest::newRow("blank thousands") << "1 234,56" << qint64(12345600);
        // Two digits after a point do not make a group of three. The text is refused rather than
        // guessed at as 12,50 or 1250.
        QTest::newRow("point as decimal") << "12.50" << qint64(-1);
        QTest::newRow("group of two") << "1.23,00" << qint64(-1);
        QTest::newRow("first group of four") << "1234.567" << qint64(-1);
        QTest::newRow("point after comma") << "1,234.56" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("letters") << "abc" << qint64(-1);
        QTest::newRow("leading point") << ".500" << qint64(-1);
    }

    void amounts()
    {
        QFETCH(QString, texte);
        QFETCH(qint64, unites);
        // The workstation's own locale must play no part.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const std::optional<TMoney> m = ParseMontantFrBE(texte);
        // Reset before the checks, because a failing check returns from the function at once and
        // would leave the American locale set for the tests that follow.
        QLocale::setDefault(QLocale::c());
        if (unites == -1)
            QVERIFY2(!m, qPrintable(texte));
        else {
            // A failure returns here, so the next line never reads an empty optional.
            QVERIFY2(m.has_value(), qPrintable(texte));
            QCOMPARE(m->Units(), unites);
        }
    }

    void ingDate_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("ten characters") << "05-10-2016" << "05/10/2016";
        // The two-digit year is completed with 20, so 16 gives 2016.
        QTest::newRow("eight characters") << "05-10-16" << "05/10/2016";
        QTest::newRow("slashes kept as slashes") << "05/10/2016" << "05/10/2016";
        // Nine characters match neither known length, and the text comes back unchanged.
        QTest::newRow("other length") << "5-10-2016" << "5-10-2016";
        QTest::newRow("empty") << "" << "";
    }

    void ingDate()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        QCOMPARE(ConvertitDateING(texte), attendu);
    }

    void ingLine_data()
    {
        QTest::addColumn<QByteArray>("details");
        QTest::addColumn<QString>("donneur");
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QString>("communication");
        QTest::newRow("structured") << details("DUPONT JEAN", "BE71 0961 2345 6769", "Communication: ",
                                               "+++001/2310/15175+++")
                                    << "DUPONT JEAN" << "BE71 0961 2345 6769" << "+++001/2310/15175+++";
        // Both spellings of the marker occur. The one with a blank before the colon wins, and the
        // other stays as part of the communication.
        QTest::newRow("spaced marker first") << details("A", "BE1", "Communication : ", "libre Communication: x")
                                             << "A" << "BE1" << "libre Communication: x";
        QTest::newRow("personal info") << details("B", "BE2", "Info personnelle: ", "octobre") << "B" << "BE2"
                                       << "octobre";
        // Stars around a structured communication become plus signs, so both ways of writing it
        // give the same text.
        QTest::newRow("stars") << details("C", "BE3", "Communication: ", "***001/2310/15175***") << "C" << "BE3"
                               << "+++001/2310/15175+++";
        QTest::newRow("no marker") << QByteArray("De: D" + DIX + "IBAN: BE4" + DIX + "x") << "D" << "BE4" << "";
        QTest::newRow("no De") << QByteArray("IBAN: BE5" + DIX + "Communication: z ") << "" << "BE5" << "z";
        // Without a run of ten blanks the part runs to its end.
        QTest::newRow("no run of blanks") << QByteArray("De: MARTIN IBAN: BE6 Communication: w.") << "MARTIN"
                                          << "BE6" << "w";
        QTest::newRow("last character dropped") << QByteArray("De: E" + DIX + "Communication: abc") << "E" << ""
                                                << "ab";
    }

    void ingLine()
    {
        QFETCH(QByteArray, details);
        QFETCH(QString, donneur);
        QFETCH(QString, compte);
        QFETCH(QString, communication);
        // The line is parsed without its CR LF. Trimming leaves the blank that ends the details
        // alone, since ";11" still follows it.
        const TChampsING c = AnalyseLigneING(QString::fromLatin1(ing("05-10-2016", "25,00", details)).trimmed());
        QCOMPARE(c.Donneur, donneur);
        QCOMPARE(c.Compte, compte);
        QCOMPARE(c.Communication, communication);
        QCOMPARE(c.Date, QStringLiteral("05/10/2016"));
        QCOMPARE(c.Montant, QStringLiteral("25,00"));
    }

    void files_data()
    {
        QTest::addColumn<TFormatReleve>("format");
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QStringList>("attendu");
        QTest::addColumn<int>("sansDonneur");
        using F = TFormatReleve;

        QTest::newRow("direct net: header only") << F::DirectNet << enTete(13) << QStringList() << 0;
        QTest::newRow("direct net: rows, debit kept, Windows-1252")
            << F::DirectNet
            << enTete(13) + directNet("03/10/2016", "1.234,56", "H\xE9l\xE8ne Dupont", "BE71 0961", "+++001/2310/15175+++")
                   + directNet("04/10/2016", "-12,50", "Banque", "BE00", "frais")
            << QStringList{"Hélène Dupont|03/10/2016|12345600|+++001/2310/15175+++|BE71 0961",
                           "Banque|04/10/2016|-125000|frais|BE00"}
            << 0;
        // A quoted field may hold a separator or a line break, and a doubled quote gives a single
        // one. The header is turned to LF as well, so the whole file uses one kind of line end.
        QTest::newRow("direct net: quoted fields, separator and line break inside, LF")
            << F::DirectNet
            << QByteArray(enTete(13)).replace("\r\n", "\n")
                   + QByteArray("x;\"05/10/2016\";x;x;\"BE1\";\"Martin; Paul\";x;x;x;x;\"7,00\";x;x;x;"
                                "\"ligne 1\nligne \"\"2\"\"\"\n")
            << QStringList{"Martin; Paul|05/10/2016|70000|ligne 1\nligne \"2\"|BE1"} << 0;
        // A row made only of separators counts as blank, just like an empty line, and raises no
        // missing date.
        QTest::newRow("direct net: final line break makes no row, blank line skipped")
            << F::DirectNet
            << enTete(13) + directNet("05/10/2016", "1", "A", "B", "C") + ";;;\r\n" + "\r\n"
            << QStringList{"A|05/10/2016|10000|C|B"} << 0;
        // The header keeps its lone byte EA, which is not valid UTF-8, so the skipped lines must
        // not stop the reading.
        QTest::newRow("direct net: UTF-8 with byte-order mark")
            << F::DirectNet << QByteArray("\xEF\xBB\xBF") + enTete(13) + directNet("05/10/2016", "2,5", "Zo\xC3\xA9", "K", "")
            << QStringList{"Zoé|05/10/2016|25000||K"} << 0;
        // Thirteen lines are skipped without looking at their content, so the only movement is
        // lost and no error is raised.
        QTest::newRow("direct net: twelve header lines leave the first row out")
            << F::DirectNet << enTete(12) + directNet("05/10/2016", "1", "A", "B", "C") << QStringList() << 0;
        // This layout skips one line more than Direct Net. The communication stays text and keeps
        // its leading zeros.
        QTest::newRow("professionnel: fourteen header lines")
            << F::Professionnel
            << enTete(14) + professionnel("06/10/2016", "50,00", "Petit", "BE9", "000123456789")
            << QStringList{"Petit|06/10/2016|500000|000123456789|BE9"} << 0;

        QTest::newRow("ing: header only gives an empty list") << F::ING << ENTETE_ING << QStringList() << 0;
        QTest::newRow("ing: header only, no final line break") << F::ING << ENTETE_ING.chopped(2) << QStringList()
                                                               << 0;
        // Unlike Direct Net, this layout leaves the debit out of the list. Three lines have no
        // payer and two of them are counted; none becomes a movement.
        QTest::newRow("ing: credit, debit, nameless lines, blank line")
            << F::ING
            << ENTETE_ING + ing("05-10-2016", "1.025,00", details("DUPONT", "BE1", "Communication: ", "***001/2310/15175***"))
                   + ing("06-10-2016", "-40,00", details("EDF", "BE2", "Communication: ", "facture")) + "  \r\n"
                   + ing("07-10-16", "0,00", "Versement" + DIX + "Communication: x ")
                   + ing("08-10-2016", "5,00", "Int\xE9r\xEAts ")
                   + ing("09-10-2016", "-5,00", "Frais ")
            << QStringList{"DUPONT|05/10/2016|10250000|+++001/2310/15175+++|BE1"} << 2;
        QTest::newRow("ing: slashed date, eight-character date")
            << F::ING
            << ENTETE_ING + ing("05/10/2016", "1,00", details("A", "B", "Communication: ", "c"))
                   + ing("06-10-16", "2,00", details("D", "E", "Communication: ", "f"))
            << QStringList{"A|05/10/2016|10000|c|B", "D|06/10/2016|20000|f|E"} << 0;
    }

    void files()
    {
        QFETCH(TFormatReleve, format);
        QFETCH(QByteArray, contenu);
        QFETCH(QStringList, attendu);
        QFETCH(int, sansDonneur);
        const TLectureReleve l = LitReleve(ecrit(contenu), format);
        QCOMPARE(decrit(l), attendu);
        QCOMPARE(l.SansDonneur, sansDonneur);
    }

    void badLines_data()
    {
        QTest::addColumn<TFormatReleve>("format");
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QString>("message"); // after the file's name
        using F = TFormatReleve;
        const QByteArray bon = directNet("03/10/2016", "1,00", "A", "B", "C");
        QTest::newRow("direct net: date") << F::DirectNet << enTete(13) + bon + directNet("32/10/2016", "1,00", "A", "B", "C")
                                          << " », ligne 15, champ 2 (date du virement) : « 32/10/2016 » n'est pas une date "
                                             "jour/mois/année.";
        QTest::newRow("direct net: empty date") << F::DirectNet << enTete(13) + directNet("", "1,00", "A", "B", "C")
                                                << " », ligne 14, champ 2 (date du virement) : la date manque.";
        QTest::newRow("direct net: amount with a decimal point")
            << F::DirectNet << enTete(13) + directNet("03/10/2016", "12.50", "A", "B", "C")
            << " », ligne 14, champ 11 (montant) : « 12.50 » n'est pas un montant (virgule pour les décimales, point "
               "entre les milliers).";
        // One character over the limit of 250. The account has its own, lower limit of 50.
        QTest::newRow("direct net: payer too long")
            << F::DirectNet << enTete(13) + directNet("03/10/2016", "1", QByteArray(251, 'n'), "B", "C")
            << " », ligne 14, champ 6 (nom du donneur d'ordre) : le texte a 251 caractères, 250 au plus peuvent être "
               "enregistrés.";
        QTest::newRow("direct net: account too long")
            << F::DirectNet << enTete(13) + directNet("03/10/2016", "1", "A", QByteArray(51, '9'), "C")
            << " », ligne 14, champ 5 (numéro de compte) : le texte a 51 caractères, 50 au plus peuvent être "
               "enregistrés.";
        QTest::newRow("professionnel: communication too long")
            << F::Professionnel << enTete(14) + professionnel("03/10/2016", "1", "A", "B", QByteArray(251, 'c'))
            << " », ligne 15, champ 9 (communication) : le texte a 251 caractères, 250 au plus peuvent être "
               "enregistrés.";
        QTest::newRow("professionnel: date counted after a quoted line break")
            << F::Professionnel
            << enTete(14) + professionnel("03/10/2016", "1", "A", "B", "\"c\r\nd\"")
                   + professionnel("03/13/2016", "1", "A", "B", "C")
            << " », ligne 17, champ 4 (date du virement) : « 03/13/2016 » n'est pas une date jour/mois/année.";
        QTest::newRow("ing: amount") << F::ING << ENTETE_ING + ing("05-10-2016", "1.5", details("A", "B", "Communication: ", "c"))
                                     << " », ligne 2, champ 7 (montant) : « 1.5 » n'est pas un montant (virgule pour les "
                                        "décimales, point entre les milliers).";
        QTest::newRow("ing: date") << F::ING << ENTETE_ING + "\r\n" + ing("2016-10-05", "1,00", details("A", "B", "Communication: ", "c"))
                                   << " », ligne 3, champ 5 (date du virement) : « 2016-10-05 » n'est pas une date "
                                      "jour/mois/année.";
        // Date and amount are checked even on a line without a payer, which would give no movement
        // anyway.
        QTest::newRow("ing: date of a nameless line") << F::ING << ENTETE_ING + ing("", "1,00", "rien ")
                                                      << " », ligne 2, champ 5 (date du virement) : la date manque.";
        QTest::newRow("ing: no amount") << F::ING << ENTETE_ING + ing("05-10-2016", "", "rien ")
                                        << " », ligne 2, champ 7 (montant) : le montant manque.";
        // With no run of blanks and no marker the name runs to the end of the details, and all 260
        // characters count. The message names field 10 because the payer is cut out of the
        // details.
        QTest::newRow("ing: payer too long") << F::ING << ENTETE_ING + ing("05-10-2016", "1,00", "De: " + QByteArray(260, 'x'))
                                             << " », ligne 2, champ 10 (nom du donneur d'ordre) : le texte a 260 "
                                                "caractères, 250 au plus peuvent être enregistrés.";
    }

    void badLines()
    {
        QFETCH(TFormatReleve, format);
        QFETCH(QByteArray, contenu);
        QFETCH(QString, message);
        const QString chemin = ecrit(contenu);
        try {
            LitReleve(chemin, format);
            QFAIL("the file was read");
        } catch (const EImportVirements &e) {
            // The whole message is compared, path included, so a change of wording in the reader
            // has to be repeated in the table.
            QCOMPARE(e.Message(), QStringLiteral("Fichier « ") + chemin + message);
        }
    }

    void unreadableFile()
    {
        const QString absent = m_dossier.filePath(QStringLiteral("absent.csv"));
        // Here only the presence of the path is required, and EScolaro is caught rather than
        // EImportVirements.
        for (TFormatReleve f : {TFormatReleve::DirectNet, TFormatReleve::ING}) {
            try {
                LitReleve(absent, f);
                QFAIL("a missing file was read");
            } catch (const EScolaro &e) {
                QVERIFY2(e.Message().contains(absent), qPrintable(e.Message()));
            }
        }
    }
};

// The guiless main needs no display. The moc file included after it is required because the
// Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestLectureReleves)
#include "tst_LectureReleves.moc"
