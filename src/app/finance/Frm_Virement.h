#pragma once
// The working screen "Virements": the bank statement import in two steps over
// the import service (core/finance/ImportVirements) on its first page, the
// history of the statement lines on its second. Step 1 reads the bank's
// export and lists its movements, marking those already recorded; step 2
// stores the new ones and books each one whose structured communication names
// a pupil of the loaded school year.
#include "app/shell/Frm_Travail.h"
#include "core/finance/ImportVirements.h"

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFrmVirement : public TFrmTravail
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
    // Fills the history page; the page itself is built on its own.
    virtual void AfficheHistorique() {}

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

protected:
    void showEvent(QShowEvent *event) override;

private:
    void afficheListe();
    void afficheRang(int ligne);
    void afficheStatus();

    std::unique_ptr<TImportVirements> m_import;
    QString m_dossier;
    bool m_montre = false;
};
