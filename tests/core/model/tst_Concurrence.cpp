// Two workstations on one database: the first reads, the second writes the
// same rows meanwhile, then the first saves. Nothing the second stored may be
// lost, doubled or silently overwritten, and the first is told and shows what
// the database holds.
#include "ElevesFixture.h"
#include "TestDatabase.h"

#include "core/model/Classe_Commande.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Classe_Paiement.h"
#include "core/model/Classe_Ticket.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

namespace {

// School year on which the pupil, fee and payment collections are opened. The fee and payment rows
// that joue inserts by hand spell it out as ANNEE_SCOLAIRE 2025, so both have to change together.
const int N = 2025;
const QDate kLundi(2025, 3, 10);
const QDate kMardi(2025, 3, 11);

TMoney euros(int e) { return TMoney::FromEuros(e); }

// The rows of a query, one line each, columns joined by "|".
QString lignes(TestDatabase &db, const QString &sql)
{
    QSqlQuery q(db.Db());
    q.setForwardOnly(true);
    // A failed query gives "?", which no expected value contains, so a bad statement cannot pass
    // for an empty table, shown as "aucune".
    if (!q.exec(sql))
        return QStringLiteral("?");
    QStringList l;
    while (q.next()) {
        QStringList c;
        // A null column prints as "-" and stays distinct from an empty text. In
        // "2025-03-01|2025-03-10;-|2025-03-11" the second ticket has no purchase date.
        for (int i = 0; i < q.record().count(); ++i)
            c << (q.isNull(i) ? QStringLiteral("-") : q.value(i).toString());
        l << c.join(QLatin1Char('|'));
    }
    return l.isEmpty() ? QStringLiteral("aucune") : l.join(QLatin1Char(';'));
}

// Prints each ticket as purchase>use, then the balance. An invalid date gives an empty text, so
// ">2025-03-11" is a ticket used without having been bought; it brings the balance from 0 to -1.
QString tickets(const TTickets &t)
{
    QStringList l;
    for (int i = 0; i < t.Count(); ++i) {
        const TTicket *k = t.DonneTicket(i);
        l << QStringLiteral("%1>%2").arg(k->DATE_ACHAT.toString(Qt::ISODate), k->DATE_UTILISATION.toString(Qt::ISODate));
    }
    return l.join(QLatin1Char(',')) + QStringLiteral(" solde %1").arg(t.CalculSolde());
}

// The caller owns the new meal order until a save accepts it. joue passes a bare pointer where the
// save must succeed, and keeps a unique_ptr where a refusal is expected.
TCommande *repas()
{
    auto *c = new TCommande;
    c->FLG_REPAS = true;
    return c;
}

// Builds an unsaved payment for pupil 1. The payment type is not set here, though the stored row
// is expected to read "7|10|12", that is type 7, month 10, 12 euros.
TPaiement *servicesOctobre(TMoney montant)
{
    auto *p = new TPaiement;
    p->ELEVE_ID = 1;
    p->MOIS = 10;
    p->ANNEE = N;
    p->MONTANT = montant;
    return p;
}

// What the first workstation was told by its save ("" when it was not refused).
template<typename F>
QString refus(F &&sauve)
{
    // Only EConflit becomes a text. Another exception passes through, so an unrelated database
    // error is not mistaken for a refusal.
    try {
        sauve();
    } catch (const EConflit &e) {
        return e.Message();
    }
    return QString();
}

// Three texts that courses compares with the columns "base", "memoire" and "message" of the data
// row.
struct TIssue
{
    QString Base;
    QString Memoire;
    QString Message;
};

// One race: the second workstation is "autre", the first is the test's own
// connection. Each case reads, lets the other write, saves, and describes
// the database and the first workstation's memory afterwards.
TIssue joue(const QString &cas, TestDatabase &db)
{
    // Has to outlive the inner blocks below, whose collections work on its connection.
    const std::unique_ptr<TDataModule1> autre = db.AutrePoste();
    const QSqlDatabase premier = db.Db();
    const QSqlDatabase second = autre->Database();
    TIssue r;

    if (cas == QStringLiteral("ticket")) {
        db.Exec(QStringLiteral("INSERT INTO TICKET (TICKET_ID, ELEVE_ID, DATE_ACHAT, VALEUR, TYPE_PAIEMENT) "
                               "VALUES (500, 1, '2025-03-01', 4, 2)"));
        // Both collections are filled before the other workstation writes, so ticket 500 still
        // looks free here. Opened after the block, they would already hold Monday's use and there
        // would be no race.
        TCommandes commandes(premier);
        TTickets mesTickets(1, premier);
        {
            TCommandes sesCommandes(second);
            TTickets sesTickets(1, second);
            sesCommandes.EnregistreCommande(sesTickets, repas(), kLundi, euros(4));
        }
        // A refused order stays with the test: get() lends it for the first attempt, and release()
        // hands the same object over for the second, which must succeed.
        std::unique_ptr<TCommande> mardi(repas());
        r.Message = refus([&] { commandes.EnregistreCommande(mesTickets, mardi.get(), kMardi, euros(4)); });
        r.Memoire = QStringLiteral("%1 ; %2 commande(s)").arg(tickets(mesTickets)).arg(commandes.Count());
        // Ordered again, the meal is a ticket owed: the ticket pays one meal only.
        commandes.EnregistreCommande(mesTickets, mardi.release(), kMardi, euros(4));
        r.Memoire += QStringLiteral(" ; puis %1").arg(tickets(mesTickets));
        // Sorting on the date of use fixes the order of the rows, so the text does not depend on
        // how the database happens to return them.
        r.Base = lignes(db, QStringLiteral("SELECT DATE_ACHAT, DATE_UTILISATION FROM TICKET ORDER BY DATE_UTILISATION")) + " / "
                 + lignes(db, QStringLiteral("SELECT DATE_COMMANDE FROM COMMANDE ORDER BY DATE_COMMANDE"));
    } else if (cas == QStringLiteral("frais")) {
        db.Exec(QStringLiteral("INSERT INTO LISTE_FRAIS (LISTEFRAIS_ID, LIBELLE, COUT, ANNEE_SCOLAIRE) "
                               "VALUES (70, 'Piscine', 50, 2025)"));
        db.Exec(QStringLiteral("INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ANNEE_SCOLAIRE, ELEVE_ID, LISTEFRAIS_ID, "
                               "MONTANT_VERSE) VALUES (80, 2025, 1, 70, 0)"));
        // Row 80 is read here with 0 paid, before the other workstation stores 30. The later save
        // therefore starts from an outdated row.
        TAllFraisEleve mesLignes(1, N, nullptr, premier);
        {
            TAllFraisEleve sesLignes(1, N, nullptr, second);
            TFraisEleve *l = sesLignes.DonneLigne(0);
            l->MONTANT_VERSE = euros(30);
            l->DATE_VERSEMENT = QDate(2025, 10, 1);
            sesLignes.AjouteLigne(l);
            sesLignes.Save();
        }
        TFraisEleve *l = mesLignes.DonneLigne(0);
        l->MONTANT_VERSE = euros(50);
        l->DATE_VERSEMENT = QDate(2025, 10, 5);
        mesLignes.AjouteLigne(l);
        r.Message = refus([&] { mesLignes.Save(); });
        // l is read again after the refusal, so the record must be refreshed in place and not
        // replaced. The 50 euros typed here give way to the stored 30, and state 0 means nothing
        // is left to save.
        r.Memoire = QStringLiteral("%1 le %2, état %3")
                        .arg(l->MONTANT_VERSE.Format(), l->DATE_VERSEMENT.toString(Qt::ISODate))
                        .arg(l->State);
        r.Base = lignes(db, QStringLiteral("SELECT MONTANT_VERSE, DATE_VERSEMENT FROM FRAIS_ELEVE"));
    } else if (cas == QStringLiteral("élève")) {
        TEleves mesEleves(N, premier);
        {
            TEleves sesEleves(N, second);
            TEleve *e = sesEleves.FindById(1);
            e->ADRESSE = QStringLiteral("Rue du Poste B");
            sesEleves.AjouteEleve(e);
            sesEleves.Save();
        }
        TEleve *e = mesEleves.FindById(1);
        // The two workstations change different columns, address and name, and the save is still
        // refused: the conflict is judged on the whole row. The name then goes back to "DUPONT" in
        // memory.
        e->NOM = QStringLiteral("DUPONT-A");
        mesEleves.AjouteEleve(e);
        r.Message = refus([&] { mesEleves.Save(); });
        r.Memoire = QStringLiteral("%1|%2, état %3").arg(e->NOM, e->ADRESSE).arg(e->State);
        r.Base = lignes(db, QStringLiteral("SELECT NOM, ADRESSE FROM ELEVES WHERE ELEVE_ID = 1"));
    } else if (cas == QStringLiteral("supprimé")) {
        TEleves mesEleves(N, premier);
        {
            TEleves sesEleves(N, second);
            sesEleves.SupprimeEleve(sesEleves.FindById(4));
            sesEleves.Save();
        }
        TEleve *e = mesEleves.FindById(4);
        // Taken before the save, because the refusal drops pupil 4 from the list and e must not be
        // used afterwards.
        TClasse *classe = e->Classe;
        e->PRENOM = QStringLiteral("Jules-A");
        mesEleves.AjouteEleve(e);
        r.Message = refus([&] { mesEleves.Save(); });
        QStringList dansLaClasse;
        // Walks the class itself, since a pupil gone from mesEleves could still be listed by its
        // class.
        for (int i = 0; i < classe->DonneNbEleves(); ++i)
            dansLaClasse << classe->DonneEleve(i)->NOM;
        r.Memoire = QStringLiteral("élève 4 %1 ; %2 : %3")
                        .arg(mesEleves.FindById(4) ? QStringLiteral("présent") : QStringLiteral("absent"),
                             classe->DonneLibelle(),
                             dansLaClasse.isEmpty() ? QStringLiteral("aucun élève") : dansLaClasse.join(QLatin1Char(',')));
        r.Base = lignes(db, QStringLiteral("SELECT NOM FROM ELEVES WHERE ELEVE_ID = 4"));
    } else if (cas == QStringLiteral("ligne supprimée")) {
        db.Exec(QStringLiteral("INSERT INTO PAIEMENTS (PAIEMENT_ID, ELEVE_ID, TYPE_PAIEMENT, MOIS, ANNEE, MONTANT, "
                               "ANNEE_SCOLAIRE) VALUES (90, 1, 7, 10, 2025, 12, 2025)"));
        TPaiements mesPaiements(N, premier);
        {
            TPaiements sesPaiements(N, second);
            TPaiement *p = sesPaiements.TrouvePaiementServices(1, 10);
            sesPaiements.RemplaceParCopie(p); // the month is marked unpaid
            // RemplaceParCopie leaves the original to its caller, hence the delete. The save that
            // follows removes row 90 from the table.
            delete p;
            sesPaiements.Save();
        }
        TPaiement *p = mesPaiements.TrouvePaiementServices(1, 10);
        p->MONTANT = euros(15);
        mesPaiements.Add(p);
        r.Message = refus([&] { mesPaiements.Save(); });
        // The payment is looked up again rather than read through p, as the refusal takes it out
        // of the collection. The total must drop with it, to 0,00 €.
        r.Memoire = QStringLiteral("octobre %1, total %2")
                        .arg(mesPaiements.TrouvePaiementServices(1, 10) ? QStringLiteral("payé") : QStringLiteral("non payé"),
                             mesPaiements.CalculTotalServices(1).Format());
        r.Base = lignes(db, QStringLiteral("SELECT PAIEMENT_ID, MONTANT FROM PAIEMENTS"));
    } else if (cas == QStringLiteral("services")) {
        TPaiements mesPaiements(N, premier);
        {
            TPaiements sesPaiements(N, second);
            sesPaiements.AjoutePaiementServices(servicesOctobre(euros(12)));
            sesPaiements.Save();
        }
        // The returned pointer is kept because it is the payment to look at after the refusal.
        TPaiement *p = mesPaiements.AjoutePaiementServices(servicesOctobre(euros(12)));
        r.Message = refus([&] { mesPaiements.Save(); });
        // After the refusal p must carry the key of the row stored by the other workstation. MIN
        // picks that row, the single one expected; a different key is printed as a number and
        // shows up in the comparison. The total stays at 12 and not 24, so the month is not
        // counted twice.
        r.Memoire = QStringLiteral("octobre payé sous la clé %1, état %2, total %3")
                        .arg(p->ID == db.Scalar(QStringLiteral("SELECT MIN(PAIEMENT_ID) FROM PAIEMENTS")).toInt()
                                 ? QStringLiteral("de l'autre poste")
                                 : QString::number(p->ID))
                        .arg(p->State)
                        .arg(mesPaiements.CalculTotalServices(1).Format());
        r.Base = lignes(db, QStringLiteral("SELECT TYPE_PAIEMENT, MOIS, MONTANT FROM PAIEMENTS"));
    } else if (cas == QStringLiteral("attestation")) {
        TEleves mesEleves(N, premier);
        int sien = 0;
        {
            TEleves sesEleves(N, second);
            sien = sesEleves.FindById(1)->DonneNumeroAttestation();
        }
        TEleve *e = mesEleves.FindById(1);
        // This pupil was read before the other workstation drew its number, yet the call must
        // return the same 1, not a second number. No Save is called on either side: the number is
        // expected in the table from the call alone.
        const int mien = e->DonneNumeroAttestation();
        r.Memoire = QStringLiteral("imprimé %1 ici, %2 ailleurs ; en mémoire %3").arg(mien).arg(sien).arg(e->NUM_ATTEST_2015);
        r.Base = lignes(db, QStringLiteral("SELECT NUM_ATTEST_2015 FROM ELEVES WHERE ELEVE_ID = 1"));
    } else if (cas == QStringLiteral("commande")) {
        db.Exec(QStringLiteral("INSERT INTO TICKET (TICKET_ID, ELEVE_ID, DATE_ACHAT, VALEUR, TYPE_PAIEMENT) "
                               "VALUES (500, 1, '2025-03-01', 4, 2)"));
        TCommandes commandes(premier);
        TTickets mesTickets(1, premier);
        {
            TCommandes sesCommandes(second);
            TTickets sesTickets(1, second);
            sesCommandes.EnregistreCommande(sesTickets, repas(), kLundi, euros(4));
        }
        std::unique_ptr<TCommande> lundi(repas());
        // Unlike the Tuesday order of the ticket case, both orders fall on the same day, so the
        // refusal has its own message with the date. The order is not tried again, and lundi frees
        // it.
        r.Message = refus([&] { commandes.EnregistreCommande(mesTickets, lundi.get(), kLundi, euros(4)); });
        // The ticket must show Monday's use, as re-read from the database, while commandes stays
        // at 0: the refused order has not entered it.
        r.Memoire = QStringLiteral("%1 ; %2 commande(s)").arg(tickets(mesTickets)).arg(commandes.Count());
        r.Base = lignes(db, QStringLiteral("SELECT DATE_ACHAT, DATE_UTILISATION FROM TICKET ORDER BY DATE_UTILISATION")) + " / "
                 + lignes(db, QStringLiteral("SELECT DATE_COMMANDE FROM COMMANDE ORDER BY DATE_COMMANDE"));
    }
    // An unknown case name gets here with three empty texts, and the comparison fails because each
    // data row expects a non-empty base.
    return r;
}

} // namespace

class TestConcurrence : public QObject
{
    Q_OBJECT
private slots:
    void courses_data()
    {
        // Shared by the rows whose refusal has no wording of its own. The services and same-day
        // order rows spell out their text, and the certificate row expects none because nothing is
        // refused there.
        const QString modifie = EConflit::MessageStandard();
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("base");    // what the database holds afterwards
        QTest::addColumn<QString>("memoire"); // what the first workstation holds
        QTest::addColumn<QString>("message"); // what the first workstation is told

        // The first read one free ticket; the second used it on Monday; the
        // first orders Tuesday's meal with it.
        QTest::newRow("ticket utilisé ailleurs")
            << "ticket" << "2025-03-01|2025-03-10;-|2025-03-11 / 2025-03-10;2025-03-11"
            << "2025-03-01>2025-03-10 solde 0 ; 0 commande(s) ; puis 2025-03-01>2025-03-10,>2025-03-11 solde -1"
            << modifie;
        // The first read the swimming fee unpaid; the second recorded 30 €;
        // the first records 50 €.
        QTest::newRow("ligne de frais payée ailleurs")
            << "frais" << "30|2025-10-01" << "30,00 € le 2025-10-01, état 0" << modifie;
        // The second changed the address; the first changes the name.
        QTest::newRow("élève modifié ailleurs")
            << "élève" << "DUPONT|Rue du Poste B" << "DUPONT|Rue du Poste B, état 0" << modifie;
        // The second deleted the pupil; the first changes the first name.
        QTest::newRow("élève supprimé ailleurs")
            << "supprimé" << "aucune" << "élève 4 absent ; P1 A : aucun élève" << modifie;
        // The second marked October unpaid; the first changes its amount.
        QTest::newRow("ligne supprimée ailleurs")
            << "ligne supprimée" << "aucune" << "octobre non payé, total 0,00 €" << modifie;
        // Both mark October's services paid.
        QTest::newRow("mois de services payé deux fois")
            << "services" << "7|10|12" << "octobre payé sous la clé de l'autre poste, état 0, total 12,00 €"
            << "Les services du mois « octobre » de cet élève ont déjà été payés sur un autre poste : "
               "ce paiement a été relu et rien n'a été enregistré.";
        // Both ask pupil 1's tax-certificate number.
        QTest::newRow("numéro d'attestation demandé deux fois")
            << "attestation" << "1" << "imprimé 1 ici, 1 ailleurs ; en mémoire 1" << "";
        // Both order Monday's meal for the same pupil.
        QTest::newRow("commande du même jour")
            << "commande" << "2025-03-01|2025-03-10 / 2025-03-10" << "2025-03-01>2025-03-10 solde 0 ; 0 commande(s)"
            << "Une commande de cet élève pour le 10/03/2025 a déjà été enregistrée sur un autre poste : "
               "rien n'a été enregistré.";
    }

    void courses()
    {
        QFETCH(QString, cas);
        QFETCH(QString, base);
        QFETCH(QString, memoire);
        QFETCH(QString, message);
        // Each data row gets its own school and database, so the fixed keys 500, 70, 80 and 90 can
        // be inserted again without clashing.
        ElevesFixture::Ecole ecole;
        const TIssue r = joue(cas, ecole.db);
        QCOMPARE(r.Message, message);
        QCOMPARE(r.Base, base);
        QCOMPARE(r.Memoire, memoire);
        // A refusal travels as an exception, and the model must not also show a message by itself.
        QVERIFY2(ecole.ui.Messages.isEmpty(), qPrintable(ecole.ui.Messages.join(QLatin1Char('\n'))));
    }
};

// Runs without a GUI application. The .moc file is included below because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestConcurrence)
#include "tst_Concurrence.moc"
