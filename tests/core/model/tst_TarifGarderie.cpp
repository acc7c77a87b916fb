/*
 * Checks how a childcare reading is matched to a tariff band and what it costs, comparing
 * TTarifsGarderies with fixed results. The slots go from small rules to combined ones: day
 * matching, scan groups, band search, the price of one span, then the cost of a reading that
 * crosses several bands. A slot ending in _data fills the rows that Qt Test feeds, one run per
 * row, to the slot of the same name without the suffix. Slots that need bands build their own list
 * through Tarifs, so no list is shared between runs.
 */
#include "FixtureGarderie.h"

#include <QTest>

using namespace FixtureGarderie;

namespace {
// A week of October 2015: Monday 5 to Sunday 11.
const QDate LUNDI(2015, 10, 5);
const QDate MARDI(2015, 10, 6);
const QDate MERCREDI(2015, 10, 7);
const QDate JEUDI(2015, 10, 8);
const QDate VENDREDI(2015, 10, 9);
const QDate SAMEDI(2015, 10, 10);
const QDate DIMANCHE(2015, 10, 11);
} // namespace

class TestTarifGarderie : public QObject
{
    Q_OBJECT
private slots:
    void dayMatch_data()
    {
        // Column names and types have to match the QFETCH lines of dayMatch, since Qt Test looks
        // the values up by name and checks their type.
        QTest::addColumn<int>("typeJour");
        QTest::addColumn<QString>("jours"); // Mon..Sun, "x" where it matches
        QTest::newRow("0 aucun") << 0 << ".......";
        QTest::newRow("1 lundi") << 1 << "x......";
        QTest::newRow("2 mardi") << 2 << ".x.....";
        QTest::newRow("3 mercredi") << 3 << "..x....";
        QTest::newRow("4 jeudi") << 4 << "...x...";
        QTest::newRow("5 vendredi") << 5 << "....x..";
        // Type 6 stops at Friday in spite of its label: the last two characters are dots, so
        // Saturday and Sunday match no type in this table. Types 0 and 8 lie just outside the
        // range 1 to 7 and match no day.
        QTest::newRow("6 tous les jours") << 6 << "xxxxx..";
        QTest::newRow("7 sauf mercredi") << 7 << "xx.xx..";
        QTest::newRow("8 inconnu") << 8 << ".......";
    }
    void dayMatch()
    {
        QFETCH(int, typeJour);
        QFETCH(QString, jours);
        // Same Monday to Sunday order as the characters of jours, so index i means the same day in
        // both. For type 7, index 2 is MERCREDI and holds a dot, so EstJourTarif must return false
        // there.
        const QDate semaine[] = {LUNDI, MARDI, MERCREDI, JEUDI, VENDREDI, SAMEDI, DIMANCHE};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(TTarifsGarderies::EstJourTarif(typeJour, semaine[i]), jours.at(i) == QLatin1Char('x'));
    }

    void scanGroups()
    {
        // Indexed by family number: family 4 is in group 2, family 5 in group 0, family 6 in group
        // 4 and the others in group 1. The loop runs to NB_FAMILLES, so a new family needs an
        // entry here too, or the read would pass the end of the array.
        const int attendu[] = {1, 1, 1, 1, 2, 0, 4, 1};
        for (int f = 0; f < NB_FAMILLES; ++f)
            QCOMPARE(TTarifsGarderies::DonneGroupeScan(f), attendu[f]);
        QCOMPARE(LIBELLES_FAMILLE.size(), NB_FAMILLES);
        QCOMPARE(LIBELLES_FAMILLE.at(FAMILLE_GARDERIE_MIDI), QStringLiteral("garderie du midi"));
        QCOMPARE(LIBELLES_FORFAIT_UNITE.at(FORFAIT_DEMI_HEURE), QStringLiteral("à la demi-heure"));
        QCOMPARE(LIBELLES_SCAN.at(SCAN_SORTIE), QStringLiteral("scanning à la sortie"));
        QVERIFY(LIBELLES_JOUR.at(0).isEmpty());
    }

    // ------------------------------------------------------ band finding

    void findBand_data()
    {
        // An empty entree or sortie means that time was not read. A famille of 0 means no band is
        // expected, and the scan value of that row is then not compared.
        QTest::addColumn<int>("groupe");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("entree");
        QTest::addColumn<QString>("sortie");
        QTest::addColumn<int>("famille");
        QTest::addColumn<int>("scan");
        // Morning 07:00-08:00 every day; evening 15:30-18:00 except Wednesday;
        // Wednesday 12:30-18:00; study 15:30-16:30 except Wednesday.
        QTest::newRow("matin lundi") << 1 << LUNDI << "07:30" << "" << 1 << 2;
        QTest::newRow("samedi: aucune bande") << 1 << SAMEDI << "07:30" << "" << 0 << 0;
        QTest::newRow("dimanche: aucune bande") << 1 << DIMANCHE << "" << "17:00" << 0 << 0;
        QTest::newRow("soir lundi par l'entrée") << 1 << LUNDI << "15:45" << "" << 2 << 3;
        QTest::newRow("soir lundi par la sortie") << 1 << LUNDI << "" << "17:00" << 2 << 3;
        // Same entry time as the Monday row, but Wednesday rules out the day type 7 band of family
        // 2 and leaves the day type 3 band of family 3.
        QTest::newRow("mercredi après-midi") << 1 << MERCREDI << "15:45" << "" << 3 << 2;
        QTest::newRow("entrée dans le creux") << 1 << LUNDI << "13:00" << "" << 0 << 0;
        QTest::newRow("sortie dans le creux, avant la bande suivante") << 1 << LUNDI << "" << "10:00" << 0 << 0;
        // 08:30 lies between the morning and evening bands, so only the exit can select one. The
        // row with a 19:00 exit is the mirror case: the exit is past 18:00 and the entry at 16:00
        // selects the band.
        QTest::newRow("entrée dans le creux, sortie le soir: la sortie décide") << 1 << LUNDI << "08:30" << "16:00"
                                                                              << 2 << 3;
        QTest::newRow("entrée après toutes les bandes") << 1 << LUNDI << "19:00" << "" << 0 << 0;
        QTest::newRow("sortie après toutes les bandes, entrée dans la bande") << 1 << LUNDI << "16:00" << "19:00"
                                                                             << 2 << 3;
        // Monday 16:00 also fits the evening band of family 2; the group is what selects family 4
        // instead.
        QTest::newRow("étude: groupe 2") << 2 << LUNDI << "" << "16:00" << 4 << 3;
        QTest::newRow("étude le mercredi: aucune") << 2 << MERCREDI << "" << "16:00" << 0 << 0;
        QTest::newRow("repas: groupe 0 sans bande") << 0 << LUNDI << "12:00" << "" << 0 << 0;
    }
    void findBand()
    {
        QFETCH(int, groupe);
        QFETCH(QDate, date);
        QFETCH(QString, entree);
        QFETCH(QString, sortie);
        QFETCH(int, famille);
        QFETCH(int, scan);
        // Designated initialisers have to follow the declaration order of the fields. Families 2
        // and 3 overlap from 15:30 to 18:00 but share no weekday, so at most one of them can match
        // a date.
        auto tarifs = Tarifs({
            {.Famille = 1, .Jour = 6, .Debut = "07:00", .Fin = "08:00", .Scan = SCAN_ENTREE},
            {.Famille = 2, .Jour = 7, .Debut = "15:30", .Fin = "18:00", .Scan = SCAN_SORTIE},
            {.Famille = 3, .Jour = 3, .Debut = "12:30", .Fin = "18:00", .Scan = SCAN_ENTREE},
            {.Famille = 4, .Jour = 7, .Debut = "15:30", .Fin = "16:30", .Scan = SCAN_SORTIE},
        });
        // A time that was not read is passed as a default THeure, which is zero. Non-empty text
        // has to be a time that Parse accepts, because the result is dereferenced at once.
        const THeure e = entree.isEmpty() ? THeure() : *THeure::Parse(entree);
        const THeure s = sortie.isEmpty() ? THeure() : *THeure::Parse(sortie);
        // TrouveTarif returns the family and hands back the scan kind and the band through
        // scanKind and bande. The start value -1 appears in no row, so a search that finds a band
        // but leaves scanKind alone fails the last comparison.
        int scanKind = -1;
        TTarifGarderie *bande = nullptr;
        QCOMPARE(tarifs->TrouveTarif(groupe, scanKind, date, e, s, bande), famille);
        QCOMPARE(tarifs->ExisteTarif(groupe, date, e, s), famille != 0);
        if (famille != 0) {
            QVERIFY(bande);
            QCOMPARE(int(bande->TYPE_FAMILLE), famille);
            QCOMPARE(scanKind, scan);
        }
    }

    void saturdayFindsNothingWednesdayFindsBoth()
    {
        // Both bands have day type 6, Monday to Friday. Saturday and Wednesday are asked for the
        // same times, so only the date can explain the different results.
        auto tarifs = Tarifs({{.Famille = 1, .Jour = 6, .Debut = "07:00", .Fin = "08:00"},
                              {.Famille = 2, .Jour = 6, .Debut = "15:30", .Fin = "18:00"}});
        QVERIFY(!tarifs->ExisteTarif(1, SAMEDI, H("07:30"), THeure()));
        QVERIFY(!tarifs->ExisteTarif(1, SAMEDI, H("16:00"), THeure()));
        int scan = 0;
        TTarifGarderie *b = nullptr;
        QCOMPARE(tarifs->TrouveTarif(1, scan, MERCREDI, H("07:30"), THeure(), b), 1);
        QCOMPARE(tarifs->TrouveTarif(1, scan, MERCREDI, H("16:00"), THeure(), b), 2);
    }

    void equalStartsKeepListOrder()
    {
        // Day type 6 comes first in the list (TYPE_JOUR descending); a later
        // band must start strictly later to replace it.
        auto tarifs = Tarifs({{.Famille = 2, .Jour = 1, .Debut = "15:30", .Fin = "18:00", .Scan = SCAN_SORTIE},
                              {.Famille = 2, .Jour = 6, .Debut = "15:30", .Fin = "17:30", .Scan = SCAN_ENTREE}});
        // Confirms the order the test depends on: the day type 6 band was given second but stands
        // at index 0. Both bands match Monday at 16:00, so the list order alone decides which one
        // is returned.
        QCOMPARE(int(tarifs->DonneTarif(0)->TYPE_JOUR), 6);
        int scan = 0;
        TTarifGarderie *b = nullptr;
        QCOMPARE(tarifs->TrouveTarif(1, scan, LUNDI, H("16:00"), THeure(), b), 2);
        QCOMPARE(int(b->TYPE_JOUR), 6);
        QCOMPARE(scan, int(SCAN_ENTREE));
    }

    void bandStartingAtMidnightIsNeverChosenByEntry()
    {
        auto tarifs = Tarifs({{.Famille = 1, .Jour = 6, .Debut = "00:00", .Fin = "08:00"}});
        QVERIFY(!tarifs->ExisteTarif(1, LUNDI, H("07:00"), THeure()));
        // The exit part still finds it.
        QVERIFY(tarifs->ExisteTarif(1, LUNDI, THeure(), H("07:00")));
    }

    void familyLimits()
    {
        // The earliest start of family 2 comes from its Wednesday band and the latest end from its
        // day type 6 band, so these limits can span hours that no band covers on a given day. The
        // family 1 band, which starts at 07:00, must not affect them.
        auto tarifs = Tarifs({{.Famille = 2, .Jour = 1, .Debut = "15:30", .Fin = "16:30"},
                              {.Famille = 2, .Jour = 6, .Debut = "16:30", .Fin = "18:00"},
                              {.Famille = 2, .Jour = 3, .Debut = "12:00", .Fin = "13:00"},
                              {.Famille = 1, .Jour = 6, .Debut = "07:00", .Fin = "08:15"}});
        // Every day type counts.
        QCOMPARE(tarifs->DonneDebutFamille(2), H("12:00"));
        QCOMPARE(tarifs->DonneFinFamille(2), H("18:00"));
        // Family 4 has no band here: its start is the DEBUT_FAMILLE_AUCUNE marker and its end a
        // zero time. A caller has to test for this before using the pair as an interval.
        QCOMPARE(tarifs->DonneDebutFamille(4), DEBUT_FAMILLE_AUCUNE);
        QCOMPARE(tarifs->DonneFinFamille(4), THeure());
        QCOMPARE(tarifs->DonneFinBande(2, H("16:00")), H("16:30"));
        // Both bands contain 16:30: the last in list order (day type 1 after 6) wins.
        QCOMPARE(tarifs->DonneFinBande(2, H("16:30")), H("16:30"));
        QCOMPARE(tarifs->DonneFinBande(2, H("19:00")), THeure());
    }

    // ------------------------------------------------------ charge of a span

    void chargeOfSpan_data()
    {
        QTest::addColumn<int>("unite");
        QTest::addColumn<THeure>("duree");
        QTest::addColumn<int>("unites"); // units charged at 1.00
        const THeure sec = THeure::FromSeconds(1);
        const auto mn = [](int m) { return THeure::FromMinutes(m); };
        // Unit 1 is a flat price: one unit whatever the length, even for an empty span.
        QTest::newRow("forfait, 0 min") << 1 << THeure() << 1;
        QTest::newRow("forfait, 95 min") << 1 << mn(95) << 1;
        // Hours drop the seconds first, then round up: 60 min 30 s counts as 60 min and costs 1
        // unit, 61 min costs 2, and 59 s counts as 0 min and costs nothing.
        QTest::newRow("heure, 0") << 2 << THeure() << 0;
        QTest::newRow("heure, 60 min") << 2 << mn(60) << 1;
        QTest::newRow("heure, 60 min + 1 s (minutes entières)") << 2 << mn(60) + sec << 1;
        QTest::newRow("heure, 60 min 30 s") << 2 << mn(60) + THeure::FromSeconds(30) << 1;
        QTest::newRow("heure, 61 min") << 2 << mn(61) << 2;
        QTest::newRow("heure, 120 min") << 2 << mn(120) << 2;
        QTest::newRow("heure, 59 s") << 2 << THeure::FromSeconds(59) << 0;
        // Half and quarter hours keep the seconds, so one second past a boundary opens a new unit:
        // 30 min 1 s is 1801 s, just over one unit of 1800 s, and costs 2.
        QTest::newRow("demi-heure, 30 min") << 3 << mn(30) << 1;
        QTest::newRow("demi-heure, 30 min + 1 s") << 3 << mn(30) + sec << 2;
        QTest::newRow("demi-heure, 60 min") << 3 << mn(60) << 2;
        QTest::newRow("demi-heure, 60 min 30 s") << 3 << mn(60) + THeure::FromSeconds(30) << 3;
        QTest::newRow("demi-heure, 1 s") << 3 << sec << 1;
        QTest::newRow("quart, 15 min") << 4 << mn(15) << 1;
        QTest::newRow("quart, 15 min + 1 s") << 4 << mn(15) + sec << 2;
        QTest::newRow("quart, 45 min") << 4 << mn(45) << 3;
        QTest::newRow("quart, 0") << 4 << THeure() << 0;
        // Minutes go to the nearest whole number, and an exact half goes to the even one: 10 min
        // 30 s gives 10 but 11 min 30 s gives 12. One second more, 10 min 31 s, gives 11.
        QTest::newRow("minute, 10 min") << 5 << mn(10) << 10;
        QTest::newRow("minute, 10 min + 1 s") << 5 << mn(10) + sec << 10;
        QTest::newRow("minute, 10 min 30 s: vers le pair") << 5 << mn(10) + THeure::FromSeconds(30) << 10;
        QTest::newRow("minute, 11 min 30 s: vers le pair") << 5 << mn(11) + THeure::FromSeconds(30) << 12;
        QTest::newRow("minute, 10 min 31 s") << 5 << mn(10) + THeure::FromSeconds(31) << 11;
        QTest::newRow("minute, 1 s") << 5 << sec << 0;
        // Unit numbers outside 1 to 5 charge nothing.
        QTest::newRow("unité 0") << 0 << mn(30) << 0;
        QTest::newRow("unité 6") << 6 << mn(30) << 0;
    }
    void chargeOfSpan()
    {
        QFETCH(int, unite);
        QFETCH(THeure, duree);
        QFETCH(int, unites);
        // The longest row lasts 120 min and ends at 18:00, so the sums stay within the day. The
        // rows hold unit counts only, so this price can change without touching the table.
        const THeure de = H("16:00");
        const TMoney prix = M("1.2345");
        QCOMPARE(TTarifsGarderies::CalculCoutDuree(unite, de, de + duree, prix), prix * unites);
        // The span is absolute.
        QCOMPARE(TTarifsGarderies::CalculCoutDuree(unite, de + duree, de, prix), prix * unites);
    }

    // ------------------------------------------------------ cost of a reading

    void readingCost_data()
    {
        // cas names the band list that readingCost builds. scan is 1 for presence, 2 for entry, 3
        // for exit and 0 for another kind; it is passed with the reading and not set on the bands.
        QTest::addColumn<QString>("cas");
        QTest::addColumn<int>("scan");
        QTest::addColumn<QString>("entree");
        QTest::addColumn<QString>("sortie");
        QTest::addColumn<TMoney>("cout");
        // Evening family: 15:30-16:30 flat 1.00, 16:30-17:30 flat 1.50, 17:30-18:30 per quarter hour 0.25.
        QTest::newRow("sortie seule 18:00, scan sortie") << "trois" << 3 << "" << "18:00" << M("3.00");
        // Charged to the end of the last band: 1.00 and 1.50 flat, then 17:30 to 18:30 as four
        // quarters at 0.25.
        QTest::newRow("entrée seule 15:45, scan entrée") << "trois" << 2 << "15:45" << "" << M("3.50");
        // After the two flat bands, 17:30 to 17:40 opens one quarter, giving 2.75. With an entry
        // scan, in the next row, the last band is charged up to 18:30 instead, giving 3.50.
        QTest::newRow("entrée et sortie, scan sortie") << "trois" << 3 << "16:00" << "17:40" << M("2.75");
        QTest::newRow("entrée et sortie, scan entrée") << "trois" << 2 << "16:00" << "17:40" << M("3.50");
        QTest::newRow("sortie dans la première bande, scan entrée") << "trois" << 2 << "15:40" << "16:00"
                                                                    << M("1.00");
        QTest::newRow("entrée avant toutes les bandes, scan entrée") << "trois" << 2 << "15:00" << "16:45"
                                                                     << M("2.50");
        // Fill-in by scan kind, one band 16:00-18:00 per quarter hour 0.25 and one 18:00-19:00 flat 1.00.
        QTest::newRow("présence, sortie seule: entrée = sortie") << "deux" << 1 << "" << "17:00" << M("1.00");
        // 17:00 cuts the first band into two halves of four quarters, 1.00 each.
        QTest::newRow("présence, entrée seule: sortie = entrée") << "deux" << 1 << "17:00" << "" << M("1.00");
        QTest::newRow("entrée, entrée seule: jusqu'à la fin") << "deux" << 2 << "17:00" << "" << M("2.00");
        // An exit-only reading on an entry-scan band keeps the entry at 0: every band
        // before the exit is charged whole, none from midnight.
        QTest::newRow("entrée, sortie seule: bandes entières") << "deux" << 2 << "" << "17:00" << M("2.00");
        // Only the time up to the exit counts here, 16:00 to 17:00, so four quarters. The same
        // reading with an entry scan pays all eight, 2.00.
        QTest::newRow("sortie, sortie seule: depuis le début") << "deux" << 3 << "" << "17:00" << M("1.00");
        QTest::newRow("sortie, entrée seule: 0 (jamais depuis minuit)") << "deux" << 3 << "17:00" << "" << M("0");
        QTest::newRow("autre scan, sortie seule: bandes entières") << "deux" << 0 << "" << "17:00" << M("2.00");
        QTest::newRow("entrée, sortie seule après la première bande") << "deux" << 2 << "" << "18:30"
                                                                    << M("3.00");
        // 07:00-07:30 flat 0.80 and 07:30-08:15 per quarter hour 0.30, exit only at 07:40.
        QTest::newRow("matin, scan entrée, sortie seule") << "matin" << 2 << "" << "07:40" << M("1.70");
        // With kind 0 an entry alone costs nothing, although an exit alone is charged by whole
        // bands.
        QTest::newRow("autre scan, entrée seule: 0") << "deux" << 0 << "17:00" << "" << M("0");
        QTest::newRow("aucune heure, présence: 0") << "deux" << 1 << "" << "" << M("0");
        QTest::newRow("aucune heure, entrée: 0") << "deux" << 2 << "" << "" << M("0");
        QTest::newRow("aucune heure, sortie: 0") << "deux" << 3 << "" << "" << M("0");
        // 16:10 to 18:00 is 110 min, rounded up to eight quarters. The exit at 16:20 only keeps
        // the 18:00 band out. With an exit scan the ten minutes spent cost a single quarter.
        QTest::newRow("les deux heures, scan entrée: reste de la bande") << "deux" << 2 << "16:10" << "16:20"
                                                                         << M("2.00");
        QTest::newRow("les deux heures, autre scan: comme entrée") << "deux" << 0 << "16:10" << "16:20"
                                                                   << M("2.00");
        QTest::newRow("les deux heures, scan sortie: temps passé") << "deux" << 3 << "16:10" << "16:20"
                                                                   << M("0.25");
        QTest::newRow("scan sortie jusqu'au bout, déborde") << "deux" << 3 << "16:00" << "19:30" << M("3.00");
        // Part's cases: one band 15:30-16:30 scan 2 per half hour 1.00.
        QTest::newRow("entrée 16:10 sans sortie") << "demi" << 2 << "16:10" << "" << M("1.00");
        // 15:30-16:30 flat 2.00 and 16:30-18:00 per quarter hour 0.50.
        QTest::newRow("sortie seule 17:00, scan sortie") << "forfaitquart" << 3 << "" << "17:00" << M("3.00");
        // Exit after the end of every band (entry in the band).
        QTest::newRow("sortie après la fin, scan sortie") << "forfaitquart" << 3 << "16:00" << "18:30"
                                                          << M("5.00");
    }
    void readingCost()
    {
        QFETCH(QString, cas);
        QFETCH(int, scan);
        QFETCH(QString, entree);
        QFETCH(QString, sortie);
        QFETCH(TMoney, cout);
        std::unique_ptr<TTarifsGarderies> tarifs;
        // The final branch serves "forfaitquart" and also a name that no comparison recognises, so
        // a new case needs its own branch before it. With those bands an exit at 18:30 is cut off
        // at 18:00: 2.00 flat plus six quarters at 0.50 makes 5.00.
        if (cas == QLatin1String("trois"))
            tarifs = Tarifs({{.Famille = 2, .Debut = "15:30", .Fin = "16:30", .Forfait = 1, .Cout = "1.00"},
                             {.Famille = 2, .Debut = "16:30", .Fin = "17:30", .Forfait = 1, .Cout = "1.50"},
                             {.Famille = 2, .Debut = "17:30", .Fin = "18:30", .Forfait = 4, .Cout = "0.25"}});
        else if (cas == QLatin1String("deux"))
            tarifs = Tarifs({{.Famille = 2, .Debut = "16:00", .Fin = "18:00", .Forfait = 4, .Cout = "0.25"},
                             {.Famille = 2, .Debut = "18:00", .Fin = "19:00", .Forfait = 1, .Cout = "1.00"}});
        else if (cas == QLatin1String("matin"))
            tarifs = Tarifs({{.Famille = 2, .Debut = "07:00", .Fin = "07:30", .Forfait = 1, .Cout = "0.80"},
                             {.Famille = 2, .Debut = "07:30", .Fin = "08:15", .Forfait = 4, .Cout = "0.30"}});
        else if (cas == QLatin1String("demi"))
            tarifs = Tarifs({{.Famille = 2, .Debut = "15:30", .Fin = "16:30", .Forfait = 3, .Cout = "1.00"}});
        else
            tarifs = Tarifs({{.Famille = 2, .Debut = "15:30", .Fin = "16:30", .Forfait = 1, .Cout = "2.00"},
                             {.Famille = 2, .Debut = "16:30", .Fin = "18:00", .Forfait = 4, .Cout = "0.50"}});
        const THeure e = entree.isEmpty() ? THeure() : *THeure::Parse(entree);
        const THeure s = sortie.isEmpty() ? THeure() : *THeure::Parse(sortie);
        QCOMPARE(tarifs->CalculCoutPresence(2, scan, e, s, false), cout);
    }

    void exitExactlyAtBandStart_data()
    {
        QTest::addColumn<int>("unite");
        QTest::addColumn<TMoney>("cout");
        // One second is a full unit for a flat price and for a started half or quarter hour, but
        // hours drop the seconds and minutes round 1 s down, so both give 0.
        QTest::newRow("forfait") << 1 << M("0.50");
        QTest::newRow("heure") << 2 << M("0");
        QTest::newRow("demi-heure") << 3 << M("0.50");
        QTest::newRow("quart d'heure") << 4 << M("0.50");
        QTest::newRow("minute") << 5 << M("0");
    }
    void exitExactlyAtBandStart()
    {
        // Entry before the band, exit at its start: charged as one second.
        QFETCH(int, unite);
        QFETCH(TMoney, cout);
        // The entry at 16:10 falls in the gap after the first band, which is free anyway, so the
        // result comes from the second band alone.
        auto tarifs = Tarifs({{.Famille = 2, .Debut = "15:30", .Fin = "16:00", .Forfait = 1, .Cout = "0"},
                              {.Famille = 2, .Debut = "16:30", .Fin = "18:00", .Forfait = unite, .Cout = "0.50"}});
        QCOMPARE(tarifs->CalculCoutBandes(2, false, SCAN_SORTIE, H("16:10"), H("16:30")), cout);
    }

    void secondChild_data()
    {
        QTest::addColumn<QString>("cout2");
        QTest::addColumn<bool>("second");
        QTest::addColumn<TMoney>("cout");
        // 16:00 to 17:00 is two half hours: 2.00 at the normal price, 1.00 at the second price. A
        // second price of 0 counts as a real price and does not fall back to the normal one.
        QTest::newRow("tarif normal") << "0.50" << false << M("2.00");
        QTest::newRow("second enfant") << "0.50" << true << M("1.00");
        QTest::newRow("second enfant, prix 0") << "0" << true << M("0");
        QTest::newRow("prix 0 sans effet sur le tarif normal") << "0" << false << M("2.00");
    }
    void secondChild()
    {
        QFETCH(QString, cout2);
        QFETCH(bool, second);
        QFETCH(TMoney, cout);
        // Owns the characters that constData points to, so it has to outlive the reading of the
        // band.
        const QByteArray c2 = cout2.toLatin1();
        auto tarifs = Tarifs({{.Famille = 2, .Debut = "16:00", .Fin = "18:00", .Forfait = 3, .Cout = "1.00",
                               .Scan = SCAN_SORTIE, .Cout2 = c2.constData()}});
        QCOMPARE(tarifs->CalculCoutPresence(2, SCAN_SORTIE, H("16:00"), H("17:00"), second), cout);
    }

    void bandsOfEqualStartFollowListOrder()
    {
        // The walk takes every band of the family whatever its day type; two
        // bands starting at the same minute are walked in list order.
        const std::vector<TBande> bandes = {
            {.Famille = 2, .Jour = 6, .Debut = "16:00", .Fin = "17:00", .Forfait = 1, .Cout = "1.00"},
            {.Famille = 2, .Jour = 1, .Debut = "16:00:30", .Fin = "16:30", .Forfait = 1, .Cout = "3.00"},
        };
        // The two lists differ only in order. 16:20 lies inside both bands and the walk ends at
        // the first one it meets, so the cost is 1.00 or 3.00 and not their sum.
        auto dansLOrdre = Tarifs(bandes, false);
        auto inverse = Tarifs({bandes[1], bandes[0]}, false);
        // Repeated because a walk must leave the list as it found it: a reordering in place could
        // change the result of a later call.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(dansLOrdre->CalculCoutBandes(2, false, SCAN_ENTREE, H("16:10"), H("16:20")), M("1.00"));
            QCOMPARE(inverse->CalculCoutBandes(2, false, SCAN_ENTREE, H("16:10"), H("16:20")), M("3.00"));
        }
    }

    void walkIsChronological()
    {
        // Bands listed latest first (the SELECT order) are walked from the earliest.
        auto tarifs = Tarifs({{.Famille = 2, .Debut = "07:00", .Fin = "08:00", .Forfait = 1, .Cout = "1.00"},
                              {.Famille = 2, .Debut = "16:00", .Fin = "17:00", .Forfait = 1, .Cout = "2.00"},
                              {.Famille = 2, .Debut = "17:00", .Fin = "18:00", .Forfait = 1, .Cout = "4.00"}});
        QCOMPARE(tarifs->DonneTarif(0)->HEURE_DEBUT_SCAN, H("17:00"));
        // The reading touches the 16:00 and 17:00 bands, 2.00 plus 4.00; the morning band ends
        // before the entry and adds nothing. On the next line the exit at 07:45 ends the walk in
        // the morning band, so the afternoon adds nothing.
        QCOMPARE(tarifs->CalculCoutBandes(2, false, SCAN_SORTIE, H("16:30"), H("17:30")), M("6.00"));
        QCOMPARE(tarifs->CalculCoutBandes(2, false, SCAN_ENTREE, H("07:30"), H("07:45")), M("1.00"));
    }
};

// Runs without a GUI application. The .moc include after it is needed because the Q_OBJECT class
// is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestTarifGarderie)
#include "tst_TarifGarderie.moc"
