/*
 * Checks how a pupil is assigned to a class for a school year, and above all when an assignment
 * updates an existing row and when it adds one. Assignments are made through TEleves or directly
 * on TElevesClasses, then read back from ELEVES_CLASSES by two small SQL helpers. An Ecole has to
 * exist first, as it holds the data that the collections load from a year alone.
 */
#include "ElevesFixture.h"
#include "TestDatabase.h"

#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_EleveClasse.h"

#include <QTest>

using namespace ElevesFixture;

namespace {
// Counts in the table itself, since a duplicate row could go unnoticed through a collection that
// returns one class per pupil.
int lignes(TestDatabase &db, int eleveId, int annee)
{
    return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVES_CLASSES WHERE ELEVE_ID = ? AND ANNEE_SCOLAIRE = ?"),
                     {eleveId, annee})
        .toInt();
}
// "class/sub-class/site" of the pupil's row of that year.
QString affectation(TestDatabase &db, int eleveId, int annee)
{
    // In SQL, joining a NULL to a text gives NULL, so each part falls back to an empty text. A
    // teacher without sub-class or site reads as PROFESSEURS//.
    return db.Scalar(QStringLiteral("SELECT COALESCE(CLASSE, '') || '/' || COALESCE(SOUS_CLASSE, '') || '/' || "
                                    "COALESCE(CODE_IMPLANTATION, '') FROM ELEVES_CLASSES WHERE ELEVE_ID = ? "
                                    "AND ANNEE_SCOLAIRE = ?"),
                     {eleveId, annee})
        .toString();
}
} // namespace

class TestClasseEleveClasse : public QObject
{
    Q_OBJECT
private slots:
    void assignmentsOfOneYearOrAll()
    {
        Ecole ecole;
        TElevesClasses an2024(2024);
        QCOMPARE(an2024.Count(), 3);
        QCOMPARE(an2024.DonneClasse(1), QStringLiteral("P1"));
        QCOMPARE(an2024.DonneSousClasse(1), QStringLiteral("A"));
        QCOMPARE(an2024.DonneImplantation(2), QStringLiteral("B"));
        // A pupil without an assignment gives an empty class, not an error.
        QCOMPARE(an2024.DonneClasse(3), QString()); // no assignment in 2024
        QVERIFY(!an2024.HorsLigne);
        TElevesClasses tous(0);
        // Three rows of 2024 and five of 2025. Assignments are counted here, not pupils, so a
        // pupil present in both years counts twice.
        QCOMPARE(tous.Count(), 8);
        QCOMPARE(tous.DonneClasse(1), QStringLiteral("P1")); // the first in key order
    }

    void assignmentMadeTwiceLeavesOneRow()
    {
        Ecole ecole;
        {
            // As the pupil import does: all years, the year given by the caller.
            TEleves tous(0);
            // A collection of all years has no year of its own, so the one passed in decides. The
            // second call must find the row made by the first, within the same collection.
            tous.AffecteClasse(3, QStringLiteral("P4"), QStringLiteral("B"), QStringLiteral("B"), 2026);
            tous.AffecteClasse(3, QStringLiteral("P5"), QStringLiteral("C"), QStringLiteral("A"), 2026);
        }
        QCOMPARE(lignes(ecole.db, 3, 2026), 1);
        {
            // Another session, the same pupil and year again.
            TEleves tous(0);
            // This collection did not make the row, so it has to recognise it from what it loaded.
            tous.AffecteClasse(3, QStringLiteral("P6"), QStringLiteral("A"), QStringLiteral("A"), 2026);
        }
        QCOMPARE(lignes(ecole.db, 3, 2026), 1);
        QCOMPARE(lignes(ecole.db, 3, 2025), 1); // other years untouched
        // The last assignment wins in all three parts: class, sub-class and site.
        QCOMPARE(affectation(ecole.db, 3, 2026), QStringLiteral("P6/A/A"));
        QVERIFY(ecole.ui.Messages.isEmpty());
    }

    void yearOfTheCollectionUsedToFindAndToStore()
    {
        Ecole ecole;
        TEleves an2025(2025);
        // A collection of 2025 asked for another year: it finds and stores the
        // 2025 assignment, so no second 2025 row appears.
        an2025.AffecteClasse(1, QStringLiteral("P3"), QStringLiteral("A"), QStringLiteral("A"), 2024);
        an2025.AffecteClasse(1, QStringLiteral("P4"), QStringLiteral("A"), QStringLiteral("A"), 2024);
        QCOMPARE(lignes(ecole.db, 1, 2025), 1);
        QCOMPARE(lignes(ecole.db, 1, 2024), 1);
        QCOMPARE(affectation(ecole.db, 1, 2024), QStringLiteral("P1/A/A"));
        // The collection in memory follows the change too, without being loaded again.
        QCOMPARE(an2025.ElevesClasses()->DonneClasse(1), QStringLiteral("P4"));
    }

    void oneArgumentOrderForTeachersAndImport()
    {
        Ecole ecole;
        TEleves an2025(2025);
        // Add-teacher: class, empty sub-class, empty site, year.
        an2025.AffecteClasse(2, CLASSE_PROFESSEURS, QString(), QString(), 2025);
        // Import: class, sub-class, site, year.
        an2025.AffecteClasse(3, QStringLiteral("P1"), QStringLiteral("C"), QStringLiteral("B"), 2025);
        // Read while an2025 is still alive and without a Save: AffecteClasse writes to the table
        // by itself.
        QCOMPARE(affectation(ecole.db, 2, 2025), QStringLiteral("PROFESSEURS//"));
        QCOMPARE(affectation(ecole.db, 3, 2025), QStringLiteral("P1/C/B"));
        QCOMPARE(lignes(ecole.db, 3, 2025), 1);
        TEleves relu(2025);
        QCOMPARE(relu.TrouveEleve(2)->DonneNiveau(), int(NIVEAU_PROFESSEUR));
        QCOMPARE(relu.TrouveEleve(3)->DonneLibelleClasse(), QStringLiteral("P1 C"));
    }

    void laterOfTwoOldAssignmentsIsUpdated()
    {
        Ecole ecole;
        // Key 30 comes after key 6, the row that already places pupil 4 in P1 for 2025.
        InsereAffectation(ecole.db, 30, 4, 2025, QStringLiteral("P6"), QStringLiteral("Z"), QStringLiteral("B"));
        TElevesClasses an2025(2025);
        an2025.AffecteClasse(4, QStringLiteral("P2"), QStringLiteral("B"), QStringLiteral("A"), 2025);
        // Both rows remain: an assignment changes one of them and does not merge or delete old
        // doubles.
        QCOMPARE(lignes(ecole.db, 4, 2025), 2);
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT CLASSE FROM ELEVES_CLASSES WHERE ELEVE_CLASSE_ID = 6")).toString(),
                 QStringLiteral("P1"));
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT CLASSE FROM ELEVES_CLASSES WHERE ELEVE_CLASSE_ID = 30")).toString(),
                 QStringLiteral("P2"));
    }
};

// No window system is needed for these tests.
QTEST_GUILESS_MAIN(TestClasseEleveClasse)
#include "tst_Classe_EleveClasse.moc"
