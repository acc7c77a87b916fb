// The meal-order screens offscreen on a small canteen school: a class shown
// with its orders, ticks and unticks read back from COMMANDE and TICKET, the
// counts and the pupil line, the account check of the current screen, the
// refusal to leave an incomplete row, failed writes, another workstation's
// order, the days, the blank choice sheet and the offline start.
#include "CantineFixture.h"
#include "EchecsEcriture.h"
#include "TestDatabase.h"

#include "app/canteen/Frm_Reservation.h"
#include "app/canteen/Frm_Reservation2.h"
#include "app/reports/Rapport.h"
#include "app/shell/CommandesRuban.h"
#include "app/shell/EcransProgramme.h"
#include "app/ui/BandeauTitre.h"
#include "app/ui/DialogHelpers.h"
#include "app/ui/GrilleCellules.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Horloge.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace CantineFixture;
using V = TVarianteReservation;
// Lets QVariant carry the enum, which `addColumn` and `QFETCH` need for the `variante` columns
// below. The macro has to stand at global scope, so it stays outside the anonymous namespace.
Q_DECLARE_METATYPE(TVarianteReservation)

namespace {

// Monday 6 October 2025.
const QDate kLundi(2025, 10, 6);
// Purchase date given to every bought ticket. A ticket inserted with a null purchase date instead
// is a missing one: a meal taken that day with nothing bought to cover it.
const QDate kAchat(2025, 9, 1);

// Rows of the classes as shown: M2 A first, then P3 B, then the teachers.
enum { LEA = 0, NOE = 1 };
// These are row numbers of the grid, not pupil identifiers: HUGO is row 0 and pupil 21, INES row 1
// and pupil 22.
enum { HUGO = 0, INES = 1, TOM = 2 };

// Closes every task dialog with its first button and keeps "instruction|content".
struct Dialogues
{
    QStringList vus;
    Dialogues()
    {
        // The callback captures `this`, so the object must stay where it was built and live as
        // long as the screens that may open a dialog. Tests declare it before the screen, which is
        // therefore destroyed first.
        DialogHelpers::FixeAutomate([this](TTaskDialog &d) {
            vus << d.Instruction() + QLatin1Char('|') + d.Content();
            d.ClickButton(kPremierBouton);
        });
    }
    // Removes the callback, which would otherwise point to a destroyed object when the next test
    // opens a dialog.
    ~Dialogues() { DialogHelpers::FixeAutomate({}); }
    // Returns the dialogs seen since the last call and forgets them, so each check covers only the
    // steps just before it and a second call finds an empty list unless something new was shown.
    QStringList prend()
    {
        QStringList v = vus;
        vus.clear();
        return v;
    }
};

// Builds and shows one of the two screens behind their common base, so a data-driven test can run
// the same steps on both. Tests that need pupils call it after `ChargeAnnee`, and those that
// change the clock or a global flag do so before it.
std::unique_ptr<TFrmReservationCommune> ecran(V variante)
{
    std::unique_ptr<TFrmReservationCommune> w;
    if (variante == V::Ancienne)
        w = std::make_unique<TFrmReservation>();
    else
        w = std::make_unique<TFrmReservation2>();
    // The size gives the grid room for all its rows and columns, because the mouse clicks below
    // need cells that are laid out in the viewport.
    w->resize(1000, 700);
    w->show();
    return w;
}

void choisitClasse(TFrmReservationCommune &w, const QString &libelle)
{
    const int i = w.cmbClasse->findText(libelle);
    // Index 0 is the "Choisissez votre classe" prompt and -1 means the text was not found, so only
    // a positive index is a real class. The text must match exactly, down to the trailing space of
    // "PROFESSEURS ".
    QVERIFY2(i > 0, qPrintable(libelle));
    w.cmbClasse->setCurrentIndex(i);
    // The handler is called directly, so the class is loaded whether or not a change of index made
    // by code would trigger it.
    w.cmbClasseChange();
}

// A left click in a cell, through the grid's viewport as the user makes it.
void clic(TFrmReservationCommune &w, int ligne, int colonne)
{
    QTableWidget *g = w.grdEleve;
    // `visualRect` gives viewport coordinates, which is why the click is sent to `viewport()` and
    // not to the table itself. Sent to the table, the point would be off by the size of the
    // headers.
    const QRect r = g->visualRect(g->model()->index(ligne, colonne));
    QVERIFY(r.isValid());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

// The meal cells of a row, "|" between them.
QString ligneGrille(const TFrmReservationCommune &w, int ligne)
{
    // Column 0, the name, is left out. The older screen's eight meal columns give seven bars and
    // the current screen's three give two, so a lone hot meal reads "Repas|||||||" or "Repas||". A
    // cell without an item reads "?", which keeps it distinct from an empty one.
    QStringList l;
    for (int c = 1; c < w.grdEleve->columnCount(); ++c)
        l << (w.grdEleve->item(ligne, c) ? w.grdEleve->item(ligne, c)->text() : QStringLiteral("?"));
    return l.join(QLatin1Char('|'));
}

QString compteurs(const TFrmReservationCommune &w)
{
    // Hot meals, then sandwiches (with dagos or soups), then pupils without a meal. "1/0/2" in P3
    // B means one hot meal and two pupils with nothing.
    return w.lblRepasChaud->text() + QLatin1Char('/') + w.lblSandwich->text() + QLatin1Char('/')
           + w.lblSansRepas->text();
}

QColor couleurLigne(const TFrmReservationCommune &w) { return w.lblTicket->palette().color(QPalette::WindowText); }

} // namespace

class TestFrmReservation : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestInteraction> m_ui;
    // Valid only after `prepare()`, since `m_db` is null until then.
    TestDatabase &db() { return *m_db; }

    // A fresh school whose year is loaded after the rows the test adds.
    void prepare()
    {
        // Kept out of `init()` because some tests, such as the offline start, must run without a
        // database. Rows inserted between this call and `ChargeAnnee` are part of the loaded year;
        // a row written later is unknown to the screen until it reads the database again.
        m_db = std::make_unique<TestDatabase>();
        m_ui = std::make_unique<TestInteraction>();
        Ecole(db());
    }

private slots:
    void init()
    {
        // Runs before every test and every data row. The screens open on the day of this clock, so
        // each expected "lundi 6 octobre" and each order stored on `kLundi` depends on it.
        Horloge::Fixe(QDateTime(kLundi, QTime(9, 0)));
        GlobalVar() = TGlobalVar{};
    }

    void cleanup()
    {
        // Runs even when a test has failed halfway, so no state leaks into the next one. The
        // loaded year is dropped first, while the database it came from still exists, and the
        // database goes last of the two fixtures.
        GlobalVar() = TGlobalVar{};
        m_ui.reset();
        m_db.reset();
        Horloge::Fixe(QDateTime());
        // The viewer set by `choiceSheet` captures that test's local variables by reference, so it
        // must not outlive the test.
        TRapport::FixeAfficheur({});
    }

    void screensUnderTheirCommands()
    {
        EnregistreEcransProgramme();
        const TEcranEnregistre *ancien = EcranEnregistre(QStringLiteral("btnReservation"));
        const TEcranEnregistre *actuel = EcranEnregistre(QStringLiteral("btnReservation2"));
        QVERIFY(ancien && actuel);
        // Comparing the addresses of the static meta-objects proves which class each command
        // opens, without building a screen. Two swapped registrations would fail here.
        QCOMPARE(ancien->Classe, &TFrmReservation::staticMetaObject);
        QCOMPARE(actuel->Classe, &TFrmReservation2::staticMetaObject);
        QCOMPARE(TrouveCommande(QStringLiteral("btnReservation"))->Masque, MASQUE_IMPRESSION);
        QCOMPARE(TrouveCommande(QStringLiteral("btnReservation2"))->Masque, MASQUE_IMPRESSION);
    }

    void classShownWithItsOrders()
    {
        prepare();
        InsereCommande(db(), 1, 11, kLundi, "R");
        InsereCommande(db(), 2, 12, kLundi, "SJB");
        InsereCommande(db(), 3, 12, kLundi.addDays(1), "R");
        // One ticket is spent on the Monday and the other has no date of use. Only the second
        // counts as available, hence "1 ticket disponible" further down.
        InsereTicket(db(), 1, 11, kAchat, kLundi, "2.80");
        InsereTicket(db(), 2, 11, kAchat, QDate(), "2.80");
        ChargeAnnee(db());
        auto w = ecran(V::Ancienne);
        QCOMPARE(w->AdvSmoothLabel2->Titre(), QStringLiteral("Réservation des repas"));
        QCOMPARE(w->cmbClasse->itemText(0), QStringLiteral("Choisissez votre classe"));
        // The prompt and three classes: M2 A, P3 B and the teachers. The drop-down is expected to
        // show them all without scrolling.
        QCOMPARE(w->cmbClasse->count(), 4);
        QCOMPARE(w->cmbClasse->maxVisibleItems(), 4);
        // `isHidden` reports the widget's own state, whatever its parents do, so it tells a panel
        // the screen has hidden from one that is merely not visible yet.
        QVERIFY(w->grdEleve->isHidden() && w->Panel1->isHidden() && w->PanEleve->isHidden());
        QVERIFY(!w->btnReculeDate->isHidden() && !w->btnAvanceDate->isHidden());

        choisitClasse(*w, QStringLiteral("M2 A"));
        QVERIFY(!w->grdEleve->isHidden() && !w->Panel1->isHidden());
        QCOMPARE(w->lblClasse->text(), QStringLiteral("M2 A"));
        QCOMPARE(w->lblDate->text(), QStringLiteral("lundi 6 octobre"));
        QCOMPARE(w->lblTitreSandwich->text(), QStringLiteral("Sandwiches / Dagos: "));
        QStringList entetes;
        for (int c = 0; c < w->grdEleve->columnCount(); ++c)
            entetes << w->grdEleve->horizontalHeaderItem(c)->text();
        QCOMPARE(entetes, (QStringList{"Nom de l'élève", "Repas", "Dago", "Sandwich", "Jambon", "Fromage",
                                       "Jamb/From", "Beurre", "Mayon."}));
        QCOMPARE(w->grdEleve->rowCount(), 2);
        QCOMPARE(w->grdEleve->item(LEA, 0)->text(), QStringLiteral("AUBERT Léa"));
        QCOMPARE(w->EleveDeLigne(NOE)->ID, 12);
        QCOMPARE(ligneGrille(*w, LEA), QStringLiteral("Repas|||||||"));
        // The stored "SJB" fills three separate cells: Sandwich in column 3, Jambon in column 4
        // and Beurre in column 7. The letters are the stored ticks, the words are what the grid
        // writes for them.
        QCOMPARE(ligneGrille(*w, NOE), QStringLiteral("||Sandwich|Jambon|||Beurre|"));
        QCOMPARE(compteurs(*w), QStringLiteral("1/1/0"));
        // Row 1, column 1 selected: its pupil's line.
        QCOMPARE(w->grdEleve->currentRow(), LEA);
        QCOMPARE(w->grdEleve->currentColumn(), 1);
        QVERIFY(!w->PanEleve->isHidden());
        QCOMPARE(w->lblNomEleve->text(), QStringLiteral("AUBERT Léa"));
        QCOMPARE(w->lblTicket->text(), QStringLiteral("1 ticket disponible"));
        QVERIFY(w->grdEleve->item(LEA, 0)->font().bold());

        // The day after: the orders of that day.
        w->btnAvanceDateClick();
        QCOMPARE(w->lblDate->text(), QStringLiteral("mardi 7 octobre"));
        QCOMPARE(ligneGrille(*w, LEA), QStringLiteral("|||||||"));
        QCOMPARE(ligneGrille(*w, NOE), QStringLiteral("Repas|||||||"));
        // Noé now has the hot meal ordered for Tuesday and Léa has nothing, so the counters go
        // from 1/1/0 to 1/0/1: they follow the day shown.
        QCOMPARE(compteurs(*w), QStringLiteral("1/0/1"));

        // Back to no class: nothing of the class stays shown.
        w->cmbClasse->setCurrentIndex(0);
        w->cmbClasseChange();
        QVERIFY(!w->ClasseAffichee());
        QVERIFY(w->grdEleve->isHidden() && w->Panel1->isHidden() && w->PanEleve->isHidden());
        QVERIFY(m_ui->Messages.isEmpty());
    }

    void currentScreenColumns()
    {
        prepare();
        // These orders hold ticks for which the current screen has no column. The ham of "DJ" and
        // the cheese of "SF" stay in the database but do not show, and "J" alone gives an empty
        // row.
        InsereCommande(db(), 1, 21, kLundi, "DJ");
        InsereCommande(db(), 2, 22, kLundi, "SF");
        InsereCommande(db(), 3, 23, kLundi, "J");
        InserePaiement(db(), 1, 21, QDate(2025, 9, 15), "10.00");
        // The last argument gives this deposit another kind than the one before. The balance still
        // adds both, 10.00 + 2.50, and is written "12,5" without a closing zero.
        InserePaiement(db(), 2, 21, QDate(2025, 10, 6), "2.50", 1);
        ChargeAnnee(db());
        auto w = ecran(V::Actuelle);
        choisitClasse(*w, QStringLiteral("P3 B"));
        QStringList entetes;
        for (int c = 0; c < w->grdEleve->columnCount(); ++c)
            entetes << w->grdEleve->horizontalHeaderItem(c)->text();
        QCOMPARE(entetes, (QStringList{"Nom de l'élève", "Repas", "Soupe", "Sandwich"}));
        QCOMPARE(w->lblTitreSandwich->text(), QStringLiteral("Soupe: "));
        QCOMPARE(ligneGrille(*w, HUGO), QStringLiteral("|Soupe|"));
        QCOMPARE(ligneGrille(*w, INES), QStringLiteral("||Sandwich"));
        QCOMPARE(ligneGrille(*w, TOM), QStringLiteral("||"));
        // "Soupe: " counts the sandwiches too; a filling alone is no meal.
        QCOMPARE(compteurs(*w), QStringLiteral("0/2/1"));
        // The sum of every deposit, of any kind.
        QCOMPARE(w->lblTicket->text(), QStringLiteral("Solde disponible : 12,5 €"));
        // Hugo is on the first row, as Léa is in the older screen's test, where her name is bold.
        // Here the name stays plain.
        QVERIFY(!w->grdEleve->item(HUGO, 0)->font().bold());
        QCOMPARE(w->grdEleve->item(HUGO, 2)->textAlignment(), int(Qt::AlignCenter));
    }

    void tickAndUntick_data()
    {
        QTest::addColumn<TVarianteReservation>("variante");
        QTest::addColumn<int>("eleve");
        // "-" means that no order row exists for the day, while an empty string means a stored row
        // with nothing ticked. The difference matters because unticking the last choice empties
        // the row and does not delete it.
        QTest::addColumn<QString>("avant");     // the order of the day
        QTest::addColumn<QStringList>("tickets"); // "libre", "utilise", "manquant"
        QTest::addColumn<int>("colonne");
        QTest::addColumn<QString>("apres");
        QTest::addColumn<QStringList>("ticketsApres");
        QTest::addColumn<QString>("grille");
        QTest::addColumn<QString>("comptes");
        QTest::addColumn<QString>("ligne");

        // A ticket is read back as purchase date, date of use and price. `l` is a bought ticket
        // still free, `u` the same ticket spent on the Monday, so a case going from `l` to `u` has
        // used it up without creating another.
        const QString l = QStringLiteral("2025-09-01||2.80");
        const QString u = QStringLiteral("2025-09-01|2025-10-06|2.80");
        QTest::newRow("repas: un ticket libre est utilisé")
            << V::Ancienne << 11 << "-" << QStringList{"libre"} << 1 << "R" << QStringList{u} << "Repas|||||||"
            << "1/0/1" << "Aucun ticket disponible";
        // With no free ticket the click still goes through: it creates a ticket with a date of use
        // and no purchase date, at the price of the pupil's level, and the pupil line counts it as
        // missing.
        QTest::newRow("repas sans ticket: manquant au prix maternel")
            << V::Ancienne << 11 << "-" << QStringList{} << 1 << "R" << QStringList{"|2025-10-06|2.80"}
            << "Repas|||||||" << "1/0/1" << "1 ticket manquant";
        QTest::newRow("primaire: manquant au prix primaire")
            << V::Ancienne << 21 << "-" << QStringList{} << 1 << "R" << QStringList{"|2025-10-06|3.10"}
            << "Repas|||||||" << "1/0/2" << "1 ticket manquant";
        QTest::newRow("professeur: manquant à 0")
            << V::Ancienne << 31 << "-" << QStringList{} << 1 << "R" << QStringList{"|2025-10-06|0.00"}
            << "Repas|||||||" << "1/0/0" << "1 ticket manquant";
        // The day already has its ticket, so changing the kind of meal moves nothing: the used
        // ticket stays used and the free one stays free. Léa's sandwich and Noé's empty row give
        // 0/1/1.
        QTest::newRow("sandwich au lieu du repas: pas de second ticket")
            << V::Ancienne << 11 << "R" << QStringList{"utilise", "libre"} << 3 << "S" << QStringList{u, l}
            << "||Sandwich|||||" << "0/1/1" << "1 ticket disponible";
        QTest::newRow("une garniture ne touche pas aux tickets")
            << V::Ancienne << 11 << "S" << QStringList{"utilise"} << 4 << "SJ" << QStringList{u}
            << "||Sandwich|Jambon||||" << "0/1/1" << "Aucun ticket disponible";
        // A hot meal replaces the sandwich together with its filling: "SJ" becomes "R", not "RJ".
        QTest::newRow("repas sur sandwich jambon: le ticket reste utilisé")
            << V::Ancienne << 11 << "SJ" << QStringList{"utilise"} << 1 << "R" << QStringList{u}
            << "Repas|||||||" << "1/0/1" << "Aucun ticket disponible";
        QTest::newRow("seul repas décoché: le ticket acheté est libéré")
            << V::Ancienne << 11 << "R" << QStringList{"utilise"} << 1 << "" << QStringList{l} << "|||||||"
            << "0/0/2" << "1 ticket disponible";
        // A ticket that was never bought exists only because of the meal, so unticking the meal
        // deletes it. In the case above, the bought ticket survives and only loses its date of
        // use.
        QTest::newRow("seul repas décoché: le ticket manquant disparaît")
            << V::Ancienne << 11 << "R" << QStringList{"manquant"} << 1 << "" << QStringList{} << "|||||||"
            << "0/0/2" << "Aucun ticket disponible";
        QTest::newRow("garniture décochée: le ticket reste utilisé")
            << V::Ancienne << 11 << "SJ" << QStringList{"utilise"} << 4 << "S" << QStringList{u}
            << "||Sandwich|||||" << "0/1/1" << "Aucun ticket disponible";
        // Unticking the sandwich leaves the ham in the stored order, but a filling alone is no
        // meal. The ticket is therefore freed, and the pupil counts as having nothing: 0/0/2.
        QTest::newRow("sandwich décoché, garniture seule: ticket libéré")
            << V::Ancienne << 11 << "SJ" << QStringList{"utilise"} << 3 << "J" << QStringList{l}
            << "|||Jambon||||" << "0/0/2" << "1 ticket disponible";
        // Pupil 11 is charged 2.80 on the older screen and 3.10 here, where one price serves all
        // pupils. The balance line still reads 20 € after the click, as it shows the deposits and
        // does not subtract the meal.
        QTest::newRow("écran actuel: soupe, au prix primaire pour tous")
            << V::Actuelle << 11 << "-" << QStringList{} << 2 << "D" << QStringList{"|2025-10-06|3.10"}
            << "|Soupe|" << "0/1/1" << "Solde disponible : 20 €";
        // The ham has no column on this screen, yet ticking the hot meal must clear it too. The
        // stored "R" proves it, since the grid alone could not show a leftover "J".
        QTest::newRow("écran actuel: repas sur soupe jambon efface tout")
            << V::Actuelle << 11 << "DJ" << QStringList{"utilise"} << 1 << "R" << QStringList{u} << "Repas||"
            << "1/0/1" << "Solde disponible : 20 €";
    }

    void tickAndUntick()
    {
        QFETCH(TVarianteReservation, variante);
        QFETCH(int, eleve);
        QFETCH(QString, avant);
        QFETCH(QStringList, tickets);
        QFETCH(int, colonne);
        QFETCH(QString, apres);
        QFETCH(QStringList, ticketsApres);
        QFETCH(QString, grille);
        QFETCH(QString, comptes);
        QFETCH(QString, ligne);
        prepare();
        if (avant != QLatin1String("-"))
            InsereCommande(db(), 1, eleve, kLundi, avant);
        int id = 1;
        for (const QString &t : tickets) {
            // Only pupil 11 has tickets in the data above, so 2.80 is the price those cases use.
            const QString valeur = eleve == 11 ? QStringLiteral("2.80") : QStringLiteral("3.10");
            if (t == QLatin1String("libre"))
                InsereTicket(db(), id++, eleve, kAchat, QDate(), valeur);
            else if (t == QLatin1String("utilise"))
                InsereTicket(db(), id++, eleve, kAchat, kLundi, valeur);
            else
                InsereTicket(db(), id++, eleve, QDate(), kLundi, valeur);
        }
        // On the current screen this deposit lets the account check accept the click, and it is
        // the source of "Solde disponible : 20 €". The older screen's line shows tickets and
        // ignores it.
        InserePaiement(db(), 1, eleve, QDate(2025, 9, 2), "20.00");
        ChargeAnnee(db());
        Dialogues dialogues;
        auto w = ecran(variante);
        const QString classe = eleve < 20 ? QStringLiteral("M2 A") : eleve < 30 ? QStringLiteral("P3 B")
                                                                                : QStringLiteral("PROFESSEURS ");
        choisitClasse(*w, classe);
        // Pupils 11, 21 and 31 are the first of their classes, hence row 0. A new case for another
        // pupil would land on row 1, which does not suit pupil 23 on row 2.
        const int rang = eleve == 11 || eleve == 21 || eleve == 31 ? 0 : 1;
        w->grdEleve->setCurrentCell(rang, colonne);
        clic(*w, rang, colonne);

        QCOMPARE(CommandeStockee(db(), eleve, kLundi), apres.isEmpty() && avant == QLatin1String("-") ? "-" : apres);
        QCOMPARE(TicketsStockes(db(), eleve), ticketsApres);
        QCOMPARE(ligneGrille(*w, rang), grille);
        QCOMPARE(compteurs(*w), comptes);
        QCOMPARE(w->lblTicket->text(), ligne);
        QCOMPARE(dialogues.prend(), QStringList());
        QVERIFY(m_ui->Messages.isEmpty());
        // What the screen holds is what is stored.
        const TEleve *e = w->EleveDeLigne(rang);
        // This must hold after unticking as well: the emptied order is still found for the day,
        // has a database identifier in place of -1 and has no change waiting to be written.
        const TCommande *c = e->TrouveCommandeJour(kLundi);
        QVERIFY(c && c->State == STATE_UNCHANGED && c->ID != -1);
    }

    void ticketLineAndColour_data()
    {
        QTest::addColumn<int>("libres");
        QTest::addColumn<int>("manquants");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("couleur");
        QTest::addColumn<bool>("fondRouge");
        QTest::newRow("trois manquants") << 0 << 3 << "3 tickets manquants" << "#c10000" << true;
        QTest::newRow("un manquant") << 0 << 1 << "1 ticket manquant" << "#c10000" << true;
        // With no ticket at all the text is already red but the name keeps its plain background.
        // The background turns red only when at least one ticket is missing.
        QTest::newRow("aucun") << 0 << 0 << "Aucun ticket disponible" << "#c10000" << false;
        QTest::newRow("un disponible") << 1 << 0 << "1 ticket disponible" << "#5454ab" << false;
        QTest::newRow("deux disponibles") << 2 << 0 << "2 tickets disponibles" << "#5454ab" << false;
    }

    void ticketLineAndColour()
    {
        QFETCH(int, libres);
        QFETCH(int, manquants);
        QFETCH(QString, texte);
        QFETCH(QString, couleur);
        QFETCH(bool, fondRouge);
        prepare();
        // Free and missing tickets share one counter, so their identifiers never collide.
        int id = 1;
        for (int i = 0; i < libres; ++i)
            InsereTicket(db(), id++, 12, kAchat, QDate(), "2.80");
        // Each missing ticket gets its own day before the Monday: 5, 4 and 3 October for three.
        // None falls on the day shown, so the count covers the whole year and not just that day.
        for (int i = 0; i < manquants; ++i)
            InsereTicket(db(), id++, 12, QDate(), kLundi.addDays(-i - 1), "2.80");
        ChargeAnnee(db());
        auto w = ecran(V::Ancienne);
        choisitClasse(*w, QStringLiteral("M2 A"));
        w->grdEleve->setCurrentCell(NOE, 1);
        QCOMPARE(w->lblNomEleve->text(), QStringLiteral("BLANC Noé"));
        QCOMPARE(w->lblTicket->text(), texte);
        QCOMPARE(couleurLigne(*w).name(), couleur);
        const QBrush fond = w->grdEleve->item(NOE, 0)->background();
        QCOMPARE(fond.style() != Qt::NoBrush && fond.color() == QColor(0xFF, 0x71, 0x71), fondRouge);
        // Léa has no ticket at all: never red.
        QCOMPARE(w->grdEleve->item(LEA, 0)->background().style(), Qt::NoBrush);
    }

    void accountCheckOfTheCurrentScreen_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("colonne");
        QTest::addColumn<bool>("passe");
        QTest::newRow("3,00: repas refusé") << "3.00" << 1 << false;
        QTest::newRow("3,00: soupe refusée") << "3.00" << 2 << false;
        QTest::newRow("3,00: sandwich accepté") << "3.00" << 3 << true;
        // The price is 3.10 and the account must hold at least that much. 3.0999 would pass if the
        // balance were rounded to cents before the comparison, while exactly 3.10 is enough.
        QTest::newRow("3,0999: repas refusé") << "3.0999" << 1 << false;
        QTest::newRow("3,10: repas accepté") << "3.10" << 1 << true;
        QTest::newRow("3,10: soupe acceptée") << "3.10" << 2 << true;
        // The sandwich is exempt from the check, so a pupil without a single deposit can still
        // take one.
        QTest::newRow("rien: sandwich accepté") << "" << 3 << true;
    }

    void accountCheckOfTheCurrentScreen()
    {
        QFETCH(QString, total);
        QFETCH(int, colonne);
        QFETCH(bool, passe);
        prepare();
        if (!total.isEmpty())
            InserePaiement(db(), 1, 21, QDate(2025, 9, 2), total);
        // Meals already taken do not count against the account.
        for (int i = 1; i <= 3; ++i)
            InsereCommande(db(), i, 21, kLundi.addDays(-i), "R");
        ChargeAnnee(db());
        Dialogues dialogues;
        auto w = ecran(V::Actuelle);
        choisitClasse(*w, QStringLiteral("P3 B"));
        clic(*w, HUGO, colonne);
        if (passe) {
            QCOMPARE(dialogues.prend(), QStringList());
            // Indexing the literal turns the column into the stored letter: column 1 gives R, 2
            // gives D and 3 gives S.
            QCOMPARE(CommandeStockee(db(), 21, kLundi), QString(QLatin1Char("RDS"[colonne - 1])));
            QCOMPARE(TicketsStockes(db(), 21).size(), 1);
        } else {
            QCOMPARE(dialogues.prend(), QStringList{QStringLiteral("Attention|Solde insuffisant")});
            QCOMPARE(CommandeStockee(db(), 21, kLundi), QStringLiteral("-"));
            // The refusal comes before anything is written: neither an order nor a missing ticket
            // is left behind, and the grid row stays blank.
            QVERIFY(TicketsStockes(db(), 21).isEmpty());
            QCOMPARE(ligneGrille(*w, HUGO), QStringLiteral("||"));
        }
        // The older screen checks no account.
        auto ancien = ecran(V::Ancienne);
        choisitClasse(*ancien, QStringLiteral("P3 B"));
        // Inès is used because she has no deposit in any case of this test and no order yet. An
        // account check on the older screen would have to refuse her.
        ancien->grdEleve->setCurrentCell(INES, 1);
        clic(*ancien, INES, 1);
        QVERIFY(dialogues.prend().isEmpty());
        QCOMPARE(CommandeStockee(db(), 22, kLundi), QStringLiteral("R"));
    }

    void priceSettingRefused_data()
    {
        QTest::addColumn<TVarianteReservation>("variante");
        QTest::addColumn<int>("eleve");
        QTest::addColumn<int>("parametre");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("debutMessage");
        QTest::newRow("ancien, maternelle, 101 vide") << V::Ancienne << 11 << 101 << "" << "Le paramètre 101 (";
        QTest::newRow("ancien, primaire, 102 pas un montant") << V::Ancienne << 21 << 102 << "abc"
                                                              << "Le paramètre 102 (";
        // The older screen reads setting 101 for a nursery pupil, but the current one reads 102
        // for everybody, so the same pupil 11 is stopped by a different setting.
        QTest::newRow("actuel, maternelle, 102 vide") << V::Actuelle << 11 << 102 << "" << "Le paramètre 102 (";
    }

    void priceSettingRefused()
    {
        QFETCH(TVarianteReservation, variante);
        QFETCH(int, eleve);
        QFETCH(int, parametre);
        QFETCH(QString, valeur);
        QFETCH(QString, debutMessage);
        prepare();
        // The free ticket would cover the meal without its price being needed. The click is
        // refused all the same and the ticket stays free, so a bad price blocks the order even
        // then.
        InsereTicket(db(), 1, eleve, kAchat, QDate(), "2.80");
        InserePaiement(db(), 1, eleve, QDate(2025, 9, 2), "20.00");
        ChargeAnnee(db());
        // Changed since the year was loaded.
        GlobalVar().Parametres->FixeValeur(parametre, valeur);
        Dialogues dialogues;
        auto w = ecran(variante);
        choisitClasse(*w, eleve < 20 ? QStringLiteral("M2 A") : QStringLiteral("P3 B"));
        clic(*w, 0, 1);
        QCOMPARE(m_ui->Messages.size(), 1);
        QVERIFY2(m_ui->Messages.first().startsWith(debutMessage), qPrintable(m_ui->Messages.first()));
        QCOMPARE(CommandeStockee(db(), eleve, kLundi), QStringLiteral("-"));
        QCOMPARE(TicketsStockes(db(), eleve), QStringList{"2025-09-01||2.80"});
        // Two leading bars mean that the first two meal cells are empty. That prefix holds for the
        // blank rows of both screens, though they differ in length.
        QVERIFY(ligneGrille(*w, 0).startsWith(QLatin1String("||")));
        // The teacher's price is 0 on the older screen: no setting is read for him.
        if (variante == V::Ancienne) {
            choisitClasse(*w, QStringLiteral("PROFESSEURS "));
            clic(*w, 0, 1);
            QCOMPARE(CommandeStockee(db(), 31, kLundi), QStringLiteral("R"));
        }
    }

    void failedTicketWriteLeavesEverything_data()
    {
        QTest::addColumn<QString>("avant");
        QTest::addColumn<int>("colonne");
        QTest::newRow("nouvelle commande") << "-" << 1;
        QTest::newRow("repas décoché") << "R" << 1;
        QTest::newRow("repas sur sandwich") << "SJ" << 1;
    }

    void failedTicketWriteLeavesEverything()
    {
        QFETCH(QString, avant);
        QFETCH(int, colonne);
        prepare();
        if (avant != QLatin1String("-"))
            InsereCommande(db(), 1, 11, kLundi, avant);
        // The first ticket matches the starting order: spent on the Monday when there is a meal,
        // free when there is none. The second is always free.
        InsereTicket(db(), 1, 11, kAchat, avant == QLatin1String("-") ? QDate() : kLundi, "2.80");
        InsereTicket(db(), 2, 11, kAchat, QDate(), "2.80");
        ChargeAnnee(db());
        Dialogues dialogues;
        auto w = ecran(V::Ancienne);
        choisitClasse(*w, QStringLiteral("M2 A"));
        // Everything the user sees is recorded before the click, to be compared after the failure.
        // The write must leave both the screen and the database as they were.
        const QString grilleAvant = ligneGrille(*w, LEA);
        const QString comptesAvant = compteurs(*w);
        const QString ligneAvant = w->lblTicket->text();
        const QStringList ticketsAvant = TicketsStockes(db(), 11);
        // A repas on a sandwich changes no ticket: make the order's write fail then.
        BloqueEcritures(db(), avant == QLatin1String("SJ") ? QStringLiteral("COMMANDE") : QStringLiteral("TICKET"));
        clic(*w, LEA, colonne);
        QCOMPARE(m_ui->Messages.size(), 1);
        QVERIFY2(m_ui->Messages.first().contains(QLatin1String("ecriture bloquee")), qPrintable(m_ui->Messages.first()));
        // In the first two cases only TICKET is blocked, yet the order must not change either: the
        // order and its ticket are saved together or not at all.
        QCOMPARE(CommandeStockee(db(), 11, kLundi), avant);
        QCOMPARE(TicketsStockes(db(), 11), ticketsAvant);
        QCOMPARE(ligneGrille(*w, LEA), grilleAvant);
        QCOMPARE(compteurs(*w), comptesAvant);
        QCOMPARE(w->lblTicket->text(), ligneAvant);

        // Once the cause is gone, the same click goes through.
        DebloqueEcritures(db());
        m_ui->Messages.clear();
        clic(*w, LEA, colonne);
        QVERIFY(m_ui->Messages.isEmpty());
        // The result shows that the failed click left no half-made toggle in memory. From "R" this
        // click unticks and stores an empty order; from "-" or "SJ" it stores "R".
        QCOMPARE(CommandeStockee(db(), 11, kLundi), avant == QLatin1String("R") ? QString() : QStringLiteral("R"));
    }

    // The same pupil's order of the day stored meanwhile by another workstation.
    void orderStoredByAnotherWorkstation()
    {
        prepare();
        InsereTicket(db(), 1, 11, kAchat, QDate(), "2.80");
        ChargeAnnee(db());
        Dialogues dialogues;
        auto w = ecran(V::Ancienne);
        choisitClasse(*w, QStringLiteral("M2 A"));
        QCOMPARE(w->lblTicket->text(), QStringLiteral("1 ticket disponible"));

        // A second data module with its own connection plays the other workstation. Its writes
        // reach the database without passing through the year already loaded in memory, so the
        // screen still believes that Léa has no order and one free ticket.
        TDataModule1 autre;
        autre.OuvreBase(db().Hote(), db().Chemin(), TestDatabase::Utilisateur(), TestDatabase::MotDePasse(), false);
        for (const char *sql : {"INSERT INTO COMMANDE (COMMANDE_ID, ELEVE_ID, DATE_COMMANDE, FLG_REPAS) "
                                "VALUES (500, 11, '2025-10-06', 1)",
                                "UPDATE TICKET SET DATE_UTILISATION = '2025-10-06' WHERE TICKET_ID = 1"}) {
            QSqlQuery q(autre.Database());
            QVERIFY2(q.exec(QLatin1String(sql)), qPrintable(q.lastError().text()));
        }

        // The click asks for a sandwich while the other workstation has stored a hot meal.
        // Different choices make it plain afterwards which of the two was kept.
        clic(*w, LEA, 3);
        QCOMPARE(m_ui->Messages, QStringList{QStringLiteral("Une commande de cet élève pour le 06/10/2025 a déjà "
                                                            "été enregistrée sur un autre poste : rien n'a été "
                                                            "enregistré.")});
        // Nothing of this click is stored; the other workstation's order is shown.
        QCOMPARE(CommandeStockee(db(), 11, kLundi), QStringLiteral("R"));
        QCOMPARE(TicketsStockes(db(), 11), QStringList{"2025-09-01|2025-10-06|2.80"});
        QCOMPARE(ligneGrille(*w, LEA), QStringLiteral("Repas|||||||"));
        QCOMPARE(compteurs(*w), QStringLiteral("1/0/1"));
        QCOMPARE(w->lblTicket->text(), QStringLiteral("Aucun ticket disponible"));

        // The next click works on what is stored.
        m_ui->Messages.clear();
        clic(*w, LEA, 3);
        QVERIFY(m_ui->Messages.isEmpty());
        QCOMPARE(CommandeStockee(db(), 11, kLundi), QStringLiteral("S"));
        // The second click changes the row stored by the other workstation. A count of 2 would
        // mean that the screen had inserted an order of its own beside it.
        QCOMPARE(db().Scalar("SELECT COUNT(*) FROM COMMANDE").toInt(), 1);
        QCOMPARE(TicketsStockes(db(), 11), QStringList{"2025-09-01|2025-10-06|2.80"});
        QCOMPARE(ligneGrille(*w, LEA), QStringLiteral("||Sandwich|||||"));
    }

    void incompleteRowCannotBeLeft_data()
    {
        QTest::addColumn<QString>("facon");
        QTest::newRow("flèche bas") << "bas";
        QTest::newRow("page suivante") << "page";
        QTest::newRow("ctrl fin") << "fin";
        QTest::newRow("tabulation en fin de ligne") << "tab";
        QTest::newRow("souris sur une autre ligne") << "souris";
    }

    void incompleteRowCannotBeLeft()
    {
        QFETCH(QString, facon);
        prepare();
        ChargeAnnee(db());
        Dialogues dialogues;
        auto w = ecran(V::Ancienne);
        choisitClasse(*w, QStringLiteral("M2 A"));
        // A sandwich alone is stored at once. Incomplete means that the row cannot be left, not
        // that it is unsaved, and the lock appears only when someone tries to leave.
        clic(*w, LEA, 3); // a sandwich without filling
        QCOMPARE(CommandeStockee(db(), 11, kLundi), QStringLiteral("S"));
        QVERIFY(!w->VerrouClic());
        // Each way out aims at Noé's row, the only other one in the class, so the same checks
        // serve for all five.
        auto tente = [&] {
            if (facon == QLatin1String("bas"))
                QTest::keyClick(w->grdEleve, Qt::Key_Down);
            else if (facon == QLatin1String("page"))
                QTest::keyClick(w->grdEleve, Qt::Key_PageDown);
            else if (facon == QLatin1String("fin"))
                QTest::keyClick(w->grdEleve, Qt::Key_End, Qt::ControlModifier);
            else if (facon == QLatin1String("tab")) {
                // Tab moves to the next row only from the last column, so the current cell is put
                // on column 8 first, still on Léa's row.
                w->grdEleve->setCurrentCell(LEA, 8);
                QTest::keyClick(w->grdEleve, Qt::Key_Tab);
            } else
                clic(*w, NOE, 1);
        };
        tente();
        QCOMPARE(dialogues.prend(), QStringList{"Attention|Attention le choix du sandwich est incomplet !"});
        QCOMPARE(w->grdEleve->currentRow(), LEA);
        QVERIFY(w->VerrouClic());
        QCOMPARE(w->lblNomEleve->text(), QStringLiteral("AUBERT Léa"));
        // The refused click on the other row stored nothing for that pupil.
        QCOMPARE(CommandeStockee(db(), 12, kLundi), QStringLiteral("-"));

        // Refused again while incomplete; a click on the current row that makes it valid lifts it.
        tente();
        QCOMPARE(dialogues.prend().size(), 1);
        // Adding the ham completes the sandwich. The lock must not swallow this click, as clicking
        // on the current row is how the user gets out of the refusal.
        clic(*w, LEA, 4);
        QVERIFY(!w->VerrouClic());
        QCOMPARE(CommandeStockee(db(), 11, kLundi), QStringLiteral("SJ"));
        QTest::keyClick(w->grdEleve, Qt::Key_Down);
        QCOMPARE(w->grdEleve->currentRow(), NOE);
        clic(*w, NOE, 1);
        QCOMPARE(CommandeStockee(db(), 12, kLundi), QStringLiteral("R"));
        QVERIFY(dialogues.prend().isEmpty());
    }

    void currentScreenLetsAnyRowBeLeft()
    {
        prepare();
        InserePaiement(db(), 1, 11, QDate(2025, 9, 2), "20.00");
        ChargeAnnee(db());
        Dialogues dialogues;
        auto w = ecran(V::Actuelle);
        choisitClasse(*w, QStringLiteral("M2 A"));
        // The same sandwich without filling that blocks the older screen. This screen offers no
        // filling column, so the row counts as finished.
        clic(*w, LEA, 3);
        QTest::keyClick(w->grdEleve, Qt::Key_Down);
        QCOMPARE(w->grdEleve->currentRow(), NOE);
        clic(*w, LEA, 2);
        QCOMPARE(CommandeStockee(db(), 11, kLundi), QStringLiteral("D"));
        QVERIFY(dialogues.prend().isEmpty());
    }

    void daysAndTeacherMode()
    {
        prepare();
        InsereCommande(db(), 1, 11, QDate(2025, 10, 3), "R");
        InsereCommande(db(), 2, 11, QDate(2025, 10, 5), "S");
        ChargeAnnee(db());
        // Replaces the Monday set by `init()`, and has to come before the screen is built because
        // the day shown is taken from the clock at that point.
        Horloge::Fixe(QDateTime(QDate(2025, 10, 4), QTime(9, 0))); // a Saturday
        auto w = ecran(V::Actuelle);
        choisitClasse(*w, QStringLiteral("M2 A"));
        QCOMPARE(w->lblDate->text(), QStringLiteral("samedi 4 octobre"));
        QStringList vus;
        for (int i = 0; i < 2; ++i) {
            // Pressing the button goes through its signal, so the connection to the handler is
            // tested as well, unlike a direct call to `btnAvanceDateClick`.
            w->btnAvanceDate->click();
            vus << w->lblDate->text() + QLatin1Char(':') + ligneGrille(*w, LEA);
        }
        // Forward from Saturday 4 passes through Sunday 5 before Monday 6, but backward from
        // Monday jumps straight to Friday 3, even though the Sunday holds an order.
        w->btnReculeDate->click();
        vus << w->lblDate->text() + QLatin1Char(':') + ligneGrille(*w, LEA);
        QCOMPARE(vus, (QStringList{"dimanche 5 octobre:||Sandwich", "lundi 6 octobre:||",
                                   "vendredi 3 octobre:Repas||"}));
        QCOMPARE(w->Jour(), QDate(2025, 10, 3));
        // A click stores on the day shown.
        clic(*w, LEA, 3);
        QCOMPARE(CommandeStockee(db(), 11, QDate(2025, 10, 3)), QStringLiteral("S"));

        // Teacher mode stays on today.
        GlobalVar().ModeProfesseur = true;
        auto prof = ecran(V::Ancienne);
        QVERIFY(prof->btnReculeDate->isHidden() && prof->btnAvanceDate->isHidden());
        // The clock still says Saturday 4, while the first screen has moved to the 3rd. The new
        // screen starts from the clock and shares no day with the other.
        QCOMPARE(prof->Jour(), QDate(2025, 10, 4));
    }

    void choiceSheet_data()
    {
        QTest::addColumn<TVarianteReservation>("variante");
        QTest::newRow("ancien écran") << V::Ancienne;
        QTest::newRow("écran actuel") << V::Actuelle;
    }

    void choiceSheet()
    {
        QFETCH(TVarianteReservation, variante);
        prepare();
        ChargeAnnee(db());
        Dialogues dialogues;
        QStringList pdfs;
        // Takes the place of the report's viewer: each sheet is written as a PDF in the test
        // database's folder and its path is kept, so the size of `pdfs` tells how many sheets were
        // produced.
        TRapport::FixeAfficheur([&](TRapport &r) {
            const QString chemin = db().Dossier() + QStringLiteral("/choix%1.pdf").arg(pdfs.size());
            QCOMPARE(r.ExportePdf(chemin), QString());
            QCOMPARE(r.Titre(), QStringLiteral("Choix de repas"));
            pdfs << chemin;
        });
        auto w = ecran(variante);
        // Without a class: the message, no sheet.
        w->MsgImprimer();
        QCOMPARE(dialogues.prend(), QStringList{"Information|Veuillez choisir une classe dans la liste"});
        QVERIFY(pdfs.isEmpty());

        choisitClasse(*w, QStringLiteral("P3 B"));
        // Moves to Tuesday before printing. The sheet must carry the day shown, 7 October, and not
        // the clock's Monday.
        w->btnAvanceDateClick();
        w->MsgImprimer();
        QCOMPARE(pdfs.size(), 1);
        QProcess p;
        // Needs the `pdftotext` tool on the machine; without it the wait below fails. The final
        // "-" sends the text to standard output and `-layout` keeps the page's arrangement.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfs.first(), QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString texte = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(texte.contains(kNomEcole), qPrintable(texte));
        QVERIFY(texte.contains(QLatin1String("Edition du mardi 7 octobre 2025")));
        QVERIFY(texte.contains(QLatin1String("Choix des repas de la classe P3 B")));
        // The same headings are expected from both screens: the sheet lists Dago and the fillings
        // even when printed from the screen that shows only soup and sandwich. Its last heading is
        // "Mayo.", not the grid's "Mayon.".
        for (const char *titre : {"Nom de l'élève", "Repas", "Dago", "Sandwich", "Jambon", "Fromage", "Beurre", "Mayo."})
            QVERIFY2(texte.contains(QString::fromUtf8(titre)), qPrintable(texte));
        // One line per pupil, in the class's order.
        const qsizetype hugo = texte.indexOf(QLatin1String("CARON Hugo"));
        const qsizetype ines = texte.indexOf(QStringLiteral("DUMAS Inès"));
        const qsizetype tom = texte.indexOf(QLatin1String("FAURE Tom"));
        // `indexOf` gives -1 for a name that is absent, so this chain fails on a missing pupil as
        // well as on a wrong order.
        QVERIFY(hugo > 0 && hugo < ines && ines < tom);
        QVERIFY(!texte.contains(QLatin1String("AUBERT")));
        QCOMPARE(texte.count(QLatin1String("CARON Hugo")), 1);
    }

    // An offline start loads no year: the screens open and say why they cannot work.
    void offline_data()
    {
        QTest::addColumn<TVarianteReservation>("variante");
        QTest::newRow("ancien écran") << V::Ancienne;
        QTest::newRow("écran actuel") << V::Actuelle;
    }

    void offline()
    {
        QFETCH(TVarianteReservation, variante);
        // `prepare()` is not called, so there is neither a database nor a loaded year. The flag
        // must be set before the screen is built, as the checks look at its state straight after
        // opening.
        GlobalVar().HorsLigne = true;
        Dialogues dialogues;
        auto w = ecran(variante);
        QVERIFY(!w->lblIndisponible->isHidden());
        QVERIFY(w->lblIndisponible->text().startsWith(QStringLiteral("La cantine a besoin de la base de données")));
        QVERIFY(!w->cmbClasse->isEnabled());
        QVERIFY(w->grdEleve->isHidden());
        // Printing must stay harmless without any data: it stops at the missing class with the
        // same message as online.
        w->MsgImprimer();
        QCOMPARE(dialogues.prend(), QStringList{"Information|Veuillez choisir une classe dans la liste"});
    }
};

// Supplies `main` with the application object the widgets need. The `.moc` file is included after
// it because the `Q_OBJECT` class is defined in this source file and not in a header.
QTEST_MAIN(TestFrmReservation)
#include "tst_Frm_Reservation.moc"
