#pragma once
// The working screen "Virements": the bank statement import in two steps over
// the import service (core/finance/ImportVirements) on its first page, the
// history of the statement lines on its second. Step 1 reads the bank's
// export and lists its movements, marking those already recorded; step 2
// stores the new ones and books each one whose structured communication names
// a pupil of the loaded school year.
#include "app/shell/Frm_Travail.h"
#include "app/finance/Frm_AttributionVersement.h"
#include "core/finance/HistoriqueVirements.h"
#include "core/finance/ImportVirements.h"

#include <functional>
#include <memory>

class QGroupBox;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFrmVirement : public TFrmTravail, public TEcranAttribution
{
    Q_OBJECT
public:
    explicit TFrmVirement(QWidget *parent = nullptr);
    ~TFrmVirement() override;

    TImportVirements &Import() { return *m_import; }

    // Handlers.
    void FormShow();
    void btnEtape1Click();
    void btnEtape2Click();

    // Operations shared with the history page.
    int CreePaiementEleve(int eleveId, int mois, TExtrait *ligne, int groupeId, const QString &remarque,
                          int typePaiement);
    // Shows the pupil and the mark of a row of the import list.
    void AfficheEleveLigne(int eleveId, int ligne);
    // The history page: the full list (it sets the counts) and the two filtered ones.
    void AfficheHistorique();
    void AfficheComptabilises();
    void AfficheInconnus();
    THistoriqueVirements &Historique() { return *m_historique; }

    // Handlers of the history page.
    void DCTreeGrid1DblClick();
    void btnComptabiliseClick();
    void btnInconnuClick();
    void Supprimerlextrait1Click();
    void mnuAfficheMouvementClick();
    void Attribuerlannescolaireprcdente1Click();
    void Attribuerlannescolairesuivante1Click();
    void Compteresponsable11Click();
    void Compteresponsable21Click();

    // Commands on the selected row of the history list; nothing without one.
    void CacheMouvement();
    void FixeResponsable(int n);
    void ChangeAnnee(int decalage);
    void OuvreAttributionManuelle();
    // The dialog, replaced by the program's tests; shown modally by default.
    std::function<void(TFrmAttributionVirement &)> MontreAttribution;

    // What the manual assignment dialog asks of the screen.
    TExtrait *LignePrecedente() override;
    TExtrait *LigneSuivante() override;
    void DonneEleveLigne(QString &nom, QString &classe) override;
    void AttribueManuellement(int eleveId, int mois, TExtrait *ligne, int groupeId, const QString &remarque,
                              int typePaiement) override;
    int EleveDeLExtrait(const TExtrait *ligne) override;
    // The row selected in the history list, -1 when none.
    int RangHistoriqueSelectionne() const;

    // The icon of a line mark in the program's 16-pixel list.
    static QIcon IconeMarque(int marque);

    // The file dialog, replaced by the program's tests; empty = cancelled.
    std::function<QString()> ChoisitFichier;

    int NbComptabilises = 0;
    int NbInconnus = 0;
    bool AnneeCouranteForcee = false;
    bool AfficheCaches = false;

    QTabWidget *AdvOfficePager1 = nullptr;
    QWidget *pgImpaye = nullptr;
    QWidget *pgDetailEntree = nullptr;
    QToolButton *btnEtape1 = nullptr;
    QToolButton *btnEtape2 = nullptr;
    QGroupBox *grpRecapitulatif = nullptr;
    QPlainTextEdit *memStatus = nullptr;
    QTreeWidget *DCTreeGrid2 = nullptr;
    QLabel *lblProgress = nullptr;
    QProgressBar *pbar = nullptr;

    QTreeWidget *DCTreeGrid1 = nullptr;
    QToolButton *btnComptabilise = nullptr;
    QToolButton *btnInconnu = nullptr;
    // The history page's own summary box (the import page has grpRecapitulatif).
    QGroupBox *grpRecapitulatifHistorique = nullptr;
    QLabel *lblCompta = nullptr;
    QLabel *lblInconnu = nullptr;
    QLabel *lblTotal = nullptr;
    QMenu *AdvPopupMenu1 = nullptr;
    QAction *Attribuerlannescolaireprcdente1 = nullptr;
    QAction *Attribuerlannescolairesuivante1 = nullptr;
    QAction *Supprimerlextrait1 = nullptr;
    QAction *mnuAfficheMouvement = nullptr;
    QAction *Compteresponsable11 = nullptr;
    QAction *Compteresponsable21 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void afficheListe();
    void afficheRang(int ligne);
    void afficheStatus();
    void construitPageHistorique();
    void afficheFiltre();
    void afficheHistorique(TFiltreHistorique filtre);
    void afficheRangHistorique(int rang);
    void afficheCompteurs();
    void selectionneRang(int rang);
    // Runs a command of the history page; its message, or a failure, is shown.
    void commande(const std::function<QString()> &action);

    std::unique_ptr<TImportVirements> m_import;
    std::unique_ptr<THistoriqueVirements> m_historique;
    QString m_dossier;
    bool m_montre = false;
};
