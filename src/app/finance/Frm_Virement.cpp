/*
 * Builds the bank transfer import screen and drives the import service behind it. The service,
 * m_import, holds the rows, the status lines and the answer to whether step 2 may run, and the
 * widgets are redrawn from it after a step. Step 1 picks a file, hands it to the service and
 * rebuilds the whole list; step 2 reports progress through a callback, then refreshes the rows in
 * place. That refresh relies on line i of the list and entry i of Rangs() being the same movement,
 * so the list must keep the service's order.
 */
#include "app/finance/Frm_Virement.h"

#include "app/shell/DataRessources.h"
#include "app/ui/BandeauTitre.h"
#include "app/ui/ControlHelpers.h"
#include "app/ui/Sablier.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Interaction.h"
#include "core/toolbox/ToolBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum Colonne : int {
    COL_DONNEUR = 0,
    COL_DATE,
    COL_MONTANT,
    COL_COMMUNICATION,
    COL_COMPTE,
    COL_ELEVE,
    COL_CLASSE,
    // Both the number of named columns (7) and the index of the blank last one, hence the COL_FIN
    // + 1 = 8 columns of the tree. A new column goes before it, and the header labels and the
    // strings built in afficheListe must follow the same order.
    COL_FIN,
};


} // namespace

TFrmVirement::TFrmVirement(QWidget *parent)
    : TFrmTravail(parent), m_import(std::make_unique<TImportVirements>(GlobalVar()))
{
    setObjectName(QStringLiteral("FrmVirement"));
    // The lambda reads m_dossier when it runs, so the dialog reopens in the folder of the last
    // file picked; the path is still empty the first time.
    ChoisitFichier = [this] {
        // No filter: banks name their exports as they like.
        return QFileDialog::getOpenFileName(this, QStringLiteral("Importer vos virements"), m_dossier);
    };

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new TBandeauTitre(QStringLiteral("Virements"), TDataRessources::Instance() ? TDataRessources::Instance()->PngImageList32.Icon(QStringLiteral("virements")) : QIcon(), this));

    AdvOfficePager1 = new QTabWidget(this);
    AdvOfficePager1->setObjectName(QStringLiteral("AdvOfficePager1"));
    pgImpaye = new QWidget(AdvOfficePager1);
    pgImpaye->setObjectName(QStringLiteral("pgImpaye"));
    pgDetailEntree = new QWidget(AdvOfficePager1);
    pgDetailEntree->setObjectName(QStringLiteral("pgDetailEntree"));
    AdvOfficePager1->addTab(pgImpaye, QStringLiteral("Importation des virements"));
    AdvOfficePager1->addTab(pgDetailEntree, QStringLiteral("Historique des virements"));
    l->addWidget(AdvOfficePager1, 1);

    auto *page = new QVBoxLayout(pgImpaye);
    auto *haut = new QHBoxLayout;
    auto *etapes = new QVBoxLayout;
    btnEtape1 = BoutonEtape(pgImpaye, "btnEtape1", QStringLiteral("Etape n°1 : Importer vos virements"));
    btnEtape2 = BoutonEtape(pgImpaye, "btnEtape2", QStringLiteral("Etape n°2 : Mémoriser les mouvements"));
    // Step 2 stays off until the service says, through Etape2Possible(), that it can run.
    btnEtape2->setEnabled(false);
    for (QToolButton *b : {btnEtape1, btnEtape2}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        etapes->addWidget(b);
    }
    lblProgress = new QLabel(QStringLiteral("Progression de l'opération :"), pgImpaye);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    pbar = new QProgressBar(pgImpaye);
    pbar->setObjectName(QStringLiteral("pbar"));
    lblProgress->hide();
    pbar->hide();
    etapes->addWidget(lblProgress);
    etapes->addWidget(pbar);
    etapes->addStretch();
    haut->addLayout(etapes, 1);

    grpRecapitulatif = new QGroupBox(QStringLiteral("Récapitulatif"), pgImpaye);
    grpRecapitulatif->setObjectName(QStringLiteral("grpRecapitulatif"));
    auto *recap = new QVBoxLayout(grpRecapitulatif);
    memStatus = new QPlainTextEdit(grpRecapitulatif);
    memStatus->setObjectName(QStringLiteral("memStatus"));
    memStatus->setReadOnly(true);
    memStatus->setFixedHeight(120);
    recap->addWidget(memStatus);
    haut->addWidget(grpRecapitulatif, 2);
    page->addLayout(haut);

    DCTreeGrid2 = new QTreeWidget(pgImpaye);
    DCTreeGrid2->setObjectName(QStringLiteral("DCTreeGrid2"));
    DCTreeGrid2->setColumnCount(COL_FIN + 1);
    DCTreeGrid2->setHeaderLabels({QStringLiteral("Nom du donneur d'ordre"), QStringLiteral("Date du virement"),
                                  QStringLiteral("Montant"), QStringLiteral("Communication"),
                                  QStringLiteral("N° de compte"), QStringLiteral("Nom de l'élève"),
                                  QStringLiteral("Classe"), QString()});
    DCTreeGrid2->setRootIsDecorated(false);
    DCTreeGrid2->setItemsExpandable(false);
    // Lets Qt measure one row and reuse its height, which matters for a long statement.
    DCTreeGrid2->setUniformRowHeights(true);
    DCTreeGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DCTreeGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DCTreeGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DCTreeGrid2->setAlternatingRowColors(true);
    page->addWidget(DCTreeGrid2, 1);

    connect(btnEtape1, &QToolButton::clicked, this, &TFrmVirement::btnEtape1Click);
    connect(btnEtape2, &QToolButton::clicked, this, &TFrmVirement::btnEtape2Click);
}

TFrmVirement::~TFrmVirement() = default;

// A mark without a case and a missing data module both give a null icon. Setting that on a row
// removes the icon it had, so a refreshed row does not keep an outdated mark.
QIcon TFrmVirement::IconeMarque(int marque)
{
    const TDataRessources *r = TDataRessources::Instance();
    if (!r)
        return {};
    switch (marque) {
    case MARQUE_COMPTABILISE:
        return r->PngImageList16.Icon(QStringLiteral("paye"));
    case MARQUE_INCONNU:
        return r->PngImageList16.Icon(QStringLiteral("inconnu"));
    case MARQUE_CACHE:
        return r->PngImageList16.Icon(QStringLiteral("cache"));
    case MARQUE_ANNEE_PRECEDENTE:
        return r->PngImageList16.Icon(QStringLiteral("anneeprecedente"));
    default:
        return {};
    }
}

void TFrmVirement::showEvent(QShowEvent *event)
{
    TFrmTravail::showEvent(event);
    // Qt sends a show event each time the screen reappears; the flag keeps FormShow to the first
    // one. It is set before the call, so a show event arriving while FormShow has its error box
    // open does not start it again.
    if (m_montre)
        return;
    m_montre = true;
    FormShow();
}

void TFrmVirement::FormShow()
{
    NbComptabilises = 0;
    NbInconnus = 0;
    AfficheCaches = false;
    // A failure to open is reported but does not stop the method: the year flag and the history
    // are still filled in.
    try {
        m_import->Ouvre();
    } catch (const EScolaro &e) {
        Interaction::Courante().Erreur(e.Message());
    }
    AnneeCouranteForcee = m_import->AnneeCouranteForcee();
    AfficheHistorique();
}

// ------------------------------------------------------------------ views

void TFrmVirement::afficheRang(int ligne)
{
    // topLevelItem returns null for a line outside the list, negative ones included, and the
    // second test covers a list longer than Rangs(). Only the pupil, class and mark are rewritten;
    // the bank's own fields keep the text afficheListe gave them.
    QTreeWidgetItem *item = DCTreeGrid2->topLevelItem(ligne);
    if (!item || ligne >= int(m_import->Rangs().size()))
        return;
    const TRangImport &r = *m_import->Rangs().at(std::size_t(ligne));
    item->setText(COL_ELEVE, r.NomEleve);
    item->setText(COL_CLASSE, r.Classe);
    item->setIcon(COL_DONNEUR, IconeMarque(r.Marque));
}

void TFrmVirement::afficheListe()
{
    DCTreeGrid2->clear();
    // The items are built detached and added in one call, so the tree is updated once instead of
    // once per row.
    QList<QTreeWidgetItem *> items;
    for (const auto &r : m_import->Rangs()) {
        const TMouvement &m = r->Mouvement;
        // Texts from the bank stay plain text: nothing in them is markup.
        auto *item = new QTreeWidgetItem(QStringList{m.Donneur, DateToStrOrEmpty(m.Date), m.Montant.ToShortText(),
                                                     m.Communication, m.Compte, r->NomEleve, r->Classe, QString()});
        item->setTextAlignment(COL_MONTANT, Qt::AlignRight | Qt::AlignVCenter);
        item->setIcon(COL_DONNEUR, IconeMarque(r->Marque));
        items << item;
    }
    DCTreeGrid2->addTopLevelItems(items);
    // Stops before COL_FIN, so the blank last column is left to take up the remaining width.
    for (int c = 0; c < COL_FIN; ++c)
        DCTreeGrid2->resizeColumnToContents(c);
}

void TFrmVirement::afficheStatus()
{
    memStatus->setPlainText(m_import->Status().join(QLatin1Char('\n')));
}

void TFrmVirement::AfficheEleveLigne(int eleveId, int ligne)
{
    // A line out of range is ignored. Otherwise the service changes its row first, because
    // afficheRang draws from that row.
    if (ligne < 0 || ligne >= int(m_import->Rangs().size()))
        return;
    m_import->AfficheEleveLigne(eleveId, *m_import->Rangs().at(std::size_t(ligne)));
    afficheRang(ligne);
}

// Unlike the button handlers, this catches nothing: a failure raised by the service reaches the
// caller.
int TFrmVirement::CreePaiementEleve(int eleveId, int mois, TExtrait *ligne, int groupeId, const QString &remarque,
                                    int typePaiement)
{
    return m_import->CreePaiementEleve(eleveId, mois, ligne, groupeId, remarque, typePaiement);
}

// ------------------------------------------------------------------ steps

void TFrmVirement::btnEtape1Click()
{
    // The old list goes and step 2 is switched off before the dialog opens, so the previous import
    // cannot be launched while another file is being chosen.
    memStatus->clear();
    DCTreeGrid2->clear();
    btnEtape2->setEnabled(false);
    // Keeps the message until the inner block has ended, so that the TSablier is gone before the
    // error box opens.
    QString erreur;
    {
        TSablier sablier;
        // A ChoisitFichier that is not set counts as a cancelled dialog.
        const QString fichier = ChoisitFichier ? ChoisitFichier() : QString();
        repaint();
        if (fichier.isEmpty()) {
            m_import->Etape1Annulee();
        } else {
            // Remembered before the import, so the next dialog opens in this folder even if the
            // file is refused.
            m_dossier = QFileInfo(fichier).absolutePath();
            try {
                m_import->Etape1(fichier);
            } catch (const EScolaro &e) {
                erreur = e.Message();
            }
        }
        // Also runs after a failure or a cancellation, and shows whatever rows and status the
        // service then holds.
        afficheListe();
        afficheStatus();
        repaint();
    }
    if (!erreur.isEmpty())
        Interaction::Courante().Erreur(erreur);
    btnEtape2->setEnabled(m_import->Etape2Possible());
}

void TFrmVirement::btnEtape2Click()
{
    const int n = int(m_import->Rangs().size());
    // Leaves room for two callback calls per row: 3 rows give a range of 0 to 6. With no rows the
    // maximum is 1, because Qt draws a range of 0 to 0 as a busy bar without an end.
    pbar->setRange(0, std::max(1, 2 * n));
    pbar->setValue(0);
    pbar->show();
    lblProgress->show();
    QString erreur;
    {
        TSablier sablier;
        try {
            m_import->Etape2([this] {
                pbar->setValue(pbar->value() + 1);
                // repaint() draws at once; a plain update would wait for the event loop, which
                // this handler is holding up.
                pbar->repaint();
            });
        } catch (const EScolaro &e) {
            erreur = e.Message();
        }
    }
    if (!erreur.isEmpty())
        Interaction::Courante().Erreur(erreur);
    // Done after a failure too, since some rows may have been handled before it. n dates from
    // before the step, and afficheRang skips a line that no longer has a row.
    for (int i = 0; i < n; ++i)
        afficheRang(i);
    afficheStatus();
    AfficheHistorique();
    pbar->hide();
    lblProgress->hide();
    btnEtape2->setEnabled(m_import->Etape2Possible());
}
