// The canteen screens in the main window: a teacher-mode start opens the older
// order screen on today without the day buttons; the current canteen page's
// commands host theirs, also after an offline start where no year is loaded.
#include "CantineFixture.h"
#include "InstallationEssai.h"
#include "TestDatabase.h"

#include "app/canteen/Frm_CompteEleve.h"
#include "app/canteen/Frm_PresenceRepas.h"
#include "app/canteen/Frm_Reservation.h"
#include "app/canteen/Frm_Reservation2.h"
#include "app/shell/CommandesRuban.h"
#include "app/shell/EcransProgramme.h"
#include "app/shell/Main.h"
#include "app/shell/Ribbon.h"
#include "app/ui/DialogHelpers.h"
#include "app/ui/GrilleCellules.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Horloge.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Each test writes the settings it needs, then builds a data module and a main window on it, and
// looks at the screen hosted in PanMain. The installation object is shared by all the tests, so
// init brings it back to a known state before each one.
class TestCantineHebergement : public QObject
{
    Q_OBJECT
    TInstallationEssai m_installation;

private slots:
    // Runs once for the whole class, before the first main window is built, unlike init, which
    // runs before every test.
    void initTestCase() { EnregistreEcransProgramme(); }

    // The Mode and Offline settings written by one test would otherwise still be there when the
    // next one starts its window.
    void init()
    {
        m_installation.EffaceRegistre();
        m_installation.SansBase();
        GlobalVar() = TGlobalVar{};
        // The clock is fixed because the order screen opens on today:
        // teacherModeOpensTheOlderScreen expects this very date.
        Horloge::Fixe(QDateTime(QDate(2025, 10, 6), QTime(9, 0)));
    }

    // Qt Test calls this even when a check has failed and left the test early, so the globals do
    // not carry over.
    void cleanup()
    {
        GlobalVar() = TGlobalVar{};
        Horloge::Fixe(QDateTime());
    }

    void teacherModeOpensTheOlderScreen()
    {
        TestDatabase db;
        TestInteraction ui;
        CantineFixture::Ecole(db);
        m_installation.PointeSur(db);
        // The setting and the database have to be in place before the module and the window are
        // built, as the start itself chooses the screen to host.
        TInstallationEssai::EcritUtilisateur(QStringLiteral("Mode"), QStringLiteral("1"));
        TDataModule1 module;
        TFrmMain w(module);
        w.resize(1280, 800);
        w.show();
        // The cast gives null when another kind of screen is hosted, so the check below proves the
        // type as well as the presence.
        auto *ecran = qobject_cast<TFrmReservation *>(EcranHeberge(w.PanMain));
        QVERIFY(ecran);
        QVERIFY(ecran->isVisible());
        QVERIFY(!ecran->btnReculeDate->isVisible() && !ecran->btnAvanceDate->isVisible());
        QCOMPARE(ecran->Jour(), QDate(2025, 10, 6));
        QCOMPARE(ecran->cmbClasse->count(), 4);
        // Print is offered: mask 6 (Print, and the greyed Mail).
        QVERIFY(w.btnPrint->isVisible() && w.btnMail->isVisible() && !w.btnSave->isVisible());
        // The class is found by its text, not by a fixed position, and the change handler is then
        // called directly to fill the grid with the two pupils expected for it.
        ecran->cmbClasse->setCurrentIndex(ecran->cmbClasse->findText(QStringLiteral("M2 A")));
        ecran->cmbClasseChange();
        QCOMPARE(ecran->grdEleve->rowCount(), 2);
        // The current page's command hosts the current screen in its place.
        w.ExecuteCommande(QStringLiteral("btnReservation2"));
        // The hosted screen is asked for again, because the command has replaced the one that
        // ecran points to.
        QVERIFY(qobject_cast<TFrmReservation2 *>(EcranHeberge(w.PanMain)));
        QVERIFY(ui.Messages.isEmpty());
        w.close();
    }

    // The command is the object name of the ribbon button and the screen is a class name as text,
    // so one test body serves both screens.
    void offlineStartStillOpensTheCurrentScreens_data()
    {
        QTest::addColumn<QString>("commande");
        QTest::addColumn<QString>("ecran");
        QTest::newRow("réservation") << "btnReservation2" << "TFrmReservation2";
        QTest::newRow("comptes") << "btnCompteEleve" << "TFrmCompteEleve";
    }

    void offlineStartStillOpensTheCurrentScreens()
    {
        QFETCH(QString, commande);
        QFETCH(QString, ecran);
        TestInteraction ui;
        TInstallationEssai::EcritUtilisateur(QStringLiteral("Offline"), QStringLiteral("1"));
        // Any task dialog met during the start is rejected by this handler; without it a modal
        // dialog would wait for a user and block the run.
        DialogHelpers::FixeAutomate([](TTaskDialog &d) { d.reject(); });
        TDataModule1 module;
        TFrmMain w(module);
        w.resize(1280, 800);
        w.show();
        QVERIFY(GlobalVar().HorsLigne);
        QVERIFY(w.Ribbon->IsTabVisible(w.pgRepasNew));
        auto *bouton = w.findChild<QToolButton *>(commande);
        QVERIFY(bouton && bouton->isEnabled());
        bouton->click();
        TFrmTravail *hebergee = EcranHeberge(w.PanMain);
        QVERIFY(hebergee);
        // The class name comes from the meta-object, so the comparison needs no cast to a type
        // that differs from row to row.
        QCOMPARE(QString::fromLatin1(hebergee->metaObject()->className()), ecran);
        // The label and the class list are looked up by object name, since the two screens share
        // only the base type here.
        auto *raison = hebergee->findChild<QLabel *>(QStringLiteral("lblIndisponible"));
        QVERIFY(raison && raison->isVisible());
        QVERIFY(raison->text().contains(QStringLiteral("hors ligne")));
        QVERIFY(!hebergee->findChild<QComboBox *>(QStringLiteral("cmbClasse"))->isEnabled());
        // The handler is not tied to this window, so an empty one is put back for the tests that
        // follow.
        DialogHelpers::FixeAutomate({});
    }

    // An offline start opens the tablet meal screen on its own, with the
    // tablet page's "Réservation" command to reach it, and no connection.
    void offlineStartOpensTheTabletMealScreen()
    {
        TestInteraction ui;
        TInstallationEssai::EcritUtilisateur(QStringLiteral("Offline"), QStringLiteral("1"));
        DialogHelpers::FixeAutomate([](TTaskDialog &d) { d.reject(); });
        TDataModule1 module;
        TFrmMain w(module);
        w.resize(1280, 800);
        w.show();
        QVERIFY(GlobalVar().HorsLigne);
        // Checked before any click: the start alone must have hosted this screen. The click
        // further down then checks that the command leads to the same kind of screen.
        QVERIFY(qobject_cast<TFrmPresenceRepas *>(EcranHeberge(w.PanMain)));
        auto *bouton = w.findChild<QToolButton *>(QStringLiteral("btnReservationTablette"));
        QVERIFY(bouton && bouton->isEnabled());
        bouton->click();
        TFrmTravail *hebergee = EcranHeberge(w.PanMain);
        QVERIFY(qobject_cast<TFrmPresenceRepas *>(hebergee));
        QVERIFY(hebergee->isVisible());
        QVERIFY(!module.Database().isOpen());
        DialogHelpers::FixeAutomate({});
    }

    // "Comptes" hosts the cash desk, with none of the quick-access buttons;
    // after an offline start it opens too and says why it cannot work.
    void accountsCommandHostsTheDesk()
    {
        TestDatabase db;
        TestInteraction ui;
        CantineFixture::Ecole(db);
        m_installation.PointeSur(db);
        TDataModule1 module;
        TFrmMain w(module);
        w.resize(1280, 800);
        w.show();
        // Goes through the reservation page first, where Print is visible, so that finding it
        // hidden afterwards shows that the switch to the desk removed it.
        w.ExecuteCommande(QStringLiteral("btnReservation2"));
        QVERIFY(w.btnPrint->isVisible());
        QVERIFY(w.btnCompteEleve->isEnabled());
        w.btnCompteEleve->click();
        auto *ecran = qobject_cast<TFrmCompteEleve *>(EcranHeberge(w.PanMain));
        QVERIFY(ecran);
        QVERIFY(ecran->isVisible());
        // The object name is given as the failure message, to tell which of the six buttons stayed
        // visible.
        for (QToolButton *b : {w.btnSave, w.btnPrint, w.btnNew, w.btnEdit, w.btnDelete, w.btnMail})
            QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
        QVERIFY(!w.PanTree->isVisible());
        QCOMPARE(ecran->cmbClasse->count(), 4);
        // isHidden is true only for a widget hidden itself, whereas a negated isVisible would also
        // pass because of a hidden parent.
        QVERIFY(ecran->lblIndisponible->isHidden());
        QVERIFY(ui.Messages.isEmpty());
        w.close();
    }
};

QTEST_MAIN(TestCantineHebergement)
#include "tst_CantineHebergement.moc"
