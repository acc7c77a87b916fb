/*
 * Drives the meal side of the pupil register, namely tickets, daily orders and payments, against a
 * small test database, and checks the objects' answers against the rows stored there. Each test
 * builds its own school first, inserts any extra rows by SQL, and only then creates the collection
 * for 2025 that reads them. Within a test the steps build on one another: balances, lists and
 * class counts depend on the purchases and orders recorded before them, so they cannot be
 * reordered freely.
 */
#include "ElevesFixture.h"

#include "core/model/Classe_Commande.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_RepasPaiement.h"

#include <QTest>

namespace {

const QDate kJour(2025, 10, 6);
const TMoney kPrix = TMoney::FromCents(350);

int scalaire(TestDatabase &db, const QString &sql, const QVariantList &v = {}) { return db.Scalar(sql, v).toInt(); }

// Returns the keys in list order and adds a marker after a key that differs from its pupil's own
// name, so one comparison checks order, keys and objects together.
QStringList noms(const TEleves::TListeEleves &liste)
{
    QStringList l;
    for (const auto &p : liste) {
        l << p.first;
        if (p.second->DonneNomPrenom() != p.first)
            l << QStringLiteral("(objet faux)");
    }
    return l;
}

} // namespace

// The canteen reached from the pupils, classes and register of a school year
// (the small school of two years; 2025: 1 P2 A, 3 P1 A @B, 4 P1 A @A, 5 P3 B, 6 teacher).
class TestEleveRepas : public QObject
{
    Q_OBJECT
private slots:
    // Marie's balance runs through the whole test: 2 after the purchase, 1 once a meal is ordered,
    // 2 after its cancellation, 1 after a ticket is given away.
    void ticketsEtCommandesDuPupille()
    {
        ElevesFixture::Ecole ecole;
        TestDatabase &db = ecole.db;
        // An order of a pupil without class in 2025 (2): read but listed nowhere.
        db.Exec(QStringLiteral("INSERT INTO COMMANDE (COMMANDE_ID, ELEVE_ID, DATE_COMMANDE, FLG_REPAS) "
                               "VALUES (900, 2, ?, 1)"),
                {kJour});

        TEleves eleves(2025);
        TEleve *marie = eleves.TrouveEleve(1);
        TEleve *emma = eleves.TrouveEleve(3);
        TEleve *jules = eleves.TrouveEleve(4);
        QVERIFY(marie && emma && jules);

        QVERIFY(marie->AcheteTickets(2, ACHAT_COMPTANT, QDate(2025, 9, 1), kPrix));
        QCOMPARE(marie->DonneTickets()->CalculSolde(), 2);
        QCOMPARE(scalaire(db, QStringLiteral("SELECT COUNT(*) FROM TICKET WHERE ELEVE_ID = 1 "
                                             "AND DATE_ACHAT IS NOT NULL AND DATE_UTILISATION IS NULL")),
                 2);

        // Marie's hot meal uses a bought ticket; Jules's sandwich
        // without filling makes a ticket manquant and is not valid.
        auto *repas = new TCommande;
        repas->FLG_REPAS = true;
        // After a successful recording the pupil hands back this same object for the day, so the
        // test must not delete it.
        QVERIFY(marie->EnregistreCommande(repas, kJour, kPrix));
        auto *sandwich = new TCommande;
        sandwich->FLG_SANDWICH = true;
        QVERIFY(jules->EnregistreCommande(sandwich, kJour, kPrix));

        QCOMPARE(marie->TrouveCommandeJour(kJour), repas);
        QVERIFY(!marie->TrouveCommandeJour(kJour.addDays(1)));
        QVERIFY(marie->EstCommandeValide(kJour));
        QVERIFY(!jules->EstCommandeValide(kJour));
        // Emma has no order at all that day, and that counts as valid.
        QVERIFY(emma->EstCommandeValide(kJour));
        QCOMPARE(marie->DonneTickets()->CalculSolde(), 1);
        // Jules bought no ticket, so the missing one takes his balance from 0 to -1.
        QCOMPARE(jules->DonneTickets()->CalculSolde(), -1);
        QCOMPARE(scalaire(db, QStringLiteral("SELECT COUNT(*) FROM TICKET WHERE ELEVE_ID = 1 AND DATE_UTILISATION = ?"),
                          {kJour}),
                 1);

        TEleves::TListeEleves liste;
        eleves.RemplitElevesRepas(liste, kJour);
        QCOMPARE(noms(liste), QStringList{QStringLiteral("DUPONT Marie")});
        // The list still holds Marie from the previous call; expecting Jules alone checks that
        // filling replaces the content instead of adding to it.
        eleves.RemplitElevesSandwich(liste, kJour);
        QCOMPARE(noms(liste), QStringList{QStringLiteral("PETIT Jules")});
        eleves.RemplitElevesDago(liste, kJour);
        QVERIFY(liste.isEmpty());

        // Counts per class: Marie's, Jules's and Emma's classes hold one pupil each.
        TClasse *classeMarie = marie->Classe, *classeJules = jules->Classe, *classeEmma = emma->Classe;
        // The register and the class itself must give the same count for the same day.
        QCOMPARE(eleves.CalculNbRepasClasse(classeMarie, kJour), 1);
        QCOMPARE(classeMarie->CalculNbRepas(kJour), 1);
        QCOMPARE(eleves.CalculNbSandwichsClasse(classeJules, kJour), 1);
        QCOMPARE(classeJules->CalculNbSandwichs(kJour), 1);
        // Jules's order is not valid, yet he still counts as having ordered.
        QCOMPARE(eleves.CalculNbSansCommandeClasse(classeJules, kJour), 0);
        QCOMPARE(eleves.CalculNbSansCommandeClasse(classeEmma, kJour), 1);
        QCOMPARE(eleves.CalculNbRepasClasse(classeEmma, kJour), 0);

        // Cancelling Marie's meal frees her ticket again.
        repas->FLG_REPAS = false;
        // The same object is recorded a second time for the same day, now with no meal flag, which
        // must clear the usage date of the ticket.
        QVERIFY(marie->EnregistreCommande(repas, kJour, kPrix));
        QCOMPARE(marie->DonneTickets()->CalculSolde(), 2);
        QCOMPARE(scalaire(db, QStringLiteral("SELECT COUNT(*) FROM TICKET WHERE ELEVE_ID = 1 AND DATE_UTILISATION IS NOT NULL")),
                 0);
        // An order left with no choice counts as no order, so Marie's class goes from 0 to 1.
        QCOMPARE(eleves.CalculNbSansCommandeClasse(classeMarie, kJour), 1);
        eleves.RemplitElevesRepas(liste, kJour);
        QVERIFY(liste.isEmpty());

        // A transfer moves the row only; the pupils' tickets are read again once dropped.
        TTicket *donne = marie->DonneTickets()->DonneTicket(0);
        QVERIFY(!eleves.TransfereTicket(jules, emma, donne)); // not Jules's ticket
        QVERIFY(eleves.TransfereTicket(marie, emma, donne));
        QCOMPARE(scalaire(db, QStringLiteral("SELECT ELEVE_ID FROM TICKET WHERE TICKET_ID = ?"), {donne->ID}), 3);
        // Ticket and order pointers obtained earlier are not used past this point; the checks
        // below fetch them again.
        eleves.LibereTicketsCommandes();
        QCOMPARE(marie->DonneTickets()->CalculSolde(), 1);
        QCOMPARE(emma->DonneTickets()->CalculSolde(), 1);
        QCOMPARE(jules->DonneTickets()->CalculSolde(), -1);
        // The orders are read again too, as stored.
        const TCommande *relue = jules->TrouveCommandeJour(kJour);
        QVERIFY(relue && relue->FLG_SANDWICH && !relue->FLG_REPAS);
        QCOMPARE(eleves.CalculNbSandwichsClasse(classeJules, kJour), 1);
        // Five are those with a class in 2025 (1, 3, 4, 5 and 6); pupil 2 is left out despite the
        // order inserted above.
        QCOMPARE(eleves.CalculNbEleves(), 5);
        QVERIFY(ecole.ui.Messages.isEmpty());
    }

    // Nothing may be written for a pupil not yet stored: it would belong to nobody.
    void pupilleSansCle()
    {
        ElevesFixture::Ecole ecole;
        TestDatabase &db = ecole.db;
        TEleves eleves(2025);
        // Until the save below, the pupil exists only in memory.
        TEleve *nouveau = eleves.AjouteEleve(new TEleve);
        nouveau->NOM = QStringLiteral("Nouveau");
        QVERIFY(!nouveau->AcheteTickets(2, ACHAT_COMPTANT, QDate(2025, 9, 1), kPrix));
        QVERIFY(!nouveau->AjouteTicketManquant(kJour, kPrix));
        auto *repas = new TCommande;
        repas->FLG_REPAS = true;
        QVERIFY(!nouveau->EnregistreCommande(repas, kJour, kPrix));
        // A refused order is not taken over by the pupil, so the caller still has to delete it.
        delete repas;
        // One message for each of the three refused calls.
        QCOMPARE(ecole.ui.Messages.size(), 3);
        QCOMPARE(scalaire(db, QStringLiteral("SELECT COUNT(*) FROM TICKET WHERE ELEVE_ID = -1")), 0);
        QCOMPARE(scalaire(db, QStringLiteral("SELECT COUNT(*) FROM COMMANDE WHERE ELEVE_ID = -1")), 0);

        // Once stored, the pupil's tickets go under its key.
        QVERIFY(eleves.Save());
        QVERIFY(nouveau->ID > 0);
        QVERIFY(nouveau->AcheteTickets(1, ACHAT_COMPTANT, QDate(2025, 9, 1), kPrix));
        QCOMPARE(nouveau->DonneTickets()->EleveID, nouveau->ID);
        QCOMPARE(scalaire(db, QStringLiteral("SELECT COUNT(*) FROM TICKET WHERE ELEVE_ID = ?"), {nouveau->ID}), 1);
    }

    void fenetreDesPaiementsDeLAnnee()
    {
        ElevesFixture::Ecole ecole;
        TestDatabase &db = ecole.db;
        // School year 2025: rows from 1 August 2025 - 500 days (19 March 2024) to
        // 30 June 2026 + 500 days (12 November 2027) are read; the account total
        // counts 1 September 2024 to 30 June 2027.
        const struct { int id; int eleve; const char *montant; QDate date; } lignes[] = {
            {1, 1, "0.01", QDate(2024, 3, 18)},  {2, 1, "0.02", QDate(2024, 3, 19)},
            {3, 1, "0.04", QDate(2024, 8, 31)},  {4, 1, "0.10", QDate(2024, 9, 1)},
            {5, 1, "10.00", QDate(2025, 9, 12)}, {6, 4, "3.00", QDate(2025, 9, 12)},
            {7, 1, "5.50", QDate(2026, 5, 3)},   {8, 1, "0.20", QDate(2027, 11, 12)},
            {9, 1, "0.40", QDate(2027, 11, 13)},
        };
        // Each amount is larger than all the smaller ones together, so a total reveals exactly
        // which rows went into it.
        for (const auto &l : lignes)
            db.Exec(QStringLiteral("INSERT INTO REPAS_PAIEMENT (REPAS_PAIEMENT_ID, ELEVE_ID, MONTANT, TYPE_PAIEMENT, "
                                   "DATE_PAIEMENT, EXTRAIT_ID, PERSONNEL_ID) VALUES (?, ?, ?, 0, ?, 0, 0)"),
                    {l.id, l.eleve, QString::fromLatin1(l.montant), l.date});

        TEleves eleves(2025);
        TEleve *marie = eleves.TrouveEleve(1);
        // Nine rows less numbers 1 and 9, each one day outside the window; Jules's payment is
        // included.
        QCOMPARE(eleves.DonneRepasPaiements()->Count(), 7);
        // The collection reports the school year itself, not the wider window it reads.
        QCOMPARE(eleves.DonneRepasPaiements()->DateDebut, QDate(2025, 8, 1));
        QCOMPARE(eleves.DonneRepasPaiements()->DateFin, QDate(2026, 6, 30));
        // Rows 4, 5 and 7: 0.10 + 10.00 + 5.50 = 15.60.
        QCOMPARE(marie->CalculTotalPaiementsRepas(), TMoney::FromCents(1560));
        // Even a period of two centuries only sums what was loaded: rows 2, 3, 4, 5, 7 and 8 give
        // 15.86.
        QCOMPARE(marie->CalculPaiementsRepasPeriode(QDate(1900, 1, 1), QDate(2100, 1, 1)), TMoney::FromCents(1586));
        // Rows 5 and 7 fall exactly on the two bounds, so both ends are inclusive: 10.00 + 5.50.
        QCOMPARE(marie->CalculPaiementsRepasPeriode(QDate(2025, 9, 12), QDate(2026, 5, 3)), TMoney::FromCents(1550));
        QCOMPARE(eleves.TrouveEleve(4)->CalculTotalPaiementsRepas(), TMoney::FromEuros(3));
        // Jules also paid that day (row 6), so the search must keep to Marie's own payments.
        const TRepasPaiement *jour = marie->TrouvePaiementRepasJour(QDate(2025, 9, 12));
        QVERIFY(jour && jour->ID == 5);
        QVERIFY(!marie->TrouvePaiementRepasJour(QDate(2025, 9, 13)));
    }
};

QTEST_GUILESS_MAIN(TestEleveRepas)
#include "tst_EleveRepas.moc"
