// The main window offscreen: its ribbon and panels, the start-up in the
// normal, teacher, tablet and offline modes, the connection retry dialog and
// the closing. Registry values and the installation configuration live in a
// temporary folder; the database is a real one (TestDatabase).
#include "InstallationEssai.h"
#include "TestDatabase.h"

#include "app/pupilfile/Frm_AjoutProfesseur.h"
#include "app/shell/CommandesRuban.h"
#include "app/shell/DataRessources.h"
#include "core/model/Kalistra_Global.h"
#include "app/shell/Main.h"
#include "app/shell/Ribbon.h"
#include "app/ui/DialogHelpers.h"
#include "core/platform/Exceptions.h"
#include "core/platform/Registre.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// A screen standing in for the later ones.
class TEcranEssai : public TFrmTravail
{
    Q_OBJECT
public:
    using TFrmTravail::TFrmTravail;
};

namespace {
// A server name on which the tests count for a failed connection. It is used wherever an attempt
// has to fail and bring up the connection dialog.
const QString kPortFerme = QStringLiteral("127.0.0.1/1");

// Acts on the next dialogs in turn and keeps what each showed; a dialog
// nobody expected is closed and counted.
struct Automate
{
    // Texts copied out of a dialog when it comes up, before the queued action runs. The tests read
    // them once the start-up is over, when the dialog itself is no longer there to ask.
    struct Vu
    {
        QString instruction, contenu, details;
        QStringList boutons;
    };
    // One action per expected dialog, used from the front. A test has to queue them before it
    // shows the window, because the dialogs come up inside that call.
    QList<std::function<void(TTaskDialog &)>> actions;
    QList<Vu> vus;
    int inattendus = 0;
    Automate()
    {
        // The handler holds a pointer to this object, so the destructor takes it away again. Tests
        // declare the automate before the window, which makes it outlive the window.
        DialogHelpers::FixeAutomate([this](TTaskDialog &d) {
            vus << Vu{d.Instruction(), d.Content(), d.ExpandedText(), d.ButtonCaptions()};
            if (actions.isEmpty()) {
                // Nobody would answer this dialog in an offscreen run, so it is rejected to let
                // the start-up continue. Its texts are already in vus, and a test that checks
                // inattendus or the size of vus sees it.
                ++inattendus;
                d.reject();
                return;
            }
            // The action leaves the queue before it is called, so a dialog coming up after this
            // one gets the next action and not the same one again.
            actions.takeFirst()(d);
        });
    }
    ~Automate() { DialogHelpers::FixeAutomate({}); }
};

// Counts what the start-up asked of the units that come later.
struct Appels
{
    // Each hook only adds to its counter, so a test can check both that a step ran and that it did
    // not run twice.
    int parametres = 0, tarifs = 0, reservation = 0, tablette = 0, liberations = 0;
    QList<int> annees;
    QStringList ordre;
    // The year handed to the start-up as the current one. The tests expect the same value in the
    // list of loaded years and in GlobalVar().
    int annee = 2024;
    bool anneeInvalide = false;
    // Replaces the start-up hooks, which are global, with counters. Emptying the structure first
    // removes what was set before, so a hook not given here stays empty, such as HorodatagePhotos,
    // which one test fills in afterwards.
    Appels()
    {
        TCrochetsDemarrage &c = CrochetsDemarrage();
        c = {};
        c.ChargeParametres = [this] { ++parametres; };
        // The flag and the year are read when the hook is called, not when it is set. A test may
        // therefore change them after building Appels, as long as the window is not shown yet.
        c.AnneeScolaireParametre = [this] {
            if (anneeInvalide)
                throw EScolaro(QStringLiteral("'' n'est pas une valeur entière correcte"));
            return annee;
        };
        c.ChargeTarifs = [this] { ++tarifs; };
        // Keeps the years rather than a count: QList<int>{2024} proves at once that one load took
        // place and for which year.
        c.ChargeAnneeScolaire = [this](TFrmMain &, int n) { annees << n; };
        c.OuvreReservation = [this](TFrmMain &) { ++reservation; };
        c.OuvreEcranTablette = [this](TFrmMain &) { ++tablette; };
        // The order list is shared with the closing test, which adds its own entry when the field
        // is written. That is how the two events can be compared in time.
        c.LibereCollections = [this] { ++liberations; ordre << QStringLiteral("libéré"); };
    }
    // The hooks capture this object and must not stay behind it. As Appels is declared before the
    // window, they are still in place while the window is destroyed.
    ~Appels() { CrochetsDemarrage() = {}; }
};

void ecritUtilisateur(const QString &nom, const QString &valeur) { TInstallationEssai::EcritUtilisateur(nom, valeur); }

// Returns the object names of the pages, not their visible captions. Three of the pages are
// captioned "Repas", so the captions could not tell them apart.
QStringList captions(const QList<TRibbonPage *> &pages)
{
    QStringList r;
    for (auto *p : pages)
        r << p->objectName();
    return r;
}
} // namespace

// Most tests follow one pattern: write the registry and configuration, set the hooks and the
// dialog actions, build TDataModule1 and then TFrmMain, and call show(). The start-up runs inside
// show(), so results are checked right after it without waiting for events. Whatever steers the
// start-up must be in place before that call. The installation folder is shared by the whole
// class, which is why init() clears it.
class TestFrmMain : public QObject
{
    Q_OBJECT
    TInstallationEssai m_installation;

    void configure(const QMap<QString, QString> &valeurs) { m_installation.Configure(valeurs); }
    // The installation points at the test database (a local file, or the CI server).
    void pointeSur(TestDatabase &db) { m_installation.PointeSur(db); }

private slots:
    // Qt Test calls this before each test function and before each of its data rows. The registry,
    // the global variables and the termination request belong to the whole process, so a mode or a
    // request left by one test would otherwise steer the next start-up.
    void init()
    {
        m_installation.EffaceRegistre();
        GlobalVar() = TGlobalVar{};
        Interaction::ReinitialiseTerminaison();
        // No database unless a test points at one: an attempt would fail.
        m_installation.SansBase();
    }

    // One row per ribbon page, with its caption and its groups from left to right. The order
    // counts, since the lists are compared as a whole.
    void ribbonPages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("groupes");
        QTest::newRow("PgEleve") << "PgEleve" << "Accueil"
                                 << QStringList{"Élèves", "Statistiques", "Présences", "Virements"};
        QTest::newRow("pgRepas") << "pgRepas" << "Repas" << QStringList{"Tickets", "Réservation", "Cuisine", "Compta"};
        QTest::newRow("PgParametre") << "PgParametre" << "Administration"
                                     << QStringList{"Importation", "Frais", "Mon école", "Services", "Paramètres", "Activités"};
        QTest::newRow("pgRepas3") << "pgRepas3" << "Repas" << QStringList{"Transfert", "Réservation", "Quitter"};
        QTest::newRow("pgRepasNew") << "pgRepasNew" << "Repas" << QStringList{"Comptes", "Réservation", "Cuisine"};
    }

    void ribbonPages()
    {
        QFETCH(QString, page);
        QFETCH(QString, caption);
        QFETCH(QStringList, groupes);
        TDataModule1 module;
        TDataRessources images;
        TFrmMain w(module);
        // Fixes the number and the order of all pages, including those a given mode does not show.
        // The window is not shown here, so no start-up has changed the ribbon.
        QCOMPARE(captions(w.Ribbon->Pages()),
                 (QStringList{"PgEleve", "pgRepas", "PgParametre", "pgRepas3", "pgRepasNew"}));
        TRibbonPage *p = w.Ribbon->findChild<TRibbonPage *>(page);
        QVERIFY(p);
        QCOMPARE(p->Caption(), caption);
        QCOMPARE(p->GroupCaptions(), groupes);
        for (QToolButton *b : p->Buttons())
            QVERIFY(!b->icon().isNull());
    }

    // Checks the sizes, colours and nesting the window has from its construction alone. It is
    // never shown, so neither the database nor a mode takes part.
    void windowLayout()
    {
        TDataModule1 module;
        TFrmMain w(module);
        w.resize(1024, 768);
        QCOMPARE(w.windowTitle(), QStringLiteral("Gestion des Scolaro"));
        // Before the start-up: the older canteen page has no tab.
        QVERIFY(!w.Ribbon->IsTabVisible(w.pgRepas));
        QCOMPARE(w.Ribbon->height(), 149);
        QCOMPARE(w.PanTree->width(), 258);
        QCOMPARE(w.btnAnneeScolaire->height(), 41);
        QCOMPARE(w.PanRecherche->height(), 27);
        QVERIFY(w.PanAnneeScolaire->findChild<QLabel *>() != nullptr);
        QCOMPARE(w.PanAnneeScolaire->findChild<QLabel *>()->text(), QStringLiteral("Liste des élèves"));
        QCOMPARE(w.PanTree->palette().color(QPalette::Window), QColor(218, 228, 243));
        QCOMPARE(w.PanMain->palette().color(QPalette::Window), QColor(218, 228, 243));
        QVERIFY(w.PanTree->isAncestorOf(w.PanArbre));
        QVERIFY(w.PanTree->isAncestorOf(w.edSearch));
    }

    void normalStart()
    {
        TestDatabase db;
        TestInteraction ui;
        pointeSur(db);
        Appels appels;
        Automate a;
        TDataModule1 module;
        TFrmMain w(module);
        w.show();
        QVERIFY(module.EstConnecte());
        QCOMPARE(a.vus.size(), 0);
        // Captions of the tabs in display order. "Repas" alone does not say which canteen page is
        // meant, so the next check names pgRepasNew.
        QCOMPARE(w.Ribbon->VisibleTabCaptions(), (QStringList{"Accueil", "Administration", "Repas"}));
        QVERIFY(w.Ribbon->IsTabVisible(w.pgRepasNew));
        QCOMPARE(w.Ribbon->ActivePage(), w.PgEleve);
        QVERIFY(w.PanTree->isVisible());
        QCOMPARE(appels.parametres, 1);
        QCOMPARE(appels.tarifs, 1);
        QCOMPARE(appels.annees, QList<int>{2024});
        QCOMPARE(GlobalVar().AnneeScolaire, 2024);
        QVERIFY(!GlobalVar().DossierTemp.isEmpty());
        // Counters never go down, so a sum of zero means that neither the reservation screen nor
        // the tablet screen was opened.
        QCOMPARE(appels.reservation + appels.tablette, 0);
        QCOMPARE(ui.Terminaisons, 0);
    }

    // Teacher mode: the older canteen page shows although it has no tab, with
    // only its reservation command usable, and that screen is opened.
    void teacherMode()
    {
        TestDatabase db;
        TestInteraction ui;
        pointeSur(db);
        ecritUtilisateur(QStringLiteral("Mode"), QStringLiteral("1"));
        Appels appels;
        const QStringList commandes{"btnTicket", "btnReservation", "btnCuisine", "btnComptabilite"};
        // A screen is registered for all four commands, so that a command found disabled further
        // down is disabled by the mode and not for want of a screen.
        for (const QString &c : commandes)
            EnregistreEcran<TEcranEssai>(c);
        TDataModule1 module;
        TFrmMain w(module);
        w.show();
        QVERIFY(GlobalVar().ModeProfesseur);
        // The active page and the visible tabs are separate things here: pgRepas is shown as the
        // page while the only tab captioned "Repas" belongs to pgRepasNew.
        QCOMPARE(w.Ribbon->ActivePage(), w.pgRepas);
        QVERIFY(w.pgRepas->isVisible());
        QVERIFY(!w.Ribbon->IsTabVisible(w.pgRepas));
        QCOMPARE(w.Ribbon->VisibleTabCaptions(), QStringList{"Repas"});
        QVERIFY(w.Ribbon->IsTabVisible(w.pgRepasNew));
        // Screens registered later do not undo what the mode disabled.
        w.ActualiseCommandes();
        QVERIFY(w.btnReservation->isEnabled());
        QVERIFY(!w.btnTicket->isEnabled());
        QVERIFY(!w.btnCuisine->isEnabled());
        QVERIFY(!w.btnComptabilite->isEnabled());
        for (const QString &c : commandes)
            RetireEcran(c);
        // The hook ran once in all: calling ActualiseCommandes() again did not open the
        // reservation screen a second time.
        QCOMPARE(appels.reservation, 1);
        QCOMPARE(appels.tablette, 0);
        // Once another tab is chosen, the page without a tab cannot come back.
        w.Ribbon->Tab(w.pgRepasNew)->click();
        QCOMPARE(w.Ribbon->ActivePage(), w.pgRepasNew);
        QVERIFY(!w.Ribbon->IsTabVisible(w.pgRepas));
    }

    // Both settings together: the teacher mode decides the active page, the tablet setting adds
    // the tab of pgRepas3, and both opening hooks run once.
    void teacherModeOnATablet()
    {
        TestDatabase db;
        TestInteraction ui;
        pointeSur(db);
        ecritUtilisateur(QStringLiteral("Mode"), QStringLiteral("1"));
        ecritUtilisateur(QStringLiteral("Tablette"), QStringLiteral("1"));
        Appels appels;
        TDataModule1 module;
        TFrmMain w(module);
        w.show();
        QCOMPARE(w.Ribbon->ActivePage(), w.pgRepas);
        QVERIFY(w.Ribbon->IsTabVisible(w.pgRepas3));
        QVERIFY(w.Ribbon->IsTabVisible(w.pgRepasNew));
        // The two tabs are those of pgRepas3 and pgRepasNew, checked just above. The active page
        // pgRepas still has none, otherwise there would be three captions.
        QCOMPARE(w.Ribbon->VisibleTabCaptions(), (QStringList{"Repas", "Repas"}));
        QCOMPARE(appels.reservation, 1);
        QCOMPARE(appels.tablette, 1);
    }

    // The tablet setting without the teacher mode: pgRepas3 becomes the active page, the tree
    // panel is hidden, and the reservation screen is not opened.
    void tabletLayout()
    {
        TestDatabase db;
        TestInteraction ui;
        pointeSur(db);
        ecritUtilisateur(QStringLiteral("Tablette"), QStringLiteral("1"));
        Appels appels;
        TDataModule1 module;
        TFrmMain w(module);
        w.show();
        QCOMPARE(w.Ribbon->ActivePage(), w.pgRepas3);
        QVERIFY(!w.PanTree->isVisible());
        QCOMPARE(w.Ribbon->VisibleTabCaptions(), (QStringList{"Repas", "Repas"}));
        QVERIFY(w.Ribbon->IsTabVisible(w.pgRepas3));
        QVERIFY(w.Ribbon->IsTabVisible(w.pgRepasNew));
        QCOMPARE(appels.tablette, 1);
        QCOMPARE(appels.reservation, 0);
    }

    // Only "Offline" is set, not "Tablette", yet the layout expected is the tablet one. No
    // database is configured, so a connection attempt would bring up the dialog, and the empty vus
    // shows that none was made.
    void offlineStartTouchesNoDatabase()
    {
        TestInteraction ui;
        ecritUtilisateur(QStringLiteral("Offline"), QStringLiteral("1"));
        ecritUtilisateur(QStringLiteral("Photo"), QStringLiteral("20240901120000"));
        Appels appels;
        Automate a;
        TDataModule1 module;
        TFrmMain w(module);
        w.show();
        QVERIFY(GlobalVar().HorsLigne);
        QCOMPARE(GlobalVar().PhotoExportee, QStringLiteral("20240901120000"));
        QVERIFY(!module.EstConnecte());
        QCOMPARE(a.vus.size(), 0);
        QVERIFY(ui.Saisies.isEmpty());
        QCOMPARE(appels.parametres, 0);
        QCOMPARE(appels.tablette, 1);
        QVERIFY(!w.PanTree->isVisible());
        QCOMPARE(w.Ribbon->ActivePage(), w.pgRepas3);
        QCOMPARE(w.Ribbon->VisibleTabCaptions(), (QStringList{"Repas", "Repas"}));
        QCOMPARE(ui.Terminaisons, 0);
    }

    // Online after an offline start loads the settings and the year once;
    // offline and online again later loads nothing more.
    void goingOnlineLoadsOnce()
    {
        TestDatabase db;
        TestInteraction ui;
        ecritUtilisateur(QStringLiteral("Offline"), QStringLiteral("1"));
        Appels appels;
        TDataModule1 module;
        TFrmMain w(module);
        w.show();
        QVERIFY(!module.EstConnecte());
        // The database is made known only now, after the offline start. The connection checked
        // below can therefore come only from PasseEnLigne().
        pointeSur(db);
        w.PasseEnLigne();
        // The choice is also written to the registry, where the next start reads it. Going offline
        // further down writes "1" back.
        QCOMPARE(Registre::Lit(Registre::Racine::Utilisateur, QStringLiteral("Offline")), QStringLiteral("0"));
        QVERIFY(module.EstConnecte());
        QVERIFY(!GlobalVar().HorsLigne);
        QCOMPARE(appels.parametres, 1);
        QCOMPARE(appels.annees, QList<int>{2024});

        w.PasseHorsLigne();
        QCOMPARE(Registre::Lit(Registre::Racine::Utilisateur, QStringLiteral("Offline")), QStringLiteral("1"));
        QVERIFY(!module.EstConnecte());
        QVERIFY(GlobalVar().HorsLigne);
        QCOMPARE(w.Ribbon->ActivePage(), w.pgRepas3);
        QVERIFY(!w.PanTree->isVisible());

        w.PasseEnLigne();
        QVERIFY(module.EstConnecte());
        // Still one load of the settings and one of the year after the second time online: the
        // first passage has already done that work.
        QCOMPARE(appels.parametres, 1);
        QCOMPARE(appels.annees, QList<int>{2024});
    }

    // No year is loaded; the tariffs are, for a year chosen later from the menu.
    void badSchoolYearLoadsNoYear()
    {
        TestDatabase db;
        TestInteraction ui;
        pointeSur(db);
        Appels appels;
        // Makes the hook throw in place of returning a year. It has to be set before show(), which
        // is when the hook is called.
        appels.anneeInvalide = true;
        TDataModule1 module;
        TFrmMain w(module);
        w.show();
        QVERIFY(module.EstConnecte());
        // The text of the exception reaches the user unchanged and once. The start-up then goes
        // on: the tariffs are loaded, no year is, and AnneeChargee() stays 0.
        QCOMPARE(ui.Messages, QStringList{QStringLiteral("'' n'est pas une valeur entière correcte")});
        QCOMPARE(appels.parametres, 1);
        QCOMPARE(appels.tarifs, 1);
        QVERIFY(appels.annees.isEmpty());
        QCOMPARE(w.AnneeChargee(), 0);
        QVERIFY(w.isVisible());
    }

    // A start without a school year, its setting unreadable or its load
    // failing: the message, then the layout of a normal start with the
    // commands of the school year disabled, until a year is chosen.
    void startWithoutASchoolYear_data()
    {
        // The SQL statement that breaks the database before the start, and a part of the message
        // it must lead to.
        QTest::addColumn<QString>("panne");
        QTest::addColumn<QString>("message");
        QTest::newRow("year setting unreadable")
            << "UPDATE PARAMETRE SET VALEUR = 'deux mille' WHERE PARAMETRE_ID = 27"
            << "Le paramètre 27 (année scolaire en cours) contient « deux mille »";
        // Renaming a column makes the load of the year fail while parameter 27 remains readable.
        // The end of the test relies on this difference between the two rows.
        QTest::newRow("first load fails") << "ALTER TABLE IMPLANTATION ALTER COLUMN LIBELLE_COURT TO ANCIEN"
                                          << "la table IMPLANTATION n'a pas pu être lue";
    }

    void startWithoutASchoolYear()
    {
        QFETCH(QString, panne);
        QFETCH(QString, message);
        TestDatabase db;
        db.Exec(panne);
        TestInteraction ui;
        pointeSur(db);
        // The real hooks are used here instead of Appels, because the messages come from real
        // reads of the damaged database. Without Appels to clear them, the test empties them
        // itself at its end.
        CrochetsDemarrage() = CrochetsStandard();
        // The first three commands depend on a loaded school year and must be disabled; the last
        // two must remain usable without one.
        const QStringList ecrans{"AdvGlowButton2", "AdvGlowButton16", "AdvGlowButton7", "AdvGlowButton6",
                                 "AdvGlowButton5"};
        for (const QString &c : ecrans)
            EnregistreEcran<TEcranEssai>(c);
        TDataModule1 module;
        TFrmMain w(module);
        w.show();
        QCOMPARE(ui.Messages.size(), 1);
        QVERIFY2(ui.Messages.first().contains(message), qPrintable(ui.Messages.first()));
        QCOMPARE(w.AnneeChargee(), 0);
        QCOMPARE(w.btnAnneeScolaire->text(), QStringLiteral("Aucune année chargée"));
        QCOMPARE(w.Ribbon->VisibleTabCaptions(), (QStringList{"Accueil", "Administration", "Repas"}));
        QVERIFY(!w.Ribbon->IsTabVisible(w.pgRepas3));
        QCOMPARE(w.Ribbon->ActivePage(), w.PgEleve);
        for (QToolButton *b : {w.AdvGlowButton2, w.AdvGlowButton16, w.AdvGlowButton7})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        // The settings, where the year is put right, and the care tariffs.
        QVERIFY(w.AdvGlowButton6->isEnabled());
        QVERIFY(w.AdvGlowButton5->isEnabled());
        QVERIFY(GlobalVar().TarifsGarderies);
        // Calling the command by name goes past the disabled button. No screen opens, so the lack
        // of a year blocks the command itself and not just its button.
        w.ExecuteCommande(QStringLiteral("AdvGlowButton2"));
        QVERIFY(!w.EcranCourant());

        // Mended, the database gives the year chosen from the menu.
        db.Exec(QStringLiteral("UPDATE PARAMETRE SET VALEUR = '2016' WHERE PARAMETRE_ID = 27"));
        // Run directly, with its result ignored: in the first row the column was never renamed, so
        // the statement fails there and changes nothing.
        QSqlQuery(db.Db()).exec(QStringLiteral("ALTER TABLE IMPLANTATION ALTER COLUMN ANCIEN TO LIBELLE_COURT"));
        // Choosing the year from the menu is what ends the state without a year. It gives no
        // second message, and 2016 is displayed as "2016 - 2017".
        w.mnu2016->trigger();
        QCOMPARE(ui.Messages.size(), 1);
        QCOMPARE(w.AnneeChargee(), 2016);
        QCOMPARE(w.btnAnneeScolaire->text(), QStringLiteral("Année scolaire 2016 - 2017"));
        QVERIFY(w.mnu2016->isChecked());
        for (QToolButton *b : {w.AdvGlowButton2, w.AdvGlowButton16, w.AdvGlowButton7})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        w.ExecuteCommande(QStringLiteral("AdvGlowButton2"));
        QVERIFY(w.EcranCourant());
        // Without the current school year a teacher has no year to belong to.
        bool dialogue = false;
        // Stands in for the real dialog: it notes that it was asked for and answers as if
        // cancelled, so the test does not wait for a user.
        w.ExecuteAjoutProfesseur = [&](TFrmAjoutProfesseur &) {
            dialogue = true;
            return int(QDialog::Rejected);
        };
        w.AjouteProfesseur();
        // Loading 2016 from the menu does not supply the current year. In the first row parameter
        // 27 was unreadable at the start, and mending it afterwards is not enough: the dialog must
        // not open and a second message names the parameter. In the other row the current year had
        // been read, so the dialog opens.
        const bool anneeCouranteLue = QTest::currentDataTag() == QLatin1String("first load fails");
        QCOMPARE(dialogue, anneeCouranteLue);
        if (!anneeCouranteLue) {
            QCOMPARE(ui.Messages.size(), 2);
            QVERIFY2(ui.Messages.last().startsWith(QStringLiteral("L'année scolaire en cours (paramètre 27)")),
                     qPrintable(ui.Messages.last()));
        }
        // The window closes while its screens and hooks still exist; they are removed only
        // afterwards.
        w.close();
        for (const QString &c : ecrans)
            RetireEcran(c);
        CrochetsDemarrage() = {};
    }

    // EcritDatePhoto() is called directly on a window that was never shown, so the stamp in the
    // registry comes from this call. The hook is set after Appels is built, since its constructor
    // empties all hooks.
    void photoStampIsWritten()
    {
        TestInteraction ui;
        Appels appels;
        CrochetsDemarrage().HorodatagePhotos = [] { return QStringLiteral("20250110083000"); };
        TDataModule1 module;
        TFrmMain w(module);
        w.EcritDatePhoto();
        QCOMPARE(Registre::Lit(Registre::Racine::Utilisateur, QStringLiteral("Photo")),
                 QStringLiteral("20250110083000"));
    }

    // The database file appears (the server is switched on); "Réessayer" connects.
    void retryConnectsOnceTheDatabaseIsThere()
    {
        TestInteraction ui;
        Appels appels;
        Automate a;
        const QString dossier = m_installation.Dossier() + "/plus-tard";
        // The file is placed in a folder that does not exist yet, which makes the first attempt
        // fail.
        configure({{QStringLiteral("Base/Fichier"), dossier + "/PRESENCES.fdb"}});
        a.actions << [&](TTaskDialog &d) {
            // Creating the folder is enough for the next attempt to succeed. It is done inside the
            // action, while the dialog is open, so that only the retry can find it.
            QVERIFY(QDir().mkpath(dossier));
            // 100 is the button "Réessayer" and 101 is "Annuler", here and in the tests below.
            d.ClickButton(100);
        };
        TDataModule1 module;
        TFrmMain w(module);
        w.show();
        QVERIFY(module.EstConnecte());
        QCOMPARE(a.vus.size(), 1);
        QCOMPARE(a.inattendus, 0);
        const Automate::Vu &vu = a.vus.first();
        QCOMPARE(vu.instruction, QStringLiteral("Erreur de connexion au serveur de données"));
        QVERIFY(vu.contenu.startsWith(QStringLiteral(
            "Un problème empêche le logiciel de se connecter au serveur de base de donnée nommé : ")));
        QCOMPARE(vu.boutons, (QStringList{"Réessayer", "Annuler"}));
        // A local file has no server name: the dialog names the file.
        QVERIFY(vu.contenu.endsWith(dossier + QStringLiteral("/PRESENCES.fdb")));
        QVERIFY(vu.details.startsWith(QStringLiteral("Veuillez vérifier si :<br>1. Le nom du serveur")));
        QVERIFY(vu.details.endsWith(QStringLiteral(
            "\r\nActions:<BR><A href=\"A\">Cliquez ici afin de modifier le nom du serveur de données.</A>")));
        // The settings are loaded once although two attempts were made: the failed one did not
        // reach that step.
        QCOMPARE(appels.parametres, 1);
        QCOMPARE(ui.Terminaisons, 0);
    }

    // The link changes the name while the dialog stays open; the next attempt
    // uses it (it connects to the CI server; locally no server listens there).
    void nameFixedThroughTheLinkIsUsedNext()
    {
        TestDatabase db;
        TestInteraction ui;
        Appels appels;
        Automate a;
        const bool serveur = TestDatabase::ModeServeur();
        configure({{QStringLiteral("Base/Nom"), db.Chemin()}});
        ecritUtilisateur(QStringLiteral("Serveur"), kPortFerme);
        // Without a server the new name has to fail as well, but it differs from the first one, so
        // the second dialog can prove which name was tried.
        const QString nouveau = serveur ? db.Hote() : QStringLiteral("127.0.0.2/1");
        // The answer to the input box opened by the link, queued before the start-up because
        // nothing can be typed during it.
        ui.Reponses << nouveau;
        bool resteOuvert = false;
        a.actions << [&](TTaskDialog &d) {
            d.ClickLink(QStringLiteral("A"));
            // Noted between the two clicks. After "Réessayer" the dialog is closed and it would be
            // too late to see that the link had left it open.
            resteOuvert = d.isVisible();
            d.ClickButton(100);
        };
        // Only in local mode does the second attempt fail and bring up another dialog, so only
        // then is a second action queued. With a server it would be left over.
        if (!serveur)
            a.actions << [&](TTaskDialog &d) { d.ClickButton(101); };
        TDataModule1 module;
        TFrmMain w(module);
        w.show();
        QVERIFY(resteOuvert);
        QCOMPARE(ui.Saisies, QStringList{QStringLiteral("Identification du Serveur de données")});
        // The input box opens with the name in use, so the user corrects it instead of typing it
        // from nothing.
        QCOMPARE(ui.Initiaux, QStringList{kPortFerme});
        QCOMPARE(a.vus.first().contenu.section(QStringLiteral(" : "), 1), kPortFerme);
        QCOMPARE(Registre::Lit(Registre::Racine::Machine, QStringLiteral("Serveur")), nouveau);
        QCOMPARE(module.NomServeur, nouveau);
        QCOMPARE(a.inattendus, 0);
        if (serveur) {
            QVERIFY(module.EstConnecte());
            QCOMPARE(a.vus.size(), 1);
            QCOMPARE(ui.Terminaisons, 0);
        } else {
            QCOMPARE(a.vus.size(), 2);
            QCOMPARE(a.vus.at(1).contenu.section(QStringLiteral(" : "), 1), nouveau);
            QVERIFY(!module.EstConnecte());
            QCOMPARE(ui.Terminaisons, 1);
        }
    }

    // The two ways of giving up, the button and closing the dialog, must end the program alike.
    void failingTwiceThenGivingUpEnds_data()
    {
        QTest::addColumn<bool>("ferme");
        QTest::newRow("Annuler") << false;
        QTest::newRow("dialog closed") << true;
    }

    void failingTwiceThenGivingUpEnds()
    {
        QFETCH(bool, ferme);
        TestInteraction ui;
        Appels appels;
        Automate a;
        ecritUtilisateur(QStringLiteral("Serveur"), kPortFerme);
        // The first dialog asks for another attempt, which fails too since the server name is
        // unchanged. The second dialog then gives up, hence two dialogs seen.
        a.actions << [](TTaskDialog &d) { d.ClickButton(100); };
        a.actions << [ferme](TTaskDialog &d) { ferme ? d.reject() : d.ClickButton(101); };
        TDataModule1 module;
        TFrmMain w(module);
        w.show();
        QCOMPARE(a.vus.size(), 2);
        QCOMPARE(a.inattendus, 0);
        QVERIFY(!module.EstConnecte());
        // The end is asked for once, and the request stays readable through
        // Interaction::TerminaisonDemandee(). The settings are not loaded on the way out.
        QCOMPARE(ui.Terminaisons, 1);
        QVERIFY(Interaction::TerminaisonDemandee());
        QCOMPARE(appels.parametres, 0);
    }

    // The server answers but has no such database: the detail says so and
    // names the option that creates it; another failure keeps the usual one.
    void connectionDetailTellsAMissingDatabase_data()
    {
        QTest::addColumn<bool>("absente");
        QTest::newRow("database missing on the server") << true;
        QTest::newRow("server unreachable") << false;
    }

    void connectionDetailTellsAMissingDatabase()
    {
        QFETCH(bool, absente);
        // Only a server that answers can report a missing database, so this row has no meaning
        // with a local file.
        if (absente && !TestDatabase::ModeServeur())
            QSKIP("needs a database server");
        TestInteraction ui;
        Appels appels;
        Automate a;
        // Nothing creates this path, so a server that answers finds no database under it.
        const QString chemin = m_installation.Dossier() + "/absente/PRESENCES.fdb";
        configure({{QStringLiteral("Base/Nom"), chemin}});
        ecritUtilisateur(QStringLiteral("Serveur"), absente ? TestDatabase::HoteTest() : kPortFerme);
        a.actions << [](TTaskDialog &d) { d.ClickButton(101); };
        TDataModule1 module;
        TFrmMain w(module);
        w.show();
        QCOMPARE(a.vus.size(), 1);
        const Automate::Vu &vu = a.vus.first();
        QCOMPARE(vu.instruction, QStringLiteral("Erreur de connexion au serveur de données"));
        QCOMPARE(vu.boutons, (QStringList{"Réessayer", "Annuler"}));
        if (absente) {
            QVERIFY2(vu.details.startsWith(QStringLiteral("La base de données « %1 » n'existe pas sur ce serveur.")
                                               .arg(chemin)),
                     qPrintable(vu.details));
            QVERIFY2(vu.details.contains(QStringLiteral("<b>scolaro --creer-base</b>")), qPrintable(vu.details));
        } else {
            QVERIFY(vu.details.startsWith(QStringLiteral("Veuillez vérifier si :<br>1. Le nom du serveur")));
        }
        // The link that changes the server name closes the detail in both cases; only the
        // explanation before it differs.
        QVERIFY(vu.details.endsWith(QStringLiteral(
            "\r\nActions:<BR><A href=\"A\">Cliquez ici afin de modifier le nom du serveur de données.</A>")));
        QCOMPARE(ui.Terminaisons, 1);
    }

    // A statement of the upgrade that fails for a real reason is told once,
    // in French, naming it; going offline and online again does not repeat it.
    void failedUpgradeIsToldOnce()
    {
        TestDatabase db;
        db.Exec(QStringLiteral("CREATE EXCEPTION E_ESSAI 'modification refusée'"));
        // The trigger refuses updates only, so the row below can still be inserted. That row is
        // needed: a row trigger does not fire for an UPDATE that finds no rows, and the upgrade
        // would then pass without an error.
        db.Exec(QStringLiteral("CREATE TRIGGER T_ESSAI FOR LISTE_FRAIS BEFORE UPDATE AS BEGIN EXCEPTION E_ESSAI; END"));
        db.Exec(QStringLiteral("INSERT INTO LISTE_FRAIS (LISTEFRAIS_ID, LIBELLE, COUT) VALUES (1, 'Piscine', 3.5)"));
        TestInteraction ui;
        pointeSur(db);
        Appels appels;
        TDataModule1 module;
        TFrmMain w(module);
        w.show();
        QVERIFY(module.EstConnecte());
        QCOMPARE(ui.Messages.size(), 1);
        const QString m = ui.Messages.first();
        QVERIFY2(m.startsWith(QStringLiteral("La mise à jour de la base de données n'a pas pu exécuter une instruction :")),
                 qPrintable(m));
        QVERIFY2(m.contains(QStringLiteral("Instruction : UPDATE LISTE_FRAIS SET ANNEE_SCOLAIRE = 2015")), qPrintable(m));
        QVERIFY2(m.contains(QStringLiteral("modification refusée")), qPrintable(m));
        // The start-up went on.
        QCOMPARE(appels.annees, QList<int>{2024});
        // Connecting again gives the upgrade another chance to report the same failure. The
        // message count has to stay at 1.
        w.PasseHorsLigne();
        w.PasseEnLigne();
        QVERIFY(module.EstConnecte());
        QCOMPARE(ui.Messages.size(), 1);
    }

    // Closing while a field is being edited writes it before the collections go.
    void closingWritesTheFieldBeingEdited()
    {
        TestInteraction ui;
        // An offline start keeps the database and its dialogs out of this test, which is about the
        // closing alone.
        ecritUtilisateur(QStringLiteral("Offline"), QStringLiteral("1"));
        Appels appels;
        TDataModule1 module;
        TFrmMain w(module);
        auto *champ = new QLineEdit(w.PanMain);
        w.PanMain->layout()->addWidget(champ);
        QString ecrit;
        // A QLineEdit sends editingFinished on Return or when it loses the focus. No Return is
        // typed here, so the write depends on the closing taking the focus away.
        connect(champ, &QLineEdit::editingFinished, champ, [&] {
            ecrit = champ->text();
            appels.ordre << QStringLiteral("écrit");
        });
        w.show();
        // The field must really hold the focus before the typing and the closing. Without an
        // active window it would have none to lose, and nothing would be written.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        champ->setFocus();
        QTRY_VERIFY(champ->hasFocus());
        QTest::keyClicks(champ, QStringLiteral("Rue des Écoles 12"));
        w.close();
        QCOMPARE(ecrit, QStringLiteral("Rue des Écoles 12"));
        // Both entries go into the same list, so this comparison proves the order: the collections
        // are freed after the field has been written, when its handler no longer needs them.
        QCOMPARE(appels.ordre, (QStringList{QStringLiteral("écrit"), QStringLiteral("libéré")}));
        QCOMPARE(appels.liberations, 1);
    }
};

// Creates the QApplication that the widgets need, then runs the test slots of the class.
QTEST_MAIN(TestFrmMain)
#include "tst_FrmMain.moc"
