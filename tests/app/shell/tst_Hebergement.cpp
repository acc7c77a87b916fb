// Screen hosting, the command table, the quick-access bar and the form
// messages, on the main window offscreen without a database (the start-up
// gives up at the connection dialog).
#include "core/db/DatabaseConnector.h"
#include "app/shell/CommandesRuban.h"
#include "app/shell/DataRessources.h"
#include "app/shell/Frm_Travail.h"
#include "core/model/Kalistra_Global.h"
#include "app/shell/Main.h"
#include "app/shell/Messages.h"
#include "app/shell/Ribbon.h"
#include "app/ui/DialogHelpers.h"
#include "core/platform/Interaction.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// What the screens and forms of a test saw, in order.
QStringList g_journal;
// How many times a screen's edit box was told its edit is over.
int g_sorties = 0;

// A working screen with one edit box whose exit handler writes its text.
class TEcranA : public TFrmTravail
{
    Q_OBJECT
public:
    explicit TEcranA(QWidget *parent = nullptr) : TFrmTravail(parent)
    {
        auto *l = new QVBoxLayout(this);
        Champ = new QLineEdit(this);
        l->addWidget(Champ);
        Champ->installEventFilter(this);
    }
    QLineEdit *Champ;
    QString Ecrit; // the value its exit handler stored

    void MsgImprimer() override { g_journal << nom() + ":imprimer:" + Ecrit; }
    void MsgEnregistrer() override { g_journal << nom() + ":enregistrer"; }
    void MsgEleveChange() override { g_journal << nom() + ":6029"; }
    void FormActivate() override { g_journal << nom() + ":activation"; }

protected:
    virtual QString nom() const { return QStringLiteral("A"); }
    void FormClose() override { g_journal << nom() + ":fermeture:" + Ecrit; }
    void TraiteResultatImpression(const TPrintWizardResult &r) override
    {
        g_journal << nom() + QStringLiteral(":resultat:%1").arg(r.DocumentIndex);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == Champ && e->type() == QEvent::FocusOut) {
            Ecrit = Champ->text();
            ++g_sorties;
        }
        return TFrmTravail::eventFilter(o, e);
    }
};

class TEcranB : public TEcranA
{
    Q_OBJECT
public:
    using TEcranA::TEcranA;

protected:
    QString nom() const override { return QStringLiteral("B"); }
};

// A form that, on Save, destroys another one and creates a new one.
class TFormeEssai : public QObject, public TRecepteurMessages
{
public:
    TFormeEssai(QString nom, QStringList &vus) : m_nom(std::move(nom)), m_vus(vus) {}
    std::function<void()> AuPassage;
    void MsgEnregistrer() override
    {
        m_vus << m_nom;
        if (AuPassage)
            AuPassage();
    }

private:
    QString m_nom;
    QStringList &m_vus;
};

QStringList boutonsVisibles(const TFrmMain &w)
{
    QStringList l;
    for (QToolButton *b : {w.btnSave, w.btnPrint, w.btnNew, w.btnEdit, w.btnDelete, w.btnMail})
        if (!b->isHidden())
            l << b->objectName();
    return l;
}
} // namespace

class TestHebergement : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dossier;

    // A window that has been through its start-up without a database, then
    // was given a school year (the commands of its screens need one).
    struct Fenetre
    {
        TDataModule1 module;
        TFrmMain w{module};
        Fenetre()
        {
            DialogHelpers::FixeAutomate([](TTaskDialog &d) { d.ClickButton(kPremierBouton + 1); });
            w.resize(1024, 768);
            w.show();
            DialogHelpers::FixeAutomate({});
            CrochetsDemarrage().ChargeAnneeScolaire = [](TFrmMain &, int) {};
            w.ChargeAnneeScolaire(2024);
            CrochetsDemarrage().ChargeAnneeScolaire = {};
        }
    };

private slots:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dossier.path() + "/utilisateur");
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dossier.path() + "/systeme");
        const QString conf = m_dossier.path() + "/scolaro.conf";
        QSettings s(conf, QSettings::IniFormat);
        s.setValue(QStringLiteral("Base/Fichier"), m_dossier.path() + "/absent/ABSENT.fdb");
        s.sync();
        qputenv("SCOLARO_CONF", QFile::encodeName(conf));
        CrochetsDemarrage() = {};
    }

    void init()
    {
        g_journal.clear();
        GlobalVar() = TGlobalVar{};
        Interaction::ReinitialiseTerminaison();
    }

    void cleanup()
    {
        for (const TCommandeRuban &c : CommandesRuban())
            RetireEcran(c.Bouton);
    }

    // A command without a screen stays disabled; registering the screen
    // enables it, even once the window exists.
    void commandsFollowTheRegisteredScreens()
    {
        Fenetre f;
        for (const TCommandeRuban &c : CommandesRuban())
            QVERIFY2(!f.w.Ribbon->findChild<QToolButton *>(c.Bouton)->isEnabled(), qPrintable(c.Bouton));
        QVERIFY(f.w.AdvGlowButton4->isEnabled()); // Quitter
        EnregistreEcran<TEcranA>(QStringLiteral("AdvGlowButton16"));
        QVERIFY(f.w.AdvGlowButton16->isEnabled());
        QVERIFY(!f.w.AdvGlowButton2->isEnabled());
        RetireEcran(QStringLiteral("AdvGlowButton16"));
        QVERIFY(!f.w.AdvGlowButton16->isEnabled());
    }

    // Hosting: the same command brings its screen back; another one closes
    // (close handler, field written) and frees it before its own screen comes.
    void hostingReplacesAndBringsBack()
    {
        EnregistreEcran<TEcranA>(QStringLiteral("AdvGlowButton2"));
        EnregistreEcran<TEcranB>(QStringLiteral("AdvGlowButton16"));
        Fenetre f;
        f.w.AdvGlowButton2->click();
        QPointer<TFrmTravail> a = f.w.EcranCourant();
        QVERIFY(qobject_cast<TEcranA *>(a.data()) && !qobject_cast<TEcranB *>(a.data()));
        QCOMPARE(a->parentWidget(), f.w.PanMain);
        QVERIFY(a->isVisible());
        QVERIFY(f.w.PanTree->isVisible());
        QCOMPARE(g_journal, QStringList{"A:6029"});

        f.w.AdvGlowButton2->click();
        QCOMPARE(f.w.EcranCourant(), a.data());
        QCOMPARE(g_journal, (QStringList{"A:6029", "A:6029"}));

        auto *ecran = static_cast<TEcranA *>(a.data());
        ecran->Champ->setFocus();
        ecran->Champ->setText(QStringLiteral("en cours"));
        g_journal.clear();
        f.w.AdvGlowButton16->click();
        QVERIFY(a.isNull());
        QVERIFY(qobject_cast<TEcranB *>(f.w.EcranCourant()));
        QCOMPARE(g_journal, QStringList{"A:fermeture:en cours"});
        QVERIFY(!f.w.PanTree->isVisible());
        QCOMPARE(EcranHeberge(f.w.PanMain), f.w.EcranCourant());
    }

    // The mask each command applies; "kept" leaves the last one. Print then
    // reaches only the hosted screen, and Mail shows greyed.
    void quickAccessMasks_data()
    {
        QTest::addColumn<QString>("avant");
        QTest::addColumn<QString>("commande");
        QTest::addColumn<QStringList>("visibles");
        const QStringList impression{"btnPrint", "btnMail"};
        const QStringList edition{"btnSave", "btnNew", "btnEdit", "btnDelete"};
        QTest::newRow("pupils") << "" << "AdvGlowButton2" << impression;
        QTest::newRow("fees") << "" << "AdvGlowButton16" << edition;
        QTest::newRow("import") << "AdvGlowButton16" << "AdvGlowButton8" << QStringList{};
        QTest::newRow("meal accounts") << "AdvGlowButton2" << "btnCompteEleve" << QStringList{};
        QTest::newRow("attendance after statistics") << "AdvGlowButton7" << "AdvGlowButton1" << impression;
        QTest::newRow("settings after care tariffs") << "AdvGlowButton5" << "AdvGlowButton6" << edition;
        QTest::newRow("kitchen") << "" << "btn" << impression;
    }

    void quickAccessMasks()
    {
        QFETCH(QString, avant);
        QFETCH(QString, commande);
        QFETCH(QStringList, visibles);
        Fenetre f;
        QVERIFY(boutonsVisibles(f.w).isEmpty());
        if (!avant.isEmpty()) {
            EnregistreEcran<TEcranA>(avant);
            f.w.ExecuteCommande(avant);
        }
        EnregistreEcran<TEcranB>(commande);
        f.w.ExecuteCommande(commande);
        QCOMPARE(boutonsVisibles(f.w), visibles);
        QVERIFY(!f.w.btnMail->isEnabled());
    }

    void hintsOfTheQuickAccessBar()
    {
        TDataRessources images;
        Fenetre f;
        // Every button shows what it is once the bar shows it.
        f.w.AfficheBarreAcces(MASQUE_IMPRESSION | MASQUE_EDITION);
        for (QToolButton *b : {f.w.btnSave, f.w.btnPrint, f.w.btnNew, f.w.btnEdit, f.w.btnDelete, f.w.btnMail})
            QVERIFY2(!b->icon().isNull() || !b->text().isEmpty(), qPrintable(b->objectName()));
        QCOMPARE(f.w.btnSave->property("TitreBulle").toString(), QStringLiteral("Mémoriser"));
        QCOMPARE(f.w.btnMail->property("TexteBulle").toString(),
                 QStringLiteral("Vous permet d'envoyer un document par mail"));
        QVERIFY(f.w.btnDelete->toolTip().contains(QStringLiteral("en surbrillance dans la liste")));
    }

    // Print writes the field being edited before the screens hear of it;
    // Save is broadcast at once; with no screen nothing happens.
    void printWritesTheFieldFirst()
    {
        EnregistreEcran<TEcranA>(QStringLiteral("AdvGlowButton2"));
        Fenetre f;
        f.w.btnSaveClick();
        QVERIFY(g_journal.isEmpty());
        f.w.AdvGlowButton2->click();
        auto *a = static_cast<TEcranA *>(f.w.EcranCourant());
        a->Champ->setFocus();
        QCOMPARE(f.w.focusWidget(), a->Champ);
        a->Champ->setText(QStringLiteral("Dupont"));
        g_journal.clear();
        f.w.btnSaveClick();
        f.w.btnPrint->setVisible(true);
        f.w.btnPrint->click();
        QCOMPARE(g_journal, (QStringList{"A:enregistrer", "A:imprimer:Dupont"}));
    }

    // The tablet layout keeps the tree hidden, even for the commands that show it.
    void tabletLayoutKeepsTheTreeHidden()
    {
        EnregistreEcran<TEcranA>(QStringLiteral("AdvGlowButton2"));
        Fenetre f;
        GlobalVar().Tablette = true;
        f.w.ExecuteCommande(QStringLiteral("AdvGlowButton2"));
        QVERIFY(f.w.EcranCourant());
        QVERIFY(!f.w.PanTree->isVisible());
    }

    // Statistics runs the screen's activation handler after hosting.
    void activationAfterHosting()
    {
        EnregistreEcran<TEcranA>(QStringLiteral("AdvGlowButton7"));
        Fenetre f;
        f.w.AdvGlowButton7->click();
        QCOMPARE(g_journal, QStringList{"A:activation"});
    }

    // The wizard answers the requesting screen by name.
    void wizardResultReachesTheRequester()
    {
        TEcranA a;
        TPrintWizardResult r;
        r.DocumentIndex = 3;
        QVERIFY(a.metaObject()->indexOfMethod("MsgResultatImpression(TPrintWizardResult)") >= 0);
        QVERIFY(QMetaObject::invokeMethod(&a, "MsgResultatImpression", Qt::DirectConnection,
                                          Q_ARG(TPrintWizardResult, r)));
        QCOMPARE(g_journal, QStringList{"A:resultat:3"});
    }

    // A broadcast reaches the forms that existed when it started, each once;
    // one destroyed on the way is not touched, one created on the way waits
    // for the next broadcast.
    void broadcastDuringWhichFormsComeAndGo()
    {
        QStringList vus;
        auto x = std::make_unique<TFormeEssai>(QStringLiteral("X"), vus);
        auto y = std::make_unique<TFormeEssai>(QStringLiteral("Y"), vus);
        auto z = std::make_unique<TFormeEssai>(QStringLiteral("Z"), vus);
        std::unique_ptr<TFormeEssai> w;
        x->AuPassage = [&] {
            z.reset();
            w = std::make_unique<TFormeEssai>(QStringLiteral("W"), vus);
            x->AuPassage = {};
        };
        // Y closes itself when it hears the message.
        y->AuPassage = [&] { y.reset(); };
        BroadcastMessage(MSG_ENREGISTRER);
        QCOMPARE(vus, (QStringList{"X", "Y"}));
        vus.clear();
        BroadcastMessage(MSG_ENREGISTRER);
        QCOMPARE(vus, (QStringList{"X", "W"}));
    }

    // Requests go to every form as a copy; numbers without a handler are ignored.
    void requestRecordReachesEveryForm()
    {
        struct Forme : TRecepteurMessages
        {
            QStringList titres;
            void MsgAssistantImpression(const TPrintWizardRequest &r) override { titres << r.Titles; }
        } a, b;
        TPrintWizardRequest r;
        r.Titles = QStringList{"Factures"};
        BroadcastMessageRecord(r);
        BroadcastMessage(MSG_ENVOI_MAIL);
        QCOMPARE(a.titres, QStringList{"Factures"});
        QCOMPARE(b.titres, QStringList{"Factures"});
    }

    // Closing the window closes the hosted screen, its field written.
    void closingWritesTheField()
    {
        EnregistreEcran<TEcranA>(QStringLiteral("AdvGlowButton2"));
        Fenetre f;
        f.w.AdvGlowButton2->click();
        auto *a = static_cast<TEcranA *>(f.w.EcranCourant());
        a->Champ->setFocus();
        a->Champ->setText(QStringLiteral("Martin"));
        g_journal.clear();
        g_sorties = 0;
        f.w.close();
        QCOMPARE(g_journal, QStringList{"A:fermeture:Martin"});
        // Its exit handler runs once, not once for the window and again for the screen.
        QCOMPARE(g_sorties, 1);
    }
};

QTEST_MAIN(TestHebergement)
#include "tst_Hebergement.moc"
