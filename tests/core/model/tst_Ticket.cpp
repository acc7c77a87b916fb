/*
 * Checks the rules for a valid order, the level read from a class label, and the ticket list of a
 * pupil against a test database. The first slots work on plain objects. The ticket slots each open
 * their own TestDatabase, load a TTickets for one pupil number, and compare the list in memory
 * with the rows stored. The last two make the database refuse a write through a trigger, to check
 * that rows and memory return to the same earlier state.
 */
#include "EchecsEcriture.h"
#include "TestDatabase.h"

#include "core/model/Classe_Commande.h"
#include "core/model/Classe_Eleve.h"
#include "core/toolbox/ToolBox.h"

#include <QTest>

class TestTicket : public QObject
{
    Q_OBJECT
private slots:
    void validiteCommande_data()
    {
        QTest::addColumn<QString>("drapeaux");
        QTest::addColumn<bool>("valide");
        // Each letter sets one flag. The rows fix these rules: a sandwich or dago needs a filling,
        // butter does not count as one, a filling or sauce cannot stand alone, a meal takes no
        // filling, and an order with nothing set is valid.
        QTest::newRow("repas seul") << "R" << true;
        QTest::newRow("sandwich jambon") << "SJ" << true;
        QTest::newRow("dago jambon-fromage") << "DX" << true;
        QTest::newRow("sandwich sans garniture") << "S" << false;
        QTest::newRow("dago sans garniture") << "D" << false;
        QTest::newRow("sandwich beurre sans garniture") << "SB" << false;
        QTest::newRow("jambon seul") << "J" << false;
        QTest::newRow("fromage seul") << "F" << false;
        QTest::newRow("jambon-fromage seul") << "X" << false;
        QTest::newRow("beurre seul") << "B" << false;
        QTest::newRow("mayonnaise seule") << "M" << false;
        QTest::newRow("repas et jambon") << "RJ" << false;
        QTest::newRow("rien") << "" << true;
    }

    void validiteCommande()
    {
        QFETCH(QString, drapeaux);
        QFETCH(bool, valide);
        TCommande c;
        c.FLG_REPAS = drapeaux.contains('R');
        c.FLG_SANDWICH = drapeaux.contains('S');
        c.FLG_DAGO = drapeaux.contains('D');
        c.FLG_JAMBON = drapeaux.contains('J');
        c.FLG_FROMAGE = drapeaux.contains('F');
        c.FLG_JAMBON_FROMAGE = drapeaux.contains('X');
        c.FLG_BEURRE = drapeaux.contains('B');
        c.FLG_MAYONNAISE = drapeaux.contains('M');
        QCOMPARE(c.EstValide(), valide);
    }

    // A class's level is read from its whole label, sub-class included.
    void niveau_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("sousClasse");
        QTest::addColumn<int>("niveau");
        QTest::newRow("maternelle") << "M1" << "A" << int(NIVEAU_MATERNEL);
        QTest::newRow("primaire") << "P3" << "B" << int(NIVEAU_PRIMAIRE);
        QTest::newRow("professeurs") << "PROFESSEURS" << "" << int(NIVEAU_PROFESSEUR);
        // The class X alone gives no level, so the match has to come from the sub-class. The
        // lower-case m1 row shows that case matters.
        QTest::newRow("PROF dans la sous-classe") << "X" << "PROF" << int(NIVEAU_PROFESSEUR);
        QTest::newRow("autre") << "X1" << "" << int(NIVEAU_AUCUN);
        QTest::newRow("sans classe") << "" << "" << int(NIVEAU_AUCUN);
        QTest::newRow("minuscule") << "m1" << "" << int(NIVEAU_AUCUN);
    }

    void niveau()
    {
        QFETCH(QString, classe);
        QFETCH(QString, sousClasse);
        QFETCH(int, niveau);
        const TClasse c(classe, sousClasse, QString(), nullptr);
        QCOMPARE(c.DonneNiveau(), niveau);
    }

    void libellesDesTypes()
    {
        QCOMPARE(LibelleTypeAchat(ACHAT_VIREMENT), QStringLiteral("Virement"));
        QCOMPARE(LibelleTypeAchat(ACHAT_COMPTANT), QStringLiteral("Comptant"));
    }

    // Tickets of 3 March (two), 1 March (one) and two tickets manquants: each
    // date once, newest first, one empty entry where the first ticket manquant stands.
    void datesAchatEtAchatsDuJour()
    {
        TestDatabase db;
        TestInteraction ui;
        // A null QVariant that still carries the QDate type, bound as SQL NULL. A row without
        // DATE_ACHAT is a ticket manquant, and the lambda then stores payment type 0 instead of 2.
        const QVariant rien(QMetaType::fromType<QDate>());
        int id = 0;
        auto ticket = [&](const QVariant &achat, const QVariant &usage) {
            db.Exec("INSERT INTO TICKET (TICKET_ID, ELEVE_ID, DATE_ACHAT, DATE_UTILISATION, VALEUR, TYPE_PAIEMENT) "
                    "VALUES (?, 5, ?, ?, 3.5, ?)",
                    {++id, achat, usage, achat.isNull() ? 0 : 2});
        };
        // Inserted out of date order on purpose, so the order checked below has to come from
        // TTickets and not from the ticket numbers.
        ticket(QDate(2025, 3, 1), rien);
        ticket(QDate(2025, 3, 3), rien);
        ticket(rien, QDate(2025, 3, 10));
        ticket(QDate(2025, 3, 3), QDate(2025, 3, 4));
        ticket(rien, QDate(2025, 3, 11));
        TTickets t(5);
        QStringList dates;
        t.RemplitDatesAchat(dates);
        QCOMPARE(dates.size(), 3);
        // 3 March has to stand directly before 1 March, so the empty entry cannot fall between
        // them.
        QCOMPARE(dates.indexOf(QStringLiteral("03/03/2025")), dates.indexOf(QStringLiteral("01/03/2025")) - 1);
        QVERIFY(dates.contains(QString()));
        // The empty entry sits where the first ticket manquant is in the list.
        int premierManquant = 0;
        // Ends because two tickets manquants were inserted; without one the index would run past
        // the list.
        while (!t.DonneTicket(premierManquant)->EstManquant())
            ++premierManquant;
        QStringList attendues;
        for (int i = 0; i <= premierManquant; ++i) {
            const QString d = DateToStrOrEmpty(t.DonneTicket(i)->DATE_ACHAT);
            if (!attendues.contains(d))
                attendues << d;
        }
        // attendues collects the distinct dates up to and including the first ticket manquant, so
        // its last element is the empty one and gives the expected position.
        QCOMPARE(dates.indexOf(QString()), attendues.size() - 1);

        QCOMPARE(t.CalculNbAchatsJour(QDate(2025, 3, 3)), 2);
        // A null date counts the tickets manquants.
        QCOMPARE(t.CalculNbAchatsJour(QDate()), 2);
        QVector<QPair<QString, TTicket *>> achats;
        t.RemplitAchatsJour(achats, QDate(2025, 3, 3));
        QCOMPARE(achats.size(), 2);
        QCOMPARE(achats.at(0).first, QStringLiteral("03/03/2025"));
        QCOMPARE(achats.at(0).second->DATE_ACHAT, QDate(2025, 3, 3));
        // Three tickets have a purchase date and three a usage date, the two tickets manquants
        // among them, so the balance is 0.
        QCOMPARE(t.CalculSolde(), 3 - 3);
        QCOMPARE(t.TrouveTicketManquant()->EstManquant(), true);
    }

    void achatNulEtTicketManquant()
    {
        TestDatabase db;
        TestInteraction ui;
        TTickets t(8);
        // Buying zero tickets succeeds and adds nothing.
        QVERIFY(t.AcheteTickets(0, ACHAT_COMPTANT, QDate(2025, 3, 1), TMoney::FromEuros(3)));
        QCOMPARE(t.Count(), 0);
        // A ticket manquant is recorded even on a day that already used one.
        QVERIFY(t.AjouteTicketManquant(QDate(2025, 3, 2), TMoney::FromEuros(4)));
        QVERIFY(t.AjouteTicketManquant(QDate(2025, 3, 2), TMoney::FromEuros(4)));
        QCOMPARE(t.CalculSolde(), -2);
        QCOMPARE(db.Scalar("SELECT COUNT(*) FROM TICKET WHERE ELEVE_ID = 8 AND DATE_ACHAT IS NULL").toInt(), 2);
    }

    // A purchase is stored whole: when one ticket cannot be written, none is.
    void achatInterrompuNeLaisseRien()
    {
        TestDatabase db;
        TestInteraction ui;
        TTickets t(9);
        QVERIFY(t.AjouteTicketManquant(QDate(2025, 3, 2), TMoney::FromEuros(4)));
        // The filled ticket manquant is an UPDATE, the two new ones are INSERTs.
        db.Exec("CREATE EXCEPTION E_ESSAI_INSERT 'insertion refusee'");
        // Created after the ticket manquant is stored, because it blocks each later INSERT on
        // TICKET. The UPDATE still passes, so the purchase fails halfway, with one row already
        // changed.
        db.Exec("CREATE TRIGGER T_ESSAI_INSERT FOR TICKET BEFORE INSERT AS BEGIN EXCEPTION E_ESSAI_INSERT; END");
        QVERIFY_THROWS_EXCEPTION(EDistributor, t.AcheteTickets(3, ACHAT_COMPTANT, QDate(2025, 3, 5), TMoney::FromEuros(3)));
        QVERIFY(db.Scalar("SELECT DATE_ACHAT FROM TICKET WHERE ELEVE_ID = 9").isNull());
        // Memory has to follow the rollback: one ticket, again without a purchase date and marked
        // unchanged, so a later save does not write it.
        QCOMPARE(t.Count(), 1);
        QVERIFY(t.DonneTicket(0)->EstManquant());
        QCOMPARE(t.DonneTicket(0)->State, quint8(STATE_UNCHANGED));
        QCOMPARE(t.CalculSolde(), -1);
    }

    // A rollback after a ticket row was already deleted (and its record freed)
    // brings the ticket back in memory, at its place in the list.
    void restaurationApresSuppressionAnnulee()
    {
        TestDatabase db;
        TestInteraction ui;
        TTickets t(4);
        // Both purchases come before the ticket manquant, since a purchase made after it would
        // fill it.
        QVERIFY(t.AcheteTickets(1, ACHAT_COMPTANT, QDate(2025, 3, 1), TMoney::FromEuros(3)));
        QVERIFY(t.AcheteTickets(1, ACHAT_VIREMENT, QDate(2025, 2, 1), TMoney::FromEuros(3)));
        QVERIFY(t.AjouteTicketManquant(QDate(2025, 3, 2), TMoney::FromEuros(4)));
        const TTickets::TInstantane avant = t.Photographie();
        // Kept as text, because the records themselves are changed or freed below.
        QStringList avantTexte;
        for (int i = 0; i < t.Count(); ++i)
            avantTexte << QStringLiteral("%1 %2").arg(t.DonneTicket(i)->ID).arg(t.DonneTicket(i)->DATE_UTILISATION.toString());
        TTicket *libre = t.DonneTicket(0);
        TTicket *manquant = t.TrouveTicketManquant();
        db.Exec("CREATE EXCEPTION E_ESSAI_MAJ 'mise a jour refusee'");
        db.Exec("CREATE TRIGGER T_ESSAI_MAJ FOR TICKET BEFORE UPDATE AS BEGIN EXCEPTION E_ESSAI_MAJ; END");
        t.SupprimeTicket(manquant);
        libre->DATE_UTILISATION = QDate(2025, 3, 9);
        t.AjouteTicket(libre);
        try {
            // Declared inside the try block, so it is destroyed before the handler runs and
            // Restaure starts once the transaction has ended.
            TTransaction transaction(db.Db());
            transaction.Enrole(t);
            t.SauveTout();
            QFAIL("the update should have failed");
        } catch (const EDistributor &) {
            t.Restaure(avant);
        }
        QCOMPARE(db.Scalar("SELECT COUNT(*) FROM TICKET WHERE ELEVE_ID = 4").toInt(), 3);
        QStringList apres;
        for (int i = 0; i < t.Count(); ++i)
            apres << QStringLiteral("%1 %2").arg(t.DonneTicket(i)->ID).arg(t.DonneTicket(i)->DATE_UTILISATION.toString());
        QCOMPARE(apres, avantTexte);
        // The changed ticket must be the same object as before, so pointers to it stay valid. The
        // deleted one is looked up again, since the old pointer manquant may refer to a freed
        // record.
        QCOMPARE(t.DonneTicket(0), libre);
        QVERIFY(t.Deleted().empty());
        QCOMPARE(t.CalculSolde(), 1);
        QVERIFY(t.TrouveTicketManquant());
        // The lookup by ID has to return the restored record as well, not just the list.
        QCOMPARE(t.FindById(t.TrouveTicketManquant()->ID), t.TrouveTicketManquant());
    }
};

QTEST_GUILESS_MAIN(TestTicket)
#include "tst_Ticket.moc"
