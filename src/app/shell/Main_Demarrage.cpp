// Start-up of the main window (registry flags, connection with its retry
// dialog, settings, tariffs, school year, the teacher and tablet layouts) and
// the switch between online and offline.
#include "app/shell/Main.h"

#include "app/shell/Ribbon.h"
#include "app/ui/DialogHelpers.h"
#include "core/db/CreationBase.h"
#include "core/db/DatabaseConnector.h"
#include "core/db/Schema.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Exceptions.h"
#include "core/platform/Interaction.h"
#include "core/platform/Registre.h"
#include "core/toolbox/ToolBox.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QWidget>

namespace {
// lit and ecrit use the same user root, so a value written under a name is the one read back under
// it.
QString lit(const QString &nom) { return Registre::Lit(Registre::Racine::Utilisateur, nom); }
void ecrit(const QString &nom, const QString &valeur)
{
    Registre::Ecrit(Registre::Racine::Utilisateur, nom, valeur);
}

// Hints stay shown for five seconds.
class TDureeBulles : public QObject
{
public:
    using QObject::QObject;
    // Installed on the application, it sees the event before the widget shows its hint. A negative
    // duration is Qt's default, worked out from the text length; a widget with a duration of its
    // own keeps it. Returning false lets the event go on to the widget.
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
// The link at the end is the one whose click Connecte answers by asking for the server name.
const QString kDetailsConnexion =
    QStringLiteral("Veuillez vérifier si :<br>1. Le nom du serveur est correctement orthographié.<BR>"
                   "2. Le serveur est allumé et accessible via le réseau.<BR>"
                   "3. Les paramètres réseau de votre ordinateur sont corrects")
    + QStringLiteral("\r\n") + QStringLiteral("Actions:<BR>")
    + QStringLiteral("<A href=\"A\">Cliquez ici afin de modifier le nom du serveur de données.</A>");

// The server answered, but has no database of that name: it is to be created.
QString detailsBaseAbsente(const QString &base)
{
    // The text is HTML, so the name is escaped: a "<" in it would otherwise be read as markup.
    // Both values go into one arg call, so a "%2" inside the name is not taken for a placeholder.
    return QStringLiteral("La base de données « %1 » n'existe pas sur ce serveur.<BR>"
                          "Pour la créer avec tout son schéma, lancez une fois la commande "
                          "<b>scolaro %2</b> sur un poste configuré pour ce serveur "
                          "(l'utilisateur de la configuration doit avoir le droit de créer des bases "
                          "de données), puis cliquez sur « Réessayer ».")
               .arg(base.toHtmlEscaped(), QLatin1String(CreationBase::Option))
           + QStringLiteral("\r\n") + QStringLiteral("Actions:<BR>")
           + QStringLiteral("<A href=\"A\">Cliquez ici afin de modifier le nom du serveur de données.</A>");
}
} // namespace

TCrochetsDemarrage CrochetsStandard()
{
    // The ChargeAnneeScolaire hook is left unset here, so TFrmMain::ChargeAnneeScolaire does its
    // own load. The steps in this file test a hook before calling it, and an unset one is skipped.
    TCrochetsDemarrage c;
    // The window's own connection, as for the year load.
    auto base = [] { return TFrmMain::Instance() ? TFrmMain::Instance()->Module().Database() : QSqlDatabase(); };
    // base is captured by copy because the hooks outlive this function. It asks for the connection
    // at each call, so the one used is that of the moment, not that of the time the hooks were
    // built.
    c.ChargeParametres = [base] { ChargeParametresGlobaux(GlobalVar(), base()); };
    c.AnneeScolaireParametre = [] { return AnneeScolaireDesParametres(GlobalVar()); };
    c.ChargeTarifs = [base] { ChargeTarifsGlobaux(GlobalVar(), base()); };
    // An empty value or "0" means off; any other value, such as "1", means on.
    c.ModuleRepasActif = [] {
        const QString v = GlobalVar().Parametre(PARAM_MODULE_REPAS);
        return !v.isEmpty() && v != QLatin1String("0");
    };
    c.OuvreReservation = [](TFrmMain &f) { f.ExecuteCommande(QStringLiteral("btnReservation")); };
    c.OuvreEcranTablette = [](TFrmMain &f) { f.ExecuteCommande(QStringLiteral("btnReservationTablette")); };
    c.HorodatagePhotos = [] { return GlobalVar().Parametre(PARAM_HORODATAGE_PHOTOS); };
    c.LibereCollections = [] { GlobalVar().LibereCollections(); };
    return c;
}

TCrochetsDemarrage &CrochetsDemarrage()
{
    // Built at the first call and returned by reference, so a hook replaced by a caller stays
    // replaced for the rest of the run.
    static TCrochetsDemarrage c = CrochetsStandard();
    return c;
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TFrmMain::FormShow()
{
    // Qt sends a show event each time the window is shown again, for instance after being
    // minimised. The flag is set before Initialise because that call opens dialogs and runs
    // events, during which another show event could arrive.
    if (m_demarre)
        return;
    m_demarre = true;
    m_parametresCharges = false;
    Initialise();
    // Without a connection, as in offline mode, the layout stays as Initialise left it.
    if (!m_module.EstConnecte())
        return;
    if (GlobalVar().ModeProfesseur) {
        Ribbon->SetActivePage(pgRepas);
        // DesactiveCommande rather than setEnabled, so that a later ActualiseCommandes does not
        // enable these buttons again.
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
    if (GlobalVar().Tablette)
        btnReservationTabletteClick();
}

// Runs at start-up and again from PasseEnLigne. The order matters: the offline flag decides
// whether to connect at all, the mode flags must be read before appliqueDisposition, and the
// settings give the year that is loaded last.
void TFrmMain::Initialise()
{
    LitHorsLigne();
    LitDatePhoto();
    // Offline, neither the settings nor a year is loaded: the window takes the tablet layout and
    // stops there.
    if (GlobalVar().HorsLigne) {
        AppliqueModeTablette();
        btnReservationTabletteClick();
        return;
    }
    if (!Connecte())
        Interaction::Termine();
    // Should Termine come back, this test still keeps the steps below from running without a
    // connection.
    if (!m_module.EstConnecte())
        return;

    signaleMiseAJour();
    LitModeProfesseur();
    LitTablette();
    // Static because Initialise can run more than once: a single filter is installed, and qApp
    // owns it.
    static bool bulles = false;
    if (!bulles && qApp) {
        qApp->installEventFilter(new TDureeBulles(qApp));
        bulles = true;
    }
    // Going online again with the settings already loaded ends here: the settings and the year in
    // memory are kept.
    if (m_parametresCharges)
        return;

    TCrochetsDemarrage &c = CrochetsDemarrage();
    // Each step that fails is told in the standard error box. Without the
    // settings or the school year nothing of a year is loaded: the window
    // stays with the layout of its mode, the commands of the school year
    // disabled, until a year is chosen from the year menu.
    bool charger = false;
    try {
        if (c.ChargeParametres)
            c.ChargeParametres();
        // Set between the two steps on purpose: if reading the year fails afterwards, the settings
        // still count as loaded and the tariffs below are still read, but charger stays false and
        // no year is loaded.
        m_parametresCharges = true;
        if (c.AnneeScolaireParametre)
            GlobalVar().AnneeScolaire = c.AnneeScolaireParametre();
        charger = true;
    } catch (const EScolaro &e) {
        montreErreur(e.Message());
    } catch (const std::exception &e) {
        montreErreur(QString::fromUtf8(e.what()));
    }
    // The tariffs and the temporary folder belong to no school year: a year
    // chosen later from the menu needs them as the start-up's own would.
    if (m_parametresCharges) {
        try {
            if (c.ChargeTarifs)
                c.ChargeTarifs();
            GlobalVar().DossierTemp = GetTempFolder();
        } catch (const EScolaro &e) {
            // A failure here also cancels the year load, although the settings were read.
            charger = false;
            montreErreur(e.Message());
        } catch (const std::exception &e) {
            charger = false;
            montreErreur(QString::fromUtf8(e.what()));
        }
    }
    appliqueDisposition();
    if (charger)
        ChargeAnneeScolaire(GlobalVar().AnneeScolaire);
    // ChargeAnneeScolaire already refreshes the commands; this call serves the case where no year
    // was loaded.
    ActualiseCommandes();
}

// The meal setting can be asked only once the settings are loaded, so the tests stop at the first
// that fails and the tab is hidden when the answer is unknown. The tab is only ever hidden here,
// not shown again.
void TFrmMain::appliqueDisposition()
{
    const TCrochetsDemarrage &c = CrochetsDemarrage();
    if (!m_parametresCharges || !c.ModuleRepasActif || !c.ModuleRepasActif())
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
}

// Tries until the connection succeeds (true) or the user answers with anything but the first
// button (false). The exception does not leave this method.
bool TFrmMain::Connecte()
{
    for (;;) {
        try {
            m_module.Connect();
            return true;
        } catch (const std::exception &e) {
            // A local file has no server name: name the file instead of nothing.
            const QString cible = m_module.NomServeur.trimmed().isEmpty() && m_module.EstEmbarque()
                                      ? m_module.CheminBase()
                                      : m_module.NomServeur;
            // The handler catches std::exception, but only EConnexion can tell that the database
            // is absent. For another type the cast gives null and the general advice is shown.
            const auto *connexion = dynamic_cast<const EConnexion *>(&e);
            const QString details = connexion && connexion->BaseAbsente()
                                        ? detailsBaseAbsente(m_module.CheminBase())
                                        : kDetailsConnexion;
            // The link only asks for the server name; the next attempt comes with the first
            // button.
            const int r = TaskDialog(tdkError, kErreurConnexion, kTexteConnexion + cible, details,
                                     [this](const QString &) { ModifieServeurClick(); },
                                     {QStringLiteral("Réessayer"), QStringLiteral("Annuler")});
            if (r != kPremierBouton)
                return false;
            // Lets pending events run, such as the repaint where the dialog stood, before the next
            // attempt holds the thread.
            QCoreApplication::processEvents();
        }
    }
}

void TFrmMain::signaleMiseAJour()
{
    // Told once per run: going online again prepares the database again.
    const QList<TScriptError> &erreurs = m_module.ErreursPreparation();
    // Without errors the flag stays unset, so errors from a later preparation are still told.
    if (m_miseAJourSignalee || erreurs.isEmpty())
        return;
    m_miseAJourSignalee = true;
    // One error reads "une instruction", three read "3 instructions".
    montreErreur(QStringLiteral("La mise à jour de la base de données n'a pas pu exécuter %1 :\n\n%2\n\n"
                                "Le programme continue, mais ce qui dépend de ces éléments de la base peut "
                                "échouer. Transmettez ce message à la personne qui s'occupe de la base de données.")
                     .arg(erreurs.size() == 1 ? QStringLiteral("une instruction")
                                              : QStringLiteral("%1 instructions").arg(erreurs.size()),
                          Schema::DecritErreurs(erreurs)));
}

void TFrmMain::ModifieServeurClick() { m_module.AskServerName(); }

// Only the exact value "1" turns the mode on; the same holds for the teacher and tablet flags
// below.
void TFrmMain::LitHorsLigne() { GlobalVar().HorsLigne = lit(QStringLiteral("Offline")) == QLatin1String("1"); }
void TFrmMain::LitDatePhoto() { GlobalVar().PhotoExportee = lit(QStringLiteral("Photo")); }
void TFrmMain::LitModeProfesseur() { GlobalVar().ModeProfesseur = lit(QStringLiteral("Mode")) == QLatin1String("1"); }
void TFrmMain::LitTablette() { GlobalVar().Tablette = lit(QStringLiteral("Tablette")) == QLatin1String("1"); }

// Also the layout of offline mode, whatever the Tablette flag says. It hides pgRepas without
// asking the settings, which may not be loaded.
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
    // Kept in the registry so that the next start is offline too. The loaded settings and year
    // stay in memory.
    ecrit(QStringLiteral("Offline"), QStringLiteral("1"));
    m_module.Deconnecte();
    GlobalVar().HorsLigne = true;
    AppliqueModeTablette();
}

void TFrmMain::PasseEnLigne()
{
    // Written before Initialise, which reads this flag first and would otherwise take the offline
    // branch again.
    ecrit(QStringLiteral("Offline"), QStringLiteral("0"));
    Initialise();
}

// Unlike Initialise, the first failure ends the whole reload and returns false. The year already
// loaded stays in place until ChargeAnneeScolaire has built the new one.
bool TFrmMain::RechargeAnneeScolaire()
{
    const TCrochetsDemarrage &c = CrochetsDemarrage();
    try {
        if (c.ChargeParametres)
            c.ChargeParametres();
        if (c.AnneeScolaireParametre)
            GlobalVar().AnneeScolaire = c.AnneeScolaireParametre();
        if (c.ChargeTarifs)
            c.ChargeTarifs();
    } catch (const EScolaro &e) {
        montreErreur(e.Message());
        return false;
    } catch (const std::exception &e) {
        montreErreur(QString::fromUtf8(e.what()));
        return false;
    }
    return ChargeAnneeScolaire(GlobalVar().AnneeScolaire);
}

// LitDatePhoto reads this value back at the next Initialise.
void TFrmMain::EcritDatePhoto()
{
    const TCrochetsDemarrage &c = CrochetsDemarrage();
    if (c.HorodatagePhotos)
        ecrit(QStringLiteral("Photo"), c.HorodatagePhotos());
}
