// The meal-account cash desk offscreen on a small canteen school: a class
// shown with the accounts, today's deposits and the class's receipts; a
// payment counted by buttons or typed, read back from REPAS_PAIEMENT and
// DETAIL_PAIEMENT_LIQUIDE; the day's second payment changing the first;
// cancelling; the keyboard; the payment of another kind; failed writes and
// another workstation's change; an amount too large; what the boxes take;
// the highlight; the blank choice sheet and the offline start.
#include "CantineFixture.h"
#include "DialoguesEssai.h"
#include "EchecsEcriture.h"
#include "TestDatabase.h"

#include "app/canteen/Frm_CompteEleve.h"
#include "app/reports/Rapport.h"
#include "app/shell/CommandesRuban.h"
#include "app/shell/EcransProgramme.h"
#include "app/shell/Messages.h"
#include "app/ui/BandeauTitre.h"
#include "app/ui/DialogHelpers.h"
#include "app/ui/GrilleCellules.h"
#include "core/db/DatabaseConnector.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_RepasPaiement.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Horloge.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace CantineFixture;

namespace {

// Monday 6 October 2025.
const QDate kJour(2025, 10, 6);
// A payment dated here enters the balance but neither the bracketed part nor the day's total:
// Inès's 3 from this day and her 5 of kJour read "8 €  (+5)".
const QDate kHier(2025, 10, 5);

// Rows of class P3 B.
enum { HUGO = 0, INES = 1, TOM = 2 };
// Denominations, in the panel's order.
enum { C100 = 0, C50, C20, C10, C5, C2, C1, C50c, C20c, C10c, C5c, C2c, C1c };

// Lets a test check the dialogs step by step: the base class gathers them in vus, here as
// "Information|text", and prend() hands over those not yet looked at.
struct Dialogues : TDialoguesEssai
{
    QStringList prend()
    {
        // Copied before the clear, so that the next call returns only the dialogs that came after
        // this one.
        QStringList v = vus;
        vus.clear();
        return v;
    }
};

// The screen works on the year already in GlobalVar(), so a test calls ChargeAnnee() first unless
// it wants the screen without data. The pointer is local to the test: the widget is gone before
// cleanup() takes the database away.
std::unique_ptr<TFrmCompteEleve> ecran()
{
    auto w = std::make_unique<TFrmCompteEleve>();
    w->resize(1100, 760);
    w->show();
    return w;
}

// The handler is called by hand because setting the index from code does not send the combo's
// activated() signal, which only a user's choice does.
void choisitClasse(TFrmCompteEleve &w, const QString &libelle)
{
    const int i = w.cmbClasse->findText(libelle);
    // Entry 0 is the prompt and -1 means not found, so a real class is above 0. A failure here
    // leaves only this helper: it is recorded and the calling test goes on.
    QVERIFY2(i > 0, qPrintable(libelle));
    w.cmbClasse->setCurrentIndex(i);
    w.cmbClasseChange();
}

// The click goes to the viewport, since the table's cells are drawn there and visualRect() answers
// in its coordinates. A row that does not exist gives an invalid rectangle and stops the helper
// before the click.
void clicLigne(TFrmCompteEleve &w, int ligne)
{
    QTableWidget *g = w.grdEleve;
    const QRect r = g->visualRect(g->model()->index(ligne, 0));
    QVERIFY(r.isValid());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

// The balance is in column 1. A missing cell gives "?", so a wrong row shows up as a failed
// comparison and not as a crash.
QString compte(const TFrmCompteEleve &w, int ligne)
{
    const QTableWidgetItem *i = w.grdEleve->item(ligne, 1);
    return i ? i->text() : QStringLiteral("?");
}

// The thirteen boxes as shown, " " between them ("." for an empty one).
QString cases(const TFrmCompteEleve &w)
{
    QStringList l;
    for (const QLineEdit *e : w.CasesCoupures)
        l << (e->text().isEmpty() ? QStringLiteral(".") : e->text());
    return l.join(QLatin1Char(' '));
}

// The table name is pasted into the text because a bound value cannot stand for an identifier; the
// callers pass literals only.
int compteLignes(TestDatabase &db, const char *table)
{
    return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
}

// Gives the lowest key among the pupil's cash payments of that day, type 0. With no such payment
// MIN is NULL and the result is 0. Several payments would go unnoticed here, which is why the
// tests also compare PaiementsStockes().
int idPaiement(TestDatabase &db, int eleve, const QDate &jour)
{
    return db.Scalar("SELECT MIN(REPAS_PAIEMENT_ID) FROM REPAS_PAIEMENT WHERE ELEVE_ID = ? AND DATE_PAIEMENT = ? "
                     "AND TYPE_PAIEMENT = 0",
                     {eleve, jour})
        .toInt();
}

} // namespace

// Each test builds its own school database, loads it into GlobalVar(), opens the desk and then
// compares three things: what the widgets show, what the tables hold and which messages or dialogs
// came up. Nothing is carried from one test to the next.
class TestFrmCompteEleve : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Collects the error messages in Messages. Tests where all should go well end by checking that
    // it is empty; the others expect exactly one.
    std::unique_ptr<TestInteraction> m_ui;
    // Usable only after prepare(), as the pointer is null until then; tests that never call
    // prepare() must not use it.
    TestDatabase &db() { return *m_db; }

    // The school, and counters above the keys the tests write themselves.
    void prepare()
    {
        m_db = std::make_unique<TestDatabase>();
        m_ui = std::make_unique<TestInteraction>();
        Ecole(db());
        // comptes() writes keys 1 to 6 itself. Starting the counters at 500 keeps the keys given
        // by the screen clear of them, so a new payment cannot collide with a prepared one.
        db().Exec("UPDATE COUNTERS SET VALEUR = 500 WHERE TABLE_NAME IN ('REPAS_PAIEMENT', 'DETAIL_PAIEMENT_LIQUIDE')");
    }

    // Hugo: 10 on 15 September, 2,50 in cash today (20 cents and so on);
    // Inès: 3 yesterday, 5 by transfer today; Tom: nothing; Léa (another
    // class): 7 today. Not counted: Hugo's payment of 31 August 2024.
    void comptes()
    {
        // The arguments are the payment's key, the pupil's key, the day and the amount, then the
        // type when it is not cash.
        InserePaiement(db(), 1, 21, QDate(2025, 9, 15), "10.00");
        InserePaiement(db(), 2, 21, kJour, "2.50");
        // Breakdown 1 belongs to payment 2: one 2-euro coin and one 50-cent coin make its 2,50. It
        // is the only breakdown prepared, hence the count of 1 that later tests start from.
        InsereDetail(db(), 1, 2, {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0});
        InserePaiement(db(), 3, 22, kHier, "3.00");
        InserePaiement(db(), 4, 22, kJour, "5.00", DEPOT_VIREMENT);
        InserePaiement(db(), 5, 11, kJour, "7.00");
        // It lies before the school year begins. Were it counted, Hugo would show 112,5 and not
        // 12,5.
        InserePaiement(db(), 6, 21, QDate(2024, 8, 31), "100.00");
    }

    // The school (with the accounts above or without), the desk showing P3 B.
    std::unique_ptr<TFrmCompteEleve> caisseP3B(bool avecComptes = true)
    {
        // The order matters: the rows must be in the tables before ChargeAnnee() reads them, and
        // the year must be loaded before the screen opens.
        prepare();
        if (avecComptes)
            comptes();
        ChargeAnnee(db());
        auto w = ecran();
        // choisitClasse() is not used here: the check macros return without a value, which a
        // function returning a pointer cannot do, so the two steps are written out.
        w->cmbClasse->setCurrentIndex(w->cmbClasse->findText(QStringLiteral("P3 B")));
        w->cmbClasseChange();
        return w;
    }

private slots:
    void init()
    {
        // Set before anything is loaded or shown, because the title, the bracketed amounts and the
        // choice between adding and changing a payment all depend on which day is today.
        Horloge::Fixe(QDateTime(kJour, QTime(9, 0)));
        GlobalVar() = TGlobalVar{};
    }

    // The loaded records go first, while the database is still there, then the message collector,
    // then the database itself, in the reverse order of their creation.
    void cleanup()
    {
        GlobalVar() = TGlobalVar{};
        m_ui.reset();
        m_db.reset();
        Horloge::Fixe(QDateTime());
        // The function installed by choiceSheet() refers to that test's local variables, so it
        // must not outlive the test.
        TRapport::FixeAfficheur({});
    }

    void screenUnderItsCommand()
    {
        EnregistreEcransProgramme();
        const TEcranEnregistre *e = EcranEnregistre(QStringLiteral("btnCompteEleve"));
        QVERIFY(e);
        // Comparing the meta-object's address proves which class is registered under the command,
        // without opening a screen.
        QCOMPARE(e->Classe, &TFrmCompteEleve::staticMetaObject);
        const TCommandeRuban *c = TrouveCommande(QStringLiteral("btnCompteEleve"));
        QCOMPARE(c->Masque, MASQUE_AUCUN);
        QVERIFY(!c->ArbreVisible);
        // No year is demanded, which agrees with offline(), where the screen opens without one.
        QVERIFY(!c->AnneeRequise);
    }

    void classShownWithItsAccounts()
    {
        prepare();
        comptes();
        ChargeAnnee(db());
        Dialogues dialogues;
        auto w = ecran();
        QCOMPARE(w->AdvSmoothLabel2->Titre(), QStringLiteral("Comptes élèves"));
        QCOMPARE(w->cmbClasse->itemText(0), QStringLiteral("Choisissez votre classe"));
        // The prompt and the school's three classes.
        QCOMPARE(w->cmbClasse->count(), 4);
        // isHidden() tells whether the widget itself was hidden, whatever the state of its
        // parents, so these checks do not depend on the window being on display.
        QVERIFY(w->grdEleve->isHidden() && w->btnAjouteArgent->isHidden() && w->PanCompteClase->isHidden());
        QVERIFY(w->PanArgent->isHidden() && w->btnValider->isHidden() && w->btnAnnuler->isHidden());
        QVERIFY(w->btnModele->isHidden());
        QVERIFY(!w->EleveSelectionne());

        choisitClasse(*w, QStringLiteral("P3 B"));
        QVERIFY(!w->grdEleve->isHidden() && !w->btnAjouteArgent->isHidden() && !w->PanCompteClase->isHidden());
        QCOMPARE(w->grdEleve->horizontalHeaderItem(0)->text(), QStringLiteral("Nom de l'élève"));
        QCOMPARE(w->grdEleve->horizontalHeaderItem(1)->text(), QStringLiteral("Solde Compte"));
        QCOMPARE(w->grdEleve->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(w->grdEleve->rowCount(), 3);
        QCOMPARE(w->grdEleve->item(HUGO, 0)->text(), QStringLiteral("CARON Hugo"));
        QCOMPARE(w->EleveDeLigne(TOM)->ID, 23);
        // 10 in September and 2,5 today make 12,5; the bracket repeats today's share alone.
        QCOMPARE(compte(*w, HUGO), QStringLiteral("12,5 €  (+2,5)"));
        // Every kind of payment is counted, today's transfer too.
        QCOMPARE(compte(*w, INES), QStringLiteral("8 €  (+5)"));
        // Without a payment today the bracket is left out, rather than shown as (+0).
        QCOMPARE(compte(*w, TOM), QStringLiteral("0 €"));
        QCOMPARE(w->lblTitreCompteClasse->text(), QStringLiteral("Compte classe du 6 octobre 2025"));
        // Hugo's 2,5 and Inès's 5 of today. Her 3 of yesterday and the 7 of the other class stay
        // out.
        QCOMPARE(w->lblTotalClasseRecu->text(), QStringLiteral("Total reçu ce jour : 7,5 €"));
        // The first row, its pupil and today's cash payment.
        QCOMPARE(w->grdEleve->currentRow(), HUGO);
        QCOMPARE(w->EleveSelectionne()->ID, 21);
        // Choosing a class also selects its first row, and that alone decides the button: today's
        // cash payment is found, so the button changes it, and its amount is already known with
        // the panel closed.
        QVERIFY(w->PaiementModifie());
        QCOMPARE(w->btnAjouteArgent->text(), QStringLiteral("Modifier le paiement"));
        QCOMPARE(w->Montant(), 2.5);
        // The grid takes the focus so that the arrow keys move through the pupils at once.
        QCOMPARE(w->focusWidget(), w->grdEleve);

        // A transfer of today is not the desk's: it adds a payment.
        clicLigne(*w, INES);
        QCOMPARE(w->EleveSelectionne()->ID, 22);
        QVERIFY(!w->PaiementModifie());
        QCOMPARE(w->btnAjouteArgent->text(), QStringLiteral("Ajouter un paiement"));

        choisitClasse(*w, QStringLiteral("M2 A"));
        // The only payment of this class is today's, so balance, bracket and total agree; nothing
        // of P3 B's 7,5 remains.
        QCOMPARE(compte(*w, 0), QStringLiteral("7 €  (+7)"));
        QCOMPARE(w->lblTotalClasseRecu->text(), QStringLiteral("Total reçu ce jour : 7 €"));

        // Back to no class: nothing of the class stays, nor its pupil.
        w->cmbClasse->setCurrentIndex(0);
        w->cmbClasseChange();
        QVERIFY(!w->ClasseAffichee() && !w->EleveSelectionne());
        QVERIFY(w->grdEleve->isHidden() && w->btnAjouteArgent->isHidden() && w->PanCompteClase->isHidden());
        QVERIFY(dialogues.prend().isEmpty());
        QVERIFY(m_ui->Messages.isEmpty());
    }

    void payment_data()
    {
        // Both ways of counting must give the same boxes, total and stored rows, so one test body
        // runs for each.
        QTest::addColumn<bool>("boutons");
        QTest::newRow("par les boutons") << true;
        QTest::newRow("nombres tapés") << false;
    }

    // Two 20-euro notes and three 50-cent coins for Tom.
    void payment()
    {
        QFETCH(bool, boutons);
        Dialogues dialogues;
        auto w = caisseP3B();
        clicLigne(*w, TOM);
        QCOMPARE(w->btnAjouteArgent->text(), QStringLiteral("Ajouter un paiement"));
        w->btnAjouteArgent->click();
        QVERIFY(!w->PanArgent->isHidden() && !w->btnAnnuler->isHidden());
        // The grid is locked while money is counted, so the pupil cannot change under an open
        // payment.
        QVERIFY(!w->grdEleve->isEnabled());
        // A new payment starts with empty boxes, not zeros; changing a stored one starts with its
        // numbers, zeros included.
        QCOMPARE(cases(*w), QStringLiteral(". . . . . . . . . . . . ."));
        QCOMPARE(w->Montant(), 0.0);
        if (boutons) {
            w->btn20euro->click();
            w->btn20euro->click();
            for (int i = 0; i < 3; ++i)
                w->btn50cent->click();
        } else {
            QTest::keyClicks(w->ed20euro, QStringLiteral("2"));
            QTest::keyClicks(w->ed50cent, QStringLiteral("3"));
        }
        // The confirm button shows once something has been counted.
        QVERIFY(!w->btnValider->isHidden());
        QCOMPARE(cases(*w), QStringLiteral(". . 2 . . . . 3 . . . . ."));
        // 2 x 20 + 3 x 0,5 = 41,5, worked out again at each change of a box, before anything is
        // confirmed.
        QCOMPARE(w->lblTotal->text(), QStringLiteral("41,5 €"));
        QCOMPARE(w->Montant(), 41.5);
        w->btnValider->click();

        // Each entry starts with the amount to four decimals and the type, 0 for cash. Comparing
        // the whole list also proves that one row was stored and not two.
        QCOMPARE(PaiementsStockes(db(), 23, kJour), QStringList{"41.5000|0|"});
        const int id = idPaiement(db(), 23, kJour);
        // Boxes left empty are stored as 0.
        QCOMPARE(DetailStocke(db(), id), QStringLiteral("0 0 2 0 0 0 0 3 0 0 0 0 0"));
        // toInt() gives 0 for NULL as well, so this and the next check accept either.
        QCOMPARE(db().Scalar("SELECT EXTRAIT_ID FROM REPAS_PAIEMENT WHERE REPAS_PAIEMENT_ID = ?", {id}).toInt(), 0);
        QCOMPARE(db().Scalar("SELECT PERSONNEL_ID FROM REPAS_PAIEMENT WHERE REPAS_PAIEMENT_ID = ?", {id}).toInt(), 0);
        // The class again, the same row, the panel closed.
        QVERIFY(w->PanArgent->isHidden() && w->btnValider->isHidden() && w->btnAnnuler->isHidden());
        QVERIFY(w->grdEleve->isEnabled());
        QCOMPARE(cases(*w), QStringLiteral(". . . . . . . . . . . . ."));
        QCOMPARE(compte(*w, TOM), QStringLiteral("41,5 €  (+41,5)"));
        // The 7,5 received before and Tom's 41,5 make 49.
        QCOMPARE(w->lblTotalClasseRecu->text(), QStringLiteral("Total reçu ce jour : 49 €"));
        // The class is shown anew after the payment, which would fall back on the first row if the
        // pupil were not selected again.
        QCOMPARE(w->grdEleve->currentRow(), TOM);
        QCOMPARE(w->EleveSelectionne()->ID, 23);
        QCOMPARE(w->btnAjouteArgent->text(), QStringLiteral("Modifier le paiement"));
        for (int i = 0; i < TFrmCompteEleve::kNbCoupures; ++i)
            QVERIFY(!w->EnSurbrillance(i));
        QVERIFY(dialogues.prend().isEmpty());
        QVERIFY(m_ui->Messages.isEmpty());
    }

    // The day's second payment opens with the first one's counts and replaces
    // them: one row, one breakdown.
    void secondPaymentOfTheDayChangesTheFirst()
    {
        Dialogues dialogues;
        auto w = caisseP3B();
        QCOMPARE(w->EleveSelectionne()->ID, 21);
        w->btnAjouteArgent->click();
        // The boxes come from breakdown 1; the zeros tell a stored count from an untouched box.
        QCOMPARE(cases(*w), QStringLiteral("0 0 0 0 0 1 0 1 0 0 0 0 0"));
        QCOMPARE(w->lblTotal->text(), QStringLiteral("2,5 €"));
        w->btn10euro->click();
        QTest::keyClicks(w->ed1cent, QStringLiteral("7"));
        // 10 + 2 + 0,5 + 7 x 0,01 = 12,57. The 7 is typed into a box that already shows 0 and
        // still counts as 7.
        QCOMPARE(w->lblTotal->text(), QStringLiteral("12,57 €"));
        w->btnValider->click();
        QCOMPARE(PaiementsStockes(db(), 21, kJour), QStringList{"12.5700|0|"});
        QCOMPARE(DetailStocke(db(), 2), QStringLiteral("0 0 0 1 0 1 0 1 0 0 0 0 7"));
        // Still the six prepared payments and one breakdown: the rows are updated in place under
        // their own keys.
        QCOMPARE(compteLignes(db(), "REPAS_PAIEMENT"), 6);
        QCOMPARE(compteLignes(db(), "DETAIL_PAIEMENT_LIQUIDE"), 1);
        // September's 10 and the new 12,57. The earlier 2,5 is replaced, not added to, and the
        // class total becomes 12,57 + 5 = 17,57.
        QCOMPARE(compte(*w, HUGO), QStringLiteral("22,57 €  (+12,57)"));
        QCOMPARE(w->lblTotalClasseRecu->text(), QStringLiteral("Total reçu ce jour : 17,57 €"));

        // A new payment, then a second one of the same day.
        clicLigne(*w, TOM);
        w->btnAjouteArgent->click();
        w->btn5euro->click();
        w->btnValider->click();
        QCOMPARE(w->btnAjouteArgent->text(), QStringLiteral("Modifier le paiement"));
        w->btnAjouteArgent->click();
        QCOMPARE(cases(*w), QStringLiteral("0 0 0 0 1 0 0 0 0 0 0 0 0"));
        // An emptied box counts as 0, so the 5 euros leave the total and the stored breakdown, and
        // only the 2-euro coin remains.
        w->ed5euro->clear();
        w->btn2euro->click();
        w->btnValider->click();
        QCOMPARE(PaiementsStockes(db(), 23, kJour), QStringList{"2.0000|0|"});
        QCOMPARE(DetailStocke(db(), idPaiement(db(), 23, kJour)), QStringLiteral("0 0 0 0 0 1 0 0 0 0 0 0 0"));
        // Hugo's breakdown and Tom's; Tom's second payment added none.
        QCOMPARE(compteLignes(db(), "DETAIL_PAIEMENT_LIQUIDE"), 2);
        QCOMPARE(compte(*w, TOM), QStringLiteral("2 €  (+2)"));
        QVERIFY(m_ui->Messages.isEmpty());
    }

    void cancelStoresNothing()
    {
        Dialogues dialogues;
        auto w = caisseP3B();
        // Hugo's row changes a stored payment and Inès's begins a new one, as her transfer is not
        // the desk's. Cancelling must leave no trace in either case.
        for (int ligne : {HUGO, INES}) {
            clicLigne(*w, ligne);
            w->btnAjouteArgent->click();
            w->btn100euro->click();
            // Hugo's boxes open with 2,5, hence 102,5; Inès's open empty.
            QCOMPARE(w->lblTotal->text(), ligne == HUGO ? QStringLiteral("102,5 €") : QStringLiteral("100 €"));
            w->btnAnnuler->click();
            QVERIFY(w->PanArgent->isHidden() && w->btnValider->isHidden() && w->btnAnnuler->isHidden());
            QVERIFY(w->grdEleve->isEnabled());
            QCOMPARE(w->grdEleve->currentRow(), ligne);
            QCOMPARE(cases(*w), QStringLiteral(". . . . . . . . . . . . ."));
            QCOMPARE(w->Montant(), 0.0);
        }
        QCOMPARE(PaiementsStockes(db(), 21, kJour), QStringList{"2.5000|0|"});
        QCOMPARE(DetailStocke(db(), 2), QStringLiteral("0 0 0 0 0 1 0 1 0 0 0 0 0"));
        // Type 1 is the transfer, untouched by a cash count begun and given up for the same pupil.
        QCOMPARE(PaiementsStockes(db(), 22, kJour), QStringList{"5.0000|1|"});
        QCOMPARE(compteLignes(db(), "REPAS_PAIEMENT"), 6);
        QCOMPARE(compte(*w, HUGO), QStringLiteral("12,5 €  (+2,5)"));
        QCOMPARE(compte(*w, INES), QStringLiteral("8 €  (+5)"));

        // Choosing another class while counting cancels too.
        w->btnAjouteArgent->click();
        w->btn50euro->click();
        // The class list stays usable while the grid is locked, so this path has to close the
        // panel by itself. Inès is the selected pupil here, and a payment stored by mistake would
        // make a seventh row.
        choisitClasse(*w, QStringLiteral("M2 A"));
        QVERIFY(w->PanArgent->isHidden());
        QCOMPARE(compteLignes(db(), "REPAS_PAIEMENT"), 6);
        QVERIFY(dialogues.prend().isEmpty());
        QVERIFY(m_ui->Messages.isEmpty());
    }

    // The keyboard moves the selected pupil; the payment is that pupil's.
    void keyboardSelectionThenPayment()
    {
        prepare();
        ChargeAnnee(db());
        auto w = ecran();
        w->activateWindow();
        // Without an active window the focus and the keys may not reach the grid; the wait fails
        // the test clearly instead of letting the key presses get lost.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        choisitClasse(*w, QStringLiteral("P3 B"));
        QCOMPARE(w->EleveSelectionne()->ID, 21);
        QTest::keyClick(w->grdEleve, Qt::Key_Down);
        QCOMPARE(w->grdEleve->currentRow(), INES);
        QCOMPARE(w->EleveSelectionne()->ID, 22);
        QTest::keyClick(w->grdEleve, Qt::Key_Down);
        // Down then up comes back to Inès: the selected pupil has to follow each move, or the
        // payment below would go to somebody else.
        QTest::keyClick(w->grdEleve, Qt::Key_Up);
        QCOMPARE(w->EleveSelectionne()->ID, 22);
        w->btnAjouteArgent->click();
        w->btn1euro->click();
        w->btnValider->click();
        QCOMPARE(PaiementsStockes(db(), 22, kJour), QStringList{"1.0000|0|"});
        QVERIFY(PaiementsStockes(db(), 21, kJour).isEmpty());
        QCOMPARE(w->grdEleve->currentRow(), INES);
    }

    void noPupilSelected()
    {
        prepare();
        ChargeAnnee(db());
        Dialogues dialogues;
        auto w = ecran();
        // The handler is called directly since the button is hidden as long as no class is shown;
        // it must hold by itself.
        w->btnAjouteArgentClick();
        QCOMPARE(dialogues.prend(), QStringList{"Information|Veuillez sélectionner un élève dans la liste"});
        QVERIFY(w->PanArgent->isHidden());
        choisitClasse(*w, QStringLiteral("P3 B"));
        w->cmbClasse->setCurrentIndex(0);
        w->cmbClasseChange();
        // Hugo was selected along with the class. Going back to the prompt must forget him, or a
        // payment could be entered for a pupil no longer on screen.
        w->btnAjouteArgentClick();
        QCOMPARE(dialogues.prend(), QStringList{"Information|Veuillez sélectionner un élève dans la liste"});
        QVERIFY(w->PanArgent->isHidden());
        // Confirming without a pupil does nothing.
        w->btnValiderClick();
        QCOMPARE(compteLignes(db(), "REPAS_PAIEMENT"), 0);
    }

    // A cash payment of today without breakdown cannot be counted again: said so.
    void cashPaymentWithoutBreakdown()
    {
        prepare();
        // A cash payment without InsereDetail(), so there are 4 euros but no counts to put back in
        // the boxes. Opening them empty would let a partial count replace the 4 euros.
        InserePaiement(db(), 1, 23, kJour, "4.00");
        ChargeAnnee(db());
        Dialogues dialogues;
        auto w = ecran();
        choisitClasse(*w, QStringLiteral("P3 B"));
        clicLigne(*w, TOM);
        QCOMPARE(w->btnAjouteArgent->text(), QStringLiteral("Modifier le paiement"));
        w->btnAjouteArgent->click();
        const QStringList vus = dialogues.prend();
        QCOMPARE(vus.size(), 1);
        QVERIFY2(vus.first().contains(QStringLiteral("n'a pas de détail des billets et des pièces")), qPrintable(vus.first()));
        QVERIFY(w->PanArgent->isHidden());
        QVERIFY(w->grdEleve->isEnabled());
    }

    void failedWrite_data()
    {
        // The faults strike at different steps: the key of a new payment, the breakdown, the
        // payment row itself. Whichever write fails, the other table must be unchanged as well.
        QTest::addColumn<QString>("panne");
        QTest::addColumn<bool>("modification");
        QTest::newRow("compteur des paiements absent, nouveau") << "compteur" << false;
        QTest::newRow("détail refusé, nouveau") << "detail" << false;
        QTest::newRow("détail refusé, modification") << "detail" << true;
        QTest::newRow("paiement refusé, modification") << "paiement" << true;
    }

    // Nothing is stored, the panel stays open with its counts, the grid and
    // the records show what is stored; once the fault is gone the same
    // confirmation stores the payment.
    void failedWrite()
    {
        QFETCH(QString, panne);
        QFETCH(bool, modification);
        Dialogues dialogues;
        auto w = caisseP3B();
        const int ligne = modification ? HUGO : TOM;
        const int eleve = modification ? 21 : 23;
        clicLigne(*w, ligne);
        w->btnAjouteArgent->click();
        w->btn20euro->click();
        // Boxes, balance and class total are noted before the fault, to be compared afterwards
        // with what the screen still shows.
        const QString saisi = cases(*w);
        const QString avant = compte(*w, ligne);
        const QString totalAvant = w->lblTotalClasseRecu->text();
        if (panne == QLatin1String("compteur"))
            db().Exec("DELETE FROM COUNTERS WHERE TABLE_NAME = 'REPAS_PAIEMENT'");
        else
            BloqueEcritures(db(), panne == QLatin1String("detail") ? QStringLiteral("DETAIL_PAIEMENT_LIQUIDE")
                                                                   : QStringLiteral("REPAS_PAIEMENT"));
        w->btnValider->click();

        QCOMPARE(m_ui->Messages.size(), 1);
        if (panne == QLatin1String("compteur"))
            QCOMPARE(m_ui->Messages.first(), QStringLiteral("Le compteur de table REPAS_PAIEMENT n'existe pas !"));
        // An empty list for Tom: a refused breakdown must not leave his payment stored on its own.
        QCOMPARE(PaiementsStockes(db(), eleve, kJour), modification ? QStringList{"2.5000|0|"} : QStringList{});
        QCOMPARE(compteLignes(db(), "REPAS_PAIEMENT"), 6);
        QCOMPARE(compteLignes(db(), "DETAIL_PAIEMENT_LIQUIDE"), 1);
        QCOMPARE(DetailStocke(db(), 2), QStringLiteral("0 0 0 0 0 1 0 1 0 0 0 0 0"));
        QCOMPARE(db().Scalar("SELECT COUNT(*) FROM DETAIL_PAIEMENT_LIQUIDE WHERE REPAS_PAIEMENT_ID = -1").toInt(), 0);
        QVERIFY(!w->PanArgent->isHidden() && !w->btnValider->isHidden() && !w->btnAnnuler->isHidden());
        QVERIFY(!w->grdEleve->isEnabled());
        QCOMPARE(cases(*w), saisi);
        QCOMPARE(compte(*w, ligne), avant);
        QCOMPARE(w->lblTotalClasseRecu->text(), totalAvant);
        // The loaded records are checked too. One added or altered before the failed write would
        // make later screens show money that was never stored.
        TRepasPaiements *paiements = GlobalVar().Eleves->DonneRepasPaiements();
        QCOMPARE(paiements->Count(), 6);
        QCOMPARE(paiements->DetailsLiquides().Count(), 1);
        if (modification) {
            QCOMPARE(w->PaiementModifie()->MONTANT, 2.5);
            // The box holds one 20-euro note but the record still says 0: the count reaches the
            // record only if the write succeeds.
            QCOMPARE(w->PaiementModifie()->DonneDetailLiquide()->TOT_20_EUR, 0);
        } else {
            QVERIFY(!w->PaiementModifie());
        }

        if (panne == QLatin1String("compteur"))
            db().Exec("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('REPAS_PAIEMENT', 500)");
        else
            DebloqueEcritures(db());
        // Emptied so that the check after the second confirmation sees only the messages of that
        // one.
        m_ui->Messages.clear();
        w->btnValider->click();
        QVERIFY(m_ui->Messages.isEmpty());
        QVERIFY(w->PanArgent->isHidden());
        // The boxes were kept, so nothing is typed again: 2,5 + 20 = 22,5 for Hugo, 20 for Tom.
        const QString attendu = modification ? QStringLiteral("22.5000|0|") : QStringLiteral("20.0000|0|");
        QCOMPARE(PaiementsStockes(db(), eleve, kJour), QStringList{attendu});
        QCOMPARE(compteLignes(db(), "DETAIL_PAIEMENT_LIQUIDE"), modification ? 1 : 2);
        QCOMPARE(compteLignes(db(), "REPAS_PAIEMENT"), modification ? 6 : 7);
        Q_UNUSED(dialogues);
    }

    // Another workstation changed today's payment meanwhile: refused, and the
    // grid shows what that workstation stored.
    void paymentChangedByAnotherWorkstation()
    {
        Dialogues dialogues;
        auto w = caisseP3B();
        // The panel is opened first, so the screen holds 2,5 as the stored amount when the other
        // workstation writes 4,5.
        w->btnAjouteArgent->click();
        w->btn1euro->click();
        {
            // A second connection plays the other workstation; the block closes it before the desk
            // writes.
            auto autre = db().AutrePoste();
            QSqlQuery q(autre->Database());
            QVERIFY(q.exec("UPDATE REPAS_PAIEMENT SET MONTANT = 4.5 WHERE REPAS_PAIEMENT_ID = 2"));
        }
        w->btnValider->click();
        QCOMPARE(m_ui->Messages.size(), 1);
        // The desk would have stored 2,5 + 1 = 3,5; the other workstation's 4,5 must survive.
        QCOMPARE(PaiementsStockes(db(), 21, kJour), QStringList{"4.5000|0|"});
        QCOMPARE(DetailStocke(db(), 2), QStringLiteral("0 0 0 0 0 1 0 1 0 0 0 0 0"));
        QVERIFY(!w->PanArgent->isHidden());
        // 10 + 4,5 = 14,5, and 4,5 + 5 = 9,5 for the class: the payment was read again even though
        // the panel stays open.
        QCOMPARE(compte(*w, HUGO), QStringLiteral("14,5 €  (+4,5)"));
        QCOMPARE(w->lblTotalClasseRecu->text(), QStringLiteral("Total reçu ce jour : 9,5 €"));
    }

    void amountTooLarge()
    {
        Dialogues dialogues;
        auto w = caisseP3B(false);
        w->btnAjouteArgent->click();
        // 9999 x 100 = 999900. The next two notes of 50 bring 999950, then 1000000.
        QTest::keyClicks(w->ed100euro, QStringLiteral("9999"));
        w->btn50euro->click();
        // Still within what a payment holds; one more note is too much.
        QCOMPARE(w->lblTotal->text(), QStringLiteral("999950 €"));
        w->btn50euro->click();
        QCOMPARE(w->lblTotal->text(), QStringLiteral("1000000 €"));
        // The total is shown whatever its size; the amount is refused on confirming, before any
        // row is written.
        w->btnValider->click();
        QCOMPARE(m_ui->Messages.size(), 1);
        QVERIFY2(m_ui->Messages.first().contains(QStringLiteral("ne peut pas être enregistré")),
                 qPrintable(m_ui->Messages.first()));
        QCOMPARE(compteLignes(db(), "REPAS_PAIEMENT"), 0);
        QCOMPARE(compteLignes(db(), "DETAIL_PAIEMENT_LIQUIDE"), 0);
        QVERIFY(!w->PanArgent->isHidden());
        QCOMPARE(cases(*w), QStringLiteral("9999 2 . . . . . . . . . . ."));
        QVERIFY(!w->PaiementModifie());
    }

    // Digits only, four at most: letters and a minus sign never reach the count.
    void boxesTakeDigitsOnly()
    {
        auto w = caisseP3B(false);
        w->btnAjouteArgent->click();
        QTest::keyClicks(w->ed20euro, QStringLiteral("-a2b"));
        QCOMPARE(w->ed20euro->text(), QStringLiteral("2"));
        QTest::keyClicks(w->ed10euro, QStringLiteral("123456"));
        QCOMPARE(w->ed10euro->text(), QStringLiteral("1234"));
        QTest::keyClicks(w->ed1cent, QStringLiteral("1,5"));
        // The comma is dropped like any other character that is not a digit, so "1,5" becomes 15
        // coins.
        QCOMPARE(w->ed1cent->text(), QStringLiteral("15"));
        // 2 x 20 + 1234 x 10 + 15 x 0,01 = 12380,15.
        QCOMPARE(w->lblTotal->text(), QStringLiteral("12380,15 €"));
        // A box full: its button leaves it as it is.
        w->ed5euro->setText(QStringLiteral("9999"));
        // One more would make 10000, a fifth digit the box does not take.
        w->btn5euro->click();
        QCOMPARE(w->ed5euro->text(), QStringLiteral("9999"));
    }

    // Entering a box highlights its button only; leaving the first box, or a
    // button, takes every highlight away.
    void highlight()
    {
        prepare();
        ChargeAnnee(db());
        auto w = ecran();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        choisitClasse(*w, QStringLiteral("P3 B"));
        w->btnAjouteArgent->click();
        // Returns every highlighted denomination, so comparing with a single index also proves
        // that no other is lit.
        auto surbrillances = [&] {
            QList<int> l;
            for (int i = 0; i < TFrmCompteEleve::kNbCoupures; ++i)
                if (w->EnSurbrillance(i))
                    l << i;
            return l;
        };
        QVERIFY(surbrillances().isEmpty());
        w->ed20cent->setFocus();
        QCOMPARE(surbrillances(), QList<int>{C20c});
        QVERIFY(w->btn20cent->styleSheet() != w->btn10cent->styleSheet());
        // Going from one box to another must put out the first highlight, not add a second.
        w->ed100euro->setFocus();
        QCOMPARE(surbrillances(), QList<int>{C100});
        w->cmbClasse->setFocus();
        QVERIFY(surbrillances().isEmpty());
        w->ed2euro->setFocus();
        QCOMPARE(surbrillances(), QList<int>{C2});
        // click() moves no focus by itself, so here the highlight goes out through the button's
        // own handler.
        w->btn1euro->click();
        QVERIFY(surbrillances().isEmpty());
        QCOMPARE(w->ed1euro->text(), QStringLiteral("1"));
    }

    // 6032: without a class the message, else the blank sheet of the class for today.
    void choiceSheet()
    {
        prepare();
        ChargeAnnee(db());
        Dialogues dialogues;
        QStringList pdfs;
        // Takes the place of the report viewer: each report is written to a numbered PDF, and the
        // length of pdfs tells how many were asked for.
        TRapport::FixeAfficheur([&](TRapport &r) {
            const QString chemin = db().Dossier() + QStringLiteral("/choix%1.pdf").arg(pdfs.size());
            QCOMPARE(r.ExportePdf(chemin), QString());
            QCOMPARE(r.Titre(), QStringLiteral("Choix de repas"));
            pdfs << chemin;
        });
        auto w = ecran();
        w->RecoitMessage(MSG_IMPRIMER);
        QCOMPARE(dialogues.prend(), QStringList{"Information|Veuillez choisir une classe dans la liste"});
        QVERIFY(pdfs.isEmpty());
        choisitClasse(*w, QStringLiteral("P3 B"));
        // Sent to all this time, as against the direct call above; exactly one sheet must come
        // out.
        BroadcastMessage(MSG_IMPRIMER);
        QCOMPARE(pdfs.size(), 1);
        QProcess p;
        // Needs the pdftotext program on the machine. The "-" sends the text to standard output
        // and -layout keeps each line of the page together.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfs.first(), QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString texte = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(texte.contains(kNomEcole), qPrintable(texte));
        QVERIFY(texte.contains(QLatin1String("Edition du lundi 6 octobre 2025")));
        QVERIFY(texte.contains(QLatin1String("Choix des repas de la classe P3 B")));
        const qsizetype hugo = texte.indexOf(QLatin1String("CARON Hugo"));
        const qsizetype ines = texte.indexOf(QStringLiteral("DUMAS Inès"));
        const qsizetype tom = texte.indexOf(QLatin1String("FAURE Tom"));
        // indexOf() gives -1 for a missing name, so this one condition proves that all three
        // pupils are there and in order.
        QVERIFY(hugo > 0 && hugo < ines && ines < tom);
        QVERIFY(!texte.contains(QLatin1String("AUBERT")));
    }

    // An offline start loads no year: the screen opens and says why it cannot work.
    void offline()
    {
        // prepare() is not called, so there is neither database nor year; cleanup() puts the flag
        // back by replacing GlobalVar().
        GlobalVar().HorsLigne = true;
        Dialogues dialogues;
        auto w = ecran();
        QVERIFY(!w->lblIndisponible->isHidden());
        QVERIFY(w->lblIndisponible->text().startsWith(QStringLiteral("La cantine a besoin de la base de données")));
        QVERIFY(!w->cmbClasse->isEnabled());
        QVERIFY(w->grdEleve->isHidden() && w->btnAjouteArgent->isHidden());
        // The handlers must still answer with their usual dialogs when no pupil or class was ever
        // loaded.
        w->btnAjouteArgentClick();
        QCOMPARE(dialogues.prend(), QStringList{"Information|Veuillez sélectionner un élève dans la liste"});
        w->RecoitMessage(MSG_IMPRIMER);
        QCOMPARE(dialogues.prend(), QStringList{"Information|Veuillez choisir une classe dans la liste"});
    }
};

// Makes the application object the widgets need, then runs each private slot, with init() and
// cleanup() around every test and every data row.
QTEST_MAIN(TestFrmCompteEleve)
#include "tst_Frm_CompteEleve.moc"
