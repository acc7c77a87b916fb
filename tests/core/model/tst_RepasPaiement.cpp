/*
 * Stores cash payments for meals together with their count of notes and coins, then compares the
 * rows read by SQL with what the collection holds in memory. A collection opened for school year
 * 2024 takes a payment and its breakdown, gives them keys from the COUNTERS table and links the
 * breakdown by the payment's key. Failures are provoked by removing a counter row, which gives a
 * refusal and a message, or by blocking a table, which gives an exception. After a failure both
 * the tables and the objects must be as before, so that the same call can be tried again. The last
 * tests cover the loading window, the totals and the labels of the payment types.
 */
#include "EchecsEcriture.h"
#include "TestDatabase.h"

#include "core/model/Classe_RepasPaiement.h"

#include <QTest>
#include <memory>

namespace {

// Lies inside school year 2024, so payments of this day are loaded and counted by the totals asked
// for 2024.
const QDate kAujourdhui(2024, 10, 7);

// Returns an unsaved payment that belongs to the caller until a collection accepts it.
TRepasPaiement *paiementLiquide(int eleve, double montant)
{
    auto *p = new TRepasPaiement;
    p->ELEVE_ID = eleve;
    p->MONTANT = montant;
    p->DATE_PAIEMENT = kAujourdhui;
    p->TYPE_PAIEMENT = DEPOT_LIQUIDE;
    return p;
}

// Goes through TMoney so that the stored amount is compared as exact text with four decimals, such
// as "0.8000", and not as a double.
QString montantStocke(TestDatabase &db, int id)
{
    return TMoney::FromSql(db.Scalar("SELECT MONTANT FROM REPAS_PAIEMENT WHERE REPAS_PAIEMENT_ID = ?", {id}))
        .ToPlainText();
}

} // namespace

// Each test that stores something opens its own TestDatabase, so a deleted counter or a blocked
// table does not reach the next test or data row.
class TestRepasPaiement : public QObject
{
    Q_OBJECT
private slots:
    void depotLiquide_data()
    {
        QTest::addColumn<QVector<int>>("nombres"); // the thirteen counts, 100 euros first
        QTest::addColumn<QString>("stocke");
        QTest::newRow("50 + 20 + 10 cents") << QVector<int>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0} << "0.8000";
        QTest::newRow("2 x 20 euros, 3 x 50 cents") << QVector<int>{0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0} << "41.5000";
        // Notes and coins of 100, 50, 20, 10, 5, 2 and 1 euros make 188, and those of 50, 20, 10,
        // 5, 2 and 1 cents make 0.88.
        QTest::newRow("une de chaque") << QVector<int>(13, 1) << "188.8800";
        // 3 x 0.05 + 7 x 0.02 + 9 x 0.01 = 0.15 + 0.14 + 0.09 = 0.38.
        QTest::newRow("pièces de 1 à 5 cents") << QVector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 7, 9} << "0.3800";
    }

    // The desk adds notes and coins in floating point; the payment and its
    // breakdown are stored together, the amount to the 1/10000.
    void depotLiquide()
    {
        QFETCH(QVector<int>, nombres);
        QFETCH(QString, stocke);
        TestDatabase db;
        // Collects the messages that the model would show. It is not passed to the collection;
        // that it exists during the test is enough.
        TestInteraction ui;
        auto paiements = TRepasPaiements::PourAnneeScolaire(2024);
        auto *detail = new TDetailPaiementLiquide;
        // Coupures() pairs each denomination with a pointer to its count member, so the order of
        // the test data must be the order of that table.
        for (int i = 0; i < 13; ++i)
            detail->*TDetailPaiementLiquide::Coupures()[std::size_t(i)].Nombre = nombres.at(i);
        TRepasPaiement *p = paiementLiquide(7, detail->CalculMontant());
        QVERIFY(paiements->EnregistrePaiementLiquide(p, detail));

        QCOMPARE(montantStocke(db, p->ID), stocke);
        // Memory holds what is stored, not the 0.7999... the desk added up.
        QVERIFY(p->MONTANT == stocke.toDouble());
        QCOMPARE(detail->Total().ToPlainText(), stocke);
        // The breakdown was built without a payment key; the save itself filled it in once the
        // payment had one.
        QCOMPARE(detail->REPAS_PAIEMENT_ID, p->ID);
        QCOMPARE(p->DonneDetailLiquide(), detail);
        QCOMPARE(paiements->CalculTotalPaiementsRepas(7, 2024).ToPlainText(), stocke);
        // The same day as start and end still finds the payment, so both bounds of the period are
        // included.
        QCOMPARE(paiements->CalculPaiementsRepasPeriode(7, kAujourdhui, kAujourdhui).ToPlainText(), stocke);

        // Read back by another session of the program.
        auto relus = TRepasPaiements::PourAnneeScolaire(2024);
        QCOMPARE(relus->Count(), 1);
        const TDetailPaiementLiquide *relu = relus->DonnePaiement(0)->DonneDetailLiquide();
        QVERIFY(relu);
        for (const auto &c : TDetailPaiementLiquide::Coupures())
            QCOMPARE(relu->*c.Nombre, detail->*c.Nombre);
        QCOMPARE(relus->CalculTotalPaiementsRepas(7, 2024).ToPlainText(), stocke);
        QCOMPARE(relus->DonnePaiement(0)->TYPE_PAIEMENT, quint8(DEPOT_LIQUIDE));
        QVERIFY(ui.Messages.isEmpty());
    }

    void echecDuDepot_data()
    {
        QTest::addColumn<int>("cas");
        QTest::newRow("détail refusé, nouveau paiement") << 0;
        QTest::newRow("détail refusé, paiement modifié") << 1;
        QTest::newRow("paiement sans clé") << 2;
    }

    // The payment and its breakdown are stored together or not at all, and no
    // breakdown ever points at a payment without key.
    void echecDuDepot()
    {
        QFETCH(int, cas);
        TestDatabase db;
        TestInteraction ui;
        auto paiements = TRepasPaiements::PourAnneeScolaire(2024);
        // These own the new objects as long as the collection has not accepted them. In case 1
        // they stay empty, because the first save has already handed both objects to the
        // collection.
        std::unique_ptr<TRepasPaiement> nouveau;
        std::unique_ptr<TDetailPaiementLiquide> nouveauDetail;
        TRepasPaiement *p = nullptr;
        TDetailPaiementLiquide *detail = nullptr;
        if (cas == 1) {
            p = paiementLiquide(7, 20);
            detail = new TDetailPaiementLiquide;
            detail->TOT_20_EUR = 1;
            QVERIFY(paiements->EnregistrePaiementLiquide(p, detail));
            // The change is consistent, one note of 20 plus one of 10 for 30 euros, so only the
            // blocked table can make the save fail.
            p->MONTANT = 30;
            detail->TOT_10_EUR = 1;
        } else {
            p = paiementLiquide(7, 20);
            nouveau.reset(p);
            detail = new TDetailPaiementLiquide;
            detail->TOT_20_EUR = 1;
            nouveauDetail.reset(detail);
        }
        // Counted after the first save of case 1, so the same comparison below holds for the three
        // cases.
        const int paiementsAvant = db.Scalar("SELECT COUNT(*) FROM REPAS_PAIEMENT").toInt();
        const int detailsAvant = db.Scalar("SELECT COUNT(*) FROM DETAIL_PAIEMENT_LIQUIDE").toInt();

        if (cas == 2) {
            // Without its counter row the payment gets no key; this is reported by false and a
            // message, not by an exception.
            db.Exec("DELETE FROM COUNTERS WHERE TABLE_NAME = 'REPAS_PAIEMENT'");
            QVERIFY(!paiements->EnregistrePaiementLiquide(p, detail));
            QCOMPARE(ui.Messages, QStringList{QStringLiteral("Le compteur de table REPAS_PAIEMENT n'existe pas !")});
        } else {
            // Only the breakdown's table is blocked. The payment's own table still takes writes,
            // so a payment stored without its breakdown would show in the counts below.
            BloqueEcritures(db, QStringLiteral("DETAIL_PAIEMENT_LIQUIDE"));
            QVERIFY_THROWS_EXCEPTION(EDistributor, paiements->EnregistrePaiementLiquide(p, detail));
        }

        QCOMPARE(db.Scalar("SELECT COUNT(*) FROM REPAS_PAIEMENT").toInt(), paiementsAvant);
        QCOMPARE(db.Scalar("SELECT COUNT(*) FROM DETAIL_PAIEMENT_LIQUIDE").toInt(), detailsAvant);
        QCOMPARE(db.Scalar("SELECT COUNT(*) FROM DETAIL_PAIEMENT_LIQUIDE WHERE REPAS_PAIEMENT_ID = -1").toInt(), 0);
        // A payment already stored goes back to its stored values in memory, 30 to 20 euros and
        // the note of 10 to none, and keeps its breakdown attached.
        if (cas == 1) {
            QCOMPARE(p->MONTANT, 20.0);
            QCOMPARE(p->State, quint8(STATE_UNCHANGED));
            QCOMPARE(detail->TOT_10_EUR, 0);
            QCOMPARE(p->DonneDetailLiquide(), detail);
            QCOMPARE(paiements->CalculTotalPaiementsRepas(7, 2024), TMoney::FromEuros(20));
        } else {
            // New objects leave the collections and have the key -1 again, so they belong to the
            // caller, who can save them once more.
            QVERIFY(!paiements->Contains(p));
            QVERIFY(!paiements->DetailsLiquides().Contains(detail));
            QCOMPARE(p->ID, -1);
            QCOMPARE(detail->REPAS_PAIEMENT_ID, -1);
            QCOMPARE(paiements->CalculTotalPaiementsRepas(7, 2024), TMoney());
        }

        if (cas == 2)
            db.Exec("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('REPAS_PAIEMENT', 50)");
        else
            DebloqueEcritures(db);
        // The failed save put the old values back, so the change must be made again before the
        // second attempt.
        if (cas == 1) {
            p->MONTANT = 30;
            detail->TOT_10_EUR = 1;
        }
        QVERIFY(paiements->EnregistrePaiementLiquide(p, detail));
        // Released only after the save has succeeded: the collection owns both objects from here,
        // and keeping them would delete them twice.
        nouveau.release();
        nouveauDetail.release();
        QCOMPARE(db.Scalar("SELECT COUNT(*) FROM DETAIL_PAIEMENT_LIQUIDE WHERE REPAS_PAIEMENT_ID = ?", {p->ID}).toInt(), 1);
        QCOMPARE(paiements->CalculTotalPaiementsRepas(7, 2024), TMoney::FromEuros(cas == 1 ? 30 : 20));
    }

    // A breakdown is linked by the payment's key, so it is refused while the payment is added but
    // not saved. The refusal leaves nothing behind that a later Save() could attach.
    void detailRefusePourUnPaiementSansCle()
    {
        TestDatabase db;
        TestInteraction ui;
        auto paiements = TRepasPaiements::PourAnneeScolaire(2024);
        TRepasPaiement *p = paiements->AjoutePaiement(paiementLiquide(3, 5));
        // Can live on the stack because a refused breakdown is not taken over by the collection.
        TDetailPaiementLiquide detail;
        detail.TOT_5_EUR = 1;
        QVERIFY(!p->AttacheDetailLiquide(&detail));
        QCOMPARE(paiements->DetailsLiquides().Count(), 0);
        QVERIFY(!p->DonneDetailLiquide());
        QVERIFY(paiements->Save());
        QVERIFY(!p->DonneDetailLiquide());

        // Stored through the collection, a breakdown pointing at no payment is refused too.
        TDetailPaiementLiquide orphelin;
        orphelin.TOT_5_EUR = 1;
        QVERIFY(!paiements->EnregistreDetailLiquide(&orphelin));
        QCOMPARE(paiements->DetailsLiquides().Count(), 0);
        QCOMPARE(db.Scalar("SELECT COUNT(*) FROM DETAIL_PAIEMENT_LIQUIDE").toInt(), 0);
    }

    // A breakdown that could not get its key is not reported as stored.
    void detailSansCleNonSignaleCommeEnregistre()
    {
        TestDatabase db;
        TestInteraction ui;
        auto paiements = TRepasPaiements::PourAnneeScolaire(2024);
        TRepasPaiement *p = paiements->AjoutePaiement(paiementLiquide(3, 5));
        // Saved first so that the payment has its key, and the missing counter of the breakdown is
        // the only cause of the refusal.
        QVERIFY(paiements->Save());
        QVERIFY(p->ID != -1);
        db.Exec("DELETE FROM COUNTERS WHERE TABLE_NAME = 'DETAIL_PAIEMENT_LIQUIDE'");
        auto *detail = new TDetailPaiementLiquide;
        detail->TOT_5_EUR = 1;
        QVERIFY(!p->AttacheDetailLiquide(detail));
        QCOMPARE(ui.Messages, QStringList{QStringLiteral("Le compteur de table DETAIL_PAIEMENT_LIQUIDE n'existe pas !")});
        QCOMPARE(db.Scalar("SELECT COUNT(*) FROM DETAIL_PAIEMENT_LIQUIDE").toInt(), 0);
        // Not kept pending: once the counter is back, the next breakdown is stored alone.
        QCOMPARE(paiements->DetailsLiquides().Count(), 0);
        // After a refusal the breakdown still belongs to the caller.
        delete detail;
        db.Exec("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('DETAIL_PAIEMENT_LIQUIDE', 0)");
        auto *suivant = new TDetailPaiementLiquide;
        suivant->TOT_10_EUR = 1;
        QVERIFY(p->AttacheDetailLiquide(suivant));
        QCOMPARE(db.Scalar("SELECT COUNT(*) FROM DETAIL_PAIEMENT_LIQUIDE").toInt(), 1);
    }

    // A second breakdown of one payment is refused by the database; it must not
    // stay pending and make every later breakdown of the session fail too.
    void secondDetailRefuseNeResteEnAttente()
    {
        TestDatabase db;
        TestInteraction ui;
        auto paiements = TRepasPaiements::PourAnneeScolaire(2024);
        TRepasPaiement *p = paiements->AjoutePaiement(paiementLiquide(3, 5));
        TRepasPaiement *q = paiements->AjoutePaiement(paiementLiquide(4, 10));
        QVERIFY(paiements->Save());
        auto *premier = new TDetailPaiementLiquide;
        premier->TOT_5_EUR = 1;
        QVERIFY(p->AttacheDetailLiquide(premier));
        auto *double_ = new TDetailPaiementLiquide;
        double_->TOT_5_EUR = 1;
        bool refuse = false;
        // The refusal may come as false or as an exception; the test accepts both, since what
        // counts is the state left behind.
        try {
            refuse = !p->AttacheDetailLiquide(double_);
        } catch (const EDistributor &) {
            refuse = true;
        }
        QVERIFY(refuse);
        QCOMPARE(paiements->DetailsLiquides().Count(), 1);
        delete double_;
        auto *autre = new TDetailPaiementLiquide;
        autre->TOT_10_EUR = 1;
        // Attached to the other payment, so it fails only if the refused breakdown is still
        // waiting to be saved. The two rows are then the first breakdown and this one.
        QVERIFY(q->AttacheDetailLiquide(autre));
        QCOMPARE(db.Scalar("SELECT COUNT(*) FROM DETAIL_PAIEMENT_LIQUIDE").toInt(), 2);
    }

    // School year 2024: payments of 1 August 2024 to 30 June 2025, widened by 500
    // days, are loaded; the total counts 1 September 2023 to 30 June 2026.
    void fenetreEtTotalDuCompte()
    {
        TestDatabase db;
        TestInteraction ui;
        const auto fenetre = TRepasPaiements::FenetreAnnee(2024);
        QCOMPARE(fenetre.first, QDate(2024, 8, 1));
        QCOMPARE(fenetre.second, QDate(2025, 6, 30));
        int id = 0;
        // Writes the row directly with its own key, without the collection or the counters, so
        // that dates outside the window can be stored too.
        auto paiement = [&](int eleve, const QDate &date, const char *montant, int type = DEPOT_LIQUIDE) {
            db.Exec("INSERT INTO REPAS_PAIEMENT (REPAS_PAIEMENT_ID, ELEVE_ID, MONTANT, TYPE_PAIEMENT, DATE_PAIEMENT, "
                    "REMARQUE, EXTRAIT_ID, PERSONNEL_ID) VALUES (?, ?, ?, ?, ?, '', 0, 0)",
                    {++id, eleve, TMoney::Parse(QLatin1String(montant))->ToSql(), type, date});
        };
        // The window starts 500 days before 1 August 2024, on 20 March 2023, and ends 500 days
        // after 30 June 2025, on 12 November 2026. Rows on each limit and one day beyond it show
        // that the limits are included.
        paiement(1, fenetre.first.addDays(-501), "1000");  // not loaded
        paiement(1, fenetre.first.addDays(-500), "0.01");  // loaded, before the counted period
        paiement(1, QDate(2023, 8, 31), "1");               // loaded, not counted
        paiement(1, QDate(2023, 9, 1), "2");
        paiement(1, QDate(2024, 9, 12), "10", DEPOT_VIREMENT);
        paiement(2, QDate(2024, 9, 12), "100");             // another pupil
        paiement(1, QDate(2025, 5, 3), "5.50", DEPOT_BANCONTACT);
        paiement(1, QDate(2025, 11, 2), "0.25", DEPOT_EN_LIGNE);
        paiement(1, QDate(2026, 6, 30), "4", DEPOT_BORNE);
        paiement(1, QDate(2026, 7, 1), "8");                // loaded, after the counted period
        paiement(1, fenetre.second.addDays(500), "0.02");   // loaded
        paiement(1, fenetre.second.addDays(501), "2000");   // not loaded
        for (const char *m : {"0.10", "0.20", "0.30"})
            paiement(3, QDate(2024, 10, 1), m);

        auto paiements = TRepasPaiements::PourAnneeScolaire(2024);
        QCOMPARE(paiements->DateDebut, QDate(2024, 8, 1));
        // Ten rows of pupils 1 and 2 lie within the widened window, without the 1000 and the 2000,
        // plus three of pupil 3.
        QCOMPARE(paiements->Count(), 10 + 3);
        // 2 + 10 + 5.50 + 0.25 + 4 = 21.75: the type of payment makes no difference, and the
        // amounts 0.01, 1, 8 and 0.02 fall outside the counted period.
        QCOMPARE(paiements->CalculTotalPaiementsRepas(1, 2024).ToPlainText(), QStringLiteral("21.7500"));
        QCOMPARE(paiements->CalculTotalPaiementsRepas(2, 2024), TMoney::FromEuros(100));
        // Units are 1/10000 of a euro, so 0.10 + 0.20 + 0.30 gives exactly 6000, where a sum of
        // doubles would be slightly off 0.6.
        QCOMPARE(paiements->CalculTotalPaiementsRepas(3, 2024).Units(), 6000);
        QCOMPARE(paiements->CalculPaiementsRepasPeriode(1, QDate(2024, 9, 12), QDate(2025, 5, 3)).ToPlainText(),
                 QStringLiteral("15.5000"));
        // The payment found is a transfer, so the search by day is not limited to cash.
        TRepasPaiement *jour = paiements->TrouvePaiementRepasJour(1, QDate(2024, 9, 12));
        QVERIFY(jour);
        QCOMPARE(jour->MONTANT, 10.0);
        QVERIFY(!paiements->TrouvePaiementRepasJour(1, QDate(2024, 9, 13)));
        QVERIFY(!jour->DonneDetailLiquide());
    }

    void libellesDesTypes()
    {
        // The type constants serve as index into this list, so cash must be 0 and the order must
        // follow their values; renumbering them would shift the labels.
        const QStringList attendus{"Paiement liquide", "Virement", "Paiement en ligne", "Bancontact", "Borne"};
        for (int t = DEPOT_LIQUIDE; t <= DEPOT_BORNE; ++t)
            QCOMPARE(LibelleTypeDepot(quint8(t)), attendus.at(t));
    }
};

// Runs without a graphical application. The class is declared in a .cpp file, so its generated moc
// code has to be included after it.
QTEST_GUILESS_MAIN(TestRepasPaiement)
#include "tst_RepasPaiement.moc"
