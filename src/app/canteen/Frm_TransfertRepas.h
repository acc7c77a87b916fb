#pragma once
// The tablet's "Transfert" screen: the synchronisation of the tablet with the
// database. It goes online, reloads the settings and the school year,
// rewrites the tablet's pupil, class and (when a photo changed) photo files,
// imports the meal readings of the tablet's attendance file through the
// attendance import, and goes offline again, on every way out.
#include "app/shell/Frm_Travail.h"

#include <functional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QTabWidget;
class QTableWidget;
class TFrmMain;
class TImportPresences;

class TFrmTransfertRepas : public TFrmTravail
{
    Q_OBJECT
public:
    explicit TFrmTransfertRepas(QWidget *parent = nullptr);
    ~TFrmTransfertRepas() override;

    // The whole synchronisation; run by the main window right after hosting.
    void Synchronise();
    // Rewrites the tablet files from the loaded year (the photo file only
    // when photos are wanted). Throws EScolaro; then the earlier files stay.
    void ExporteEleves(bool photosVoulues);

    // The folder of the tablet's files and of its "presences.txt".
    static QString Dossier();
    // True while a synchronisation runs.
    bool EnCours() const { return m_enCours; }

    // The question after anomalies ("&Oui" true); tests answer it.
    std::function<bool(const QString &)> Confirme;

    QGroupBox *AdvGroupBox1 = nullptr;
    QProgressBar *pbar = nullptr;
    QLabel *lblTotRepas = nullptr;
    QLabel *lblAnomalies = nullptr;
    QTabWidget *pgAnomalie = nullptr;
    QTableWidget *grdAnomalies = nullptr;

private:
    // Lets the window repaint without taking any user input.
    void repeint();
    // Imports the tablet's attendance file; false when the user declined or
    // an error was told (the file then stays in place).
    bool importePresences(TImportPresences &import, const QString &chemin);
    void afficheAnomalies(const TImportPresences &import);

    bool m_enCours = false;
};
