/*
 * Runs the attendance import screen in two steps: step 1 reads records from a scanner, an FTP site
 * or a chosen file, and step 2 stores them. The form parses nothing itself: m_import does the work
 * and holds the results, and the handlers copy these into the grids and counters. An import goes
 * through ViderGrilles, the import call, afficheResultat, afficheCompteurs and afficheMessages, in
 * that order. Step 2 and the correction of an anomaly share one enabled state, set through etape2.
 * Between the steps a rejected line can be corrected, which changes the data in m_import and
 * refills both result grids.
 */
#include "app/finance/Frm_Presences.h"

#include "app/pupilfile/Frm_AjoutReleve.h"
#include "app/ui/ControlHelpers.h"
#include "app/ui/DialogHelpers.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/ConfigInstallation.h"
#include "core/platform/Interaction.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The title band of the working screens: shaded, an icon, the title in Tahoma.
class TBandeauTitre : public QWidget
{
public:
    // The fixed height matches the coordinates used in paintEvent: 8 above the icon, 32 for the
    // icon and 8 below make 48. Changing one means changing the other.
    TBandeauTitre(const QString &titre, const QIcon &icone, QWidget *parent)
        : QWidget(parent), m_titre(titre), m_icone(icone)
    {
        setFixedHeight(48);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The gradient is rebuilt on each paint because its end point is the current width.
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(157, 185, 223));
        g.setColorAt(1, QColor(211, 223, 241));
        p.fillRect(rect(), g);
        m_icone.paint(&p, QRect(8, 8, 32, 32));
        QFont f(QStringLiteral("Tahoma"), 14, QFont::Bold);
        p.setFont(f);
        p.setPen(QColor(21, 66, 139));
        // The text starts at 50, which leaves 10 after the icon's right edge at 40. Taking 58 from
        // the width keeps a right margin of 8: in a band 600 wide, the text runs from 50 to 592.
        p.drawText(QRect(50, 0, width() - 58, height()), Qt::AlignVCenter | Qt::AlignLeft, m_titre);
    }

private:
    QString m_titre;
    QIcon m_icone;
};

// Hourglass while a step runs; the earlier cursor back on every way out.
class TSablier
{
public:
    // Qt keeps override cursors on a stack, so each object pushes one and pops one, and nested
    // hourglasses unwind correctly.
    TSablier() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TSablier() { QApplication::restoreOverrideCursor(); }
    // A copy would pop a cursor it never pushed, hence no copying.
    TSablier(const TSablier &) = delete;
    TSablier &operator=(const TSablier &) = delete;
};

// The order must stay that of the cells built in remplit, which places them by position. The
// anomaly grid adds an eighth heading to these seven.
const QStringList COLONNES{QStringLiteral("Nom de l'élève"), QStringLiteral("Classe"),        QStringLiteral("Date"),
                           QStringLiteral("Type"),           QStringLiteral("Heure d'entrée"), QStringLiteral("Heure de sortie"),
                           QStringLiteral("Matricule")};

// Builds a read-only grid owned by parent. Single selection of whole rows lets the correction take
// the current row as the one line to correct.
QTableWidget *grille(QWidget *parent, const char *nom, const QStringList &colonnes)
{
    auto *g = new QTableWidget(0, int(colonnes.size()), parent);
    g->setObjectName(QString::fromLatin1(nom));
    g->setHorizontalHeaderLabels(colonnes);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setAlternatingRowColors(true);
    return g;
}

// Row i of the grid shows element i of lignes, and Corrigerlerelev1Click relies on this to find
// the anomaly from its row. Sorting the grid would break that link. Pass motif as true only for a
// grid that has the eighth column.
void remplit(QTableWidget *g, const std::vector<TLigneReleve> &lignes, bool motif)
{
    // Going through zero rows deletes the old items, so nothing of the previous result or its
    // selection remains.
    g->setRowCount(0);
    g->setRowCount(int(lignes.size()));
    for (int i = 0; i < int(lignes.size()); ++i) {
        const TLigneReleve &l = lignes[std::size_t(i)];
        QStringList c{l.Nom, l.Classe, l.Date, l.Type, l.Entree, l.Sortie, l.Matricule};
        if (motif)
            c << l.TexteMotif;
        for (int k = 0; k < c.size(); ++k)
            g->setItem(i, k, new QTableWidgetItem(c.at(k)));
    }
    g->resizeColumnsToContents();
}


} // namespace

// Builds the whole screen in its resting state: scanner button shown, step 2 and correction
// disabled, counters and raw grid hidden. The dialogs are reached through ChoisitFichier and
// ExecuteReleve, two replaceable functions, so the handlers can run without opening them.
TfrmPresences::TfrmPresences(QWidget *parent) : TFrmTravail(parent), m_import(std::make_unique<TImportPresences>(GlobalVar()))
{
    setObjectName(QStringLiteral("frmPresences"));
    ChoisitFichier = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Importer un fichier de présence"),
                                            ConfigInstallation::DossierPresences(),
                                            QStringLiteral("Fichiers de présences (*.txt);;Tous les fichiers (*)"));
    };
    ExecuteReleve = [](TFrmAjoutReleve &d) { return d.exec(); };

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new TBandeauTitre(QStringLiteral("Présences"), QIcon(QStringLiteral(":/app/icons/presences.png")), this));

    auto *corps = new QVBoxLayout;
    corps->setContentsMargins(8, 8, 8, 8);
    auto *haut = new QHBoxLayout;
    const QString etape1 = QStringLiteral("Etape n°1 : Transférer les présences");
    btnImportScanner = BoutonEtape(this, "btnImportScanner", etape1);
    // Both step 1 buttons carry the same caption and only one is shown at a time;
    // mnuImportationClick swaps them.
    btnImportFTP = BoutonEtape(this, "btnImportFTP", etape1);
    btnImportFTP->hide();
    mnuEtape1 = new QMenu(this);
    Importerunfichierdeprsence1 = mnuEtape1->addAction(QStringLiteral("Importer un fichier de présence"));
    Importerunfichierdeprsence1->setObjectName(QStringLiteral("Importerunfichierdeprsence1"));
    mnuImportation = mnuEtape1->addAction(QStringLiteral("Importation depuis un site distant"));
    mnuImportation->setObjectName(QStringLiteral("mnuImportation"));
    for (QToolButton *b : {btnImportScanner, btnImportFTP}) {
        b->setMenu(mnuEtape1);
        // With this mode the body of the button starts the import, while its arrow opens the menu
        // that both buttons share.
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    btnEtape2 = BoutonEtape(this, "btnEtape2", QStringLiteral("Etape n°2 : Mémoriser les présences"));
    btnEtape2->setEnabled(false);
    haut->addWidget(btnImportScanner);
    haut->addWidget(btnImportFTP);
    haut->addWidget(btnEtape2);

    AdvGroupBox1 = new QGroupBox(QStringLiteral("Informations"), this);
    AdvGroupBox1->setObjectName(QStringLiteral("AdvGroupBox1"));
    auto *info = new QGridLayout(AdvGroupBox1);
    lblNomFichier = new QLabel(AdvGroupBox1);
    lblNomFichier->setObjectName(QStringLiteral("lblNomFichier"));
    lblTotalFichier = new QLabel(AdvGroupBox1);
    lblTotalFichier->setObjectName(QStringLiteral("lblTotalFichier"));
    info->addWidget(new QLabel(QStringLiteral("Nom du fichier tranféré :"), AdvGroupBox1), 0, 0);
    info->addWidget(lblNomFichier, 0, 1);
    info->addWidget(new QLabel(QStringLiteral("Autres fichiers à traiter :"), AdvGroupBox1), 1, 0);
    info->addWidget(lblTotalFichier, 1, 1);
    AdvGroupBox1->hide();
    haut->addWidget(AdvGroupBox1);
    haut->addStretch();
    corps->addLayout(haut);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *compteurs = new QHBoxLayout(Panel1);
    lblEntree = new QLabel(Panel1);
    lblRecap = new QLabel(Panel1);
    lblAnomalie = new QLabel(Panel1);
    lblTotal = new QLabel(Panel1);
    const std::pair<const char *, QLabel *> etiquettes[] = {
        {"Fichier d'entrée : ", lblEntree}, {"Récapitulatif : ", lblRecap}, {"Anomalies :", lblAnomalie}, {"Total :", lblTotal}};
    // The captions are narrow literals with accents, so they must be decoded as UTF-8.
    for (const auto &[texte, label] : etiquettes) {
        compteurs->addWidget(new QLabel(QString::fromUtf8(texte), Panel1));
        compteurs->addWidget(label);
    }
    lblEntree->setObjectName(QStringLiteral("lblEntree"));
    lblRecap->setObjectName(QStringLiteral("lblRecap"));
    lblAnomalie->setObjectName(QStringLiteral("lblAnomalie"));
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    compteurs->addStretch();
    Panel1->hide();
    corps->addWidget(Panel1);

    // Five columns are only a start: afficheResultat widens the grid when a line of the file has
    // more fields.
    grdExcel = new QTableWidget(0, 5, this);
    grdExcel->setObjectName(QStringLiteral("grdExcel"));
    grdExcel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdExcel->hide();
    corps->addWidget(grdExcel);

    pager = new QTabWidget(this);
    pager->setObjectName(QStringLiteral("pager"));
    grdImport = grille(pager, "grdImport", COLONNES);
    grdAnomalie = grille(pager, "grdAnomalie", COLONNES + QStringList{QStringLiteral("Anomalie")});
    pager->addTab(grdImport, QStringLiteral("Récapitulatif"));
    pager->addTab(grdAnomalie, QStringLiteral("Anomalies"));
    Corrigerlerelev1 = new QAction(QStringLiteral("Corriger le relevé"), grdAnomalie);
    Corrigerlerelev1->setObjectName(QStringLiteral("Corrigerlerelev1"));
    Corrigerlerelev1->setEnabled(false);
    grdAnomalie->addAction(Corrigerlerelev1);
    // With this policy a right click lists the actions added to the grid itself, so no separate
    // popup menu is needed.
    grdAnomalie->setContextMenuPolicy(Qt::ActionsContextMenu);
    corps->addWidget(pager, 1);
    l->addLayout(corps, 1);

    // Key presses go to the widget that has the focus, so F12 is caught only while the accepted
    // lines grid has it.
    grdImport->installEventFilter(this);
    connect(btnImportScanner, &QToolButton::clicked, this, &TfrmPresences::btnImportScannerClick);
    connect(btnImportFTP, &QToolButton::clicked, this, &TfrmPresences::btnImportFTPClick);
    connect(Importerunfichierdeprsence1, &QAction::triggered, this, &TfrmPresences::Importerunfichierdeprsence1Click);
    connect(mnuImportation, &QAction::triggered, this, &TfrmPresences::mnuImportationClick);
    connect(btnEtape2, &QToolButton::clicked, this, &TfrmPresences::btnEtape2Click);
    connect(Corrigerlerelev1, &QAction::triggered, this, &TfrmPresences::Corrigerlerelev1Click);
}

// Defined here, where TImportPresences is a complete type, as deleting the object held by m_import
// requires.
TfrmPresences::~TfrmPresences() = default;

void TfrmPresences::showEvent(QShowEvent *event)
{
    TFrmTravail::showEvent(event);
    // The default source is applied at the first showing only; later showings keep the source the
    // user has chosen.
    if (m_montre)
        return;
    m_montre = true;
    // mnuImportationClick is a toggle, so it must not be called when the FTP button is already
    // showing, or it would switch back to the scanner.
    if (GlobalVar().Parametre(PARAM_IMPORT_FTP) == QLatin1String("1") && !btnImportFTP->isVisible())
        mnuImportationClick();
}

// F12 shows or hides the raw lines of the file and the counters together. The key is then
// consumed; other events go on to the base class.
bool TfrmPresences::eventFilter(QObject *objet, QEvent *event)
{
    if (objet == grdImport && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F12) {
        const bool voir = grdExcel->isHidden();
        grdExcel->setVisible(voir);
        Panel1->setVisible(voir);
        return true;
    }
    return TFrmTravail::eventFilter(objet, event);
}

// ------------------------------------------------------------------- views

void TfrmPresences::ViderGrilles()
{
    // Only rows are removed: headings, column widths and the counters stay as they were.
    grdImport->setRowCount(0);
    grdAnomalie->setRowCount(0);
    grdExcel->setRowCount(0);
}

void TfrmPresences::etape2(bool possible)
{
    btnEtape2->setEnabled(possible);
    // A correction is stored only by a step 2 still to come.
    Corrigerlerelev1->setEnabled(possible);
}

// Copies the current state of m_import into the three grids, then sets step 2 from what the import
// allows. Its callers empty the grids first, so a short raw line leaves blank cells rather than
// cells of an earlier file.
void TfrmPresences::afficheResultat()
{
    remplit(grdImport, m_import->LignesAcceptees(), false);
    remplit(grdAnomalie, m_import->Anomalies(), true);
    const TFichierPresences &f = m_import->Fichier();
    grdExcel->setRowCount(int(f.Lignes.size()));
    for (int i = 0; i < int(f.Lignes.size()); ++i) {
        const QStringList &c = f.Lignes.at(i);
        // The grid widens and never narrows: after a line of 7 fields it keeps 7 columns, even for
        // a later file with 4.
        if (grdExcel->columnCount() < c.size())
            grdExcel->setColumnCount(int(c.size()));
        for (int k = 0; k < c.size(); ++k)
            grdExcel->setItem(i, k, new QTableWidgetItem(c.at(k)));
    }
    etape2(m_import->Etape2Possible());
}

void TfrmPresences::afficheCompteurs()
{
    const TCompteursImport c = m_import->Compteurs();
    lblEntree->setText(QString::number(c.Entree));
    lblRecap->setText(QString::number(c.Recapitulatif));
    lblAnomalie->setText(QString::number(c.Anomalies));
    lblTotal->setText(QString::number(c.Total));
}

void TfrmPresences::afficheMessages()
{
    // Taken first: a dialog's own loop may run another step.
    AfficheMessagesImport(m_import->Messages());
}

// Shows the messages one after another in list order, choosing the kind of dialog from Genre.
void AfficheMessagesImport(const QList<TMessageImport> &messages)
{
    for (const TMessageImport &m : messages) {
        switch (m.Genre) {
        case TGenreMessage::Information:
            ShowInfo(m.Texte);
            break;
        case TGenreMessage::Avertissement:
            ShowWarning(m.Texte);
            break;
        case TGenreMessage::Message:
            Interaction::Courante().Message(m.Texte);
            break;
        case TGenreMessage::Erreur:
            Interaction::Courante().Erreur(m.Texte);
            break;
        }
    }
}

// ---------------------------------------------------------------- step 1

void TfrmPresences::btnImportScannerClick()
{
    m_import->DebuteEtape1(TSourcePresences::Scanner);
    ViderGrilles();
    // Step 2 stays disabled during the import; afficheResultat enables it again only if the new
    // data can be stored.
    etape2(false);
    {
        // The inner block ends the hourglass before afficheMessages, so the dialogs appear with
        // the normal cursor.
        TSablier sablier;
        // The import blocks the event loop, so the emptied grids must be painted at once; a queued
        // update would come only after it.
        repaint();
        lblNomFichier->setText(QStringLiteral("Téléchargement des données..."));
        m_import->ImporteScanner();
        afficheResultat();
        repaint();
    }
    afficheCompteurs();
    afficheMessages();
}

void TfrmPresences::btnImportFTPClick()
{
    m_import->DebuteEtape1(TSourcePresences::FTP);
    ViderGrilles();
    etape2(false);
    lblNomFichier->clear();
    {
        TSablier sablier;
        repaint();
        m_import->ImporteFTP();
        // An empty name means there is no file to describe, so the information box is left as it
        // is.
        if (!m_import->NomFichierFTP().isEmpty()) {
            AdvGroupBox1->show();
            lblNomFichier->setText(m_import->NomFichierFTP());
            const int autres = m_import->AutresFichiersFTP();
            lblTotalFichier->setText(QString::number(autres)
                                     + (autres > 1 ? QStringLiteral(" fichiers.") : QStringLiteral(" fichier.")));
        }
        afficheResultat();
        repaint();
    }
    afficheCompteurs();
    afficheMessages();
}

void TfrmPresences::Importerunfichierdeprsence1Click()
{
    m_import->DebuteEtape1(TSourcePresences::Fichier);
    ViderGrilles();
    etape2(false);
    // An unset function counts as a cancelled choice. The grids are already empty by then, so
    // cancelling leaves them empty and step 2 disabled, while counters and messages are still
    // shown.
    const QString chemin = ChoisitFichier ? ChoisitFichier() : QString();
    if (!chemin.isEmpty()) {
        TSablier sablier;
        repaint();
        m_import->ImporteFichier(chemin);
        afficheResultat();
        repaint();
    }
    afficheCompteurs();
    afficheMessages();
}

// Imports a file whose path the caller already knows, with no file dialog. The state of step 2
// follows from the result, through afficheResultat.
void TfrmPresences::ImporteFichierPresences(const QString &chemin)
{
    ViderGrilles();
    {
        TSablier sablier;
        repaint();
        m_import->ImporteFichierPresences(chemin);
        afficheResultat();
    }
    afficheCompteurs();
    afficheMessages();
}

void TfrmPresences::mnuImportationClick()
{
    // isVisibleTo ignores whether the form itself is on screen, so the toggle also works before
    // the first showing; isVisible would then be false for both buttons.
    const bool versFTP = !btnImportFTP->isVisibleTo(this);
    btnImportFTP->setVisible(versFTP);
    btnImportScanner->setVisible(!versFTP);
    // The entry names the source one would switch to, not the one in use.
    mnuImportation->setText(versFTP ? QStringLiteral("Importation depuis un scanner local")
                                    : QStringLiteral("Importation depuis un site distant"));
}

// ---------------------------------------------------------------- step 2

void TfrmPresences::btnEtape2Click()
{
    {
        TSablier sablier;
        m_import->Memorise();
        // Disabled whatever the outcome, and before the messages: a dialog runs its own event
        // loop, and the same data must not be stored again from the button meanwhile.
        etape2(false);
    }
    afficheMessages();
}

// Same course as btnEtape2Click, for a caller that supplies the path used in archiving.
void TfrmPresences::MemoriseEtArchive(const QString &chemin)
{
    {
        TSablier sablier;
        m_import->MemoriseEtArchive(chemin);
        etape2(false);
    }
    afficheMessages();
}

// ------------------------------------------------------------ correction

void TfrmPresences::Corrigerlerelev1Click()
{
    const int ligne = grdAnomalie->currentRow();
    const auto &anomalies = m_import->Anomalies();
    // currentRow is -1 when no row is current, and an anomaly may carry no record to correct; both
    // cases get the same message.
    if (ligne < 0 || ligne >= int(anomalies.size()) || !anomalies[std::size_t(ligne)].Releve) {
        Interaction::Courante().Message(QStringLiteral("La correction ne peut se faire que sur un élève existant"));
        return;
    }
    // This reference points into the import's own list, so it is read only to fill the dialog and
    // not after the correction, which may change that list.
    const TPresence &r = *anomalies[std::size_t(ligne)].Releve;
    TFrmAjoutReleve d(this);
    d.ModeCorrection = 1;
    d.InitialiseReleve(r.TYPE_PRESENCE, r.DATE_RELEVE, r.HEURE_ENTREE, r.HEURE_SORTIE);
    if (ExecuteReleve(d) != QDialog::Accepted)
        return;
    const int type = d.TypeReleve();
    // Type 0 ends the correction silently, with the anomaly left in place.
    if (type == 0)
        return;
    // A returned value is the text of a refusal; the grids are then left untouched. An empty
    // result means the correction was accepted.
    if (const auto erreur = m_import->CorrigeAnomalie(ligne, type, d.DateReleve(), d.HeureDebut(), d.HeureFin())) {
        Interaction::Courante().Message(*erreur);
        return;
    }
    // Both grids are refilled because a correction can change either list, and the rows must match
    // the indexes of Anomalies again before the next correction.
    remplit(grdImport, m_import->LignesAcceptees(), false);
    remplit(grdAnomalie, m_import->Anomalies(), true);
}
