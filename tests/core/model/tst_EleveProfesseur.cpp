// Teachers added and removed whole: a teacher is never stored without its
// class assignment, and its removal takes its class assignments, orders,
// tickets, meal-account payments and their cash breakdowns with it, or
// nothing at all.
#include "EchecsEcriture.h"
#include "ElevesFixture.h"
#include "TestDatabase.h"

#include "core/model/Classe_Eleve.h"

#include <QTest>

using namespace ElevesFixture;

namespace {

int compte(TestDatabase &db, const QString &sql, const QVariantList &valeurs = {})
{
    return db.Scalar(sql, valeurs).toInt();
}

// Teacher 6 (ROUSSEAU Anne) and pupil 4 (PETIT Jules) each get an order, a
// ticket and a cash meal-account payment with its breakdown; the teacher also
// has an assignment of 2024.
void compteDeRepas(TestDatabase &db)
{
    InsereAffectation(db, 9, 6, 2024, QStringLiteral("PROFESSEURS"), QString(""), QString(""));
    for (const int eleve : {6, 4}) {
        db.Exec(QStringLiteral("INSERT INTO COMMANDE (COMMANDE_ID, ELEVE_ID, DATE_COMMANDE, FLG_REPAS) "
                               "VALUES (?, ?, '2025-10-06', 1)"),
                {eleve, eleve});
        db.Exec(QStringLiteral("INSERT INTO TICKET (TICKET_ID, ELEVE_ID, DATE_ACHAT, VALEUR) "
                               "VALUES (?, ?, '2025-10-01', 3.5)"),
                {eleve, eleve});
        db.Exec(QStringLiteral("INSERT INTO REPAS_PAIEMENT (REPAS_PAIEMENT_ID, ELEVE_ID, MONTANT, TYPE_PAIEMENT, "
                               "DATE_PAIEMENT) VALUES (?, ?, 20, 1, '2025-10-01')"),
                {eleve, eleve});
        db.Exec(QStringLiteral("INSERT INTO DETAIL_PAIEMENT_LIQUIDE (DETAIL_PAIEMENT_LIQUIDE_ID, REPAS_PAIEMENT_ID, "
                               "TOT_20_EUR) VALUES (?, ?, 1)"),
                {eleve, eleve});
    }
}

// The rows of one pupil in every table a teacher's removal clears.
QStringList lignesDe(TestDatabase &db, int eleve)
{
    QStringList l;
    for (const char *table : {"ELEVES", "ELEVES_CLASSES", "COMMANDE", "TICKET", "REPAS_PAIEMENT"})
        l << QStringLiteral("%1:%2").arg(QLatin1String(table))
                 .arg(compte(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ELEVE_ID = ?").arg(QLatin1String(table)),
                             {eleve}));
    l << QStringLiteral("DETAIL_PAIEMENT_LIQUIDE:%1")
             .arg(compte(db, QStringLiteral("SELECT COUNT(*) FROM DETAIL_PAIEMENT_LIQUIDE D JOIN REPAS_PAIEMENT P "
                                            "ON P.REPAS_PAIEMENT_ID = D.REPAS_PAIEMENT_ID WHERE P.ELEVE_ID = ?"),
                         {eleve}));
    return l;
}

const QStringList kToutesLignes{"ELEVES:1",         "ELEVES_CLASSES:2",  "COMMANDE:1",
                                "TICKET:1",         "REPAS_PAIEMENT:1",  "DETAIL_PAIEMENT_LIQUIDE:1"};
const QStringList kAucuneLigne{"ELEVES:0",         "ELEVES_CLASSES:0",  "COMMANDE:0",
                               "TICKET:0",         "REPAS_PAIEMENT:0",  "DETAIL_PAIEMENT_LIQUIDE:0"};

} // namespace

class TestEleveProfesseur : public QObject
{
    Q_OBJECT
private slots:
    // The teacher's row, its number and its assignment of the year given,
    // whatever year the collection holds; empty texts are stored as "".
    void addStoresTheTeacherWithItsAssignment_data()
    {
        QTest::addColumn<int>("anneeChargee");
        QTest::newRow("année en cours chargée") << 2025;
        QTest::newRow("autre année chargée") << 2024;
    }
    void addStoresTheTeacherWithItsAssignment()
    {
        QFETCH(int, anneeChargee);
        Ecole e;
        TEleves eleves(anneeChargee, e.db.Db());
        const int avant = eleves.Count();
        TEleve *p = eleves.AjouteProfesseur(QStringLiteral("MARCHAL"), QString(), 2025);
        QVERIFY(p);
        QCOMPARE(p->ID, 101);
        QCOMPARE(p->MATRICULE, QStringLiteral("000101"));
        QCOMPARE(eleves.Count(), avant + 1);
        QCOMPARE(p->State, quint8(STATE_UNCHANGED));
        QVERIFY(e.ui.Messages.isEmpty());
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT MATRICULE FROM ELEVES WHERE ELEVE_ID = 101")).toString(),
                 QStringLiteral("000101"));
        // An empty first name is stored as empty text.
        QCOMPARE(compte(e.db, QStringLiteral("SELECT COUNT(*) FROM ELEVES WHERE ELEVE_ID = 101 AND PRENOM = ''")), 1);
        QCOMPARE(compte(e.db, QStringLiteral("SELECT COUNT(*) FROM ELEVES_CLASSES WHERE ELEVE_ID = 101")), 1);
        QCOMPARE(compte(e.db, QStringLiteral("SELECT COUNT(*) FROM ELEVES_CLASSES WHERE ELEVE_ID = 101 "
                                             "AND ANNEE_SCOLAIRE = 2025 AND CLASSE = 'PROFESSEURS' "
                                             "AND SOUS_CLASSE = '' AND CODE_IMPLANTATION = ''")),
                 1);
        // The next load of the year finds the teacher in its class.
        TEleves relu(2025, e.db.Db());
        TEleve *r = relu.TrouveEleve(101);
        QVERIFY(r && r->Classe);
        QCOMPARE(r->Classe->CLASSE, CLASSE_PROFESSEURS);
    }

    // A missing counter or a failed write stores neither the teacher nor its
    // assignment, and leaves the collection as it was.
    void failedAddStoresNothing_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<bool>("exception");
        QTest::addColumn<QString>("message");
        QTest::newRow("sans compteur d'élèves") << "compteur ELEVES" << false
                                               << "Le compteur de table ELEVES n'existe pas !";
        QTest::newRow("sans compteur d'affectations") << "compteur ELEVES_CLASSES" << false
                                                      << "Le compteur de table ELEVES_CLASSES n'existe pas !";
        QTest::newRow("affectation refusée") << "bloque ELEVES_CLASSES" << true << "";
        QTest::newRow("élève refusé") << "bloque ELEVES" << true << "";
        QTest::newRow("numéro refusé") << "numéro" << true << "";
    }
    void failedAddStoresNothing()
    {
        QFETCH(QString, cas);
        QFETCH(bool, exception);
        QFETCH(QString, message);
        Ecole e;
        TEleves eleves(2025, e.db.Db());
        const int avant = eleves.Count();
        const int lignes = compte(e.db, QStringLiteral("SELECT COUNT(*) FROM ELEVES"));
        const int affectations = compte(e.db, QStringLiteral("SELECT COUNT(*) FROM ELEVES_CLASSES"));
        if (cas.startsWith(QLatin1String("compteur ")))
            e.db.Exec(QStringLiteral("DELETE FROM COUNTERS WHERE TABLE_NAME = ?"), {cas.mid(9)});
        else if (cas.startsWith(QLatin1String("bloque ")))
            BloqueEcritures(e.db, cas.mid(7));
        else {
            // The number is written by an update once the row and its assignment are in.
            e.db.Exec(QStringLiteral("CREATE EXCEPTION E_ESSAI_NUMERO 'numero refuse'"));
            e.db.Exec(QStringLiteral("CREATE TRIGGER T_ESSAI_NUMERO FOR ELEVES BEFORE UPDATE AS "
                                     "BEGIN EXCEPTION E_ESSAI_NUMERO; END"));
        }
        bool leve = false;
        TEleve *p = nullptr;
        try {
            p = eleves.AjouteProfesseur(QStringLiteral("MARCHAL"), QStringLiteral("Luc"), 2025);
        } catch (const EDistributor &) {
            leve = true;
        }
        QCOMPARE(leve, exception);
        QVERIFY(!p);
        if (!message.isEmpty())
            QCOMPARE(e.ui.Messages, QStringList{message});
        QCOMPARE(compte(e.db, QStringLiteral("SELECT COUNT(*) FROM ELEVES")), lignes);
        QCOMPARE(compte(e.db, QStringLiteral("SELECT COUNT(*) FROM ELEVES_CLASSES")), affectations);
        QCOMPARE(eleves.Count(), avant);
        // Nothing is left pending for a later save either.
        if (cas.startsWith(QLatin1String("bloque ")))
            DebloqueEcritures(e.db);
        eleves.Save();
        QCOMPARE(compte(e.db, QStringLiteral("SELECT COUNT(*) FROM ELEVES")), lignes);
    }

    // The teacher and every row of its account go; another pupil's stay.
    void removalTakesTheWholeAccount()
    {
        Ecole e;
        compteDeRepas(e.db);
        TEleves eleves(2025, e.db.Db());
        TEleve *p = eleves.TrouveEleve(6);
        TClasse *profs = p->Classe;
        QVERIFY(eleves.SupprimeProfesseur(p));
        QCOMPARE(lignesDe(e.db, 6), kAucuneLigne);
        QCOMPARE(lignesDe(e.db, 4), (QStringList{"ELEVES:1", "ELEVES_CLASSES:1", "COMMANDE:1", "TICKET:1",
                                                 "REPAS_PAIEMENT:1", "DETAIL_PAIEMENT_LIQUIDE:1"}));
        QVERIFY(!eleves.TrouveEleve(6));
        QCOMPARE(profs->DonneNbEleves(), 0);
        QVERIFY(!eleves.ElevesClasses()->DonneAffectation(6));
        QVERIFY(e.ui.Messages.isEmpty());
        // A later save of the register writes nothing back for the teacher.
        QVERIFY(eleves.Save());
        eleves.ElevesClasses()->Save();
        QCOMPARE(lignesDe(e.db, 6), kAucuneLigne);
    }

    // Only a teacher of the collection is removed.
    void removalOfAnotherPupilIsRefused()
    {
        Ecole e;
        compteDeRepas(e.db);
        TEleves eleves(2025, e.db.Db());
        QVERIFY(!eleves.SupprimeProfesseur(eleves.TrouveEleve(4)));
        QVERIFY(!eleves.SupprimeProfesseur(nullptr));
        TEleves autre(2025, e.db.Db());
        QVERIFY(!eleves.SupprimeProfesseur(autre.TrouveEleve(6)));
        QCOMPARE(lignesDe(e.db, 4), (QStringList{"ELEVES:1", "ELEVES_CLASSES:1", "COMMANDE:1", "TICKET:1",
                                                 "REPAS_PAIEMENT:1", "DETAIL_PAIEMENT_LIQUIDE:1"}));
        QCOMPARE(lignesDe(e.db, 6), kToutesLignes);
    }

    // A failure after the first delete, whichever table refuses: every row is
    // still there and the teacher is still in its class.
    void failedRemovalLeavesEverything_data()
    {
        QTest::addColumn<QString>("table");
        for (const char *t : {"REPAS_PAIEMENT", "TICKET", "COMMANDE", "ELEVES_CLASSES", "ELEVES"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void failedRemovalLeavesEverything()
    {
        QFETCH(QString, table);
        Ecole e;
        compteDeRepas(e.db);
        TEleves eleves(2025, e.db.Db());
        TEleve *p = eleves.TrouveEleve(6);
        TClasse *profs = p->Classe;
        BloqueEcritures(e.db, table);
        QVERIFY_THROWS_EXCEPTION(EDistributor, eleves.SupprimeProfesseur(p));
        DebloqueEcritures(e.db);
        QCOMPARE(lignesDe(e.db, 6), kToutesLignes);
        QCOMPARE(eleves.TrouveEleve(6), p);
        QCOMPARE(p->Classe, profs);
        QCOMPARE(profs->DonneNbEleves(), 1);
        QVERIFY(eleves.ElevesClasses()->DonneAffectation(6));
        // Once the table takes writes again, the removal goes through.
        QVERIFY(eleves.SupprimeProfesseur(p));
        QCOMPARE(lignesDe(e.db, 6), kAucuneLigne);
    }
};

QTEST_GUILESS_MAIN(TestEleveProfesseur)
#include "tst_EleveProfesseur.moc"
