/*
 * Fills two pages, the unpaid amounts and the balances to refund, from the pupils held by
 * GlobalVar(). A build puts its result in m_impayes or m_positifs, then in the page's grid and
 * total labels; exports and carry-overs work from these stored lists, while printing hands over
 * the grid. FormShow sets up the month boxes and page first, then FormActivate or a page change
 * starts a build through AdvOfficePager1Change. The fee and service boxes on the unpaid page also
 * govern the positive balances. Builds, exports, print preparation and carry-overs go through
 * sousSablier, which turns an EScolaro into an error message and a false result.
 */
#include "app/finance/Frm_Recapitulatif.h"

#include "app/reports/Rapport.h"
#include "app/ui/ControlHelpers.h"
#include "app/ui/DialogHelpers.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Horloge.h"
#include "core/platform/Interaction.h"
#include "core/toolbox/FichierCsv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The hourglass for the time of a long step, the previous cursor back on
// every way out.
class TSablier
{
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair
    // to a scope keeps the stack balanced when an exception leaves the block.
    TSablier() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TSablier() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and pop one that another scope had set.
    TSablier(const TSablier &) = delete;
    TSablier &operator=(const TSablier &) = delete;
};

// Builds a flat list on a tree widget. The widths go to the columns by position, and column 2 must
// be the amount, since its header is aligned right here and its cells in remplitGrille.
QTreeWidget *grille(QWidget *parent, const QString &nom, const QStringList &colonnes, const QList<int> &largeurs)
{
    auto *g = new QTreeWidget(parent);
    g->setObjectName(nom);
    g->setRootIsDecorated(false);
    // Spares the view from measuring each row, which matters with long lists; it requires rows of
    // the same height.
    g->setUniformRowHeights(true);
    g->setAlternatingRowColors(true);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setHeaderLabels(colonnes);
    // Without this the last column would grow to fill the view and ignore the width given for it.
    g->header()->setStretchLastSection(false);
    for (int c = 0; c < largeurs.size(); ++c)
        g->setColumnWidth(c, largeurs[c]);
    g->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    return g;
}

QToolButton *bouton(QWidget *parent, const QString &nom, const QString &texte, const QString &bulle)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(nom);
    b->setText(texte);
    b->setToolTip(bulle);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Makes the bold, right-aligned label that a build later fills with a count or an amount. It stays
// empty until then.
QLabel *valeur(QWidget *parent, const QString &nom)
{
    auto *l = new QLabel(parent);
    l->setObjectName(nom);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Group "Récapitulatif": a count and a total followed by "€".
QGroupBox *recapitulatif(QWidget *parent, const QString &libelleNombre, QLabel *nombre, const QString &libelleTotal,
                         QLabel *total)
{
    // The two value labels arrive with the page as parent; adding them to this group's layout
    // makes them children of the group.
    auto *g = new QGroupBox(QStringLiteral("Récapitulatif"), parent);
    auto *l = new QGridLayout(g);
    l->addWidget(new QLabel(libelleNombre, g), 0, 0);
    l->addWidget(nombre, 0, 1);
    l->addWidget(new QLabel(libelleTotal, g), 1, 0);
    l->addWidget(total, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("€"), g), 1, 2);
    return g;
}

// The button comes back through the reference b, so the caller's member is set by this call and
// can be connected afterwards. The returned group is what FormShow shows or hides.
QGroupBox *transfert(QWidget *parent, const QString &nom, QPushButton *&b, const QString &nomBouton,
                     const QString &texte)
{
    auto *g = new QGroupBox(QStringLiteral("Transfert des soldes"), parent);
    g->setObjectName(nom);
    auto *l = new QVBoxLayout(g);
    b = new QPushButton(texte, g);
    b->setObjectName(nomBouton);
    l->addWidget(b);
    l->addStretch();
    return g;
}

// A free function, so that imprime can pass it by name as the parameter reader for the report
// variables.
QString texteParametre(int numero) { return GlobalVar().Parametre(numero); }
} // namespace

// Creates the controls, connects them, then installs the default export and preview callbacks. No
// list is built here, and the month boxes stay empty until FormShow fills them.
TFrmRecapitulatif::TFrmRecapitulatif(QWidget *parent) : TFrmTravail(parent)
{
    setObjectName(QStringLiteral("FrmRecapitulatif"));
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(4, 4, 4, 4);
    AdvOfficePager1 = new QTabWidget(this);
    AdvOfficePager1->setObjectName(QStringLiteral("AdvOfficePager1"));
    racine->addWidget(AdvOfficePager1);

    // ---------------------------------------------------- Liste des impayés
    TabImpaye = new QWidget;
    TabImpaye->setObjectName(QStringLiteral("TabImpaye"));
    {
        auto *page = new QVBoxLayout(TabImpaye);
        auto *haut = new QHBoxLayout;
        page->addLayout(haut);

        // The three options share this group as parent, which makes them exclusive: checking one
        // unchecks the others, as OptionsImpayes expects.
        auto *periode = new QGroupBox(QStringLiteral("Période"), TabImpaye);
        auto *lp = new QGridLayout(periode);
        RadioButton2 = new QRadioButton(QStringLiteral("le mois de"), periode);
        RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
        RadioButton2->setChecked(true);
        cmbMois = new QComboBox(periode);
        cmbMois->setObjectName(QStringLiteral("cmbMois"));
        cmbMois->setMinimumWidth(130);
        rbAnnuel = new QRadioButton(QStringLiteral("année scolaire"), periode);
        rbAnnuel->setObjectName(QStringLiteral("rbAnnuel"));
        rbjusquauMois = new QRadioButton(QStringLiteral("jusqu'au"), periode);
        rbjusquauMois->setObjectName(QStringLiteral("rbjusquauMois"));
        cmbJusquauMois = new QComboBox(periode);
        cmbJusquauMois->setObjectName(QStringLiteral("cmbJusquauMois"));
        cmbJusquauMois->setMinimumWidth(130);
        // Agrees with the option checked at the start, \"le mois de\", which uses the other month
        // box. The option handlers keep this pairing afterwards.
        cmbJusquauMois->setEnabled(false);
        lp->addWidget(RadioButton2, 0, 0);
        lp->addWidget(cmbMois, 0, 1);
        lp->addWidget(rbAnnuel, 1, 0, 1, 2);
        lp->addWidget(rbjusquauMois, 2, 0);
        lp->addWidget(cmbJusquauMois, 2, 1);
        haut->addWidget(periode);

        auto *details = new QGroupBox(QStringLiteral("Affichage des détails"), TabImpaye);
        auto *ld = new QVBoxLayout(details);
        cbFrais = new QCheckBox(QStringLiteral("Frais"), details);
        cbFrais->setObjectName(QStringLiteral("cbFrais"));
        cbFrais->setChecked(true);
        cbServices = new QCheckBox(QStringLiteral("Services"), details);
        cbServices->setObjectName(QStringLiteral("cbServices"));
        cbServices->setChecked(true);
        ld->addWidget(cbFrais);
        ld->addWidget(cbServices);
        ld->addStretch();
        haut->addWidget(details);

        lblTotaalEleve = valeur(TabImpaye, QStringLiteral("lblTotaalEleve"));
        lblMontantImpaye = valeur(TabImpaye, QStringLiteral("lblMontantImpaye"));
        haut->addWidget(recapitulatif(TabImpaye, QStringLiteral("Elèves non en ordre de paiement:"), lblTotaalEleve,
                                      QStringLiteral("Montant total des impayés :"), lblMontantImpaye));
        // AdvGlowButton1 is filled in by this call, before the connections further down use it.
        AdvGroupBox13 = transfert(TabImpaye, QStringLiteral("AdvGroupBox13"), AdvGlowButton1,
                                  QStringLiteral("AdvGlowButton1"), QStringLiteral("Transfert des soldes négatifs"));
        haut->addWidget(AdvGroupBox13);
        haut->addStretch();

        auto *barre = new QHBoxLayout;
        btnSelectAll = bouton(TabImpaye, QStringLiteral("btnSelectAll"), QStringLiteral("Tout sélectionner"),
                              QStringLiteral("Tout sélectionner"));
        btnSelectNone = bouton(TabImpaye, QStringLiteral("btnSelectNone"), QStringLiteral("Ne rien sélectionner"),
                               QStringLiteral("Ne rien sélectionner"));
        SpeedButton1 = bouton(TabImpaye, QStringLiteral("SpeedButton1"), QStringLiteral("Exporter"),
                              QStringLiteral("Exporter les informations"));
        barre->addWidget(btnSelectAll);
        barre->addWidget(btnSelectNone);
        barre->addWidget(SpeedButton1);
        barre->addStretch();
        page->addLayout(barre);

        DCTreeGrid2 = grille(TabImpaye, QStringLiteral("DCTreeGrid2"),
                             {QStringLiteral("Nom de l'élève"), QStringLiteral("Classe"), QStringLiteral("Montant dû")},
                             {300, 110, 110});
        page->addWidget(DCTreeGrid2, 1);
    }
    // The page was created without a parent; the tab widget takes ownership of it here, along with
    // the controls on it.
    AdvOfficePager1->addTab(TabImpaye, QStringLiteral("Liste des impayés"));

    // ---------------------------------------------------- Balances positives
    TabBalancePositive = new QWidget;
    TabBalancePositive->setObjectName(QStringLiteral("TabBalancePositive"));
    {
        auto *page = new QVBoxLayout(TabBalancePositive);
        auto *haut = new QHBoxLayout;
        page->addLayout(haut);
        lblTotalElevePositif = valeur(TabBalancePositive, QStringLiteral("lblTotalElevePositif"));
        lblMontantRembourse = valeur(TabBalancePositive, QStringLiteral("lblMontantRembourse"));
        haut->addWidget(recapitulatif(TabBalancePositive, QStringLiteral("Elèves à rembourser:"), lblTotalElevePositif,
                                      QStringLiteral("Montant total à rembourser :"), lblMontantRembourse));
        grpTransfert = transfert(TabBalancePositive, QStringLiteral("grpTransfert"), btnEtape1,
                                 QStringLiteral("btnEtape1"), QStringLiteral("Transfert des soldes positifs"));
        haut->addWidget(grpTransfert);
        haut->addStretch();

        auto *barre = new QHBoxLayout;
        SpeedButton2 = bouton(TabBalancePositive, QStringLiteral("SpeedButton2"), QStringLiteral("Tout sélectionner"),
                              QStringLiteral("Tout sélectionner"));
        SpeedButton3 = bouton(TabBalancePositive, QStringLiteral("SpeedButton3"),
                              QStringLiteral("Ne rien sélectionner"), QStringLiteral("Ne rien sélectionner"));
        SpeedButton4 = bouton(TabBalancePositive, QStringLiteral("SpeedButton4"), QStringLiteral("Exporter"),
                              QStringLiteral("Exporter les informations"));
        barre->addWidget(SpeedButton2);
        barre->addWidget(SpeedButton3);
        barre->addWidget(SpeedButton4);
        barre->addStretch();
        page->addLayout(barre);

        DCTreeGrid6 = grille(TabBalancePositive, QStringLiteral("DCTreeGrid6"),
                             {QStringLiteral("Nom de l'élève"), QStringLiteral("Classe"), QStringLiteral("Á rembouser"),
                              QStringLiteral("Numéro de Compte"), QStringLiteral("Nom du titulaire de compte")},
                             {240, 90, 100, 170, 220});
        page->addWidget(DCTreeGrid6, 1);
    }
    AdvOfficePager1->addTab(TabBalancePositive, QStringLiteral("Balances positives"));

    // Connected after both pages are added, because adding the first page to an empty tab widget
    // already emits currentChanged and would start a build on a half-made screen.
    connect(AdvOfficePager1, &QTabWidget::currentChanged, this, [this] { AdvOfficePager1Change(); });
    // The month boxes and options answer the user's choices, not the screen's own settings.
    connect(cmbMois, &QComboBox::activated, this, [this] { cmbMoisChange(); });
    connect(cmbJusquauMois, &QComboBox::activated, this, [this] { cmbMoisChange(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    connect(rbAnnuel, &QRadioButton::clicked, this, [this] { rbAnnuelClick(); });
    connect(rbjusquauMois, &QRadioButton::clicked, this, [this] { rbjusquauMoisClick(); });
    // Refreshes the unpaid list alone; the balances page reads the same box when it is next shown.
    connect(cbFrais, &QCheckBox::clicked, this, [this] { cbFraisClick(); });
    connect(cbServices, &QCheckBox::clicked, this, [this] { cbServicesClick(); });
    connect(btnSelectAll, &QToolButton::clicked, this, [this] { btnSelectAllClick(); });
    connect(btnSelectNone, &QToolButton::clicked, this, [this] { btnSelectNoneClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(btnEtape1, &QPushButton::clicked, this, [this] { btnEtape1Click(); });
    connect(AdvGlowButton1, &QPushButton::clicked, this, [this] { AdvGlowButton1Click(); });

    // Both callbacks are public and can be replaced after construction. The callers test them for
    // empty: no export callback means no file, no preview callback means nothing is shown.
    DemandeFichierExport = [this] { return fichierExport(); };
    MontreRapport = [](TRapport &r) { r.Affiche(); };

    // Creation.
    InitialiseTableParametreService();
    DetailAffiche = false;
    ImpayesAffiches = false;
}

TFrmRecapitulatif::~TFrmRecapitulatif() = default;

// Writes the default parameters of all NB_SERVICES services into the attendance data, replacing
// what was set there for them. Does nothing when no attendance data is loaded.
void TFrmRecapitulatif::InitialiseTableParametreService()
{
    if (!GlobalVar().Presences)
        return;
    for (int i = 0; i < NB_SERVICES; ++i)
        GlobalVar().Presences->FixeParametreService(i, SERVICES_DEFAUT[std::size_t(i)]);
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. They are passed over so that the user's page and month choices are not reset.
void TFrmRecapitulatif::showEvent(QShowEvent *event)
{
    TFrmTravail::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Returns the screen to its starting state: unpaid page in front, month boxes filled and set to
// today's month, carry-over groups shown or hidden. It builds no list itself; that is left to
// AdvOfficePager1Change.
void TFrmRecapitulatif::FormShow()
{
    {
        // Changing the page would otherwise call AdvOfficePager1Change at once, before the month
        // boxes below are filled and OptionsImpayes has a valid index to read.
        const QSignalBlocker b(AdvOfficePager1);
        AdvOfficePager1->setCurrentWidget(TabImpaye);
    }
    FillComboBox(cmbMois, LibellesMoisRecapitulatif());
    FillComboBox(cmbJusquauMois, LibellesJusquauMois());
    const int chargee = GlobalVar().Eleves ? GlobalVar().Eleves->AnneeScolaire : 0;
    // The carry-over is offered only when GlobalVar's year directly follows the loaded one: with
    // 2023 loaded, 2024 shows the groups, while 2023 or 2025 hides them. With no pupils loaded the
    // first test fails and they stay hidden.
    const bool transfert = GlobalVar().Eleves && GlobalVar().AnneeScolaire == chargee + 1;
    grpTransfert->setVisible(transfert);
    AdvGroupBox13->setVisible(transfert);
    const int mois = IndexMoisDuJour(Horloge::Aujourdhui());
    // Both boxes take the same index, so their rows must follow the same month order. Setting it
    // from code does not emit activated, so no build starts here.
    cmbMois->setCurrentIndex(mois);
    cmbJusquauMois->setCurrentIndex(mois);
    initialisePagesStatistiques();
}

void TFrmRecapitulatif::FormActivate()
{
    // Lets the window paint itself before the build that follows holds up the event loop.
    QCoreApplication::processEvents();
    AdvOfficePager1Change();
}

// The two pages refresh differently. Balances are rebuilt on every visit, which picks up changes
// to the fee and service boxes; the unpaid list is built on the first visit and again only once
// ImpayesAffiches has been cleared, as its own controls rebuild it directly.
void TFrmRecapitulatif::AdvOfficePager1Change()
{
    QWidget *page = AdvOfficePager1->currentWidget();
    if (page == TabBalancePositive) {
        AfficheBalancesPositives();
    } else if (page == TabImpaye) {
        if (!ImpayesAffiches) {
            ImpayesAffiches = true;
            AfficheImpayes();
        }
    } else {
        affichePageStatistiques(page);
    }
}

// Reads the controls at the moment of the call. IndexMois is the row of the month box that goes
// with the chosen period and keeps its default for the whole year. Before FormShow has filled the
// boxes that row would be -1.
TOptionsImpayes TFrmRecapitulatif::OptionsImpayes() const
{
    TOptionsImpayes o;
    if (rbAnnuel->isChecked()) {
        o.Periode = TPeriodeImpayes::AnneeScolaire;
    } else if (rbjusquauMois->isChecked()) {
        o.Periode = TPeriodeImpayes::JusquAu;
        o.IndexMois = cmbJusquauMois->currentIndex();
    } else {
        o.Periode = TPeriodeImpayes::MoisDe;
        o.IndexMois = cmbMois->currentIndex();
    }
    o.Frais = cbFrais->isChecked();
    o.Services = cbServices->isChecked();
    return o;
}

// Replaces the grid's rows with one unchecked row per line of the list, in list order. Each line
// must point to a pupil, as the pointer is used without a test. With avecCompte a row has five
// texts, matching DCTreeGrid6; without it three, matching DCTreeGrid2.
void TFrmRecapitulatif::remplitGrille(QTreeWidget *g, const TListeSoldes &liste, bool avecCompte)
{
    // Painting is held back until the rows are in, so the user sees one change rather than an
    // empty grid filling up.
    g->setUpdatesEnabled(false);
    g->clear();
    QList<QTreeWidgetItem *> lignes;
    lignes.reserve(liste.Nombre());
    for (const TLigneSolde &l : liste.Lignes) {
        QStringList textes{l.Eleve->DonneNomPrenom(), l.Eleve->DonneLibelleClasse(), MontantRecapitulatif(l.Montant)};
        if (avecCompte)
            textes << l.Eleve->NUM_COMPTE << l.Eleve->NOM_TITULAIRE_COMPTE;
        auto *item = new QTreeWidgetItem(textes);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only for an item that has a check state, so the flag alone would
        // not show one.
        item->setCheckState(0, Qt::Unchecked);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        ControlHelpers::SetNodeObject(item, l.Eleve);
        lignes << item;
    }
    // The items were made without a parent; the tree takes ownership here, and the clear() of the
    // next build deletes them. Adding them in one call is cheaper than one by one.
    g->addTopLevelItems(lignes);
    g->setUpdatesEnabled(true);
}

// The list is computed before anything on screen changes, so if ListeImpayes throws, the former
// list, rows and totals all stay. With no pupils loaded the result is an empty list and a count of
// 0.
void TFrmRecapitulatif::construitImpayes()
{
    m_impayes = GlobalVar().Eleves ? ListeImpayes(*GlobalVar().Eleves, OptionsImpayes()) : TListeSoldes();
    remplitGrille(DCTreeGrid2, m_impayes, false);
    lblTotaalEleve->setText(QString::number(m_impayes.Nombre()));
    lblMontantImpaye->setText(MontantRecapitulatif(m_impayes.Total));
}

// Takes the fee and service boxes from the unpaid page but not its period: the month options have
// no effect on these balances.
void TFrmRecapitulatif::construitBalancesPositives()
{
    m_positifs = GlobalVar().Eleves
                     ? ListeBalancesPositives(*GlobalVar().Eleves, cbFrais->isChecked(), cbServices->isChecked())
                     : TListeSoldes();
    remplitGrille(DCTreeGrid6, m_positifs, true);
    lblTotalElevePositif->setText(QString::number(m_positifs.Nombre()));
    lblMontantRembourse->setText(MontantRecapitulatif(m_positifs.Total));
}

namespace {
// Runs a long step under the hourglass; a failure is shown once the cursor is
// back. False when it failed.
bool sousSablier(const std::function<void()> &etape)
{
    // The text also serves as the flag tested below, so a step counts as failed only when its
    // exception carries a message.
    QString erreur;
    {
        // The inner block ends the hourglass before the error dialog opens. Exceptions other than
        // EScolaro pass on to the caller, with the cursor still restored on the way.
        const TSablier s;
        try {
            etape();
        } catch (const EScolaro &e) {
            erreur = e.Message();
        }
    }
    if (erreur.isEmpty())
        return true;
    Interaction::Courante().Erreur(erreur);
    return false;
}
} // namespace

// The common end of the month, option and box handlers: whatever changed, the whole unpaid list is
// rebuilt from the controls as they now stand.
void TFrmRecapitulatif::AfficheImpayes()
{
    sousSablier([this] { construitImpayes(); });
}

void TFrmRecapitulatif::AfficheBalancesPositives()
{
    // Empties the grid and lets that be painted, so the former rows are not left on screen during
    // the long build.
    DCTreeGrid6->clear();
    QCoreApplication::processEvents();
    sousSablier([this] { construitBalancesPositives(); });
}

void TFrmRecapitulatif::cmbMoisChange() { AfficheImpayes(); }

// By the time clicked arrives the radio buttons have already switched, so the build started here
// reads the new period. Only the month box belonging to that period stays enabled.
void TFrmRecapitulatif::RadioButton2Click()
{
    cmbMois->setEnabled(true);
    cmbJusquauMois->setEnabled(false);
    AfficheImpayes();
}

// The whole year needs no month, so both boxes are disabled.
void TFrmRecapitulatif::rbAnnuelClick()
{
    cmbMois->setEnabled(false);
    cmbJusquauMois->setEnabled(false);
    AfficheImpayes();
}

void TFrmRecapitulatif::rbjusquauMoisClick()
{
    cmbMois->setEnabled(false);
    cmbJusquauMois->setEnabled(true);
    AfficheImpayes();
}

void TFrmRecapitulatif::cbFraisClick() { AfficheImpayes(); }
void TFrmRecapitulatif::cbServicesClick() { AfficheImpayes(); }
// Sets the check marks in the grid only; m_impayes is untouched, and exports and carry-overs take
// the whole list whatever is checked.
void TFrmRecapitulatif::btnSelectAllClick() { CheckAllTreeGridNodes(DCTreeGrid2, true); }
void TFrmRecapitulatif::btnSelectNoneClick() { CheckAllTreeGridNodes(DCTreeGrid2, false); }
void TFrmRecapitulatif::SpeedButton2Click() { CheckAllTreeGridNodes(DCTreeGrid6, true); }
void TFrmRecapitulatif::SpeedButton3Click() { CheckAllTreeGridNodes(DCTreeGrid6, false); }
void TFrmRecapitulatif::SpeedButton1Click() { exporte(false); }
void TFrmRecapitulatif::SpeedButton4Click() { exporte(true); }

// ------------------------------------------------------------------ exports

QString TFrmRecapitulatif::fichierExport()
{
    QFileDialog d(this, QStringLiteral("Veuillez choisir la destination de votre fichier d'exportation"));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    // Added by the dialog when the user types a name without an extension: \"impayes\" becomes
    // \"impayes.csv\".
    d.setDefaultSuffix(QStringLiteral("csv"));
    d.setNameFilters({QStringLiteral("Fichiers CSV (*.csv)"), QStringLiteral("Tous les fichiers (*)")});
    // Cancelling gives an empty name, which exporte takes as a request to do nothing.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return d.selectedFiles().constFirst();
}

// Asks for the destination, then writes the list chosen by the flag: true for the positive
// balances, false for the unpaid. The closing message appears only on success, since sousSablier
// has already shown any error.
void TFrmRecapitulatif::exporte(bool positifs)
{
    const QString fichier = DemandeFichierExport ? DemandeFichierExport() : QString();
    if (fichier.isEmpty())
        return;
    // Lets the closed file dialog disappear from the screen before the writing starts.
    QCoreApplication::processEvents();
    if (positifs ? ExporteBalancesPositives(fichier) : ExporteImpayes(fichier))
        Interaction::Courante().Message(QStringLiteral("L'exportation des informations est terminée."));
}

bool TFrmRecapitulatif::ExporteImpayes(const QString &fichier)
{
    // The leading :: reaches the free function; without it the member of the same name would hide
    // it. The list is written as last built, with no new calculation.
    return sousSablier([&] { ::ExporteImpayes(fichier, m_impayes); });
}

bool TFrmRecapitulatif::ExporteBalancesPositives(const QString &fichier)
{
    return sousSablier([&] { ::ExporteBalancesPositives(fichier, m_positifs); });
}

// ------------------------------------------------------------------- prints

void TFrmRecapitulatif::MsgImprimer()
{
    QWidget *page = AdvOfficePager1->currentWidget();
    if (page == TabImpaye)
        ImprimeImpayes();
    else if (page == TabBalancePositive)
        ImprimeBalancesPositives();
    else
        imprimePageStatistiques(page);
}

// Prepares the report under the hourglass, then shows it with the normal cursor back. The subtitle
// may be empty, as for the positive balances.
void TFrmRecapitulatif::imprime(const QString &titre, const QString &sousTitre, QTreeWidget *g)
{
    // Declared outside the step so that the report outlives the lambda and can still be shown
    // after it.
    std::unique_ptr<TRapport> r;
    const bool pret = sousSablier([&] {
        r = TRapport::DepuisRessource(titre, QStringLiteral("RepDynamicFromListviewPortrait"));
        const int chargee = GlobalVar().Eleves ? GlobalVar().Eleves->AnneeScolaire : 0;
        // texteParametre is handed over as the function that looks up a parameter by number; the
        // loaded year, or 0 with no pupils, goes with it.
        for (const auto &[nom, valeur] : VariablesRapportStatistiques(texteParametre, chargee))
            r->FixeVariable(nom, valeur);
        r->FixeVariable(QStringLiteral("NomRapportSSTitre"), sousTitre);
        r->ChargeGrille(*g);
    });
    // After a failure r may be null or only partly filled, so it must not be dereferenced unless
    // the step succeeded.
    if (pret && MontreRapport)
        MontreRapport(*r);
}

void TFrmRecapitulatif::ImprimeImpayes()
{
    // Title and subtitle come from the controls while the rows come from the grid. They agree
    // because the handlers of these controls rebuild the grid after a user's choice.
    const TOptionsImpayes o = OptionsImpayes();
    imprime(TitreImpayes(o.Frais, o.Services), SousTitreImpayes(o), DCTreeGrid2);
}

void TFrmRecapitulatif::ImprimeBalancesPositives() { imprime(TitreBalancesPositives(), QString(), DCTreeGrid6); }

// --------------------------------------------------------------- carry-over

void TFrmRecapitulatif::btnEtape1Click() { TransfereSoldesPositifs(VERSEMENT_FRAIS); }
void TFrmRecapitulatif::AdvGlowButton1Click() { ReporteSoldesNegatifs(VERSEMENT_FRAIS); }
void TFrmRecapitulatif::TransfereSoldesPositifs(int typePaiement) { reporte(TSensReport::SoldesPositifs, typePaiement); }
void TFrmRecapitulatif::ReporteSoldesNegatifs(int typePaiement) { reporte(TSensReport::SoldesNegatifs, typePaiement); }

// Carries the balances of one stored list into the following school year: checks, confirmation,
// transfer, rebuild, then the summary. Every pupil in the list is included, not just the checked
// ones.
void TFrmRecapitulatif::reporte(TSensReport sens, int typePaiement)
{
    TEleves *eleves = GlobalVar().Eleves.get();
    // The same year rule that shows the buttons in FormShow, tested again because the public
    // transfer methods can be called without them.
    if (!eleves || GlobalVar().AnneeScolaire != eleves->AnneeScolaire + 1)
        return;
    const bool positifs = sens == TSensReport::SoldesPositifs;
    // A reference to the member, not a copy: the rebuild below replaces its content, so the count
    // for the question and the pupils must be read before it.
    const TListeSoldes &liste = positifs ? m_positifs : m_impayes;
    if (liste.Lignes.empty())
        return;
    const int n = eleves->AnneeScolaire;
    // A school year is written with its two calendar years: with 2023 loaded, the target reads
    // \"2024-2025\".
    const QString annees = QStringLiteral("%1-%2").arg(n + 1).arg(n + 2);
    if (!Confirm(QStringLiteral("Les soldes %1 des %2 élèves de la liste vont être transférés vers l'année scolaire %3. "
                                "Voulez-vous continuer ?")
                     .arg(positifs ? QStringLiteral("positifs") : QStringLiteral("négatifs"))
                     .arg(liste.Nombre())
                     .arg(annees)))
        return;
    // Only the pupils are passed on, without the amounts shown in the list; ReporteSoldes gets the
    // direction and the payment type beside them.
    std::vector<TEleve *> aReporter;
    aReporter.reserve(liste.Lignes.size());
    for (const TLigneSolde &l : liste.Lignes)
        aReporter.push_back(l.Eleve);
    // Kept outside the step so that its counts are still there for the summary.
    TResultatReport resultat;
    const bool reussi = sousSablier([&] { resultat = ReporteSoldes(*eleves, aReporter, sens, typePaiement); });
    // Rebuilt whatever happened, so that the list shows what is now stored.
    if (positifs) {
        AfficheBalancesPositives();
        ImpayesAffiches = false; // its months changed too: rebuilt when its page is shown again
    } else {
        // Nothing needs marking for the other page here, because the positive balances are rebuilt
        // each time their page is shown.
        AfficheImpayes();
    }
    // After a failure sousSablier has already told the user, so no summary follows.
    if (reussi) {
        QString texte = QStringLiteral("Transfert terminé : %1 élève(s) transféré(s) vers l'année scolaire %2.")
                            .arg(resultat.Reportes)
                            .arg(annees);
        // The second sentence is added only when some pupils were left out: with 12 carried over
        // and 3 absent both sentences appear, with 0 absent just the first.
        if (resultat.Absents > 0)
            texte += QStringLiteral("\n%1 élève(s) absent(s) de l'année scolaire %2 n'ont pas été transférés.")
                         .arg(resultat.Absents)
                         .arg(annees);
        ShowInfo(texte);
    }
}
