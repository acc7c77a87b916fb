// The page "Relevé mensuel des services" of the pupil record, offscreen on the
// services fixture with the clock in October 2025: what the grid shows for a
// pupil and a month (texts, colours, amounts, whatever the locale) against
// the calculators' own amounts; a reading added through the reading dialog
// driven as a user would, read back from the database to the ten-thousandth
// of a second, or refused with its message; a failing second reading; the
// deletion question; the care sheet of the chosen month.
#include "DialoguesEssai.h"
#include "EchecsEcriture.h"
#include "FixtureImportPresences.h"
#include "FixtureServices.h"
#include "LectureDocuments.h"
#include "TestDatabase.h"

#include "app/pupilfile/Frm_AjoutReleve.h"
#include "app/pupilfile/Frm_ReleveCalendrier.h"
#include "app/pupilfile/Frm_Signaletique.h"
#include "app/pupilfile/PageServices.h"
#include "app/reports/Rapport.h"
#include "app/shell/DataRessources.h"
#include "core/model/CalculCouts.h"
#include "core/model/Classe_ActiviteEleve.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Horloge.h"
#include "core/toolbox/ToolBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace FixtureServices;

namespace {
// Colour that contenu() reports as "argent". The tests expect it on services with no reading to
// show, and black on services that have one, even when its amount is 0€.
const QColor kArgent(192, 192, 192);

// The fixture's school loaded in the shared state, and the pupil record
// showing one pupil on its services page.
struct Ecran
{
    // The order matters: the fixture goes into the database, the shared state is loaded from it,
    // and only then is the window built and a pupil chosen. Passing 0 opens the record with no
    // pupil selected.
    explicit Ecran(int eleve = DUPONT)
    {
        Ecrit(db);
        Charge(GlobalVar(), db);
        // This is a global of its own, outside GlobalVar(), so it is reset separately here and in
        // the destructor. Tests that need the flat rate must set it after building Ecran, or this
        // line wipes their value.
        ForfaitGarderieJour = 0;
        ecran = std::make_unique<TFrmSignaletique>();
        ecran->resize(1000, 650);
        ecran->show();
        // Found by type among the window's children, so it stays null when the record does not
        // host the page. hebergee() checks that case; the other helpers and tests dereference it
        // directly.
        page = ecran->findChild<TPageServices *>();
        if (page)
            ecran->AdvOfficePager1->setCurrentWidget(page);
        choisit(eleve);
    }
    ~Ecran()
    {
        // The window goes first, while the collections it was built on still exist. Then the
        // collections are released, and a blank TGlobalVar replaces the old one so that the next
        // test loads its own state. The database outlives all this, since members are destroyed
        // after the destructor body.
        ecran.reset();
        GlobalVar().LibereCollections();
        GlobalVar() = TGlobalVar{};
        ForfaitGarderieJour = 0;
    }
    // Changes the current pupil in the shared state first, then tells the window, which refreshes
    // from that state. 0 stands for no pupil and stores a null pointer.
    void choisit(int eleve)
    {
        GlobalVar().EleveCourant = eleve ? GlobalVar().Eleves->TrouveEleve(eleve) : nullptr;
        ecran->MsgEleveChange();
    }
    QTreeWidget *grille() const { return page->DCTreeGrid1; }
    // Each service "Libellé=Total" with "noir" or "argent" and "gras", then
    // its readings "  Date|Entrée|Sortie|Total".
    QStringList contenu() const
    {
        QStringList l;
        for (int i = 0; i < grille()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *p = grille()->topLevelItem(i);
            const QColor c = p->foreground(0).color();
            // Gives for example "Repas=7€ noir gras". A colour that is neither black nor silver is
            // written by its code, so a mismatch shows the actual colour in the failure text. A
            // row whose foreground was never set also reads as black, because a default QBrush is
            // black.
            l << QStringLiteral("%1=%2 %3%4")
                     .arg(p->text(0), p->text(4),
                          c == QColor(Qt::black) ? QStringLiteral("noir")
                                                 : c == kArgent ? QStringLiteral("argent") : c.name(),
                          p->font(0).bold() ? QStringLiteral(" gras") : QString());
            for (int j = 0; j < p->childCount(); ++j) {
                const QTreeWidgetItem *e = p->child(j);
                // The two leading spaces mark a reading. Service labels hold single spaces at
                // most, so filtering contenu() on two spaces keeps just the readings, as
                // echecSecondReleve() does.
                l << QStringLiteral("  %1|%2|%3|%4").arg(e->text(1), e->text(2), e->text(3), e->text(4));
            }
        }
        return l;
    }
    // Returns the reading at position j, counted from 0, under the service with that label, or
    // null when the label or the position does not exist.
    QTreeWidgetItem *enfant(const QString &service, int j) const
    {
        for (int i = 0; i < grille()->topLevelItemCount(); ++i)
            if (grille()->topLevelItem(i)->text(0) == service) {
                // Expanding makes the service the current row, as reconstruite() checks. It is
                // done here, before the caller passes the result to setCurrentItem(), so the
                // reading ends up selected and not its service.
                grille()->expandItem(grille()->topLevelItem(i));
                return grille()->topLevelItem(i)->child(j);
            }
        return nullptr;
    }
    // Reads the database, not the collections in memory, so a test sees what was really stored.
    QStringList relevesDe(int eleve) { return RelevesDe(db, eleve); }
    void parametre(int numero, const QString &valeur) { GlobalVar().Parametres->FixeValeur(numero, valeur); }

    TestDatabase db;
    // Collects the messages shown through this channel, such as "Veuillez sélectionner un élève"
    // or a database error. Confirmation, Information and Attention boxes are recorded by
    // TDialoguesEssai instead, so tests check the two lists separately.
    TestInteraction ui;
    std::unique_ptr<TFrmSignaletique> ecran;
    TPageServices *page = nullptr;
};

// What the user types in the reading dialog.
struct TSaisie
{
    // -1 leaves the box with no item chosen. The stored type is one more than the item: item 0 is
    // stored as 1 (care), 1 as 2 (meal), 2 as 3 (soup) and 3 as 4 (study).
    int type = -1; // item of cmbType
    QDate jour;
    QString debut, fin; // typed into the masked fields
    int site = -1;      // item of cmbImplantation
};
} // namespace

// The macro specialises a template of the global namespace, so the anonymous namespace is closed
// before it and opened again after. It lets QList<TSaisie> serve as a test data column.
Q_DECLARE_METATYPE(TSaisie)

namespace {

// Answers the reading dialog: types, presses "Valider" and, when the dialog
// stays open, keeps what it then shows and presses "Annuler".
struct TDialogueReleve
{
    TSaisie saisie;
    // Written at every opening, so after several openings it tells how the last one ended.
    bool resteOuvert = false;
    QString debutLaisse, finLaisse;
    int operator()(TFrmAjoutReleve &d)
    {
        // Nothing runs the dialog's own modal loop here, so it must be shown by hand. Without
        // this, isVisible() would be false below: the site would not be filled in and a refusal
        // would go unnoticed.
        d.show();
        d.cmbType->setCurrentIndex(saisie.type);
        if (saisie.jour.isValid())
            d.dtDebut->setDate(saisie.jour);
        d.MaskEdit1->setText(saisie.debut);
        d.MaskEdit2->setText(saisie.fin);
        // The site box is visible only when the multi-site setting is on, so the choice is skipped
        // otherwise. An index of -1 leaves the site unchosen, which is the "missing site" case.
        if (d.cmbImplantation->isVisible())
            d.cmbImplantation->setCurrentIndex(saisie.site);
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        // A dialog still visible after "Valider" has refused the input. Its texts are read before
        // "Annuler" is pressed, because that click ends the dialog.
        resteOuvert = d.isVisible();
        if (resteOuvert) {
            debutLaisse = TFrmAjoutReleve::TexteHeure(d.MaskEdit1);
            finLaisse = TFrmAjoutReleve::TexteHeure(d.MaskEdit2);
            QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
        }
        // Hands back the result the buttons gave the dialog, in place of what exec() would have
        // returned to the page.
        return d.result();
    }
};

// A reading as FixtureImportPresences::Decrit writes it.
QString ligne(int eleve, int type, const char *jour, const char *entree, const char *sortie, const char *site = "")
{
    // With no site the line ends in a semicolon: ligne(5, 1, "20251013", "07:30:00.0000",
    // "00:00:00.0000") gives "5;1;20251013;07:30:00.0000;00:00:00.0000;".
    return QStringLiteral("%1;%2;%3;%4;%5;%6")
        .arg(eleve)
        .arg(type)
        .arg(QLatin1String(jour), QLatin1String(entree), QLatin1String(sortie), QLatin1String(site));
}
} // namespace

// Every test builds its own Ecran, hence its own database and shared state. The default locale and
// the resources are set once and last for the whole run, while the clock is set again around each
// test.
class TestPageServices : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDataRessources> m_ressources;

private slots:
    void initTestCase()
    {
        // The workstation shows money and dates its own way: the page must not.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_ressources = std::make_unique<TDataRessources>();
    }
    // Runs before each test function and each data row, so a test such as vide() may move the
    // clock without affecting the next one. The date must be fixed before Ecran is built, since
    // the page picks its month from it on opening.
    void init() { Horloge::Fixe(QDateTime(QDate(2025, 10, 15), QTime(10, 0))); }
    void cleanup() { Horloge::Fixe(QDateTime()); }

    // The page is the first after the identity page, with its month box on
    // today's month, its four buttons and the columns of its grid.
    void hebergee()
    {
        Ecran e;
        QVERIFY(e.page);
        QCOMPARE(e.page->Rang(), 1);
        QCOMPARE(e.ecran->AdvOfficePager1->indexOf(e.page), 1);
        QCOMPARE(e.ecran->AdvOfficePager1->tabText(1), QStringLiteral("Relevé mensuel des services"));
        QCOMPARE(e.page->objectName(), QStringLiteral("AdvOfficePager12"));
        QStringList mois;
        for (int i = 0; i < e.page->cmbMois->count(); ++i)
            mois << e.page->cmbMois->itemText(i);
        // The box holds the ten school months. July and August have no item, which is why vide()
        // finds no month selected in July.
        QCOMPARE(mois, (QStringList{"Septembre", "Octobre", "Novembre", "Décembre", "Janvier", "Février", "Mars",
                                    "Avril", "Mai", "Juin"}));
        // The box index and MoisChoisi count differently: the index starts at 0 for September,
        // while MoisChoisi is the calendar month. October is therefore index 1 and month 10.
        QCOMPARE(e.page->cmbMois->currentIndex(), 1);
        QCOMPARE(e.ecran->MoisChoisi, 10);
        QCOMPARE(e.page->btnAjoutFait->toolTip(), QStringLiteral("Ajouter un relevé"));
        QCOMPARE(e.page->btnDeleteFait->toolTip(), QStringLiteral("Supprimer un relevé"));
        QCOMPARE(e.page->PngSpeedButton1->toolTip(), QStringLiteral("Relevés multiples"));
        QCOMPARE(e.page->SpeedButton3->toolTip(), QStringLiteral("Exporter les informations"));
        QStringList colonnes;
        for (int c = 0; c < e.grille()->columnCount(); ++c)
            colonnes << e.grille()->headerItem()->text(c);
        // contenu() relies on this order: the label and the service total are columns 0 and 4, and
        // a reading fills columns 1 to 4.
        QCOMPARE(colonnes, (QStringList{"Catégorie", "Date", "Entrée", "Sortie", "Total"}));
        QCOMPARE(e.grille()->selectionBehavior(), QAbstractItemView::SelectRows);
    }

    void grille_data()
    {
        QTest::addColumn<int>("eleve");
        QTest::addColumn<int>("mois"); // item of cmbMois
        QTest::addColumn<QStringList>("contenu");
        QTest::addColumn<QString>("total");
        // The total is 1 + 0,5 + 1,5 + 2 + 2 + 7 + 0,75 = 14,75. Row amounts drop trailing zeros,
        // while the total keeps two decimals. The Friday meal is stored with both times at
        // midnight, yet its entry shows as 00:00 and its exit stays blank.
        QTest::newRow("every service") << int(DUPONT) << 1
                                       << QStringList{"Garderie du matin=1€ noir gras",
                                                      "  lundi 6 octobre|07:30||1",
                                                      "Garderie du midi=0,5€ noir gras",
                                                      "  mardi 7 octobre|12:10|12:10|0,5",
                                                      "Garderie du soir=1,5€ noir gras",
                                                      "  mardi 7 octobre||17:15|1,5",
                                                      "Garderie mercredi=2€ noir gras",
                                                      "  mercredi 8 octobre||15:00|2",
                                                      "Etudes=2€ noir gras",
                                                      "  jeudi 9 octobre||16:30|2",
                                                      "Repas=7€ noir gras",
                                                      "  lundi 6 octobre|12:00||3,5",
                                                      "  vendredi 10 octobre|00:00||3,5",
                                                      "Soupes=0,75€ noir gras",
                                                      "  lundi 6 octobre|12:05||0,75"}
                                       << "14,75 €";
        // The same pupil one month later has a single meal. The other services stay listed in
        // silver at 0€, and no October reading may remain in the grid.
        QTest::newRow("another month") << int(DUPONT) << 2
                                       << QStringList{"Garderie du matin=0€ argent gras",
                                                      "Garderie du midi=0€ argent gras",
                                                      "Garderie du soir=0€ argent gras",
                                                      "Garderie mercredi=0€ argent gras",
                                                      "Etudes=0€ argent gras",
                                                      "Repas=3,5€ noir gras",
                                                      "  lundi 3 novembre|12:00||3,5",
                                                      "Soupes=0€ argent gras"}
                                       << "3,50 €";
        // Free services: the care calculators are not asked, so no readings.
        QTest::newRow("free services") << int(LEROY) << 1
                                       << QStringList{"Garderie du matin=0€ argent gras",
                                                      "Garderie du midi=0€ argent gras",
                                                      "Garderie du soir=0€ argent gras",
                                                      "Garderie mercredi=0€ argent gras",
                                                      "Etudes=0€ argent gras",
                                                      "Repas=3,5€ noir gras",
                                                      "  lundi 6 octobre|12:00||3,5",
                                                      "Soupes=0€ argent gras"}
                                       << "3,50 €";
        // A second child pays the second prices; a noon care that costs
        // nothing still shows its service in black.
        QTest::newRow("second child") << int(PETIT) << 1
                                      << QStringList{"Garderie du matin=0,5€ noir gras",
                                                     "  lundi 6 octobre|07:45||0,5",
                                                     "Garderie du midi=0€ noir gras",
                                                     "  mardi 7 octobre|12:00|12:00|0",
                                                     "Garderie du soir=0€ argent gras",
                                                     "Garderie mercredi=0€ argent gras",
                                                     "Etudes=1€ noir gras",
                                                     "  jeudi 9 octobre||16:30|1",
                                                     "Repas=0€ argent gras",
                                                     "Soupes=0€ argent gras"}
                                      << "1,50 €";
        // A pupil with no reading still gets the seven services, and a computed total of "0,00 €",
        // unlike the "0 €" the label shows before any computation.
        QTest::newRow("no reading") << int(BERNARD) << 1
                                    << QStringList{"Garderie du matin=0€ argent gras",
                                                   "Garderie du midi=0€ argent gras",
                                                   "Garderie du soir=0€ argent gras",
                                                   "Garderie mercredi=0€ argent gras",
                                                   "Etudes=0€ argent gras",
                                                   "Repas=0€ argent gras",
                                                   "Soupes=0€ argent gras"}
                                    << "0,00 €";
    }

    void grille()
    {
        QFETCH(int, eleve);
        QFETCH(int, mois);
        QFETCH(QStringList, contenu);
        QFETCH(QString, total);
        Ecran e(eleve);
        // October is already the current item when the page opens, so for index 1 the grid checked
        // is the one built on opening. Another index changes the month and makes the page rebuild
        // it.
        e.page->cmbMois->setCurrentIndex(mois);
        QCOMPARE(e.contenu(), contenu);
        QCOMPARE(e.page->lblTotal->text(), total);

        // The amounts are the calculators' own.
        TGlobalVar &g = GlobalVar();
        const TEleve *p = g.Eleves->TrouveEleve(eleve);
        // Computes the month again from the readings in memory, with the pupil's own pricing and
        // the month the window holds. This ties the grid to the calculators, so that the fixed
        // texts of the data rows are not the sole reference.
        const TCoutsServices c = CalculCoutsMois(*g.Presences, TarificationDe(*p), e.ecran->MoisChoisi, N,
                                                 g.ModeActivites, g.ActivitesEleves.get(), nullptr);
        // With this flag the five care and study amounts count as zero, but meals and soups are
        // still charged. LEROY's total is thus the 3,50 € of one meal.
        const bool gratuit = p->FLG_3E_ENFANT;
        // Must stay in the order of the grid's seven service rows, because the loop below pairs
        // them by index.
        const TMoney attendus[] = {gratuit ? TMoney() : c.Matin, gratuit ? TMoney() : c.Midi,
                                   gratuit ? TMoney() : c.Soir,  gratuit ? TMoney() : c.Mercredi,
                                   gratuit ? TMoney() : c.Etude, c.Repas,
                                   c.Soupe};
        TMoney somme;
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(e.grille()->topLevelItem(i)->text(4), TexteDecimal(attendus[i]) + QStringLiteral("€"));
            somme += attendus[i];
        }
        QCOMPARE(e.page->lblTotal->text(), FormatMoney(somme));
        // Each reading row holds its reading.
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < e.grille()->topLevelItem(i)->childCount(); ++j) {
                // The row leads back to the TPresence it was built from, which is how the page
                // knows what to delete. A service row gives null, as checked after the loops.
                const TPresence *r = TPageServices::ReleveDe(e.grille()->topLevelItem(i)->child(j));
                QVERIFY(r && r->ELEVE_ID == eleve);
            }
        QVERIFY(!TPageServices::ReleveDe(e.grille()->topLevelItem(0)));
    }

    // No month (July) or no pupil: nothing shown, the total left as it was.
    void vide()
    {
        // Replaces the date set by init(), and comes before Ecran because the month is chosen when
        // the page opens.
        Horloge::Fixe(QDateTime(QDate(2026, 7, 3), QTime(9, 0)));
        Ecran e;
        QCOMPARE(e.page->cmbMois->currentIndex(), -1);
        QCOMPARE(e.grille()->topLevelItemCount(), 0);
        // "0 €" is the label's starting text. A computed zero would read "0,00 €", so this also
        // shows that no total was worked out.
        QCOMPARE(e.page->lblTotal->text(), QStringLiteral("0 €"));
        e.page->cmbMois->setCurrentIndex(1);
        QCOMPARE(e.grille()->topLevelItemCount(), 7);
        QCOMPARE(e.page->lblTotal->text(), QStringLiteral("14,75 €"));
        e.choisit(0);
        QCOMPARE(e.grille()->topLevelItemCount(), 0);
        QCOMPARE(e.page->lblTotal->text(), QStringLiteral("14,75 €"));
    }

    // The grid follows what moves the amounts: the free-services box of the
    // identity page, another pupil.
    void reconstruite()
    {
        Ecran e;
        QCOMPARE(e.page->lblTotal->text(), QStringLiteral("14,75 €"));
        e.ecran->cb3eEnfant->click();
        // The free-services box removes the care and study amounts: 14,75 - (1 + 0,5 + 1,5 + 2 +
        // 2) = 7,75, that is 7 for the meals and 0,75 for the soup. The second click must bring
        // the full total back.
        QCOMPARE(e.page->lblTotal->text(), QStringLiteral("7,75 €"));
        QCOMPARE(e.grille()->topLevelItem(0)->childCount(), 0);
        e.ecran->cb3eEnfant->click();
        QCOMPARE(e.page->lblTotal->text(), QStringLiteral("14,75 €"));
        e.choisit(PETIT);
        QCOMPARE(e.page->lblTotal->text(), QStringLiteral("1,50 €"));
        // The expanded service becomes the selected row.
        QTreeWidgetItem *repas = e.grille()->topLevelItem(0);
        // Row 0 is "Garderie du matin", which holds one reading for PETIT and so has something to
        // expand.
        e.grille()->expandItem(repas);
        QCOMPARE(e.grille()->currentItem(), repas);
    }

    void ajout_data()
    {
        QTest::addColumn<QList<TSaisie>>("saisies"); // one opening of the dialog each
        QTest::addColumn<bool>("forfait");            // setting 30
        QTest::addColumn<bool>("multiSites");         // setting 113
        QTest::addColumn<QStringList>("releves");
        QTest::addColumn<QStringList>("dialogues");
        QTest::addColumn<bool>("resteOuvert");
        const QDate lundi(2025, 10, 13);
        // Builds a list of one opening. Adding two such lists with + describes two openings in a
        // row, as the duplicate cases below do.
        auto s = [](int type, QDate jour, const char *debut, const char *fin, int site = -1) {
            return QList<TSaisie>{TSaisie{type, jour, QLatin1String(debut), QLatin1String(fin), site}};
        };
        QTest::newRow("care") << s(0, lundi, "07:30", "") << false << false
                              << QStringList{ligne(5, 1, "20251013", "07:30:00.0000", "00:00:00.0000")}
                              << QStringList() << false;
        QTest::newRow("meal, no flat rate") << s(1, lundi, "12:00", "") << false << false
                                            << QStringList{ligne(5, 2, "20251013", "12:00:00.0000", "00:00:00.0000")}
                                            << QStringList() << false;
        // With the flat rate, a meal brings a care reading with it. Its entry is moved by 8.64
        // seconds, one ten-thousandth of a day (86400 s × 0.0001), hence 12:00:08.6400. The exit
        // is copied unchanged.
        QTest::newRow("meal, flat rate") << s(1, lundi, "12:00", "12:45") << true << false
                                         << QStringList{ligne(5, 2, "20251013", "12:00:00.0000", "12:45:00.0000"),
                                                        ligne(5, 1, "20251013", "12:00:08.6400", "12:45:00.0000")}
                                         << QStringList() << false;
        // Site item 1 is stored as "B" on the soup, but the care reading that comes with it
        // carries no site.
        QTest::newRow("soup, flat rate, sites") << s(2, lundi, "12:05", "", 1) << true << true
                                                << QStringList{ligne(5, 3, "20251013", "12:05:00.0000", "00:00:00.0000", "B"),
                                                               ligne(5, 1, "20251013", "12:05:08.6400", "00:00:00.0000")}
                                                << QStringList() << false;
        // A study reading brings no care reading, even with the flat rate on. The empty start is
        // stored as midnight.
        QTest::newRow("study, flat rate") << s(3, lundi, "", "16:30") << true << false
                                          << QStringList{ligne(5, 4, "20251013", "00:00:00.0000", "16:30:00.0000")}
                                          << QStringList() << false;
        QTest::newRow("site") << s(3, lundi, "15:30", "16:30", 0) << false << true
                              << QStringList{ligne(5, 4, "20251013", "15:30:00.0000", "16:30:00.0000", "A")}
                              << QStringList() << false;
        // Times left wholly empty are accepted and stored as midnight, unlike a half-filled time,
        // which is refused.
        QTest::newRow("empty times") << s(0, lundi, "", "") << false << false
                                     << QStringList{ligne(5, 1, "20251013", "00:00:00.0000", "00:00:00.0000")}
                                     << QStringList() << false;
        // With no type chosen the dialog closes, nothing is stored and no message appears.
        QTest::newRow("no type") << s(-1, lundi, "07:30", "") << false << false << QStringList()
                                 << QStringList() << false;
        // The second opening passes the dialog's own checks, so the dialog closes, and the page
        // then refuses the reading with an "Information" box. Input the dialog itself refuses
        // gives an "Attention" box and leaves it open.
        QTest::newRow("identical")
            << s(0, lundi, "07:30", "") + s(0, lundi, "07:30", "") << false << false
            << QStringList{ligne(5, 1, "20251013", "07:30:00.0000", "00:00:00.0000")}
            << QStringList{"Information|Un relevé identique existe déjà le 13/10/2025 : le relevé n'a pas été ajouté."}
            << false;
        // Refused, the meal brings no care reading of its own.
        QTest::newRow("second meal of the day")
            << s(1, lundi, "12:00", "") + s(1, lundi, "12:30", "") << true << false
            << QStringList{ligne(5, 2, "20251013", "12:00:00.0000", "00:00:00.0000"),
                           ligne(5, 1, "20251013", "12:00:08.6400", "00:00:00.0000")}
            << QStringList{"Information|Un relevé du même service existe déjà le 13/10/2025 (un seul est compté par "
                           "jour) : le relevé n'a pas été ajouté."}
            << false;
        QTest::newRow("out of the year")
            << s(0, QDate(2026, 7, 2), "07:30", "") << false << false << QStringList()
            << QStringList{"Information|Le 02/07/2026 est hors de l'année scolaire chargée : le relevé ne peut pas y "
                           "être placé."}
            << false;
        // The input mask lets 24:00 through, so the refusal comes from checking the value after
        // typing.
        QTest::newRow("hour above 23")
            << s(0, lundi, "24:00", "") << false << false << QStringList()
            << QStringList{"Attention|L'heure de début « 24:00 » n'est pas une heure valable : écrivez-la hh:mm, de "
                           "00:00 à 23:59."}
            << true;
        QTest::newRow("minute above 59")
            << s(0, lundi, "16:00", "17:60") << false << false << QStringList()
            << QStringList{"Attention|L'heure de fin « 17:60 » n'est pas une heure valable : écrivez-la hh:mm, de "
                           "00:00 à 23:59."}
            << true;
        // Typing a single digit leaves blanks in the mask, and the message quotes the field with
        // them: "1 :   ".
        QTest::newRow("half-filled time")
            << s(0, lundi, "1", "") << false << false << QStringList()
            << QStringList{"Attention|L'heure de début « 1 :   » n'est pas une heure valable : écrivez-la hh:mm, de "
                           "00:00 à 23:59."}
            << true;
        QTest::newRow("missing site")
            << s(0, lundi, "07:30", "") << false << true << QStringList()
            << QStringList{"Attention|Vous devez indiquer l'implantation où le relevé s'est effectué."} << true;
    }

    void ajout()
    {
        QFETCH(QList<TSaisie>, saisies);
        QFETCH(bool, forfait);
        QFETCH(bool, multiSites);
        QFETCH(QStringList, releves);
        QFETCH(QStringList, dialogues);
        QFETCH(bool, resteOuvert);
        // BERNARD has no reading in the fixture, so the lists below can be compared whole, without
        // setting aside earlier rows.
        Ecran e(BERNARD);
        // Both settings are changed after Ecran is built, since its constructor zeroes the flat
        // rate and loads the parameters afresh.
        ForfaitGarderieJour = forfait ? 1 : 0;
        e.parametre(PARAM_MULTI_IMPLANTATION, multiSites ? QStringLiteral("1") : QStringLiteral("0"));
        TDialoguesEssai vus;
        TDialogueReleve dialogue;
        int ouvertures = 0;
        // Stands in for the modal run of the dialog, which would otherwise wait for a user. The
        // page passes the dialog it has prepared and acts on the result returned.
        e.page->ExecuteAjoutReleve = [&](TFrmAjoutReleve &d) {
            ++ouvertures;
            // The dialog opens on a new reading of today.
            if (ouvertures == 1) {
                // QCOMPARE leaves the enclosing function with a bare return when it fails, which
                // does not compile in a lambda returning int. The inner lambda returns nothing, so
                // a failure is recorded and the dialog is still answered.
                [&] {
                    QCOMPARE(d.TypeReleve(), 0);
                    QCOMPARE(d.DateReleve(), QDate(2025, 10, 15));
                    QCOMPARE(TFrmAjoutReleve::TexteHeure(d.MaskEdit1), QStringLiteral("  :  "));
                }();
            }
            dialogue.saisie = saisies.at(ouvertures - 1);
            return dialogue(d);
        };
        for (int i = 0; i < saisies.size(); ++i)
            e.page->btnAjoutFait->click();
        QCOMPARE(ouvertures, int(saisies.size()));
        QCOMPARE(e.relevesDe(BERNARD), releves);
        QCOMPARE(vus.vus, dialogues);
        QCOMPARE(dialogue.resteOuvert, resteOuvert);
        if (resteOuvert)
            // What was typed is still there to be put right.
            QCOMPARE(dialogue.debutLaisse.remove(QLatin1Char(' ')).remove(QLatin1Char(':')),
                     saisies.last().debut.remove(QLatin1Char(':')));
        QCOMPARE(e.ui.Messages, QStringList());
        // Memory holds what is stored, nothing waiting.
        int comptes = 0;
        // Checks the collection in memory against the database. A refused or half-added reading
        // left here would make the count differ, and one still marked as changed would be written
        // by a later save.
        for (int i = 0; i < GlobalVar().Presences->Count(); ++i) {
            const TPresence *r = GlobalVar().Presences->DonnePresence(i);
            if (r->ELEVE_ID == BERNARD) {
                ++comptes;
                QCOMPARE(int(r->State), int(STATE_UNCHANGED));
            }
        }
        QCOMPARE(comptes, int(releves.size()));
    }

    // The care reading of the flat rate cannot be stored: the meal is not
    // either, nothing stays in memory to be stored by a later save, and the
    // user sees the error.
    void echecSecondReleve()
    {
        Ecran e(BERNARD);
        ForfaitGarderieJour = 1;
        e.parametre(PARAM_MULTI_IMPLANTATION, QStringLiteral("0"));
        // The exception must exist before the trigger that names it. The trigger fires for type 1
        // alone, so the meal (type 2) is let through and the failure strikes the care reading
        // written with it.
        e.db.Exec(QStringLiteral("CREATE EXCEPTION E_ESSAI_BLOQUE 'ecriture bloquee'"));
        e.db.Exec(QStringLiteral("CREATE TRIGGER T_ESSAI_BLOQUE FOR PRESENCES BEFORE INSERT AS BEGIN "
                                 "IF (NEW.TYPE_PRESENCE = 1) THEN EXCEPTION E_ESSAI_BLOQUE; END"));
        TDialogueReleve dialogue;
        dialogue.saisie = TSaisie{1, QDate(2025, 10, 13), QStringLiteral("12:00"), QString(), -1};
        e.page->ExecuteAjoutReleve = [&](TFrmAjoutReleve &d) { return dialogue(d); };
        const int avant = GlobalVar().Presences->Count();
        e.page->btnAjoutFait->click();
        QCOMPARE(e.ui.Messages.size(), 1);
        QVERIFY2(e.ui.Messages.first().contains(QStringLiteral("ecriture bloquee")), qPrintable(e.ui.Messages.first()));
        QCOMPARE(e.relevesDe(BERNARD), QStringList());
        QCOMPARE(GlobalVar().Presences->Count(), avant);
        // Two spaces occur only in reading rows, so this ignores the seven services and requires
        // that no reading is shown.
        QCOMPARE(e.contenu().filter(QStringLiteral("  ")), QStringList());
        QCOMPARE(e.page->lblTotal->text(), QStringLiteral("0,00 €"));

        // Once the database takes them, the same typing stores the pair once.
        DebloqueEcritures(e.db);
        e.ui.Messages.clear();
        e.page->btnAjoutFait->click();
        QCOMPARE(e.ui.Messages, QStringList());
        // The database lists the meal before its care reading, while the grid below shows the care
        // first, because the midday care service comes before the meals. The 8.64 extra seconds do
        // not show in the grid's 12:00.
        QCOMPARE(e.relevesDe(BERNARD), (QStringList{ligne(5, 2, "20251013", "12:00:00.0000", "00:00:00.0000"),
                                                    ligne(5, 1, "20251013", "12:00:08.6400", "00:00:00.0000")}));
        QCOMPARE(e.contenu().filter(QStringLiteral("  ")),
                 (QStringList{"  lundi 13 octobre|12:00||0,5", "  lundi 13 octobre|12:00||3,5"}));
    }

    void sansEleve()
    {
        Ecran e(0);
        int ouvertures = 0;
        // Both hooks just count their calls. Without a pupil neither dialog may open, so the count
        // must stay at 0 and each button gives one message.
        e.page->ExecuteAjoutReleve = [&](TFrmAjoutReleve &) { return ++ouvertures, int(QDialog::Rejected); };
        e.page->ExecuteCalendrier = [&](TFrmReleveCalendrier &) { return ++ouvertures, int(QDialog::Accepted); };
        e.page->btnAjoutFait->click();
        e.page->PngSpeedButton1->click();
        QCOMPARE(ouvertures, 0);
        QCOMPARE(e.ui.Messages, (QStringList{"Veuillez sélectionner un élève", "Veuillez sélectionner un élève"}));
    }

    void suppression()
    {
        Ecran e;
        TDialoguesEssai vus;
        // A service row holds no reading.
        e.grille()->setCurrentItem(e.grille()->topLevelItem(5));
        e.page->btnDeleteFait->click();
        QCOMPARE(e.ui.Messages, QStringList{"Veuillez sélectionner un relevé à supprimer"});
        QCOMPARE(vus.vus, QStringList());

        // The Friday meal, second reading under "Repas", stored with both times at midnight.
        const QString repas = ligne(1, 2, "20251010", "00:00:00.0000", "00:00:00.0000");
        QVERIFY(e.relevesDe(DUPONT).contains(repas));
        e.grille()->setCurrentItem(e.enfant(QStringLiteral("Repas"), 1));
        // Queues the second button as the answer, which declines the deletion. The reading and the
        // total must be unchanged afterwards.
        vus.reponses = {kPremierBouton + 1};
        e.page->btnDeleteFait->click();
        QCOMPARE(vus.vus, QStringList{"Confirmation|Confirmez-vous la suppression définitive du relevé sélectionné ?"});
        QVERIFY(e.relevesDe(DUPONT).contains(repas));
        QCOMPARE(e.page->lblTotal->text(), QStringLiteral("14,75 €"));

        e.grille()->setCurrentItem(e.enfant(QStringLiteral("Repas"), 1));
        vus.reponses = {kPremierBouton};
        e.page->btnDeleteFait->click();
        QVERIFY(!e.relevesDe(DUPONT).contains(repas));
        // DUPONT has nine readings, eight in October and one in November, so eight remain. The
        // total loses one meal: 14,75 - 3,5 = 11,25.
        QCOMPARE(e.relevesDe(DUPONT).size(), 8);
        QCOMPARE(e.page->lblTotal->text(), QStringLiteral("11,25 €"));
        QCOMPARE(e.contenu().filter(QStringLiteral("vendredi")), QStringList());
    }

    // A deletion the database refuses leaves the reading shown, as it is stored.
    void suppressionRefusee()
    {
        Ecran e;
        TDialoguesEssai vus;
        BloqueEcritures(e.db, QStringLiteral("PRESENCES"));
        e.grille()->setCurrentItem(e.enfant(QStringLiteral("Soupes"), 0));
        // No answer is queued here. The test relies on the default reply confirming, since the
        // refusal by the database is reached only after the question.
        e.page->btnDeleteFait->click();
        QCOMPARE(vus.vus.size(), 1);
        QCOMPARE(e.ui.Messages.size(), 1);
        QVERIFY2(e.ui.Messages.first().contains(QStringLiteral("ecriture bloquee")), qPrintable(e.ui.Messages.first()));
        QCOMPARE(e.relevesDe(DUPONT).size(), 9);
        QCOMPARE(e.page->lblTotal->text(), QStringLiteral("14,75 €"));
        DebloqueEcritures(e.db);
        // Nothing waits to be deleted by the next save.
        GlobalVar().Presences->Save();
        // Had the reading stayed marked for deletion, the save just made, with writing allowed
        // again, would have removed it and left eight.
        QCOMPARE(e.relevesDe(DUPONT).size(), 9);
    }

    // "Exporter les informations": the care sheet of the month chosen on the page.
    void exportation()
    {
        // Declared before Ecran, so the folder is deleted after the window and the files last for
        // the whole test.
        QTemporaryDir dossier;
        Ecran e;
        QStringList pdfs;
        // Takes the place of the preview window and writes the report to a numbered PDF.
        // ExportePdf() returns an empty text on success. On failure QCOMPARE leaves the lambda
        // before the file is listed, so the count checked after the click is wrong too.
        e.ecran->AfficheApercu = [&](TRapport &rapport) {
            const QString pdf = dossier.filePath(QStringLiteral("accueil-%1.pdf").arg(pdfs.size()));
            QCOMPARE(rapport.ExportePdf(pdf), QString());
            pdfs << pdf;
        };
        e.page->cmbMois->setCurrentIndex(1);
        e.page->SpeedButton3->click();
        QCOMPARE(pdfs.size(), 1);
        const QString matin = LectureDocuments::TextePage(pdfs.first(), 1);
        QVERIFY2(matin.contains(QStringLiteral("Garderies du matin Octobre 2025")), qPrintable(matin));
        // DUPONT came on Monday 6 before 08:00.
        QVERIFY2(matin.contains(QStringLiteral("DUPONT Marie C C 1")), qPrintable(matin));
        // The second export must follow the month box and not repeat October, so the new file is
        // searched for the new month's title.
        e.page->cmbMois->setCurrentIndex(2);
        e.page->SpeedButton3->click();
        QCOMPARE(pdfs.size(), 2);
        QVERIFY(LectureDocuments::TextePage(pdfs.last(), 1).contains(QStringLiteral("Novembre 2025")));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestPageServices)
#include "tst_PageServices.moc"
