#pragma once
// The main window: the ribbon, the tree panel on the left, the host panel of
// the working screen on the right; its start-up (registry flags, connection
// with the retry dialog, settings, school year, the normal, teacher and tablet
// layouts), the switch between online and offline, and its closing.
#include "app/shell/Frm_Travail.h"
#include "app/shell/Messages.h"

#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <functional>

class QFrame;
class QLabel;
class QAction;
class QActionGroup;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFrmAjoutProfesseur;
class QToolButton;
class QVBoxLayout;
class TDataModule1;
struct TCommandeRuban;
class TDataRessources;
class TFrmMain;
class TRibbon;
class TRibbonPage;

// What the start-up asks of the units that come with the settings, the shared
// state, the school-year load and the screens. A step whose function is not
// set is skipped. A function may throw EScolaro: the message is shown in the
// standard error box and the start-up stops there.
struct TCrochetsDemarrage
{
    // Loads the numbered settings into the shared state, with the values read
    // from them at start-up (import filter).
    std::function<void()> ChargeParametres;
    // The current school year from its setting; throws when it is not an integer.
    std::function<int()> AnneeScolaireParametre;
    // Loads all care tariffs into the shared state.
    std::function<void()> ChargeTarifs;
    // True when the setting of the older canteen module is neither blank nor "0".
    std::function<bool()> ModuleRepasActif;
    // Rebuilds the collections of school year N and refills the pupil tree.
    std::function<void(TFrmMain &, int)> ChargeAnneeScolaire;
    // The commands that open the older reservation screen and the tablet screen.
    std::function<void(TFrmMain &)> OuvreReservation;
    std::function<void(TFrmMain &)> OuvreEcranTablette;
    // The text of the photo time-stamp setting.
    std::function<QString()> HorodatagePhotos;
    // Frees the collections of the shared state, in their order.
    std::function<void()> LibereCollections;
};
// The hooks as the program runs them: the settings, the school year and the
// tariffs of the shared state, the commands of the two screens. The year load
// hook is left empty: the main window then runs its own.
TCrochetsDemarrage CrochetsStandard();
// Starts as CrochetsStandard().
TCrochetsDemarrage &CrochetsDemarrage();

class TFrmMain : public QMainWindow, public TRecepteurMessages
{
    Q_OBJECT
public:
    explicit TFrmMain(TDataModule1 &module, QWidget *parent = nullptr);
    ~TFrmMain() override;

    static TFrmMain *Instance();

    // Runs the start-up once (called when the window is first shown).
    void FormShow();
    void Initialise();
    bool Connecte();
    void LitHorsLigne();
    void LitDatePhoto();
    void LitModeProfesseur();
    void LitTablette();
    void AppliqueModeTablette();
    void PasseHorsLigne();
    void PasseEnLigne();
    void EcritDatePhoto();
    // The settings have been loaded once online.
    bool ParametresCharges() const { return m_parametresCharges; }
    // Reads the settings, the school year setting and the tariffs again and
    // loads that year; false when a step failed (the user has been told).
    bool RechargeAnneeScolaire();
    // The field being edited is written, then the shared collections are freed.
    void FormClose();

    // Builds school year N aside, then puts it in place of the loaded one and
    // refills the tree; a load that fails keeps the previous year (the error
    // box names the table or the setting at fault). False on failure.
    bool ChargeAnneeScolaire(int annee);
    void btnReservationClick();
    void btnReservationTabletteClick();
    void ModifieServeurClick();

    bool ChargementEnCours = false;

    // Year menu: the entry's year is loaded once the field being edited is
    // written and the hosted screen closed.
    void mnu2018Click();
    void mnu2017Click();
    void mnu2016Click();
    void mnu2015Click();
    void ChoisitAnnee(int annee);
    QAction *ActionAnnee(int annee) const;

    // Hosting and commands.
    // Runs the ribbon command of that button: hosts its screen, applies the
    // tree and the mask, then what the command does afterwards.
    void ExecuteCommande(const QString &bouton);
    // Enables each command that has a screen, is not disabled by the mode and
    // has the loaded school year it needs.
    void ActualiseCommandes();
    bool CommandePossible(const TCommandeRuban &commande) const;
    // The school year whose collections are loaded; 0 before the first
    // successful load.
    int AnneeChargee() const { return m_anneeChargee; }
    void DesactiveCommande(QToolButton *bouton);
    TFrmTravail *EcranCourant() const { return m_ecran.data(); }
    // Writes the field being edited, then closes and frees the hosted screen.
    void FermeEcranCourant();
    void AfficheBarreAcces(int masque);
    void btnSaveClick();
    void btnPrintClick();
    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();

    // Pupil tree.
    void tvEleveChange(QTreeWidgetItem *node);
    void MsgEleveChange() override;
    void MsgEleveRadie() override;
    void MsgImplantationsChange() override;
    void edSearchChange();
    // Handles Home and Enter; true when the key was used.
    bool edSearchKeyDown(int key);
    // False for the characters the box refuses.
    bool edSearchKeyPress(QChar c);
    void btnRechercheClick();
    void Ajouterunprofesseur1Click();
    void AjouteProfesseur();
    void Supprimerunprofesseur1Click();
    // Runs the add-teacher dialog (tests answer it in place of the user).
    std::function<int(TFrmAjoutProfesseur &)> ExecuteAjoutProfesseur;

    TDataModule1 &Module() { return m_module; }

    // Ribbon and pages.
    TRibbon *Ribbon = nullptr;
    TRibbonPage *PgEleve = nullptr;
    TRibbonPage *pgRepas = nullptr;
    TRibbonPage *PgParametre = nullptr;
    TRibbonPage *pgRepas3 = nullptr;
    TRibbonPage *pgRepasNew = nullptr;

    // Commands, one per group.
    QToolButton *AdvGlowButton2 = nullptr;   // Accueil / Élèves
    QToolButton *AdvGlowButton7 = nullptr;   // Accueil / Statistiques
    QToolButton *AdvGlowButton1 = nullptr;   // Accueil / Présences
    QToolButton *btnVirement = nullptr;      // Accueil / Virements
    QToolButton *btnTicket = nullptr;        // older Repas / Tickets
    QToolButton *btnReservation = nullptr;   // older Repas / Réservation
    QToolButton *btnCuisine = nullptr;       // older Repas / Cuisine
    QToolButton *btnComptabilite = nullptr;  // older Repas / Compta
    QToolButton *AdvGlowButton8 = nullptr;   // Administration / Importation
    QToolButton *AdvGlowButton16 = nullptr;  // Administration / Frais
    QToolButton *AdvGlowButton3 = nullptr;   // Administration / Mon école
    QToolButton *AdvGlowButton5 = nullptr;   // Administration / Services
    QToolButton *AdvGlowButton6 = nullptr;   // Administration / Paramètres
    QToolButton *btnActivites = nullptr;     // Administration / Activités
    QToolButton *btnTransfertRepas = nullptr;      // tablet Repas / Transfert
    QToolButton *btnReservationTablette = nullptr; // tablet Repas / Réservation
    QToolButton *AdvGlowButton4 = nullptr;         // tablet Repas / Quitter
    QToolButton *btnCompteEleve = nullptr;   // current Repas / Comptes
    QToolButton *btnReservation2 = nullptr;  // current Repas / Réservation
    QToolButton *btn = nullptr;              // current Repas / Cuisine

    // Tree panel: year button in its titled panel, the pupil tree's place, the search bar.
    QFrame *PanTree = nullptr;
    QFrame *PanAnneeScolaire = nullptr;
    QPushButton *btnAnneeScolaire = nullptr;
    QWidget *PanArbre = nullptr;       // the pupil tree goes into its layout
    QFrame *PanRecherche = nullptr;
    QToolButton *btnRecherche = nullptr;
    QLineEdit *edSearch = nullptr;
    QTreeWidget *tvEleve = nullptr;
    QMenu *MenuArbre = nullptr;
    QAction *Ajouterunprofesseur1 = nullptr;
    QAction *Supprimerunprofesseur1 = nullptr;
    QMenu *MenuAnnee = nullptr;
    QAction *mnu2018 = nullptr;
    QAction *mnu2017 = nullptr;
    QAction *mnu2016 = nullptr;
    QAction *mnu2015 = nullptr;
    // Host panel of the working screen.
    QFrame *PanMain = nullptr;

    // Quick-access bar above the ribbon.
    QFrame *AdvQuickAccessToolBar1 = nullptr;
    QToolButton *btnSave = nullptr;
    QToolButton *btnPrint = nullptr;
    QToolButton *btnNew = nullptr;
    QToolButton *btnEdit = nullptr;
    QToolButton *btnDelete = nullptr;
    QToolButton *btnMail = nullptr;

signals:
    // After every year load, successful or not (the print wizard refills its lists).
    void AnneeScolaireChargee();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void construitRuban();
    void construitPanneaux();
    void construitBarreAcces();
    void construitArbre();
    void construitMenuAnnee();
    void selectionne(QTreeWidgetItem *node);
    bool chercheDepuis(QTreeWidgetItem *depart);
    void montreErreur(const QString &message);
    // The tabs of the start-up's mode: the older canteen page hidden, the
    // tablet layout or the tablet page hidden.
    void appliqueDisposition();
    // The statements of the upgrade that failed for a real reason, once per run.
    void signaleMiseAJour();
    // The exit notification, unless the focused control belongs to the hosted
    // screen about to close (which writes it itself).
    void ecritChampHorsEcran();

    TDataModule1 &m_module;
    bool m_demarre = false;
    bool m_parametresCharges = false;
    bool m_ferme = false;
    bool m_miseAJourSignalee = false;
    int m_anneeChargee = 0;
    QPointer<TFrmTravail> m_ecran;
    QSet<QToolButton *> m_desactivees;
};
