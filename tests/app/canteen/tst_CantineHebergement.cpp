// The canteen screens in the main window: a teacher-mode start opens the older
// order screen on today without the day buttons; the current canteen page's
// commands host theirs, also after an offline start where no year is loaded.
#include "CantineFixture.h"
#include "InstallationEssai.h"
#include "TestDatabase.h"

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

class TestCantineHebergement : public QObject
{
    Q_OBJECT
    TInstallationEssai m_installation;

private slots:
    void initTestCase() { EnregistreEcransProgramme(); }

    void init()
    {
        m_installation.EffaceRegistre();
        m_installation.SansBase();
        GlobalVar() = TGlobalVar{};
        Horloge::Fixe(QDateTime(QDate(2025, 10, 6), QTime(9, 0)));
    }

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
        TInstallationEssai::EcritUtilisateur(QStringLiteral("Mode"), QStringLiteral("1"));
        TDataModule1 module;
        TFrmMain w(module);
        w.resize(1280, 800);
        w.show();
        auto *ecran = qobject_cast<TFrmReservation *>(EcranHeberge(w.PanMain));
        QVERIFY(ecran);
        QVERIFY(ecran->isVisible());
        QVERIFY(!ecran->btnReculeDate->isVisible() && !ecran->btnAvanceDate->isVisible());
        QCOMPARE(ecran->Jour(), QDate(2025, 10, 6));
        QCOMPARE(ecran->cmbClasse->count(), 4);
        // Print is offered: mask 6 (Print, and the greyed Mail).
        QVERIFY(w.btnPrint->isVisible() && w.btnMail->isVisible() && !w.btnSave->isVisible());
        ecran->cmbClasse->setCurrentIndex(ecran->cmbClasse->findText(QStringLiteral("M2 A")));
        ecran->cmbClasseChange();
        QCOMPARE(ecran->grdEleve->rowCount(), 2);
        // The current page's command hosts the current screen in its place.
        w.ExecuteCommande(QStringLiteral("btnReservation2"));
        QVERIFY(qobject_cast<TFrmReservation2 *>(EcranHeberge(w.PanMain)));
        QVERIFY(ui.Messages.isEmpty());
        w.close();
    }

    void offlineStartStillOpensTheCurrentScreen()
    {
        TestInteraction ui;
        TInstallationEssai::EcritUtilisateur(QStringLiteral("Offline"), QStringLiteral("1"));
        DialogHelpers::FixeAutomate([](TTaskDialog &d) { d.reject(); });
        TDataModule1 module;
        TFrmMain w(module);
        w.resize(1280, 800);
        w.show();
        QVERIFY(GlobalVar().HorsLigne);
        QVERIFY(w.Ribbon->IsTabVisible(w.pgRepasNew));
        QVERIFY(w.btnReservation2->isEnabled());
        w.btnReservation2->click();
        auto *ecran = qobject_cast<TFrmReservation2 *>(EcranHeberge(w.PanMain));
        QVERIFY(ecran);
        QVERIFY(ecran->lblIndisponible->isVisible());
        QVERIFY(ecran->lblIndisponible->text().contains(QStringLiteral("hors ligne")));
        QVERIFY(!ecran->cmbClasse->isEnabled());
        DialogHelpers::FixeAutomate({});
    }
};

QTEST_MAIN(TestCantineHebergement)
#include "tst_CantineHebergement.moc"
