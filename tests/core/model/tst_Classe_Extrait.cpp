/*
 * Checks how the statement lines of a school year are stored, compared, moved to another year and
 * tied to pupils. Lines are built in memory, written by a short-lived TExtraits in stocke, then
 * read by a second TExtraits on the same database, so the assertions see what reached the tables.
 * The tests address lines by index and so depend on their coming back in the order they were
 * added. The last test also writes FRAIS_ELEVE rows by SQL, behind the back of TEleves, to show
 * when its links are read again.
 */
#include "ElevesFixture.h"
#include "TestDatabase.h"

#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Extrait.h"

#include <QTest>

namespace {
// The school year the lines are stored under; N - 1 and N + 1 serve as its neighbours.
constexpr int N = 2016;

// Fields not passed here keep the values TExtrait gives them, so a test sets flags afterwards. The
// caller owns the result until it hands it to a collection or wraps it in a unique_ptr.
TExtrait *ligne(const QString &donneur, QDate date, TMoney montant, const QString &communication,
                const QString &compte)
{
    auto *e = new TExtrait;
    e->DONNEUR_ORDRE = donneur;
    e->DATE_VIREMENT = date;
    e->MONTANT = montant;
    e->COMMUNICATION = communication;
    e->NUM_CPT_DONNEUR = compte;
    return e;
}

// Each call makes a new object, so one copy can be stored and another compared with it. The texts
// mix lower case, accents and digits because the duplicate test changes them one at a time.
TExtrait *reference()
{
    return ligne(QStringLiteral("Dupont Hélène"), QDate(2016, 10, 3), TMoney::FromCents(4550),
                 QStringLiteral("+++000/0123/45678+++ octobre"), QStringLiteral("be71 0961 2345 6769"));
}

// Saves through a collection that ends with this call, so later readers must go to the database.
// The order of the list becomes the order of the indexes after reading back. Callers neither use
// nor delete a line once it is passed here.
void stocke(TestDatabase &db, int annee, std::initializer_list<TExtrait *> lignes)
{
    TExtraits e(annee, db.Db());
    for (TExtrait *l : lignes)
        e.AjouteExtrait(l);
    e.Save();
}
} // namespace

class TestClasseExtrait : public QObject
{
    Q_OBJECT
private slots:
    void storedAndReadBack()
    {
        TestDatabase db;
        TestInteraction ui;
        TExtrait *a = reference();
        a->TYPE_RESPONSABLE = RESPONSABLE_2;
        // 100001 units are 10.0001 euros, since 4550 cents equal 455000 units. Any rounding to
        // cents on the way to the table and back would make the later comparison fail.
        TExtrait *b = ligne(QStringLiteral("Martin"), QDate(2016, 11, 2), TMoney::FromUnits(100001), QString(),
                            QString());
        b->FLG_IGNORE = true;
        stocke(db, N, {a, b});
        // A false flag is stored as NULL and not as 0, so a query for unmarked lines has to use IS
        // NULL. One of the two lines falls on each side.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM EXTRAITS WHERE FLG_IGNORE IS NULL")).toInt(), 1);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM EXTRAITS WHERE FLG_IGNORE = 1")).toInt(), 1);
        TExtraits e(N, db.Db());
        QCOMPARE(e.Count(), 2);
        const TExtrait *r = e.DonneExtrait(0);
        QCOMPARE(r->DONNEUR_ORDRE, QStringLiteral("Dupont Hélène"));
        QCOMPARE(r->DATE_VIREMENT, QDate(2016, 10, 3));
        QCOMPARE(r->MONTANT, TMoney::FromCents(4550));
        QCOMPARE(r->TYPE_RESPONSABLE, int(RESPONSABLE_2));
        QVERIFY(!r->FLG_IGNORE);
        QVERIFY(e.DonneExtrait(1)->FLG_IGNORE);
        QCOMPARE(e.DonneExtrait(1)->MONTANT, TMoney::FromUnits(100001));
        // Pointers are compared: the search returns the object the collection holds, not a copy.
        // An unknown key gives null.
        QCOMPARE(e.TrouveExtrait(r->ID), r);
        QCOMPARE(e.TrouveExtrait(-5), nullptr);
        QDate premier, dernier;
        // The bounds are the earliest and latest transfer dates of the lines, not the limits of
        // the school year.
        QVERIFY(e.DonnePeriode(premier, dernier));
        QCOMPARE(premier, QDate(2016, 10, 3));
        QCOMPARE(dernier, QDate(2016, 11, 2));
        QCOMPARE(TExtraits(N + 1, db.Db()).Count(), 0);
        QVERIFY(ui.Messages.isEmpty());
    }

    void emptyPeriod()
    {
        TestDatabase db;
        TExtraits e(N, db.Db());
        // Both dates start out valid, so the test proves that they are overwritten. With no lines
        // the call still returns true, and the caller must check isValid() before using the dates.
        QDate premier(2000, 1, 1), dernier(2000, 1, 1);
        QVERIFY(e.DonnePeriode(premier, dernier));
        QVERIFY(!premier.isValid() && !dernier.isValid());
    }

    // The three texts are compared with a to z upper-cased only.
    void duplicateTest_data()
    {
        // The first five columns build the candidate line and the last holds the expected answer.
        // QFETCH finds them by these names, so a name changed here must change there too.
        QTest::addColumn<QString>("donneur");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<TMoney>("montant");
        QTest::addColumn<QString>("communication");
        QTest::addColumn<QString>("compte");
        QTest::addColumn<bool>("identique");
        // These five values repeat those of reference(). Each row below changes at most one of
        // them, so a failing row points at one field.
        const QString d = QStringLiteral("Dupont Hélène");
        const QDate j(2016, 10, 3);
        const TMoney m = TMoney::FromCents(4550);
        const QString c = QStringLiteral("+++000/0123/45678+++ octobre");
        const QString k = QStringLiteral("be71 0961 2345 6769");
        QTest::newRow("same") << d << j << m << c << k << true;
        // The letters é and è stay in lower case here; only plain letters differ from the stored
        // text, so the line still matches.
        QTest::newRow("payer upper case") << QStringLiteral("DUPONT HéLèNE") << j << m << c << k << true;
        QTest::newRow("communication upper case") << d << j << m << QStringLiteral("+++000/0123/45678+++ OCTOBRE")
                                                  << k << true;
        QTest::newRow("account upper case") << d << j << m << c << QStringLiteral("BE71 0961 2345 6769") << true;
        // Now É and È differ from é and è, which the comparison does not fold, so this counts as
        // another line.
        QTest::newRow("accent upper case") << QStringLiteral("DUPONT HÉLÈNE") << j << m << c << k << false;
        QTest::newRow("one cent more") << d << j << TMoney::FromCents(4551) << c << k << false;
        // 455001 units against the stored 455000: the amounts must be equal to the last unit, not
        // merely to the cent.
        QTest::newRow("one unit more") << d << j << TMoney::FromUnits(455001) << c << k << false;
        QTest::newRow("next day") << d << j.addDays(1) << m << c << k << false;
        // Texts are not trimmed before they are compared, so a trailing blank is enough to make a
        // different line.
        QTest::newRow("blank added") << d + QLatin1Char(' ') << j << m << c << k << false;
        QTest::newRow("other account") << d << j << m << c << QStringLiteral("BE71 0961 2345 6760") << false;
    }

    void duplicateTest()
    {
        QFETCH(QString, donneur);
        QFETCH(QDate, date);
        QFETCH(TMoney, montant);
        QFETCH(QString, communication);
        QFETCH(QString, compte);
        QFETCH(bool, identique);
        TestDatabase db;
        // The first line shares its date and amount with the reference line. A search that stopped
        // at those two fields would return index 0, while the match has to be index 1.
        stocke(db, N, {ligne(QStringLiteral("Autre"), QDate(2016, 10, 3), TMoney::FromCents(4550), QString(),
                             QString()),
                       reference()});
        TExtraits e(N, db.Db());
        // The candidate is only compared and never added to a collection, so the test keeps
        // ownership and frees it.
        std::unique_ptr<TExtrait> nouvelle(ligne(donneur, date, montant, communication, compte));
        TExtrait *trouve = e.TrouveIdentique(*nouvelle);
        QCOMPARE(trouve != nullptr, identique);
        if (trouve)
            QCOMPARE(trouve, e.DonneExtrait(1));
        // The same test against the previous year, which marks the line found.
        TestDatabase db2;
        stocke(db2, N - 1, {reference()});
        TExtraits suivante(N, db2.Db());
        TExtrait *vu = suivante.TrouveAnneePrecedente(*nouvelle);
        QCOMPARE(vu != nullptr, identique);
        if (vu)
            QVERIFY(vu->VuAnneePrecedente);
        // Year N is empty in this database, so the result is null even when the previous year had
        // a match. The two searches do not mix their years.
        QCOMPARE(suivante.TrouveIdentique(*nouvelle), nullptr);
    }

    void previousYearIsLoadedOnce()
    {
        TestDatabase db;
        stocke(db, N - 1, {reference()});
        TExtraits e(N, db.Db());
        // The previous year is not read by the constructor. The pointer stays null until the first
        // search that needs it.
        QCOMPARE(e.ExtraitsPrecedents(), nullptr);
        std::unique_ptr<TExtrait> autre(ligne(QStringLiteral("X"), QDate(2015, 9, 1), TMoney(), QString(), QString()));
        // A search without a match also loads the previous year, as the next lines show.
        QCOMPARE(e.TrouveAnneePrecedente(*autre), nullptr);
        TExtraits *precedents = e.ExtraitsPrecedents();
        QVERIFY(precedents);
        QCOMPARE(precedents->AnneeScolaire, N - 1);
        // A line stored afterwards in year N-1 is not seen: the collection is kept.
        stocke(db, N - 1, {ligne(QStringLiteral("X"), QDate(2015, 9, 1), TMoney(), QString(), QString())});
        QCOMPARE(e.TrouveAnneePrecedente(*autre), nullptr);
        // The same pointer proves that the second search did not replace the collection, so a
        // caller may hold on to it between searches.
        QCOMPARE(e.ExtraitsPrecedents(), precedents);
        std::unique_ptr<TExtrait> ref(reference());
        QVERIFY(e.TrouveAnneePrecedente(*ref));
    }

    void lineMovedToAnotherYear()
    {
        TestDatabase db;
        TestInteraction ui;
        stocke(db, N, {reference(), ligne(QStringLiteral("Martin"), QDate(2016, 11, 2), TMoney::FromEuros(3),
                                          QString(), QString())});
        TExtraits e(N, db.Db());
        TExtrait *deplacee = e.DonneExtrait(0);
        // The key is copied first because ChangeAnnee sets the ID of the moved line to -1.
        const int id = deplacee->ID;
        e.ChangeAnnee(deplacee, N - 1);
        // The line leaves this collection at once, and the query below finds the new year in the
        // table before any call to Save.
        QCOMPARE(e.Count(), 1);
        QCOMPARE(e.TrouveExtrait(id), nullptr);
        QCOMPARE(deplacee->ID, -1);
        QCOMPARE(deplacee->DONNEUR_ORDRE, QStringLiteral("Dupont Hélène")); // still valid for the screen
        QCOMPARE(db.Scalar(QStringLiteral("SELECT ANNEE_SCOLAIRE FROM EXTRAITS WHERE EXTRAIT_ID = ?"), {id}).toInt(),
                 N - 1);
        // A later save deletes nothing.
        e.DonneExtrait(0)->FLG_IGNORE = true;
        // This line is already in the collection. Adding it again must not create a second row:
        // the table still holds two, one for each year.
        e.AjouteExtrait(e.DonneExtrait(0));
        QVERIFY(e.Save());
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM EXTRAITS")).toInt(), 2);
        QCOMPARE(TExtraits(N - 1, db.Db()).Count(), 1);
        QCOMPARE(TExtraits(N, db.Db()).DonneExtrait(0)->FLG_IGNORE, true);
        QVERIFY(ui.Messages.isEmpty());
    }

    void pupilOfALineAndPayerAccounts()
    {
        ElevesFixture::Ecole ecole;
        TestDatabase &db = ecole.db;
        constexpr int annee = 2025; // the fixture's pupils 1, 3 and 4 are in it
        TExtrait *a = reference();
        TExtrait *b = ligne(QStringLiteral("Dupont Marc"), QDate(2025, 11, 3), TMoney::FromEuros(10), QString(),
                            QStringLiteral("BE00 1111"));
        TExtrait *c = ligne(QStringLiteral("Inconnu"), QDate(2025, 11, 4), TMoney::FromEuros(1), QString(),
                            QStringLiteral("BE00 9999"));
        stocke(db, annee, {a, b, c});
        TExtraits e(annee, db.Db());
        // The keys exist only after the lines are stored, so they are taken from the collection
        // read back and then used as EXTRAIT_ID.
        const int ia = e.DonneExtrait(0)->ID, ib = e.DonneExtrait(1)->ID, ic = e.DonneExtrait(2)->ID;
        // Inserts a fee line by SQL, so the TEleves object below is not told of it. The amount is
        // fixed at 1 because only the link between pupil and statement line matters here.
        auto fraisLigne = [&](int id, int eleve, int an, int extrait) {
            db.Exec(QStringLiteral("INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ELEVE_ID, ANNEE_SCOLAIRE, EXTRAIT_ID, "
                                   "MONTANT_VERSE) VALUES (?, ?, ?, ?, 1)"),
                    {id, eleve, an, extrait});
        };
        fraisLigne(1, 1, annee, ia);
        fraisLigne(2, 1, annee, ia); // one statement line paying two fee lines
        fraisLigne(3, 1, annee, ib);
        fraisLigne(4, 3, annee - 1, ic);
        // An EXTRAIT_ID of 0 means no statement line. Pupil 3 has such a row, yet the search for 0
        // below must answer 0 and not 3.
        fraisLigne(5, 3, annee, 0);
        TEleves eleves(annee, db.Db());
        QCOMPARE(eleves.TrouveEleveExtrait(ia), 1);
        QCOMPARE(eleves.TrouveEleveExtrait(ic), 3); // every school year
        QCOMPARE(eleves.TrouveEleveExtrait(ic + 100), 0);
        QCOMPARE(eleves.TrouveEleveExtrait(0), 0);
        // Read again only once marked out of date.
        fraisLigne(6, 4, annee, ic + 100);
        QCOMPARE(eleves.TrouveEleveExtrait(ic + 100), 0);
        // Whoever changes the links outside this object has to set this flag, or the search goes
        // on answering from what it read before.
        eleves.ExtraitsPerimes = true;
        QCOMPARE(eleves.TrouveEleveExtrait(ic + 100), 4);

        // The old entry shows that the lists are emptied before they are filled. The call returns
        // 0 although it finds two accounts, so its result is not a count. Pupil 1 has three fee
        // lines on two statement lines, and the shared one is listed once.
        QStringList comptes{QStringLiteral("vieux")}, payeurs;
        QCOMPARE(eleves.RemplitComptesPayeurs(1, comptes, payeurs), 0);
        QCOMPARE(comptes.size(), 2);
        QCOMPARE(payeurs.size(), 2);
        // The two lists run in parallel: the same index gives a payer and the account used. Their
        // order is not assumed, so the other entry is reached as 1 - iDupontM.
        const int iDupontM = payeurs.indexOf(QStringLiteral("Dupont Marc"));
        QVERIFY(iDupontM >= 0);
        QCOMPARE(comptes[iDupontM], QStringLiteral("BE00 1111"));
        QCOMPARE(comptes[1 - iDupontM], QStringLiteral("be71 0961 2345 6769"));
        eleves.RemplitComptesPayeurs(3, comptes, payeurs); // its line is of the previous year
        // Unlike TrouveEleveExtrait, this call keeps to the collection's own year. The lists are
        // cleared even when nothing is found.
        QVERIFY(comptes.isEmpty() && payeurs.isEmpty());
        QVERIFY(ecole.ui.Messages.isEmpty());
    }
};

// Runs the slots without a graphical application. The class is declared in a .cpp file, so its moc
// output has to be included after it.
QTEST_GUILESS_MAIN(TestClasseExtrait)
#include "tst_Classe_Extrait.moc"
