// The reading dialog: what InitialiseReleve shows, where the focus goes,
// the site list under setting 113, and "Valider": empty times become 00:00,
// a wrong time or a missing site is told and the dialog stays open with what
// was typed.
#include "FixtureImportPresences.h"

#include "app/pupilfile/Frm_AjoutReleve.h"
#include "app/ui/DialogHelpers.h"
#include "core/model/Classe_Implantation.h"
#include "core/model/Classe_Parametre.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace FixtureImportPresences;

// Checks the reading dialog against a two-year school database that is loaded once into the global
// state and shared by the tests. The site parameter lives in that state, so a test that needs
// several sites sets it before building its dialog, and init() puts it back. Table-driven tests
// cover the initial display, the focus and the validation, where a callback answers and records
// the warnings. The remaining tests look at the site list and at cancelling.
class TestFrmAjoutReleve : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The fixture has to fill the database before ChargeAnnee reads it into GlobalVar(); the
        // tests then rely on the Parametres found there.
        ElevesFixture::EcoleDeDeuxAnnees(m_db);
        ChargeAnnee(m_db, GlobalVar());
    }
    void cleanupTestCase() { GlobalVar() = TGlobalVar{}; }
    // Qt Test runs init() before each test function and each data row, so a "1" left by an earlier
    // test, even one that failed halfway, does not carry over.
    void init() { GlobalVar().Parametres->FixeValeur(PARAM_MULTI_IMPLANTATION, QStringLiteral("0")); }

    void initialisation_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("debut"); // minutes
        QTest::addColumn<int>("fin");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("texteDebut");
        QTest::addColumn<QString>("texteFin");
        // Times are minutes since midnight: 450 is 7 * 60 + 30, shown as 07:30. Zero stands for no
        // time and leaves the mask blank instead of showing 00:00.
        QTest::newRow("care 07:30 - none") << 1 << 450 << 0 << 0 << "07:30" << "  :  ";
        QTest::newRow("study none - 16:00") << 4 << 0 << 960 << 3 << "  :  " << "16:00";
        QTest::newRow("no type") << 0 << 0 << 0 << -1 << "  :  " << "  :  ";
        // 1 and 1439 are the first and last minutes that show as a time. Type 5 lies past the four
        // entries, so nothing is selected.
        QTest::newRow("type 5") << 5 << 1 << 1439 << -1 << "00:01" << "23:59";
    }

    void initialisation()
    {
        QFETCH(int, type);
        QFETCH(int, debut);
        QFETCH(int, fin);
        QFETCH(int, index);
        QFETCH(QString, texteDebut);
        QFETCH(QString, texteFin);
        TFrmAjoutReleve d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Ajout de relevé"));
        QCOMPARE(d.cmbType->count(), 4);
        QCOMPARE(d.cmbType->itemText(3), QStringLiteral("Etude"));
        d.InitialiseReleve(type, QDate(2025, 9, 8), THeure::FromMinutes(debut), THeure::FromMinutes(fin));
        QCOMPARE(d.cmbType->currentIndex(), index);
        QCOMPARE(TFrmAjoutReleve::TexteHeure(d.MaskEdit1), texteDebut);
        QCOMPARE(TFrmAjoutReleve::TexteHeure(d.MaskEdit2), texteFin);
        QCOMPARE(d.DateReleve(), QDate(2025, 9, 8));
        // The type is the list index plus one. With no selection, -1 gives 0, so an unknown type 5
        // reads back as 0, not as 5.
        QCOMPARE(d.TypeReleve(), index + 1);
    }

    void focus_data()
    {
        QTest::addColumn<int>("correction");
        QTest::addColumn<int>("debut");
        QTest::addColumn<int>("fin");
        QTest::addColumn<QString>("champ");
        // A new reading starts on the date. A correction goes to the first empty time, start
        // before end, and to the type when both are filled.
        QTest::newRow("new reading") << 0 << 0 << 0 << "dtDebut";
        QTest::newRow("correction, start empty") << 1 << 0 << 0 << "MaskEdit1";
        QTest::newRow("correction, end empty") << 1 << 450 << 0 << "MaskEdit2";
        QTest::newRow("correction, both times") << 1 << 450 << 500 << "cmbType";
    }

    void focus()
    {
        QFETCH(int, correction);
        QFETCH(int, debut);
        QFETCH(int, fin);
        QFETCH(QString, champ);
        TFrmAjoutReleve d;
        // Set before InitialiseReleve and show(), so that both already run in the mode under test.
        d.ModeCorrection = correction;
        d.InitialiseReleve(1, QDate(2025, 9, 8), THeure::FromMinutes(debut), THeure::FromMinutes(fin));
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Stops here on a null focus widget, which the next line would dereference.
        QVERIFY(d.focusWidget());
        QCOMPARE(d.focusWidget()->objectName(), champ);
    }

    void sites()
    {
        {
            // Lives in its own block while the parameter is still "0" from init(), so the second
            // dialog is built only after the change.
            TFrmAjoutReleve d;
            d.show();
            QVERIFY(!d.cmbImplantation->isVisible());
            QVERIFY(!d.lblImplantation->isVisible());
        }
        GlobalVar().Parametres->FixeValeur(PARAM_MULTI_IMPLANTATION, QStringLiteral("1"));
        TFrmAjoutReleve d;
        d.show();
        QVERIFY(d.cmbImplantation->isVisible());
        QStringList libelles;
        for (int i = 0; i < d.cmbImplantation->count(); ++i)
            libelles << d.cmbImplantation->itemText(i);
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(libelles, (QStringList{QStringLiteral("Centre"), QStringLiteral("Annexe")}));
        // Having sites to offer does not preselect one; the user must choose.
        QVERIFY(!d.Implantation());
        d.cmbImplantation->setCurrentIndex(1);
        QCOMPARE(d.Implantation()->CODE_IMPLANTATION, QStringLiteral("B"));
    }

    void valider_data()
    {
        QTest::addColumn<QString>("debut"); // typed, digits only
        QTest::addColumn<QString>("fin");
        QTest::addColumn<bool>("multiSites");
        QTest::addColumn<bool>("site");
        QTest::addColumn<QString>("avertissement");
        QTest::addColumn<QString>("apresDebut"); // the fields afterwards
        QTest::addColumn<QString>("apresFin");
        QTest::newRow("both empty") << "" << "" << false << false << "" << "00:00" << "00:00";
        QTest::newRow("both typed") << "0730" << "1745" << false << false << "" << "07:30" << "17:45";
        // An empty field becomes 00:00 even when the other one is refused: the start stays 24:00
        // and the end is filled in.
        QTest::newRow("hour 24") << "2400" << "" << false << false
                                 << "L'heure de début « 24:00 » n'est pas une heure valable : écrivez-la hh:mm, de "
                                    "00:00 à 23:59."
                                 << "24:00" << "00:00";
        QTest::newRow("minute 60") << "" << "1060" << false << false
                                   << "L'heure de fin « 10:60 » n'est pas une heure valable : écrivez-la hh:mm, de "
                                      "00:00 à 23:59."
                                   << "00:00" << "10:60";
        // Two digits fill only the hour, and the warning quotes the text with its two blank minute
        // positions.
        QTest::newRow("half typed") << "73" << "" << false << false
                                    << "L'heure de début « 73:   » n'est pas une heure valable : écrivez-la hh:mm, de "
                                       "00:00 à 23:59."
                                    << "73:  " << "00:00";
        // Both times are acceptable here, so the missing site alone causes the refusal.
        QTest::newRow("several sites, none chosen")
            << "0730" << "" << true << false << "Vous devez indiquer l'implantation où le relevé s'est effectué."
            << "07:30" << "00:00";
        QTest::newRow("several sites, one chosen") << "0730" << "" << true << true << "" << "07:30" << "00:00";
    }

    void valider()
    {
        QFETCH(QString, debut);
        QFETCH(QString, fin);
        QFETCH(bool, multiSites);
        QFETCH(bool, site);
        QFETCH(QString, avertissement);
        QFETCH(QString, apresDebut);
        QFETCH(QString, apresFin);
        GlobalVar().Parametres->FixeValeur(PARAM_MULTI_IMPLANTATION, multiSites ? QStringLiteral("1") : QStringLiteral("0"));
        QStringList vus;
        DialogHelpers::FixeAutomate([&](TTaskDialog &t) {
            vus << t.Instruction() + QLatin1Char('|') + t.Content();
            t.ClickButton(kPremierBouton);
        });
        TFrmAjoutReleve d;
        d.InitialiseReleve(2, QDate(2025, 9, 8), THeure(), THeure());
        d.show();
        d.MaskEdit1->setFocus();
        // Typing in a masked field starts at the cursor, so it is moved to the first position,
        // without a selection, for "0730" to land as 07:30.
        d.MaskEdit1->home(false);
        QTest::keyClicks(d.MaskEdit1, debut);
        d.MaskEdit2->setFocus();
        d.MaskEdit2->home(false);
        QTest::keyClicks(d.MaskEdit2, fin);
        if (site)
            d.cmbImplantation->setCurrentIndex(0);
        d.BitBtn1->click();
        // Drops the callback before the checks, since it refers to vus, a local that is gone once
        // a failed check returns.
        DialogHelpers::FixeAutomate({});
        const bool accepte = avertissement.isEmpty();
        QCOMPARE(vus, accepte ? QStringList() : QStringList{QStringLiteral("Attention|") + avertissement});
        QCOMPARE(d.result(), accepte ? int(QDialog::Accepted) : 0);
        QCOMPARE(d.isVisible(), !accepte);
        // Trimming both sides ignores trailing mask blanks, so "73:  " is compared as "73:".
        QCOMPARE(TFrmAjoutReleve::TexteHeure(d.MaskEdit1).trimmed(), apresDebut.trimmed());
        QCOMPARE(TFrmAjoutReleve::TexteHeure(d.MaskEdit2).trimmed(), apresFin.trimmed());
        if (accepte) {
            QCOMPARE(d.HeureDebut().ToText(), apresDebut);
            QCOMPARE(d.HeureFin().ToText(), apresFin);
        }
    }

    void cancelIsAlwaysAllowed()
    {
        // With several sites and none chosen "Valider" would refuse, so this shows that cancelling
        // skips that check.
        GlobalVar().Parametres->FixeValeur(PARAM_MULTI_IMPLANTATION, QStringLiteral("1"));
        TFrmAjoutReleve d;
        d.show();
        d.BitBtn2->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // Needed besides the result, because Rejected equals the 0 a dialog holds before it is
        // closed.
        QVERIFY(!d.isVisible());
    }

private:
    TestDatabase m_db;
};

QTEST_MAIN(TestFrmAjoutReleve)
#include "tst_Frm_AjoutReleve.moc"
