#include "core/shell/Main.h"

#include "core/db/DatabaseConnector.h"
#include "core/shell/DataRessources.h"
#include "core/shell/GlobalVar.h"
#include "core/shell/Ribbon.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/DialogHelpers.h"
#include "core/ui/ToolBox.h"
#include "platform/Exceptions.h"
#include "platform/Interaction.h"
#include "platform/Registre.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
TFrmMain *g_instance = nullptr;

// The panels' light blue.
constexpr quint32 kCouleurPanneaux = 15983834;

QString lit(const QString &nom) { return Registre::Lit(Registre::Racine::Utilisateur, nom); }
void ecrit(const QString &nom, const QString &valeur)
{
    Registre::Ecrit(Registre::Racine::Utilisateur, nom, valeur);
}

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
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip)
            if (auto *w = qobject_cast<QWidget *>(o); w && w->toolTipDuration() < 0)
                w->setToolTipDuration(5000);
        return false;
    }
};

const QString kErreurConnexion = QStringLiteral("Erreur de connexion au serveur de données");
const QString kTexteConnexion = QStringLiteral(
    "Un problème empêche le logiciel de se connecter au serveur de base de donnée nommé : ");
const QString kDetailsConnexion =
    QStringLiteral("Veuillez vérifier si :<br>1. Le nom du serveur est correctement orthographié.<BR>"
                   "2. Le serveur est allumé et accessible via le réseau.<BR>"
                   "3. Les paramètres réseau de votre ordinateur sont corrects")
    + QStringLiteral("\r\n") + QStringLiteral("Actions:<BR>")
    + QStringLiteral("<A href=\"A\">Cliquez ici afin de modifier le nom du serveur de données.</A>");
} // namespace

TCrochetsDemarrage &CrochetsDemarrage()
{
    static TCrochetsDemarrage c;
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
    Ribbon = new TRibbon(centre);
    l->addWidget(Ribbon);
    auto *bas = new QHBoxLayout;
    bas->setContentsMargins(0, 0, 0, 0);
    bas->setSpacing(0);
    l->addLayout(bas, 1);
    setCentralWidget(centre);
    construitRuban();
    construitPanneaux();
    bas->addWidget(PanTree);
    bas->addWidget(PanMain, 1);
    if (!g_instance)
        g_instance = this;
}

TFrmMain::~TFrmMain()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TFrmMain *TFrmMain::Instance() { return g_instance; }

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
    auto *place = new QVBoxLayout(PanArbre);
    place->setContentsMargins(0, 0, 0, 0);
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
    auto *hote = new QVBoxLayout(PanMain);
    hote->setContentsMargins(0, 0, 0, 0);
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TFrmMain::FormShow()
{
    if (m_demarre)
        return;
    m_demarre = true;
    m_parametresCharges = false;
    Initialise();
    if (!m_module.EstConnecte())
        return;
    if (GlobalVar().ModeProfesseur) {
        Ribbon->SetActivePage(pgRepas);
        btnTicket->setEnabled(false);
        btnCuisine->setEnabled(false);
        btnComptabilite->setEnabled(false);
        Ribbon->SetTabVisible(PgEleve, false);
        Ribbon->SetTabVisible(PgParametre, false);
        btnReservationClick();
    } else if (!GlobalVar().Tablette) {
        // The tablet layout keeps its own page active: the home page has no tab there.
        Ribbon->SetActivePage(PgEleve);
    }
    if (GlobalVar().Tablette)
        btnReservationTabletteClick();
}

void TFrmMain::Initialise()
{
    LitHorsLigne();
    LitDatePhoto();
    if (GlobalVar().HorsLigne) {
        AppliqueModeTablette();
        btnReservationTabletteClick();
        return;
    }
    if (!Connecte())
        Interaction::Termine();
    if (!m_module.EstConnecte())
        return;

    LitModeProfesseur();
    LitTablette();
    static bool bulles = false;
    if (!bulles && qApp) {
        qApp->installEventFilter(new TDureeBulles(qApp));
        bulles = true;
    }
    if (m_parametresCharges)
        return;

    TCrochetsDemarrage &c = CrochetsDemarrage();
    try {
        if (c.ChargeParametres)
            c.ChargeParametres();
        m_parametresCharges = true;
        if (c.AnneeScolaireParametre)
            GlobalVar().AnneeScolaire = c.AnneeScolaireParametre();
        if (c.ChargeTarifs)
            c.ChargeTarifs();
        GlobalVar().DossierTemp = GetTempFolder();
        if (!c.ModuleRepasActif || !c.ModuleRepasActif())
            Ribbon->SetTabVisible(pgRepas, false);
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
        montreErreur(e.Message());
    } catch (const std::exception &e) {
        montreErreur(QString::fromUtf8(e.what()));
    }
}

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
            const int r = TaskDialog(tdkError, kErreurConnexion, kTexteConnexion + cible,
                                     kDetailsConnexion,
                                     [this](const QString &) { ModifieServeurClick(); },
                                     {QStringLiteral("Réessayer"), QStringLiteral("Annuler")});
            if (r != kPremierBouton)
                return false;
            QCoreApplication::processEvents();
        }
    }
}

void TFrmMain::ModifieServeurClick() { m_module.AskServerName(); }

void TFrmMain::LitHorsLigne() { GlobalVar().HorsLigne = lit(QStringLiteral("Offline")) == QLatin1String("1"); }
void TFrmMain::LitDatePhoto() { GlobalVar().PhotoExportee = lit(QStringLiteral("Photo")); }
void TFrmMain::LitModeProfesseur() { GlobalVar().ModeProfesseur = lit(QStringLiteral("Mode")) == QLatin1String("1"); }
void TFrmMain::LitTablette() { GlobalVar().Tablette = lit(QStringLiteral("Tablette")) == QLatin1String("1"); }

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
    ecrit(QStringLiteral("Offline"), QStringLiteral("1"));
    m_module.Deconnecte();
    GlobalVar().HorsLigne = true;
    AppliqueModeTablette();
}

void TFrmMain::PasseEnLigne()
{
    ecrit(QStringLiteral("Offline"), QStringLiteral("0"));
    Initialise();
}

void TFrmMain::EcritDatePhoto()
{
    const TCrochetsDemarrage &c = CrochetsDemarrage();
    if (c.HorodatagePhotos)
        ecrit(QStringLiteral("Photo"), c.HorodatagePhotos());
}

void TFrmMain::ChargeAnneeScolaire(int annee)
{
    if (CrochetsDemarrage().ChargeAnneeScolaire)
        CrochetsDemarrage().ChargeAnneeScolaire(*this, annee);
}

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
    FormClose();
    QMainWindow::closeEvent(event);
}

void TFrmMain::FormClose()
{
    if (m_ferme)
        return;
    m_ferme = true;
    ControlHelpers::SendExitNotification(this);
    if (CrochetsDemarrage().LibereCollections)
        CrochetsDemarrage().LibereCollections();
}

void TFrmMain::montreErreur(const QString &message) { Interaction::Courante().Erreur(message); }
