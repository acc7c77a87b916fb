/*
 * Exercises the fixed-point amount type, which counts in units of 1/10000, through storage in a
 * DECIMAL column, reading of typed text, display, rounding and arithmetic. Functions with a _data
 * suffix fill a table that Qt Test feeds, row by row, to the function of the same name, where
 * QFETCH picks the columns up by name. Expected results are mostly raw units in qint64, so an
 * error of a single unit shows. The database round trip opens its own database; the tests share no
 * state and can run in any order.
 */
#include "TestDatabase.h"

#include "core/model/Money.h"

#include <QSqlQuery>
#include <QTest>

class TestMoney : public QObject
{
    Q_OBJECT
private slots:
    // Every value DECIMAL(10,4) can hold comes back to the last 1/10000.
    void databaseRoundTrip()
    {
        TestDatabase db;
        // Ten digits with four after the point put the largest amount at 999999.9999, which is
        // 9999999999 units.
        db.Exec(QStringLiteral("CREATE TABLE ESSAI_MONTANTS (N INTEGER NOT NULL, MONTANT DECIMAL(10,4))"));
        // Both ends of the range, one unit either side of zero, zero itself, and amounts such as
        // 70.55 (705500 units) that binary floating point cannot hold exactly. The largest values
        // exceed 32 bits, hence qint64.
        const QList<qint64> valeurs{1,        -1,       9999999999, -9999999999, 705500, 41500,
                                    5000,     -5000,    12345678,   3,           0,      -705500,
                                    99999999, 10000005, 49999,      -49999};
        // N is the position in valeurs, so a row read back finds its expected value whatever order
        // the database returns the rows in.
        for (int i = 0; i < valeurs.size(); ++i)
            db.Exec(QStringLiteral("INSERT INTO ESSAI_MONTANTS (N, MONTANT) VALUES (?, ?)"),
                    {i, TMoney::FromUnits(valeurs.at(i)).ToSql()});
        // -1 can be no position in valeurs, so it marks the NULL row for the reading loop.
        db.Exec(QStringLiteral("INSERT INTO ESSAI_MONTANTS (N, MONTANT) VALUES (-1, NULL)"));
        QSqlQuery q(db.Db());
        // The third column is scaled by the database engine itself: a stored 70.55 gives 705500
        // without passing through the driver's decimal conversion. A mismatch there points at
        // writing, one in the second column at reading.
        QVERIFY(q.exec(QStringLiteral("SELECT N, MONTANT, CAST(MONTANT * 10000 AS BIGINT) FROM ESSAI_MONTANTS")));
        int lues = 0;
        while (q.next()) {
            const int n = q.value(0).toInt();
            if (n < 0) {
                // NULL reads as a zero amount. The row leaves the loop before the counter, as it
                // has no entry in valeurs.
                QCOMPARE(TMoney::FromSql(q.value(1)), TMoney());
                continue;
            }
            // What the database holds, and what the program reads back.
            QCOMPARE(q.value(2).toLongLong(), valeurs.at(n));
            QCOMPARE(TMoney::FromSql(q.value(1)).Units(), valeurs.at(n));
            ++lues;
        }
        // Without this count, a query that returned no rows would skip every comparison in the
        // loop and still pass.
        QCOMPARE(lues, valeurs.size());
    }

    // Trailing zeros are dropped, and the comma with them when no decimal is left: 25000 units is
    // 2.5000 and shows as 2,5, while 3 euros shows as 3. Significant decimals stay, up to the
    // fourth, as in 0,0125.
    void shortText()
    {
        QCOMPARE(TMoney::FromUnits(25000).ToShortText(), QStringLiteral("2,5"));
        QCOMPARE(TMoney::FromEuros(3).ToShortText(), QStringLiteral("3"));
        QCOMPARE(TMoney::FromUnits(125).ToShortText(), QStringLiteral("0,0125"));
        // The sign must survive an integer part of 0, where it cannot come from printing the
        // integer part as a number.
        QCOMPARE(TMoney::FromUnits(-1000).ToShortText(), QStringLiteral("-0,1"));
        QCOMPARE(TMoney().ToShortText(), QStringLiteral("0"));
    }

    void arithmetic()
    {
        // 415 cents is 41500 units; times 17 that makes 705500 units, or 7055 cents, with no
        // rounding involved.
        QCOMPARE(TMoney::FromCents(415) * 17, TMoney::FromCents(7055));
        QCOMPARE((TMoney::FromCents(415) * 17).Format(), QStringLiteral("70,55 €"));
        // Ten times 0.10 is exactly 1.00, which a double sum is not.
        TMoney somme;
        for (int i = 0; i < 10; ++i)
            somme += TMoney::FromCents(10);
        QCOMPARE(somme, TMoney::FromEuros(1));
        QCOMPARE(TMoney::FromCents(10) + TMoney::FromCents(20) + TMoney::FromCents(30), TMoney::FromCents(60));
    }

    void parse_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("valide");
        // Compared for accepted texts only; the 0 in a refused row is filler.
        QTest::addColumn<qint64>("unites");
        QTest::newRow("virgule") << "12,5" << true << qint64(125000);
        QTest::newRow("point") << "12.50" << true << qint64(125000);
        // When both marks occur, the last one is the decimal mark, so this row and the next give
        // the same 1234.56.
        QTest::newRow("milliers point, décimale virgule") << "1.234,56" << true << qint64(12345600);
        QTest::newRow("milliers virgule, décimale point") << "1,234.56" << true << qint64(12345600);
        QTest::newRow("milliers blanc") << "1 234,56" << true << qint64(12345600);
        QTest::newRow("milliers insécable") << QString::fromUtf8("1\u00a0234,56") << true << qint64(12345600);
        // Two points can only separate thousands, so this reads as 1234567 and fails on the range,
        // not on its shape.
        QTest::newRow("plusieurs points: au-delà du maximum") << "1.234.567" << false << qint64(0);
        // The closing comma settles that the point separates thousands. Without it, the same
        // digits are refused as ambiguous further down.
        QTest::newRow("milliers point, sans décimales") << "1.234," << true << qint64(12340000);
        QTest::newRow("blancs autour et €") << "  12,50 € " << true << qint64(125000);
        QTest::newRow("négatif") << "-3,5" << true << qint64(-35000);
        QTest::newRow("signe plus") << "+3" << true << qint64(30000);
        QTest::newRow("sans entier") << ",5" << true << qint64(5000);
        QTest::newRow("quatre décimales") << "0,0001" << true << qint64(1);
        // 0.00005 is half a unit. Halves go away from zero, giving 1 here and -1 in the next row.
        QTest::newRow("cinquième décimale arrondie") << "0,00005" << true << qint64(1);
        QTest::newRow("cinquième décimale, négatif") << "-0,00005" << true << qint64(-1);
        // 9999.5 units rounds to 10000, so the carry must run through all four decimals into the
        // integer part.
        QTest::newRow("report de l'arrondi") << "0,99995" << true << qint64(10000);
        QTest::newRow("vide") << "" << false << qint64(0);
        QTest::newRow("blancs") << "   " << false << qint64(0);
        QTest::newRow("signe seul") << "-" << false << qint64(0);
        QTest::newRow("point seul") << "." << false << qint64(0);
        QTest::newRow("deux virgules") << "1,2,3" << false << qint64(0);
        QTest::newRow("groupe de deux chiffres") << "1.23.456" << false << qint64(0);
        QTest::newRow("lettres") << "12a" << false << qint64(0);
        QTest::newRow("signe derrière") << "12-" << false << qint64(0);
        // A blank separates thousands only, in groups of three.
        QTest::newRow("blanc dans les unités") << "3 50" << false << qint64(0);
        QTest::newRow("blanc entre deux paires") << "12 34" << false << qint64(0);
        QTest::newRow("blanc après la virgule") << "12,3 4" << false << qint64(0);
        // The first group holds one to three digits, so four digits before a blank refuse the
        // text.
        QTest::newRow("premier groupe de quatre") << "1234 567" << false << qint64(0);
        QTest::newRow("groupe de quatre") << "1 2345" << false << qint64(0);
        QTest::newRow("milliers fine insécable") << QString::fromUtf8("12 345,5") << true << qint64(123455000);
        // The blank already separates the thousands, which leaves the point one possible meaning:
        // 1234.567, or 12345670 units.
        QTest::newRow("milliers blanc, décimale point") << "1 234.567" << true << qint64(12345670);
        QTest::newRow("deux sortes de séparateurs") << "1.234 567" << false << qint64(0);
        QTest::newRow("blanc après le signe") << "- 3" << false << qint64(0);
        QTest::newRow("euro au milieu") << QString::fromUtf8("12€50") << false << qint64(0);
        // The euro sign is accepted at the end, with or without a blank before it, but not inside
        // or in front of the number.
        QTest::newRow("euro collé derrière") << QString::fromUtf8("12,50€") << true << qint64(125000);
        QTest::newRow("euro devant") << QString::fromUtf8("€12") << false << qint64(0);
        // A lone point before three digits reads two ways; a lone comma is the decimal mark.
        QTest::newRow("point ambigu") << "1.234" << false << qint64(0);
        QTest::newRow("point ambigu, négatif") << "-12.345" << false << qint64(0);
        QTest::newRow("point ambigu, €") << QString::fromUtf8("123.456 €") << false << qint64(0);
        QTest::newRow("virgule et trois décimales") << "1,234" << true << qint64(12340);
        // A thousands group would not follow a lone 0, so this point is a decimal mark despite the
        // three digits after it.
        QTest::newRow("point après un zéro") << "0.500" << true << qint64(5000);
        // Four digits before the point cannot be a first thousands group either, so nothing is
        // ambiguous here.
        QTest::newRow("point après quatre chiffres") << "1234.567" << true << qint64(12345670);
        QTest::newRow("zéros devant") << "0001,5" << true << qint64(15000);
        // What DECIMAL(10,4) holds, after rounding.
        QTest::newRow("maximum") << "999999,9999" << true << qint64(9999999999);
        QTest::newRow("minimum") << "-999 999,9999" << true << qint64(-9999999999);
        QTest::newRow("arrondi sous le maximum") << "999999,99994" << true << qint64(9999999999);
        // Rounding makes this 1000000.0000, one unit over the maximum, whereas 999999,99994 above
        // rounds down to it. The range therefore has to be tested on the rounded value.
        QTest::newRow("arrondi au-delà du maximum") << "999999,99995" << false << qint64(0);
        QTest::newRow("arrondi au-delà du minimum") << "-999999,99995" << false << qint64(0);
        QTest::newRow("un million") << "1000000" << false << qint64(0);
        QTest::newRow("un million en groupes") << "1 000 000,00" << false << qint64(0);
        QTest::newRow("quatorze chiffres arrondis") << "99999999999999,99999" << false << qint64(0);
        // Twenty digits exceed a 64-bit integer even before scaling by 10000. The text must be
        // refused, not wrapped round into some plausible amount.
        QTest::newRow("vingt chiffres") << "99999999999999999999" << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, texte);
        QFETCH(bool, valide);
        QFETCH(qint64, unites);
        const auto lu = TMoney::Parse(texte);
        // QCOMPARE leaves the function on a mismatch, so the optional is known to hold a value
        // before it is dereferenced below.
        QCOMPARE(lu.has_value(), valide);
        if (valide)
            QCOMPARE(lu->Units(), unites);
    }

    // A refused text gets a French message that names it; an ambiguous one shows
    // both readings.
    void parseMessage_data()
    {
        QTest::addColumn<QString>("texte");
        // Pieces that must all occur somewhere in the message; the rest of its wording is free to
        // change.
        QTest::addColumn<QStringList>("attendu");
        QTest::newRow("illisible") << QString::fromUtf8("12€50")
                                   << QStringList{QString::fromUtf8("« 12€50 »"), "n'est pas un montant"};
        // The text is quoted without its outer blanks, while the inner blank that caused the
        // refusal stays visible.
        QTest::newRow("blanc") << " 3 50 " << QStringList{QString::fromUtf8("« 3 50 »"), "n'est pas un montant"};
        QTest::newRow("ambigu") << "1.234"
                                << QStringList{QString::fromUtf8("« 1.234 »"), QString::fromUtf8("1,234 €"),
                                               QString::fromUtf8("1234 €")};
        // The decimal reading appears in short form, 2.500 as 2,5, and the thousands reading as
        // 2500; both keep the sign.
        QTest::newRow("ambigu, zéros") << "-2.500"
                                       << QStringList{QString::fromUtf8("-2,5 €"), QString::fromUtf8("-2500 €")};
        QTest::newRow("trop grand") << "1 000 000"
                                    << QStringList{QString::fromUtf8("« 1 000 000 »"), "999999,9999"};
        QTest::newRow("vide") << "" << QStringList{QString::fromUtf8("Aucun montant")};
    }
    void parseMessage()
    {
        QFETCH(QString, texte);
        QFETCH(QStringList, attendu);
        QString erreur;
        QVERIFY(!TMoney::Parse(texte, &erreur));
        for (const QString &morceau : attendu)
            QVERIFY2(erreur.contains(morceau), qPrintable(erreur));
        // A successful parse must leave the caller's error text as it was, so a text placed there
        // beforehand has to survive.
        QString inchangee = QStringLiteral("intacte");
        QCOMPARE(TMoney::Parse(QStringLiteral("12,50"), &inchangee)->Units(), 125000);
        QCOMPARE(inchangee, QStringLiteral("intacte"));
    }

    void format_data()
    {
        QTest::addColumn<qint64>("unites");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("brut");
        QTest::newRow("deux décimales") << qint64(705500) << 2 << "70,55 €" << "70.5500";
        // 705550 units is 70.555, exactly half a cent, and goes away from zero to 70,56; one unit
        // less stays at 70,55.
        QTest::newRow("demi-centime vers le haut") << qint64(705550) << 2 << "70,56 €" << "70.5550";
        QTest::newRow("demi-centime négatif") << qint64(-705550) << 2 << "-70,56 €" << "-70.5550";
        QTest::newRow("sous le demi-centime") << qint64(705549) << 2 << "70,55 €" << "70.5549";
        QTest::newRow("quatre décimales") << qint64(1) << 4 << "0,0001 €" << "0.0001";
        // -0.0040 rounds to zero at two decimals and loses its minus sign. The plain text is not
        // rounded and keeps it.
        QTest::newRow("négatif vers zéro") << qint64(-40) << 2 << "0,00 €" << "-0.0040";
        QTest::newRow("sans décimales") << qint64(125000) << 0 << "13 €" << "12.5000";
        QTest::newRow("maximum") << qint64(9999999999) << 4 << "999999,9999 €" << "999999.9999";
        QTest::newRow("minimum") << qint64(-9999999999) << 4 << "-999999,9999 €" << "-999999.9999";
        QTest::newRow("trois décimales") << qint64(12340) << 3 << "1,234 €" << "1.2340";
    }
    void format()
    {
        QFETCH(qint64, unites);
        QFETCH(int, decimales);
        QFETCH(QString, texte);
        QFETCH(QString, brut);
        QCOMPARE(TMoney::FromUnits(unites).Format(decimales), texte);
        QCOMPARE(TMoney::FromUnits(unites).ToPlainText(), brut);
        // Both text forms must parse back to the same units. The short text uses the comma, so
        // 1,234 is not ambiguous; the plain text has four digits after its point, so it cannot
        // pass for a thousands group.
        QCOMPARE(TMoney::Parse(TMoney::FromUnits(unites).ToShortText())->Units(), unites);
        QCOMPARE(TMoney::Parse(brut)->Units(), unites);
    }

    void rounding_data()
    {
        QTest::addColumn<qint64>("unites");
        QTest::addColumn<int>("arrondi");
        QTest::addColumn<qint64>("centimes");
        // The rounding modes travel through the table as int and are cast back in rounding().
        const int eloigne = int(TArrondi::DemiEloigne), pair = int(TArrondi::DemiPair),
                  haut = int(TArrondi::VersLeHaut), tronque = int(TArrondi::Tronque);
        QTest::newRow("0,125 demi éloigné") << qint64(1250) << eloigne << qint64(13);
        // 1250 units is 12.5 cents and goes to the even 12; 1350 is 13.5 cents and goes to the
        // even 14.
        QTest::newRow("0,125 demi pair") << qint64(1250) << pair << qint64(12);
        QTest::newRow("0,135 demi pair") << qint64(1350) << pair << qint64(14);
        QTest::newRow("-0,125 demi éloigné") << qint64(-1250) << eloigne << qint64(-13);
        QTest::newRow("-0,125 demi pair") << qint64(-1250) << pair << qint64(-12);
        // Upwards means towards plus infinity: 12.01 cents becomes 13, but -12.99 becomes -12.
        // Truncation goes towards zero, so the two modes differ for positive amounts only.
        QTest::newRow("0,1201 vers le haut") << qint64(1201) << haut << qint64(13);
        QTest::newRow("-0,1299 vers le haut") << qint64(-1299) << haut << qint64(-12);
        QTest::newRow("0,1299 tronqué") << qint64(1299) << tronque << qint64(12);
        QTest::newRow("-0,1299 tronqué") << qint64(-1299) << tronque << qint64(-12);
        QTest::newRow("exact") << qint64(1200) << pair << qint64(12);
    }
    void rounding()
    {
        QFETCH(qint64, unites);
        QFETCH(int, arrondi);
        QFETCH(qint64, centimes);
        QCOMPARE(TMoney::FromUnits(unites).Rounded(2, TArrondi(arrondi)), TMoney::FromCents(centimes));
    }

    // A factor in units is itself scaled by 10000, so 15000 means 1.5 and the product is divided
    // by 10000 once. The last case multiplies 9999999999 by itself, nearly 10^20, which overflows
    // 64 bits before that division; the intermediate result needs more room.
    void products()
    {
        // 1.5 hours at 2.35 = 3.525 exactly; 0.0001 x 0.5 falls on a half.
        QCOMPARE(TMoney::FromCents(235).MulUnits(15000), TMoney::FromUnits(35250));
        // 1 x 5000 / 10000 is half a unit: 1 with the default rounding, 0 with ties to even.
        QCOMPARE(TMoney::FromUnits(1).MulUnits(5000), TMoney::FromUnits(1));
        QCOMPARE(TMoney::FromUnits(1).MulUnits(5000, TArrondi::DemiPair), TMoney());
        QCOMPARE(TMoney::FromUnits(3).Mul(TMoney::FromUnits(5000)), TMoney::FromUnits(2));
        // Minutes times 0.025: exact.
        QCOMPARE(TMoney::FromUnits(250) * 45, TMoney::FromUnits(11250));
        // 100000 units / 3 is 33333.33 and rounds down; 200000 / 3 is 66666.67 and rounds up to
        // 66667.
        QCOMPARE(TMoney::FromEuros(10).Div(3), TMoney::FromUnits(33333));
        QCOMPARE(TMoney::FromEuros(-10).Div(3), TMoney::FromUnits(-33333));
        QCOMPARE(TMoney::FromEuros(20).Div(3), TMoney::FromUnits(66667));
        // Dividing by zero gives a zero amount instead of stopping the program.
        QCOMPARE(TMoney::FromEuros(1).Div(0), TMoney());
        // Large products stay exact before their one rounding.
        QCOMPARE(TMoney::FromUnits(9999999999).MulUnits(9999999999, TArrondi::Tronque),
                 TMoney::FromUnits(9999999998000000));
    }

    // The meal-account total is summed in floating point, then turned into a
    // fixed-point amount with ties to even.
    void fromDouble_data()
    {
        QTest::addColumn<double>("valeur");
        QTest::addColumn<qint64>("eloigne");
        QTest::addColumn<qint64>("pair");
        QTest::newRow("0.1 + 0.2 + 0.3") << (0.1 + 0.2 + 0.3) << qint64(6000) << qint64(6000);
        // The double nearest to 0.00005 is not exactly half a unit, yet it must be treated as a
        // tie: 1 away from zero, 0 to even.
        QTest::newRow("demi 1/10000 pair") << 0.00005 << qint64(1) << qint64(0);
        QTest::newRow("demi 1/10000 vers 2") << 0.00025 << qint64(3) << qint64(2);
        QTest::newRow("demi 1/10000 vers 4") << 0.00035 << qint64(4) << qint64(4);
        QTest::newRow("négatif") << -12.5 << qint64(-125000) << qint64(-125000);
        // Not-a-number has no amount to round and becomes zero in both modes.
        QTest::newRow("pas un nombre") << std::nan("") << qint64(0) << qint64(0);
    }
    void fromDouble()
    {
        QFETCH(double, valeur);
        QFETCH(qint64, eloigne);
        QFETCH(qint64, pair);
        QCOMPARE(TMoney::FromDouble(valeur).Units(), eloigne);
        QCOMPARE(TMoney::FromDouble(valeur, TArrondi::DemiPair).Units(), pair);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_Money.moc"
