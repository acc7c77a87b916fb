/*
 * Runs the tablet synchronisation as one blocking sequence and shows its progress, counts and
 * anomalies. Synchronise locks the main window's bars, connects, has ExporteEleves write the
 * tablet files, then hands the attendance file to importePresences, which reads it, counts, asks
 * about anomalies and only then stores. The export comes first, so the tablet is refreshed even
 * when there is nothing to import. Once connected, returns and exceptions rely on local guard
 * objects to go offline, clear the running flag and unlock the bars.
 */
#include "app/canteen/Frm_TransfertRepas.h"

#include "app/finance/Frm_Presences.h"
#include "app/shell/Main.h"
#include "app/shell/Ribbon.h"
#include "app/ui/DialogHelpers.h"
#include "app/ui/Sablier.h"
#include "core/db/DatabaseConnector.h"
#include "core/finance/ImportPresences.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/FichiersTablette.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/ConfigInstallation.h"
#include "core/platform/Interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Same order as the cells that afficheAnomalies writes for a row; the table takes its column count
// from this list, so a new column has to be added in both places.
const QStringList kColonnes{QStringLiteral("Nom de l'élève"), QStringLiteral("Classe"),
                            QStringLiteral("Date"),           QStringLiteral("Type"),
                            QStringLiteral("Heure d'entrée"), QStringLiteral("Heure de sortie"),
                            QStringLiteral("Matricule")};
const QString kQuestionAnomalies = QStringLiteral("Souhaitez-vous tout de même continuer la procédure ?");

// While the synchronisation runs, nothing of the main window can start
// another command (which would free this screen mid-run): the ribbon and the
// quick-access bar are disabled, and given back on every way out.
class TRubanBloque
{
public:
    // Notes the state of each bar before disabling it, so that a bar already disabled beforehand
    // is not enabled by the destructor.
    explicit TRubanBloque(TFrmMain *m) : m_main(m)
    {
        if (!m_main)
            return;
        m_ruban = m_main->Ribbon && m_main->Ribbon->isEnabled();
        m_barre = m_main->AdvQuickAccessToolBar1 && m_main->AdvQuickAccessToolBar1->isEnabled();
        if (m_main->Ribbon)
            m_main->Ribbon->setEnabled(false);
        if (m_main->AdvQuickAccessToolBar1)
            m_main->AdvQuickAccessToolBar1->setEnabled(false);
    }
    ~TRubanBloque()
    {
        if (m_main && m_main->Ribbon)
            m_main->Ribbon->setEnabled(m_ruban);
        if (m_main && m_main->AdvQuickAccessToolBar1)
            m_main->AdvQuickAccessToolBar1->setEnabled(m_barre);
    }
    // A copy would give the bars back as soon as it was destroyed, while the run is still going
    // on.
    TRubanBloque(const TRubanBloque &) = delete;
    TRubanBloque &operator=(const TRubanBloque &) = delete;

private:
    TFrmMain *m_main;
    bool m_ruban = true;
    bool m_barre = true;
};

QLabel *etiquette(QWidget *parent, const QString &texte) { return new QLabel(texte, parent); }
} // namespace

TFrmTransfertRepas::TFrmTransfertRepas(QWidget *parent) : TFrmTravail(parent)
{
    setObjectName(QStringLiteral("FrmTransfertRepas"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(218, 228, 243));
    setPalette(p);
    // Must hold a callable before an import finds anomalies: calling an empty std::function
    // throws.
    Confirme = [](const QString &question) { return Confirm(question); };

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(12, 12, 12, 12);
    AdvGroupBox1 = new QGroupBox(QStringLiteral("Récapitulatif"), this);
    AdvGroupBox1->setObjectName(QStringLiteral("AdvGroupBox1"));
    auto *g = new QGridLayout(AdvGroupBox1);
    pbar = new QProgressBar(AdvGroupBox1);
    pbar->setObjectName(QStringLiteral("pbar"));
    pbar->setFormat(QStringLiteral("%p%"));
    // Qt draws a busy indicator for a range of 0 to 0; 0 to 1 with the value 0 gives an idle bar
    // at 0%.
    pbar->setRange(0, 1);
    pbar->setValue(0);
    lblTotRepas = etiquette(AdvGroupBox1, QString());
    lblTotRepas->setObjectName(QStringLiteral("lblTotRepas"));
    lblAnomalies = etiquette(AdvGroupBox1, QString());
    lblAnomalies->setObjectName(QStringLiteral("lblAnomalies"));
    QFont gras = lblTotRepas->font();
    gras.setBold(true);
    lblTotRepas->setFont(gras);
    lblAnomalies->setFont(gras);
    g->addWidget(etiquette(AdvGroupBox1, QStringLiteral("Synchronisation des élèves:")), 0, 0);
    g->addWidget(pbar, 0, 1);
    g->addWidget(etiquette(AdvGroupBox1, QStringLiteral("Nombre de repas relevés :")), 1, 0);
    g->addWidget(lblTotRepas, 1, 1);
    g->addWidget(etiquette(AdvGroupBox1, QStringLiteral("Nombre d'anomalies détectées:")), 2, 0);
    g->addWidget(lblAnomalies, 2, 1);
    g->setColumnStretch(1, 1);
    l->addWidget(AdvGroupBox1);

    pgAnomalie = new QTabWidget(this);
    pgAnomalie->setObjectName(QStringLiteral("pgAnomalie"));
    grdAnomalies = new QTableWidget(0, int(kColonnes.size()), pgAnomalie);
    grdAnomalies->setObjectName(QStringLiteral("grdAnomalies"));
    grdAnomalies->setHorizontalHeaderLabels(kColonnes);
    grdAnomalies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAnomalies->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAnomalies->setSortingEnabled(true);
    grdAnomalies->verticalHeader()->setVisible(false);
    grdAnomalies->horizontalHeader()->setStretchLastSection(true);
    pgAnomalie->addTab(grdAnomalies, QStringLiteral("Anomalies"));
    pgAnomalie->hide();
    l->addWidget(pgAnomalie, 1);
    l->addStretch();
}

TFrmTransfertRepas::~TFrmTransfertRepas() = default;

QString TFrmTransfertRepas::Dossier() { return ConfigInstallation::DossierPresences(); }

void TFrmTransfertRepas::repeint()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Clears the counts of an earlier run first, so that they are not read as the result of this one.
// Progress is counted in pupils, and a missing school year throws before the export is started.
void TFrmTransfertRepas::ExporteEleves(bool photosVoulues)
{
    lblTotRepas->clear();
    lblAnomalies->clear();
    TGlobalVar &g = GlobalVar();
    if (!g.Eleves)
        throw EScolaro(QStringLiteral("Aucune année scolaire n'est chargée : les élèves ne peuvent pas être "
                                      "transférés vers la tablette."));
    // With no pupil at all the maximum is max(1, 0) = 1, which keeps the bar out of Qt's busy
    // mode.
    pbar->setRange(0, std::max(1, g.Eleves->CalculNbEleves()));
    pbar->setValue(0);
    pbar->repaint();
    ExporteElevesTablette(*g.Eleves, Dossier(), photosVoulues, [this](int fait, int) {
        // The export runs in this thread without returning to the event loop, so the bar is
        // repainted directly; an ordinary update would wait until the end.
        pbar->setValue(fait);
        pbar->repaint();
    });
}

void TFrmTransfertRepas::afficheAnomalies(const TImportPresences &import)
{
    // With sorting on, the table could move a row as soon as its sort column is filled, and the
    // remaining cells of that anomaly would land in another row. It is switched on again once the
    // rows are complete.
    grdAnomalies->setSortingEnabled(false);
    grdAnomalies->setRowCount(0);
    const auto &lignes = import.Anomalies();
    grdAnomalies->setRowCount(int(lignes.size()));
    for (int i = 0; i < int(lignes.size()); ++i) {
        const TLigneReleve &r = lignes[std::size_t(i)];
        const QStringList c{r.Nom, r.Classe, r.Date, r.Type, r.Entree, r.Sortie, r.Matricule};
        for (int k = 0; k < c.size(); ++k)
            grdAnomalies->setItem(i, k, new QTableWidgetItem(c.at(k)));
    }
    grdAnomalies->resizeColumnsToContents();
    grdAnomalies->setSortingEnabled(true);
    pgAnomalie->show();
}

// Reads the file, counts, asks, then stores, in that order: up to the question nothing has been
// memorised, so a refusal only has to return. A failure of the reading or of the storing shows the
// import's messages before returning false.
bool TFrmTransfertRepas::importePresences(TImportPresences &import, const QString &chemin)
{
    if (!import.ImporteFichierPresences(chemin)) {
        AfficheMessagesImport(import.Messages());
        return false;
    }
    // Meals read, not time cells: with the daily flat rate every meal also
    // brings a care reading, which is no meal.
    int repas = 0;
    for (const auto &p : import.PresencesAcceptees())
        if (p && p->TYPE_PRESENCE == RELEVE_REPAS)
            ++repas;
    // Anomalies are counted apart from the accepted readings: 40 accepted meals and 2 anomalies
    // show as 40 and 2, not as 42.
    const int anomalies = int(import.Anomalies().size());
    lblTotRepas->setText(QString::number(repas));
    lblAnomalies->setText(QString::number(anomalies));
    if (anomalies > 0) {
        afficheAnomalies(import);
        // Paints the counts and the table before the question, so that the user can look at the
        // anomalies while deciding.
        repeint();
        if (!Confirme(kQuestionAnomalies))
            return false;
    }
    // The only step that stores the readings; it comes after the user's agreement and must not be
    // moved ahead of the question.
    if (!import.MemoriseEtArchive(chemin)) {
        AfficheMessagesImport(import.Messages());
        return false;
    }
    // Success also ends with whatever messages the import has gathered.
    AfficheMessagesImport(import.Messages());
    return true;
}

// Does nothing without a main window or while a run is already going on. The guards are destroyed
// in reverse order of declaration: the program goes offline, the flag is cleared, and the bars are
// given back last, so no command can start from them before the run is over.
void TFrmTransfertRepas::Synchronise()
{
    TFrmMain *main = TFrmMain::Instance();
    if (!main || m_enCours)
        return;
    m_enCours = true;
    TRubanBloque bloque(main);
    // Holds a reference to m_enCours, so the flag is cleared by whichever return or exception ends
    // the run.
    struct TFin
    {
        bool &drapeau;
        ~TFin() { drapeau = false; }
    } fin{m_enCours};

    // An offline start loads the settings and the year on the way online;
    // otherwise they are read again here, so that the tablet gets what the
    // database holds now.
    const bool dejaCharges = main->ParametresCharges();
    main->PasseEnLigne();
    if (!main->Module().EstConnecte()) {
        // The offline guard is declared further down, so this return has to switch back by itself.
        main->PasseHorsLigne();
        return;
    }
    // Whatever happens from here, the program ends offline; a file not
    // imported stays where it is for the next synchronisation.
    struct THorsLigne
    {
        TFrmMain *m;
        ~THorsLigne() { m->PasseHorsLigne(); }
    } horsLigne{main};

    // The guards stand outside this block: an error is shown while the bars are still locked, and
    // the program goes offline afterwards. The wait cursor object is inside, so it is gone before
    // a handler shows its message.
    try {
        TSablier sablier;
        if (dejaCharges && !main->RechargeAnneeScolaire())
            return;
        TGlobalVar &g = GlobalVar();
        // Checked after the loading and before the first use: both the settings and the pupils are
        // needed below.
        if (!g.Eleves || !g.Parametres) {
            Interaction::Courante().Erreur(
                QStringLiteral("Aucune année scolaire n'est chargée : la tablette ne peut pas être "
                               "synchronisée. Vérifiez l'année scolaire dans les paramètres."));
            return;
        }
        // Read after the reload, so that the comparison uses the stamp the database holds now.
        const QString horodatage = g.Parametre(PARAM_HORODATAGE_PHOTOS);
        // A tablet whose photo file is gone or damaged gets the photos again.
        const bool photos = horodatage != g.PhotoExportee || !PhotosTabletteLisibles(Dossier());
        ExporteEleves(photos);
        // The stamp is recorded only after a successful export. If ExporteEleves throws, the old
        // stamp remains and the next run sends the photos again.
        if (photos) {
            main->EcritDatePhoto();
            g.PhotoExportee = horodatage;
        }

        const QString chemin = QDir(Dossier()).filePath(FICHIER_TABLETTE);
        // Having no attendance file is an ordinary case, not an error: the pupils have been
        // exported and there are no readings to fetch.
        if (!QFileInfo::exists(chemin))
            return;
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly))
            throw EScolaro(QStringLiteral("Le fichier « %1 » ne peut pas être lu : %2.")
                               .arg(QDir::toNativeSeparators(chemin), f.errorString()));
        // Only whether it has any text; the import reads it itself.
        const bool vide = f.read(1).isEmpty();
        // Closed before the import, which opens the file again by its path.
        f.close();
        if (vide)
            return;
        TImportPresences import(g);
        // The result is not needed here: importePresences has already shown its messages, and
        // nothing follows that depends on it.
        importePresences(import, chemin);
    } catch (const EScolaro &e) {
        // An EScolaro brings its own text for the user; for other standard exceptions the handler
        // below shows what(), read as UTF-8.
        Interaction::Courante().Erreur(e.Message());
    } catch (const std::exception &e) {
        Interaction::Courante().Erreur(QString::fromUtf8(e.what()));
    }
}
