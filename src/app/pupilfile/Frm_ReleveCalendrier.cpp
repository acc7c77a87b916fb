/*
 * Paints on a calendar the days on which the current pupil has a counted study or meal reading,
 * and stores a new reading when a day is activated. The first show runs Initialise, which takes
 * the month and kind the caller left in DateAffichee and TypeReleve, then AfficheReleves
 * recomputes and paints the marks. Choosing another kind repaints everything, while a stored
 * reading marks just its own day. Closing passes through done, which writes the month back for the
 * caller. The pupil and the presences are read from GlobalVar at each step and may be absent.
 */
#include "app/pupilfile/Frm_ReleveCalendrier.h"

#include "app/shell/DataRessources.h"
#include "app/ui/BandeauTitre.h"
#include "app/ui/ControlHelpers.h"
#include "app/ui/DialogHelpers.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Classe_TarifGarderie.h"
#include "core/model/Kalistra_Global.h"
#include "core/model/ReleveServices.h"
#include "core/platform/Exceptions.h"
#include "core/platform/Horloge.h"
#include "core/platform/Interaction.h"
#include "core/toolbox/ToolBox.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {
// The marker colours as the school's screens always had them (blue, green, red from the high byte).
constexpr quint32 COULEUR_ETUDES = 16765615;
// Read from the high byte, 16697833 is 0xFEC9E9: blue 254, green 201, red 233. The studies value,
// 0xFFD2AF, gives blue 255, green 210, red 175.
constexpr quint32 COULEUR_REPAS = 16697833;
} // namespace

TFrmReleveCalendrier::TFrmReleveCalendrier(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmReleveCalendrier"));
    setWindowTitle(QStringLiteral("Relevé des services"));
    FixeFondDialogue(*this);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 8);
    TDataRessources *r = TDataRessources::Instance();
    Bandeau = new TBandeauTitre(QStringLiteral("Gestion des relevés des services sur calendrier"),
                                r ? r->PngImageList32.Icon(QStringLiteral("calendrier")) : QIcon(), this);
    l->addWidget(Bandeau);

    auto *g = new QGridLayout;
    g->setContentsMargins(12, 4, 12, 4);
    g->addWidget(new QLabel(QStringLiteral("Nom de l'élève :"), this), 0, 0);
    lblNom = new QLabel(this);
    lblNom->setObjectName(QStringLiteral("lblNom"));
    QFont gras = lblNom->font();
    gras.setBold(true);
    lblNom->setFont(gras);
    g->addWidget(lblNom, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Type de relevé :"), this), 1, 0);
    cmbTypeReleve = new QComboBox(this);
    cmbTypeReleve->setObjectName(QStringLiteral("cmbTypeReleve"));
    // The position in the list is the kind itself: cmbTypeReleveChange stores the index in
    // TypeReleve and Initialise sets it back, so the order must follow CALENDRIER_ETUDES and
    // CALENDRIER_REPAS.
    cmbTypeReleve->addItem(r ? r->PngImageList16.Icon(QStringLiteral("etude")) : QIcon(), QStringLiteral("etudes"));
    cmbTypeReleve->addItem(r ? r->PngImageList16.Icon(QStringLiteral("cuisine")) : QIcon(), QStringLiteral("repas"));
    // A combo box selects its first entry by itself as it is filled; -1 returns it to no choice.
    cmbTypeReleve->setCurrentIndex(-1);
    g->addWidget(cmbTypeReleve, 1, 1);
    g->setColumnStretch(1, 1);
    l->addLayout(g);

    PlannerCalendar1 = new QCalendarWidget(this);
    PlannerCalendar1->setObjectName(QStringLiteral("PlannerCalendar1"));
    // French day and month names whatever the workstation's locale.
    PlannerCalendar1->setLocale(QLocale(QLocale::French, QLocale::Belgium));
    PlannerCalendar1->setFirstDayOfWeek(Qt::Monday);
    PlannerCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    PlannerCalendar1->setGridVisible(true);
    PlannerCalendar1->setMinimumSize(420, 260);
    auto *c = new QHBoxLayout;
    c->setContentsMargins(12, 0, 12, 0);
    c->addWidget(PlannerCalendar1);
    l->addLayout(c, 1);

    auto *boutons = new QHBoxLayout;
    boutons->setContentsMargins(12, 0, 12, 0);
    boutons->addStretch();
    btnFermer = new QPushButton(QStringLiteral("Fermer"), this);
    btnFermer->setObjectName(QStringLiteral("btnFermer"));
    // Push buttons in a dialog are auto-default, so Enter could press this one. With both settings
    // off, Enter on a day activates that day instead of closing the dialog.
    btnFermer->setDefault(false);
    btnFermer->setAutoDefault(false);
    boutons->addWidget(btnFermer);
    l->addLayout(boutons);

    connect(btnFermer, &QPushButton::clicked, this, &QDialog::accept);
    // The activated signal comes from the user's choice alone, so setting the index in Initialise
    // does not trigger a second repaint.
    connect(cmbTypeReleve, &QComboBox::activated, this, &TFrmReleveCalendrier::cmbTypeReleveChange);
    // A double click (or Enter) on a day.
    connect(PlannerCalendar1, &QCalendarWidget::activated, this, &TFrmReleveCalendrier::AjouteReleveJour);
}

QColor TFrmReleveCalendrier::CouleurGenre(int genre)
{
    if (genre == CALENDRIER_ETUDES)
        return ControlHelpers::CouleurVcl(COULEUR_ETUDES);
    if (genre == CALENDRIER_REPAS)
        return ControlHelpers::CouleurVcl(COULEUR_REPAS);
    return {};
}

void TFrmReleveCalendrier::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can receive several show events, for instance when restored after being minimised.
    // The flag keeps these from undoing the month and kind the user has since chosen.
    if (!m_initialise) {
        m_initialise = true;
        Initialise();
    }
}

void TFrmReleveCalendrier::Initialise()
{
    TGlobalVar &g = GlobalVar();
    const TEleve *eleve = g.EleveCourant;
    lblNom->setText(eleve ? eleve->DonneNomPrenom() : QString());
    if (g.Eleves) {
        QDate debut, fin;
        SchoolYearRange(g.Eleves->AnneeScolaire, debut, fin);
        PlannerCalendar1->setDateRange(debut, fin);
    }
    const QDate jour = DateAffichee.isValid() ? DateAffichee : Horloge::Aujourdhui();
    // A day outside the year is brought to its nearest bound by the calendar.
    PlannerCalendar1->setSelectedDate(jour);
    // Read back because the calendar may have moved the day into the range: with a range ending on
    // 30 June, 15 July becomes 30 June and the June page is opened.
    const QDate montre = PlannerCalendar1->selectedDate();
    PlannerCalendar1->setCurrentPage(montre.year(), montre.month());
    cmbTypeReleve->setCurrentIndex(TypeReleve == CALENDRIER_ETUDES || TypeReleve == CALENDRIER_REPAS ? TypeReleve : -1);
    AfficheReleves();
}

void TFrmReleveCalendrier::AfficheReleves()
{
    // A null date clears the formats of all days. Doing this before the checks leaves a blank
    // calendar when there is no pupil or no kind.
    PlannerCalendar1->setDateTextFormat(QDate(), QTextCharFormat());
    TGlobalVar &g = GlobalVar();
    const TEleve *eleve = g.EleveCourant;
    if (!eleve || !g.Presences || !g.Eleves
        || (TypeReleve != CALENDRIER_ETUDES && TypeReleve != CALENDRIER_REPAS))
        return;
    QDate debut, fin;
    SchoolYearRange(g.Eleves->AnneeScolaire, debut, fin);
    TListeDetail detail;
    // Studies are computed with the second-child flag and meals with the pupil's level; both fill
    // the same detail list, from which the days are taken.
    if (TypeReleve == CALENDRIER_ETUDES)
        g.Presences->CalculEtude(eleve->ID, g.Eleves->AnneeScolaire, eleve->FLG_2E_ENFANT, &detail, debut, fin);
    else
        g.Presences->CalculRepas(eleve->ID, g.Eleves->AnneeScolaire, eleve->DonneNiveau(), &detail, debut, fin);
    for (const TLigneDetail &d : detail)
        if (d.Releve)
            marque(d.Releve->DATE_RELEVE, TypeReleve);
}

void TFrmReleveCalendrier::marque(const QDate &jour, int genre)
{
    QTextCharFormat f;
    f.setBackground(CouleurGenre(genre));
    f.setFontWeight(QFont::Bold);
    PlannerCalendar1->setDateTextFormat(jour, f);
}

QColor TFrmReleveCalendrier::Marque(const QDate &jour) const
{
    const QBrush fond = PlannerCalendar1->dateTextFormat(jour).background();
    // No brush means the day was never marked or was cleared, hence the invalid colour.
    return fond.style() == Qt::NoBrush ? QColor() : fond.color();
}

void TFrmReleveCalendrier::cmbTypeReleveChange(int index)
{
    TypeReleve = index;
    AfficheReleves();
}

void TFrmReleveCalendrier::AjouteReleveJour(const QDate &jour)
{
    const int j = jour.dayOfWeek();
    // Days without a reading are ignored silently, before the kind is even checked.
    if (j == Qt::Wednesday || j == Qt::Saturday || j == Qt::Sunday)
        return;
    if (TypeReleve != CALENDRIER_ETUDES && TypeReleve != CALENDRIER_REPAS) {
        Interaction::Courante().Message(QStringLiteral("Veuillez sélectionner un type de relevé"));
        return;
    }
    TGlobalVar &g = GlobalVar();
    const TEleve *eleve = g.EleveCourant;
    if (!eleve || !g.Presences)
        return;
    try {
        // The day is marked only once the reading is reported as stored; a refusal or an error
        // leaves the calendar as it was.
        if (EnregistreReleveCalendrier(*g.Presences, eleve->ID, TypeReleve, jour, g.TarifsGarderies.get()))
            marque(jour, TypeReleve);
    } catch (const EScolaro &e) {
        Interaction::Courante().Erreur(e.Message());
    }
}

void TFrmReleveCalendrier::MemoriseDate()
{
    // The first of the month stands for the whole page: with March 2024 shown, 1 March 2024 is
    // kept and becomes the selected day at the next opening.
    DateAffichee = QDate(PlannerCalendar1->yearShown(), PlannerCalendar1->monthShown(), 1);
}

// Both accept and reject end here, so the month is kept whether the dialog is closed by its button
// or by Escape.
void TFrmReleveCalendrier::done(int resultat)
{
    MemoriseDate();
    QDialog::done(resultat);
}
