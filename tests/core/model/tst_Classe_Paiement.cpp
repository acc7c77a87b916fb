/*
 * Checks the payments of one school year held in TPaiements: which additions are accepted for a
 * type, what a pupil's services total, and how a month goes from paid to unpaid and back. Rows are
 * inserted before a list is built, because the list reads them on construction. Records made in
 * memory pass to the list when an add call returns them; a null return leaves them with the
 * caller.
 */
#include "TestDatabase.h"

#include "core/model/Classe_Paiement.h"

#include <QTest>

namespace {
constexpr int N = 2016;

// The record has no row yet, and the caller owns it until a list accepts it.
TPaiement *paiement(int eleve, int type, int mois, TMoney montant)
{
    auto *p = new TPaiement;
    p->ELEVE_ID = eleve;
    p->TYPE_PAIEMENT = type;
    p->MOIS = mois;
    p->ANNEE = N;
    p->MONTANT = montant;
    return p;
}

// Writes a row directly, past the add rules, so that a test can start from data the list itself
// would refuse. The year fills both ANNEE and ANNEE_SCOLAIRE, and id 1 is stored as 1001. DOUBLON
// is NULL unless the row repeats another one.
void insere(TestDatabase &db, int id, int eleve, int type, int mois, TMoney montant, int annee = N,
            QVariant doublon = QVariant(QMetaType::fromType<int>()))
{
    db.Exec(QStringLiteral("INSERT INTO PAIEMENTS (PAIEMENT_ID, ELEVE_ID, TYPE_PAIEMENT, MOIS, ANNEE, MONTANT, "
                           "ANNEE_SCOLAIRE, DOUBLON) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {1000 + id, eleve, type, mois, annee, montant.ToSql(), annee, doublon}); // above the counter
}
} // namespace

class TestClassePaiement : public QObject
{
    Q_OBJECT
private slots:
    // Each older kind keeps its own add rule; any other type is never added.
    void addRules_data()
    {
        QTest::addColumn<int>("type");
        // 0 stands for no earlier payment of the pupil, in which case addRules inserts no row for
        // it.
        QTest::addColumn<int>("moisExistant");
        QTest::addColumn<int>("mois");
        QTest::addColumn<QString>("resultat"); // "ajoute", "rien", "remplace"
        QTest::newRow("7 same month") << 7 << 10 << 10 << "rien";
        QTest::newRow("7 other month") << 7 << 10 << 11 << "ajoute";
        QTest::newRow("1 same month") << 1 << 10 << 10 << "rien";
        QTest::newRow("1 other month") << 1 << 10 << 11 << "ajoute";
        QTest::newRow("6 same month") << 6 << 10 << 10 << "rien";
        QTest::newRow("6 other month") << 6 << 10 << 11 << "ajoute";
        // One payment of type 2 blocks a later one even in a different month, whereas types 7, 1
        // and 6 compare the month.
        QTest::newRow("2 any month") << 2 << 10 << 11 << "rien";
        // Type 3 overwrites the existing payment whatever its month; type 5 does so in the same
        // month only and otherwise adds.
        QTest::newRow("3 other month") << 3 << 10 << 11 << "remplace";
        QTest::newRow("5 same month") << 5 << 10 << 10 << "remplace";
        QTest::newRow("5 other month") << 5 << 10 << 11 << "ajoute";
        // Refused although nothing is there to conflict with.
        QTest::newRow("4 never") << 4 << 0 << 10 << "rien";
        QTest::newRow("0 never") << 0 << 0 << 10 << "rien";
    }

    void addRules()
    {
        QFETCH(int, type);
        QFETCH(int, moisExistant);
        QFETCH(int, mois);
        QFETCH(QString, resultat);
        TestDatabase db;
        if (moisExistant)
            insere(db, 1, 9, type, moisExistant, TMoney::FromEuros(25));
        // In "7 other month" this row is in month 11, the month being added, so a search that
        // forgot the pupil would wrongly refuse the new payment.
        insere(db, 2, 8, type, mois, TMoney::FromEuros(1)); // another pupil changes nothing
        TPaiements p(N, db.Db());
        const int avant = p.Count();
        TPaiement *nouveau = paiement(9, type, mois, TMoney::FromEuros(40));
        TPaiement *garde = p.AjoutePaiement(nouveau);
        if (resultat == "ajoute") {
            QCOMPARE(garde, nouveau);
            QCOMPARE(garde->State, quint8(STATE_NEW));
            QCOMPARE(p.Count(), avant + 1);
        } else if (resultat == "remplace") {
            // The existing record is returned, not the new one: row 1001 goes from 25 to 40 euros
            // and the save updates it in place.
            QVERIFY(garde && garde->ID == 1001);
            QCOMPARE(garde->MONTANT, TMoney::FromEuros(40));
            QCOMPARE(garde->State, quint8(STATE_MODIFIED));
            QCOMPARE(p.Count(), avant);
            p.Save();
            QCOMPARE(TMoney::FromSql(db.Scalar(QStringLiteral("SELECT MONTANT FROM PAIEMENTS WHERE PAIEMENT_ID = 1001"))),
                     TMoney::FromEuros(40));
        } else {
            QCOMPARE(garde, nullptr);
            QCOMPARE(p.Count(), avant);
            delete nouveau; // left to the caller
        }
    }

    void servicesTotalsAndMonthCycle()
    {
        TestDatabase db;
        TestInteraction ui;
        insere(db, 1, 5, 3, 9, TMoney::FromEuros(99));   // older kind: no total reads it
        insere(db, 2, 6, 7, 10, TMoney::FromEuros(70));  // another pupil
        insere(db, 3, 5, 7, 10, TMoney::FromEuros(5), N - 1); // another year
        TPaiements p(N, db.Db());
        // The row of the year before is not loaded; the other pupil's row and the older kind are.
        QCOMPARE(p.Count(), 2);
        // The type is given as 0, and the query after the save finds both payments under type 7:
        // the services call sets the type itself.
        QVERIFY(p.AjoutePaiementServices(paiement(5, 0, 10, TMoney::FromCents(1250))));
        QVERIFY(p.AjoutePaiementServices(paiement(5, 0, 11, TMoney::FromEuros(8))));
        TPaiement *double_ = paiement(5, 0, 11, TMoney::FromEuros(3));
        // November is already paid, so the second amount is dropped and the 8 euros stand.
        QCOMPARE(p.AjoutePaiementServices(double_), nullptr);
        delete double_;
        QVERIFY(p.Save());
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE TYPE_PAIEMENT = 7 AND ELEVE_ID = 5 "
                                          "AND ANNEE_SCOLAIRE = 2016")).toInt(), 2);
        // 12.50 for October and 8 for November give 20.50; the 99 euros of type 3 stay out.
        QCOMPARE(p.CalculTotalServices(5), TMoney::FromCents(2050));
        QCOMPARE(p.DonneMontantServices(5, 10), TMoney::FromCents(1250));
        // A month without a payment gives a zero amount.
        QCOMPARE(p.DonneMontantServices(5, 12), TMoney());
        QCOMPARE(p.CalculTotalServices(6), TMoney::FromEuros(70));

        // Read back: the rows hold the pupil, type, month, year and amount.
        TPaiements relue(N, db.Db());
        TPaiement *oct = relue.TrouvePaiementServices(5, 10);
        QVERIFY(oct);
        QCOMPARE(oct->ANNEE, N);
        QCOMPARE(oct->MONTANT, TMoney::FromCents(1250));
        QCOMPARE(relue.CalculTotalServices(5), TMoney::FromCents(2050));

        // Marking October unpaid: the row goes, the copy stays with the caller.
        TPaiement *ref = oct;
        // The call takes the pointer by reference and redirects it to the copy. From here on oct
        // serves only as an address to compare with.
        relue.RemplaceParCopie(ref);
        QVERIFY(ref != oct);
        // An ID of -1 marks a record that has no row.
        QCOMPARE(ref->ID, -1);
        QCOMPARE(ref->TYPE_PAIEMENT, int(PAIEMENT_NON_PAYE));
        QCOMPARE(ref->MONTANT, TMoney::FromCents(1250));
        QCOMPARE(ref->MOIS, 10);
        QVERIFY(!relue.Contains(ref));
        QCOMPARE(relue.TrouvePaiementServices(5, 10), nullptr);
        QVERIFY(relue.Save());
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE ELEVE_ID = 5 AND MOIS = 10 "
                                          "AND ANNEE_SCOLAIRE = 2016")).toInt(), 0);
        // 20.50 less the 12.50 of October.
        QCOMPARE(relue.CalculTotalServices(5), TMoney::FromEuros(8));
        // Marked paid again, at the amount of the copy.
        QCOMPARE(relue.AjoutePaiementServices(ref), ref);
        // The list holds ref again, so this test does not delete it.
        QCOMPARE(relue.DonneMontantServices(5, 10), TMoney::FromCents(1250));
        QVERIFY(ui.Messages.isEmpty());
    }

    void unsavedMonthMarkedUnpaidAgain()
    {
        TestDatabase db;
        TPaiements p(N, db.Db());
        // Added but not saved: there is no row to delete when the month is marked unpaid.
        TPaiement *ref = p.AjoutePaiementServices(paiement(5, 0, 2, TMoney::FromEuros(7)));
        QVERIFY(ref);
        p.RemplaceParCopie(ref);
        QCOMPARE(p.Count(), 0);
        QCOMPARE(ref->TYPE_PAIEMENT, int(PAIEMENT_NON_PAYE));
        QCOMPARE(ref->MONTANT, TMoney::FromEuros(7));
        QVERIFY(p.Save());
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS")).toInt(), 0);
        // The copy was not given back to the list, so the caller frees it.
        delete ref;
    }

    // Old data: a month stored twice before the database held the rule (the
    // upgrade keeps the second row, marked).
    void severalRowsOfOneMonthGiveTheLast()
    {
        TestDatabase db;
        insere(db, 1, 5, 7, 10, TMoney::FromEuros(4));
        // Stored as 1002, with DOUBLON naming the first row, 1001.
        insere(db, 2, 5, 7, 10, TMoney::FromEuros(6), N, 1001);
        TPaiements p(N, db.Db());
        QCOMPARE(p.TrouvePaiementServices(5, 10)->ID, 1001);
        QCOMPARE(p.DonneMontantServices(5, 10), TMoney::FromEuros(6));
        // Both rows count towards the total, 4 + 6 = 10, while the amount of the month is that of
        // a single row.
        QCOMPARE(p.CalculTotalServices(5), TMoney::FromEuros(10));
    }
};

QTEST_GUILESS_MAIN(TestClassePaiement)
#include "tst_Classe_Paiement.moc"
