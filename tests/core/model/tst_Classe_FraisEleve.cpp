/*
 * Checks what a pupil's fee lines answer about themselves, the totals drawn from them and how they
 * are stored. Fixture writes a small catalogue and a set of lines, then loads both again; the
 * question and total tests work on that reloaded copy. Much of a line's answer comes from the
 * catalogue: its fee key leads to the cost, month and flags, whereas a free line uses its own
 * month and remark. The storage tests build their own data and look at the columns directly. The
 * last one depends on the pupil being saved before its lines.
 */
#include "ElevesFixture.h"
#include "TestDatabase.h"

#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Frais.h"
#include "core/model/Classe_FraisEleve.h"

#include <QTest>
#include <memory>

namespace {
constexpr int N = 2016;
// Fixture stores no pupil under this key; the lines just carry the number.
constexpr int ELEVE = 42;

// Only whole euros pass through here, so the detour by double adds no rounding.
TMoney eur(double v) { return TMoney::FromDouble(v); }

// A catalogue of five fees and one pupil with seven lines, written through the
// collections and read back from the database.
struct Fixture
{
    // Members are destroyed in reverse order. The lines hold a pointer to the catalogue and both
    // were given the database, so this order of declaration keeps each one alive for as long as it
    // is needed.
    TestDatabase db;
    std::unique_ptr<TListeFrais> catalogue;
    std::unique_ptr<TAllFraisEleve> lignes;
    // Database keys of the fees. cAncien is the one from year N - 1, which the catalogue of year N
    // does not contain.
    int cPlain = 0, cProv = 0, cSansMois = 0, cService = 0, cOption = 0, cAncien = 0;

    Fixture()
    {
        {
            // The collections used for writing end with their blocks, so the tests meet only
            // values that were read back.
            TListeFrais c(N, db.Db());
            auto frais = [&](const char *lib, double cout, int mois) {
                auto *f = c.AjouteFrais(new TFrais);
                f->LIBELLE = QString::fromUtf8(lib);
                f->COUT = eur(cout);
                f->MOIS = mois;
                return f;
            };
            // Each fee stands for one case: an ordinary one in October, a provisional one in
            // January, one without a month (0), a service in November and an optional one in
            // December.
            TFrais *plain = frais("Photo", 20, 10);
            TFrais *prov = frais("Classe verte", 30, 1);
            prov->FLG_PREVISIONNEL = true;
            TFrais *sansMois = frais("Journal", 8, 0);
            TFrais *service = frais("Piscine", 6, 11);
            service->FLG_SERVICE = true;
            TFrais *option = frais("Théâtre", 12, 12);
            option->FLG_NON_OBLIGATOIRE = true;
            c.Enregistre();
            TListeFrais precedente(N - 1, db.Db());
            auto *ancien = precedente.AjouteFrais(new TFrais);
            ancien->LIBELLE = QStringLiteral("Photo 2015");
            ancien->COUT = eur(4);
            ancien->MOIS = 10;
            precedente.Enregistre();
            // The keys exist only after Enregistre, and the TFrais objects belong to collections
            // that are about to end, so the numbers are copied out here.
            cAncien = ancien->ID;
            cPlain = plain->ID;
            cProv = prov->ID;
            cSansMois = sansMois->ID;
            cService = service->ID;
            cOption = option->ID;
        }
        catalogue = std::make_unique<TListeFrais>(N, db.Db());
        {
            TAllFraisEleve l(ELEVE, N, catalogue.get(), db.Db());
            auto ligne = [&](int frais, double verse, int mois) {
                auto *x = l.AjouteLigne(new TFraisEleve);
                x->LISTEFRAIS_ID = frais;
                x->MONTANT_VERSE = eur(verse);
                x->MOIS = mois;
                return x;
            };
            // Lines tied to a fee leave their own month at 0 because the fee supplies it. Only the
            // free line further down, with fee key 0, brings its own month, 10.
            ligne(cPlain, 20, 0);
            ligne(cProv, 30, 0);
            ligne(cSansMois, 0, 0);
            ligne(cService, 6, 0);
            ligne(cOption, 12, 0);
            ligne(0, 15, 10)->REMARQUE = QStringLiteral("Virement octobre");
            ligne(cAncien, 3, 0); // a fee of another year, not in this catalogue
            l.Save();
        }
        lignes = std::make_unique<TAllFraisEleve>(ELEVE, N, catalogue.get(), db.Db());
    }
};
} // namespace

class TestClasseFraisEleve : public QObject
{
    Q_OBJECT
private slots:
    void lineQuestions()
    {
        Fixture f;
        QCOMPARE(f.lignes->Count(), 7);
        TFraisEleve *plain = f.lignes->TrouveParFrais(f.cPlain);
        QVERIFY(plain);
        // The line itself stores month 0; the 10 comes from its fee.
        QCOMPARE(plain->DonneMoisFrais(), 10);
        QCOMPARE(plain->DonneLibelleFrais(), QStringLiteral("Photo"));
        QCOMPARE(plain->DonneCoutFrais(), eur(20));
        QVERIFY(plain->EstPaye());
        // These changes stay in memory. Clearing the payment makes a fee of 20 unpaid, and
        // MarquePaye then sets the amount to the fee's full cost.
        plain->EffacePaiement();
        QVERIFY(!plain->EstPaye());
        plain->MarquePaye();
        QCOMPARE(plain->MONTANT_VERSE, eur(20));
        QVERIFY(plain->EstPaye());
        QVERIFY(f.lignes->TrouveParFrais(f.cProv)->EstPrevisionnel());
        QVERIFY(f.lignes->TrouveParFrais(f.cService)->EstService());
        QVERIFY(f.lignes->TrouveParFrais(f.cOption)->EstNonObligatoire());

        // A fee missing from the catalogue answers like a free line.
        TFraisEleve *orphelin = f.lignes->TrouveParFrais(f.cAncien);
        // A free line is recognised by its fee key being absent, not by a failed lookup, so this
        // line with an unknown fee is not one.
        QVERIFY(orphelin && !orphelin->EstLigneLibre());
        QCOMPARE(orphelin->DonneMoisFrais(), 0);
        QCOMPARE(orphelin->DonneCoutFrais(), TMoney());
        QCOMPARE(orphelin->DonneLibelleFrais(), QString());
        QVERIFY(!orphelin->EstPrevisionnel() && !orphelin->EstService());
        // Paying more than the cost does not count as paid either, which is why the zero cost of a
        // missing fee gives false here.
        QVERIFY(!orphelin->EstPaye()); // 3.00 paid on a cost of 0

        // A line without a collection can still be questioned: it has no fee key, and nothing paid
        // equals nothing due.
        TFraisEleve libre(nullptr);
        QVERIFY(libre.EstLigneLibre());
        QVERIFY(libre.EstPaye()); // a free line with nothing paid
        QCOMPARE(f.lignes->TrouveParFrais(12345), nullptr);

        TListeNommee<TFraisEleve> libres;
        // Only the line of 15 euros qualifies; the one with the missing fee is left out. The entry
        // takes its name from the remark.
        QCOMPARE(f.lignes->RemplitLignesLibres(libres), 1);
        QCOMPARE(libres[0].first, QStringLiteral("Virement octobre"));
    }

    void totals_data()
    {
        // The first column is the word by which totals() picks the method to call. Rows whose
        // method takes no period pass invalid dates, and the cumul rows use debut alone.
        QTest::addColumn<QString>("total");
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<TMoney>("attendu");
        const QDate sep(2016, 9, 1), dec(2016, 12, 31), jan(2017, 1, 1), juin(2017, 6, 30);
        const QDate oct1(2016, 10, 1), oct31(2016, 10, 31), nov1(2016, 11, 1), nov30(2016, 11, 30);
        // Year: due 20 + 8 + 12; paid 20 + 6 + 12 + 15 + 3 (the provisional 30 nowhere).
        QTest::newRow("du") << "du" << QDate() << QDate() << eur(40);
        // 20 + 8, the fees that are neither optional, provisional nor services. With the optional
        // 12 this gives the 40 of the row above.
        QTest::newRow("obligatoire") << "obligatoire" << QDate() << QDate() << eur(28);
        QTest::newRow("non obligatoire") << "nonobligatoire" << QDate() << QDate() << eur(12);
        QTest::newRow("verse") << "verse" << QDate() << QDate() << eur(56);
        // Paid minus due: 56 - 40 = 16, so a positive balance means too much was paid.
        QTest::newRow("solde") << "solde" << QDate() << QDate() << eur(16);
        // Periods: months wholly inside; services included in the due of a period.
        QTest::newRow("du sep-dec") << "duperiode" << sep << dec << eur(38);
        // January has only the provisional fee, so nothing is due. The row above adds 20 + 6 + 12
        // = 38 and leaves out the 8 euros of the fee without a month.
        QTest::newRow("du jan-juin") << "duperiode" << jan << juin << TMoney();
        // The period stops a day before the end of October, so that month is not wholly inside and
        // its 20 euros are dropped.
        QTest::newRow("du octobre incomplet") << "duperiode" << oct1 << QDate(2016, 10, 30) << TMoney();
        // This is the cost of the November service, which CalculTotalDu leaves out but
        // CalculDuPeriode includes.
        QTest::newRow("services sep-dec") << "servicesperiode" << sep << dec << eur(6);
        QTest::newRow("services annee") << "servicesperiode" << sep << juin << eur(6);
        // One month: the month's range contains the period; no services.
        QTest::newRow("du mois octobre") << "dumois" << oct1 << oct31 << eur(20);
        // The test runs the other way round here: half of October lies within October, so the
        // whole 20 euros are due.
        QTest::newRow("du mois 1-15 oct") << "dumois" << oct1 << QDate(2016, 10, 15) << eur(20);
        // November has only the service fee, which this method does not count.
        QTest::newRow("du mois novembre") << "dumois" << nov1 << nov30 << TMoney();
        // Four months fit into no single month, so the result is zero although fees fall within
        // the period.
        QTest::newRow("du mois sep-dec") << "dumois" << sep << dec << TMoney();
        // 20 for the fee of October plus 15 from the free line of the same month.
        QTest::newRow("verse octobre") << "versemois" << oct1 << oct31 << eur(35);
        // A payment for a service counts as paid in its month, even though its cost is not in the
        // due of that month.
        QTest::newRow("verse novembre") << "versemois" << nov1 << nov30 << eur(6);
        QTest::newRow("verse decembre") << "versemois" << QDate(2016, 12, 1) << dec << eur(12);
        // The 30 euros paid on the provisional fee are left out here as well.
        QTest::newRow("verse janvier") << "versemois" << jan << QDate(2017, 1, 31) << TMoney();
        QTest::newRow("libres sep-dec") << "libres" << sep << dec << eur(15);
        // A free line is placed at the first day of its month. A period of just 1 October
        // therefore holds it, while one starting on 2 October does not.
        QTest::newRow("libres 1 oct") << "libres" << oct1 << oct1 << eur(15);
        QTest::newRow("libres 2 oct-dec") << "libres" << QDate(2016, 10, 2) << dec << TMoney();
        // Cumulated from September to the month holding the date.
        QTest::newRow("cumul fevrier") << "cumul" << QDate(2017, 2, 15) << QDate() << eur(53);
        // August 2016 lies before the September start, so nothing is added. The February row above
        // takes 20 + 15 + 6 + 12 = 53 and omits the 3 euros paid on the line whose fee, and so
        // month, is unknown.
        QTest::newRow("cumul aout avant") << "cumul" << QDate(2016, 8, 20) << QDate() << TMoney();
        QTest::newRow("cumul 31 oct") << "cumul" << oct31 << QDate() << eur(35);
        // The month holding the date counts in full from its first day: 35 + 6 = 41, against 35
        // one day earlier.
        QTest::newRow("cumul 1 nov") << "cumul" << nov1 << QDate() << eur(41);
    }

    void totals()
    {
        QFETCH(QString, total);
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QFETCH(TMoney, attendu);
        Fixture f;
        // The totals are read through a const reference, so these methods must not need a
        // modifiable object.
        const TAllFraisEleve &l = *f.lignes;
        TMoney obtenu;
        if (total == "du") obtenu = l.CalculTotalDu();
        else if (total == "obligatoire") obtenu = l.CalculTotalObligatoire();
        else if (total == "nonobligatoire") obtenu = l.CalculTotalNonObligatoire();
        else if (total == "verse") obtenu = l.CalculTotalVerse();
        else if (total == "solde") obtenu = l.CalculSolde();
        else if (total == "duperiode") obtenu = l.CalculDuPeriode(debut, fin);
        else if (total == "servicesperiode") obtenu = l.CalculServicesPeriode(debut, fin);
        else if (total == "dumois") obtenu = l.CalculDuMois(debut, fin);
        else if (total == "versemois") obtenu = l.CalculVerseMois(debut, fin);
        else if (total == "libres") obtenu = l.CalculVersementsLibresPeriode(debut, fin);
        else if (total == "cumul") obtenu = l.CalculCumulVerse(N, debut);
        else QFAIL("unknown total");
        // Both amounts are turned into text, which QCOMPARE can print when a row fails.
        QCOMPARE(obtenu.ToPlainText(), attendu.ToPlainText());
    }

    void monthBalance()
    {
        Fixture f;
        QCOMPARE(f.lignes->CalculSoldeMois(10, N), eur(15)); // 20 + 15 paid, 20 due
        QCOMPARE(f.lignes->CalculSoldeMois(11, N), eur(6));  // the service fee's payment, not its cost
        // The optional fee counts as due in its month: 12 paid against 12 due leaves zero.
        QCOMPARE(f.lignes->CalculSoldeMois(12, N), TMoney());
        QCOMPARE(f.lignes->CalculSoldeMois(1, N), TMoney()); // the provisional fee counts nowhere
        // The line's month is always taken in the collection's year.
        QCOMPARE(f.lignes->CalculSoldeMois(10, N + 1), TMoney());
    }

    void storageRulesReadBack()
    {
        TestDatabase db;
        // The keys are kept outside the block so that the two lines can be found again after the
        // collection that wrote them has ended.
        int vide = 0, pleine = 0;
        TListeFrais catalogue(N, db.Db());
        TFrais *fee = catalogue.AjouteFrais(new TFrais);
        fee->LIBELLE = QStringLiteral("Photo");
        catalogue.Enregistre();
        {
            // No catalogue is passed: saving and loading lines work without one, although costs
            // and months of fees could not be looked up.
            TAllFraisEleve l(7, N, nullptr, db.Db());
            TFraisEleve *a = l.AjouteLigne(new TFraisEleve);
            a->REMARQUE = QStringLiteral("Espèces");
            // 123457 units are 12.3457 euros, which again checks that nothing is rounded to cents.
            a->MONTANT_VERSE = TMoney::FromUnits(123457);
            a->TYPE_FAMILLE_FRAIS = VERSEMENT_SERVICES;
            TFraisEleve *b = l.AjouteLigne(new TFraisEleve);
            b->LISTEFRAIS_ID = fee->ID;
            b->DATE_VERSEMENT = QDate(2016, 10, 4);
            b->EXTRAIT_ID = 12;
            b->GROUPE_FRAIS_ID = 5;
            b->MOIS = 10;
            TFraisEleve *c = l.AjouteLigne(new TFraisEleve);
            // Negative keys show that every value below 1, and not just 0, is stored as NULL in
            // these two columns.
            c->LISTEFRAIS_ID = -1;
            c->GROUPE_FRAIS_ID = -3;
            QVERIFY(l.Save());
            vide = a->ID;
            pleine = b->ID;
            // Keys rise in the order of adding, so the query sorted by key returns a, b and c in
            // turn.
            QVERIFY(c->ID > pleine);
        }
        QSqlQuery q(db.Db());
        q.prepare(QStringLiteral("SELECT LISTEFRAIS_ID, DATE_VERSEMENT, EXTRAIT_ID, GROUPE_FRAIS_ID, ELEVE_ID, "
                                 "ANNEE_SCOLAIRE, MONTANT_VERSE, TYPE_FAMILLE_FRAIS, MOIS FROM FRAIS_ELEVE "
                                 "ORDER BY FRAIS_ELEVE_ID"));
        QVERIFY(q.exec());
        QVERIFY(q.next());
        QVERIFY(q.value(0).isNull());
        QVERIFY(q.value(1).isNull());
        // EXTRAIT_ID is the exception among the links: without a statement line it holds 0 and not
        // NULL, so queries must compare it with 0.
        QVERIFY(!q.value(2).isNull());
        QCOMPARE(q.value(2).toInt(), 0);
        QVERIFY(q.value(3).isNull());
        QCOMPARE(q.value(4).toInt(), 7);
        QCOMPARE(q.value(5).toInt(), N);
        QCOMPARE(TMoney::FromSql(q.value(6)), TMoney::FromUnits(123457));
        QCOMPARE(q.value(7).toInt(), int(VERSEMENT_SERVICES));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), fee->ID);
        QCOMPARE(q.value(1).toDate(), QDate(2016, 10, 4));
        QCOMPARE(q.value(2).toInt(), 12);
        QCOMPARE(q.value(3).toInt(), 5);
        QCOMPARE(q.value(8).toInt(), 10);
        QVERIFY(q.next());
        QVERIFY(q.value(0).isNull()); // below 1
        QVERIFY(q.value(3).isNull());
        q.finish();

        TAllFraisEleve relu(7, N, nullptr, db.Db());
        QCOMPARE(relu.Count(), 3);
        // Lines are looked up by key here. The NULL columns come back as 0 and as an invalid date,
        // the same state as before the save.
        const TFraisEleve *a = relu.FindById(vide);
        QCOMPARE(a->LISTEFRAIS_ID, 0);
        QVERIFY(!a->DATE_VERSEMENT.isValid());
        QCOMPARE(a->GROUPE_FRAIS_ID, 0);
        QCOMPARE(a->REMARQUE, QStringLiteral("Espèces"));
        const TFraisEleve *b = relu.FindById(pleine);
        QCOMPARE(b->DATE_VERSEMENT, QDate(2016, 10, 4));
        QCOMPARE(b->EXTRAIT_ID, 12);
        // Answers whether one of the loaded lines refers to that statement line.
        QVERIFY(relu.UtiliseExtrait(12));
        QVERIFY(!relu.UtiliseExtrait(13));
        // Another pupil or another year sees none of them.
        QCOMPARE(TAllFraisEleve(7, N + 1, nullptr, db.Db()).Count(), 0);
        QCOMPARE(TAllFraisEleve(8, N, nullptr, db.Db()).Count(), 0);
    }

    // A line made for a pupil before the pupil was stored is written under the
    // key the pupil got, not under none.
    void lineOfAPupilNotYetStored()
    {
        ElevesFixture::Ecole ecole;
        constexpr int annee = 2025;
        TEleves eleves(annee, ecole.db.Db());
        // The pupil is only in memory at this point and has no database key yet.
        TEleve *nouveau = eleves.AjouteEleve(new TEleve);
        nouveau->NOM = QStringLiteral("Nouveau");
        // The pupil's line collection is obtained now, before the key exists, so it must pick up
        // the new key later.
        TFraisEleve *ligne = nouveau->DonneFrais()->AjouteLigne(new TFraisEleve);
        ligne->REMARQUE = QStringLiteral("Acompte");
        ligne->MONTANT_VERSE = TMoney::FromEuros(5);
        // The pupil has to be saved first, because its key goes into ELEVE_ID. The lines are
        // stored by their own Save below.
        QVERIFY(eleves.Save());
        QVERIFY(nouveau->ID > 0);
        QVERIFY(nouveau->DonneFrais()->Save());
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT ELEVE_ID FROM FRAIS_ELEVE WHERE REMARQUE = 'Acompte'")).toInt(),
                 nouveau->ID);
        // A fresh collection opened with the new key and the same year finds the line.
        QCOMPARE(TAllFraisEleve(nouveau->ID, annee, nullptr, ecole.db.Db()).Count(), 1);
        QVERIFY(ecole.ui.Messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestClasseFraisEleve)
#include "tst_Classe_FraisEleve.moc"
