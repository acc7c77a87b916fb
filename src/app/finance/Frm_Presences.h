#pragma once
// The working screen "Présences": the attendance import in two steps over the
// import service (core/finance/ImportPresences). Step 1 takes the readings
// from the scanner, the attendance server or a chosen file and shows the
// accepted ones and the anomalies; step 2 stores them. An anomaly with a
// reading behind it can be corrected through the reading dialog.
#include "app/shell/Frm_Travail.h"
#include "core/finance/ImportPresences.h"

#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QMenu;
class TFrmAjoutReleve;

// Tells the user what an import step has to say, each in its kind of dialog.
void AfficheMessagesImport(const QList<TMessageImport> &messages);

class TfrmPresences : public TFrmTravail
{
    Q_OBJECT
public:
    explicit TfrmPresences(QWidget *parent = nullptr);
    ~TfrmPresences() override;

    // Entry points for a caller that drives the import without the user.
    void ImporteFichierPresences(const QString &chemin);
    void MemoriseEtArchive(const QString &chemin);

    TImportPresences &Import() { return *m_import; }

    // Handlers.
    void btnImportScannerClick();
    void btnImportFTPClick();
    void Importerunfichierdeprsence1Click();
    void mnuImportationClick();
    void btnEtape2Click();
    void Corrigerlerelev1Click();

    // The file dialog and the reading dialog, replaced by the program's tests.
    std::function<QString()> ChoisitFichier;
    std::function<int(TFrmAjoutReleve &)> ExecuteReleve;

    QToolButton *btnImportScanner = nullptr;
    QToolButton *btnImportFTP = nullptr;
    QToolButton *btnEtape2 = nullptr;
    QMenu *mnuEtape1 = nullptr;
    QAction *Importerunfichierdeprsence1 = nullptr;
    QAction *mnuImportation = nullptr;
    QTabWidget *pager = nullptr;
    QTableWidget *grdImport = nullptr;
    QTableWidget *grdAnomalie = nullptr;
    QTableWidget *grdExcel = nullptr;
    QAction *Corrigerlerelev1 = nullptr;
    QGroupBox *AdvGroupBox1 = nullptr;
    QLabel *lblNomFichier = nullptr;
    QLabel *lblTotalFichier = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *lblEntree = nullptr;
    QLabel *lblRecap = nullptr;
    QLabel *lblAnomalie = nullptr;
    QLabel *lblTotal = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void ViderGrilles();
    void afficheResultat();
    void afficheCompteurs();
    void afficheMessages();
    void etape2(bool possible);

    std::unique_ptr<TImportPresences> m_import;
    bool m_montre = false;
};
