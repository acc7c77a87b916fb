/*
 * Builds the monthly services page and keeps its grid in step with the shared readings held by
 * GlobalVar(). The pupil comes from AfficheEleve and the month from Ecran.MoisChoisi, which
 * cmbMoisChange writes; AfficheReleveServices combines both into a tree of services with their
 * readings. Each child row carries the address of its reading, which the delete button gets back
 * through ReleveDe. The handlers that add, delete or open the calendar let the shared data change
 * first and then rebuild the whole grid, so no row is patched in place.
 */
#include "app/pupilfile/PageServices.h"

#include "app/pupilfile/DocumentAccueilExtrascolaire.h"
#include "app/pupilfile/Frm_AjoutReleve.h"
#include "app/pupilfile/Frm_ReleveCalendrier.h"
#include "app/pupilfile/Frm_Signaletique.h"
#include "app/ui/ControlHelpers.h"
#include "app/ui/DialogHelpers.h"
#include "core/model/Classe_ActiviteEleve.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Implantation.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Kalistra_Global.h"
#include "core/model/ReleveFraisPaiements.h"
#include "core/model/ReleveServices.h"
#include "core/platform/Exceptions.h"
#include "core/platform/Horloge.h"
#include "core/platform/Interaction.h"
#include "core/toolbox/ToolBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QColor kNoir(0, 0, 0);
const QColor kArgent(192, 192, 192);

void erreur(const EScolaro &e) { Interaction::Courante().Erreur(e.Message()); }
} // namespace

TPageServices::TPageServices(TFrmSignaletique &ecran) : TPageSignaletique(ecran)
{
    setObjectName(QStringLiteral("AdvOfficePager12"));
    // By default both dialogs run modally. The handlers read the dialog's fields after the call,
    // so a replacement can fill them in and return QDialog::Accepted without showing a window.
    ExecuteAjoutReleve = [](TFrmAjoutReleve &f) { return f.exec(); };
    ExecuteCalendrier = [](TFrmReleveCalendrier &f) { return f.exec(); };

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(8, 8, 8, 8);
    auto *haut = new QHBoxLayout;
    haut->addWidget(new QLabel(QStringLiteral("Mois concerné :"), this));
    cmbMois = new QComboBox(this);
    cmbMois->setObjectName(QStringLiteral("cmbMois"));
    // An entry's position is its school month index: cmbMoisChange turns it back into a month with
    // the same function, so entries must not be sorted, skipped or inserted.
    for (int i = 0; i < 10; ++i)
        cmbMois->addItem(NomMoisReleve(MonthOfSchoolMonthIndex(i)));
    cmbMois->setMinimumWidth(130);
    haut->addWidget(cmbMois);
    haut->addSpacing(12);
    btnAjoutFait = AjouteBouton(haut, "btnAjoutFait", QStringLiteral("Ajouter un relevé"), "ajouter",
                                QStringLiteral("+"));
    btnDeleteFait = AjouteBouton(haut, "btnDeleteFait", QStringLiteral("Supprimer un relevé"), "supprimer",
                                 QStringLiteral("-"));
    PngSpeedButton1 = AjouteBouton(haut, "PngSpeedButton1", QStringLiteral("Relevés multiples"), "calendrier",
                                   QStringLiteral("Calendrier"));
    SpeedButton3 = AjouteBouton(haut, "SpeedButton3", QStringLiteral("Exporter les informations"), "exporter",
                                QStringLiteral("Exporter"));
    haut->addStretch();
    l->addLayout(haut);

    DCTreeGrid1 = new QTreeWidget(this);
    DCTreeGrid1->setObjectName(QStringLiteral("DCTreeGrid1"));
    DCTreeGrid1->setColumnCount(NbColonnes);
    DCTreeGrid1->setHeaderLabels({QStringLiteral("Catégorie"), QStringLiteral("Date"), QStringLiteral("Entrée"),
                                  QStringLiteral("Sortie"), QStringLiteral("Total")});
    DCTreeGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DCTreeGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DCTreeGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DCTreeGrid1->setAllColumnsShowFocus(true);
    QHeaderView *entete = DCTreeGrid1->header();
    // The last section of a tree view stretches by default, which would compete with the category
    // column meant to take the spare width.
    entete->setStretchLastSection(false);
    entete->setSectionResizeMode(ColCategorie, QHeaderView::Stretch);
    entete->resizeSection(ColDate, 190);
    for (int c : {ColEntree, ColSortie, ColTotal})
        entete->resizeSection(c, 90);
    l->addWidget(DCTreeGrid1, 1);

    auto *bas = new QHBoxLayout;
    bas->addStretch();
    auto *titreTotal = new QLabel(QStringLiteral("TOTAL :"), this);
    lblTotal = new QLabel(QStringLiteral("0 €"), this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    for (QLabel *t : {titreTotal, lblTotal}) {
        QFont f = t->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.2);
        t->setFont(f);
    }
    lblTotal->setMinimumWidth(110);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bas->addWidget(titreTotal);
    bas->addWidget(lblTotal);
    l->addLayout(bas);

    // The month the screen opened on (none in July and August).
    {
        // MoisChoisi may be 0 for no month. July stands in for it, so that the date is valid and
        // the index is the one that selects nothing; year and day serve only to build the QDate.
        const int index = SchoolMonthIndex(QDate(2000, Ecran.MoisChoisi >= 1 ? Ecran.MoisChoisi : 7, 1));
        cmbMois->setCurrentIndex(index);
    }
    // Connected only after the initial index is set: otherwise that selection would run
    // cmbMoisChange, overwrite Ecran.MoisChoisi and build the grid from inside the constructor.
    connect(cmbMois, &QComboBox::currentIndexChanged, this, &TPageServices::cmbMoisChange);
    connect(btnAjoutFait, &QToolButton::clicked, this, &TPageServices::btnAjoutFaitClick);
    connect(btnDeleteFait, &QToolButton::clicked, this, &TPageServices::btnDeleteFaitClick);
    connect(PngSpeedButton1, &QToolButton::clicked, this, &TPageServices::PngSpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TPageServices::SpeedButton3Click);
    // The expanded service becomes the selected row.
    connect(DCTreeGrid1, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { DCTreeGrid1->setCurrentItem(item); });
}

QString TPageServices::Titre() const { return QStringLiteral("Relevé mensuel des services"); }

void TPageServices::AfficheEleve(TEleve *eleve)
{
    m_eleve = eleve;
    AfficheReleveServices();
}

void TPageServices::ServicesModifies() { AfficheReleveServices(); }

TEleve *TPageServices::eleveCourant() const
{
    // Only the two addresses are compared, so a pupil that is no longer current is not
    // dereferenced through m_eleve.
    return m_eleve && m_eleve == GlobalVar().EleveCourant ? m_eleve : nullptr;
}

TEleve *TPageServices::eleveClic() const
{
    TEleve *e = eleveCourant();
    if (!e)
        Interaction::Courante().Message(QStringLiteral("Veuillez sélectionner un élève"));
    return e;
}

TPresence *TPageServices::ReleveDe(const QTreeWidgetItem *item)
{
    // The rows are built here from readings the page may change.
    return item ? static_cast<TPresence *>(const_cast<void *>(ControlHelpers::NodeObject(item))) : nullptr;
}

// ------------------------------------------------------------------ the grid

void TPageServices::AfficheReleveServices()
{
    // Cleared before the checks, so an early return leaves no rows of the previous pupil or month
    // behind.
    DCTreeGrid1->clear();
    TGlobalVar &g = GlobalVar();
    TEleve *eleve = eleveCourant();
    if (Ecran.MoisChoisi == 0 || !eleve || !g.Presences || !g.Eleves)
        return;
    const TReleveServices releve = ConstruitReleveServices(*g.Presences, eleve, Ecran.MoisChoisi,
                                                           g.Eleves->AnneeScolaire, g.ModeActivites,
                                                           g.ActivitesEleves.get());
    QList<QTreeWidgetItem *> parents;
    for (const TServiceReleve &s : releve.Services) {
        auto *parent = new QTreeWidgetItem({s.Libelle, QString(), QString(), QString(), s.TexteMontant()});
        QFont f = parent->font(ColCategorie);
        f.setBold(true);
        for (int c = 0; c < NbColonnes; ++c) {
            parent->setFont(c, f);
            // A service whose Noir is false is written in grey over its whole row.
            parent->setForeground(c, s.Noir ? kNoir : kArgent);
        }
        parent->setTextAlignment(ColTotal, Qt::AlignRight | Qt::AlignVCenter);
        for (const TLigneService &ligne : s.Lignes) {
            auto *enfant = new QTreeWidgetItem(parent, {QString(), ligne.Date, ligne.Entree, ligne.Sortie, ligne.Total});
            // The row keeps the reading's address, not a copy. The grid must be rebuilt after a
            // change to the readings, or ReleveDe could return a reading that is gone.
            ControlHelpers::SetNodeObject(enfant, ligne.Releve);
            enfant->setTextAlignment(ColTotal, Qt::AlignRight | Qt::AlignVCenter);
        }
        parents << parent;
    }
    // The finished branches go in together, and the tree takes ownership of them; until here the
    // parents belong to no widget.
    DCTreeGrid1->addTopLevelItems(parents);
    lblTotal->setText(FormatMoney(releve.Total));
}

void TPageServices::cmbMoisChange(int index)
{
    // Stored on the screen before the rebuild, because AfficheReleveServices takes the month from
    // there and not from the combo.
    Ecran.MoisChoisi = MonthOfSchoolMonthIndex(index);
    AfficheReleveServices();
}

// ------------------------------------------------------------------ readings

void TPageServices::btnAjoutFaitClick()
{
    TEleve *eleve = eleveClic();
    if (!eleve)
        return;
    TGlobalVar &g = GlobalVar();
    TFrmAjoutReleve f(this);
    f.InitialiseReleve(0, Horloge::Aujourdhui(), THeure(), THeure());
    // Presences is tested after the dialog closes, since events keep running while it is open.
    if (ExecuteAjoutReleve(f) == QDialog::Accepted && g.Presences) {
        TReleveSaisi saisie;
        saisie.Type = f.TypeReleve();
        saisie.Date = f.DateReleve();
        saisie.Entree = f.HeureDebut();
        saisie.Sortie = f.HeureFin();
        // The site is recorded only when this setting is exactly "1"; otherwise CodeImplantation
        // keeps its default.
        if (g.Parametre(PARAM_MULTI_IMPLANTATION) == QLatin1String("1"))
            if (const TImplantation *site = f.Implantation())
                saisie.CodeImplantation = site->CODE_IMPLANTATION;
        try {
            // A refusal comes back as a text for the user, while a failure arrives as an EScolaro
            // exception; the two are shown differently and neither stops the rebuild below.
            if (const auto refus = EnregistreReleveSaisi(*g.Presences, eleve->ID, saisie, ForfaitGarderieJour == 1))
                ShowInfo(*refus);
        } catch (const EScolaro &e) {
            erreur(e);
        }
    }
    AfficheReleveServices();
}

void TPageServices::btnDeleteFaitClick()
{
    // A missing pupil, no selected row and a service row all end as nullptr here, so one message
    // covers the three cases.
    TPresence *releve = eleveCourant() ? ReleveDe(DCTreeGrid1->currentItem()) : nullptr;
    if (!releve) {
        Interaction::Courante().Message(QStringLiteral("Veuillez sélectionner un relevé à supprimer"));
        return;
    }
    const int reponse = TaskDialog(tdkQuestion, QStringLiteral("Confirmation"),
                                   QStringLiteral("Confirmez-vous la suppression définitive du relevé sélectionné ?"),
                                   QString(), {}, {QStringLiteral("Oui"), QStringLiteral("Non")});
    // The first button is "Oui"; any other answer leaves the reading alone.
    if (reponse != kPremierBouton)
        return;
    try {
        SupprimeReleve(*GlobalVar().Presences, releve);
    } catch (const EScolaro &e) {
        erreur(e);
    }
    AfficheReleveServices();
}

void TPageServices::PngSpeedButton1Click()
{
    if (!eleveClic())
        return;
    TFrmReleveCalendrier f(this);
    f.DateAffichee = Ecran.DateCalendrier;
    f.TypeReleve = Ecran.TypeCalendrier;
    // The answer is ignored: date and kind are copied back however the calendar was closed, and
    // the grid is rebuilt in each case.
    ExecuteCalendrier(f);
    // The next opening shows the same month and kind.
    Ecran.DateCalendrier = f.DateAffichee;
    Ecran.TypeCalendrier = f.TypeReleve;
    AfficheReleveServices();
}

void TPageServices::SpeedButton3Click() { ImprimeAccueilExtrascolaire(Ecran); }
