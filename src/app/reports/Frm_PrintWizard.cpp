/*
 * Runs a wizard of up to three pages (report, persons, period) and delivers the choices to whoever
 * asked. ChargeDonnees fills the pupil and class lists, FixeCourants sets the current ones, and
 * Prepare turns a request into active pages, so the data must be loaded before Prepare looks up
 * the current names. m_pagesActives is the state they share: navigation and the final checks both
 * follow it, and choosing a report changes it. KWizard1FinishButtonClick checks the choices,
 * builds the result and passes it to the requester's MsgResultatImpression, if it has one, and
 * through the ResultatLivre signal.
 */
#include "app/reports/Frm_PrintWizard.h"

#include "app/shell/DataRessources.h"
#include "app/ui/DialogHelpers.h"
#include "core/toolbox/ToolBox.h"
#include "core/platform/Horloge.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// List items sorted with the system's text comparison.
class TElementListe : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // The column being sorted decides the order; an item outside a tree compares on its first
    // column. The comparison follows the locale, so accented names are not simply placed by
    // character code.
    bool operator<(const QTreeWidgetItem &autre) const override
    {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        return QString::localeAwareCompare(text(c), autre.text(c)) < 0;
    }
};

// Column 0 of a row holds its key under this role: the integer pupil id or the class key as text.
// The result is read from it, not from the visible name.
constexpr int RoleCle = Qt::UserRole;
// School year order, shared by position with the names in RemplitMois: index 0 is September (9)
// and index 4 is January (1). July and August have no entry.
const int MoisScolaires[10] = {9, 10, 11, 12, 1, 2, 3, 4, 5, 6};

// The list has no parent yet; the page's layout gives it one when it is added.
QTreeWidget *CreeListe(const QStringList &colonnes, const QList<int> &largeurs)
{
    auto *liste = new QTreeWidget;
    liste->setRootIsDecorated(false);
    liste->setHeaderLabels(colonnes);
    for (int i = 0; i < largeurs.size(); ++i)
        liste->setColumnWidth(i, largeurs[i]);
    liste->setSortingEnabled(true);
    liste->header()->setSortIndicatorShown(true);
    return liste;
}

} // namespace

TFrmPrintWizard::TFrmPrintWizard(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Assistant d'impression"));
    setStyleSheet(QStringLiteral("QDialog { background-color: rgb(218, 228, 243); }"));
    auto *principal = new QVBoxLayout(this);
    auto *entete = new QHBoxLayout;
    auto *titre = new QLabel(QStringLiteral("<b>Assistant d'impression de documents et de rapports</b><br>"
                                            "Cet assistant vous permet d'imprimer les documents relatifs au module "
                                            "actuellement sélectionné."));
    titre->setWordWrap(true);
    entete->addWidget(titre, 1);
    imgEntete = new QLabel;
    imgEntete->setObjectName(QStringLiteral("imgEntete"));
    if (TDataRessources *images = TDataRessources::Instance())
        imgEntete->setPixmap(images->PngImageList48.Icon(QStringLiteral("assistant")).pixmap(48, 48));
    entete->addWidget(imgEntete);
    principal->addLayout(entete);
    // A page's position in the stack is used as its TPage value by AllerA and MetAJourBoutons, so
    // the order of these three additions matters.
    m_pages = new QStackedWidget;
    m_pages->addWidget(CreePageDocuments());
    m_pages->addWidget(CreePagePersonnes());
    m_pages->addWidget(CreePagePeriode());
    principal->addWidget(m_pages, 1);

    auto *boutons = new QHBoxLayout;
    btnPrecedent = new QPushButton(QStringLiteral("< &Précédent"));
    btnSuivant = new QPushButton(QStringLiteral("&Suivant >"));
    btnImprimer = new QPushButton(QStringLiteral("&Imprimer"));
    btnAnnuler = new QPushButton(QStringLiteral("Annuler"));
    // Keeps Enter from taking these two as the dialog's default button, so typing in a field does
    // not print or change page.
    btnImprimer->setAutoDefault(false);
    btnSuivant->setAutoDefault(false);
    boutons->addStretch();
    for (QPushButton *b : {btnPrecedent, btnSuivant, btnImprimer, btnAnnuler})
        boutons->addWidget(b);
    principal->addLayout(boutons);
    connect(btnPrecedent, &QPushButton::clicked, this, &TFrmPrintWizard::Precedent);
    connect(btnSuivant, &QPushButton::clicked, this, &TFrmPrintWizard::Suivant);
    // The returned bool is dropped, and finishing does not close the wizard by itself, so another
    // report can be printed from the same window.
    connect(btnImprimer, &QPushButton::clicked, this, [this] { KWizard1FinishButtonClick(); });
    connect(btnAnnuler, &QPushButton::clicked, this, &QDialog::reject);

    Avertissement = [](const QString &texte) { ShowWarning(texte); };
    resize(620, 480);
}

QWidget *TFrmPrintWizard::CreePageDocuments()
{
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    l->addWidget(new QLabel(QStringLiteral("Veuillez choisir le rapport que vous souhaitez imprimer:")));
    auto *zone = new QScrollArea;
    zone->setWidgetResizable(true);
    m_zoneDocuments = new QWidget;
    m_listeDocuments = new QVBoxLayout(m_zoneDocuments);
    m_listeDocuments->setContentsMargins(10, 4, 4, 4);
    m_listeDocuments->setSpacing(8);
    // This stretch stays last: Prepare inserts each report button just before it, which keeps the
    // buttons at the top.
    m_listeDocuments->addStretch();
    zone->setWidget(m_zoneDocuments);
    l->addWidget(zone, 1);
    m_groupeDocuments = new QButtonGroup(this);
    return page;
}

QWidget *TFrmPrintWizard::CreePagePersonnes()
{
    auto *page = new QWidget;
    auto *g = new QGridLayout(page);
    g->addWidget(new QLabel(QStringLiteral("Veuillez choisir le ou les élèves concernés par ce rapport:")), 0, 0, 1, 3);
    RbEleve = new QRadioButton(QStringLiteral("L'élève actuellement sélectionné :"));
    lblEleve = new QLabel;
    rbClasse = new QRadioButton(QStringLiteral("La classe actuellement sélectionnée :"));
    lblClasse = new QLabel;
    rbEleves = new QRadioButton(QStringLiteral("Les élèves suivants:"));
    rbClasses = new QRadioButton(QStringLiteral("Les classes suivantes:"));
    g->addWidget(RbEleve, 1, 0);
    g->addWidget(lblEleve, 1, 1, 1, 2);
    g->addWidget(rbClasse, 2, 0);
    g->addWidget(lblClasse, 2, 1, 1, 2);
    g->addWidget(rbEleves, 3, 0);
    g->addWidget(rbClasses, 3, 1);
    btnToutSelectionner = new QToolButton;
    btnToutSelectionner->setText(QStringLiteral("+"));
    btnToutSelectionner->setToolTip(QStringLiteral("Tout sélectionner"));
    btnRienSelectionner = new QToolButton;
    btnRienSelectionner->setText(QStringLiteral("-"));
    btnRienSelectionner->setToolTip(QStringLiteral("Ne rien sélectionner"));
    auto *petits = new QHBoxLayout;
    petits->addStretch();
    petits->addWidget(btnToutSelectionner);
    petits->addWidget(btnRienSelectionner);
    g->addLayout(petits, 3, 2);
    LstEleve = CreeListe({QStringLiteral("Nom de l'élève"), QStringLiteral("Classe"), QStringLiteral("Implantation")}, {200, 200, 160});
    LstClasse = CreeListe({QStringLiteral("Nom de la classe"), QStringLiteral("Implantation")}, {250, 300});
    // One place for both lists: only one shows at a time, and it takes the
    // whole height left on the page.
    g->addWidget(LstEleve, 4, 0, 1, 3);
    g->addWidget(LstClasse, 4, 0, 1, 3);
    g->setRowStretch(4, 1);
    LstEleve->hide();
    LstClasse->hide();
    btnToutSelectionner->hide();
    btnRienSelectionner->hide();
    auto *groupe = new QButtonGroup(page);
    // A change of choice sends toggled twice, once for the button left and once for the one taken.
    // ChoixPersonneClick reads the states again each time, so the last call gives the right
    // display.
    for (QRadioButton *r : {RbEleve, rbClasse, rbEleves, rbClasses}) {
        groupe->addButton(r);
        connect(r, &QRadioButton::toggled, this, &TFrmPrintWizard::ChoixPersonneClick);
    }
    connect(btnToutSelectionner, &QToolButton::clicked, this, [this] { CocheTout(true); });
    connect(btnRienSelectionner, &QToolButton::clicked, this, [this] { CocheTout(false); });
    return page;
}

QWidget *TFrmPrintWizard::CreePagePeriode()
{
    auto *page = new QWidget;
    auto *g = new QGridLayout(page);
    g->addWidget(new QLabel(QStringLiteral("Veuillez choisir la période concernées par ce rapport:")), 0, 0, 1, 4);
    rbMois = new QRadioButton(QStringLiteral("Le mois de :"));
    cmbMois = new QComboBox;
    rbPeriode = new QRadioButton(QStringLiteral("La période du :"));
    // Dates only: a chosen period always covers whole days.
    dtDebut = new QDateEdit(Horloge::Aujourdhui());
    dtFin = new QDateEdit(Horloge::Aujourdhui());
    for (QDateEdit *d : {dtDebut, dtFin}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    m_dateAu = new QLabel(QStringLiteral("au"));
    rbAnnee = new QRadioButton(QStringLiteral("L'année scolaire"));
    g->addWidget(rbMois, 1, 0);
    g->addWidget(cmbMois, 1, 1);
    g->addWidget(rbPeriode, 2, 0);
    g->addWidget(dtDebut, 2, 1);
    g->addWidget(m_dateAu, 2, 2);
    g->addWidget(dtFin, 2, 3);
    g->addWidget(rbAnnee, 3, 0);
    g->setRowStretch(4, 1);
    auto *groupe = new QButtonGroup(page);
    for (QRadioButton *r : {rbMois, rbPeriode, rbAnnee}) {
        groupe->addButton(r);
        connect(r, &QRadioButton::toggled, this, &TFrmPrintWizard::ChoixPeriodeClick);
    }
    // Checking the button already runs ChoixPeriodeClick, which uses the combo, the dates and
    // m_dateAu; these must all exist by now.
    rbMois->setChecked(true);
    ChoixPeriodeClick();
    return page;
}

void TFrmPrintWizard::ChargeDonnees(const TPrintWizardDonnees &donnees)
{
    m_donnees = donnees;
    // Sorting is off while rows are added, or the list would be put in order again as each one
    // arrives.
    LstEleve->setSortingEnabled(false);
    LstEleve->clear();
    for (const TPrintWizardEleve &e : donnees.Eleves) {
        auto *item = new TElementListe(LstEleve, {e.Nom, e.Classe, e.Implantation});
        item->setData(0, RoleCle, e.Id);
        item->setCheckState(0, Qt::Unchecked);
    }
    LstClasse->setSortingEnabled(false);
    LstClasse->clear();
    for (const TPrintWizardClasse &c : donnees.Classes) {
        auto *item = new TElementListe(LstClasse, {c.Libelle, c.Implantation});
        item->setData(0, RoleCle, c.Cle);
        item->setCheckState(0, Qt::Unchecked);
    }
    // Pupils stay in the collection's order until a column title is clicked;
    // classes are shown by site.
    LstClasse->sortItems(1, Qt::AscendingOrder);
    // sortItems has set the header's indicator to the site column, so switching sorting on keeps
    // that order.
    LstClasse->setSortingEnabled(true);
    // Switching sorting on sorts at once by the header's indicator; -1 means no column, which
    // preserves the loading order.
    LstEleve->header()->setSortIndicator(-1, Qt::AscendingOrder);
    LstEleve->setSortingEnabled(true);
}

// Call it before Prepare: the labels and the enabled choices are updated only there, whereas
// finishing reads these two values directly.
void TFrmPrintWizard::FixeCourants(int eleve, const QString &classe)
{
    m_donnees.EleveCourant = eleve;
    m_donnees.ClasseCourante = classe;
}

void TFrmPrintWizard::RemplitMois()
{
    static const char *const noms[10] = {"Septembre", "Octobre", "Novembre", "Décembre", "Janvier",
                                         "Février",   "Mars",    "Avril",    "Mai",      "Juin"};
    cmbMois->clear();
    for (const char *n : noms)
        cmbMois->addItem(QString::fromUtf8(n));
    // March (3) is found at position 6. In July and August nothing matches, the index stays -1 and
    // the combo shows no month; finishing then refuses a monthly choice when the period page is
    // active.
    const int mois = Horloge::Aujourdhui().month();
    int index = -1;
    for (int i = 0; i < 10; ++i)
        if (MoisScolaires[i] == mois)
            index = i;
    cmbMois->setCurrentIndex(index);
}

void TFrmPrintWizard::MsgAssistantImpression(const TPrintWizardRequest &requete)
{
    // exec blocks until the wizard closes; results are delivered while it is still open.
    Prepare(requete);
    exec();
}

void TFrmPrintWizard::Prepare(const TPrintWizardRequest &requete)
{
    m_requete = requete;
    RemplitMois();
    m_pagesActives[wpWho] = requete.WhoPage > 0;
    m_pagesActives[wpListeRapport] = !requete.Titles.isEmpty();
    m_pagesActives[wpDate] = requete.PeriodPage == 1;
    // Kept apart because ChoixRapportClick overwrites m_pagesActives[wpDate] for each report and
    // needs the request's own answer again.
    m_periodePermise = requete.PeriodPage == 1;

    QString nomEleve;
    // A negative id means no current pupil. An id that is not in the loaded list also leaves the
    // name empty, which disables the choice below.
    for (const TPrintWizardEleve &e : m_donnees.Eleves)
        if (e.Id == m_donnees.EleveCourant && m_donnees.EleveCourant >= 0)
            nomEleve = e.Nom;
    QString libelleClasse;
    for (const TPrintWizardClasse &c : m_donnees.Classes)
        if (!m_donnees.ClasseCourante.isEmpty() && c.Cle == m_donnees.ClasseCourante)
            libelleClasse = c.Libelle;
    RbEleve->setEnabled(!nomEleve.isEmpty());
    rbClasse->setEnabled(!libelleClasse.isEmpty());
    lblEleve->setText(nomEleve);
    lblClasse->setText(libelleClasse);

    // Buttons of the previous request go first. Each leaves the group before it is deleted, and
    // the list is cleared so that no deleted address remains.
    for (QRadioButton *b : m_boutonsDocuments) {
        m_groupeDocuments->removeButton(b);
        delete b;
    }
    m_boutonsDocuments.clear();
    if (m_pagesActives[wpListeRapport]) {
        for (int i = 0; i < requete.Titles.size(); ++i) {
            auto *b = new QRadioButton(requete.Titles[i]);
            b->setMinimumWidth(420);
            // A NeedsPeriod list shorter than Titles counts as false for the entries it lacks.
            b->setProperty("periode", requete.NeedsPeriod.value(i, false));
            // The group id is the report's position in Titles; it comes back as DocumentIndex.
            m_groupeDocuments->addButton(b, i);
            m_listeDocuments->insertWidget(m_listeDocuments->count() - 1, b);
            connect(b, &QRadioButton::clicked, this, &TFrmPrintWizard::ChoixRapportClick);
            m_boutonsDocuments.append(b);
        }
        // setChecked does not emit clicked, so ChoixRapportClick is called by hand to set the
        // period page for the first report.
        m_boutonsDocuments.first()->setChecked(true);
        ChoixRapportClick();
    }

    // The choice left from the previous request stays, unless it can no
    // longer be made (no current pupil or class now).
    QRadioButton *choix[4] = {RbEleve, rbClasse, rbEleves, rbClasses};
    // A button can be checked yet disabled, for instance the pupil choice when no pupil is current
    // now; such a choice does not count.
    bool coche = false;
    for (QRadioButton *r : choix)
        coche = coche || (r->isChecked() && r->isEnabled());
    // The first enabled choice is taken in the order pupil, class, pupils, classes. The last two
    // are not disabled here, so the loop has something to fall back on.
    if (!coche)
        for (QRadioButton *r : choix)
            if (r->isEnabled()) {
                r->setChecked(true);
                break;
            }
    // Called directly, since a choice that did not change sends no toggled signal.
    ChoixPersonneClick();

    if (m_pagesActives[wpListeRapport])
        AllerA(wpListeRapport);
    else if (m_pagesActives[wpWho])
        AllerA(wpWho);
    else
        AllerA(wpDate);
}

int TFrmPrintWizard::PageActive() const { return m_pages->currentIndex(); }

void TFrmPrintWizard::AllerA(TPage page)
{
    m_pages->setCurrentIndex(page);
    MetAJourBoutons();
}

void TFrmPrintWizard::MetAJourBoutons()
{
    const int page = m_pages->currentIndex();
    bool suivant = false;
    if (page == wpListeRapport)
        suivant = m_pagesActives[wpWho];
    else if (page == wpWho)
        suivant = m_pagesActives[wpDate];
    // Exactly one of the two is enabled, so the user either goes on or prints.
    btnSuivant->setEnabled(suivant);
    btnImprimer->setEnabled(!suivant);
    bool precedent = false;
    // Any active page further back is enough, not only the one just before.
    for (int p = page - 1; p >= 0; --p)
        precedent = precedent || m_pagesActives[p];
    btnPrecedent->setVisible(precedent);
}

// Inactive pages are stepped over. With none active ahead, the current page stays.
void TFrmPrintWizard::Suivant()
{
    for (int p = m_pages->currentIndex() + 1; p <= wpDate; ++p)
        if (m_pagesActives[p]) {
            AllerA(TPage(p));
            return;
        }
}

void TFrmPrintWizard::Precedent()
{
    for (int p = m_pages->currentIndex() - 1; p >= 0; --p)
        if (m_pagesActives[p]) {
            AllerA(TPage(p));
            return;
        }
}

void TFrmPrintWizard::ChoixRapportClick()
{
    const QAbstractButton *b = m_groupeDocuments->checkedButton();
    const bool besoin = b && b->property("periode").toBool();
    // The period page needs both the request's permission and a report marked for it. With
    // PeriodPage 1 and NeedsPeriod {false, true}, choosing the second report activates the page
    // and choosing the first removes it again.
    m_pagesActives[wpDate] = m_periodePermise && besoin;
    MetAJourBoutons();
}

void TFrmPrintWizard::ChoixPersonneClick()
{
    LstEleve->setVisible(rbEleves->isChecked());
    LstClasse->setVisible(rbClasses->isChecked());
    const bool liste = rbEleves->isChecked() || rbClasses->isChecked();
    btnToutSelectionner->setVisible(liste);
    btnRienSelectionner->setVisible(liste);
}

void TFrmPrintWizard::CocheTout(bool coche)
{
    // Only the list on show is changed; with the current pupil or class chosen there is none and
    // nothing happens.
    QTreeWidget *liste = rbClasses->isChecked() ? LstClasse : rbEleves->isChecked() ? LstEleve : nullptr;
    if (!liste)
        return;
    for (int i = 0; i < liste->topLevelItemCount(); ++i)
        liste->topLevelItem(i)->setCheckState(0, coche ? Qt::Checked : Qt::Unchecked);
}

void TFrmPrintWizard::ChoixPeriodeClick()
{
    const bool mois = rbMois->isChecked(), periode = rbPeriode->isChecked();
    cmbMois->setEnabled(mois);
    dtDebut->setEnabled(periode);
    dtFin->setEnabled(periode);
    m_dateAu->setEnabled(periode);
}

// Returns true once the result was handed out, false when a warning stopped it; the choices then
// stay as they were.
bool TFrmPrintWizard::KWizard1FinishButtonClick()
{
    if (rbMois->isChecked() && cmbMois->currentIndex() < 0 && m_pagesActives[wpDate]) {
        Avertissement(QStringLiteral("Veuillez sélectionner un mois dans la liste déroulante"));
        // Focus moves only when the combo is on the visible page.
        if (m_pages->currentIndex() == wpDate)
            cmbMois->setFocus();
        return false;
    }
    TPrintWizardResult r;
    // Persons the user could not see (no persons page) are not handed back.
    if (!m_pagesActives[wpWho]) {
    } else if (RbEleve->isChecked() && RbEleve->isEnabled()) {
        r.Pupils.append(m_donnees.EleveCourant);
    } else if (rbClasse->isChecked() && rbClasse->isEnabled()) {
        r.Classes.append(m_donnees.ClasseCourante);
    } else if (rbClasses->isChecked()) {
        // Rows are read in their displayed order, so sorting a list also sets the order of the
        // keys in the result.
        for (int i = 0; i < LstClasse->topLevelItemCount(); ++i)
            if (LstClasse->topLevelItem(i)->checkState(0) == Qt::Checked)
                r.Classes.append(LstClasse->topLevelItem(i)->data(0, RoleCle).toString());
    } else if (rbEleves->isChecked()) {
        for (int i = 0; i < LstEleve->topLevelItemCount(); ++i)
            if (LstEleve->topLevelItem(i)->checkState(0) == Qt::Checked)
                r.Pupils.append(LstEleve->topLevelItem(i)->data(0, RoleCle).toInt());
    }
    if (m_pagesActives[wpWho] && r.Pupils.isEmpty() && r.Classes.isEmpty()) {
        Avertissement(QStringLiteral("Aucun élève n'a été sélectionné !"));
        return false;
    }
    // Without a report list no button is checked and checkedId is -1, which becomes 0.
    r.DocumentIndex = std::max(0, m_groupeDocuments->checkedId());
    // Lets waiting events run, such as repaints, before the requester starts on the result.
    QCoreApplication::processEvents();

    const int n = m_donnees.AnneeScolaire;
    // The combo's position is translated to a calendar month: position 4 asks MonthRange for month
    // 1. The dates are filled from the checked choice whether or not the period page was shown.
    if (rbMois->isChecked() && cmbMois->currentIndex() >= 0) {
        MonthRange(MoisScolaires[cmbMois->currentIndex()], n, r.PeriodStart, r.PeriodEnd);
    } else if (rbPeriode->isChecked()) {
        r.PeriodStart = dtDebut->date();
        r.PeriodEnd = dtFin->date();
    } else if (rbAnnee->isChecked()) {
        SchoolYearRange(n, r.PeriodStart, r.PeriodEnd);
    }
    m_resultat = r;
    QObject *demandeur = m_requete.Requester.data();
    // Without a requester only the signal is sent.
    if (demandeur) {
        const QMetaObject *meta = demandeur->metaObject();
        // Looked up first, since invoking a method the object lacks would fail with a warning. The
        // requester must expose it to the meta-object system under exactly this signature. The
        // direct connection makes the call finish before the signal below is emitted.
        if (meta->indexOfMethod("MsgResultatImpression(TPrintWizardResult)") >= 0)
            QMetaObject::invokeMethod(demandeur, "MsgResultatImpression", Qt::DirectConnection,
                                      Q_ARG(TPrintWizardResult, m_resultat));
    }
    emit ResultatLivre(demandeur, m_resultat);
    return true;
}
