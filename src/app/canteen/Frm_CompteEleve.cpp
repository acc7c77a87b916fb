/*
 * Records one cash payment per pupil for the day, entered as counts of notes and coins. Choosing a
 * class fills the grid, and the current row sets m_eleve and m_paiement, which
 * btnAjouteArgentClick uses to open the count panel blank or filled with the stored counts. Each
 * change in a box recomputes m_montant; btnValiderClick then saves and rebuilds the grid, while
 * btnAnnulerClick drops the entry. The explicit visibility of PanArgent is the flag that an entry
 * is in progress. Clearing the boxes brings the Valider button back, so it has to be hidden after
 * videCases.
 */
#include "app/canteen/Frm_CompteEleve.h"

#include "app/canteen/CantineCommun.h"
#include "app/shell/DataRessources.h"
#include "app/ui/BandeauTitre.h"
#include "app/ui/ControlHelpers.h"
#include "app/ui/DialogHelpers.h"
#include "app/ui/GrilleCellules.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_RepasPaiement.h"
#include "core/platform/Exceptions.h"
#include "core/platform/Horloge.h"
#include "core/platform/Interaction.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

namespace {

// Captions of the denominations, in the panel's order.
const char *const kLibelles[TFrmCompteEleve::kNbCoupures] = {
    "100 euros", "50 euros", "20 euros", "10 euros", "5 euros", "2 euros", "1 euros",
    "50 cents",  "20 cents", "10 cents", "5 cents",  "2 cents", "1 cent"};
// Suffixes of the object names, giving for example btn50euro and ed50euro. The order must be that
// of kLibelles and of the member arrays in construitPanneauArgent, since one index serves them
// all.
const char *const kNoms[TFrmCompteEleve::kNbCoupures] = {"100euro", "50euro", "20euro", "10euro", "5euro",
                                                         "2euro",   "1euro",  "50cent", "20cent", "10cent",
                                                         "5cent",   "2cent",  "1cent"};

// Names of the dynamic properties under which btnModele stores its two style sheets.
const char *const kStyleNormal = "StyleNormal";
const char *const kStyleChaud = "StyleChaud";

} // namespace

TFrmCompteEleve::TFrmCompteEleve(QWidget *parent) : TFrmTravail(parent), m_jour(Horloge::Aujourdhui())
{
    construit();
}

void TFrmCompteEleve::construit()
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    const TDataRessources *r = TDataRessources::Instance();
    // The resource module may be absent; the buttons then simply have no icon.
    auto icone = [r](const char *nom) { return r ? r->PngImageList32.Icon(QString::fromLatin1(nom)) : QIcon(); };
    AdvSmoothLabel2 = new TBandeauTitre(QStringLiteral("Comptes élèves"), icone("comptes"), this);
    l->addWidget(AdvSmoothLabel2);

    auto *contenu = new QHBoxLayout;
    contenu->setContentsMargins(10, 4, 10, 10);
    contenu->setSpacing(16);
    l->addLayout(contenu, 1);

    auto *gauche = new QVBoxLayout;
    gauche->setSpacing(8);
    cmbClasse = new QComboBox(this);
    cmbClasse->setObjectName(QStringLiteral("cmbClasse"));
    cmbClasse->setMinimumWidth(220);
    auto *haut = new QHBoxLayout;
    haut->addWidget(cmbClasse);
    haut->addStretch();
    gauche->addLayout(haut);

    lblIndisponible = Cantine::CreeLigneIndisponible(this);
    gauche->addWidget(lblIndisponible);

    grdEleve = new TGrilleCellules(this);
    grdEleve->setObjectName(QStringLiteral("grdEleve"));
    grdEleve->setColumnCount(2);
    grdEleve->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdEleve->setColumnWidth(0, 260);
    grdEleve->horizontalHeader()->setStretchLastSection(true);
    grdEleve->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    gauche->addWidget(grdEleve, 1);

    btnAjouteArgent = new QPushButton(QStringLiteral("Ajouter de l'argent"), this);
    btnAjouteArgent->setObjectName(QStringLiteral("btnAjouteArgent"));
    btnAjouteArgent->setIcon(icone("ajouter"));
    btnAjouteArgent->setMinimumHeight(36);
    auto *bas = new QHBoxLayout;
    bas->addWidget(btnAjouteArgent);
    bas->addStretch();
    gauche->addLayout(bas);
    gauche->addStretch();
    contenu->addLayout(gauche, 3);

    auto *droite = new QVBoxLayout;
    droite->setSpacing(10);
    PanCompteClase = new QFrame(this);
    PanCompteClase->setObjectName(QStringLiteral("PanCompteClase"));
    PanCompteClase->setFrameShape(QFrame::StyledPanel);
    auto *pc = new QVBoxLayout(PanCompteClase);
    pc->setContentsMargins(10, 6, 10, 6);
    lblTitreCompteClasse = Cantine::Etiquette(QString(), PanCompteClase, true);
    lblTitreCompteClasse->setObjectName(QStringLiteral("lblTitreCompteClasse"));
    QFont grand = lblTitreCompteClasse->font();
    grand.setPointSize(grand.pointSize() + 3);
    lblTitreCompteClasse->setFont(grand);
    lblTotalClasseRecu = Cantine::Etiquette(QStringLiteral("Total reçu ce jour :"), PanCompteClase, true);
    lblTotalClasseRecu->setObjectName(QStringLiteral("lblTotalClasseRecu"));
    pc->addWidget(lblTitreCompteClasse);
    pc->addWidget(lblTotalClasseRecu);
    droite->addWidget(PanCompteClase);

    PanArgent = construitPanneauArgent();
    droite->addWidget(PanArgent);

    btnValider = new QPushButton(icone("paye"), QStringLiteral("Valider"), this);
    btnValider->setObjectName(QStringLiteral("btnValider"));
    btnValider->setToolTip(QStringLiteral("Enregistrer le paiement"));
    btnAnnuler = new QPushButton(icone("nonpaye"), QStringLiteral("Annuler"), this);
    btnAnnuler->setObjectName(QStringLiteral("btnAnnuler"));
    btnAnnuler->setToolTip(QStringLiteral("Abandonner le paiement"));
    auto *boutons = new QHBoxLayout;
    for (QPushButton *b : {btnValider, btnAnnuler}) {
        b->setIconSize(QSize(24, 24));
        b->setMinimumHeight(36);
        boutons->addWidget(b);
    }
    boutons->addStretch();
    droite->addLayout(boutons);
    droite->addStretch();
    contenu->addLayout(droite, 2);

    // Its two styles: a denomination button as it normally is, and when the
    // box beside it is being typed in.
    btnModele = new QPushButton(this);
    btnModele->setObjectName(QStringLiteral("btnModele"));
    btnModele->setProperty(kStyleNormal, QString());
    btnModele->setProperty(kStyleChaud,
                           QStringLiteral("QPushButton { background-color: rgb(255, 196, 87); color: rgb(90, 40, 0); "
                                          "border: 2px solid rgb(214, 128, 0); border-radius: 3px; "
                                          "font-weight: bold; }"));
    // Never shown: it only carries the styles that reinitialiseCouleurs, edCoupureEnter and
    // EnSurbrillance read.
    btnModele->hide();

    grdEleve->hide();
    btnAjouteArgent->hide();
    PanArgent->hide();
    PanCompteClase->hide();
    btnValider->hide();
    btnAnnuler->hide();

    // activated fires only on a user's choice, so refilling the list in FormShow does not run
    // cmbClasseChange.
    connect(cmbClasse, &QComboBox::activated, this, [this] { cmbClasseChange(); });
    // A click on the row that is already current changes no cell, so it needs its own connection;
    // moves by keyboard or by code arrive through currentCellChanged below.
    connect(grdEleve, &TGrilleCellules::CelluleCliquee, this, &TFrmCompteEleve::grdEleveClickCell);
    connect(grdEleve, &QTableWidget::currentCellChanged, this,
            [this](int ligne, int colonne, int, int) { grdEleveSelectCell(ligne, colonne); });
    grdEleve->ChangementLigne = [this](int actuelle, int nouvelle) { return grdEleveRowChanging(actuelle, nouvelle); };
    connect(btnAjouteArgent, &QPushButton::clicked, this, &TFrmCompteEleve::btnAjouteArgentClick);
    connect(btnValider, &QPushButton::clicked, this, &TFrmCompteEleve::btnValiderClick);
    connect(btnAnnuler, &QPushButton::clicked, this, &TFrmCompteEleve::btnAnnulerClick);
}

QFrame *TFrmCompteEleve::construitPanneauArgent()
{
    auto *pan = new QFrame(this);
    pan->setObjectName(QStringLiteral("PanArgent"));
    pan->setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(pan);
    g->setContentsMargins(12, 8, 12, 8);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(4);
    g->addWidget(Cantine::Etiquette(QStringLiteral("Valeur "), pan, true), 0, 0, Qt::AlignCenter);
    g->addWidget(Cantine::Etiquette(QStringLiteral("Nombre de billet"), pan, true), 0, 1, Qt::AlignCenter);
    // Addresses of the named members, so that the loop can set each of them along with its slot in
    // the indexed arrays. Both lists must follow the order of kLibelles, or a button would raise
    // the count of another denomination.
    QPushButton **boutons[kNbCoupures] = {&btn100euro, &btn50euro, &btn20euro, &btn10euro, &btn5euro,
                                          &btn2euro,   &btn1euro,  &btn50cent, &btn20cent, &btn10cent,
                                          &btn5cent,   &btn2cent,  &btn1cent};
    QLineEdit **cases[kNbCoupures] = {&ed100euro, &ed50euro, &ed20euro, &ed10euro, &ed5euro,
                                      &ed2euro,   &ed1euro,  &ed50cent, &ed20cent, &ed10cent,
                                      &ed5cent,   &ed2cent,  &ed1cent};
    // A count is a whole number of notes or coins: digits only, four at most.
    const QRegularExpression motif(QString::fromLatin1(CaisseRepas::kMotifNombre));
    for (int i = 0; i < kNbCoupures; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(kLibelles[i]), pan);
        b->setObjectName(QStringLiteral("btn") + QLatin1String(kNoms[i]));
        b->setMinimumWidth(110);
        auto *e = new QLineEdit(pan);
        e->setObjectName(QStringLiteral("ed") + QLatin1String(kNoms[i]));
        e->setValidator(new QRegularExpressionValidator(motif, e));
        e->setMaxLength(CaisseRepas::kChiffresNombre);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(80);
        // Lets the screen's eventFilter see the focus enter and leave the box.
        e->installEventFilter(this);
        g->addWidget(b, i + 1, 0);
        g->addWidget(e, i + 1, 1);
        *boutons[i] = b;
        *cases[i] = e;
        BoutonsCoupures[std::size_t(i)] = b;
        CasesCoupures[std::size_t(i)] = e;
        connect(b, &QPushButton::clicked, this, [this, i] { btnCoupureClick(i); });
        // One handler serves all the boxes, because it sums the whole panel again instead of
        // adjusting the total by one box.
        connect(e, &QLineEdit::textChanged, this, [this] { ed50euroChange(); });
    }
    // Row 0 holds the headings and rows 1 to kNbCoupures the denominations, so the total takes the
    // row after them.
    g->addWidget(Cantine::Etiquette(QStringLiteral("TOTAL :"), pan, true), kNbCoupures + 1, 0, Qt::AlignRight);
    lblTotal = Cantine::Etiquette(CaisseRepas::TexteMontant(0), pan, true);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    QFont f = lblTotal->font();
    f.setPointSize(f.pointSize() + 3);
    lblTotal->setFont(f);
    g->addWidget(lblTotal, kNbCoupures + 1, 1, Qt::AlignRight);
    return pan;
}

void TFrmCompteEleve::showEvent(QShowEvent *event)
{
    TFrmTravail::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored; resetting then would wipe an entry in progress.
    if (!event->spontaneous())
        FormShow();
}

bool TFrmCompteEleve::eventFilter(QObject *objet, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (int i = 0; i < kNbCoupures; ++i) {
            if (objet != CasesCoupures[std::size_t(i)])
                continue;
            // Entering a box already takes the highlight off the others, so leaving one needs no
            // work except for the first. The other buttons keep their highlight until the next
            // reset.
            if (event->type() == QEvent::FocusIn)
                edCoupureEnter(i);
            else if (i == 0)
                ed100euroExit();
            break;
        }
    }
    // The focus events are only observed: they go on to the box, which still needs them for its
    // cursor.
    return TFrmTravail::eventFilter(objet, event);
}

// Tests the panel's own hidden flag and not isVisible, which would also be false whenever the
// whole screen is not shown.
bool TFrmCompteEleve::SaisieEnCours() const { return !PanArgent->isHidden(); }

void TFrmCompteEleve::FormShow()
{
    m_eleve = nullptr;
    m_paiement = nullptr;
    // Cleared before the grid is emptied: removing the rows can fire currentCellChanged, and
    // EleveDeLigne then finds no class and returns no pupil.
    m_classe = nullptr;
    m_montant = 0;
    // Read again at each opening, as the screen object may outlive the day on which it was built.
    m_jour = Horloge::Aujourdhui();
    videCases();
    grdEleve->setRowCount(0);
    grdEleve->setEnabled(true);
    grdEleve->hide();
    btnAjouteArgent->hide();
    PanArgent->hide();
    PanCompteClase->hide();
    // Must stay after videCases, since clearing a filled box runs ed50euroChange, which shows this
    // button.
    btnValider->hide();
    btnAnnuler->hide();
    reinitialiseCouleurs();
    Cantine::OuvreListeClasses(cmbClasse, lblIndisponible);
}

void TFrmCompteEleve::cmbClasseChange() { afficheClasse(); }

void TFrmCompteEleve::afficheClasse()
{
    // Counts typed for a pupil of the previous class must not carry over to the new one. After a
    // save the panel is already hidden, so this does nothing then.
    if (SaisieEnCours())
        btnAnnulerClick();
    // Holds back currentCellChanged until the method returns, so that choisitEleve does not run on
    // half-filled rows. The selection is therefore made by hand at the end.
    const QSignalBlocker bloque(grdEleve);
    grdEleve->setEnabled(true);
    grdEleve->clearContents();
    grdEleve->setHorizontalHeaderLabels({QStringLiteral("Nom de l'élève"), QStringLiteral("Solde Compte")});
    m_classe = Cantine::ClasseChoisie(cmbClasse);
    if (!m_classe) {
        // Nothing of the previous class stays, nor its pupil: a payment could
        // otherwise be entered for a pupil no longer shown.
        grdEleve->setRowCount(0);
        grdEleve->hide();
        btnAjouteArgent->hide();
        PanCompteClase->hide();
        m_eleve = nullptr;
        m_paiement = nullptr;
        return;
    }
    btnAjouteArgent->show();
    lblTitreCompteClasse->setText(CaisseRepas::TitreCompteClasse(m_jour));
    PanCompteClase->show();
    const int n = m_classe->DonneNbEleves();
    grdEleve->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        TEleve *e = m_classe->DonneEleve(i);
        for (int c = 0; c < 2; ++c) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(grdEleveGetAlignment(i, c));
            grdEleve->setItem(i, c, item);
        }
        grdEleve->item(i, 0)->setText(e->DonneNomPrenom());
        // The pupil's pointer travels with the name cell, where EleveDeLigne finds it again;
        // column 0 must stay the one that holds it.
        ControlHelpers::SetCellObject(grdEleve, i, 0, e);
    }
    // Runs once the items exist, because it skips a row that has no pupil or no account cell.
    ecritComptes();
    grdEleve->show();
    grdEleve->setFocus();
    if (n > 0)
        grdEleve->setCurrentCell(0, 0);
    // In a class without pupils the current row is -1, which leaves m_eleve null, and
    // btnAjouteArgentClick then asks for a pupil.
    choisitEleve(grdEleve->currentRow());
}

// Writes the account column and the class total in a single pass, so both come from the same
// readings. If the day's payments of three pupils are 5, 0 and 10, the total shown is for 15.
void TFrmCompteEleve::ecritComptes()
{
    if (!m_classe)
        return;
    try {
        TMoney totalJour;
        for (int i = 0; i < grdEleve->rowCount(); ++i) {
            const TEleve *e = EleveDeLigne(i);
            QTableWidgetItem *compte = grdEleve->item(i, 1);
            if (!e || !compte)
                continue;
            // The same day as start and end limits the period to m_jour.
            const TMoney jour = e->CalculPaiementsRepasPeriode(m_jour, m_jour);
            totalJour += jour;
            compte->setText(CaisseRepas::TexteCompte(e->CalculTotalPaiementsRepas(), jour));
        }
        lblTotalClasseRecu->setText(CaisseRepas::TexteTotalClasse(totalJour));
    } catch (const EScolaro &ex) {
        // The year's payments could not be read: no figure is better than a wrong one.
        for (int i = 0; i < grdEleve->rowCount(); ++i)
            if (QTableWidgetItem *compte = grdEleve->item(i, 1))
                compte->setText(QString());
        // Back to the bare caption, so that no total of an earlier reading stays beside the
        // emptied cells.
        lblTotalClasseRecu->setText(QStringLiteral("Total reçu ce jour :"));
        Interaction::Courante().Erreur(ex.Message());
    }
}

Qt::Alignment TFrmCompteEleve::grdEleveGetAlignment(int, int colonne) const
{
    return colonne == 1 ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
}

TEleve *TFrmCompteEleve::EleveDeLigne(int ligne) const
{
    // Also covers row -1, which the grid reports when it has no current cell.
    if (!m_classe || ligne < 0 || ligne >= grdEleve->rowCount())
        return nullptr;
    return static_cast<TEleve *>(const_cast<void *>(ControlHelpers::CellObject(grdEleve, ligne, 0)));
}

void TFrmCompteEleve::grdEleveSelectCell(int ligne, int) { choisitEleve(ligne); }

void TFrmCompteEleve::grdEleveClickCell(int ligne, int) { choisitEleve(ligne); }

// Accepts every change of row; during an entry it is the disabled grid that keeps the user on the
// same pupil.
bool TFrmCompteEleve::grdEleveRowChanging(int, int) { return true; }

void TFrmCompteEleve::choisitEleve(int ligne)
{
    m_eleve = EleveDeLigne(ligne);
    // Cleared before the search, so that the previous pupil's payment is never kept for this one.
    m_paiement = nullptr;
    if (m_eleve) {
        try {
            // Only a cash payment is the desk's: one of another kind is never changed here.
            m_paiement = m_eleve->TrouvePaiementLiquideJour(m_jour);
        } catch (const EScolaro &e) {
            Interaction::Courante().Erreur(e.Message());
        }
    }
    // The caption tells the user in advance which way btnAjouteArgentClick will go: changing
    // today's payment or adding one.
    if (m_paiement) {
        btnAjouteArgent->setText(QStringLiteral("Modifier le paiement"));
        m_montant = m_paiement->MONTANT;
    } else {
        btnAjouteArgent->setText(QStringLiteral("Ajouter un paiement"));
    }
}

CaisseRepas::TNombres TFrmCompteEleve::nombresSaisis() const
{
    CaisseRepas::TNombres n{};
    // Relies on the boxes and TNombres having the same order of denominations, as the index is all
    // that links them.
    for (std::size_t i = 0; i < n.size(); ++i)
        n[i] = CaisseRepas::LitNombre(CasesCoupures[i]->text());
    return n;
}

void TFrmCompteEleve::videCases()
{
    // Each box that held text fires textChanged, so the total is recomputed along the way and
    // Valider is shown. Callers hide that button afterwards.
    for (QLineEdit *e : CasesCoupures)
        e->clear();
}

void TFrmCompteEleve::btnAjouteArgentClick()
{
    if (!m_eleve) {
        ShowInfo(QStringLiteral("Veuillez sélectionner un élève dans la liste"));
        return;
    }
    if (m_paiement) {
        const TDetailPaiementLiquide *detail = m_paiement->DonneDetailLiquide();
        // Without a breakdown there are no counts to fill the boxes with, so the stored payment is
        // left as it is and the panel stays closed.
        if (!detail) {
            ShowInfo(QStringLiteral("Le paiement de ce jour n'a pas de détail des billets et des pièces : il ne peut "
                                    "pas être modifié ici."));
            return;
        }
        const CaisseRepas::TNombres n = CaisseRepas::Nombres(*detail);
        for (std::size_t i = 0; i < n.size(); ++i)
            CasesCoupures[i]->setText(QString::number(n[i]));
        // Comes after the boxes are filled: each setText runs ed50euroChange, which overwrites
        // m_montant with a partial sum. The stored amount is put back last.
        m_montant = m_paiement->MONTANT;
    } else {
        m_montant = 0;
    }
    // For a new payment Valider is still hidden at this point and appears with the first count
    // entered. For an existing one, filling the boxes has already shown it.
    PanArgent->show();
    btnAnnuler->show();
    // Keeps m_eleve and m_paiement on the same pupil until the entry is saved or dropped.
    grdEleve->setEnabled(false);
}

void TFrmCompteEleve::reinitialiseCouleurs()
{
    const QString normal = btnModele->property(kStyleNormal).toString();
    for (QPushButton *b : BoutonsCoupures)
        b->setStyleSheet(normal);
}

bool TFrmCompteEleve::EnSurbrillance(int coupure) const
{
    if (coupure < 0 || coupure >= kNbCoupures)
        return false;
    // There is no separate flag: the highlight is recognised by its style sheet, so the two styles
    // have to differ.
    return BoutonsCoupures[std::size_t(coupure)]->styleSheet() == btnModele->property(kStyleChaud).toString();
}

void TFrmCompteEleve::btnCoupureClick(int coupure)
{
    reinitialiseCouleurs();
    QLineEdit *e = CasesCoupures[std::size_t(coupure)];
    // An empty box, or one that holds no count, counts 0; the box holds four digits.
    const int n = CaisseRepas::LitNombre(e->text());
    // A box at 9998 goes to 9999 and then stays there. Without the test, 10000 would be cut to the
    // box's four digits and read as 1000.
    if (n + 1 < 10000)
        e->setText(QString::number(n + 1));
}

void TFrmCompteEleve::edCoupureEnter(int coupure)
{
    // Clearing all the buttons first keeps the highlight on one denomination at a time.
    reinitialiseCouleurs();
    BoutonsCoupures[std::size_t(coupure)]->setStyleSheet(btnModele->property(kStyleChaud).toString());
}

void TFrmCompteEleve::ed100euroExit() { reinitialiseCouleurs(); }

void TFrmCompteEleve::ed50euroChange()
{
    // A temporary breakdown does the sum, so typing changes no stored payment. The same counts are
    // read again from the boxes when the payment is saved.
    TDetailPaiementLiquide compte;
    CaisseRepas::FixeNombres(compte, nombresSaisis());
    m_montant = compte.CalculMontant();
    lblTotal->setText(CaisseRepas::TexteMontant(m_montant));
    btnValider->show();
}

void TFrmCompteEleve::btnValiderClick()
{
    if (!m_eleve)
        return;
    // Remembered now, because afficheClasse moves the current cell back to the first row.
    const int ligne = grdEleve->currentRow();
    TRepasPaiements *paiements = nullptr;
    // Owns a newly made payment until the save succeeds, so an exception or a refusal frees it.
    // For an existing payment it stays empty.
    std::unique_ptr<TRepasPaiement> nouveau;
    std::unique_ptr<TDetailPaiementLiquide> nouveauDetail;
    bool enregistre = false;
    QString erreur;
    try {
        // Inside the try because reading the year's payments may fail. paiements then stays null,
        // and the failure branch does not search them again.
        paiements = m_eleve->Owner->DonneRepasPaiements();
        TRepasPaiement *paiement = m_paiement;
        // A payment already stored today is changed in place, with its own breakdown; new objects
        // are made only for what is missing.
        TDetailPaiementLiquide *detail = paiement ? paiement->DonneDetailLiquide() : nullptr;
        if (!paiement) {
            nouveau = std::make_unique<TRepasPaiement>();
            paiement = nouveau.get();
        }
        if (!detail) {
            nouveauDetail = std::make_unique<TDetailPaiementLiquide>();
            detail = nouveauDetail.get();
        }
        paiement->ELEVE_ID = m_eleve->ID;
        // For an existing payment these lines write straight into the object the year holds,
        // before anything is stored.
        paiement->MONTANT = m_montant;
        paiement->DATE_PAIEMENT = m_jour;
        paiement->TYPE_PAIEMENT = DEPOT_LIQUIDE;
        paiement->REMARQUE.clear();
        CaisseRepas::FixeNombres(*detail, nombresSaisis());
        // Both or neither; on failure memory is as stored again.
        enregistre = paiements->EnregistrePaiementLiquide(paiement, detail);
    } catch (const EScolaro &e) {
        erreur = e.Message();
    }
    // Reached by an exception or by a plain false from the save; only the exception brings a
    // message to show.
    if (!enregistre) {
        // The panel stays open with its counts; a new payment is dropped (the
        // unique pointers free it) and the grid shows what is stored.
        if (!erreur.isEmpty())
            Interaction::Courante().Erreur(erreur);
        if (paiements) {
            try {
                // Looked up again instead of trusting the old pointer after a failed save, so that
                // the next attempt starts from what memory now holds.
                m_paiement = m_eleve->TrouvePaiementLiquideJour(m_jour);
            } catch (const EScolaro &) {
                m_paiement = nullptr;
            }
        }
        ecritComptes();
        return;
    }
    // Done only after success, since the year's lists own the objects from then on and freeing
    // them here would destroy them twice. When an existing payment was changed, the pointer is
    // empty and release does nothing.
    nouveau.release();       // held by the year's payments now
    nouveauDetail.release(); // held by their breakdowns

    videCases();
    m_montant = 0;
    lblTotal->setText(CaisseRepas::TexteMontant(0));
    // Must precede afficheClasse, which would otherwise see an entry in progress and cancel it.
    PanArgent->hide();
    grdEleve->setEnabled(true);
    afficheClasse();
    if (ligne >= 0 && ligne < grdEleve->rowCount())
        grdEleve->setCurrentCell(ligne, 0);
    reinitialiseCouleurs();
    btnAnnuler->hide();
    // Hidden at the end, as videCases above has shown it again.
    btnValider->hide();
}

void TFrmCompteEleve::btnAnnulerClick()
{
    // The entry lives only in the boxes and in m_montant, so dropping it leaves the stored payment
    // as it was. m_eleve and m_paiement are kept, and the add button can reopen the panel for the
    // same pupil.
    videCases();
    m_montant = 0;
    PanArgent->hide();
    // Enabled before setFocus, because a disabled widget cannot take the focus.
    grdEleve->setEnabled(true);
    grdEleve->setFocus();
    btnAnnuler->hide();
    btnValider->hide();
}

void TFrmCompteEleve::MsgImprimer()
{
    try {
        // A null class is accepted: ImprimeChoixRepas then asks the user to choose one. The sheet
        // is dated with the day the screen was opened.
        Cantine::ImprimeChoixRepas(m_classe, m_jour);
    } catch (const EScolaro &e) {
        Interaction::Courante().Erreur(e.Message());
    }
}
