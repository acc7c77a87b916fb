/*
 * Takes meal orders for a class on a given day, in a grid with one row per pupil and one column
 * per meal choice. FormShow resets the screen and fills the class list, choosing a class or moving
 * the day goes through afficheClasse, and a click on a cell stores or withdraws a choice at once.
 * The variant sets the columns and the rules: one watches ticket balances and incomplete orders,
 * the other checks the money on the account before ticking. The day, the class, the cached ticket
 * balances and the row lock are shared by the handlers. Column numbers from 1 up are also the
 * choice numbers passed to the Reservation functions.
 */
#include "app/canteen/Frm_Reservation.h"

#include "app/canteen/CantineCommun.h"
#include "app/shell/DataRessources.h"
#include "app/ui/BandeauTitre.h"
#include "app/ui/ControlHelpers.h"
#include "app/ui/DialogHelpers.h"
#include "app/ui/GrilleCellules.h"
#include "core/model/Classe_Commande.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Ticket.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Exceptions.h"
#include "core/platform/Horloge.h"
#include "core/platform/Interaction.h"
#include "core/toolbox/ToolBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <optional>

namespace {

// Splits a 0xRRGGBB value: 0xFF8000 gives red 255, green 128 and blue 0. Bits above the lowest 24
// are dropped.
QColor couleur(quint32 rgb) { return QColor(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF); }

// Handed to Reservation::PrixRepas as its means of reading the numbered settings.
QString lecteurParametre(int numero) { return GlobalVar().Parametre(numero); }

} // namespace

// The variant is set before construit runs, because the labels, the number of columns and the
// header font depend on it. The classes are not loaded here but in FormShow.
TFrmReservationCommune::TFrmReservationCommune(TVarianteReservation variante, QWidget *parent)
    : TFrmTravail(parent), m_variante(variante), m_jour(Horloge::Aujourdhui())
{
    construit();
}

void TFrmReservationCommune::construit()
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    const TDataRessources *r = TDataRessources::Instance();
    AdvSmoothLabel2 = new TBandeauTitre(QStringLiteral("Réservation des repas"),
                                        r ? r->PngImageList32.Icon(QStringLiteral("reservation")) : QIcon(), this);
    l->addWidget(AdvSmoothLabel2);

    auto *contenu = new QVBoxLayout;
    contenu->setContentsMargins(10, 4, 10, 10);
    contenu->setSpacing(8);
    l->addLayout(contenu, 1);

    auto *haut = new QHBoxLayout;
    cmbClasse = new QComboBox(this);
    cmbClasse->setObjectName(QStringLiteral("cmbClasse"));
    cmbClasse->setMinimumWidth(220);
    haut->addWidget(cmbClasse);
    haut->addStretch();
    contenu->addLayout(haut);

    lblIndisponible = Cantine::CreeLigneIndisponible(this);
    contenu->addWidget(lblIndisponible);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto *p = new QHBoxLayout(Panel1);
    p->setContentsMargins(10, 6, 10, 6);
    p->setSpacing(12);
    auto *jour = new QVBoxLayout;
    lblClasse = Cantine::Etiquette(QString(), Panel1, true);
    lblClasse->setObjectName(QStringLiteral("lblClasse"));
    QFont grand = lblClasse->font();
    grand.setPointSize(grand.pointSize() + 4);
    lblClasse->setFont(grand);
    lblDate = Cantine::Etiquette(QString(), Panel1, true);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    jour->addWidget(lblClasse);
    jour->addWidget(lblDate);
    p->addLayout(jour);
    btnReculeDate = new QPushButton(QStringLiteral("<"), Panel1);
    btnReculeDate->setObjectName(QStringLiteral("btnReculeDate"));
    btnAvanceDate = new QPushButton(QStringLiteral(">"), Panel1);
    btnAvanceDate->setObjectName(QStringLiteral("btnAvanceDate"));
    for (QPushButton *b : {btnReculeDate, btnAvanceDate}) {
        b->setFixedSize(36, 36);
        QFont f = b->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 4);
        b->setFont(f);
        p->addWidget(b);
    }
    p->addStretch();
    auto *comptes = new QGridLayout;
    comptes->setHorizontalSpacing(8);
    comptes->addWidget(Cantine::Etiquette(QStringLiteral("Repas Chauds :"), Panel1), 0, 0);
    lblTitreSandwich = Cantine::Etiquette(m_variante == TVarianteReservation::Ancienne
                                              ? QStringLiteral("Sandwiches / Dagos: ")
                                              : QStringLiteral("Soupe: "),
                                          Panel1);
    comptes->addWidget(lblTitreSandwich, 1, 0);
    comptes->addWidget(Cantine::Etiquette(QStringLiteral("Eleves sans repas :"), Panel1), 2, 0);
    lblRepasChaud = Cantine::Etiquette(QString(), Panel1, true);
    lblRepasChaud->setObjectName(QStringLiteral("lblRepasChaud"));
    lblSandwich = Cantine::Etiquette(QString(), Panel1, true);
    lblSandwich->setObjectName(QStringLiteral("lblSandwich"));
    lblSansRepas = Cantine::Etiquette(QString(), Panel1, true);
    lblSansRepas->setObjectName(QStringLiteral("lblSansRepas"));
    comptes->addWidget(lblRepasChaud, 0, 1);
    comptes->addWidget(lblSandwich, 1, 1);
    comptes->addWidget(lblSansRepas, 2, 1);
    p->addLayout(comptes);
    contenu->addWidget(Panel1);

    grdEleve = new TGrilleCellules(this);
    grdEleve->setObjectName(QStringLiteral("grdEleve"));
    // Column 0 is the pupil's name and the meal choices follow, so a column number can be used
    // directly as a choice number.
    grdEleve->setColumnCount(1 + Reservation::NombreColonnesRepas(m_variante));
    grdEleve->setColumnWidth(0, 240);
    for (int c = 1; c < grdEleve->columnCount(); ++c)
        grdEleve->setColumnWidth(c, 80);
    if (m_variante == TVarianteReservation::Ancienne) {
        QFont f = grdEleve->horizontalHeader()->font();
        f.setBold(true);
        f.setPointSize(8);
        grdEleve->horizontalHeader()->setFont(f);
    }
    grdEleve->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    contenu->addWidget(grdEleve, 1);

    PanEleve = new QFrame(this);
    PanEleve->setObjectName(QStringLiteral("PanEleve"));
    PanEleve->setFrameShape(QFrame::StyledPanel);
    auto *pe = new QHBoxLayout(PanEleve);
    pe->setContentsMargins(10, 6, 10, 6);
    lblNomEleve = Cantine::Etiquette(QString(), PanEleve, true);
    lblNomEleve->setObjectName(QStringLiteral("lblNomEleve"));
    lblTicket = Cantine::Etiquette(QString(), PanEleve, true);
    lblTicket->setObjectName(QStringLiteral("lblTicket"));
    pe->addWidget(lblNomEleve);
    pe->addSpacing(24);
    pe->addWidget(lblTicket);
    pe->addStretch();
    contenu->addWidget(PanEleve);
    // Takes the room the hidden grid leaves, so that the rest stays at the top.
    contenu->addStretch();

    // These stay hidden until a class is chosen; afficheClasse shows them.
    grdEleve->hide();
    Panel1->hide();
    PanEleve->hide();

    // activated is sent for a choice made by the user, not when code fills the list or sets its
    // index, so opening the screen does not display a class through this path. It is also sent
    // when the same class is picked again.
    connect(cmbClasse, &QComboBox::activated, this, [this] { cmbClasseChange(); });
    connect(grdEleve, &TGrilleCellules::CelluleCliquee, this, &TFrmReservationCommune::grdEleveClickCell);
    connect(grdEleve, &QTableWidget::currentCellChanged, this,
            [this](int ligne, int colonne, int, int) { grdEleveSelectCell(ligne, colonne); });
    // The grid asks this function before it leaves a row; false means that the row must not
    // change.
    grdEleve->ChangementLigne = [this](int actuelle, int nouvelle) { return grdEleveRowChanging(actuelle, nouvelle); };
    connect(btnReculeDate, &QPushButton::clicked, this, &TFrmReservationCommune::btnReculeDateClick);
    connect(btnAvanceDate, &QPushButton::clicked, this, &TFrmReservationCommune::btnAvanceDateClick);
}

// A spontaneous show comes from the window system, for instance when a minimised window is
// restored. Resetting then would lose the day and the class being worked on.
void TFrmReservationCommune::showEvent(QShowEvent *event)
{
    TFrmTravail::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Starts afresh at each show: back to today, no class, no row lock and no cached balance, so that
// tickets changed elsewhere in the meantime are counted again.
void TFrmReservationCommune::FormShow()
{
    // Teacher mode stays on today.
    const bool professeur = GlobalVar().ModeProfesseur;
    btnReculeDate->setVisible(!professeur);
    btnAvanceDate->setVisible(!professeur);
    m_jour = Horloge::Aujourdhui();
    m_classe = nullptr;
    m_verrou = false;
    m_soldesTickets.clear();
    lblDate->setText(FormatDayMonthWithWeekday(m_jour));
    grdEleve->hide();
    Panel1->hide();
    PanEleve->hide();
    Cantine::OuvreListeClasses(cmbClasse, lblIndisponible);
}

// clearContents deletes the cells but keeps the rows and columns, so it also removes the pupil
// pointers attached to the cells.
void TFrmReservationCommune::ecritEntetes()
{
    grdEleve->clearContents();
    QStringList entetes;
    for (int c = 0; c < grdEleve->columnCount(); ++c)
        entetes << Reservation::EnteteColonne(m_variante, c);
    grdEleve->setHorizontalHeaderLabels(entetes);
}

// Choosing a class counts the balances anew. The day arrows call afficheClasse directly and keep
// those already counted.
void TFrmReservationCommune::cmbClasseChange()
{
    m_soldesTickets.clear();
    afficheClasse();
}

void TFrmReservationCommune::afficheClasse()
{
    // Rebuilding the rows and setting the current cell would otherwise send currentCellChanged and
    // refresh the pupil line on a half-filled grid. The line is therefore refreshed by hand at the
    // end.
    const QSignalBlocker bloque(grdEleve);
    ecritEntetes();
    m_classe = Cantine::ClasseChoisie(cmbClasse);
    if (!m_classe) {
        // No class shown: nothing of the previous one stays on the screen.
        grdEleve->setRowCount(0);
        grdEleve->hide();
        Panel1->hide();
        PanEleve->hide();
        return;
    }
    lblClasse->setText(m_classe->DonneLibelle());
    const int n = m_classe->DonneNbEleves();
    grdEleve->setRowCount(n);
    const int nbColonnes = grdEleve->columnCount();
    for (int i = 0; i < n; ++i) {
        TEleve *e = m_classe->DonneEleve(i);
        // The cells must exist before the row is filled: apparenceLigne uses them without a test.
        // The pupil is attached to column 0 next, since ecritCoches and apparenceLigne find it
        // through EleveDeLigne.
        for (int c = 0; c < nbColonnes; ++c)
            grdEleve->setItem(i, c, new QTableWidgetItem);
        grdEleve->item(i, 0)->setText(e->DonneNomPrenom());
        ControlHelpers::SetCellObject(grdEleve, i, 0, e);
        ecritCoches(i);
        apparenceLigne(i);
    }
    actualiseCompteurs();
    grdEleve->show();
    Panel1->show();
    grdEleve->setFocus();
    // Starts on the first meal choice of the first pupil. In an empty class the current row is -1,
    // for which afficheLigneEleve hides the pupil panel.
    if (n > 0)
        grdEleve->setCurrentCell(0, 1);
    afficheLigneEleve(grdEleve->currentRow());
}

// Reads the pointer that afficheClasse attached to column 0. A row of -1, which Qt uses for no
// current row, is out of range and gives nullptr. The cast only removes the const of the stored
// pointer; the grid does not own the pupil.
TEleve *TFrmReservationCommune::EleveDeLigne(int ligne) const
{
    if (!m_classe || ligne < 0 || ligne >= grdEleve->rowCount())
        return nullptr;
    return static_cast<TEleve *>(const_cast<void *>(ControlHelpers::CellObject(grdEleve, ligne, 0)));
}

// An empty result means that the count failed, which differs from a balance of 0. A failure is
// shown but not cached, so the next request counts again. Whatever changes a pupil's tickets must
// remove the entry first, as the click does.
std::optional<int> TFrmReservationCommune::soldeTickets(TEleve *eleve)
{
    // A pupil's tickets change only by the clicks on its row: the balance is
    // counted once over its whole history, not at every day shown.
    const auto connu = m_soldesTickets.constFind(eleve);
    if (connu != m_soldesTickets.constEnd())
        return *connu;
    try {
        const int solde = eleve->DonneTickets()->CalculSolde();
        m_soldesTickets.insert(eleve, solde);
        return solde;
    } catch (const EScolaro &e) {
        Interaction::Courante().Erreur(e.Message());
    }
    return std::nullopt;
}

// The text of the cell is the tick itself: the column heading when chosen, empty otherwise. A
// click therefore reverses what the user sees.
bool TFrmReservationCommune::cocheeALEcran(int ligne, int colonne) const
{
    const QTableWidgetItem *item = grdEleve->item(ligne, colonne);
    return item && !item->text().isEmpty();
}

// Takes the ticks from the order held by the model, and overwrites ticked and empty cells alike,
// so it also puts a row right after a failed store. With no order for the day, EstCochee receives
// a null pointer.
void TFrmReservationCommune::ecritCoches(int ligne)
{
    TEleve *e = EleveDeLigne(ligne);
    if (!e)
        return;
    const TCommande *commande = e->TrouveCommandeJour(m_jour);
    for (int c = 1; c < grdEleve->columnCount(); ++c)
        if (QTableWidgetItem *item = grdEleve->item(ligne, c))
            item->setText(Reservation::EstCochee(commande, c) ? Reservation::EnteteColonne(m_variante, c) : QString());
}

// The first variant handled only centres its cells. The other puts the name in bold and colours it
// when tickets are missing: -1 is coloured, 0 is not.
void TFrmReservationCommune::apparenceLigne(int ligne)
{
    TEleve *e = EleveDeLigne(ligne);
    if (!e)
        return;
    QTableWidgetItem *nom = grdEleve->item(ligne, 0);
    nom->setTextAlignment(Qt::AlignCenter);
    if (m_variante == TVarianteReservation::Actuelle) {
        for (int c = 1; c < grdEleve->columnCount(); ++c)
            grdEleve->item(ligne, c)->setTextAlignment(Qt::AlignCenter);
        return;
    }
    QFont f = grdEleve->font();
    f.setBold(true);
    f.setPointSize(9);
    nom->setFont(f);
    const std::optional<int> solde = soldeTickets(e);
    // An unknown balance is not coloured either. The empty brush is needed to remove a colour left
    // from before, when the balance is no longer negative.
    if (solde && *solde < 0)
        nom->setBackground(couleur(Reservation::kFondTicketsManquants));
    else
        nom->setBackground(QBrush());
}

// Asks the model for the three counts instead of counting the cells, so it must be called after
// the order has been stored or restored.
void TFrmReservationCommune::actualiseCompteurs()
{
    if (!m_classe)
        return;
    TEleves *eleves = m_classe->Owner;
    lblRepasChaud->setText(QString::number(eleves->CalculNbRepasClasse(m_classe, m_jour)));
    lblSandwich->setText(QString::number(eleves->CalculNbSandwichsClasse(m_classe, m_jour)));
    lblSansRepas->setText(QString::number(eleves->CalculNbSansCommandeClasse(m_classe, m_jour)));
}

void TFrmReservationCommune::grdEleveSelectCell(int ligne, int)
{
    afficheLigneEleve(ligne);
}

// Shows the name with either the ticket balance or the account balance, depending on the variant.
// If the balance cannot be read its label is emptied, so the previous pupil's figure does not stay
// beside the new name.
void TFrmReservationCommune::afficheLigneEleve(int ligne)
{
    TEleve *e = EleveDeLigne(ligne);
    if (!e) {
        PanEleve->hide();
        return;
    }
    lblNomEleve->setText(e->DonneNomPrenom());
    if (m_variante == TVarianteReservation::Ancienne) {
        const std::optional<int> solde = soldeTickets(e);
        if (solde) {
            const Reservation::TLigneTickets t = Reservation::LigneTickets(*solde);
            lblTicket->setText(t.Texte);
            QPalette pal = lblTicket->palette();
            pal.setColor(QPalette::WindowText, couleur(t.Couleur));
            lblTicket->setPalette(pal);
        } else {
            lblTicket->clear();
        }
    } else {
        try {
            lblTicket->setText(Reservation::LigneSoldeCompte(e->CalculTotalPaiementsRepas()));
        } catch (const EScolaro &ex) {
            lblTicket->clear();
            Interaction::Courante().Erreur(ex.Message());
        }
    }
    PanEleve->show();
}

// Judges the order of the row being left, not of the one being entered. With an incomplete order
// it refuses the move and sets m_verrou, which makes grdEleveClickCell ignore clicks on other
// rows. With no pupil on the current row there is nothing to check.
bool TFrmReservationCommune::grdEleveRowChanging(int ligneActuelle, int)
{
    if (m_variante != TVarianteReservation::Ancienne)
        return true;
    TEleve *e = EleveDeLigne(ligneActuelle);
    if (!e || e->EstCommandeValide(m_jour))
        return true;
    m_verrou = true;
    ShowWarning(QStringLiteral("Attention le choix du sandwich est incomplet !"));
    return false;
}

void TFrmReservationCommune::grdEleveClickCell(int ligne, int colonne)
{
    // A click on the name column is not a choice.
    if (colonne < 1 || colonne > Reservation::NombreColonnesRepas(m_variante))
        return;
    TEleve *eleve = EleveDeLigne(ligne);
    if (!eleve)
        return;
    // After a refused move the current row stays the same, yet the click on the other row can
    // still arrive; it must not order a meal for that pupil.
    if (m_verrou && ligne != grdEleve->currentRow())
        return;

    const Reservation::TPrix prix = Reservation::PrixRepas(m_variante, eleve->DonneNiveau(), lecteurParametre);
    // Without a price nothing is stored, not even a withdrawal, because the amount is passed with
    // each store.
    if (!prix.Montant) {
        Interaction::Courante().Erreur(prix.Erreur);
        return;
    }
    const bool cocher = !cocheeALEcran(ligne, colonne);
    // Only ticking needs money: a withdrawal is possible whatever the balance. If the total cannot
    // be read, the click is dropped before the order is touched.
    if (cocher && m_variante == TVarianteReservation::Actuelle) {
        TMoney total;
        try {
            total = eleve->CalculTotalPaiementsRepas();
        } catch (const EScolaro &e) {
            Interaction::Courante().Erreur(e.Message());
            return;
        }
        if (!Reservation::SoldeSuffisant(m_variante, colonne, total, *prix.Montant)) {
            ShowWarning(QStringLiteral("Solde insuffisant"));
            return;
        }
    }

    // An existing order is changed in place, before it is known whether the store will succeed.
    // That is why the failure branch rewrites the row from the model.
    TCommande *commande = eleve->TrouveCommandeJour(m_jour);
    // A new order is the screen's until it is stored; a failed store gives it back.
    std::unique_ptr<TCommande> nouvelle;
    if (!commande) {
        nouvelle = std::make_unique<TCommande>();
        commande = nouvelle.get();
    }
    // Coche returns the columns it had to empty to make room for the new choice; their cells are
    // cleared once the store has succeeded.
    QVector<int> videes;
    if (cocher)
        videes = Reservation::Coche(*commande, colonne, m_variante);
    else
        Reservation::Decoche(*commande, colonne);

    bool enregistre = false;
    QString erreur;
    // Removed before the attempt, so that the balance is counted again whether the store succeeds
    // or fails.
    m_soldesTickets.remove(eleve);
    try {
        enregistre = eleve->EnregistreCommande(commande, m_jour, *prix.Montant);
    } catch (const EScolaro &e) {
        erreur = e.Message();
    } catch (const std::exception &e) {
        erreur = QString::fromUtf8(e.what());
    }
    if (!enregistre) {
        // Memory is as stored again: the row, the counts and the pupil line show it.
        nouvelle.reset();
        // The pupil is read again only after an exception. A store that just returns false gives
        // no message here, and the row is simply redrawn.
        if (!erreur.isEmpty()) {
            Interaction::Courante().Erreur(erreur);
            relitEleve(eleve);
        }
        ecritCoches(ligne);
        apparenceLigne(ligne);
        actualiseCompteurs();
        afficheLigneEleve(ligne);
        return;
    }
    // Done only after a successful store: released earlier, a failed order would have no owner;
    // kept, it would be deleted twice.
    nouvelle.release(); // held by the orders collection now

    // On success only the cells that changed are written: first the emptied choices, then the one
    // clicked.
    for (int c : videes)
        if (QTableWidgetItem *item = grdEleve->item(ligne, c))
            item->setText(QString());
    grdEleve->item(ligne, colonne)->setText(cocher ? Reservation::EnteteColonne(m_variante, colonne) : QString());

    grdEleve->viewport()->update();
    // This and the pupil line use the new ticket balance, since the cached one was removed before
    // the store.
    apparenceLigne(ligne);
    actualiseCompteurs();
    afficheLigneEleve(ligne);
    // The lock is lifted even if the order is still incomplete; grdEleveRowChanging checks it
    // again at the next move to another row.
    m_verrou = false;
}

// The order objects may differ after this, so callers find the order again with
// TrouveCommandeJour, as ecritCoches does, and keep no earlier pointer. The tickets are released
// and the cached balance dropped together, so that the next count does not mix old and new data.
void TFrmReservationCommune::relitEleve(TEleve *eleve)
{
    // Another workstation may have stored this pupil's order of the day: read
    // its orders and tickets again, so that the next click starts from them.
    try {
        eleve->Owner->DonneCommandes()->RelitCommandesEleve(eleve->ID);
        eleve->LibereTickets();
        m_soldesTickets.remove(eleve);
    } catch (const EScolaro &e) {
        Interaction::Courante().Erreur(e.Message());
    }
}

// Reservation chooses the previous day. The date must change before afficheClasse, which reads
// m_jour for the ticks and the counts; it also puts the current cell back on the first pupil.
void TFrmReservationCommune::btnReculeDateClick()
{
    m_jour = Reservation::JourPrecedent(m_jour);
    lblDate->setText(FormatDayMonthWithWeekday(m_jour));
    afficheClasse();
}

void TFrmReservationCommune::btnAvanceDateClick()
{
    m_jour = Reservation::JourSuivant(m_jour);
    lblDate->setText(FormatDayMonthWithWeekday(m_jour));
    afficheClasse();
}

// Prints for the class and day on the screen. m_classe is passed as it stands, null when no class
// is chosen, and an error is shown rather than passed on to the shell.
void TFrmReservationCommune::MsgImprimer()
{
    try {
        Cantine::ImprimeChoixRepas(m_classe, m_jour);
    } catch (const EScolaro &e) {
        Interaction::Courante().Erreur(e.Message());
    }
}

// Selects the variant with tickets: names coloured on a negative balance, a check when leaving a
// row, and no account balance check in the click handler before ticking.
TFrmReservation::TFrmReservation(QWidget *parent) : TFrmReservationCommune(TVarianteReservation::Ancienne, parent) {}
