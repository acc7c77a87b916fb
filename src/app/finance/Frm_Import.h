#pragma once
// The working screen "Importation": the pupil list exported by SIEL brought
// into the database in two steps over core/finance/ImportEleves. Step 1 reads
// and checks the chosen file, shows its rows and, when the file already
// belongs to the next school year, offers to close the current one; step 2
// stores the pupils and their classes of the current year, then loads that
// year again.
#include "app/shell/Frm_Travail.h"
#include "core/finance/ImportEleves.h"

#include <functional>
#include <vector>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

class TFrmImport : public TFrmTravail
{
    Q_OBJECT
public:
    explicit TFrmImport(QWidget *parent = nullptr);
    ~TFrmImport() override;

    // Setting 6 as read when the screen is shown: "2" layout B, else layout A.
    QString FormatImport;

    // Handlers.
    void FormShow();
    void btnEtape1Click();
    void btnEtape2Click();

    // Operations of the steps.
    void ChargeFichier(const QString &fichier);
    void AfficheInfosFichier(const QString &fichier);
    bool VerifieAnneeScolaire();
    bool ClotureAnneeScolaire();
    void ImporteFormatA();
    void ImporteFormatB();

    // The file dialog, and the load of a school year (the main window's),
    // replaced by the program's tests.
    std::function<QString()> ChoisitFichier;
    std::function<void(int annee)> ChargeAnneeScolaire;

    QPushButton *btnEtape1 = nullptr;
    QPushButton *btnEtape2 = nullptr;
    QGroupBox *grpInformations = nullptr;
    QWidget *PanFichier = nullptr;
    QLabel *lblNomFichier = nullptr;
    QLabel *lblTotalEleve = nullptr;
    QWidget *PanProgression = nullptr;
    QProgressBar *pbar = nullptr;
    QTableWidget *grdExcel = nullptr;

    // The rows step 1 accepted, in file order; empty until a file passed every check.
    const std::vector<TEleveSiel> &ElevesLus() const { return m_eleves; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDispositionSiel disposition() const { return DispositionDuParametre(FormatImport); }
    void oublieFichier();
    void importe();

    TFichierSiel m_fichier;
    std::vector<TEleveSiel> m_eleves;
    bool m_montre = false;
};
