/*
 * Checks conversions of dates, times, money and text, together with the choice of the temporary
 * folder, against expected values written out by hand. The larger groups are tables: a _data slot
 * fills the rows and the slot of the same name fetches them and compares. Several tests also feed
 * a result back through the opposite function, so a change to one format has to be matched in its
 * parser. Two states belong to the whole process: the default locale, set before the other tests,
 * and the environment variables, which one test changes and then puts back.
 */
#include "core/toolbox/ToolBox.h"

#include <QDir>
#include <QLocale>
#include <QTest>

class TestToolBox : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this slot once before the others. With an American default, a function that
    // relied on the default locale would give "Tuesday" or month-first dates and fail the tables
    // below.
    void initTestCase()
    {
        // Names must be French whatever the workstation says.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // The year is the one in which the school year begins. Months 9 to 12 stay in it and months 1
    // to 8 fall in the next: 9 with 2015 is September 2015, 8 with 2015 is August 2016.
    void monthRange_data()
    {
        QTest::addColumn<int>("mois");
        QTest::addColumn<int>("annee");
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::newRow("janvier dans l'année suivante") << 1 << 2015 << QDate(2016, 1, 1) << QDate(2016, 1, 31);
        // The leap year is judged on the calendar year reached, not on the one passed: 2016 is a
        // leap year, but its school year has February in 2017, with 28 days.
        QTest::newRow("février non bissextile") << 2 << 2016 << QDate(2017, 2, 1) << QDate(2017, 2, 28);
        QTest::newRow("février bissextile") << 2 << 2015 << QDate(2016, 2, 1) << QDate(2016, 2, 29);
        // 2099 leads to February 2100, a year divisible by 100 but not by 400, hence 28 days.
        QTest::newRow("février 2100 non bissextile") << 2 << 2099 << QDate(2100, 2, 1) << QDate(2100, 2, 28);
        QTest::newRow("septembre dans l'année même") << 9 << 2015 << QDate(2015, 9, 1) << QDate(2015, 9, 30);
        QTest::newRow("décembre, fin d'année civile") << 12 << 2015 << QDate(2015, 12, 1) << QDate(2015, 12, 31);
        QTest::newRow("août, dernier mois de N+1") << 8 << 2015 << QDate(2016, 8, 1) << QDate(2016, 8, 31);
        // A month outside 1 to 12 raises no exception: the caller must look for invalid dates.
        QTest::newRow("mois 0") << 0 << 2015 << QDate() << QDate();
        QTest::newRow("mois 13") << 13 << 2015 << QDate() << QDate();
    }
    void monthRange()
    {
        QFETCH(int, mois);
        QFETCH(int, annee);
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QDate d, f;
        MonthRange(mois, annee, d, f);
        QCOMPARE(d, debut);
        QCOMPARE(f, fin);
    }

    // The school year runs from 1 September to 30 June, so July and August lie outside this range,
    // even though CalendarYearOfSchoolMonth still places August in the second year. One day less,
    // or another starting year, is enough for the period not to count as whole.
    void schoolYear()
    {
        QDate d, f;
        SchoolYearRange(2015, d, f);
        QCOMPARE(d, QDate(2015, 9, 1));
        QCOMPARE(f, QDate(2016, 6, 30));
        QVERIFY(IsWholeSchoolYear(2015, d, f));
        QVERIFY(!IsWholeSchoolYear(2015, d, f.addDays(-1)));
        QVERIFY(!IsWholeSchoolYear(2016, d, f));
        QCOMPARE(CalendarYearOfSchoolMonth(9, 2015), 2015);
        QCOMPARE(CalendarYearOfSchoolMonth(8, 2015), 2016);
        QCOMPARE(CalendarYearOfSchoolMonth(1, 2015), 2016);
    }

    // The column moisEntier is the month the period covers exactly, or 0 when there is none. The
    // last two columns concern the month in mois: whether it lies entirely in the period, and
    // whether its first day does.
    void periods_data()
    {
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<int>("moisEntier");
        QTest::addColumn<int>("mois");
        QTest::addColumn<bool>("dedans");
        QTest::addColumn<bool>("commenceDedans");
        QTest::newRow("octobre entier") << QDate(2015, 10, 1) << QDate(2015, 10, 31) << 10 << 10 << true << true;
        // The three answers part here: without 31 October the period is not a whole month and does
        // not contain October, yet 1 October is still in it.
        QTest::newRow("octobre moins un jour") << QDate(2015, 10, 1) << QDate(2015, 10, 30) << 0 << 10 << false << true;
        QTest::newRow("février bissextile entier") << QDate(2016, 2, 1) << QDate(2016, 2, 29) << 2 << 2 << true << true;
        QTest::newRow("février sans le 29") << QDate(2016, 2, 1) << QDate(2016, 2, 28) << 0 << 2 << false << true;
        // Ten months are not one whole month, hence 0, while January, reached as January 2016,
        // lies wholly inside.
        QTest::newRow("année scolaire, janvier") << QDate(2015, 9, 1) << QDate(2016, 6, 30) << 0 << 1 << true << true;
        QTest::newRow("année scolaire, juillet") << QDate(2015, 9, 1) << QDate(2016, 6, 30) << 0 << 7 << false << false;
        // The period begins on the 2nd, after the first day of October, so the month neither lies
        // in it nor starts in it.
        QTest::newRow("mi-mois: ne commence pas dedans") << QDate(2015, 10, 2) << QDate(2015, 11, 30) << 0 << 10 << false << false;
        QTest::newRow("mois 0") << QDate(2015, 9, 1) << QDate(2016, 6, 30) << 0 << 0 << false << false;
    }
    void periods()
    {
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QFETCH(int, moisEntier);
        QFETCH(int, mois);
        QFETCH(bool, dedans);
        QFETCH(bool, commenceDedans);
        QCOMPARE(WholeMonthOfPeriod(2015, debut, fin), moisEntier);
        QCOMPARE(MonthWithinPeriod(mois, 2015, debut, fin), dedans);
        QCOMPARE(MonthStartsWithinPeriod(mois, 2015, debut, fin), commenceDedans);
    }

    // Quarters follow the calendar year: with 2016, quarter 1 begins in January 2016, with no
    // shift to the next year as in MonthRange. Numbers outside 1 to 4 give invalid dates.
    void quarters_data()
    {
        QTest::addColumn<int>("trimestre");
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::newRow("1") << 1 << QDate(2016, 1, 1) << QDate(2016, 3, 31);
        QTest::newRow("2") << 2 << QDate(2016, 4, 1) << QDate(2016, 6, 30);
        QTest::newRow("3") << 3 << QDate(2016, 7, 1) << QDate(2016, 9, 30);
        QTest::newRow("4") << 4 << QDate(2016, 10, 1) << QDate(2016, 12, 31);
        QTest::newRow("5") << 5 << QDate() << QDate();
        QTest::newRow("0") << 0 << QDate() << QDate();
    }
    void quarters()
    {
        QFETCH(int, trimestre);
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QDate d, f;
        QuarterRange(trimestre, 2016, d, f);
        QCOMPARE(d, debut);
        QCOMPARE(f, fin);
        // The way back is checked on both ends of the quarter, so an error at its limits shows up.
        // The rows for quarters 0 and 5 have no date to give to QuarterOf.
        if (debut.isValid()) {
            QCOMPARE(QuarterOf(debut), trimestre);
            QCOMPARE(QuarterOf(fin), trimestre);
        }
    }

    // The columns court and sql differ by the order of day and month: 1 March 2016 is 01/03/2016
    // in the first and 03/01/2016 in the second. Swapping them would still give a valid date for
    // days up to 12, hence the rows with days 15 and 25.
    void formats_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("court");
        // QFETCH uses one name for both the column and the variable, and long is a C++ keyword,
        // hence the underscore.
        QTest::addColumn<QString>("long_");
        QTest::addColumn<QString>("avecJour");
        QTest::addColumn<QString>("jourMois");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("compact");
        // The long forms write the day without a leading zero and without "1er", unlike the short
        // and compact forms, which keep two digits.
        QTest::newRow("1 mars 2016") << QDate(2016, 3, 1) << "01/03/2016" << "1 mars 2016" << "mardi 1 mars 2016"
                                     << "mardi 1 mars" << "03/01/2016" << "20160301";
        QTest::newRow("accents") << QDate(2015, 8, 15) << "15/08/2015" << "15 août 2015" << "samedi 15 août 2015"
                                 << "samedi 15 août" << "08/15/2015" << "20150815";
        QTest::newRow("décembre, dimanche") << QDate(2016, 12, 25) << "25/12/2016" << "25 décembre 2016"
                                            << "dimanche 25 décembre 2016" << "dimanche 25 décembre"
                                            << "12/25/2016" << "20161225";
        // No date gives an empty text in the six formats, never a placeholder.
        QTest::newRow("aucune date") << QDate() << "" << "" << "" << "" << "" << "";
    }
    void formats()
    {
        QFETCH(QDate, date);
        QFETCH(QString, court);
        QFETCH(QString, long_);
        QFETCH(QString, avecJour);
        QFETCH(QString, jourMois);
        QFETCH(QString, sql);
        QFETCH(QString, compact);
        QCOMPARE(DateToStrOrEmpty(date), court);
        QCOMPARE(FormatDateLong(date), long_);
        QCOMPARE(FormatDateLongWithWeekday(date), avecJour);
        QCOMPARE(FormatDayMonthWithWeekday(date), jourMois);
        QCOMPARE(DateToSqlText(date), sql);
        QCOMPARE(FormatDateCompact(date), compact);
        // The way back is tried for real dates alone, because ParseDateCompact throws on the empty
        // text that a missing date produces.
        if (date.isValid()) {
            QCOMPARE(DateToSqlLiteral(date), QLatin1Char('\'') + sql + QLatin1Char('\''));
            QCOMPARE(ParseDateCompact(compact), date);
            QCOMPARE(ParseDateSlash(court), date);
        }
    }

    // Zero is shown as nothing, so IntToStrOrEmpty suits values where 0 means none. A
    // default-constructed THeure likewise gives an empty text in both time formats.
    void numbersAndTimes()
    {
        QCOMPARE(IntToStrOrEmpty(0), QString());
        QCOMPARE(IntToStrOrEmpty(-12), QStringLiteral("-12"));
        QCOMPARE(TimeToHourStrOrEmpty(THeure::FromHMS(8, 30)), QStringLiteral("08h30"));
        QCOMPARE(TimeToStrOrEmpty(THeure::FromHMS(8, 30)), QStringLiteral("08:30"));
        QCOMPARE(TimeToHourStrOrEmpty(THeure()), QString());
        QCOMPARE(TimeToStrOrEmpty(THeure()), QString());
        // Seconds are not shown and never round a minute up.
        QCOMPARE(TimeToStrOrEmpty(THeure::FromHMS(12, 0, 59, 9999)), QStringLiteral("12:00"));
    }

    // One euro is 10000 units, so 705500 units make 70,55 €. The expected texts use a point for
    // thousands and a comma for decimals, whatever the default locale.
    void formatMoney_data()
    {
        QTest::addColumn<qint64>("unites");
        QTest::addColumn<QString>("texte");
        QTest::newRow("zéro") << qint64(0) << "0,00 €";
        QTest::newRow("17 x 4,15") << qint64(705500) << "70,55 €";
        QTest::newRow("milliers") << qint64(12345600) << "1.234,56 €";
        // 9999999999 units are 999.999,9999 €: rounding to the cent carries through every digit
        // and adds a second thousands separator, so rounding has to come before grouping.
        QTest::newRow("million") << qint64(9999999999) << "1.000.000,00 €";
        QTest::newRow("négatif") << qint64(-35000) << "-3,50 €";
        // 50 units are half a cent. Halves move away from zero on both sides: 50 gives 0,01 and
        // -50 gives -0,01.
        QTest::newRow("demi-centime arrondi vers le haut") << qint64(50) << "0,01 €";
        QTest::newRow("demi-centime négatif") << qint64(-50) << "-0,01 €";
        QTest::newRow("999 sans séparateur") << qint64(9990000) << "999,00 €";
    }
    void formatMoney()
    {
        QFETCH(qint64, unites);
        QFETCH(QString, texte);
        QCOMPARE(FormatMoney(TMoney::FromUnits(unites)), texte);
        // The sign that is left out is the euro symbol with its space. The minus stays: -35000
        // units give "-3,50".
        QCOMPARE(FormatMoneyNoSign(TMoney::FromUnits(unites)) + QStringLiteral(" €"), texte);
    }

    // A text that is not a date gives an invalid QDate, where the compact parser throws. Blanks
    // around a part are accepted, and 30 December 1899 is the first day taken.
    void parseSlash_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QDate>("date");
        QTest::newRow("blancs dans les parties") << "3/ 7 /2016" << QDate(2016, 7, 3);
        QTest::newRow("31 février") << "31/02/2016" << QDate();
        QTest::newRow("29 février bissextile") << "29/02/2016" << QDate(2016, 2, 29);
        QTest::newRow("29 février non bissextile") << "29/02/2017" << QDate();
        QTest::newRow("partie manquante") << "3/7" << QDate();
        QTest::newRow("pas un nombre") << "3/juillet/2016" << QDate();
        QTest::newRow("vide") << "" << QDate();
        QTest::newRow("avant 30 décembre 1899") << "29/12/1899" << QDate();
        QTest::newRow("30 décembre 1899") << "30/12/1899" << QDate(1899, 12, 30);
    }
    void parseSlash()
    {
        QFETCH(QString, texte);
        QFETCH(QDate, date);
        QCOMPARE(ParseDateSlash(texte), date);
        // The same table serves both parsers: the slashes are turned into dashes and the result
        // must be identical, refusals included.
        QCOMPARE(ParseDateDash(QString(texte).replace(QLatin1Char('/'), QLatin1Char('-'))), date);
        // The other separator is not taken.
        if (date.isValid())
            QCOMPARE(ParseDateDash(texte), QDate());
    }

    // The compact parsers read a fixed number of leading characters, 8 for a date and 4 for a
    // time, and ignore what follows: "074512" gives 7:45 and its seconds are lost. Texts that are
    // too short or hold other characters throw EConversion.
    void parseCompact()
    {
        QCOMPARE(ParseDateCompact(QStringLiteral("20160907")), QDate(2016, 9, 7));
        QCOMPARE(ParseTimeCompact(QStringLiteral("0745")), THeure::FromHMS(7, 45));
        QCOMPARE(ParseDateCompact(QStringLiteral("20160907;x")), QDate(2016, 9, 7));
        QCOMPARE(ParseTimeCompact(QStringLiteral("074512")), THeure::FromHMS(7, 45));
        for (const char *faux : {"20160230", "2016097", "2016a907", ""})
            QVERIFY_THROWS_EXCEPTION(EConversion, ParseDateCompact(QString::fromLatin1(faux)));
        // Midnight written as 2400 is refused like any hour above 23, and "7:45" has the right
        // length but a colon in place of a digit.
        for (const char *faux : {"2460", "2400", "7:45", "07", ""})
            QVERIFY_THROWS_EXCEPTION(EConversion, ParseTimeCompact(QString::fromLatin1(faux)));
    }

    // The two functions answer different questions. IsInteger accepts a leading blank, a minus and
    // a hexadecimal number after "$", but no trailing blank; IsDigitsOnly refuses these and the
    // empty text.
    void integers_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("entier");
        QTest::addColumn<bool>("chiffres");
        QTest::newRow("123") << "123" << true << true;
        QTest::newRow("blanc devant") << " 123" << true << false;
        QTest::newRow("blanc derrière") << "123 " << false << false;
        QTest::newRow("vide") << "" << false << false;
        QTest::newRow("blancs") << "  " << false << false;
        QTest::newRow("négatif") << "-5" << true << false;
        QTest::newRow("hexadécimal") << "$1F" << true << false;
        QTest::newRow("décimal") << "1,5" << false << false;
        // The value is above 2147483647, the largest 32-bit integer, so it is not an integer here
        // although it consists of digits. A text that passes IsDigitsOnly may therefore still fail
        // to convert.
        QTest::newRow("trop grand") << "99999999999" << false << true;
    }
    void integers()
    {
        QFETCH(QString, texte);
        QFETCH(bool, entier);
        QFETCH(bool, chiffres);
        QCOMPARE(IsInteger(texte), entier);
        QCOMPARE(IsDigitsOnly(texte), chiffres);
    }

    // SplitTokens skips empty fields at the start and in the middle, so a field's position is
    // lost. SplitKeepEmpty puts TokenVide in their place and keeps the positions. In both, a
    // single final separator closes the last field and opens no other.
    void tokens_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<QStringList>("avecVides");
        const QString v = TokenVide;
        QTest::newRow("a;;b") << "a;;b" << QStringList{"a", "b"} << QStringList{"a", v, "b"};
        QTest::newRow("vide en tête") << ";a" << QStringList{"a"} << QStringList{v, "a"};
        QTest::newRow("séparateur final") << "a;b;" << QStringList{"a", "b"} << QStringList{"a", "b"};
        // The first separator ends "a" and the second has nothing behind it. SplitTokens still
        // returns an empty token for it, the one case here where it does not skip an empty field;
        // SplitKeepEmpty returns its marker.
        QTest::newRow("deux séparateurs finaux") << "a;;" << QStringList{"a", ""} << QStringList{"a", v};
        QTest::newRow("rien") << "" << QStringList{} << QStringList{};
        QTest::newRow("un champ") << "abc" << QStringList{"abc"} << QStringList{"abc"};
    }
    void tokens()
    {
        QFETCH(QString, texte);
        QFETCH(QStringList, tokens);
        QFETCH(QStringList, avecVides);
        QStringList a, b;
        SplitTokens(texte, QLatin1Char(';'), a);
        SplitKeepEmpty(texte, QLatin1Char(';'), b);
        QCOMPARE(a, tokens);
        QCOMPARE(b, avecVides);
    }

    // Positions count from 1. The two leading separators are skipped, "ab" takes positions 3 and
    // 4, and pos moves past the separator at 5 to reach 6. After "cd" it is 8, one past the end of
    // the 7 characters, which tells a loop to stop.
    void nextTokenMovesPastSeparator()
    {
        int pos = 1;
        QCOMPARE(NextToken(QStringLiteral(";;ab;cd"), QLatin1Char(';'), pos), QStringLiteral("ab"));
        QCOMPARE(pos, 6);
        QCOMPARE(NextToken(QStringLiteral(";;ab;cd"), QLatin1Char(';'), pos), QStringLiteral("cd"));
        QCOMPARE(pos, 8);
    }

    void texts()
    {
        // The replacement is repeated until the searched text is gone: twelve "+" become six after
        // one pass and three after the next. A single pass would stop at six.
        QCOMPARE(ReplaceAll(QString(12, QLatin1Char('+')), QStringLiteral("++++++"), QStringLiteral("+++")),
                 QStringLiteral("+++"));
        QCOMPARE(ReplaceAll(QStringLiteral("a  b   c"), QStringLiteral("  "), QStringLiteral(" ")),
                 QStringLiteral("a b c"));
        QCOMPARE(ReplaceAll(QStringLiteral("a-b-c"), QStringLiteral("-"), QString()), QStringLiteral("abc"));
        // A replacement holding the searched text must not hang.
        QCOMPARE(ReplaceAll(QStringLiteral("a.b"), QStringLiteral("."), QStringLiteral("..")), QStringLiteral("a..b"));
        // An empty searched text leaves the input as it is.
        QCOMPARE(ReplaceAll(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
        // CR LF alone is replaced, by one space; the lone LF after "b" stays. ChampCsv differs on
        // this point, since it turns a lone LF into a space too.
        QCOMPARE(LineBreaksToSpaces(QStringLiteral("a\r\nb\nc\r\n")), QStringLiteral("a b\nc "));
        const QVector<int> v{4, 8, 15};
        // The two searches take their arguments in opposite orders. Positions count from 0, and -1
        // means the value is absent.
        QCOMPARE(IndexOfInteger(15, v), 2);
        QCOMPARE(IndexInIntegerArray(v, 16), -1);
    }

    // The order of choice is TEMP, TMP, USERPROFILE, then Qt's own temporary folder. A variable
    // that is empty or holds blanks counts as missing, as the first check shows with two spaces in
    // TEMP. The present values are saved first because the environment is shared by the whole
    // process.
    void tempFolder()
    {
        const QByteArray temp = qgetenv("TEMP"), tmp = qgetenv("TMP"), profil = qgetenv("USERPROFILE");
        qputenv("TEMP", "  ");
        qputenv("TMP", "/tmp/b");
        qputenv("USERPROFILE", "/home/c");
        QCOMPARE(GetTempFolder(), QStringLiteral("/tmp/b"));
        qputenv("TEMP", "/tmp/a");
        QCOMPARE(GetTempFolder(), QStringLiteral("/tmp/a"));
        qunsetenv("TEMP");
        qputenv("TMP", "");
        QCOMPARE(GetTempFolder(), QStringLiteral("/home/c"));
        qunsetenv("TMP");
        qunsetenv("USERPROFILE");
        QCOMPARE(GetTempFolder(), QDir::tempPath());
        // qgetenv returns a null array for a variable that did not exist. It is then removed again
        // rather than set to an empty text, so the environment is put back exactly.
        auto remet = [](const char *nom, const QByteArray &valeur) {
            if (valeur.isNull())
                qunsetenv(nom);
            else
                qputenv(nom, valeur);
        };
        remet("TEMP", temp);
        remet("TMP", tmp);
        remet("USERPROFILE", profil);
    }

    // Days are counted from 30 December 1899, which makes 1 March 2016 day 42430. Zero is reserved
    // for "no date" in both directions and does not give that first day.
    void dayCounts()
    {
        QCOMPARE(DateFromDayCount(0), QDate());
        QCOMPARE(DateFromDayCount(42430), QDate(2016, 3, 1));
        QCOMPARE(DayCountOfDate(QDate(2016, 3, 1)), qint64(42430));
        QCOMPARE(DayCountOfDate(QDate()), qint64(0));
    }

    // A date typed by the user: day first whatever the locale; a year of one
    // or two digits in the hundred years ending with today's year.
    void parseTyped_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QDate>("aujourdhui");
        QTest::addColumn<QDate>("attendu");
        // Today's date is passed as an argument, so the two-digit years give the same result on
        // whatever day the test runs.
        const QDate t2025(2025, 10, 15);
        QTest::newRow("complète") << "03/07/2016" << t2025 << QDate(2016, 7, 3);
        QTest::newRow("jour avant mois") << "7/3/2016" << t2025 << QDate(2016, 3, 7);
        QTest::newRow("deux chiffres passés") << "3/7/16" << t2025 << QDate(2016, 7, 3);
        QTest::newRow("deux chiffres = cette année") << "3/7/25" << t2025 << QDate(2025, 7, 3);
        // With 2025 as the current year the hundred years are 1926 to 2025: 25 is still 2025, but
        // 26 goes back to 1926.
        QTest::newRow("deux chiffres au-delà") << "3/7/26" << t2025 << QDate(1926, 7, 3);
        QTest::newRow("00 en 2025") << "1/1/00" << t2025 << QDate(2000, 1, 1);
        QTest::newRow("99 en 2025") << "1/1/99" << t2025 << QDate(1999, 1, 1);
        QTest::newRow("un chiffre") << "1/1/5" << t2025 << QDate(2005, 1, 1);
        QTest::newRow("16 en 2016") << "1/1/16" << QDate(2016, 1, 1) << QDate(2016, 1, 1);
        // In 2115 the hundred years begin in 2016, so 16 is the oldest year they hold; the century
        // is not simply the current one.
        QTest::newRow("16 en 2115") << "1/1/16" << QDate(2115, 1, 1) << QDate(2016, 1, 1);
        QTest::newRow("points") << "12.11.2010" << t2025 << QDate(2010, 11, 12);
        QTest::newRow("tirets et blancs") << " 12 - 11 - 10 " << t2025 << QDate(2010, 11, 12);
        QTest::newRow("29 février bissextile") << "29/02/2016" << t2025 << QDate(2016, 2, 29);
        QTest::newRow("29 février non bissextile") << "29/02/2015" << t2025 << QDate();
        QTest::newRow("mois 13") << "01/13/2016" << t2025 << QDate();
        // Slashes, points and dashes are each accepted, but the same one must separate the three
        // parts.
        QTest::newRow("séparateurs mêlés") << "3/7-2016" << t2025 << QDate();
        // A year of three digits is refused rather than completed, as are signs, letters and a
        // missing part. Each refusal gives an invalid date and no exception.
        QTest::newRow("trois chiffres") << "3/7/916" << t2025 << QDate();
        QTest::newRow("deux parties") << "3/7" << t2025 << QDate();
        QTest::newRow("vide") << "" << t2025 << QDate();
        QTest::newRow("lettres") << "3/juillet/2016" << t2025 << QDate();
        QTest::newRow("signe") << "+3/7/2016" << t2025 << QDate();
        QTest::newRow("avant 1900") << "1/1/1850" << t2025 << QDate();
    }

    void parseTyped()
    {
        QFETCH(QString, texte);
        QFETCH(QDate, aujourdhui);
        QFETCH(QDate, attendu);
        QCOMPARE(ParseTypedDate(texte, aujourdhui), attendu);
    }

    // The ten school months as listed, and back.
    void schoolMonthIndex_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("mois");
        QTest::newRow("septembre") << QDate(2025, 9, 1) << 0 << 9;
        QTest::newRow("décembre") << QDate(2025, 12, 31) << 3 << 12;
        QTest::newRow("janvier") << QDate(2026, 1, 1) << 4 << 1;
        QTest::newRow("juin") << QDate(2026, 6, 30) << 9 << 6;
        QTest::newRow("juillet") << QDate(2026, 7, 1) << -1 << 0;
        QTest::newRow("août") << QDate(2026, 8, 31) << -1 << 0;
        QTest::newRow("pas de date") << QDate() << -1 << 0;
    }

    void schoolMonthIndex()
    {
        QFETCH(QDate, date);
        QFETCH(int, position);
        QFETCH(int, mois);
        QCOMPARE(SchoolMonthIndex(date), position);
        // The position -1 is passed on as well and must give month 0, so a caller can chain the
        // two functions without testing in between.
        QCOMPARE(MonthOfSchoolMonthIndex(position), mois);
        // 10 is the first position after June and is refused with 0, like -1.
        QCOMPARE(MonthOfSchoolMonthIndex(10), 0);
    }
};

// This macro defines a main of its own, so these tests are built as a separate program from those
// of FichierCsv.
QTEST_GUILESS_MAIN(TestToolBox)
#include "tst_ToolBox.moc"
