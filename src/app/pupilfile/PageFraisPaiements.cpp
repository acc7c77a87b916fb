/*
 * Draws a fee statement in a grid and hands the user's changes back to it. The statement m_releve
 * holds the data, and grid row i shows its line i, so rows are never sorted or inserted on their
 * own. A new pupil, a change in services or a return to the tab frees and rebuilds the statement;
 * adding, changing or deleting a line alters it first, then redraws the whole grid from it. The
 * code counts on Total and Balance being the last two lines, and m_selectionSurveillee stays off
 * while the grid is emptied and filled, so that the selection rule doesn't react to half-drawn
 * rows.
 */
#include "app/pupilfile/PageFraisPaiements.h"

#include "app/pupilfile/Frm_Paiement.h"
#include "app/pupilfile/Frm_Signaletique.h"
#include "app/shell/DataRessources.h"
#include "app/ui/ControlHelpers.h"
#include "app/ui/DialogHelpers.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Exceptions.h"
#include "core/platform/Interaction.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace {
// Cells of Total and Balance drawn as raised panels.
constexpr int kRoleRelief = Qt::UserRole + 40;

// Green serves both the label of a VERSEMENT_FRAIS line and a balance of zero or more; changing it
// changes both.
const QColor kVert(0, 128, 0);
const QColor kBleu(0, 0, 255);
const QColor kRouge(255, 0, 0);

void erreur(const EScolaro &e) { Interaction::Courante().Erreur(e.Message()); }

// The paid images centred in their cell, the raised panels of Total and Balance.
class TDelegueReleve : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        if (index.data(kRoleRelief).toBool()) {
            QStyledItemDelegate::paint(p, option, index);
            // Drawn after the cell with no fill brush, so only the one-pixel border is added and
            // the text underneath stays visible.
            qDrawShadePanel(p, o.rect, o.palette, false, 1);
            return;
        }
        if (!o.icon.isNull() && o.text.isEmpty()) {
            const QWidget *w = o.widget;
            QStyle *style = w ? w->style() : nullptr;
            // Copied before the option loses its icon: the style then draws just the background
            // and selection, and the image isn't painted a second time at its usual place on the
            // left.
            const QIcon icone = o.icon;
            o.icon = QIcon();
            o.features &= ~QStyleOptionViewItem::HasDecoration;
            if (style)
                style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
            // In the 50-pixel "Payé" column a 16-pixel image starts 25 - 8 = 17 pixels from the
            // cell's left edge.
            const QRect r = QStyle::alignedRect(o.direction, Qt::AlignCenter, QSize(16, 16), o.rect);
            icone.paint(p, r);
            return;
        }
        QStyledItemDelegate::paint(p, option, index);
    }
};

// Without the shared resources the icon is empty and the cell shows no image; the accessible text
// set in afficheLigne still tells the state.
QIcon imagePaye(bool paye)
{
    TDataRessources *r = TDataRessources::Instance();
    return r ? r->PngImageList16.Icon(paye ? QStringLiteral("paye") : QStringLiteral("nonpaye")) : QIcon();
}
} // namespace

TPageFraisPaiements::TPageFraisPaiements(TFrmSignaletique &ecran) : TPageSignaletique(ecran)
{
    setObjectName(QStringLiteral("TabPaiement"));
    ExecutePaiement = [](TFrmPaiement &f) { return f.exec(); };

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(8, 8, 8, 8);
    auto *outils = new QHBoxLayout;
    SpeedButton1 = AjouteBouton(outils, "SpeedButton1", QStringLiteral("Ajouter un paiement"), "ajouter",
                                QStringLiteral("+"));
    SpeedButton2 = AjouteBouton(outils, "SpeedButton2", QStringLiteral("Supprimer un paiement ou un frais"),
                                "supprimer", QStringLiteral("-"));
    outils->addStretch();
    l->addLayout(outils);

    grdListeFrais = new QTableWidget(this);
    grdListeFrais->setObjectName(QStringLiteral("grdListeFrais"));
    grdListeFrais->setColumnCount(NbColonnes);
    grdListeFrais->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdListeFrais->setSelectionMode(QAbstractItemView::SingleSelection);
    grdListeFrais->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdListeFrais->verticalHeader()->hide();
    grdListeFrais->setItemDelegate(new TDelegueReleve(grdListeFrais));
    QHeaderView *entete = grdListeFrais->horizontalHeader();
    entete->setSectionResizeMode(ColLibelle, QHeaderView::Stretch);
    // Starts at ColMois because the label column stretches over the width the others leave.
    for (int c = ColMois; c < NbColonnes; ++c)
        entete->resizeSection(c, c == ColPaye ? 50 : 110);
    l->addWidget(grdListeFrais, 1);

    connect(SpeedButton1, &QToolButton::clicked, this, &TPageFraisPaiements::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TPageFraisPaiements::SpeedButton2Click);
    // The press signal is needed: the slot reads the mouse buttons still held down, and by the
    // time of a click the button is already released.
    connect(grdListeFrais, &QTableWidget::cellPressed, this, &TPageFraisPaiements::grdListeFraisMouseDown);
    connect(grdListeFrais, &QTableWidget::cellDoubleClicked, this, [this](int, int) { ModifiePaiement(); });
    connect(grdListeFrais, &QTableWidget::currentCellChanged, this, &TPageFraisPaiements::SelectionCelluleFrais);
    // Comes last since it clears the grid, which must exist by then.
    AfficheFraisPaiements(nullptr);
}

QString TPageFraisPaiements::Titre() const { return QStringLiteral("Relevé des frais et des paiements"); }

void TPageFraisPaiements::AfficheEleve(TEleve *eleve) { AfficheFraisPaiements(eleve); }

void TPageFraisPaiements::ServicesModifies() { AfficheFraisPaiements(m_eleve); }

void TPageFraisPaiements::PageActivee() { AfficheFraisPaiements(m_eleve); }

void TPageFraisPaiements::FormClose() { LiberePaiementsTemporaires(); }

// Keeps m_eleve, so the statement can be built again for the same pupil. The grid is emptied along
// with the statement because its label cells were given the addresses of the statement's lines and
// payments.
void TPageFraisPaiements::LiberePaiementsTemporaires()
{
    m_selectionSurveillee = false;
    m_releve.Libere();
    ClearGrid(grdListeFrais, false);
}

TEleve *TPageFraisPaiements::eleveCourant() const
{
    // Compares addresses without following m_eleve. The editing slots do nothing when this gives
    // nullptr, so a change can't reach a pupil who is no longer the current one.
    return m_eleve && m_eleve == GlobalVar().EleveCourant ? m_eleve : nullptr;
}

// ------------------------------------------------------------------ the grid

void TPageFraisPaiements::AfficheFraisPaiements(TEleve *eleve)
{
    LiberePaiementsTemporaires();
    m_eleve = eleve;
    if (eleve) {
        try {
            m_releve.Construit(eleve);
        } catch (const EScolaro &e) {
            // Drops whatever was built before the failure, so the grid is drawn empty rather than
            // with part of a statement.
            m_releve.Libere();
            erreur(e);
        }
    }
    afficheGrille();
}

void TPageFraisPaiements::afficheGrille()
{
    m_selectionSurveillee = false;
    ClearGrid(grdListeFrais, false);
    grdListeFrais->setHorizontalHeaderLabels({QStringLiteral("Libellé des frais"), QStringLiteral("Mois"),
                                              QStringLiteral("Coût"), QStringLiteral("Reçu"),
                                              QStringLiteral("Payé")});
    const int n = m_releve.NbLignes();
    if (n == 0)
        return;
    grdListeFrais->setRowCount(n);
    for (int i = 0; i < n; ++i)
        afficheLigne(i);
    // Going to the last row first scrolls the totals into view, with the selection rule still off.
    // The current cell then moves up to the last data line: with 10 lines, row 9, then row 7. With
    // the two totals alone, n - 3 is -1 and no cell is current.
    grdListeFrais->setCurrentCell(n - 1, ColLibelle);
    m_selectionSurveillee = true;
    grdListeFrais->setCurrentCell(n - 3, ColLibelle);
}

// Can be called again on a drawn row: setItem deletes the item it replaces. The object of the
// label cell is therefore set again after the loop, once the new item is in place.
void TPageFraisPaiements::afficheLigne(int index)
{
    const TLigneReleveFrais &l = m_releve.Lignes().at(std::size_t(index));
    const QStringList textes = l.Textes();
    const bool totaux = l.Genre == TGenreLigneReleveFrais::Total || l.Genre == TGenreLigneReleveFrais::Balance;
    const QColor gris = grdListeFrais->palette().color(QPalette::Disabled, QPalette::Text);
    for (int c = 0; c < NbColonnes; ++c) {
        auto *item = new QTableWidgetItem(textes.value(c));
        // Totals can't be selected but remain enabled, otherwise they would be drawn in the greyed
        // colours of disabled text.
        Qt::ItemFlags drapeaux = Qt::ItemIsEnabled;
        if (!totaux)
            drapeaux |= Qt::ItemIsSelectable;
        item->setFlags(drapeaux);
        if (c == ColCout || c == ColRecu)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (l.Previsionnel)
            item->setForeground(gris);
        // Set after the grey, so it wins on the label: a forecast VERSEMENT_SERVICES line has a
        // blue label and its other cells grey.
        if (c == ColLibelle && l.Famille == VERSEMENT_FRAIS)
            item->setForeground(kVert);
        else if (c == ColLibelle && l.Famille == VERSEMENT_SERVICES)
            item->setForeground(kBleu);
        if (totaux) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            if (c == ColLibelle || c == ColMois) {
                item->setBackground(ControlHelpers::CouleurVcl(16764108));
                item->setTextAlignment(Qt::AlignCenter);
                item->setData(kRoleRelief, true);
            }
            if (l.Genre == TGenreLigneReleveFrais::Balance && (c == ColCout || c == ColRecu))
                item->setForeground(m_releve.Solde() < TMoney() ? kRouge : kVert);
        }
        if (c == ColPaye && l.Marque != TMarquePaye::Aucune) {
            const bool paye = l.Marque == TMarquePaye::Paye;
            item->setIcon(imagePaye(paye));
            // The word goes into the accessible role, not the displayed text, because the delegate
            // centres the image only when the cell has no text.
            item->setData(Qt::AccessibleTextRole, paye ? QStringLiteral("Payé") : QStringLiteral("Non payé"));
        }
        grdListeFrais->setItem(index, c, item);
    }
    const void *objet = l.Ligne ? static_cast<const void *>(l.Ligne) : static_cast<const void *>(l.Paiement);
    if (objet)
        ControlHelpers::SetCellObject(grdListeFrais, index, ColLibelle, objet);
}

// Redraws just the last two rows, rows 8 and 9 of 10, which leaves the current cell and the scroll
// position alone.
void TPageFraisPaiements::afficheTotaux()
{
    const int n = m_releve.NbLignes();
    if (n >= 2) {
        afficheLigne(n - 2);
        afficheLigne(n - 1);
    }
}

void TPageFraisPaiements::SelectionCelluleFrais(int ligne, int colonne, int ancienneLigne, int)
{
    if (!m_selectionSurveillee || ligne < 0 || m_releve.EstLigneDeDonnees(ligne) || m_releve.NbLignes() < 3)
        return;
    // Goes back to the data line just left, or to the last one if there was none. With 10 lines,
    // moving from row 4 to row 9 returns to row 4, in the column aimed at. The call re-enters this
    // slot, which stops at once because the target is a data line.
    const int cible = m_releve.EstLigneDeDonnees(ancienneLigne) ? ancienneLigne : m_releve.NbLignes() - 3;
    grdListeFrais->setCurrentCell(cible, colonne < 0 ? ColLibelle : colonne);
}

// ------------------------------------------------------------- paid toggle

void TPageFraisPaiements::grdListeFraisMouseDown(int ligne, int colonne)
{
    // The left button only: a menu or a stray button never changes what is paid.
    if (colonne != ColPaye || QApplication::mouseButtons() != Qt::LeftButton || !eleveCourant()
        || !m_releve.EstLigneDeDonnees(ligne))
        return;
    try {
        if (m_releve.BasculePaye(ligne)) {
            afficheLigne(ligne);
            afficheTotaux();
        }
    } catch (const EScolaro &e) {
        erreur(e);
        // The row is drawn again from the statement after a failure too, so the image and totals
        // show what the statement now holds.
        afficheLigne(ligne);
        afficheTotaux();
    }
}

// --------------------------------------------------------- the user's lines

void TPageFraisPaiements::SpeedButton1Click()
{
    if (!eleveCourant())
        return;
    TFrmPaiement f(this);
    if (ExecutePaiement(f) != QDialog::Accepted)
        return;
    try {
        m_releve.AjouteLigneLibre(f.Saisie());
    } catch (const EScolaro &e) {
        erreur(e);
    }
    // Runs after a failure as well, so the grid matches the statement; a cancelled dialog has
    // already returned and leaves the grid untouched.
    afficheGrille();
}

void TPageFraisPaiements::ModifiePaiement()
{
    // A null result covers both a pupil no longer current and a row that isn't a free line, so a
    // double click there opens nothing.
    TFraisEleve *ligne = eleveCourant() ? m_releve.LigneLibre(grdListeFrais->currentRow()) : nullptr;
    if (!ligne)
        return;
    TFrmPaiement f(this);
    // The dialog must receive the line's present values before it opens; the line itself is
    // changed only after acceptance.
    f.FixeSaisie(TReleveFraisPaiements::SaisieDe(*ligne));
    if (ExecutePaiement(f) != QDialog::Accepted)
        return;
    try {
        m_releve.ModifieLigneLibre(ligne, f.Saisie());
    } catch (const EScolaro &e) {
        erreur(e);
    }
    afficheGrille();
}

void TPageFraisPaiements::SpeedButton2Click()
{
    const int ligne = grdListeFrais->currentRow();
    if (!eleveCourant() || !m_releve.LigneSupprimable(ligne))
        return;
    const int reponse = TaskDialog(tdkQuestion, QStringLiteral("Confirmation"), m_releve.QuestionSuppression(ligne),
                                   QString(), {}, {QStringLiteral("Oui"), QStringLiteral("Non")});
    // "Oui" is the first button; any other answer leaves the line in place.
    if (reponse != kPremierBouton)
        return;
    try {
        m_releve.Supprime(ligne);
    } catch (const EScolaro &e) {
        erreur(e);
    }
    afficheGrille();
}
