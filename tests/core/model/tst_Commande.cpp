#include "EchecsEcriture.h"
#include "TestDatabase.h"

#include "core/model/Classe_Commande.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

const QDate kJour(2025, 3, 4);
TMoney euros(double v) { return TMoney::FromDouble(v); }

TCommande *nouvelleCommande(bool repas, bool sandwich = false, bool jambon = false)
{
    auto *c = new TCommande;
    c->FLG_REPAS = repas;
    c->FLG_SANDWICH = sandwich;
    c->FLG_JAMBON = jambon;
    return c;
}

void sansRepas(TCommande *c)
{
    c->FLG_REPAS = c->FLG_SANDWICH = c->FLG_DAGO = false;
    c->FLG_JAMBON = c->FLG_FROMAGE = c->FLG_JAMBON_FROMAGE = c->FLG_BEURRE = c->FLG_MAYONNAISE = false;
}

// One line per ticket, in list order: purchase date, use date, value, kind, state.
QStringList decrit(const TTickets &t)
{
    QStringList l;
    for (int i = 0; i < t.Count(); ++i) {
        const TTicket *k = t.DonneTicket(i);
        l << QStringLiteral("%1|%2|%3|%4|%5|%6")
                 .arg(k->ID)
                 .arg(k->DATE_ACHAT.toString(Qt::ISODate), k->DATE_UTILISATION.toString(Qt::ISODate),
                      k->VALEUR.ToPlainText())
                 .arg(k->TYPE_PAIEMENT)
                 .arg(k->State);
    }
    return l;
}

int compte(TestDatabase &db, const QString &sql, const QVariantList &v = {}) { return db.Scalar(sql, v).toInt(); }

} // namespace

class TestCommande : public QObject
{
    Q_OBJECT
private slots:
    void sequenceDeTickets()
    {
        TestDatabase db;
        TestInteraction ui;
        const int eleve = 11, autre = 12;
        {
            TTickets t(eleve);
            QVERIFY(t.AcheteTickets(2, ACHAT_COMPTANT, QDate(2025, 3, 1), euros(3.50)));
            QVERIFY(t.AcheteTickets(1, ACHAT_VIREMENT, QDate(2025, 3, 3), euros(3.60)));
            QCOMPARE(t.CalculSolde(), 3);
        }
        // As read: newest purchase first, so the ticket of 3 March is used first.
        auto t = std::make_unique<TTickets>(eleve);
        QCOMPARE(t->DonneTicket(0)->DATE_ACHAT, QDate(2025, 3, 3));
        TCommandes cmds;
        TCommande *c4 = nouvelleCommande(true);
        QVERIFY(cmds.EnregistreCommande(*t, c4, kJour, euros(4)));
        QCOMPARE(t->DonneTicket(0)->DATE_UTILISATION, kJour);
        QCOMPARE(t->CalculSolde(), 2);

        // A sandwich instead of the meal, the same day: no second ticket.
        c4->FLG_REPAS = false;
        c4->FLG_SANDWICH = c4->FLG_JAMBON = true;
        QVERIFY(cmds.EnregistreCommande(*t, c4, kJour, euros(4)));
        QCOMPARE(t->CalculSolde(), 2);
        QCOMPARE(compte(db, "SELECT COUNT(*) FROM COMMANDE"), 1);
        QVERIFY(db.Scalar("SELECT FLG_REPAS FROM COMMANDE").isNull());
        QCOMPARE(compte(db, "SELECT FLG_SANDWICH FROM COMMANDE"), 1);

        TCommande *c5 = nouvelleCommande(true), *c6 = nouvelleCommande(true), *c7 = nouvelleCommande(true);
        QVERIFY(cmds.EnregistreCommande(*t, c5, QDate(2025, 3, 5), euros(4)));
        QVERIFY(cmds.EnregistreCommande(*t, c6, QDate(2025, 3, 6), euros(4)));
        QCOMPARE(t->CalculSolde(), 0);
        // No free ticket left: a ticket manquant of the given value.
        QVERIFY(cmds.EnregistreCommande(*t, c7, QDate(2025, 3, 7), euros(4)));
        QCOMPARE(t->CalculSolde(), -1);
        QCOMPARE(compte(db, "SELECT COUNT(*) FROM TICKET WHERE DATE_ACHAT IS NULL AND DATE_UTILISATION = ? "
                            "AND VALEUR = 4 AND TYPE_PAIEMENT = 0",
                        {QDate(2025, 3, 7)}),
                 1);

        // Taking the meal away frees a bought ticket and deletes a ticket manquant.
        sansRepas(c4);
        QVERIFY(cmds.EnregistreCommande(*t, c4, kJour, euros(4)));
        QVERIFY(db.Scalar("SELECT DATE_UTILISATION FROM TICKET WHERE DATE_ACHAT = ?", {QDate(2025, 3, 3)}).isNull());
        sansRepas(c7);
        QVERIFY(cmds.EnregistreCommande(*t, c7, QDate(2025, 3, 7), euros(4)));
        QCOMPARE(compte(db, "SELECT COUNT(*) FROM TICKET"), 3);
        QCOMPARE(t->CalculSolde(), 1);

        // Two tickets manquants, then three tickets bought: both are filled and
        // keep their use dates, one new ticket is free.
        for (int jour : {10, 11, 12})
            QVERIFY(cmds.EnregistreCommande(*t, nouvelleCommande(true), QDate(2025, 3, jour), euros(4)));
        QCOMPARE(t->CalculSolde(), -2);
        QVERIFY(t->AcheteTickets(3, ACHAT_COMPTANT, QDate(2025, 3, 13), euros(3.70)));
        QCOMPARE(t->CalculSolde(), 1);
        QCOMPARE(compte(db, "SELECT COUNT(*) FROM TICKET"), 6);
        QCOMPARE(compte(db, "SELECT COUNT(*) FROM TICKET WHERE DATE_ACHAT = ? AND VALEUR = 3.7 AND TYPE_PAIEMENT = 2 "
                            "AND DATE_UTILISATION IN (?, ?)",
                        {QDate(2025, 3, 13), QDate(2025, 3, 11), QDate(2025, 3, 12)}),
                 2);

        // Counts of the ticket sales screen.
        QCOMPARE(t->CalculNbAchatsJour(QDate(2025, 3, 13)), 3);
        int n = -1;
        QCOMPARE(t->CalculTotalAchats(ACHAT_COMPTANT, n, QDate(2025, 3, 1), QDate(2025, 3, 31)), euros(18.10));
        QCOMPARE(n, 5);
        QCOMPARE(t->CalculTotalAchats(ACHAT_VIREMENT, n, QDate(2025, 3, 2), QDate(2025, 3, 3)), euros(3.60));
        QCOMPARE(n, 1);
        QCOMPARE(t->CalculTotalAchats(ACHAT_COMPTANT, n, QDate(2025, 3, 2), QDate(2025, 3, 12)), TMoney());
        QCOMPARE(n, 0);

        // Transfer of the free ticket to another pupil; a ticket of someone else does not move.
        const int libre = db.Scalar("SELECT TICKET_ID FROM TICKET WHERE DATE_UTILISATION IS NULL").toInt();
        QVERIFY(!TTickets::TransfereTicket(autre, eleve, libre));
        QVERIFY(TTickets::TransfereTicket(eleve, autre, libre));
        t = std::make_unique<TTickets>(eleve);
        QCOMPARE(t->CalculSolde(), 0);
        QCOMPARE(TTickets(autre).CalculSolde(), 1);

        // What is stored reads back as it was held.
        TCommandes relues;
        QCOMPARE(relues.Count(), 7);
        QCOMPARE(relues.TrouveCommande(eleve, kJour)->ID, c4->ID);
        QVERIFY(!relues.TrouveCommande(eleve, kJour)->DonneUnRepas());
        QVERIFY(relues.TrouveCommande(eleve, QDate(2025, 3, 5))->FLG_REPAS);
        QVERIFY(ui.Messages.isEmpty());
    }

    void echecEntreCommandeEtTicket_data()
    {
        QTest::addColumn<int>("cas");
        QTest::newRow("nouvelle commande, ticket refusé") << 0;
        QTest::newRow("repas annulé, ticket refusé") << 1;
        QTest::newRow("ticket manquant sans clé") << 2;
        QTest::newRow("repas annulé, ticket manquant non supprimé") << 3;
    }

    // Whatever fails once the order is written, neither the order nor the
    // ticket is stored, and memory shows what is stored.
    void echecEntreCommandeEtTicket()
    {
        QFETCH(int, cas);
        TestDatabase db;
        TestInteraction ui;
        const int eleve = 21;
        TTickets t(eleve);
        if (cas < 2)
            QVERIFY(t.AcheteTickets(1, ACHAT_COMPTANT, QDate(2025, 3, 1), euros(3.50)));
        TCommandes cmds;
        std::unique_ptr<TCommande> rendue;
        TCommande *commande = nullptr;
        const bool annulation = cas == 1 || cas == 3;
        if (annulation) {
            commande = nouvelleCommande(true);
            QVERIFY(cmds.EnregistreCommande(t, commande, kJour, euros(4)));
            sansRepas(commande);
        } else {
            commande = nouvelleCommande(true);
            rendue.reset(commande);
        }
        const QStringList ticketsAvant = decrit(t);
        const int commandesAvant = compte(db, "SELECT COUNT(*) FROM COMMANDE");
        const int ticketsEnBase = compte(db, "SELECT COUNT(*) FROM TICKET");
        const int repasEnBase = compte(db, "SELECT COUNT(*) FROM COMMANDE WHERE FLG_REPAS = 1");

        if (cas == 2) {
            db.Exec("DELETE FROM COUNTERS WHERE TABLE_NAME = 'TICKET'");
            QVERIFY(!cmds.EnregistreCommande(t, commande, kJour, euros(4)));
            QCOMPARE(ui.Messages, QStringList{QStringLiteral("Le compteur de table TICKET n'existe pas !")});
        } else {
            BloqueEcritures(db, QStringLiteral("TICKET"));
            QVERIFY_THROWS_EXCEPTION(EDistributor, cmds.EnregistreCommande(t, commande, kJour, euros(4)));
        }

        QCOMPARE(compte(db, "SELECT COUNT(*) FROM COMMANDE"), commandesAvant);
        QCOMPARE(compte(db, "SELECT COUNT(*) FROM COMMANDE WHERE FLG_REPAS = 1"), repasEnBase);
        QCOMPARE(compte(db, "SELECT COUNT(*) FROM TICKET"), ticketsEnBase);
        QCOMPARE(decrit(t), ticketsAvant);
        if (annulation) {
            // The stored order is shown again as stored: with its meal.
            QCOMPARE(cmds.TrouveCommande(eleve, kJour), commande);
            QVERIFY(commande->FLG_REPAS);
            QCOMPARE(commande->State, quint8(STATE_UNCHANGED));
        } else {
            // The new order is back in the caller's hands, unstored.
            QVERIFY(!cmds.TrouveCommande(eleve, kJour));
            QVERIFY(!cmds.Contains(commande));
            QCOMPARE(commande->ID, -1);
        }

        // Once the cause is gone the same change goes through.
        if (cas == 2)
            db.Exec("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('TICKET', 100)");
        else
            DebloqueEcritures(db);
        if (annulation)
            sansRepas(commande);
        QVERIFY(cmds.EnregistreCommande(t, commande, kJour, euros(4)));
        rendue.release();
        QCOMPARE(cmds.TrouveCommande(eleve, kJour), commande);
        const int soldes[] = {0, 1, -1, 0};
        QCOMPARE(t.CalculSolde(), soldes[cas]);
        QCOMPARE(compte(db, "SELECT COUNT(*) FROM TICKET"), cas == 3 ? 0 : 1);
        TTickets relus(eleve);
        QCOMPARE(relus.CalculSolde(), t.CalculSolde());
    }

    void orderFromAnotherWorkstationIsRefusedWhole()
    {
        TestDatabase db;
        TestInteraction ui;
        TTickets t(31);
        QVERIFY(t.AcheteTickets(1, ACHAT_COMPTANT, QDate(2025, 3, 1), euros(3.50)));
        TCommandes cmds;
        // Another workstation stores the pupil's order of the day meanwhile.
        db.Exec("INSERT INTO COMMANDE (COMMANDE_ID, ELEVE_ID, DATE_COMMANDE, FLG_REPAS) VALUES (900, 31, ?, 1)", {kJour});
        std::unique_ptr<TCommande> c(nouvelleCommande(true));
        QVERIFY_THROWS_EXCEPTION(EDistributor, cmds.EnregistreCommande(t, c.get(), kJour, euros(4)));
        QCOMPARE(t.CalculSolde(), 1);
        QVERIFY(db.Scalar("SELECT DATE_UTILISATION FROM TICKET").isNull());
        QVERIFY(!cmds.Contains(c.get()));
    }

    // The lookup by pupil and day gives the first order in list order, also
    // after orders are added, removed, moved to another day or put back.
    void lookupByPupilAndDay()
    {
        TestDatabase db;
        TestInteraction ui;
        db.Exec("INSERT INTO COMMANDE (COMMANDE_ID, ELEVE_ID, DATE_COMMANDE, FLG_REPAS) VALUES (1, 41, ?, 1)", {kJour});
        db.Exec("INSERT INTO COMMANDE (COMMANDE_ID, ELEVE_ID, DATE_COMMANDE, FLG_SANDWICH) VALUES (2, 42, ?, 1)",
                {kJour});
        TCommandes cmds;
        TCommande *stockee = cmds.TrouveCommande(41, kJour);
        QVERIFY(stockee && stockee->ID == 1);
        QCOMPARE(cmds.TrouveCommande(42, kJour)->ID, 2);
        QVERIFY(!cmds.TrouveCommande(41, kJour.addDays(1)));
        QVERIFY(!cmds.TrouveCommande(43, kJour));

        // A second order of the same pupil and day held in memory: the first stays the answer.
        auto *double_ = nouvelleCommande(false, true);
        double_->ELEVE_ID = 41;
        double_->DATE_COMMANDE = kJour;
        cmds.AjouteCommande(double_);
        QCOMPARE(cmds.TrouveCommande(41, kJour), stockee);
        cmds.Remove(stockee);
        QCOMPARE(cmds.TrouveCommande(41, kJour), double_);
        cmds.AjouteCommande(stockee); // back from the deletions, after the other one
        QCOMPARE(cmds.TrouveCommande(41, kJour), double_);
        cmds.Detach(double_);
        delete double_;
        QCOMPARE(cmds.TrouveCommande(41, kJour), stockee);

        // A held order stored on another day is found there, and no longer on its old day.
        TTickets t(41);
        QVERIFY(cmds.EnregistreCommande(t, stockee, kJour.addDays(7), euros(4)));
        QCOMPARE(cmds.TrouveCommande(41, kJour.addDays(7)), stockee);
        QVERIFY(!cmds.TrouveCommande(41, kJour));
        // A failed move leaves it on the day it is stored on.
        BloqueEcritures(db, QStringLiteral("TICKET"));
        QVERIFY_THROWS_EXCEPTION(EDistributor, cmds.EnregistreCommande(t, stockee, kJour.addDays(14), euros(4)));
        QCOMPARE(stockee->DATE_COMMANDE, kJour.addDays(7));
        QCOMPARE(cmds.TrouveCommande(41, kJour.addDays(7)), stockee);
        QVERIFY(!cmds.TrouveCommande(41, kJour.addDays(14)));
        QCOMPARE(cmds.CalculNbRepas({41, 42}, kJour.addDays(7)), 1);
        QCOMPARE(cmds.CalculNbSandwichs({41, 42}, kJour), 1);
    }

    // Another workstation stored, changed and deleted orders of a pupil: read
    // again, the pupil's orders are as stored; the other pupils' are untouched.
    void ordersOfAPupilReadAgain()
    {
        TestDatabase db;
        TestInteraction ui;
        db.Exec("INSERT INTO COMMANDE (COMMANDE_ID, ELEVE_ID, DATE_COMMANDE, FLG_REPAS) VALUES (1, 51, ?, 1)", {kJour});
        db.Exec("INSERT INTO COMMANDE (COMMANDE_ID, ELEVE_ID, DATE_COMMANDE, FLG_REPAS) VALUES (2, 51, ?, 1)",
                {kJour.addDays(1)});
        db.Exec("INSERT INTO COMMANDE (COMMANDE_ID, ELEVE_ID, DATE_COMMANDE, FLG_REPAS) VALUES (3, 52, ?, 1)", {kJour});
        TCommandes cmds;
        TCommande *gardee = cmds.TrouveCommande(51, kJour);
        QVERIFY(gardee);

        TDataModule1 autre;
        autre.OuvreBase(db.Hote(), db.Chemin(), TestDatabase::Utilisateur(), TestDatabase::MotDePasse(), false);
        auto execAutre = [&](const QString &sql, const QVariantList &v) {
            QSqlQuery q(autre.Database());
            QVERIFY(q.prepare(sql));
            for (const QVariant &x : v)
                q.addBindValue(x);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        };
        execAutre("UPDATE COMMANDE SET FLG_REPAS = NULL, FLG_SANDWICH = 1, FLG_JAMBON = 1 WHERE COMMANDE_ID = 1", {});
        execAutre("DELETE FROM COMMANDE WHERE COMMANDE_ID = 2", {});
        execAutre("INSERT INTO COMMANDE (COMMANDE_ID, ELEVE_ID, DATE_COMMANDE, FLG_DAGO) VALUES (4, 51, ?, 1)",
                  {kJour.addDays(2)});
        execAutre("UPDATE COMMANDE SET FLG_REPAS = NULL WHERE COMMANDE_ID = 3", {});

        cmds.RelitCommandesEleve(51);
        QCOMPARE(cmds.TrouveCommande(51, kJour), gardee); // the same record, its row's values
        QVERIFY(!gardee->FLG_REPAS && gardee->FLG_SANDWICH && gardee->FLG_JAMBON);
        QCOMPARE(gardee->State, quint8(STATE_UNCHANGED));
        QVERIFY(!cmds.TrouveCommande(51, kJour.addDays(1)));
        QVERIFY(cmds.TrouveCommande(51, kJour.addDays(2)) && cmds.TrouveCommande(51, kJour.addDays(2))->FLG_DAGO);
        QVERIFY(cmds.TrouveCommande(52, kJour)->FLG_REPAS);
        QCOMPARE(cmds.Count(), 3);
        QVERIFY(cmds.FindById(4));
        QVERIFY(!cmds.FindById(2));

        // Read again, a change goes through: nothing is written twice or lost.
        TTickets t(51);
        TCommande *roll = cmds.TrouveCommande(51, kJour.addDays(2));
        roll->FLG_DAGO = false;
        roll->FLG_REPAS = true;
        QVERIFY(cmds.EnregistreCommande(t, roll, kJour.addDays(2), euros(4)));
        QCOMPARE(compte(db, "SELECT COUNT(*) FROM COMMANDE WHERE ELEVE_ID = 51"), 2);
        QCOMPARE(compte(db, "SELECT COUNT(*) FROM COMMANDE WHERE COMMANDE_ID = 4 AND FLG_REPAS = 1"), 1);
        // The order changed elsewhere and read again is written over what was read, not refused.
        gardee->FLG_FROMAGE = true;
        QVERIFY(cmds.EnregistreCommande(t, gardee, kJour, euros(4)));
        QCOMPARE(compte(db, "SELECT COUNT(*) FROM COMMANDE WHERE COMMANDE_ID = 1 AND FLG_FROMAGE = 1 "
                            "AND FLG_SANDWICH = 1"),
                 1);
        // A third change elsewhere after the re-read is still refused.
        execAutre("UPDATE COMMANDE SET FLG_BEURRE = 1 WHERE COMMANDE_ID = 1", {});
        gardee->FLG_JAMBON = false;
        QVERIFY_THROWS_EXCEPTION(EDistributor, cmds.EnregistreCommande(t, gardee, kJour, euros(4)));
        QCOMPARE(compte(db, "SELECT COUNT(*) FROM COMMANDE WHERE COMMANDE_ID = 1 AND FLG_JAMBON = 1"), 1);
    }

    void countsOfAClassForADay()
    {
        TestDatabase db;
        TestInteraction ui;
        TCommandes cmds;
        auto commande = [&](int eleve, bool repas, bool sandwich, bool dago, bool jambon) {
            TTickets t(eleve);
            auto *c = nouvelleCommande(repas, sandwich, jambon);
            c->FLG_DAGO = dago;
            QVERIFY(cmds.EnregistreCommande(t, c, kJour, euros(4)));
        };
        commande(1, true, false, false, false);
        commande(2, false, true, false, true);
        commande(3, false, false, true, true);
        commande(4, false, false, false, true); // a filling alone: no meal
        commande(5, true, false, false, false);
        // Another day does not count.
        TTickets t6(6);
        QVERIFY(cmds.EnregistreCommande(t6, nouvelleCommande(true), kJour.addDays(1), euros(4)));
        const QVector<int> classe{1, 2, 3, 4, 6, 7};
        QCOMPARE(cmds.CalculNbRepas(classe, kJour), 1);
        QCOMPARE(cmds.CalculNbSandwichs(classe, kJour), 2);
        QCOMPARE(cmds.CalculNbSansCommande(classe, kJour), 3);
        QCOMPARE(cmds.ElevesRepas(kJour), (QVector<int>{1, 5}));
        QCOMPARE(cmds.ElevesSandwich(kJour), QVector<int>{2});
        QCOMPARE(cmds.ElevesDago(kJour), QVector<int>{3});
        QVERIFY(!cmds.EstCommandeValide(4, kJour));
        QVERIFY(cmds.EstCommandeValide(2, kJour));
        QVERIFY(cmds.EstCommandeValide(7, kJour));
    }
};

QTEST_GUILESS_MAIN(TestCommande)
#include "tst_Commande.moc"
