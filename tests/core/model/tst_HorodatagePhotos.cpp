// The photo time stamp: the former program's day number with four decimals,
// "." whatever the locale, and a new stamp for every photo change.
#include "TestDatabase.h"

#include "core/model/Classe_Parametre.h"
#include "core/model/HorodatagePhotos.h"
#include "core/platform/Horloge.h"

#include <QLocale>
#include <QTest>

class TestHorodatagePhotos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A workstation whose decimal mark is the comma.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::Belgium));
    }

    void cleanup() { Horloge::Fixe(QDateTime()); }

    void text_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("texte");
        QTest::newRow("jour 0") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << "0.0000";
        QTest::newRow("midi") << QDateTime(QDate(2025, 10, 15), QTime(12, 0)) << "45945.5000";
        QTest::newRow("6 h") << QDateTime(QDate(2016, 3, 1), QTime(6, 0)) << "42430.2500";
        // 14:30 is 0.604166... of a day.
        QTest::newRow("arrondi vers le bas") << QDateTime(QDate(2025, 10, 15), QTime(14, 30)) << "45945.6042";
        // 8.64 s is one ten-thousandth; 4.32 s is half of one, rounded up.
        QTest::newRow("un dix-millième") << QDateTime(QDate(2025, 10, 15), QTime(0, 0, 8, 640)) << "45945.0001";
        QTest::newRow("demi dix-millième") << QDateTime(QDate(2025, 10, 15), QTime(0, 0, 4, 320)) << "45945.0001";
        QTest::newRow("juste sous la moitié") << QDateTime(QDate(2025, 10, 15), QTime(0, 0, 4, 319)) << "45945.0000";
        QTest::newRow("fin du jour") << QDateTime(QDate(2025, 10, 15), QTime(23, 59, 59, 999)) << "45946.0000";
    }

    void text()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QString, texte);
        QCOMPARE(TexteHorodatagePhotos(instant), texte);
    }

    // Stored at once; a second change within the same ten-thousandth of a
    // day still gives a new stamp.
    void stampedAndSaved()
    {
        TestDatabase db;
        TParametres parametres(db.Db());
        const QDateTime t(QDate(2025, 10, 15), QTime(12, 0));
        Horloge::Fixe(t);
        HorodatePhotos(parametres);
        auto stocke = [&db] {
            return db.Scalar(QStringLiteral("SELECT TRIM(VALEUR) FROM PARAMETRE WHERE PARAMETRE_ID = 115")).toString();
        };
        QCOMPARE(stocke(), QStringLiteral("45945.5000"));
        HorodatePhotos(parametres);
        QCOMPARE(stocke(), QStringLiteral("45945.5001"));
        Horloge::Fixe(t.addSecs(3));
        HorodatePhotos(parametres);
        QCOMPARE(stocke(), QStringLiteral("45945.5000"));
        Horloge::Fixe(t.addSecs(3600));
        HorodatePhotos(parametres);
        QCOMPARE(stocke(), QStringLiteral("45945.5417"));
        QCOMPARE(TParametres(db.Db()).DonneValeur(PARAM_HORODATAGE_PHOTOS), QStringLiteral("45945.5417"));
    }
};

QTEST_GUILESS_MAIN(TestHorodatagePhotos)
#include "tst_HorodatagePhotos.moc"
