// The main window itself: its ribbon, its panels and its closing. Start-up,
// the school years, hosting, the tree and the teachers have files of their own.
#include "app/shell/Main.h"

#include "app/shell/CommandesRuban.h"
#include "app/shell/MainInterne.h"
#include "app/shell/Ribbon.h"
#include "app/ui/ControlHelpers.h"
#include "core/platform/Interaction.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using MainInterne::icone;

namespace {
// Set by the first window built and cleared only by that same window; a second one built meanwhile
// leaves it alone.
TFrmMain *g_instance = nullptr;

// The panels' light blue.
constexpr quint32 kCouleurPanneaux = 15983834;
} // namespace

// The order of construction matters: the ribbon object must exist before construitRuban fills it,
// and the panels before construitArbre, since the tree goes into PanArbre, and before they are
// added to the lower row. The commands are connected last, when their buttons can be found.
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
    construitRuban();
    construitPanneaux();
    construitArbre();
    construitMenuAnnee();
    bas->addWidget(PanTree);
    // The stretch of 1 gives the host panel all the width that the fixed tree panel leaves.
    bas->addWidget(PanMain, 1);
    if (!g_instance)
        g_instance = this;

    // Buttons are matched to the command table by object name; an entry whose button is not on the
    // ribbon is passed over. The name is copied into each lambda, so a click runs ExecuteCommande
    // for its own command.
    for (const TCommandeRuban &c : CommandesRuban())
        if (auto *b = Ribbon->findChild<QToolButton *>(c.Bouton))
            connect(b, &QToolButton::clicked, this, [this, nom = c.Bouton] { ExecuteCommande(nom); });
    // Quitter hosts no screen and has no entry in the command table, so the loop above does not
    // connect it.
    connect(AdvGlowButton4, &QToolButton::clicked, this, [this] { close(); });
    ActualiseCommandes();
}

// Covers a window destroyed with or without a prior close. Unlike FormClose, it frees the screen
// without its close handler and does not call the hook that frees the collections. After a normal
// close m_ecran is already null if it pointed to the hosted screen, and deleting null does
// nothing.
TFrmMain::~TFrmMain()
{
    // Done first, so that no form message reaches a window that is being taken apart.
    QuitteListeFormes();
    // The hosted screen and the tree refer to the shared collections.
    delete m_ecran.data();
    if (tvEleve) {
        // Clearing can change the current item; the blocker keeps the tree's signals from running
        // handlers during destruction.
        QSignalBlocker b(tvEleve);
        tvEleve->clear();
    }
    if (g_instance == this)
        g_instance = nullptr;
}

TFrmMain *TFrmMain::Instance() { return g_instance; }

// Each group's second argument becomes the object name of its button, and it must equal the Bouton
// of the command table: the constructor finds the button by it, and screens are registered under
// it. A mismatch raises no error, the button just stays unconnected.
void TFrmMain::construitRuban()
{
    PgEleve = Ribbon->AddPage(QStringLiteral("PgEleve"), QStringLiteral("Accueil"));
    AdvGlowButton2 = PgEleve->AddGroup(QStringLiteral("Élèves"), QStringLiteral("AdvGlowButton2"), icone(QStringLiteral("eleves")));
    AdvGlowButton7 = PgEleve->AddGroup(QStringLiteral("Statistiques"), QStringLiteral("AdvGlowButton7"), icone(QStringLiteral("statistiques")));
    AdvGlowButton1 = PgEleve->AddGroup(QStringLiteral("Présences"), QStringLiteral("AdvGlowButton1"), icone(QStringLiteral("presences")));
    btnVirement = PgEleve->AddGroup(QStringLiteral("Virements"), QStringLiteral("btnVirement"), icone(QStringLiteral("virements")));

    // Three pages carry the caption "Repas"; only their object names and members tell them apart.
    // This one is built in full although its tab is hidden below, so its button pointers are valid
    // like the others.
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

// Stacks the tree panel as year button, tree, search bar, and prepares the empty host panel. No
// signal is connected here. PanArbre must leave with a layout, because the pupil tree is added to
// it afterwards.
void TFrmMain::construitPanneaux()
{
    // 15983834 is 0xF3E4DA; read as a VCL colour, with blue in the high byte, it is rgb(218, 228,
    // 243), the same blue TFrmTravail paints its own background with.
    const QColor bleu = ControlHelpers::CouleurVcl(kCouleurPanneaux);
    auto colore = [&bleu](QWidget *w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, bleu);
        w->setPalette(p);
        // A plain child widget does not paint its palette's window colour by itself; without this
        // the colour set above could stay unseen.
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
    btnAnneeScolaire->setIcon(icone(QStringLiteral("annee"), 32));
    btnAnneeScolaire->setIconSize(QSize(32, 32));
    // Until a school year is loaded (the start-up loads the current one).
    btnAnneeScolaire->setText(QStringLiteral("Aucune année chargée"));
    annee->addWidget(btnAnneeScolaire);
    arbre->addWidget(PanAnneeScolaire);

    PanArbre = new QWidget(PanTree);
    PanArbre->setObjectName(QStringLiteral("PanArbre"));
    auto *place = new QVBoxLayout(PanArbre);
    place->setContentsMargins(0, 0, 0, 0);
    // The only stretched row: the tree takes the height left over by the year panel and the search
    // bar.
    arbre->addWidget(PanArbre, 1);

    PanRecherche = new QFrame(PanTree);
    PanRecherche->setObjectName(QStringLiteral("PanRecherche"));
    // With the margins of 2 above and below, 23 pixels remain for the button and the search box.
    PanRecherche->setFixedHeight(27);
    colore(PanRecherche);
    auto *recherche = new QHBoxLayout(PanRecherche);
    recherche->setContentsMargins(2, 2, 2, 2);
    recherche->setSpacing(2);
    btnRecherche = new QToolButton(PanRecherche);
    btnRecherche->setObjectName(QStringLiteral("btnRecherche"));
    btnRecherche->setIcon(icone(QStringLiteral("recherche"), 16));
    btnRecherche->setIconSize(QSize(16, 16));
    btnRecherche->setAutoRaise(true);
    recherche->addWidget(btnRecherche);
    edSearch = new QLineEdit(PanRecherche);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    recherche->addWidget(edSearch, 1);
    arbre->addWidget(PanRecherche);

    PanMain = new QFrame(this);
    PanMain->setObjectName(QStringLiteral("PanMain"));
    colore(PanMain);
    // ShowChildForm adds the screen to this layout, so the screen follows the panel when the
    // window is resized; without a layout it would be sized only once, at hosting. The zero
    // margins let it cover the whole panel.
    auto *hote = new QVBoxLayout(PanMain);
    hote->setContentsMargins(0, 0, 0, 0);
}

// Opens the screen through the start-up hook, and does nothing when the hook is not set. A click
// on the ribbon button does not come here: the constructor connects it to ExecuteCommande.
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
    // Runs before the base class handles the event, so fields are written and collections freed
    // while the window is still whole.
    FormClose();
    QMainWindow::closeEvent(event);
}

// Can be called directly as well as from closeEvent; only the first call has an effect. The order
// is fixed: write the pending field, close the screen, empty the tree, then free the collections,
// since each earlier step may still use them.
void TFrmMain::FormClose()
{
    if (m_ferme)
        return;
    // Set before any work, so that a handler which closes the window again during the steps below
    // returns at once.
    m_ferme = true;
    ecritChampHorsEcran();
    // The hosted screen and the tree go before the collections they point into.
    LibereEcranHeberge(PanMain, true);
    {
        // Emptying the tree may change its current item; blocked signals keep that from being
        // taken for a pupil selection while everything is closing.
        QSignalBlocker b(tvEleve);
        tvEleve->clear();
    }
    // Left for last because the screen's close handler and the field being written may still need
    // the collections. An unset hook is skipped.
    if (CrochetsDemarrage().LibereCollections)
        CrochetsDemarrage().LibereCollections();
}

void TFrmMain::montreErreur(const QString &message) { Interaction::Courante().Erreur(message); }
