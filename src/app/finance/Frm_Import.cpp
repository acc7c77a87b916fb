/*
 * Brings a pupil list from a chosen file into the database, with the two buttons as gates. Step 1
 * fills m_fichier with the raw rows and shows them in the grid, then turns them into m_eleves; the
 * second button is enabled only once those rows and the school year have been accepted. Step 2
 * hands m_eleves to the core import and then has the current year loaded again, even after a
 * failure. The two members must stay in step: each refusal empties m_eleves, and a new run of step
 * 1 begins by emptying both. FormatImport is read at the first showing and decides how step 1
 * reads the file.
 */
#include "app/finance/Frm_Import.h"

#include "app/shell/DataRessources.h"
#include "app/shell/Main.h"
#include "app/ui/BandeauTitre.h"
#include "app/ui/DialogHelpers.h"
#include "app/ui/Sablier.h"
#include "core/db/DatabaseConnector.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Interaction.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The rows named in one message before the rest is only counted.
constexpr int kAnomaliesMontrees = 15;

// Lets the window repaint, without taking the user's clicks meanwhile.
void repeint() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// Prefers the connection of the loaded pupils, then that of the data module. With neither, the
// result is a default QSqlDatabase, which is invalid, so the failure only appears when it is used.
QSqlDatabase connexion()
{
    const TGlobalVar &g = GlobalVar();
    if (g.Eleves)
        return g.Eleves->Base();
    TDataModule1 *m = TDataModule1::Instance();
    return m ? m->Database() : QSqlDatabase();
}

QPushButton *boutonEtape(QWidget *parent, const char *nom, const QString &texte)
{
    auto *b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromLatin1(nom));
    b->setMinimumHeight(32);
    return b;
}
} // namespace

// Builds the widgets in code and gives the two replaceable functions their defaults. They are set
// before any button is connected, so a caller may swap them as soon as the constructor returns.
TFrmImport::TFrmImport(QWidget *parent) : TFrmTravail(parent)
{
    setObjectName(QStringLiteral("FrmImport"));
    ChoisitFichier = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Fichier SIEL des élèves"));
    };
    ChargeAnneeScolaire = [](int annee) {
        if (TFrmMain *f = TFrmMain::Instance()) {
            f->ChargeAnneeScolaire(annee);
            return;
        }
        // Without the main window (a tool, a test): the same load, without the tree.
        TGlobalVar &g = GlobalVar();
        // The new year is built as an argument, so it is complete before InstalleAnneeScolaire
        // starts. If the building throws, nothing has been installed and g keeps the year it had.
        try {
            InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, annee, connexion()));
        } catch (const EScolaro &e) {
            Interaction::Courante().Erreur(e.Message());
        }
    };

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    TDataRessources *r = TDataRessources::Instance();
    l->addWidget(new TBandeauTitre(QStringLiteral("Importation"),
                                   r ? r->PngImageList32.Icon(QStringLiteral("importation")) : QIcon(), this));

    auto *corps = new QVBoxLayout;
    corps->setContentsMargins(8, 8, 8, 8);
    auto *haut = new QHBoxLayout;
    auto *boutons = new QVBoxLayout;
    btnEtape1 = boutonEtape(this, "btnEtape1", QStringLiteral("Etape n°1 : Ouvrir le fichier de données"));
    btnEtape2 = boutonEtape(this, "btnEtape2", QStringLiteral("Etape n°2 : Démarrer le transfert des données"));
    // Stays disabled until btnEtape1Click has accepted a file, because btnEtape2Click itself does
    // not check that m_eleves holds anything.
    btnEtape2->setEnabled(false);
    boutons->addWidget(btnEtape1);
    boutons->addWidget(btnEtape2);
    boutons->addStretch();
    haut->addLayout(boutons);

    grpInformations = new QGroupBox(QStringLiteral("Informations"), this);
    grpInformations->setObjectName(QStringLiteral("grpInformations"));
    auto *info = new QVBoxLayout(grpInformations);
    PanFichier = new QWidget(grpInformations);
    PanFichier->setObjectName(QStringLiteral("PanFichier"));
    auto *fichier = new QGridLayout(PanFichier);
    fichier->setContentsMargins(0, 0, 0, 0);
    lblNomFichier = new QLabel(PanFichier);
    lblNomFichier->setObjectName(QStringLiteral("lblNomFichier"));
    // A QLabel guesses its text format by default; a path containing something like <b> would then
    // be rendered as markup instead of being shown as it is.
    lblNomFichier->setTextFormat(Qt::PlainText);
    lblTotalEleve = new QLabel(PanFichier);
    lblTotalEleve->setObjectName(QStringLiteral("lblTotalEleve"));
    fichier->addWidget(new QLabel(QStringLiteral("Nom du fichier d'entrée :"), PanFichier), 0, 0);
    fichier->addWidget(lblNomFichier, 0, 1);
    fichier->addWidget(new QLabel(QStringLiteral("Nombre total d'élèves :"), PanFichier), 1, 0);
    fichier->addWidget(lblTotalEleve, 1, 1);
    fichier->setColumnStretch(1, 1);
    PanFichier->hide();
    info->addWidget(PanFichier);
    PanProgression = new QWidget(grpInformations);
    PanProgression->setObjectName(QStringLiteral("PanProgression"));
    auto *progression = new QHBoxLayout(PanProgression);
    progression->setContentsMargins(0, 0, 0, 0);
    progression->addWidget(new QLabel(QStringLiteral("Progression de l'opération :"), PanProgression));
    pbar = new QProgressBar(PanProgression);
    pbar->setObjectName(QStringLiteral("pbar"));
    progression->addWidget(pbar, 1);
    PanProgression->hide();
    info->addWidget(PanProgression);
    info->addStretch();
    haut->addWidget(grpInformations, 1);
    corps->addLayout(haut);

    grdExcel = new QTableWidget(0, 0, this);
    grdExcel->setObjectName(QStringLiteral("grdExcel"));
    grdExcel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdExcel->setAlternatingRowColors(true);
    grdExcel->hide();
    corps->addWidget(grdExcel, 1);
    corps->addStretch(0);
    l->addLayout(corps, 1);

    connect(btnEtape1, &QPushButton::clicked, this, &TFrmImport::btnEtape1Click);
    connect(btnEtape2, &QPushButton::clicked, this, &TFrmImport::btnEtape2Click);
}

TFrmImport::~TFrmImport() = default;

void TFrmImport::showEvent(QShowEvent *event)
{
    TFrmTravail::showEvent(event);
    // Qt sends a show event each time the screen reappears. FormShow runs for the first one only,
    // so coming back to the screen does not read the setting again between the two steps.
    if (m_montre)
        return;
    m_montre = true;
    FormShow();
}

void TFrmImport::FormShow() { FormatImport = GlobalVar().Parametre(PARAM_FORMAT_IMPORT); }

// ------------------------------------------------------------------ step 1

void TFrmImport::oublieFichier()
{
    // Puts the screen back to its state before step 1: no rows, no accepted pupils, second button
    // disabled, panels and grid hidden.
    m_fichier = TFichierSiel{};
    m_eleves.clear();
    btnEtape2->setEnabled(false);
    grdExcel->clear();
    grdExcel->setRowCount(0);
    grdExcel->setColumnCount(0);
    grdExcel->hide();
    PanFichier->hide();
    PanProgression->hide();
    lblNomFichier->clear();
    lblTotalEleve->clear();
}

void TFrmImport::btnEtape1Click()
{
    // Whatever comes next, the previous file can no longer be stored.
    oublieFichier();
    // An unset function counts as a cancelled dialog. Cancelling still leaves the screen emptied,
    // since the previous file was dropped above.
    const QString fichier = ChoisitFichier ? ChoisitFichier() : QString();
    if (fichier.isEmpty())
        return;
    repeint();
    QStringList anomalies;
    // The TSablier lives inside the try block, so unwinding has already destroyed it when the
    // handler shows its message.
    try {
        TSablier sablier;
        // ChargeFichier must come first: it fills m_fichier, which the two later calls read. The
        // grid is shown before the rows are checked, so it stays visible beside the message when
        // they are refused.
        ChargeFichier(fichier);
        AfficheInfosFichier(fichier);
        repeint();
        m_eleves = LitElevesSiel(m_fichier, disposition(), LargeursColonnesEleves(connexion()), anomalies);
    } catch (const EScolaro &e) {
        m_eleves.clear();
        Interaction::Courante().Erreur(e.Message());
        return;
    }
    const QString nom = QFileInfo(fichier).fileName();
    // One faulty row refuses the whole file; no partial list is kept. With 18 anomalies the
    // message names the first 15 and ends with "… et 3 autre(s)."; with 15 or fewer that last line
    // is left out.
    if (!anomalies.isEmpty()) {
        m_eleves.clear();
        QStringList texte{QStringLiteral("Le fichier « %1 » ne peut pas être importé : %2 ligne(s) à corriger.")
                              .arg(nom)
                              .arg(anomalies.size())};
        texte << anomalies.mid(0, kAnomaliesMontrees);
        if (anomalies.size() > kAnomaliesMontrees)
            texte << QStringLiteral("… et %1 autre(s).").arg(anomalies.size() - kAnomaliesMontrees);
        Interaction::Courante().Erreur(texte.join(QLatin1Char('\n')));
        return;
    }
    if (m_eleves.empty()) {
        Interaction::Courante().Erreur(QStringLiteral("Le fichier « %1 » ne contient aucun élève à importer.").arg(nom));
        return;
    }
    // Starts at false so that an exception during the year check has the same effect as a refusal:
    // the rows are dropped and step 2 stays disabled.
    bool possible = false;
    try {
        possible = VerifieAnneeScolaire();
    } catch (const EScolaro &e) {
        Interaction::Courante().Erreur(e.Message());
    }
    if (!possible)
        m_eleves.clear();
    btnEtape2->setEnabled(possible);
}

void TFrmImport::ChargeFichier(const QString &fichier)
{
    m_fichier = ChargeFichierSiel(fichier, disposition(), GlobalVar().FiltreImport);
    // The grid is as wide as the longest row, not just the header. With 5 header names and a row
    // of 7 fields there are 7 columns, the last two with an empty title; shorter rows leave their
    // last cells without an item.
    int colonnes = int(m_fichier.Entete.size());
    for (const TLigneCsv &l : m_fichier.Lignes)
        colonnes = std::max(colonnes, int(l.Champs.size()));
    grdExcel->setUpdatesEnabled(false);
    grdExcel->setColumnCount(colonnes);
    grdExcel->setRowCount(int(m_fichier.Lignes.size()));
    // The file's texts are shown as they stand: items and headers never read markup.
    for (int k = 0; k < colonnes; ++k)
        grdExcel->setHorizontalHeaderItem(
            k, new QTableWidgetItem(k < m_fichier.Entete.size() ? m_fichier.Entete.at(k) : QString()));
    QStringList lignes;
    lignes.reserve(m_fichier.Lignes.size());
    for (int i = 0; i < m_fichier.Lignes.size(); ++i) {
        const TLigneCsv &l = m_fichier.Lignes.at(i);
        // The row title is the number carried by the row itself, not its index in the grid.
        lignes << QString::number(l.Ligne);
        for (int k = 0; k < l.Champs.size(); ++k)
            grdExcel->setItem(i, k, new QTableWidgetItem(l.Champs.at(k)));
    }
    grdExcel->setVerticalHeaderLabels(lignes);
    grdExcel->resizeColumnsToContents();
    grdExcel->setUpdatesEnabled(true);
}

void TFrmImport::AfficheInfosFichier(const QString &fichier)
{
    // Counts the rows read from the file, before LitElevesSiel has judged them.
    lblTotalEleve->setText(QString::number(m_fichier.Lignes.size()));
    lblNomFichier->setText(fichier);
    PanFichier->show();
    grdExcel->show();
}

// True means that the import may go on: the file gives no date to check, its date does not belong
// to the next year, or the current year has just been closed. A false result makes btnEtape1Click
// drop the rows, so the file must be chosen again.
bool TFrmImport::VerifieAnneeScolaire()
{
    const std::optional<QDate> date = DateControleAnnee(m_fichier, disposition());
    if (!date)
        return true;
    const TGlobalVar &g = GlobalVar();
    const int annee = g.AnneeScolaire;
    if (!AppartientAnneeSuivante(*date, annee))
        return true;
    // The closing sums the pupils of the loaded year and stamps the current
    // one: both must be the same year.
    const int chargee = g.Eleves ? g.Eleves->AnneeScolaire : 0;
    if (chargee != annee) {
        ShowWarning(RefusClotureAutreAnnee(annee, chargee));
        return false;
    }
    if (!Confirm(QuestionCloture(annee)))
        return false;
    return ClotureAnneeScolaire();
}

bool TFrmImport::ClotureAnneeScolaire()
{
    // Returns true only when the core closing finished without an exception. The wait object ends
    // with the try block, before either message is shown.
    try {
        TSablier sablier;
        ::ClotureAnneeScolaire(GlobalVar(), connexion());
    } catch (const EScolaro &e) {
        Interaction::Courante().Erreur(e.Message());
        return false;
    }
    ShowInfo(QStringLiteral("L'année scolaire est clôturée.\nVous pouvez commnencer le transfert des nouvelles "
                            "informations."));
    return true;
}

// ------------------------------------------------------------------ step 2

void TFrmImport::btnEtape2Click()
{
    // Both branches end in importe: the layout has already been applied in step 1 through
    // disposition(), and m_eleves has the same form for either one.
    if (FormatImport == QLatin1String("2"))
        ImporteFormatB();
    else
        ImporteFormatA();
}

void TFrmImport::ImporteFormatA() { importe(); }

void TFrmImport::ImporteFormatB() { importe(); }

void TFrmImport::importe()
{
    TGlobalVar &g = GlobalVar();
    PanProgression->show();
    // A QProgressBar whose range is 0 to 0 turns into an endless busy indicator, hence the maximum
    // of at least 1.
    pbar->setRange(0, std::max(1, int(m_eleves.size())));
    pbar->setValue(0);
    // The error text is kept until the year has been loaded again and the wait object is gone;
    // only then is the message shown.
    QString erreur;
    {
        TSablier sablier;
        try {
            // The callback receives the number of pupils done and repaints at once. User input is
            // held back during the repaint, so a click cannot start either step again while
            // m_eleves is being read.
            ImporteElevesSiel(m_eleves, g.AnneeScolaire, connexion(), [this](int faits) {
                pbar->setValue(faits);
                repeint();
            });
        } catch (const EScolaro &e) {
            erreur = e.Message();
        }
        // The current year (after a closing, the new one) is loaded again in
        // every case: the pupils stored so far are shown as they are stored.
        if (ChargeAnneeScolaire)
            ChargeAnneeScolaire(g.AnneeScolaire);
    }
    // After a failure m_eleves and the second button are left as they were, so step 2 can be
    // started again with the whole list.
    if (!erreur.isEmpty()) {
        Interaction::Courante().Erreur(erreur);
        return;
    }
    g.EleveCourant = nullptr;
    PanProgression->hide();
    // After a success the list is dropped and the button disabled together: storing again requires
    // another pass through step 1.
    btnEtape2->setEnabled(false);
    m_eleves.clear();
}
