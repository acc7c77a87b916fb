/*
 * Shows the fee catalogue in a grid and lets the user create, change, charge and delete fees. Each
 * filled grid row carries its TFrais pointer; entering a row puts that fee in the form and checks
 * the pupils it is charged to in the tree, with a mark on those who have paid. The Msg commands
 * move m_mode between consultation, new and modification, and saving writes the fee first, then
 * the pupils read back from the tree. FormShow must run before any of this, as it fills the
 * combos, the grid and the tree. Changes made by the program are wrapped in a TProgramme so that
 * they are not taken for user actions.
 */
#include "app/finance/Frm_ListeFrais.h"

#include "app/shell/ArbreEleves.h"
#include "app/shell/DataRessources.h"
#include "app/ui/BandeauTitre.h"
#include "app/ui/ControlHelpers.h"
#include "app/ui/DialogHelpers.h"
#include "app/ui/Sablier.h"
#include "core/finance/AffectationFrais.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Frais.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Kalistra_Global.h"
#include "core/model/ReleveFraisPaiements.h"
#include "core/platform/Interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
// The paid mark of a tree node: its state (state image 28 of the former
// screen) and its picture (the tag shown in front of the text).
constexpr int kRoleEtatPaye = Qt::UserRole + 40;
constexpr int kRoleImagePaye = Qt::UserRole + 41;

void erreur(const EScolaro &e) { Interaction::Courante().Erreur(e.Message()); }

// Takes the picture from the shared resources and falls back on the style's standard icon when the
// resources are not there or have no such picture.
QIcon image(const QString &nom, QStyle::StandardPixmap repli)
{
    if (TDataRessources *r = TDataRessources::Instance()) {
        const QIcon i = r->PngImageList16.Icon(nom);
        if (!i.isNull())
            return i;
    }
    return QApplication::style()->standardIcon(repli);
}

QIcon imagePaye() { return image(QStringLiteral("paye"), QStyle::SP_DialogApplyButton); }
QIcon imageNonPaye() { return image(QStringLiteral("nonpaye"), QStyle::SP_DialogCancelButton); }

// The flags leave out ItemIsEditable, so a cell can be selected but not typed into.
QTableWidgetItem *cellule(const QString &texte)
{
    auto *item = new QTableWidgetItem(texte);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// French keeps the singular for zero: 0 élève, 1 élève, 2 élèves.
QString texteEleves(int n)
{
    return QString::number(n) + (n < 2 ? QStringLiteral(" élève") : QStringLiteral(" élèves"));
}

// Children before their parent, so that a site is judged on classes already marked.
void postOrdre(QTreeWidgetItem *noeud, QList<QTreeWidgetItem *> &ordre)
{
    for (int i = 0; i < noeud->childCount(); ++i)
        postOrdre(noeud->child(i), ordre);
    ordre << noeud;
}
} // namespace

// While the program changes checks and marks, the tree's change signal is not
// a click of the user.
class TFrmListeFrais::TProgramme
{
public:
    // A counter and not a flag, because these objects nest: AfficheElevesFrais holds one while
    // EffaceCoches makes another. The count goes 0, 1, 2, 1, 0, and signals are heard again only
    // when the outermost one ends; a flag would be cleared by the inner one.
    explicit TProgramme(TFrmListeFrais &f) : m_f(f) { ++m_f.m_programme; }
    ~TProgramme() { --m_f.m_programme; }
    TProgramme(const TProgramme &) = delete;
    TProgramme &operator=(const TProgramme &) = delete;

private:
    TFrmListeFrais &m_f;
};

// ------------------------------------------------------------------ statics

const QStringList &TFrmListeFrais::LibellesMois()
{
    // Built once, at the first call. Entry 0 is blank and entries 1 to 10 are the months, so a
    // position in this list is also the position in cmbMois.
    static const QStringList l = [] {
        QStringList r{QString()};
        for (int i = 1; i <= 10; ++i)
            r << NomMoisReleve(MoisDuChoix(i));
        return r;
    }();
    return l;
}

int TFrmListeFrais::MoisDeLEntree(int index) { return MoisDuChoix(index); }

int TFrmListeFrais::EntreeDuMois(int mois) { return ChoixDuMois(mois); }

QString TFrmListeFrais::TexteMontant(const TMoney &montant)
{
    QString t = montant.ToShortText();
    const QString marque = QLocale().decimalPoint();
    if (marque != QLatin1String(","))
        t.replace(QLatin1Char(','), marque);
    return t;
}

std::optional<TMoney> TFrmListeFrais::LitMontant(const QString &texte, QString *erreur)
{
    QString t = texte.trimmed();
    // An empty field is not an error: it gives a default TMoney. An empty optional is kept for a
    // text that cannot be read, with the reason in erreur.
    if (t.isEmpty())
        return TMoney();
    // The money parser reads the Belgian way ("," decimal, "." thousands): a
    // workstation that writes "." for decimals writes "," for thousands.
    if (QLocale().decimalPoint() == QLatin1String(".")) {
        // Both marks are exchanged in a single pass, so 1,250.50 becomes 1.250,50. Two successive
        // replacements would merge them, the second also changing what the first had just written.
        for (QChar &c : t)
            if (c == QLatin1Char('.'))
                c = QLatin1Char(',');
            else if (c == QLatin1Char(','))
                c = QLatin1Char('.');
    }
    return TMoney::Parse(t, erreur);
}

// The state is what gets saved as paid for a pupil, while ImagePaye only tells whether the picture
// is shown. A parent can have the picture without the state. A null node, or one without the data,
// reads as false.
bool TFrmListeFrais::EtatPaye(const QTreeWidgetItem *noeud)
{
    return noeud && noeud->data(0, kRoleEtatPaye).toBool();
}

bool TFrmListeFrais::ImagePaye(const QTreeWidgetItem *noeud)
{
    return noeud && noeud->data(0, kRoleImagePaye).toBool();
}

// ------------------------------------------------------------------ window

TFrmListeFrais::TFrmListeFrais(QWidget *parent) : TFrmTravail(parent)
{
    setObjectName(QStringLiteral("FrmListeFrais"));
    // Kept as a replaceable function. "Non" is the default button, so pressing Enter by reflex
    // does not delete anything.
    ConfirmeSuppression = [this](const QString &question) {
        QMessageBox boite(QMessageBox::Question, QApplication::applicationDisplayName(), question,
                          QMessageBox::Yes | QMessageBox::No, this);
        boite.setDefaultButton(QMessageBox::No);
        return boite.exec() == QMessageBox::Yes;
    };

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    TDataRessources *r = TDataRessources::Instance();
    racine->addWidget(new TBandeauTitre(QStringLiteral("Liste des frais"),
                                        r ? r->PngImageList32.Icon(QStringLiteral("frais")) : QIcon(), this));

    auto *corps = new QWidget(this);
    auto *lc = new QVBoxLayout(corps);
    lc->setContentsMargins(8, 8, 8, 8);

    grdListeFrais = new QTableWidget(0, NbColonnes, corps);
    grdListeFrais->setObjectName(QStringLiteral("grdListeFrais"));
    grdListeFrais->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdListeFrais->setSelectionMode(QAbstractItemView::SingleSelection);
    grdListeFrais->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdListeFrais->verticalHeader()->setVisible(false);
    grdListeFrais->horizontalHeader()->setSectionResizeMode(ColLibelle, QHeaderView::Stretch);
    grdListeFrais->setColumnWidth(ColMontant, 110);
    grdListeFrais->setColumnWidth(ColMois, 110);
    grdListeFrais->setColumnWidth(ColEleves, 110);
    lc->addWidget(grdListeFrais, 2);

    auto *bas = new QHBoxLayout;
    PanBottom = new QWidget(corps);
    PanBottom->setObjectName(QStringLiteral("PanBottom"));
    auto *formulaire = new QFormLayout(PanBottom);
    edLibelle = new QLineEdit(PanBottom);
    edLibelle->setObjectName(QStringLiteral("edLibelle"));
    edLibelle->setMaxLength(200); // LIBELLE VARCHAR(200)
    formulaire->addRow(QStringLiteral("Libellé du frais:"), edLibelle);
    edCout = new QLineEdit(PanBottom);
    edCout->setObjectName(QStringLiteral("edCout"));
    edCout->setAlignment(Qt::AlignRight);
    edCout->setMaximumWidth(120);
    auto *ligneCout = new QHBoxLayout;
    ligneCout->addWidget(edCout);
    ligneCout->addWidget(new QLabel(QStringLiteral("euros"), PanBottom));
    ligneCout->addStretch();
    formulaire->addRow(QStringLiteral("Montant total :"), ligneCout);
    cmbMois = new QComboBox(PanBottom);
    cmbMois->setObjectName(QStringLiteral("cmbMois"));
    cmbMois->setMinimumWidth(140);
    formulaire->addRow(QStringLiteral("Imputé au mois de:"), cmbMois);
    lblConcerne = new QLabel(QStringLiteral("Le frais concerne:"), PanBottom);
    cmbConcerne = new QComboBox(PanBottom);
    cmbConcerne->setObjectName(QStringLiteral("cmbConcerne"));
    // Every fee is charged to the pupils checked in the tree: the choice is
    // kept for the fee's column, never offered.
    lblConcerne->setVisible(false);
    cmbConcerne->setVisible(false);
    cbFraisPrevisionnel = new QCheckBox(QStringLiteral("Frais prévisionnel"), PanBottom);
    cbFraisPrevisionnel->setObjectName(QStringLiteral("cbFraisPrevisionnel"));
    cbFraisNonObligatoire = new QCheckBox(QStringLiteral("Frais non obligatoire"), PanBottom);
    cbFraisNonObligatoire->setObjectName(QStringLiteral("cbFraisNonObligatoire"));
    cbService = new QCheckBox(QStringLiteral("Service"), PanBottom);
    cbService->setObjectName(QStringLiteral("cbService"));
    formulaire->addRow(QString(), cbFraisPrevisionnel);
    formulaire->addRow(QString(), cbFraisNonObligatoire);
    formulaire->addRow(QString(), cbService);
    btnFraisPaye = new QToolButton(PanBottom);
    btnFraisPaye->setObjectName(QStringLiteral("btnFraisPaye"));
    btnFraisPaye->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnFraisPaye->setText(QStringLiteral("Mode frais non payés"));
    btnFraisPaye->setIcon(imageNonPaye());
    btnFraisPaye->setMinimumHeight(30);
    formulaire->addRow(QString(), btnFraisPaye);
    connect(btnFraisPaye, &QToolButton::clicked, this, [this] { btnFraisPayeClick(); });
    bas->addWidget(PanBottom, 1);

    Panel2 = new QWidget(corps);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *l2 = new QVBoxLayout(Panel2);
    l2->setContentsMargins(0, 0, 0, 0);
    tvEleve = new QTreeWidget(Panel2);
    tvEleve->setObjectName(QStringLiteral("tvEleve"));
    tvEleve->setHeaderHidden(true);
    tvEleve->setIconSize(QSize(16, 16));
    l2->addWidget(tvEleve);
    // itemChanged is sent for any change to a node, its icon and paid data included, not just its
    // check box. The counter test keeps out the changes made by this class.
    connect(tvEleve, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *noeud, int colonne) {
        if (m_programme == 0 && colonne == 0)
            tvEleveCheckBoxClick(noeud, noeud->checkState(0) == Qt::Checked);
    });
    bas->addWidget(Panel2, 1);
    lc->addLayout(bas, 3);
    racine->addWidget(corps, 1);

    AdvOfficeStatusBar1 = new QStatusBar(this);
    AdvOfficeStatusBar1->setObjectName(QStringLiteral("AdvOfficeStatusBar1"));
    AdvOfficeStatusBar1->setSizeGripEnabled(false);
    lblStatut = new QLabel(AdvOfficeStatusBar1);
    pbStatut = new QProgressBar(AdvOfficeStatusBar1);
    pbStatut->setRange(0, 100);
    pbStatut->setMaximumWidth(220);
    pbStatut->setVisible(false);
    AdvOfficeStatusBar1->addWidget(lblStatut, 1);
    AdvOfficeStatusBar1->addPermanentWidget(pbStatut);
    racine->addWidget(AdvOfficeStatusBar1);

    // The signal is also sent when only the column changes, and with row -1 when no cell is
    // current. Neither may reload the form, since that would throw away what is being typed.
    connect(grdListeFrais, &QTableWidget::currentCellChanged, this,
            [this](int ligne, int, int ancienne, int) {
                if (m_programme == 0 && ligne >= 0 && ligne != ancienne)
                    grdListeFraisEnterCell(ligne);
            });
}

TFrmListeFrais::~TFrmListeFrais() { QuitteListeFormes(); }

void TFrmListeFrais::showEvent(QShowEvent *event)
{
    TFrmTravail::showEvent(event);
    if (!m_montre) {
        m_montre = true;
        FormShow();
    }
}

// The order matters: the combos need their entries before AfficheFrais can select one, and the
// tree needs its nodes before the pupils of the fee can be checked. selectionneLigne is silent, so
// the first fee is shown by an explicit call.
void TFrmListeFrais::FormShow()
{
    m_fraisCourant = nullptr;
    m_modeFraisPayes = false;
    m_mode = MODE_CONSULTATION;
    FillComboBox(cmbConcerne, LibellesCiblesFrais());
    FillComboBox(cmbMois, LibellesMois());
    rendEditable(false);
    RemplitGrille();
    selectionneLigne(0);
    remplitArbre();
    AfficheFrais(FraisDeLaLigne(0));
    grdListeFrais->setFocus();
}

void TFrmListeFrais::remplitArbre()
{
    TProgramme p(*this);
    // The map points at tree nodes, so it is emptied before the tree is filled again and rebuilt
    // from the new ones. Only nodes that stand for a pupil enter it; classes and other parents do
    // not.
    m_noeudsEleves.clear();
    FillPupilTree(tvEleve, 1, false);
    for (QTreeWidgetItemIterator it(tvEleve); *it; ++it) {
        (*it)->setFlags((*it)->flags() | Qt::ItemIsUserCheckable);
        (*it)->setCheckState(0, Qt::Unchecked);
        if (const TEleve *e = EleveDuNoeud(*it))
            m_noeudsEleves.insert(e, *it);
    }
    tvEleve->expandAll();
}

void TFrmListeFrais::rendEditable(bool editable)
{
    // Locks or opens the form and the tree together. m_arbreLecture is kept as well because
    // tvEleveCheckBoxClick relies on it to undo a click while the tree is locked.
    SetControlsReadOnly(PanBottom, !editable);
    SetControlsReadOnly(Panel2, !editable);
    btnFraisPaye->setEnabled(editable);
    m_arbreLecture = !editable;
}

TFrais *TFrmListeFrais::FraisDeLaLigne(int ligne) const
{
    // Gives nullptr for a row outside the grid, such as the -1 of a grid without a current row,
    // and for a row that holds no fee. Callers depend on this and test the result instead of the
    // index.
    if (ligne < 0 || ligne >= grdListeFrais->rowCount())
        return nullptr;
    return static_cast<TFrais *>(const_cast<void *>(ControlHelpers::CellObject(grdListeFrais, ligne, ColLibelle)));
}

void TFrmListeFrais::selectionneLigne(int ligne)
{
    // The selection moves without running grdListeFraisEnterCell; a caller that wants the fee
    // shown must ask for it. A row outside the grid changes nothing.
    TProgramme p(*this);
    if (ligne >= 0 && ligne < grdListeFrais->rowCount())
        grdListeFrais->setCurrentCell(ligne, ColLibelle);
}

// -------------------------------------------------------------------- grid

void TFrmListeFrais::RemplitGrille()
{
    TProgramme p(*this);
    ClearGrid(grdListeFrais, false);
    grdListeFrais->setHorizontalHeaderLabels({QStringLiteral("Libellé du frais"), QStringLiteral("Montant"),
                                              QStringLiteral("Mois"), QStringLiteral("Élèves")});
    if (TListeFrais *catalogue = GlobalVar().ListeFrais.get()) {
        // In modification mode AfficheFraisGrille would first search the grid for each fee. The
        // mode is put back afterwards because a refill can happen in the middle of a save.
        const quint8 mode = m_mode;
        m_mode = MODE_CONSULTATION; // every fee at the top, then sorted
        for (int i = 0; i < catalogue->Count(); ++i)
            AfficheFraisGrille(catalogue->DonneFrais(i));
        m_mode = mode;
    }
    TrieGrille();
}

void TFrmListeFrais::AfficheFraisGrille(TFrais *frais)
{
    if (!frais)
        return;
    TProgramme p(*this);
    int ligne = -1;
    // Only a modified fee can already have a row, and it is looked up by pointer, since two fees
    // may share a label. When it is not found, it is added at the top like a new one.
    if (m_mode == MODE_MODIFICATION) {
        for (int r = 0; r < grdListeFrais->rowCount() && ligne < 0; ++r)
            if (FraisDeLaLigne(r) == frais)
                ligne = r;
    }
    if (ligne < 0) {
        // The first row is taken when it holds no fee (the empty row of an
        // empty grid); judged by its fee, not its text, so that a fee with a
        // blank label is never written over.
        if (grdListeFrais->rowCount() == 0 || FraisDeLaLigne(0))
            grdListeFrais->insertRow(0);
        ligne = 0;
    }
    afficheLigne(ligne, frais);
}

void TFrmListeFrais::afficheLigne(int ligne, TFrais *frais)
{
    grdListeFrais->setItem(ligne, ColLibelle, cellule(frais->LIBELLE));
    auto *montant = cellule(TexteMontant(frais->COUT));
    montant->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grdListeFrais->setItem(ligne, ColMontant, montant);
    // value() gives an empty text for an index outside the list, where at() would not allow it.
    grdListeFrais->setItem(ligne, ColMois, cellule(LibellesMois().value(EntreeDuMois(frais->MOIS))));
    grdListeFrais->setItem(ligne, ColEleves, cellule(texteEleves(frais->CalculNbEleves())));
    // Attached last: setItem deletes the previous label item with everything it carried, so a
    // pointer set before it would be lost.
    ControlHelpers::SetCellObject(grdListeFrais, ligne, ColLibelle, frais);
}

void TFrmListeFrais::TrieGrille()
{
    TProgramme p(*this);
    SortGridByColumn(grdListeFrais, ColLibelle);
}

// -------------------------------------------------------------- showing a fee

void TFrmListeFrais::quitteEdition()
{
    // Leaves editing without saving and without a question. Whatever was typed or checked is
    // simply replaced by the next fee shown.
    rendEditable(false);
    m_mode = MODE_CONSULTATION;
    m_fraisCourant = nullptr;
}

void TFrmListeFrais::grdListeFraisEnterCell(int ligne)
{
    quitteEdition();
    AfficheFrais(FraisDeLaLigne(ligne));
}

void TFrmListeFrais::AfficheFrais(TFrais *frais)
{
    // Without a fee the form and the checks are emptied, so nothing of the previous one stays on
    // screen.
    if (!frais) {
        ClearControls(PanBottom);
        EffaceCoches();
        return;
    }
    edLibelle->setText(frais->LIBELLE);
    edCout->setText(TexteMontant(frais->COUT));
    // A stored type with no entry in the combo selects nothing (-1) instead of a wrong entry.
    cmbConcerne->setCurrentIndex(frais->TYPE_FRAIS < cmbConcerne->count() ? frais->TYPE_FRAIS : -1);
    cbFraisPrevisionnel->setChecked(frais->FLG_PREVISIONNEL);
    cbFraisNonObligatoire->setChecked(frais->FLG_NON_OBLIGATOIRE);
    cbService->setChecked(frais->FLG_SERVICE);
    cmbMois->setCurrentIndex(EntreeDuMois(frais->MOIS));
    // The fields are already filled when the pupils are read, so a failure here is reported and
    // leaves the fee itself visible.
    try {
        AfficheElevesFrais(frais);
    } catch (const EScolaro &e) {
        erreur(e);
    }
}

void TFrmListeFrais::fixeImage(QTreeWidgetItem *noeud, bool image)
{
    // An invalid QVariant removes the mark instead of storing false; ImagePaye reads both as
    // false.
    noeud->setData(0, kRoleImagePaye, image ? QVariant(true) : QVariant());
    noeud->setIcon(0, image ? imagePaye() : QIcon());
}

// Sets the state and the picture together. MarqueParentsPayes calls fixeImage directly, so a
// parent's picture can change without its state.
void TFrmListeFrais::fixeMarque(QTreeWidgetItem *noeud, bool etat, bool image)
{
    noeud->setData(0, kRoleEtatPaye, etat ? QVariant(true) : QVariant());
    fixeImage(noeud, image);
}

void TFrmListeFrais::AfficheElevesFrais(TFrais *frais)
{
    TProgramme p(*this);
    EffaceCoches();
    if (!frais)
        return;
    // The fee gives its pupils' keys as text, hence the conversion of e->ID. The set avoids going
    // through the whole list again for each node.
    const QStringList &ids = frais->DonneEleves();
    const QSet<QString> charges(ids.cbegin(), ids.cend());
    for (QTreeWidgetItemIterator it(tvEleve); *it; ++it) {
        TEleve *e = EleveDuNoeud(*it);
        if (!e || !charges.contains(QString::number(e->ID))) {
            UncheckTreeNode(*it);
            continue;
        }
        CheckTreeNode(*it);
        // A pupil without a line is checked but not marked. For a fee of 50, 20 received leaves
        // the pupil checked and unpaid, 50 marks the pupil as paid; a fee of 0 with 0 received
        // also counts as paid.
        const TFraisEleve *ligne = e->DonneFrais()->TrouveParFrais(frais->ID);
        // Paid when what was received is the fee's cost, wherever it was recorded.
        if (ligne && ligne->MONTANT_VERSE == frais->COUT)
            fixeMarque(*it, true, true);
    }
    // The parents come last because they are judged on the checks and marks just given to their
    // children.
    CheckCompleteParents(tvEleve);
    MarqueParentsPayes();
}

void TFrmListeFrais::EffaceCoches()
{
    TProgramme p(*this);
    for (QTreeWidgetItemIterator it(tvEleve); *it; ++it) {
        UncheckTreeNode(*it);
        fixeMarque(*it, false, false);
    }
}

void TFrmListeFrais::MarqueEnfants(QTreeWidgetItem *noeud, bool marque)
{
    if (!noeud)
        return;
    TProgramme p(*this);
    for (int i = 0; i < noeud->childCount(); ++i) {
        QTreeWidgetItem *enfant = noeud->child(i);
        // The check, the state and the picture follow the same value, so a child that is unchecked
        // also loses its paid mark.
        enfant->setCheckState(0, marque ? Qt::Checked : Qt::Unchecked);
        fixeMarque(enfant, marque, marque);
    }
}

bool TFrmListeFrais::EnfantsTousPayes(const QTreeWidgetItem *noeud) const
{
    // A node without children is not "all paid"; otherwise an empty class would get the mark. A
    // pupil who is not charged has no paid state, so one such pupil is enough to keep the class
    // unmarked.
    if (!noeud || noeud->childCount() == 0)
        return false;
    for (int i = 0; i < noeud->childCount(); ++i) {
        const QTreeWidgetItem *enfant = noeud->child(i);
        // A class counts as paid once all its pupils are.
        if (!EtatPaye(enfant) && !(enfant->childCount() > 0 && ImagePaye(enfant)))
            return false;
    }
    return true;
}

void TFrmListeFrais::MarqueParentsPayes()
{
    TProgramme p(*this);
    QList<QTreeWidgetItem *> ordre;
    for (int i = 0; i < tvEleve->topLevelItemCount(); ++i)
        postOrdre(tvEleve->topLevelItem(i), ordre);
    // Pupils are skipped, as their marks are the input here. A parent is touched only when its
    // picture has to change.
    for (QTreeWidgetItem *n : ordre) {
        if (n->childCount() == 0)
            continue;
        const bool payes = EnfantsTousPayes(n);
        if (payes != ImagePaye(n))
            fixeImage(n, payes);
    }
}

bool TFrmListeFrais::EstMarquePaye(const TEleve *eleve) const
{
    // A pupil the tree does not show has no node and reads as not paid.
    return EtatPaye(m_noeudsEleves.value(eleve, nullptr));
}

// --------------------------------------------------------------- tree clicks

void TFrmListeFrais::tvEleveCheckBoxClick(QTreeWidgetItem *noeud, bool coche)
{
    if (!noeud)
        return;
    // The check states changed below send itemChanged again; without this guard each of them would
    // come back here as a new click.
    TProgramme p(*this);
    if (m_arbreLecture) {
        // Qt has already changed the box when the signal arrives, so a locked tree puts it back by
        // setting the opposite value.
        noeud->setCheckState(0, coche ? Qt::Unchecked : Qt::Checked);
        return;
    }
    // Unchecking takes the paid marks away in either mode. Checking in paid mode marks the node
    // and its children as paid, while in unpaid mode it only checks them and leaves the marks
    // alone.
    if (!coche) {
        MarqueEnfants(noeud, false);
        fixeMarque(noeud, false, false);
    } else if (m_modeFraisPayes) {
        MarqueEnfants(noeud, true);
        fixeMarque(noeud, true, true);
    } else {
        CheckChildNodes(noeud, true);
    }
}

void TFrmListeFrais::btnFraisPayeClick()
{
    // Affects the clicks that follow; nodes already checked keep the marks they have.
    m_modeFraisPayes = !m_modeFraisPayes;
    btnFraisPaye->setText(m_modeFraisPayes ? QStringLiteral("Mode frais déjà payés")
                                           : QStringLiteral("Mode frais non payés"));
    btnFraisPaye->setIcon(m_modeFraisPayes ? imagePaye() : imageNonPaye());
}

// ------------------------------------------------------------------ commands

void TFrmListeFrais::MsgNouveau()
{
    // The mode is set before editing opens, and no fee object exists yet: MsgEnregistrer creates
    // it once the entries have been accepted.
    m_fraisCourant = nullptr;
    m_mode = MODE_NOUVEAU;
    EffaceCoches();
    ClearControls(PanBottom);
    rendEditable(true);
    cmbConcerne->setCurrentIndex(0);
    edLibelle->setFocus();
}

void TFrmListeFrais::MsgModifier()
{
    // Without a fee on the current row the mode is left alone and the form stays locked.
    TFrais *frais = FraisDeLaLigne(grdListeFrais->currentRow());
    m_fraisCourant = frais;
    if (!frais)
        return;
    m_mode = MODE_MODIFICATION;
    rendEditable(true);
}

QList<TEleve *> TFrmListeFrais::DonneElevesARetirer(TFrais *frais, const QList<TEleve *> &coches)
{
    // With no fee or no pupils loaded there is nobody to withdraw.
    if (!frais || !GlobalVar().Eleves)
        return {};
    // Only a pupil the tree shows can have been unchecked.
    return ElevesARetirer(*frais, *GlobalVar().Eleves, coches,
                          [this](const TEleve *e) { return m_noeudsEleves.contains(e); });
}

void TFrmListeFrais::montrePanneaux()
{
    pbStatut->setValue(0);
    pbStatut->setVisible(true);
}

bool TFrmListeFrais::AffecteFrais(TFrais *frais, const QList<TEleveCoche> &ajouts, const QList<TEleve *> &retraits)
{
    // No fee means nothing to charge, which counts as complete. Otherwise the result is that of
    // the core function, and false tells MsgEnregistrer that the charging did not finish.
    if (!frais)
        return true;
    TSablier sablier;
    // The status bar shows its two panels while the pupils are gone through.
    struct TPanneaux
    {
        TFrmListeFrais &f;
        explicit TPanneaux(TFrmListeFrais &f) : f(f) { f.montrePanneaux(); }
        // Runs on an exception as well, so the progress bar does not stay on screen after a failed
        // charging.
        ~TPanneaux()
        {
            f.pbStatut->setVisible(false);
            f.lblStatut->clear();
        }
    } panneaux(*this);
    return ::AffecteFrais(*frais, ajouts, retraits, [this](const QString &texte, int pourcent) {
        lblStatut->setText(texte);
        pbStatut->setValue(pourcent);
        // The event loop does not run during this work, so the bar is painted at once instead of
        // waiting for an update at the end.
        AdvOfficeStatusBar1->repaint();
    });
}

void TFrmListeFrais::MsgEnregistrer()
{
    const bool nouveau = m_mode == MODE_NOUVEAU;
    // Saving does nothing in consultation, or in modification without a current fee.
    if (!nouveau && !(m_mode == MODE_MODIFICATION && m_fraisCourant))
        return;
    TListeFrais *catalogue = GlobalVar().ListeFrais.get();
    if (!catalogue)
        return;
    // Entry 0 is the blank one and -1 means no selection; both are refused before anything has
    // been changed.
    if (cmbMois->currentIndex() <= 0) {
        ShowWarning(QStringLiteral("Un mois d'imputation est obligatoire."));
        cmbMois->setFocus();
        return;
    }
    QString raison;
    const std::optional<TMoney> cout = LitMontant(edCout->text(), &raison);
    if (!cout) {
        // A typo must not become a fee of 0 rewritten on every paid line.
        TaskDialog(tdkWarning, QStringLiteral("Attention"), QStringLiteral("Le montant introduit est incorrect !"),
                   raison, {}, {QStringLiteral("Ok")});
        edCout->setFocus();
        edCout->selectAll();
        return;
    }

    TFrais *frais = nouveau ? new TFrais : m_fraisCourant;
    // The entries are written straight into the shared fee object, so its former values are kept
    // here to be put back if the database refuses them.
    struct TValeurs
    {
        QString Libelle;
        TMoney Cout;
        quint8 Type;
        int Mois;
        bool Prev, NonOblig, Service;
    } const avant{frais->LIBELLE, frais->COUT, frais->TYPE_FRAIS, frais->MOIS,
                  frais->FLG_PREVISIONNEL, frais->FLG_NON_OBLIGATOIRE, frais->FLG_SERVICE};
    frais->LIBELLE = edLibelle->text();
    frais->COUT = *cout;
    frais->TYPE_FRAIS = CIBLE_ELEVE;
    frais->MOIS = MoisDeLEntree(cmbMois->currentIndex());
    frais->FLG_PREVISIONNEL = cbFraisPrevisionnel->isChecked();
    frais->FLG_NON_OBLIGATOIRE = cbFraisNonObligatoire->isChecked();
    frais->FLG_SERVICE = cbService->isChecked();

    // The fee row first: a new fee has its key before any line refers to it.
    catalogue->AjouteFrais(frais);
    try {
        catalogue->Enregistre();
    } catch (const EScolaro &e) {
        // Contains is tested before the fee is read, because the catalogue may have dropped it
        // during the failed save. A new fee still at -1 has no key, so it is taken out of the
        // catalogue and then deleted.
        if (nouveau) {
            if (catalogue->Contains(frais) && frais->ID == -1) {
                catalogue->SupprimeFrais(frais);
                delete frais;
            }
        } else if (catalogue->Contains(frais)) {
            frais->LIBELLE = avant.Libelle;
            frais->COUT = avant.Cout;
            frais->TYPE_FRAIS = avant.Type;
            frais->MOIS = avant.Mois;
            frais->FLG_PREVISIONNEL = avant.Prev;
            frais->FLG_NON_OBLIGATOIRE = avant.NonOblig;
            frais->FLG_SERVICE = avant.Service;
            // The rereading is an extra attempt to match the database. If it fails too, the values
            // just restored stay, and only the first error is shown.
            try {
                catalogue->Reread(frais);
            } catch (const EScolaro &) {
            }
        }
        erreur(e);
        if (!nouveau && !catalogue->Contains(frais)) {
            // Deleted by another workstation meanwhile: the grid follows.
            RemplitGrille();
            selectionneLigne(0);
            // Besides showing another fee, this goes through quitteEdition, which resets
            // m_fraisCourant; it would otherwise still point to the fee that is gone.
            grdListeFraisEnterCell(0);
        }
        return;
    }
    if (frais->ID == -1) {
        // No key from the counter (the user has been told): nothing is charged.
        catalogue->SupprimeFrais(frais);
        delete frais;
        return;
    }

    QList<TEleve *> coches;
    QList<TEleveCoche> ajouts;
    // The tree is the only source for who is charged: coches serves to find who must be withdrawn,
    // ajouts also carries whether each pupil is marked as paid.
    for (QTreeWidgetItemIterator it(tvEleve); *it; ++it) {
        TEleve *e = EleveDuNoeud(*it);
        if (e && IsTreeNodeChecked(*it)) {
            coches << e;
            ajouts.append({e, EtatPaye(*it)});
        }
    }
    // Stays false when the charging throws, so an error and an unfinished run take the same path
    // below.
    bool complet = false;
    try {
        const QList<TEleve *> retraits = DonneElevesARetirer(frais, coches);
        complet = AffecteFrais(frais, ajouts, retraits);
    } catch (const EScolaro &e) {
        erreur(e);
    }
    // Pupils may have changed even if the charging stopped halfway. The known list is dropped
    // before the row is written, because the row shows their number.
    frais->InvalideEleves();
    // Must run while m_mode still has its value from the start: modification rewrites the existing
    // row, new inserts one. Changing the mode first would give a modified fee a second row.
    AfficheFraisGrille(frais);
    if (!complet) {
        // The fee is stored: saving again rewrites this fee, never a second one.
        m_fraisCourant = frais;
        m_mode = MODE_MODIFICATION;
        TrieGrille();
        TProgramme p(*this);
        // Sorting may have moved the fee, so its row is found again by pointer. The guard above
        // keeps this selection from running grdListeFraisEnterCell, which would end the editing
        // that has to stay open.
        FindGridRowByObject(grdListeFrais, ColLibelle, frais, true);
        return;
    }
    TrieGrille();
    m_mode = MODE_CONSULTATION;
    rendEditable(false);
    {
        TProgramme p(*this);
        FindGridRowByObject(grdListeFrais, ColLibelle, frais, true);
    }
    // The selection was made silently, so the fee is shown here explicitly, with the checks and
    // marks taken from the stored data instead of the clicks.
    grdListeFraisEnterCell(grdListeFrais->currentRow());
}

void TFrmListeFrais::MsgSupprimer()
{
    TListeFrais *catalogue = GlobalVar().ListeFrais.get();
    if (!catalogue || catalogue->Count() == 0)
        return;
    TFrais *frais = FraisDeLaLigne(grdListeFrais->currentRow());
    m_fraisCourant = frais;
    if (!frais)
        return;
    if (!ConfirmeSuppression(QStringLiteral("Voulez-vous supprimer ce frais ?\nATTENTION : Le montant de ce frais "
                                            "sera supprimé chez tous les élèves concerné.")))
        return;
    {
        TProgramme p(*this);
        // Makes the fee's row the current one again after the question, since the removal further
        // down works on the current row. If the row is no longer there, nothing is deleted.
        if (!FindGridRowByObject(grdListeFrais, ColLibelle, frais, true))
            return;
    }
    try {
        const QList<TEleve *> eleves = GlobalVar().Eleves ? ElevesDuFrais(*frais, *GlobalVar().Eleves)
                                                          : QList<TEleve *>();
        TSablier sablier;
        montrePanneaux();
        // Hides the progress on every way out of the block, exceptions included.
        auto fin = qScopeGuard([this] {
            pbStatut->setVisible(false);
            lblStatut->clear();
        });
        SupprimeFraisEtLignes(*catalogue, frais, eleves, [this](const QString &texte, int pourcent) {
            lblStatut->setText(texte);
            pbStatut->setValue(pourcent);
            AdvOfficeStatusBar1->repaint();
        });
    } catch (const ESuppressionFrais &e) {
        ShowWarning(e.Message());
        // Some pupils may already have lost their line when the deletion stops, so the fee's list
        // of pupils is dropped here and in the handler below. The fee keeps its row.
        frais->InvalideEleves();
        return;
    } catch (const EScolaro &e) {
        erreur(e);
        frais->InvalideEleves();
        return;
    }
    m_fraisCourant = nullptr;
    {
        TProgramme p(*this);
        // The last row is blanked, not removed. Its new cells carry no fee, so FraisDeLaLigne(0)
        // gives nullptr and AfficheFraisGrille takes this row for the next fee.
        if (grdListeFrais->rowCount() <= 1) {
            for (int c = 0; c < grdListeFrais->columnCount(); ++c)
                grdListeFrais->setItem(0, c, cellule(QString()));
            ClearControls(PanBottom);
        } else {
            grdListeFrais->removeRow(grdListeFrais->currentRow());
        }
    }
    // The silent selection is followed by an explicit display: the first remaining fee, or an
    // empty form when only the blank row is left.
    selectionneLigne(0);
    grdListeFraisEnterCell(0);
}
