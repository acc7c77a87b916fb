/*
 * Checks the balance arithmetic for pupils, fees and services alike, against amounts worked out by
 * hand. A fixture fills a test database with fees, fee lines and payments, keeps the priced
 * readings in memory, then builds the collections the balance object draws on. The main
 * table-driven test picks a computation by a string key and compares the result as text. Other
 * tests go through the pupil register instead, where fee lines are read on first use and
 * attendance is priced from tariffs. The last one runs with no source at all.
 */
#include "ElevesFixture.h"
#include "FixtureGarderie.h"
#include "TestDatabase.h"

#include "core/model/CalculSolde.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Frais.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Classe_Paiement.h"
#include "core/model/Classe_Presence.h"

#include <QTest>
#include <map>
#include <memory>

namespace {
// School year running from September 2016 to June 2017. The month computations take this value for
// January too: month 1 with N means January 2017.
constexpr int N = 2016;
constexpr int A = 101, B = 102, C = 103;

// Amounts use a decimal comma or none. The parse result is dereferenced unchecked, so pass only
// well-formed literals.
TMoney eur(const char *texte) { return *TMoney::Parse(QString::fromLatin1(texte)); }

// The values index the parGenre array in Calcule, so both lists must keep the same order: Matin is
// 0 and Soupe is 6.
enum Genre { Matin, Midi, Soir, Mercredi, Etude, Repas, Soupe };

// Hand-priced readings: each cost falls on one day.
class CoutsALaMain : public TCalculateursPresences
{
public:
    struct Lecture
    {
        int eleve;
        QDate date;
        Genre genre;
        TMoney montant;
    };
    std::vector<Lecture> lectures;

    // Sums the pupil's readings between the two dates, both ends included, into one field per
    // kind. The school year parameter is ignored. Free services are not applied here: the costs
    // come back in full, so leaving the care out is up to the balance object under test.
    TCoutsPresences Calcule(const TEleveSolde &eleve, int, const QDate &debut, const QDate &fin) const override
    {
        TCoutsPresences c;
        TMoney *parGenre[] = {&c.GarderieMatin, &c.GarderieMidi, &c.GarderieSoir, &c.GarderieMercredi,
                              &c.Etude, &c.Repas, &c.Soupe};
        for (const Lecture &l : lectures)
            if (l.eleve == eleve.ID && l.date >= debut && l.date <= fin)
                *parGenre[l.genre] += l.montant;
        return c;
    }
};

// Three pupils of school year 2016 with fees of every kind, free lines, monthly
// payments and readings; pupil C has free services ("Gratuité des services").
struct Ecole
{
    // Members are destroyed in reverse order, so the fee lines go before the catalogue they were
    // given a pointer to, and the database goes last.
    TestDatabase db;
    std::unique_ptr<TListeFrais> catalogue;
    std::unique_ptr<TPaiements> paiements;
    std::map<int, std::unique_ptr<TAllFraisEleve>> frais;
    CoutsALaMain couts;

    // Cleared flags are written as NULL, not 0. A month of 0 ties the fee to no month, so it
    // weighs on the year but on no monthly balance.
    void fee(int id, int annee, const char *libelle, const char *cout, int mois, bool prov, bool option,
             bool service)
    {
        db.Exec(QStringLiteral("INSERT INTO LISTE_FRAIS (LISTEFRAIS_ID, LIBELLE, COUT, MOIS, ANNEE_SCOLAIRE, "
                               "FLG_PREVISIONNEL, FLG_NON_OBLIGATOIRE, FLG_SERVICE, FLG_RECURENT, TYPE_FRAIS) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                {id, QString::fromUtf8(libelle), eur(cout).ToSql(), mois, annee, prov ? 1 : QVariant(),
                 option ? 1 : QVariant(), service ? 1 : QVariant()});
    }
    int prochaineLigne = 1000;
    // A fraisId of 0 stores NULL and makes a free line, whose famille then says whether the money
    // is for fees or services. Keys are incremented before use, so the first line gets 1001 and
    // insertion order is key order.
    void ligne(int eleve, int fraisId, const char *verse, int mois = 0, int famille = 0,
               const char *remarque = "", int extrait = 0)
    {
        db.Exec(QStringLiteral("INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ELEVE_ID, ANNEE_SCOLAIRE, LISTEFRAIS_ID, "
                               "REMARQUE, MONTANT_VERSE, MOIS, EXTRAIT_ID, TYPE_FAMILLE_FRAIS) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {++prochaineLigne, eleve, N, fraisId > 0 ? fraisId : QVariant(), QString::fromUtf8(remarque),
                 eur(verse).ToSql(), mois, extrait, famille});
    }
    int prochainPaiement = 1000;
    void paiement(int eleve, int type, int mois, const char *montant)
    {
        db.Exec(QStringLiteral("INSERT INTO PAIEMENTS (PAIEMENT_ID, ELEVE_ID, TYPE_PAIEMENT, MOIS, ANNEE, MONTANT, "
                               "ANNEE_SCOLAIRE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {++prochainPaiement, eleve, type, mois, N, eur(montant).ToSql(), N});
    }
    // Readings stay in memory and never reach the database; the balance sees them through couts.
    void lecture(int eleve, QDate date, Genre genre, const char *montant)
    {
        couts.lectures.push_back({eleve, date, genre, eur(montant)});
    }

    Ecole()
    {
        fee(1, N, "Photo", "25", 10, false, false, false);
        fee(2, N, "Excursion", "12,50", 0, false, true, false);
        fee(3, N, "Classe verte", "80", 3, true, false, false);
        fee(4, N, "Piscine", "6", 11, false, false, true);
        fee(5, N, "Théâtre", "7,1234", 1, false, false, false);
        fee(9, N - 1, "Ancien", "5", 10, false, false, false);
        // Gives the free line of December a bank statement to refer to: its EXTRAIT_ID is 501,
        // which provisionListsInLineOrder reads back.
        db.Exec(QStringLiteral("INSERT INTO EXTRAITS (EXTRAIT_ID, DONNEUR_ORDRE, DATE_VIREMENT, MONTANT, "
                               "COMMUNICATION, NUM_CPT_DONNEUR, ANNEE_SCOLAIRE) VALUES (501, 'DUPONT', ?, 10, "
                               "'+++101/1216/00000+++', 'BE00 1234', ?)"),
                {QDate(2016, 12, 2), N});

        ligne(A, 1, "25");
        ligne(A, 2, "0");
        ligne(A, 3, "80"); // provisional: counts nowhere
        ligne(A, 4, "6");  // service fee: paid in the fees part, cost in the services part
        ligne(A, 5, "7,1234");
        ligne(A, 0, "10", 12, VERSEMENT_GENERAL, "Virement décembre", 501); // free payment line
        ligne(A, 0, "50", 9, VERSEMENT_FRAIS, "Provision frais");
        ligne(A, 0, "30", 10, VERSEMENT_SERVICES, "Provision services");
        ligne(A, 9, "5"); // fee of another year
        // Matches October's readings exactly, 3.50 + 3 + 3, so nothing remains to be paid for that
        // month.
        paiement(A, 7, 10, "9,50");
        paiement(A, 7, 11, "5"); // marked paid at 5.00; the month now costs 12.25
        lecture(A, QDate(2016, 10, 12), Matin, "3,50");
        lecture(A, QDate(2016, 10, 13), Repas, "3");
        lecture(A, QDate(2016, 10, 14), Repas, "3");
        lecture(A, QDate(2016, 11, 8), Soir, "4,25");
        lecture(A, QDate(2016, 11, 9), Etude, "2");
        lecture(A, QDate(2017, 1, 10), Midi, "1,1111");
        lecture(A, QDate(2017, 1, 11), Soupe, "0,5");
        lecture(A, QDate(2017, 7, 3), Matin, "9,99"); // after the school year

        ligne(B, 1, "0");
        ligne(B, 4, "0");
        paiement(B, 7, 12, "2");
        paiement(B, 3, 9, "99"); // older kind: read by no total
        // Three meals at 3, so 9 for October.
        for (int j = 12; j <= 14; ++j)
            lecture(B, QDate(2016, 10, j), Repas, "3");
        lecture(B, QDate(2016, 12, 5), Matin, "2");

        ligne(C, 1, "25");
        ligne(C, 2, "20", 0, VERSEMENT_FRAIS, "Provision avec frais"); // has a catalogue fee: no provision
        ligne(C, 0, "15", 1, VERSEMENT_SERVICES, "Provision janvier");
        lecture(C, QDate(2016, 10, 3), Matin, "5");
        // Ten meals, 30 in all, on top of a morning of 5 that free services must leave out.
        for (int j = 3; j <= 12; ++j)
            lecture(C, QDate(2016, 10, j), Repas, "3");

        // Created once the rows are inserted, so that they find the complete data. The catalogue
        // comes before the fee lines because each of those collections receives its pointer.
        catalogue = std::make_unique<TListeFrais>(N, db.Db());
        paiements = std::make_unique<TPaiements>(N, db.Db());
        for (int e : {A, B, C})
            frais[e] = std::make_unique<TAllFraisEleve>(e, N, catalogue.get(), db.Db());
    }

    // The result is given raw pointers to objects owned by this fixture, so the fixture must
    // outlive it. Only pupil C gets the free services flag.
    TSoldeEleve solde(int eleve, bool provision)
    {
        TEleveSolde s;
        s.ID = eleve;
        s.FLG_3E_ENFANT = eleve == C;
        return TSoldeEleve(s, N, frais[eleve].get(), paiements.get(), provision, &couts);
    }
};

// Bounds of the school year and of its two halves; period computations include both end dates.
const QDate sep(2016, 9, 1), dec(2016, 12, 31), jan(2017, 1, 1), juin(2017, 6, 30);
} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data, if there is one.
class TestCalculSolde : public QObject
{
    Q_OBJECT
private slots:
    // Every figure worked out by hand from the fixture above.
    void balances_data()
    {
        QTest::addColumn<int>("eleve");
        QTest::addColumn<bool>("provision");
        QTest::addColumn<QString>("calcul");
        QTest::addColumn<int>("mois");
        QTest::addColumn<QString>("attendu");
        // The calcul text must match a key compared in balances(), or the row fails there. Rows
        // whose computation takes no month pass 0. Expected amounts carry four decimals.
        auto r = [](const char *nom, int e, bool p, const char *calcul, int mois, const char *attendu) {
            QTest::newRow(nom) << e << p << QString::fromLatin1(calcul) << mois << QString::fromLatin1(attendu);
        };
        // Pupil A. Fees due 25 + 12.50 + 7.1234; paid 25 + 6 + 7.1234 + 10 + 50 + 30 + 5.
        r("A frais dus", A, false, "fraisdus", 0, "44.6234");
        // The 80 paid on the provisional fee is left out, while the 5 paid on a fee of another
        // year and the 6 paid on the service fee count.
        r("A frais verses", A, false, "fraisverses", 0, "133.1234");
        // Services: readings 9.50 (Oct) + 6.25 (Nov) + 1.6111 (Jan) and the 6.00 service fee.
        r("A services annee", A, false, "servicesannee", 0, "23.3611");
        r("A cout presences annee", A, false, "coutannee", 0, "17.3611");
        // Morning 3.50, evening 4.25 and study 2. The midday reading of 1.1111 is not part of this
        // figure, nor are meals and soup.
        r("A frais de garde annee", A, false, "gardeannee", 0, "9.7500");
        // The two payments of kind 7: 9.50 + 5.
        r("A paiements services", A, false, "paiementsservices", 0, "14.5000");
        // Fees and services together: 44.6234 + 23.3611.
        r("A total du", A, false, "totaldu", 0, "67.9845");
        // Fee lines and service payments together: 133.1234 + 14.50. Taking off the total due
        // gives the balance of 79.6389.
        r("A total verse", A, false, "totalverse", 0, "147.6234");
        r("A solde normal", A, false, "solde", 0, "79.6389");
        r("A solde normal frais", A, false, "soldefrais", 0, "88.5000");
        r("A solde normal services", A, false, "soldeservices", 0, "-8.8611");
        // Provision mode replaces what was actually paid by the free provision lines: 50 - 44.6234
        // for fees plus 30 - 23.3611 for services. The 10 transferred in December belongs to
        // neither provision.
        r("A solde provision", A, true, "solde", 0, "12.0155");
        r("A solde provision frais", A, true, "soldefrais", 0, "5.3766");
        r("A solde provision services", A, true, "soldeservices", 0, "6.6389");
        r("A provisions frais", A, true, "provisionsfrais", 0, "50.0000");
        r("A provisions services", A, true, "provisionsservices", 0, "30.0000");
        // The three lines without a catalogue fee, whatever their kind: 10 + 50 + 30.
        r("A lignes libres", A, false, "ligneslibres", 0, "90.0000");
        r("A services septembre", A, false, "servicesmois", 9, "0.0000");
        r("A services octobre", A, false, "servicesmois", 10, "9.5000");
        // Readings 4.25 + 2 and the service fee of 6.
        r("A services novembre", A, false, "servicesmois", 11, "12.2500");
        r("A frais services novembre", A, false, "fraisservicesmois", 11, "6.0000");
        r("A reste octobre", A, false, "restemois", 10, "0.0000");
        // Only the 5 paid under kind 7 is deducted from 12.25. The 6 paid on the service fee's
        // line does not reduce this remainder; it shows up in the fees part of the month.
        r("A reste novembre", A, false, "restemois", 11, "7.2500");
        r("A services janvier", A, false, "servicesmois", 1, "1.6111");
        r("A solde septembre", A, false, "soldemois", 9, "50.0000");
        // The photo (25 paid, 25 due) and the services (9.50 each way) cancel out, leaving the
        // services provision of 30. The 5 paid on last year's fee stays out, although that fee is
        // also set in October.
        r("A solde octobre", A, false, "soldemois", 10, "30.0000");
        r("A solde octobre provision", A, true, "soldemois", 10, "30.0000");
        // Fees part 6 plus services part 5 - 12.25; the next two rows check each part alone.
        r("A solde novembre", A, false, "soldemois", 11, "-1.2500");
        r("A solde novembre frais", A, false, "soldemoisfrais", 11, "6.0000");
        r("A solde novembre services", A, false, "soldemoisservices", 11, "-7.2500");
        r("A solde decembre", A, false, "soldemois", 12, "10.0000");
        // The theatre fee is settled to the last decimal, so only the unpaid readings of 1.1111 +
        // 0.5 remain.
        r("A solde janvier", A, false, "soldemois", 1, "-1.6111");
        // March holds nothing but the provisional fee, and neither its cost nor its payment
        // counts.
        r("A solde mars", A, true, "soldemois", 3, "0.0000");
        r("A provisions services octobre", A, false, "provisionsservicesmois", 10, "30.0000");
        // Payments 9.50 + 5 and the services provision of 30, which is set in October.
        r("A verse services sep-dec", A, false, "verseservicessepdec", 0, "44.5000");
        r("A verse services jan-juin", A, false, "verseservicesjanjuin", 0, "0.0000");
        // Photo 25 and the service fee 6, which this computation does include. The excursion has
        // no month, so no period picks it up.
        r("A du sep-dec", A, false, "dusepdec", 0, "31.0000");
        // All payments of the yearly total except the 5 for another year's fee: 133.1234 - 5.
        r("A cumul fevrier", A, false, "cumulfevrier", 0, "128.1234");
        // Pupil B: nothing paid on the fees; December's services paid.
        r("B solde normal", B, false, "solde", 0, "-40.0000");
        // Fees 25 and services 17 (nine for October's meals, 6 for the service fee, 2 in December)
        // with no provision to set against them. The payment of 2 counts only outside provision
        // mode, hence -40 there.
        r("B solde provision", B, true, "solde", 0, "-42.0000");
        r("B paiements services", B, false, "paiementsservices", 0, "2.0000");
        // Photo 25 and meals 9, all unpaid.
        r("B solde octobre", B, false, "soldemois", 10, "-34.0000");
        r("B solde novembre", B, false, "soldemois", 11, "-6.0000");
        r("B solde decembre", B, false, "soldemois", 12, "0.0000");
        r("B reste novembre", B, false, "restemois", 11, "6.0000");
        // Pupil C: free services leave care out, meals stay; a line with a fee is no provision.
        r("C cout presences annee", C, false, "coutannee", 0, "30.0000");
        r("C frais de garde annee", C, false, "gardeannee", 0, "0.0000");
        // Paid 25 + 20 + 15, due 25 + 12.50 + 30.
        r("C solde normal", C, false, "solde", 0, "-7.5000");
        // Only the services provision of 15 faces the 67.50 due; the 20 paid on the excursion is
        // not a provision despite its family.
        r("C solde provision", C, true, "solde", 0, "-52.5000");
        r("C provisions frais", C, true, "provisionsfrais", 0, "0.0000");
        r("C solde janvier", C, false, "soldemois", 1, "15.0000");
        r("C solde octobre", C, false, "soldemois", 10, "-30.0000");
        r("C verse services jan-juin", C, false, "verseservicesjanjuin", 0, "15.0000");
        r("C verse services sep-dec", C, false, "verseservicessepdec", 0, "0.0000");
    }

    // Every row builds its own database and collections, so rows cannot influence one another.
    void balances()
    {
        QFETCH(int, eleve);
        QFETCH(bool, provision);
        QFETCH(QString, calcul);
        QFETCH(int, mois);
        QFETCH(QString, attendu);
        Ecole ecole;
        const TSoldeEleve s = ecole.solde(eleve, provision);
        QDate debutAnnee, finAnnee;
        debutAnnee = sep;
        finAnnee = juin;
        TMoney r;
        // Two keys, dusepdec and cumulfevrier, question the pupil's fee lines directly instead of
        // the balance object. An unknown key ends in the failing branch, so a mistyped row cannot
        // pass on a default amount.
        if (calcul == "fraisdus") r = s.CalculFraisDus();
        else if (calcul == "fraisverses") r = s.CalculFraisVerses();
        else if (calcul == "servicesannee") r = s.CalculServicesAnnee();
        else if (calcul == "coutannee") r = s.CalculCoutPresences(debutAnnee, finAnnee);
        else if (calcul == "gardeannee") r = s.CalculFraisGarde(debutAnnee, finAnnee);
        else if (calcul == "paiementsservices") r = s.CalculPaiementsServices();
        else if (calcul == "totaldu") r = s.CalculTotalDu();
        else if (calcul == "totalverse") r = s.CalculTotalVerse();
        else if (calcul == "solde") r = s.CalculSolde(true, true);
        else if (calcul == "soldefrais") r = s.CalculSolde(true, false);
        else if (calcul == "soldeservices") r = s.CalculSolde(false, true);
        else if (calcul == "provisionsfrais") r = s.CalculProvisionsFrais();
        else if (calcul == "provisionsservices") r = s.CalculProvisionsServices();
        else if (calcul == "ligneslibres") r = s.CalculTotalLignesLibres();
        else if (calcul == "servicesmois") r = s.CalculServicesMois(mois, N);
        else if (calcul == "fraisservicesmois") r = s.CalculFraisServicesMois(mois, N);
        else if (calcul == "restemois") r = s.CalculResteServicesMois(mois, N);
        else if (calcul == "soldemois") r = s.CalculSoldeMois(mois, N, true, true);
        else if (calcul == "soldemoisfrais") r = s.CalculSoldeMois(mois, N, true, false);
        else if (calcul == "soldemoisservices") r = s.CalculSoldeMois(mois, N, false, true);
        else if (calcul == "provisionsservicesmois") r = s.CalculProvisionsServicesMois(mois);
        else if (calcul == "verseservicessepdec") r = s.CalculVerseServicesPeriode(sep, dec);
        else if (calcul == "verseservicesjanjuin") r = s.CalculVerseServicesPeriode(jan, juin);
        else if (calcul == "dusepdec") r = ecole.frais[eleve]->CalculDuPeriode(sep, dec);
        else if (calcul == "cumulfevrier") r = ecole.frais[eleve]->CalculCumulVerse(N, QDate(2017, 2, 15));
        else QFAIL("unknown computation");
        // Comparing text also pins the four-decimal output, such as 9.7500.
        QCOMPARE(r.ToPlainText(), attendu);
    }

    void provisionListsInLineOrder()
    {
        Ecole ecole;
        const TSoldeEleve s = ecole.solde(A, true);
        // Starts with a leftover entry: a size of 1 after the first fill proves that filling
        // replaces the content.
        TListeNommee<TFraisEleve> liste{{QStringLiteral("reste"), nullptr}};
        QCOMPARE(s.RemplitProvisionsFrais(liste), eur("50"));
        QCOMPARE(liste.size(), 1);
        QCOMPARE(liste[0].first, QStringLiteral("Provision frais"));
        QCOMPARE(s.RemplitProvisionsServices(liste), eur("30"));
        QCOMPARE(liste[0].first, QStringLiteral("Provision services"));
        // The December line comes first although its month is the latest, because the order is
        // that of the lines and not of the months.
        QCOMPARE(s.RemplitLignesLibres(liste), eur("90"));
        QCOMPARE(liste.size(), 3);
        QCOMPARE(liste[0].first, QStringLiteral("Virement décembre"));
        QCOMPARE(liste[0].second->EXTRAIT_ID, 501);
        QCOMPARE(liste[2].first, QStringLiteral("Provision services"));
    }

    // The pupil owns its fee lines, read on first use from its collection's year
    // and catalogue; the payments and provision mode come from the collection.
    void pupilOfTheRegister()
    {
        ElevesFixture::Ecole ecole;
        constexpr int annee = 2025;
        ecole.db.Exec(QStringLiteral("INSERT INTO LISTE_FRAIS (LISTEFRAIS_ID, LIBELLE, COUT, MOIS, ANNEE_SCOLAIRE) "
                                     "VALUES (1, 'Photo', 30, 10, ?)"),
                      {annee});
        auto ligne = [&](int id, int eleve, QVariant frais, const char *verse, int famille) {
            ecole.db.Exec(QStringLiteral("INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ELEVE_ID, ANNEE_SCOLAIRE, "
                                         "LISTEFRAIS_ID, MONTANT_VERSE, TYPE_FAMILLE_FRAIS, EXTRAIT_ID) "
                                         "VALUES (?, ?, ?, ?, ?, ?, 0)"),
                          {id, eleve, annee, frais, eur(verse).ToSql(), famille});
        };
        ligne(1, 1, 1, "10", 0);
        ligne(2, 1, QVariant(), "25", VERSEMENT_FRAIS);
        ligne(3, 1, 1, "30", 0);
        // The helper writes every line with the current year, so this one is moved to 2024
        // afterwards to check that it is filtered out.
        ecole.db.Exec(QStringLiteral("UPDATE FRAIS_ELEVE SET ANNEE_SCOLAIRE = 2024 WHERE FRAIS_ELEVE_ID = 3"));
        ecole.db.Exec(QStringLiteral("INSERT INTO PAIEMENTS (PAIEMENT_ID, ELEVE_ID, TYPE_PAIEMENT, MOIS, ANNEE, "
                                     "MONTANT, ANNEE_SCOLAIRE) VALUES (1, 1, 7, 10, ?, 4, ?)"),
                      {annee, annee});
        // Both are declared before the register, which receives plain pointers to them, so they
        // are still alive when it is destroyed.
        TListeFrais catalogue(annee, ecole.db.Db());
        TPaiements paiements(annee, ecole.db.Db());
        TEleves eleves(annee, ecole.db.Db());
        eleves.ListeFrais = &catalogue;
        eleves.Paiements = &paiements;
        TEleve *dupont = eleves.TrouveEleve(1);
        QVERIFY(dupont);
        TAllFraisEleve *frais = dupont->DonneFrais();
        QCOMPARE(frais->Count(), 2); // the line of 2024 is not this year's
        QCOMPARE(frais->EleveID, 1);
        QCOMPARE(frais->Catalogue, &catalogue);
        // A second request returns the same collection, so the lines are not rebuilt each time.
        QCOMPARE(dupont->DonneFrais(), frais);
        // A pupil without lines gets an empty collection rather than a null pointer.
        QCOMPARE(eleves.TrouveEleve(3)->DonneFrais()->Count(), 0);
        // A new pupil asked for its lines before it was stored gets them for its key afterwards.
        TEleve *nouveau = eleves.AjouteEleve(new TEleve);
        // An unsaved pupil has the key -1.
        QCOMPARE(nouveau->DonneFrais()->EleveID, -1);
        // Changing the key must make the next request reload the lines; key 1 owns the two lines
        // counted above.
        nouveau->ID = 1;
        QCOMPARE(nouveau->DonneFrais()->EleveID, 1);
        QCOMPARE(nouveau->DonneFrais()->Count(), 2);
        QCOMPARE(SoldeEleve(*dupont, nullptr).CalculSolde(true, true), eur("9")); // 35 - 30 + 4
        // Provision mode is read from the register, so the same pupil now counts only the
        // provision of 25; the 10 on the photo and the service payment of 4 drop out.
        eleves.ModeProvision = true;
        QCOMPARE(SoldeEleve(*dupont, nullptr).CalculSolde(true, true), eur("-5")); // 25 - 30
        QVERIFY(ecole.ui.Messages.isEmpty());
    }

    // With the calculators of the attendance attached to the register: free
    // services leave the care out and keep the meals, and give no child-care cost.
    void attachedAttendance_data()
    {
        QTest::addColumn<bool>("gratuite");
        QTest::addColumn<QString>("cout");
        QTest::addColumn<QString>("garde");
        // Ten meals at 3 make 30, and ten mornings at 1.00 make the other 10.
        QTest::newRow("services payants") << false << "40.0000" << "10.0000";
        QTest::newRow("gratuite des services") << true << "30.0000" << "0.0000";
    }

    void attachedAttendance()
    {
        QFETCH(bool, gratuite);
        QFETCH(QString, cout);
        QFETCH(QString, garde);
        using namespace FixtureGarderie;
        ElevesFixture::Ecole ecole;
        constexpr int annee = 2025;
        auto tarifs = Tarifs({
            {.Famille = 1, .Debut = "07:00", .Fin = "08:00", .Forfait = 3, .Cout = "0.50", .Scan = 2,
             .Cout2 = "0.25"},
            {.Famille = 5, .Debut = "11:30", .Fin = "13:30", .Forfait = 1, .Cout = "0", .Scan = 1},
        });
        auto presences = TPresences::Vide(false, QDate(annee, 9, 1), QDate(annee + 1, 6, 30));
        presences->FixeTarifs(tarifs.get());
        // Meals are charged at this price; the meal band above costs 0 and only frames the hours.
        presences->PrixRepasPrimaire = eur("3");
        presences->InstalleServicesDefaut();
        for (int jour : {6, 7, 8, 9, 10, 13, 14, 15, 16, 17}) {
            // Releasing the pointer hands the reading over to the collection.
            presences->Add(Releve(4, RELEVE_REPAS, QDate(annee, 10, jour), "12:00", nullptr).release());
            presences->Add(Releve(4, RELEVE_GARDERIE, QDate(annee, 10, jour), "07:10", nullptr).release());
        }
        TEleves eleves(annee, ecole.db.Db());
        eleves.Presences = presences.get();
        TEleve *petit = eleves.TrouveEleve(4); // P1: primary meals
        QVERIFY(petit);
        // Set before the balance is built, since that is when the pupil is passed in.
        petit->FLG_3E_ENFANT = gratuite;
        const TSoldeEleve s = SoldeEleve(*petit);
        const QDate debut(annee, 10, 1), fin(annee, 10, 31);
        QCOMPARE(s.CalculCoutPresences(debut, fin).ToPlainText(), cout);
        QCOMPARE(s.CalculFraisGarde(debut, fin).ToPlainText(), garde);
        QCOMPARE(s.CalculServicesMois(10, annee).ToPlainText(), cout);
        QCOMPARE(s.CalculServicesMois(11, annee), TMoney());
        // Nothing has been paid, so the services balance is minus the cost; the sign is turned to
        // compare it.
        QCOMPARE((-s.CalculSolde(false, true)).ToPlainText(), cout);
    }

    // Null fee lines, payments and calculators must each count as zero, and month 13 must give
    // zero as well instead of failing.
    void missingSourcesCountZero()
    {
        const TSoldeEleve s(TEleveSolde{7, false, false, 0}, N, nullptr, nullptr, false, nullptr);
        QCOMPARE(s.CalculSolde(true, true), TMoney());
        QCOMPARE(s.CalculSoldeMois(10, N, true, true), TMoney());
        QCOMPARE(s.CalculVerseServicesPeriode(sep, juin), TMoney());
        QCOMPARE(s.CalculServicesMois(13, N), TMoney());
    }
};

// Supplies a main function without a GUI. The moc file is included below because the Q_OBJECT
// class is declared in a source file.
QTEST_GUILESS_MAIN(TestCalculSolde)
#include "tst_CalculSolde.moc"
