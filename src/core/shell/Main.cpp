/*
 * Builds the main window and drives it: quick access bar and ribbon on top, pupil tree on the
 * left, one hosted screen on the right. The first show reads the user's settings, connects, then
 * loads parameters, tariffs and the school year through replaceable hooks. Ribbon clicks travel by
 * button name to ExecuteCommande, which hosts a screen in PanMain. Tree selections set the current
 * pupil or class in the shared state and are broadcast. The screen and the tree point into the
 * shared collections, so changing year or closing releases them before the collections go.
 */
#include "core/shell/Main.h"

#include "core/db/DatabaseConnector.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Implantation.h"
#include "core/model/Classe_Parametre.h"
#include "core/shell/ArbreEleves.h"
#include "core/shell/CommandesRuban.h"
#include "core/shell/DataRessources.h"
#include "core/shell/GlobalVar.h"
#include "core/shell/Ribbon.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/DialogHelpers.h"
#include "core/ui/ToolBox.h"
#include "platform/Exceptions.h"
#include "platform/Interaction.h"
#include "platform/Registre.h"
#include "pupilfile/Frm_AjoutProfesseur.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
// The first window built registers itself here, and only that window's destruction clears it
// again.
TFrmMain *g_instance = nullptr;

// The panels' light blue.
constexpr quint32 kCouleurPanneaux = 15983834;

QString lit(const QString &nom) { return Registre::Lit(Registre::Racine::Utilisateur, nom); }
void ecrit(const QString &nom, const QString &valeur)
{
    Registre::Ecrit(Registre::Racine::Utilisateur, nom, valeur);
}

// The resources module may not exist; an empty icon then lets the window be built all the same.
QIcon icone(const QString &nom)
{
    TDataRessources *r = TDataRessources::Instance();
    return r ? r->PngImageList48.Icon(nom) : QIcon();
}

// Hints stay shown for five seconds.
class TDureeBulles : public QObject
{
public:
    using QObject::QObject;
    // Installed on the application, so it sees the tooltip events of its widgets before they do. A
    // negative duration is Qt's default; a widget that was given its own duration keeps it.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip)
            if (auto *w = qobject_cast<QWidget *>(o); w && w->toolTipDuration() < 0)
                w->setToolTipDuration(5000);
        // Not consumed: the widget must still receive the event to show its hint, now with the new
        // duration.
        return false;
    }
};

const QString kErreurConnexion = QStringLiteral("Erreur de connexion au serveur de données");
// Ends open because Connecte appends the server's name or, for a local file, its path.
const QString kTexteConnexion = QStringLiteral(
    "Un problème empêche le logiciel de se connecter au serveur de base de donnée nommé : ");
const QString kDetailsConnexion =
    QStringLiteral("Veuillez vérifier si :<br>1. Le nom du serveur est correctement orthographié.<BR>"
                   "2. Le serveur est allumé et accessible via le réseau.<BR>"
                   "3. Les paramètres réseau de votre ordinateur sont corrects")
    + QStringLiteral("\r\n") + QStringLiteral("Actions:<BR>")
    + QStringLiteral("<A href=\"A\">Cliquez ici afin de modifier le nom du serveur de données.</A>");
} // namespace

// ChargeAnneeScolaire is not set here, so the window's own load of the year runs unless somebody
// installs a hook for it.
TCrochetsDemarrage CrochetsStandard()
{
    TCrochetsDemarrage c;
    // The window's own connection, as for the year load.
    auto base = [] { return TFrmMain::Instance() ? TFrmMain::Instance()->Module().Database() : QSqlDatabase(); };
    // The connection is looked up at the moment of the call, not when the hooks are built, so this
    // table may exist before the window does. Without a window, an invalid default QSqlDatabase is
    // passed.
    c.ChargeParametres = [base] { ChargeParametresGlobaux(GlobalVar(), base()); };
    c.AnneeScolaireParametre = [] { return AnneeScolaireDesParametres(GlobalVar()); };
    c.ChargeTarifs = [base] { ChargeTarifsGlobaux(GlobalVar(), base()); };
    // An empty parameter or "0" means inactive; other text, such as "1", means active.
    c.ModuleRepasActif = [] {
        const QString v = GlobalVar().Parametre(PARAM_MODULE_REPAS);
        return !v.isEmpty() && v != QLatin1String("0");
    };
    // Both openings go through ExecuteCommande under a ribbon button's name, so they follow the
    // same path as a click and do nothing when no screen is registered under that name.
    c.OuvreReservation = [](TFrmMain &f) { f.ExecuteCommande(QStringLiteral("btnReservation")); };
    c.OuvreEcranTablette = [](TFrmMain &f) { f.ExecuteCommande(QStringLiteral("btnReservationTablette")); };
    c.HorodatagePhotos = [] { return GlobalVar().Parametre(PARAM_HORODATAGE_PHOTOS); };
    c.LibereCollections = [] { GlobalVar().LibereCollections(); };
    return c;
}

// Gives a modifiable reference: a single hook can be replaced and the others kept. A replacement
// has to be in place before the window is first shown to count for the startup.
TCrochetsDemarrage &CrochetsDemarrage()
{
    static TCrochetsDemarrage c = CrochetsStandard();
    return c;
}

TFrmMain::TFrmMain(TDataModule1 &module, QWidget *parent) : QMainWindow(parent), m_module(module)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Gestion des Scolaro"));
    auto *centre = new QWidget(this);
    auto *l = new QVBoxLayout(centre);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    construitBarreAcces();
    AdvQuickAccessToolBar1->setParent(centre);
    l->addWidget(AdvQuickAccessToolBar1);
    Ribbon = new TRibbon(centre);
    l->addWidget(Ribbon);
    auto *bas = new QHBoxLayout;
    bas->setContentsMargins(0, 0, 0, 0);
    bas->setSpacing(0);
    l->addLayout(bas, 1);
    setCentralWidget(centre);
    // The order matters: construitPanneaux creates PanArbre, edSearch, btnRecherche and
    // btnAnneeScolaire, which construitArbre and construitMenuAnnee then fill or connect.
    construitRuban();
    construitPanneaux();
    construitArbre();
    construitMenuAnnee();
    bas->addWidget(PanTree);
    // The stretch of 1 gives the hosted screen the width that the fixed tree panel leaves.
    bas->addWidget(PanMain, 1);
    if (!g_instance)
        g_instance = this;

    // The name is copied into the lambda, which outlives the loop's reference. A command whose
    // button is not on the ribbon is skipped.
    for (const TCommandeRuban &c : CommandesRuban())
        if (auto *b = Ribbon->findChild<QToolButton *>(c.Bouton))
            connect(b, &QToolButton::clicked, this, [this, nom = c.Bouton] { ExecuteCommande(nom); });
    // This button hosts no screen: it closes the window, and so passes through closeEvent and
    // FormClose.
    connect(AdvGlowButton4, &QToolButton::clicked, this, [this] { close(); });
    // Comes after the ribbon is built, since it looks the buttons up there to grey those without a
    // registered screen.
    ActualiseCommandes();
}

TFrmMain::~TFrmMain()
{
    QuitteListeFormes();
    // The hosted screen and the tree refer to the shared collections.
    delete m_ecran.data();
    if (tvEleve) {
        // Clearing would otherwise report a change of current node to tvEleveChange while the
        // window is being destroyed. FormClose does the same clearing, but a window can be
        // destroyed without having been closed.
        QSignalBlocker b(tvEleve);
        tvEleve->clear();
    }
    if (g_instance == this)
        g_instance = nullptr;
}

TFrmMain *TFrmMain::Instance() { return g_instance; }

// The second argument of AddGroup names the button, and that name is the key by which the command
// table, the registered screens and the hooks find it: changing it here alone breaks the link.
// Three pages share the title "Repas", so only their object names tell them apart.
void TFrmMain::construitRuban()
{
    PgEleve = Ribbon->AddPage(QStringLiteral("PgEleve"), QStringLiteral("Accueil"));
    AdvGlowButton2 = PgEleve->AddGroup(QStringLiteral("Élèves"), QStringLiteral("AdvGlowButton2"), icone(QStringLiteral("eleves")));
    AdvGlowButton7 = PgEleve->AddGroup(QStringLiteral("Statistiques"), QStringLiteral("AdvGlowButton7"), icone(QStringLiteral("statistiques")));
    AdvGlowButton1 = PgEleve->AddGroup(QStringLiteral("Présences"), QStringLiteral("AdvGlowButton1"), icone(QStringLiteral("presences")));
    btnVirement = PgEleve->AddGroup(QStringLiteral("Virements"), QStringLiteral("btnVirement"), icone(QStringLiteral("virements")));

    pgRepas = Ribbon->AddPage(QStringLiteral("pgRepas"), QStringLiteral("Repas"));
    btnTicket = pgRepas->AddGroup(QStringLiteral("Tickets"), QStringLiteral("btnTicket"), icone(QStringLiteral("tickets")));
    btnReservation = pgRepas->AddGroup(QStringLiteral("Réservation"), QStringLiteral("btnReservation"), icone(QStringLiteral("reservation")));
    btnCuisine = pgRepas->AddGroup(QStringLiteral("Cuisine"), QStringLiteral("btnCuisine"), icone(QStringLiteral("cuisine")));
    btnComptabilite = pgRepas->AddGroup(QStringLiteral("Compta"), QStringLiteral("btnComptabilite"), icone(QStringLiteral("compta")));

    PgParametre = Ribbon->AddPage(QStringLiteral("PgParametre"), QStringLiteral("Administration"));
    AdvGlowButton8 = PgParametre->AddGroup(QStringLiteral("Importation"), QStringLiteral("AdvGlowButton8"), icone(QStringLiteral("importation")));
    AdvGlowButton16 = PgParametre->AddGroup(QStringLiteral("Frais"), QStringLiteral("AdvGlowButton16"), icone(QStringLiteral("frais")));
    AdvGlowButton3 = PgParametre->AddGroup(QStringLiteral("Mon école"), QStringLiteral("AdvGlowButton3"), icone(QStringLiteral("ecole")));
    AdvGlowButton5 = PgParametre->AddGroup(QStringLiteral("Services"), QStringLiteral("AdvGlowButton5"), icone(QStringLiteral("services")));
    AdvGlowButton6 = PgParametre->AddGroup(QStringLiteral("Paramètres"), QStringLiteral("AdvGlowButton6"), icone(QStringLiteral("parametres")));
    btnActivites = PgParametre->AddGroup(QStringLiteral("Activités"), QStringLiteral("btnActivites"), icone(QStringLiteral("activites")));

    // The page of the tablet and offline layouts. It has its own "Quitter" button, and Initialise
    // takes its tab away in the normal layout.
    pgRepas3 = Ribbon->AddPage(QStringLiteral("pgRepas3"), QStringLiteral("Repas"));
    btnTransfertRepas = pgRepas3->AddGroup(QStringLiteral("Transfert"), QStringLiteral("btnTransfertRepas"), icone(QStringLiteral("transfert")));
    btnReservationTablette = pgRepas3->AddGroup(QStringLiteral("Réservation"), QStringLiteral("btnReservationTablette"), icone(QStringLiteral("reservation")));
    AdvGlowButton4 = pgRepas3->AddGroup(QStringLiteral("Quitter"), QStringLiteral("AdvGlowButton4"), icone(QStringLiteral("quitter")));

    pgRepasNew = Ribbon->AddPage(QStringLiteral("pgRepasNew"), QStringLiteral("Repas"));
    btnCompteEleve = pgRepasNew->AddGroup(QStringLiteral("Comptes"), QStringLiteral("btnCompteEleve"), icone(QStringLiteral("comptes")));
    btnReservation2 = pgRepasNew->AddGroup(QStringLiteral("Réservation"), QStringLiteral("btnReservation2"), icone(QStringLiteral("reservation")));
    btn = pgRepasNew->AddGroup(QStringLiteral("Cuisine"), QStringLiteral("btn"), icone(QStringLiteral("cuisine")));

    // The older canteen page has no tab from the start.
    Ribbon->SetTabVisible(pgRepas, false);
    Ribbon->SetActivePage(PgEleve);
}

void TFrmMain::construitPanneaux()
{
    const QColor bleu = ControlHelpers::CouleurVcl(kCouleurPanneaux);
    // The automatic fill is needed as well as the palette: a child widget does not paint its
    // Window colour by default.
    auto colore = [&bleu](QWidget *w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, bleu);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    };

    PanTree = new QFrame(this);
    PanTree->setObjectName(QStringLiteral("PanTree"));
    PanTree->setFixedWidth(258);
    colore(PanTree);
    auto *arbre = new QVBoxLayout(PanTree);
    arbre->setContentsMargins(0, 0, 0, 0);
    arbre->setSpacing(0);

    PanAnneeScolaire = new QFrame(PanTree);
    PanAnneeScolaire->setObjectName(QStringLiteral("PanAnneeScolaire"));
    colore(PanAnneeScolaire);
    auto *annee = new QVBoxLayout(PanAnneeScolaire);
    annee->setContentsMargins(2, 2, 2, 2);
    annee->setSpacing(2);
    auto *titre = new QLabel(QStringLiteral("Liste des élèves"), PanAnneeScolaire);
    titre->setObjectName(QStringLiteral("titrePanAnneeScolaire"));
    titre->setStyleSheet(QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                        "stop:0 rgb(157, 185, 223), stop:1 rgb(211, 223, 241)); "
                                        "font-weight: bold; padding: 3px; }"));
    annee->addWidget(titre);
    btnAnneeScolaire = new QPushButton(PanAnneeScolaire);
    btnAnneeScolaire->setObjectName(QStringLiteral("btnAnneeScolaire"));
    btnAnneeScolaire->setFixedHeight(41);
    btnAnneeScolaire->setIcon(icone(QStringLiteral("annee")));
    btnAnneeScolaire->setIconSize(QSize(32, 32));
    annee->addWidget(btnAnneeScolaire);
    arbre->addWidget(PanAnneeScolaire);

    PanArbre = new QWidget(PanTree);
    PanArbre->setObjectName(QStringLiteral("PanArbre"));
    // Left empty for now: construitArbre puts the tree in this layout.
    auto *place = new QVBoxLayout(PanArbre);
    place->setContentsMargins(0, 0, 0, 0);
    // The only stretched part of the column: the tree takes the height left between the year panel
    // and the search line.
    arbre->addWidget(PanArbre, 1);

    PanRecherche = new QFrame(PanTree);
    PanRecherche->setObjectName(QStringLiteral("PanRecherche"));
    PanRecherche->setFixedHeight(27);
    colore(PanRecherche);
    auto *recherche = new QHBoxLayout(PanRecherche);
    recherche->setContentsMargins(2, 2, 2, 2);
    recherche->setSpacing(2);
    btnRecherche = new QToolButton(PanRecherche);
    btnRecherche->setObjectName(QStringLiteral("btnRecherche"));
    btnRecherche->setIcon(icone(QStringLiteral("recherche")));
    btnRecherche->setAutoRaise(true);
    recherche->addWidget(btnRecherche);
    edSearch = new QLineEdit(PanRecherche);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    recherche->addWidget(edSearch, 1);
    arbre->addWidget(PanRecherche);

    PanMain = new QFrame(this);
    PanMain->setObjectName(QStringLiteral("PanMain"));
    colore(PanMain);
    // Stays empty until ExecuteCommande passes PanMain as the host of a screen.
    auto *hote = new QVBoxLayout(PanMain);
    hote->setContentsMargins(0, 0, 0, 0);
}

// Qt sends this event again each time the window is shown after being hidden; FormShow keeps the
// startup from running twice.
void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

// Runs the startup once, then arranges the ribbon for the mode read from the settings: teacher,
// tablet or normal.
void TFrmMain::FormShow()
{
    if (m_demarre)
        return;
    // Set before Initialise, which can show dialogs and process events: a further show event
    // arriving meanwhile must not start everything again.
    m_demarre = true;
    m_parametresCharges = false;
    Initialise();
    // An offline start ends here too. Initialise has then already opened the tablet screen, which
    // the last lines would otherwise open a second time.
    if (!m_module.EstConnecte())
        return;
    // Teacher mode switches off the other three buttons of pgRepas, hides the home and
    // administration tabs and opens the reservation screen at once. DesactiveCommande is used
    // rather than setEnabled so that a later ActualiseCommandes does not bring the buttons back.
    if (GlobalVar().ModeProfesseur) {
        Ribbon->SetActivePage(pgRepas);
        DesactiveCommande(btnTicket);
        DesactiveCommande(btnCuisine);
        DesactiveCommande(btnComptabilite);
        Ribbon->SetTabVisible(PgEleve, false);
        Ribbon->SetTabVisible(PgParametre, false);
        btnReservationClick();
    } else if (!GlobalVar().Tablette) {
        // The tablet layout keeps its own page active: the home page has no tab there.
        Ribbon->SetActivePage(PgEleve);
    }
    // Tested apart from the branches above: when teacher and tablet modes are both set, the tablet
    // screen is opened after the reservation one.
    if (GlobalVar().Tablette)
        btnReservationTabletteClick();
}

// Called by the first show and again by PasseEnLigne. It reads the settings, connects, then loads
// parameters, tariffs and the year, stopping early when offline, without a connection, or when the
// parameters are already loaded.
void TFrmMain::Initialise()
{
    // Read first, because this flag decides whether a connection is attempted at all.
    LitHorsLigne();
    LitDatePhoto();
    // Offline, nothing below runs: no connection, no parameters and no school year, only the
    // tablet layout and its screen.
    if (GlobalVar().HorsLigne) {
        AppliqueModeTablette();
        btnReservationTabletteClick();
        return;
    }
    // False means that the user gave up retrying.
    if (!Connecte())
        Interaction::Termine();
    // Tested whatever Termine did: the loading below needs an open connection.
    if (!m_module.EstConnecte())
        return;

    LitModeProfesseur();
    LitTablette();
    // The filter acts on the whole application, so it is installed once per process even if
    // Initialise runs again or a second window is built. The application owns it as its parent.
    static bool bulles = false;
    if (!bulles && qApp) {
        qApp->installEventFilter(new TDureeBulles(qApp));
        bulles = true;
    }
    // On a later call, what was already loaded is kept.
    if (m_parametresCharges)
        return;

    // Each of these hooks may be empty, and its step is then skipped. The order counts: the school
    // year is read from the parameters, and the final load needs that year.
    TCrochetsDemarrage &c = CrochetsDemarrage();
    try {
        if (c.ChargeParametres)
            c.ChargeParametres();
        // Set as soon as the parameters are in, before the steps that may still fail: a later
        // Initialise then stops ahead of this block.
        m_parametresCharges = true;
        if (c.AnneeScolaireParametre)
            GlobalVar().AnneeScolaire = c.AnneeScolaireParametre();
        if (c.ChargeTarifs)
            c.ChargeTarifs();
        GlobalVar().DossierTemp = GetTempFolder();
        // A missing hook counts as an inactive module. The test only ever hides the tab; it does
        // not show it.
        if (!c.ModuleRepasActif || !c.ModuleRepasActif())
            Ribbon->SetTabVisible(pgRepas, false);
        // The same layout as AppliqueModeTablette, except that pgRepas keeps the state decided
        // just above.
        if (GlobalVar().Tablette) {
            Ribbon->SetTabVisible(PgEleve, false);
            Ribbon->SetTabVisible(PgParametre, false);
            PanTree->hide();
            Ribbon->SetTabVisible(pgRepas3, true);
            Ribbon->SetActivePage(pgRepas3);
        } else {
            Ribbon->SetTabVisible(pgRepas3, false);
        }
        ChargeAnneeScolaire(GlobalVar().AnneeScolaire);
    } catch (const EScolaro &e) {
        // The error is shown and the window stays open. EScolaro carries its own message; for
        // other standard exceptions what() is read as UTF-8.
        montreErreur(e.Message());
    } catch (const std::exception &e) {
        montreErreur(QString::fromUtf8(e.what()));
    }
}

// Tries until the connection opens, or until the user answers with something other than the first
// button. "Réessayer" goes round the loop again; "Annuler" returns false, and Initialise then
// calls Termine.
bool TFrmMain::Connecte()
{
    for (;;) {
        try {
            m_module.Connect();
            return true;
        } catch (const std::exception &) {
            // A local file has no server name: name the file instead of nothing.
            const QString cible = m_module.NomServeur.trimmed().isEmpty() && m_module.EstEmbarque()
                                      ? m_module.CheminBase()
                                      : m_module.NomServeur;
            // The callback belongs to the link in the details text, through which the server's
            // name can be changed before retrying.
            const int r = TaskDialog(tdkError, kErreurConnexion, kTexteConnexion + cible,
                                     kDetailsConnexion,
                                     [this](const QString &) { ModifieServeurClick(); },
                                     {QStringLiteral("Réessayer"), QStringLiteral("Annuler")});
            if (r != kPremierBouton)
                return false;
            // Lets pending events, such as repaints after the dialog, be handled before the next
            // attempt occupies the thread.
            QCoreApplication::processEvents();
        }
    }
}

void TFrmMain::ModifieServeurClick() { m_module.AskServerName(); }

// These switches are stored as text in the user's settings: exactly "1" turns one on, while "0",
// an empty value or other text leaves it off. The photo timestamp is kept as the text it is.
void TFrmMain::LitHorsLigne() { GlobalVar().HorsLigne = lit(QStringLiteral("Offline")) == QLatin1String("1"); }
void TFrmMain::LitDatePhoto() { GlobalVar().PhotoExportee = lit(QStringLiteral("Photo")); }
void TFrmMain::LitModeProfesseur() { GlobalVar().ModeProfesseur = lit(QStringLiteral("Mode")) == QLatin1String("1"); }
void TFrmMain::LitTablette() { GlobalVar().Tablette = lit(QStringLiteral("Tablette")) == QLatin1String("1"); }

// Changes the layout only: it neither sets the Tablette flag nor opens a screen, which Initialise
// does separately when starting offline.
void TFrmMain::AppliqueModeTablette()
{
    Ribbon->SetTabVisible(PgEleve, false);
    Ribbon->SetTabVisible(PgParametre, false);
    Ribbon->SetTabVisible(pgRepas, false);
    PanTree->hide();
    Ribbon->SetTabVisible(pgRepas3, true);
    Ribbon->SetActivePage(pgRepas3);
}

void TFrmMain::PasseHorsLigne()
{
    // Written to the settings as well as to the shared state, so that the next start is offline
    // too.
    ecrit(QStringLiteral("Offline"), QStringLiteral("1"));
    m_module.Deconnecte();
    GlobalVar().HorsLigne = true;
    AppliqueModeTablette();
}

void TFrmMain::PasseEnLigne()
{
    // Must come before Initialise, which reads this setting again: left at "1", it would send it
    // straight back into the offline branch.
    ecrit(QStringLiteral("Offline"), QStringLiteral("0"));
    Initialise();
}

// Stores the current timestamp where LitDatePhoto finds it at the next Initialise. The copy in the
// shared state is not touched, and without a hook nothing is written.
void TFrmMain::EcritDatePhoto()
{
    const TCrochetsDemarrage &c = CrochetsDemarrage();
    if (c.HorodatagePhotos)
        ecrit(QStringLiteral("Photo"), c.HorodatagePhotos());
}

// Replaces the loaded year and the tree, and returns whether that succeeded. The pupils of the
// previous year go, so a caller with a hosted screen that may point at them has to close it first,
// as ChoisitAnnee does.
bool TFrmMain::ChargeAnneeScolaire(int annee)
{
    // A hook takes over the whole load: it counts as successful once it returns, the signal below
    // is not emitted, and its exceptions go to the caller.
    if (CrochetsDemarrage().ChargeAnneeScolaire) {
        CrochetsDemarrage().ChargeAnneeScolaire(*this, annee);
        return true;
    }
    // While this is set, tvEleveChange ignores selection changes, so no half-loaded pupil becomes
    // current.
    ChargementEnCours = true;
    bool reussi = false;
    try {
        // Everything of the new year is built before anything of the loaded
        // one is let go: a failure leaves the previous year loaded and shown.
        TAnneeScolaireChargee nouvelle = ConstruitAnneeScolaire(GlobalVar(), annee, m_module.Database());
        // Avoids painting a half-filled tree. Both error branches must switch updates on again, or
        // the tree would stay frozen after a failure.
        tvEleve->setUpdatesEnabled(false);
        {
            QSignalBlocker b(tvEleve);
            // The nodes go before the installation that replaces the pupils they refer to.
            tvEleve->clear();
            InstalleAnneeScolaire(GlobalVar(), std::move(nouvelle));
            btnAnneeScolaire->setText(LibelleAnneeScolaire(annee));
            FillPupilTree(tvEleve, 1, true);
        }
        tvEleve->setUpdatesEnabled(true);
        // Loading 2017 marks mnu2017 and clears the other three; a year outside the menu clears
        // all four. setChecked does not emit triggered, so no new load starts. These bounds must
        // match the years ActionAnnee knows, as its result is used without a test.
        for (int a = 2015; a <= 2018; ++a)
            ActionAnnee(a)->setChecked(a == annee);
        reussi = true;
    } catch (const EScolaro &e) {
        tvEleve->setUpdatesEnabled(true);
        montreErreur(e.Message());
    } catch (const std::exception &e) {
        tvEleve->setUpdatesEnabled(true);
        montreErreur(QString::fromUtf8(e.what()));
    }
    // Lowered before the signal, so that a receiver can select a node and have it handled. The
    // signal is emitted after a failure too, so it does not prove that the year changed.
    ChargementEnCours = false;
    emit AnneeScolaireChargee();
    return reussi;
}

void TFrmMain::construitMenuAnnee()
{
    MenuAnnee = new QMenu(btnAnneeScolaire);
    MenuAnnee->setObjectName(QStringLiteral("MenuAnnee"));
    auto ajoute = [this](int annee, const char *nom) {
        // The entry for 2018 reads "2018 - 2019".
        QAction *a = MenuAnnee->addAction(QStringLiteral("%1 - %2").arg(annee).arg(annee + 1));
        a->setObjectName(QLatin1String(nom));
        a->setCheckable(true);
        return a;
    };
    mnu2018 = ajoute(2018, "mnu2018");
    mnu2017 = ajoute(2017, "mnu2017");
    mnu2016 = ajoute(2016, "mnu2016");
    mnu2015 = ajoute(2015, "mnu2015");
    auto *radio = new QActionGroup(MenuAnnee);
    // This policy allows the group to have no marked entry, which is the case when 2018 is loaded,
    // as mnu2018 stands outside the group. The loops over 2015 to 2018 keep the marks of the whole
    // menu in step.
    radio->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction *a : {mnu2017, mnu2016, mnu2015})
        radio->addAction(a);
    connect(mnu2018, &QAction::triggered, this, &TFrmMain::mnu2018Click);
    connect(mnu2017, &QAction::triggered, this, &TFrmMain::mnu2017Click);
    connect(mnu2016, &QAction::triggered, this, &TFrmMain::mnu2016Click);
    connect(mnu2015, &QAction::triggered, this, &TFrmMain::mnu2015Click);
    btnAnneeScolaire->setMenu(MenuAnnee);
}

// Gives null for a year without an entry; callers keep to 2015 through 2018.
QAction *TFrmMain::ActionAnnee(int annee) const
{
    switch (annee) {
    case 2018: return mnu2018;
    case 2017: return mnu2017;
    case 2016: return mnu2016;
    case 2015: return mnu2015;
    default: return nullptr;
    }
}

void TFrmMain::mnu2018Click() { ChoisitAnnee(2018); }
void TFrmMain::mnu2017Click() { ChoisitAnnee(2017); }
void TFrmMain::mnu2016Click() { ChoisitAnnee(2016); }
void TFrmMain::mnu2015Click() { ChoisitAnnee(2015); }

void TFrmMain::ChoisitAnnee(int annee)
{
    // The hosted screen may hold a field being edited and pupils of the year
    // about to be replaced: it writes and closes first.
    FermeEcranCourant();
    if (!ChargeAnneeScolaire(annee)) {
        // The previous year stays: so does its entry's mark.
        const int chargee = GlobalVar().Eleves ? GlobalVar().Eleves->AnneeScolaire : 0;
        for (int a = 2015; a <= 2018; ++a)
            ActionAnnee(a)->setChecked(a == chargee);
    }
}

// ----------------------------------------------------------- hosting

void TFrmMain::ActualiseCommandes()
{
    // A button is usable when a screen is registered under its name and DesactiveCommande has not
    // switched it off. Screens registered later show only after another call.
    for (const TCommandeRuban &c : CommandesRuban())
        if (auto *b = Ribbon->findChild<QToolButton *>(c.Bouton))
            b->setEnabled(EcranEnregistre(c.Bouton) != nullptr && !m_desactivees.contains(b));
}

void TFrmMain::DesactiveCommande(QToolButton *bouton)
{
    // Remembered in the set, so that the button stays off when ActualiseCommandes runs again.
    m_desactivees.insert(bouton);
    bouton->setEnabled(false);
}

// The common path of ribbon clicks and startup hooks: it finds the command and its registered
// screen by button name, hosts the screen in PanMain, sets the quick access bar, then does what
// the command asks for afterwards. An unknown name or an unregistered screen does nothing.
void TFrmMain::ExecuteCommande(const QString &bouton)
{
    const TCommandeRuban *commande = TrouveCommande(bouton);
    const TEcranEnregistre *inscrit = EcranEnregistre(bouton);
    if (!commande || !inscrit)
        return;
    // A copy stays valid even if the registrations change while the screen is created or messages
    // are handled.
    const TEcranEnregistre ecran = *inscrit;
    try {
        // The tree is left out when the command does not want it, and for every command in tablet
        // or offline mode.
        const bool sansArbre = !commande->ArbreVisible || GlobalVar().Tablette || GlobalVar().HorsLigne;
        ShowChildForm(*ecran.Classe, ecran.Fabrique, m_ecran, PanMain, this, sansArbre, PanTree);
        // MASQUE_GARDE leaves the bar as the previous screen had it.
        if (commande->Masque != MASQUE_GARDE)
            AfficheBarreAcces(commande->Masque);
        switch (commande->Apres) {
        case TApresCommande::DiffuseEleve:
            // The new screen learns the current pupil through the same message as a tree
            // selection.
            BroadcastMessage(MSG_ELEVE_CHANGE);
            break;
        case TApresCommande::Activation:
            if (m_ecran)
                m_ecran->FormActivate();
            break;
        case TApresCommande::Synchronise:
            QCoreApplication::processEvents();
            break;
        case TApresCommande::Rien:
            break;
        }
        // Tested again, because the messages or events handled just above may have closed the
        // screen.
        if (ecran.Suite && m_ecran)
            ecran.Suite(*m_ecran);
    } catch (const EScolaro &e) {
        montreErreur(e.Message());
    } catch (const std::exception &e) {
        montreErreur(QString::fromUtf8(e.what()));
    }
}

void TFrmMain::FermeEcranCourant()
{
    // The field being edited is written while the pupils it belongs to still exist; only then is
    // the screen released.
    ecritChampHorsEcran();
    LibereEcranHeberge(PanMain, true);
}

void TFrmMain::ecritChampHorsEcran()
{
    // A field of the hosted screen is written by the screen's own closing:
    // told twice, its exit handler would run (and warn) twice.
    TFrmTravail *ecran = EcranHeberge(PanMain);
    // Qt gives the window's last focused child here even when the window is not the active one.
    QWidget *f = focusWidget();
    if (ecran && f && ecran->isAncestorOf(f))
        return;
    ControlHelpers::SendExitNotification(this);
}

void TFrmMain::construitBarreAcces()
{
    AdvQuickAccessToolBar1 = new QFrame(this);
    AdvQuickAccessToolBar1->setObjectName(QStringLiteral("AdvQuickAccessToolBar1"));
    auto *l = new QHBoxLayout(AdvQuickAccessToolBar1);
    l->setContentsMargins(2, 1, 2, 1);
    l->setSpacing(1);
    // Creates one hidden button and adds it to the bar; AfficheBarreAcces later decides which are
    // shown.
    auto bouton = [this, l](const char *nom, const QString &titre, const QString &texte, const char *image) {
        auto *b = new QToolButton(AdvQuickAccessToolBar1);
        b->setObjectName(QLatin1String(nom));
        b->setAutoRaise(true);
        TDataRessources *r = TDataRessources::Instance();
        if (r)
            b->setIcon(r->PngImageList16.Icon(QLatin1String(image)));
        // Without its image the button would show as an empty square: its title says what it does.
        if (b->icon().isNull())
            b->setText(titre);
        // The hint is rich text, so its parts are escaped: a "<" or "&" in them must not be read
        // as markup. The properties below keep the plain texts.
        b->setToolTip(QStringLiteral("<b>%1</b><br>%2").arg(titre.toHtmlEscaped(), texte.toHtmlEscaped()));
        b->setProperty("TitreBulle", titre);
        b->setProperty("TexteBulle", texte);
        b->hide();
        l->addWidget(b);
        return b;
    };
    btnSave = bouton("btnSave", QStringLiteral("Mémoriser"),
                     QStringLiteral("Vous permet de mémoriser les modifications ou les ajouts d'information dans le module actuellement affiché."),
                     "enregistrer");
    btnPrint = bouton("btnPrint", QStringLiteral("Imprimer"),
                      QStringLiteral("Vous permet d'imprimer un ou plusieurs documents en relation avec le module actuellement affiché."),
                      "imprimer");
    btnNew = bouton("btnNew", QStringLiteral("Ajouter"),
                    QStringLiteral("Vous permet d'ajouter une nouvelle information dans le module actuellement affiché."),
                    "ajouter");
    btnEdit = bouton("btnEdit", QStringLiteral("Modifier"),
                     QStringLiteral("Vous permet de modifier l'information sélectionnée dans la liste affichée à l'écran."),
                     "modifier");
    btnDelete = bouton("btnDelete", QStringLiteral("Supprimer"),
                       QStringLiteral("Vous permet de supprimer l'information actuellement sélectionnée en surbrillance dans la liste."),
                       "supprimer");
    btnMail = bouton("btnMail", QStringLiteral("Envoi mail"),
                     QStringLiteral("Vous permet d'envoyer un document par mail"), "mail");
    // Nothing is sent by e-mail: the button shows greyed and gives no command.
    btnMail->setEnabled(false);
    l->addStretch();
    connect(btnSave, &QToolButton::clicked, this, &TFrmMain::btnSaveClick);
    connect(btnPrint, &QToolButton::clicked, this, &TFrmMain::btnPrintClick);
    connect(btnNew, &QToolButton::clicked, this, &TFrmMain::btnNewClick);
    connect(btnEdit, &QToolButton::clicked, this, &TFrmMain::btnEditClick);
    connect(btnDelete, &QToolButton::clicked, this, &TFrmMain::btnDeleteClick);
}

// Each button has its bit in the mask, from 1 for printing to 6 for deleting; bit 0 is not looked
// at here. For example 26, which is 2 + 8 + 16, shows Imprimer, Mémoriser and Ajouter and hides
// the rest.
void TFrmMain::AfficheBarreAcces(int masque)
{
    btnPrint->setVisible(masque & (1 << 1));
    btnMail->setVisible(masque & (1 << 2));
    btnSave->setVisible(masque & (1 << 3));
    btnNew->setVisible(masque & (1 << 4));
    btnEdit->setVisible(masque & (1 << 5));
    btnDelete->setVisible(masque & (1 << 6));
}

// The bar knows nothing of the screens: each button broadcasts a message and the receivers do the
// work.
void TFrmMain::btnSaveClick() { BroadcastMessage(MSG_ENREGISTRER); }
void TFrmMain::btnNewClick() { BroadcastMessage(MSG_NOUVEAU); }
void TFrmMain::btnEditClick() { BroadcastMessage(MSG_MODIFIER); }
void TFrmMain::btnDeleteClick() { BroadcastMessage(MSG_SUPPRIMER); }

void TFrmMain::btnPrintClick()
{
    // Clicking a tool button does not take the focus from the field being edited, so its exit is
    // announced here first; the print then includes the last input.
    ControlHelpers::SendExitNotification(this);
    BroadcastMessage(MSG_IMPRIMER);
}

// ----------------------------------------------------------- pupil tree

void TFrmMain::construitArbre()
{
    tvEleve = new QTreeWidget(PanArbre);
    tvEleve->setObjectName(QStringLiteral("tvEleve"));
    tvEleve->setHeaderHidden(true);
    tvEleve->setColumnCount(1);
    tvEleve->setSelectionMode(QAbstractItemView::SingleSelection);
    tvEleve->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvEleve->setAllColumnsShowFocus(true);
    PanArbre->layout()->addWidget(tvEleve);
    // Reacts to the mouse, the keyboard and selectionne alike, since each of them changes the
    // current item.
    connect(tvEleve, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *courant, QTreeWidgetItem *) { tvEleveChange(courant); });

    MenuArbre = new QMenu(tvEleve);
    Ajouterunprofesseur1 = MenuArbre->addAction(QStringLiteral("Ajouter un professeur"));
    Ajouterunprofesseur1->setObjectName(QStringLiteral("Ajouterunprofesseur1"));
    Supprimerunprofesseur1 = MenuArbre->addAction(QStringLiteral("Supprimer un professeur"));
    Supprimerunprofesseur1->setObjectName(QStringLiteral("Supprimerunprofesseur1"));
    connect(Ajouterunprofesseur1, &QAction::triggered, this, &TFrmMain::Ajouterunprofesseur1Click);
    connect(Supprimerunprofesseur1, &QAction::triggered, this, &TFrmMain::Supprimerunprofesseur1Click);
    tvEleve->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in the coordinates of the viewport, not of the tree widget, hence the
    // mapping through it.
    connect(tvEleve, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { MenuArbre->popup(tvEleve->viewport()->mapToGlobal(p)); });

    // The keys typed in the search field pass through eventFilter before the field sees them.
    edSearch->installEventFilter(this);
    connect(edSearch, &QLineEdit::textChanged, this, &TFrmMain::edSearchChange);
    connect(btnRecherche, &QToolButton::clicked, this, &TFrmMain::btnRechercheClick);
}

void TFrmMain::tvEleveChange(QTreeWidgetItem *node)
{
    // There is no node when the selection has been cleared.
    if (ChargementEnCours || !node)
        return;
    // Comes before the current pupil changes, so that a field still being edited is written for
    // the pupil it was typed for.
    ControlHelpers::SendExitNotification(this);
    if (TEleve *e = EleveDuNoeud(node)) {
        GlobalVar().EleveCourant = e;
        GlobalVar().ClasseCourante = e->Classe;
        BroadcastMessage(MSG_ELEVE_CHANGE);
    } else if (TClasse *c = ClasseDuNoeud(node)) {
        // Selecting a class leaves the current pupil as it was; selecting a pupil sets both. A
        // node that is neither changes nothing.
        GlobalVar().ClasseCourante = c;
        BroadcastMessage(MSG_CLASSE_CHANGE);
    }
}

void TFrmMain::selectionne(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Triggers tvEleveChange when the node was not yet current, unless signals are blocked.
    tvEleve->setCurrentItem(node);
    tvEleve->scrollToItem(node);
}

void TFrmMain::MsgEleveChange()
{
    TEleve *e = GlobalVar().EleveCourant;
    if (!e)
        return;
    // When the selection really changes (the message came from a screen),
    // the tree's own selection handling runs again.
    selectionne(FindTreeNodeByData(e, tvEleve));
}

void TFrmMain::MsgEleveRadie()
{
    TEleve *e = GlobalVar().EleveCourant;
    QTreeWidgetItem *n = tvEleve->currentItem();
    if (!e || !n)
        return;
    // The mark goes on the tree's current node, which therefore has to be the current pupil's.
    FixeEtatNoeud(n, e->FLG_RADIE ? ETAT_RADIE : ETAT_AUCUN);
}

void TFrmMain::MsgImplantationsChange()
{
    // Visits the whole tree and renames the nodes that stand for a site; the pupils and the
    // selection are left as they are.
    for (QTreeWidgetItemIterator it(tvEleve); *it; ++it)
        if (TImplantation *site = ImplantationDuNoeud(*it))
            (*it)->setText(0, site->LIBELLE_COURT);
}

// Returns false for a character to refuse: digits and the signs * + - . /. Only typing is
// filtered, not pasted text.
bool TFrmMain::edSearchKeyPress(QChar c)
{
    static const QString refuses = QStringLiteral("*+-./0123456789");
    return !refuses.contains(c);
}

// Returns true when the key has been used up. Home clears the search instead of moving the cursor,
// and both Enter keys look for the next match.
bool TFrmMain::edSearchKeyDown(int key)
{
    if (key == Qt::Key_Home) {
        edSearch->clear();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        btnRechercheClick();
        return true;
    }
    return false;
}

bool TFrmMain::eventFilter(QObject *objet, QEvent *event)
{
    if (objet == edSearch && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (edSearchKeyDown(k->key()))
            return true;
        const QString texte = k->text();
        // Keys without text, such as the arrows, pass. So do control characters such as Backspace,
        // which are not in the refused list: "4" is stopped, "é" reaches the field.
        if (texte.size() == 1 && !edSearchKeyPress(texte.at(0)))
            return true;
    }
    return QMainWindow::eventFilter(objet, event);
}

// Each change searches again from the first node, so a longer text can still find a node above the
// current one. An emptied field keeps the selection.
void TFrmMain::edSearchChange()
{
    if (edSearch->text().trimmed().isEmpty())
        return;
    chercheDepuis(tvEleve->topLevelItem(0));
}

namespace {
// The node after n in absolute order, whether or not its parents are expanded.
QTreeWidgetItem *suivant(QTreeWidgetItem *n)
{
    QTreeWidgetItemIterator it(n);
    ++it;
    return *it;
}
} // namespace

// Selects the first node, from depart inclusive to the end, whose text begins with the search
// text, ignoring case: "dup" finds "Dupont". Sites and classes are compared like pupils. A null
// start, from an empty tree or past the last node, gives false.
bool TFrmMain::chercheDepuis(QTreeWidgetItem *depart)
{
    if (!depart)
        return false;
    const QString cherche = edSearch->text().toUpper();
    for (QTreeWidgetItemIterator it(depart); *it; ++it)
        if ((*it)->text(0).toUpper().startsWith(cherche)) {
            selectionne(*it);
            return true;
        }
    return false;
}

void TFrmMain::btnRechercheClick()
{
    QTreeWidgetItem *courant = tvEleve->currentItem();
    // Starting after the current node makes repeated clicks go from match to match. On the last
    // node there is no successor, so the question below follows directly.
    QTreeWidgetItem *depart = courant ? suivant(courant) : tvEleve->topLevelItem(0);
    if (chercheDepuis(depart))
        return;
    if (!Confirm(QStringLiteral("Vous avez atteint la fin de la liste. Voulez-vous recommencer depuis le début ?")))
        return;
    QTreeWidgetItem *premier = tvEleve->topLevelItem(0);
    if (!premier)
        return;
    // The first node becomes current and the search goes on after it; when nothing matches, the
    // selection stays there.
    selectionne(premier);
    chercheDepuis(suivant(premier));
}

// ----------------------------------------------------------- teachers

void TFrmMain::Ajouterunprofesseur1Click() { AjouteProfesseur(); }

void TFrmMain::AjouteProfesseur()
{
    TFrmAjoutProfesseur dialogue(this);
    // An installed function stands in for the modal dialog and answers with the same result codes.
    const int r = ExecuteAjoutProfesseur ? ExecuteAjoutProfesseur(dialogue) : dialogue.exec();
    if (r != QDialog::Accepted)
        return;
    TEleves *eleves = GlobalVar().Eleves.get();
    if (!eleves)
        return;
    auto *e = new TEleve;
    e->NOM = dialogue.Nom();
    e->PRENOM = dialogue.Prenom();
    try {
        // Saved twice: the class assignment and the number are built from the ID, which is only
        // known after the first save.
        eleves->AjouteEleve(e);
        eleves->Save();
        if (e->ID < 1) {
            // The counter gave no key (the user has been told): no row, and
            // no pupil left behind to be stored by a later save.
            eleves->Remove(e);
            delete e;
            return;
        }
        eleves->AffecteClasse(e->ID, CLASSE_PROFESSEURS, QString(), QString(), GlobalVar().AnneeScolaire);
        // The zeros are a prefix, not padding: ID 57 gives "00057" and ID 1234 gives "0001234".
        e->MATRICULE = QStringLiteral("000") + QString::number(e->ID);
        eleves->AjouteEleve(e);
        eleves->Save();
    } catch (const EScolaro &ex) {
        // Only a record that is still new and still in the collection is taken out and freed here.
        // One already stored by the first save stays with the collection.
        if (eleves->Contains(e) && e->State == STATE_NEW) {
            eleves->Remove(e);
            delete e;
        }
        montreErreur(ex.Message());
        return;
    }
    // The hosted screen writes its field and goes before the pupils it may
    // show are replaced.
    FermeEcranCourant();
    // The full reload rebuilds the tree, in which the new teacher then appears.
    ChargeAnneeScolaire(GlobalVar().AnneeScolaire);
}

void TFrmMain::Supprimerunprofesseur1Click()
{
    QTreeWidgetItem *n = tvEleve->currentItem();
    TEleve *e = EleveDuNoeud(n);
    // The menu opens on whatever node is current, so the entry itself makes sure that it is a
    // pupil record of the teachers' class.
    if (!e || !e->Classe || e->Classe->CLASSE != CLASSE_PROFESSEURS)
        return;
    if (!Confirm(QStringLiteral("Souhaitez-vous supprimer définitivement ce professeurs et les données de son compte ?")))
        return;
    TEleves *eleves = GlobalVar().Eleves.get();
    if (!eleves || !eleves->Contains(e))
        return;
    // Nothing may still point at the teacher once its record is freed by the save.
    const bool etaitCourant = GlobalVar().EleveCourant == e;
    if (etaitCourant)
        GlobalVar().EleveCourant = nullptr;
    {
        // Deleting the current node makes Qt choose another one. With signals blocked, that
        // neighbour does not become the current pupil; the selection is then cleared.
        QSignalBlocker b(tvEleve);
        delete n;
        tvEleve->setCurrentItem(nullptr);
    }
    // Kept aside because the record can no longer be read after the save, while the class
    // assignment is looked up by this ID.
    const int id = e->ID;
    try {
        eleves->SupprimeEleve(e);
        eleves->Save();
        // The assignment is a separate record with its own save; it may be missing, and there is
        // then nothing more to remove.
        TElevesClasses *affectations = eleves->ElevesClasses();
        if (TEleveClasse *a = affectations ? affectations->DonneAffectation(id) : nullptr) {
            affectations->Remove(a);
            affectations->Save();
        }
    } catch (const EScolaro &ex) {
        montreErreur(ex.Message());
        // The tree and the pupils show again what the database holds; the
        // hosted screen goes first, as it may point at the pupils replaced.
        const int annee = eleves->AnneeScolaire;
        FermeEcranCourant();
        ChargeAnneeScolaire(annee);
    }
    // Sent with no current pupil, so that the screens stop showing the deleted one. MsgEleveChange
    // ignores it.
    if (etaitCourant)
        BroadcastMessage(MSG_ELEVE_CHANGE);
}
// Opening goes through a replaceable hook; when the hook is empty, nothing is opened.
void TFrmMain::btnReservationClick()
{
    if (CrochetsDemarrage().OuvreReservation)
        CrochetsDemarrage().OuvreReservation(*this);
}

void TFrmMain::btnReservationTabletteClick()
{
    if (CrochetsDemarrage().OuvreEcranTablette)
        CrochetsDemarrage().OuvreEcranTablette(*this);
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    // Runs before the base class handles the event, while the widgets and the collections still
    // exist.
    FormClose();
    QMainWindow::closeEvent(event);
}

void TFrmMain::FormClose()
{
    // A second close event must not go through the release again.
    if (m_ferme)
        return;
    m_ferme = true;
    ecritChampHorsEcran();
    // The hosted screen and the tree go before the collections they point into.
    LibereEcranHeberge(PanMain, true);
    {
        // Keeps the clearing from reaching tvEleveChange, which would write fields and broadcast
        // messages in the middle of closing.
        QSignalBlocker b(tvEleve);
        tvEleve->clear();
    }
    // Last step: the screen and the nodes that referred to the collections are gone by now.
    if (CrochetsDemarrage().LibereCollections)
        CrochetsDemarrage().LibereCollections();
}

// Errors from startup, year loads, commands and teacher changes come through here, to whichever
// Interaction is current.
void TFrmMain::montreErreur(const QString &message) { Interaction::Courante().Erreur(message); }
