/*
 * Checks THeure as a time of day and as a duration, counted in ten-thousandths of a second. Exact
 * values are built with FromHMS or FromUnits, then compared after arithmetic, rounding, parsing,
 * formatting and conversion to and from QTime and SQL values. The table-driven tests take their
 * rows from the slot of the same name ending in _data. The clock test is the one that touches
 * shared state: it fixes the time in Horloge before asking THeure for the present time.
 */
#include "core/model/Heure.h"
#include "core/platform/Horloge.h"

#include <QTest>

class TestHeure : public QObject
{
    Q_OBJECT
private slots:
    void dailyFlatRateShiftIsExact()
    {
        // The care reading of the daily flat rate enters 8.64 seconds after its meal.
        const THeure repas = THeure::FromHMS(12, 0);
        // With 10000 units to the second, 86400 units are 8.64 seconds; the fourth argument of
        // FromHMS below is the 6400 units left after 8 whole seconds.
        const THeure garderie = repas + THeure::FromUnits(86400);
        QCOMPARE(garderie, THeure::FromHMS(12, 0, 8, 6400));
        QVERIFY(garderie != repas);
        // The text cuts the fraction off: 8.64 seconds show as 08, not 09. QTime keeps
        // milliseconds, so 0.64 second survives the round trip as 640.
        QCOMPARE(garderie.ToTextWithSeconds(), QStringLiteral("12:00:08"));
        QCOMPARE(garderie.ToQTime(), QTime(12, 0, 8, 640));
        QCOMPARE(THeure::FromQTime(QTime(12, 0, 8, 640)), garderie);
    }

    void spans_data()
    {
        QTest::addColumn<THeure>("debut");
        QTest::addColumn<THeure>("fin");
        QTest::addColumn<qint64>("secondes");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<qint64>("minutesArrondies");
        QTest::newRow("trente minutes pile") << THeure::FromHMS(16, 0) << THeure::FromHMS(16, 30) << qint64(1800)
                                             << qint64(30) << qint64(30);
        // Span gives the distance between two times whatever their order, so swapped bounds still
        // yield 1800 seconds.
        QTest::newRow("à l'envers") << THeure::FromHMS(16, 30) << THeure::FromHMS(16, 0) << qint64(1800)
                                    << qint64(30) << qint64(30);
        // 60.5 minutes lie halfway and go to the even 60, while 61.5 in the next row goes to 62.
        // TotalMinutes simply drops the seconds in both.
        QTest::newRow("60 min 30 s, demi vers le pair") << THeure::FromHMS(16, 0) << THeure::FromHMS(17, 0, 30)
                                                        << qint64(3630) << qint64(60) << qint64(60);
        QTest::newRow("61 min 30 s, demi vers le pair") << THeure::FromHMS(16, 0) << THeure::FromHMS(17, 1, 30)
                                                        << qint64(3690) << qint64(61) << qint64(62);
        QTest::newRow("29 min 31 s") << THeure::FromHMS(16, 0) << THeure::FromHMS(16, 29, 31) << qint64(1771)
                                     << qint64(29) << qint64(30);
        // Rounding can reach 1440, a full day, although the last whole minute is 1439.
        QTest::newRow("toute la journée") << THeure() << THeure::FromHMS(23, 59, 59) << qint64(86399)
                                          << qint64(1439) << qint64(1440);
    }
    void spans()
    {
        QFETCH(THeure, debut);
        QFETCH(THeure, fin);
        QFETCH(qint64, secondes);
        QFETCH(qint64, minutes);
        QFETCH(qint64, minutesArrondies);
        const THeure duree = THeure::Span(debut, fin);
        QCOMPARE(duree.TotalSeconds(), secondes);
        QCOMPARE(duree.TotalMinutes(), minutes);
        QCOMPARE(duree.MinutesRoundedHalfEven(), minutesArrondies);
        // Bounds on whole seconds must give a span with no leftover fraction.
        QCOMPARE(duree.Units() % THeure::ParSeconde, 0);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("valide");
        QTest::addColumn<THeure>("heure");
        QTest::newRow("hh:nn") << "08:30" << true << THeure::FromHMS(8, 30);
        QTest::newRow("h:nn") << "8:30" << true << THeure::FromHMS(8, 30);
        QTest::newRow("hh:nn:ss") << "23:59:59" << true << THeure::FromHMS(23, 59, 59);
        // Without a colon, four digits are read as hours and minutes; the next row shows that a
        // lone number is the hour and that surrounding blanks are ignored.
        QTest::newRow("hhnn") << "0745" << true << THeure::FromHMS(7, 45);
        QTest::newRow("heures seules") << " 7 " << true << THeure::FromHMS(7, 0);
        QTest::newRow("24:00") << "24:00" << false << THeure();
        QTest::newRow("minutes 60") << "10:60" << false << THeure();
        // Minutes need two digits: "10:5" could mean 10:05 or 10:50, so it is refused.
        QTest::newRow("minutes sur un chiffre") << "10:5" << false << THeure();
        QTest::newRow("lettres") << "dix" << false << THeure();
        QTest::newRow("vide") << "" << false << THeure();
    }
    void texts()
    {
        QFETCH(QString, texte);
        QFETCH(bool, valide);
        QFETCH(THeure, heure);
        const auto lu = THeure::Parse(texte);
        QCOMPARE(lu.has_value(), valide);
        // A refused text gives an empty optional, which must not be dereferenced; the THeure() in
        // those rows only fills the column.
        if (valide)
            QCOMPARE(*lu, heure);
    }

    void formats()
    {
        QCOMPARE(THeure::FromHMS(8, 5).ToText(), QStringLiteral("08:05"));
        QCOMPARE(THeure::FromHMS(8, 5).ToHourText(), QStringLiteral("08h05"));
        // Subtraction keeps its sign, unlike Span: 8:00 minus 9:30 is minus 90 minutes, written
        // with one sign in front of the hours.
        QCOMPARE((THeure::FromHMS(8, 0) - THeure::FromHMS(9, 30)).ToText(), QStringLiteral("-01:30"));
        QCOMPARE(THeure().ToText(), QStringLiteral("00:00"));
    }

    void fromSql()
    {
        // A null time from the database reads as zero.
        QCOMPARE(THeure::FromSql(QVariant(QMetaType::fromType<QTime>())), THeure());
        // 5 milliseconds become 50 units. The text form below carries four decimals, so it can
        // hold units that a QTime cannot.
        QCOMPARE(THeure::FromSql(QVariant(QTime(7, 45, 1, 5))), THeure::FromHMS(7, 45, 1, 50));
        QCOMPARE(THeure::FromSql(QVariant(QStringLiteral("12:00:08.6400"))), THeure::FromHMS(12, 0, 8, 6400));
        QCOMPARE(THeure::FromSql(QVariant(QDateTime(QDate(2016, 1, 1), QTime(9, 1)))), THeure::FromHMS(9, 1));
        // Zero has two SQL forms: ToSqlOrNull writes it as NULL, while ToSql keeps it as midnight.
        // Reading either back gives THeure().
        QVERIFY(THeure().ToSqlOrNull().isNull());
        QCOMPARE(THeure().ToSql().toTime(), QTime(0, 0));
    }

    void clock()
    {
        // Fixing the clock makes the expected time exact, with no tolerance for the time the test
        // takes to run.
        Horloge::Fixe(QDateTime(QDate(2016, 3, 1), QTime(10, 15, 30)));
        QCOMPARE(THeure::Maintenant(), THeure::FromHMS(10, 15, 30));
        Horloge::Fixe(QDateTime());
    }
};

QTEST_GUILESS_MAIN(TestHeure)
#include "tst_Heure.moc"
