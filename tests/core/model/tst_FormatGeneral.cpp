// The general number format of the canteen screens, under the C locale and
// the Belgian French one: the same text whatever the workstation.
#include "core/model/FormatGeneral.h"

#include <QLocale>
#include <QTest>
#include <clocale>

// Each test takes its rows from the matching _data slot and changes the locale around a single
// FormatGeneral call. Locale settings belong to the whole process, so a test that left one behind
// would influence the rows after it.
class TestFormatGeneral : public QObject
{
    Q_OBJECT
private slots:
    void reel_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("texte");
        // Each row is added once per locale with the same expected text, so the decimal comma is
        // required even under "C".
        for (const char *locale : {"C", "fr_BE"}) {
            auto ligne = [&](const char *nom, double v, const char *t) {
                QTest::addRow("%s %s", locale, nom) << QString::fromLatin1(locale) << v << QString::fromUtf8(t);
            };
            ligne("zéro", 0.0, "0");
            // Negative zero compares equal to zero but carries a sign bit, which must not show up
            // as "-0".
            ligne("moins zéro", -0.0, "0");
            ligne("entier", 3.0, "3");
            ligne("une décimale", 12.5, "12,5");
            ligne("deux décimales", 41.55, "41,55");
            ligne("grand sans séparateur", 1234567.25, "1234567,25");
            ligne("négatif", -3.1, "-3,1");
            // Sums of cent coins in floating point: no binary noise.
            ligne("0,1 + 0,2", 0.1 + 0.2, "0,3");
            // The sum is 0.7999999999999999 as a double; fifteen significant digits round it to
            // 0,8.
            ligne("0,5 + 0,2 + 0,1", 0.5 + 0.2 + 0.1, "0,8");
            ligne("100 x 0,01", [] { double s = 0; for (int i = 0; i < 100; ++i) s += 0.01; return s; }(), "1");
            ligne("un centime", 0.01, "0,01");
            ligne("dix-millième", 0.0001, "0,0001");
            ligne("limite basse", 0.00001, "0,00001");
            // Ten times smaller than the previous row, the value switches to an exponent, written
            // without padding zeros.
            ligne("sous la limite", 0.000001, "1E-6");
            ligne("quinze chiffres", 123456789012345.0, "123456789012345");
            ligne("seize chiffres", 1234567890123456.0, "1,23456789012346E15");
            ligne("arrondi au 15e chiffre", 2.0 / 3.0, "0,666666666666667");
        }
    }

    void reel()
    {
        QFETCH(QString, locale);
        QFETCH(double, valeur);
        QFETCH(QString, texte);
        const QLocale avant;
        // Qt's default locale and the C runtime's are separate settings, so both are switched.
        if (locale == QLatin1String("fr_BE")) {
            QLocale::setDefault(QLocale(QLocale::French, QLocale::Belgium));
            std::setlocale(LC_ALL, "fr_BE.UTF-8");
        } else {
            QLocale::setDefault(QLocale::c());
            std::setlocale(LC_ALL, "C");
        }
        const QString obtenu = FormatGeneral(valeur);
        // The locales are put back before QCOMPARE, which leaves the function on a failure and
        // would skip anything after it.
        QLocale::setDefault(avant);
        std::setlocale(LC_ALL, "C");
        QCOMPARE(obtenu, texte);
    }

    void montant_data()
    {
        QTest::addColumn<qint64>("unites");
        QTest::addColumn<QString>("texte");
        QTest::newRow("zéro") << qint64(0) << "0";
        // One unit is a ten-thousandth, so 125000 units are 12.5; the trailing zero of 12,50 is
        // dropped.
        QTest::newRow("12,50") << qint64(125000) << "12,5";
        QTest::newRow("3") << qint64(30000) << "3";
        QTest::newRow("-0,01") << qint64(-100) << "-0,01";
        QTest::newRow("0,0001") << qint64(1) << "0,0001";
        QTest::newRow("maximum de la colonne") << qint64(9999999999) << "999999,9999";
        // Beyond fifteen digits the amount is rounded, as a double would be shown.
        QTest::newRow("seize chiffres") << qint64(1234567890123456) << "123456789012,346";
        // 999999999999.9999 has sixteen nines; rounding to fifteen digits carries through all of
        // them and adds a digit in front.
        QTest::newRow("retenue") << qint64(9999999999999999) << "1000000000000";
    }

    void montant()
    {
        QFETCH(qint64, unites);
        QFETCH(QString, texte);
        QLocale::setDefault(QLocale(QLocale::French, QLocale::Belgium));
        const QString obtenu = FormatGeneral(TMoney::FromUnits(unites));
        QLocale::setDefault(QLocale::c());
        QCOMPARE(obtenu, texte);
    }
};

QTEST_GUILESS_MAIN(TestFormatGeneral)
#include "tst_FormatGeneral.moc"
