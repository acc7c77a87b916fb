// The cost calculators on a small school whose amounts are worked out by hand.
//
// Bands (Monday to Friday unless said):
//   morning 1   07:00-08:00 entry scans, per half hour 0.50 (second child 0.25)
//   noon 7      12:00-13:00 one scan, flat 2.50 (1.25)
//   Wednesday 3 12:30-18:00 Wednesdays, exit scans, per hour 1.00 (0.50)
//   evening 2   15:30-18:00 not Wednesdays, exit scans, per quarter hour 0.30 (0.15)
//   study 4     15:30-16:30 not Wednesdays, exit scans, flat 1.50 (0.75)
//   meal 5      11:30-13:30 one scan, flat 0
//   soup 6      11:30-13:30 one scan, flat 0.40 (0.20)
#include "FixtureGarderie.h"

#include "core/model/CalculCouts.h"
#include "core/model/Classe_Activite.h"
#include "core/model/Classe_ActiviteEleve.h"
#include "core/model/Classe_PresenceParticuliere.h"

#include <QTest>

using namespace FixtureGarderie;

namespace {
// Shortens the date literals used throughout; the arguments are year, month and day in that order,
// so J(2015, 10, 5) is Monday 5 October 2015.
QDate J(int a, int m, int j) { return QDate(a, m, j); }

// One self-contained school per test: tariffs, readings, activities, enrolments and monthly marks.
// Members are destroyed in reverse order of declaration, so p goes before tarifs and inscriptions
// before activites. Keep that order, since p and inscriptions are handed raw pointers to the
// members declared before them.
struct Ecole
{
    // Codes used in the rows, matched with the table at the top: Jour left out means Monday to
    // Friday, 3 Wednesdays, 7 the other weekdays; Forfait 1 is flat, 2 per hour, 3 per half hour,
    // 4 per quarter hour; Scan 1 is a single scan, 2 an entry, 3 an exit. Cout2 is the
    // second-child price.
    std::unique_ptr<TTarifsGarderies> tarifs = Tarifs({
        {.Famille = 1, .Debut = "07:00", .Fin = "08:00", .Forfait = 3, .Cout = "0.50", .Scan = 2, .Cout2 = "0.25"},
        {.Famille = 7, .Debut = "12:00", .Fin = "13:00", .Forfait = 1, .Cout = "2.50", .Scan = 1, .Cout2 = "1.25"},
        {.Famille = 3, .Jour = 3, .Debut = "12:30", .Fin = "18:00", .Forfait = 2, .Cout = "1.00", .Scan = 3,
         .Cout2 = "0.50"},
        {.Famille = 2, .Jour = 7, .Debut = "15:30", .Fin = "18:00", .Forfait = 4, .Cout = "0.30", .Scan = 3,
         .Cout2 = "0.15"},
        {.Famille = 4, .Jour = 7, .Debut = "15:30", .Fin = "16:30", .Forfait = 1, .Cout = "1.50", .Scan = 3,
         .Cout2 = "0.75"},
        {.Famille = 5, .Debut = "11:30", .Fin = "13:30", .Forfait = 1, .Cout = "0", .Scan = 1},
        {.Famille = 6, .Debut = "11:30", .Fin = "13:30", .Forfait = 1, .Cout = "0.40", .Scan = 1, .Cout2 = "0.20"},
    });
    // The store covers September 2015 to June 2016 and starts empty, so each test decides exactly
    // which readings exist.
    std::unique_ptr<TPresences> p = TPresences::Vide(false, J(2015, 9, 1), J(2016, 6, 30));
    std::unique_ptr<TActivites> activites = TActivites::Vide(2015);
    std::unique_ptr<TActivitesEleves> inscriptions = TActivitesEleves::Vide(activites.get());
    std::unique_ptr<TPresencesParticulieres> marques = TPresencesParticulieres::Vide(2015);

    Ecole()
    {
        p->FixeTarifs(tarifs.get());
        // Three different prices, so a calculator that picks the wrong level gives a visibly wrong
        // total: level 1 pays 3.00, level 2 pays 3.50 and level 3 pays 4.25.
        p->PrixRepasMaternel = M("3.00");
        p->PrixRepasPrimaire = M("3.50");
        p->PrixRepasProfesseur = M("4.25");
        p->InstalleServicesDefaut();
    }
    // Readings go in as they stand, in this order (the add rules are tested elsewhere).
    TPresence *releve(int eleve, int type, QDate d, const char *e, const char *s)
    {
        return p->Add(Releve(eleve, type, d, e, s).release());
    }
    // An activity only affects prices through an enrolment that names its id, so a test has to
    // call inscrit as well.
    void activite(int id, const char *debut, const char *fin, QDate du, QDate au)
    {
        activites->AjouteActivite(Activite(id, debut, fin, du, au).release());
    }
    // jours holds one letter per enrolled weekday. The tests use L for Monday, M for Tuesday, W
    // for Wednesday, J for Thursday and V for Friday.
    void inscrit(int eleve, int activite, const QString &jours)
    {
        inscriptions->AjouteInscription(Inscription(eleve, activite, jours).release());
    }
    // A mark applies to one pupil for one month; the fixed amounts and evening slot 1 read it,
    // whereas slot 2 is not even passed the marks.
    void marque(int eleve, int type, int mois, int annee)
    {
        auto m = Marque(eleve, type, mois, annee);
        marques->Ajoute(m);
    }
};

// Pupil 1 (primary), pupil 2 (nursery, second child), 3 (teacher), 4 (class without section).
void remplitEleves(Ecole &e)
{
    // An entry scan in the morning band is charged up to the end of the band: 07:10 to 08:00 is 50
    // minutes, so two started half hours at 0.50.
    e.releve(1, 1, J(2015, 10, 5), "07:10", nullptr);  // morning 1.00
    // An exit scan is charged from the start of the band: 15:30 to 17:00 is 90 minutes, six
    // quarter hours at 0.30. The entry and the exit of this day are two separate readings.
    e.releve(1, 1, J(2015, 10, 5), nullptr, "17:00");  // evening 15:30-17:00: 1.80
    e.releve(1, 1, J(2015, 10, 6), "12:05", nullptr);  // noon 2.50
    e.releve(1, 4, J(2015, 10, 6), nullptr, "16:30");  // study 1.50
    // With study first, the stay starts one minute after the study exit: 16:31 to 17:30 is 59
    // minutes, four started quarter hours at 0.30. Without it, 15:30 to 17:30 makes eight quarter
    // hours.
    e.releve(1, 1, J(2015, 10, 6), nullptr, "17:30");  // evening 2.40 (1.20 from the end of study)
    // This reading carries both times, and although 12:40 lies inside the noon band, the expected
    // noon lines contain no charge for it; only the Wednesday calculator prices it.
    e.releve(1, 1, J(2015, 10, 7), "12:40", "16:10");  // Wednesday 3 h 30 started: 4.00
    e.releve(1, 1, J(2015, 10, 10), "07:10", nullptr); // Saturday: no band
    e.releve(1, 1, J(2015, 10, 12), "07:30", nullptr); // morning 0.50
    e.releve(1, 1, J(2015, 10, 12), "12:10", nullptr); // noon 2.50
    // The 12 October meal is added before those of 7 October, so a day's duplicates must be found
    // from the dates rather than from the position in the list alone.
    e.releve(1, 2, J(2015, 10, 12), "12:00", nullptr); // meal
    e.releve(1, 2, J(2015, 10, 7), "12:00", nullptr);  // meal
    e.releve(1, 2, J(2015, 10, 7), "12:30", nullptr);  // second meal of the day
    e.releve(1, 2, J(2015, 10, 10), "12:00", nullptr); // Saturday meal
    e.releve(1, 3, J(2015, 10, 5), "12:00", nullptr);  // soup 0.40
    e.releve(1, 3, J(2015, 10, 5), "12:30", nullptr);  // second soup of the day
    // Placed before the valid soup of the same day on purpose for the data: an unpriced reading
    // must not use up the day, so the 12:10 one is still charged.
    e.releve(1, 3, J(2015, 10, 6), "15:00", nullptr);  // soup outside its band
    e.releve(1, 3, J(2015, 10, 6), "12:10", nullptr);  // soup 0.40
    // Outside the October window, so it shows up only in the row that covers the whole school
    // year, where the morning total rises from 1.50 to 2.50.
    e.releve(1, 1, J(2015, 11, 2), "07:10", nullptr);  // November morning 1.00

    e.releve(2, 1, J(2015, 10, 5), "07:10", nullptr);  // morning 0.50
    e.releve(2, 1, J(2015, 10, 5), nullptr, "17:00");  // evening 0.90
    e.releve(2, 4, J(2015, 10, 6), nullptr, "16:30");  // study 0.75
    e.releve(2, 2, J(2015, 10, 5), "12:00", nullptr);  // meal 3.00
    e.releve(2, 3, J(2015, 10, 5), "12:00", nullptr);  // soup 0.40, never the second-child price

    // Two teacher meals at 4.25 give 8.50; pupil 4 then has a single meal, priced with level 0.
    e.releve(3, 2, J(2015, 10, 5), "12:00", nullptr);
    e.releve(3, 2, J(2015, 10, 6), "12:00", nullptr);
    e.releve(4, 2, J(2015, 10, 5), "12:00", nullptr);
}

// Lets one table of rows drive seven calculators with different signatures. second reaches only
// the childcare and study calculators, niveau only meals and soup, and the activity mode with the
// enrolments only evening and Wednesday. The school year is fixed at 2015.
TMoney calcule(const Ecole &e, const QString &quoi, int eleve, bool second, int niveau, QDate du, QDate au,
               TListeDetail *detail, int modeActivites = 0)
{
    const TPresences &p = *e.p;
    const TActivitesEleves *ins = e.inscriptions.get();
    if (quoi == QLatin1String("matin"))
        return p.CalculGarderieMatin(eleve, 2015, second, detail, du, au);
    if (quoi == QLatin1String("midi"))
        return p.CalculGarderieMidi(eleve, 2015, second, detail, du, au);
    if (quoi == QLatin1String("soir"))
        return p.CalculGarderieSoir(eleve, 2015, modeActivites, ins, second, detail, du, au);
    if (quoi == QLatin1String("mercredi"))
        return p.CalculGarderieMercredi(eleve, 2015, modeActivites, ins, second, detail, du, au);
    if (quoi == QLatin1String("etude"))
        return p.CalculEtude(eleve, 2015, second, detail, du, au);
    if (quoi == QLatin1String("repas"))
        return p.CalculRepas(eleve, 2015, niveau, detail, du, au);
    if (quoi == QLatin1String("soupe"))
        return p.CalculSoupe(eleve, 2015, niveau, detail, du, au);
    // A misspelt name in a data row aborts the run instead of passing as a zero amount; the return
    // after it only satisfies the signature.
    qFatal("unknown calculator");
    return {};
}

// Keeps only the text of each line, in list order, so a mismatch prints readable amounts. The
// numeric Montant values are checked separately by summing them.
QStringList textes(const TListeDetail &d)
{
    QStringList t;
    for (const TLigneDetail &l : d)
        t << l.Texte;
    return t;
}

// Default window for most rows; both bounds count as part of the period.
const QDate OCT1 = J(2015, 10, 1);
const QDate OCT31 = J(2015, 10, 31);
} // namespace

// Pricing tests each build their own Ecole, so readings and options never leak between them. The
// daily flat rate is the exception, because it is a global variable.
class TestCalculCouts : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each data row as well as each plain test. Resetting the
    // global in both keeps a row that sets it to 1 from lowering later prices, even when a failed
    // comparison leaves the test early.
    void init() { ForfaitGarderieJour = 0; }
    void cleanup() { ForfaitGarderieJour = 0; }

    // Each row gives the calculator, the pupil and options, then the expected total and the
    // expected line texts. Checking both catches errors that cancel out in the sum, such as a
    // charge moved from one day to another.
    void services_data()
    {
        QTest::addColumn<QString>("quoi");
        QTest::addColumn<int>("eleve");
        QTest::addColumn<bool>("second");
        QTest::addColumn<int>("niveau");
        QTest::addColumn<QDate>("du");
        QTest::addColumn<QDate>("au");
        QTest::addColumn<bool>("etudePuisGarderie");
        QTest::addColumn<int>("forfaitJour");
        QTest::addColumn<TMoney>("total");
        QTest::addColumn<QStringList>("detail");
        const QDate sep1 = J(2015, 9, 1), jun30 = J(2016, 6, 30);
        QTest::newRow("matin, octobre") << "matin" << 1 << false << 2 << OCT1 << OCT31 << false << 0 << M("1.50")
                                        << QStringList{"1", "0,5"};
        QTest::newRow("matin, l'année") << "matin" << 1 << false << 2 << sep1 << jun30 << false << 0 << M("2.50")
                                        << QStringList{"1", "0,5", "1"};
        // Start and end are the same day, which shows that both bounds are inclusive: the 5
        // October reading is still found and costs 1.00.
        QTest::newRow("matin, un seul jour") << "matin" << 1 << false << 2 << J(2015, 10, 5) << J(2015, 10, 5)
                                             << false << 0 << M("1.00") << QStringList{"1"};
        QTest::newRow("matin, second enfant") << "matin" << 2 << true << 1 << OCT1 << OCT31 << false << 0
                                              << M("0.50") << QStringList{"0,5"};
        QTest::newRow("midi") << "midi" << 1 << false << 2 << OCT1 << OCT31 << false << 0 << M("5.00")
                              << QStringList{"2,5", "2,5"};
        // On 6 October there is no morning entry, so noon stays at 2.50. On 12 October the 07:30
        // entry comes first, so noon drops by 1.00 to 1.50.
        QTest::newRow("midi, forfait journalier: moins 1 le jour du matin")
            << "midi" << 1 << false << 2 << OCT1 << OCT31 << false << 1 << M("4.00") << QStringList{"2,5", "1,5"};
        QTest::newRow("soir") << "soir" << 1 << false << 2 << OCT1 << OCT31 << false << 0 << M("4.20")
                              << QStringList{"1,8", "2,4"};
        // Only 6 October has a study reading, so only that line changes, from 2.40 to 1.20; 5
        // October keeps 1.80.
        QTest::newRow("soir après l'étude") << "soir" << 1 << false << 2 << OCT1 << OCT31 << true << 0 << M("3.00")
                                            << QStringList{"1,8", "1,2"};
        // An earlier presence the same day triggers the reduction, be it morning or noon: 5
        // October has a 07:10 entry (1.80 to 0.80) and 6 October a 12:05 noon scan (2.40 to 1.40).
        QTest::newRow("soir, forfait journalier (matin, midi)")
            << "soir" << 1 << false << 2 << OCT1 << OCT31 << false << 1 << M("2.20") << QStringList{"0,8", "1,4"};
        // Both rules add up on 6 October: the stay after study costs 1.20, then the flat rate
        // takes 1.00 and leaves 0.20.
        QTest::newRow("soir après l'étude et forfait journalier")
            << "soir" << 1 << false << 2 << OCT1 << OCT31 << true << 1 << M("1.00") << QStringList{"0,8", "0,2"};
        QTest::newRow("soir, second enfant") << "soir" << 2 << true << 1 << OCT1 << OCT31 << false << 0 << M("0.90")
                                             << QStringList{"0,9"};
        QTest::newRow("mercredi") << "mercredi" << 1 << false << 2 << OCT1 << OCT31 << false << 0 << M("4.00")
                                  << QStringList{"4"};
        // 7 October has no morning entry, so the flat rate leaves the 4.00 alone.
        QTest::newRow("mercredi, forfait sans arrivée le matin")
            << "mercredi" << 1 << false << 2 << OCT1 << OCT31 << false << 1 << M("4.00") << QStringList{"4"};
        QTest::newRow("étude") << "etude" << 1 << false << 2 << OCT1 << OCT31 << false << 0 << M("1.50")
                               << QStringList{"1,5"};
        QTest::newRow("étude, second enfant") << "etude" << 2 << true << 1 << OCT1 << OCT31 << false << 0
                                              << M("0.75") << QStringList{"0,75"};
        // The paid meals are those of 7 and 12 October, 2 x 3.50. The second meal of the 7th and
        // the Saturday one give no line at all.
        QTest::newRow("repas primaire: un par jour, pas le samedi")
            << "repas" << 1 << false << 2 << OCT1 << OCT31 << false << 0 << M("7.00") << QStringList{"3,5", "3,5"};
        QTest::newRow("repas maternel") << "repas" << 2 << true << 1 << OCT1 << OCT31 << false << 0 << M("3.00")
                                        << QStringList{"3"};
        QTest::newRow("repas professeur") << "repas" << 3 << false << 3 << OCT1 << OCT31 << false << 0
                                          << M("8.50") << QStringList{"4,25", "4,25"};
        // A pupil without a level still gets a line for the meal, at price 0, so the meal remains
        // visible in the detail.
        QTest::newRow("repas sans section: compté à 0") << "repas" << 4 << false << 0 << OCT1 << OCT31 << false
                                                        << 0 << M("0") << QStringList{"0"};
        // Expected lines are the 12:00 soup of 5 October and the 12:10 soup of 6 October; the
        // 15:00 one is outside the band and the 12:30 one is a duplicate.
        QTest::newRow("soupes: la première tarifée du jour") << "soupe" << 1 << false << 2 << OCT1 << OCT31
                                                             << false << 0 << M("0.80") << QStringList{"0,4", "0,4"};
        QTest::newRow("soupe, jamais le prix second enfant") << "soupe" << 2 << true << 1 << OCT1 << OCT31 << false
                                                             << 0 << M("0.40") << QStringList{"0,4"};
        // Pupil 9 has no readings: the total is zero and the detail list must come back empty,
        // without the line it held before the call.
        QTest::newRow("autre élève: rien") << "soir" << 9 << false << 2 << OCT1 << OCT31 << false << 0 << M("0")
                                           << QStringList{};
    }
    // Runs the calculator twice, with and without a detail list, to show that asking for the
    // detail does not change the amount.
    void services()
    {
        QFETCH(QString, quoi);
        QFETCH(int, eleve);
        QFETCH(bool, second);
        QFETCH(int, niveau);
        QFETCH(QDate, du);
        QFETCH(QDate, au);
        QFETCH(bool, etudePuisGarderie);
        QFETCH(int, forfaitJour);
        QFETCH(TMoney, total);
        QFETCH(QStringList, detail);
        Ecole e;
        remplitEleves(e);
        e.p->EtudePuisGarderie = etudePuisGarderie;
        ForfaitGarderieJour = forfaitJour;
        // The list starts with a stale line that has no reading. The text comparison then fails
        // unless the calculator clears the list before filling it.
        TListeDetail lignes{{QStringLiteral("ancienne ligne"), nullptr, {}}};
        QCOMPARE(calcule(e, quoi, eleve, second, niveau, du, au, &lignes), total);
        QCOMPARE(textes(lignes), detail);
        TMoney somme;
        for (const TLigneDetail &l : lignes) {
            // Each line must point to the reading it charges, and that reading must belong to the
            // requested pupil. The check for null comes first because the next line dereferences
            // it.
            QVERIFY(l.Releve);
            QCOMPARE(l.Releve->ELEVE_ID, eleve);
            somme += l.Montant;
        }
        // The lines have to add up to the returned total, so the detail a reader sees explains the
        // whole amount.
        QCOMPARE(somme, total);
        // The same without a detail list.
        QCOMPARE(calcule(e, quoi, eleve, second, niveau, du, au, nullptr), total);
    }

    // Without tariffs, the band calculators return zero and leave the caller's list untouched,
    // stale line included. This differs from a pupil without readings, where the list is emptied.
    void noTariffs()
    {
        Ecole e;
        remplitEleves(e);
        e.p->FixeTarifs(nullptr);
        TListeDetail lignes{{QStringLiteral("ancienne ligne"), nullptr, {}}};
        for (const char *quoi : {"matin", "midi", "soir", "mercredi", "etude"}) {
            QCOMPARE(calcule(e, QLatin1String(quoi), 1, false, 2, OCT1, OCT31, &lignes), TMoney());
            QCOMPARE(textes(lignes), QStringList{"ancienne ligne"});
        }
        // A tariff set that exists but has no bands must behave like a null one.
        auto vide = TTarifsGarderies::Vide();
        e.p->FixeTarifs(vide.get());
        QCOMPARE(e.p->CalculGarderieSoir(1, 2015, 0, nullptr, false, &lignes, OCT1, OCT31), TMoney());
        QCOMPARE(textes(lignes), QStringList{"ancienne ligne"});
        // Meals are still counted.
        QCOMPARE(e.p->CalculRepas(1, 2015, 2, &lignes, OCT1, OCT31), M("7.00"));
        QCOMPARE(lignes.size(), std::size_t(2));
    }

    // The activity lasts 60 minutes. In mode 0 a reading that stays to the end loses 60 x 0.025 =
    // 1.50, so 1.80 becomes 0.30; the second child loses half, 0.75, so 0.90 becomes 0.15. Leaving
    // during the activity instead reprices the stay up to 16:00: two quarter hours, 0.60.
    void activityReductions_data()
    {
        QTest::addColumn<int>("modeReduction");
        QTest::addColumn<QStringList>("detail"); // pupil 10: Oct 5, 12, 19, 26, Nov 2, 9
        QTest::addColumn<TMoney>("second");      // pupil 11, second child, Oct 5
        // Before: 1.80, 0.60, 1.50, 0.30, 3.00, 2.40; pupil 11: 0.90. Activity 16:00-17:00.
        QTest::newRow("mode 0, par minute") << 0 << QStringList{"0,3", "0,6", "0,6", "-1,2", "1,5", "0,9"}
                                            << M("0.15");
        // One euro is taken off 1.80, 1.50, 3.00 and 2.40, while 0.60, 0.30 and the second child's
        // 0.90 stay as they are. Leaving during the activity is not repriced here: 1.50 becomes
        // 0.50.
        QTest::newRow("mode 1, un euro") << 1 << QStringList{"0,8", "0,6", "0,5", "0,3", "2", "1,4"} << M("0.90");
        // Only the 3.00 line is lowered, to 0.60. The line at exactly 2.40 stays at 2.40, which
        // fixes the behaviour at the limit.
        QTest::newRow("mode 2, 2,40") << 2 << QStringList{"1,8", "0,6", "1,5", "0,3", "0,6", "2,4"} << M("0.90");
        // Four quarter hours at 0.20 take off 0.80: 1.80 becomes 1.00 and 0.30 becomes -0.50. The
        // second child loses the same 0.80, not half of it, so 0.90 becomes 0.10. Leaving at 16:40
        // is repriced to 0.60 as in mode 0.
        QTest::newRow("mode 3, par quart d'heure") << 3 << QStringList{"1", "0,6", "0,6", "-0,5", "2,2", "1,6"}
                                                   << M("0.10");
        // An unknown mode must fall through without any change, not even the repricing of the
        // 16:40 exit.
        QTest::newRow("mode inconnu: rien") << 7 << QStringList{"1,8", "0,6", "1,5", "0,3", "3", "2,4"} << M("0.90");
    }
    void activityReductions()
    {
        QFETCH(int, modeReduction);
        QFETCH(QStringList, detail);
        QFETCH(TMoney, second);
        Ecole e;
        e.activite(101, "16:00", "17:00", J(2015, 10, 1), J(2016, 3, 31));
        e.inscrit(10, 101, QStringLiteral("L"));
        e.inscrit(11, 101, QStringLiteral("L"));
        e.releve(10, 1, J(2015, 10, 5), nullptr, "17:00");  // leaves at the end of the activity
        e.releve(10, 1, J(2015, 10, 12), nullptr, "15:50"); // leaves before it starts
        e.releve(10, 1, J(2015, 10, 19), nullptr, "16:40"); // leaves during it
        // The stay overlaps the activity for 15 minutes only, yet modes 0 and 3 deduct for the
        // full hour: 0.30 - 1.50 = -1.20 and 0.30 - 0.80 = -0.50. The result is not held at zero.
        e.releve(10, 1, J(2015, 10, 26), "16:45", "17:00"); // a quarter hour: the reduction goes below 0
        e.releve(10, 1, J(2015, 11, 2), nullptr, "18:00");
        e.releve(10, 1, J(2015, 11, 9), nullptr, "17:30");
        e.releve(11, 1, J(2015, 10, 5), nullptr, "17:00");
        e.p->ModeReduction = modeReduction;
        TListeDetail lignes;
        const TMoney total =
            e.p->CalculGarderieSoir(10, 2015, 0, e.inscriptions.get(), false, &lignes, OCT1, J(2015, 11, 30));
        QCOMPARE(textes(lignes), detail);
        TMoney somme;
        for (const TLigneDetail &l : lignes)
            somme += l.Montant;
        QCOMPARE(total, somme);
        // The second child is priced without a detail list, so the reduction is also exercised on
        // that path.
        QCOMPARE(e.p->CalculGarderieSoir(11, 2015, 0, e.inscriptions.get(), true, nullptr, OCT1, OCT31), second);
        // Without enrolments nothing is reduced.
        QCOMPARE(e.p->CalculGarderieSoir(10, 2015, 0, nullptr, false, nullptr, OCT1, J(2015, 11, 30)), M("9.60"));
    }

    // In modes 1 and 2 the reduction is a fixed 1.00 within a fixed period. Both stop after 30
    // June 2016; mode 1 already applies on 28 September, but not on the 25th, while mode 2 leaves
    // 28 September at 1.80 and applies on 5 October.
    void fixedDatesOfActivityModes_data()
    {
        QTest::addColumn<int>("modeActivites");
        QTest::addColumn<QStringList>("detail");
        // Fri 25 Sep, Mon 28 Sep, Mon 5 Oct, Thu 30 Jun 2016, Fri 1 Jul 2016, Tue 6 Oct (not enrolled), Mon 12 Oct (0.60)
        QTest::newRow("mode 1") << 1 << QStringList{"1,8", "0,8", "0,8", "0,8", "1,8", "1,8", "0,6"};
        QTest::newRow("mode 2") << 2 << QStringList{"1,8", "1,8", "0,8", "0,8", "1,8", "1,8", "0,6"};
    }
    void fixedDatesOfActivityModes()
    {
        QFETCH(int, modeActivites);
        QFETCH(QStringList, detail);
        Ecole e;
        // The activity's own dates do not matter in these modes.
        e.activite(102, "16:00", "17:00", J(2016, 1, 1), J(2016, 6, 30));
        // Monday, Thursday and Friday. Tuesday 6 October is therefore full price at 1.80 although
        // it falls inside the period.
        e.inscrit(12, 102, QStringLiteral("LJV"));
        // Lines are expected in the order the readings are added, not by date: 6 October comes
        // after 1 July 2016 in the expected list.
        for (QDate d : {J(2015, 9, 25), J(2015, 9, 28), J(2015, 10, 5), J(2016, 6, 30), J(2016, 7, 1), J(2015, 10, 6)})
            e.releve(12, 1, d, nullptr, "17:00");
        // Leaving at 15:50, before the activity starts, costs two quarter hours and gets no
        // reduction on an enrolled Monday.
        e.releve(12, 1, J(2015, 10, 12), nullptr, "15:50");
        // If this setting were applied, the reduction would be 0.80 and the lines would read 1
        // instead of 0,8.
        e.p->ModeReduction = 3; // not used in these modes
        TListeDetail lignes;
        e.p->CalculGarderieSoir(12, 2015, modeActivites, e.inscriptions.get(), false, &lignes, J(2015, 9, 1),
                                J(2016, 7, 31));
        QCOMPARE(textes(lignes), detail);
    }

    // The activity adjustment comes first and the daily flat rate second, each working on the
    // result of the step before.
    void wednesdayAdjustmentsInOrder_data()
    {
        QTest::addColumn<int>("modeReduction");
        QTest::addColumn<int>("forfaitJour");
        QTest::addColumn<TMoney>("cout");
        // 12:40-16:10 costs 4.00; activity 16:00-17:00; a morning entry at 07:30 that day.
        QTest::newRow("mode 1") << 1 << 0 << M("3.00");
        // 4.00 less 1.00 for the activity, then less 1.00 for the 07:30 entry of the same day,
        // gives 2.00.
        QTest::newRow("mode 1 puis forfait") << 1 << 1 << M("2.00");
        // The 16:10 exit is before the activity's end, so the stay is repriced from 12:40 to
        // 16:00. That is 3 h 20, still four started hours and 4.00; the flat rate then brings it
        // to 3.00.
        QTest::newRow("mode 0, part avant la fin: recalcul jusqu'au début, puis forfait") << 0 << 1 << M("3.00");
    }
    void wednesdayAdjustmentsInOrder()
    {
        QFETCH(int, modeReduction);
        QFETCH(int, forfaitJour);
        QFETCH(TMoney, cout);
        Ecole e;
        e.activite(101, "16:00", "17:00", J(2015, 10, 1), J(2016, 3, 31));
        e.inscrit(13, 101, QStringLiteral("W"));
        // This separate entry is what makes the flat rate apply to the Wednesday stay added next.
        e.releve(13, 1, J(2015, 10, 7), "07:30", nullptr);
        e.releve(13, 1, J(2015, 10, 7), "12:40", "16:10");
        e.p->ModeReduction = modeReduction;
        ForfaitGarderieJour = forfaitJour;
        QCOMPARE(e.p->CalculGarderieMercredi(13, 2015, 0, e.inscriptions.get(), false, nullptr, OCT1, OCT31), cout);
    }

    void eveningAfterStudyWithActivity()
    {
        // The end of study prices the stay; a reading that leaves before the
        // activity ends is recomputed from its own entry.
        Ecole e;
        e.activite(101, "16:00", "17:00", J(2015, 10, 1), J(2016, 3, 31));
        e.inscrit(14, 101, QStringLiteral("MJ"));
        e.releve(14, 4, J(2015, 10, 6), nullptr, "16:30");
        e.releve(14, 1, J(2015, 10, 6), nullptr, "17:30"); // 16:31-17:30: 1.20, less 60 x 0.025
        // The study exit at 16:30 is later than the activity's start at 16:00. Repricing from it
        // up to 16:00 would leave no time to charge, which is why the 15:30 start matters here.
        e.releve(14, 4, J(2015, 10, 8), nullptr, "16:30");
        e.releve(14, 1, J(2015, 10, 8), nullptr, "16:45"); // recomputed 15:30-16:00: 0.60
        e.p->EtudePuisGarderie = true;
        e.p->ModeReduction = 0;
        TListeDetail lignes;
        QCOMPARE(e.p->CalculGarderieSoir(14, 2015, 0, e.inscriptions.get(), false, &lignes, OCT1, OCT31), M("0.30"));
        // The extra parentheses keep the comma inside the braces from being read as a macro
        // argument separator.
        QCOMPARE(textes(lignes), (QStringList{"-0,3", "0,6"}));
        // A study time in no study band: the entry becomes 00:01, which the walk
        // prices from the first band's start (no charge from midnight).
        Ecole f;
        f.releve(15, 4, J(2015, 10, 6), nullptr, "17:00");
        f.releve(15, 1, J(2015, 10, 6), nullptr, "17:30");
        f.p->EtudePuisGarderie = true;
        // 15:30 to 17:30 is eight quarter hours at 0.30, the same amount as if there had been no
        // study reading.
        QCOMPARE(f.p->CalculGarderieSoir(15, 2015, 0, nullptr, false, nullptr, OCT1, OCT31), M("2.40"));
    }

    // The rule tests whether the cost is positive, not whether it covers the reduction, so a zero
    // cost stays at zero and still gives its line.
    void flatRateMayGoBelowZero()
    {
        // A positive cost is lowered by 1.00 whatever its size: 0.60 becomes -0.40.
        Ecole e;
        e.releve(16, 1, J(2015, 10, 5), "07:10", nullptr);
        e.releve(16, 1, J(2015, 10, 5), nullptr, "15:50");
        e.releve(16, 1, J(2015, 10, 6), "07:10", nullptr);
        e.releve(16, 1, J(2015, 10, 6), nullptr, "15:30"); // costs 0 (exit at the band start, exit scan)
        ForfaitGarderieJour = 1;
        TListeDetail lignes;
        QCOMPARE(e.p->CalculGarderieSoir(16, 2015, 0, nullptr, false, &lignes, OCT1, OCT31), M("-0.40"));
        QCOMPARE(textes(lignes), (QStringList{"-0,4", "0"}));
    }

    // ------------------------------------------------- monthly counters

    void eveningSlotOne()
    {
        Ecole e;
        e.releve(5, 1, J(2015, 10, 1), "15:50", "16:30"); // 2
        e.releve(5, 1, J(2015, 10, 2), "16:00", "16:05"); // exactly five minutes: 0, day not taken
        e.releve(5, 1, J(2015, 10, 2), "16:10", "16:40"); // 2
        e.releve(5, 1, J(2015, 10, 5), nullptr, "17:00"); // exit only at 17:00: 2
        e.releve(5, 1, J(2015, 10, 6), nullptr, "16:50"); // exit only before 17:00: outside the window
        e.releve(5, 1, J(2015, 10, 7), "15:50", "16:30"); // Wednesday: not this slot
        e.releve(5, 1, J(2015, 10, 9), "15:40", "16:30"); // entry before 15:45: outside
        // With 1, 2 and 5 October these seven days make ten chargeable days. The first nine reach
        // 18, so 20 October gets a line at 0.
        for (int jour : {8, 12, 13, 15, 16, 19, 20})
            e.releve(5, 1, J(2015, 10, jour), "15:50", "16:30");
        e.releve(5, 1, J(2015, 10, 19), "16:00", "16:50"); // second of a charged day: skipped
        TListeDetail lignes;
        // Ten charged days at 2 euros: capped at 18.
        QCOMPARE(e.p->CalculServiceSoir1(5, 10, e.marques.get(), &lignes, 2015), 18);
        // The first 0 is the five-minute stay of 2 October and the last is 20 October, beyond the
        // cap. The second reading of the 19th has no line, because that day was already charged.
        QCOMPARE(textes(lignes), (QStringList{"2", "0", "2", "2", "2", "2", "2", "2", "2", "2", "0"}));
        // The study mark of October: nothing for slot 1, lines at 0.
        e.marque(5, MARQUE_ETUDE, 10, 2015);
        QCOMPARE(e.p->CalculServiceSoir1(5, 10, e.marques.get(), &lignes, 2015), 0);
        // One line more than before: since nothing is charged, 19 October never counts as taken
        // and its second reading is listed as well.
        QCOMPARE(lignes.size(), std::size_t(12));
        for (const TLigneDetail &l : lignes)
            QCOMPARE(l.Texte, QStringLiteral("0"));
        // Null marks mean no study mark, so the full 18 is due again; the null list is accepted
        // too.
        QCOMPARE(e.p->CalculServiceSoir1(5, 10, nullptr, nullptr, 2015), 18);
        // A month without readings returns 0 and empties the list left by the previous call.
        QCOMPARE(e.p->CalculServiceSoir1(5, 11, e.marques.get(), &lignes, 2015), 0);
        QVERIFY(lignes.empty());
    }

    // Slot 2 starts at 17:00 and is counted independently of slot 1, so one long stay can be
    // charged in both.
    void eveningSlotTwo()
    {
        Ecole e;
        e.releve(6, 1, J(2015, 10, 5), "17:00", "17:50"); // slot 2 only
        e.releve(6, 1, J(2015, 10, 6), nullptr, "17:01"); // exit only after 17:00: both slots
        e.releve(6, 1, J(2015, 10, 8), "16:30", "18:30"); // both slots
        e.releve(6, 1, J(2015, 10, 9), "17:55", "18:00"); // five minutes: 0
        e.releve(6, 1, J(2015, 10, 9), nullptr, "18:10"); // both slots
        e.releve(6, 1, J(2015, 10, 7), "17:00", "17:50"); // Wednesday
        e.marque(6, MARQUE_ETUDE, 10, 2015);              // no effect on slot 2
        TListeDetail lignes;
        // Four charged days, the 5th, 6th, 8th and 9th, at 2 euros. The five-minute stay of the
        // 9th gives 0 without using up the day, so the 18:10 exit is still charged.
        QCOMPARE(e.p->CalculServiceSoir2(6, 10, &lignes, 2015), 8);
        QCOMPARE(textes(lignes), (QStringList{"2", "2", "2", "0", "2"}));
        // Slot 1 takes the 6th, 8th and 9th; an entry at 17:00 is already too late for it. Null
        // marks are passed because the study mark would bring this amount to 0.
        QCOMPARE(e.p->CalculServiceSoir1(6, 10, nullptr, &lignes, 2015), 6);
        QCOMPARE(textes(lignes), (QStringList{"2", "2", "2"}));
    }

    // A short Wednesday stay costs 2 and a long one 8, with a monthly cap of 18 for both together.
    // jours3 counts the short days charged and jours4 the long ones.
    void wednesdaySlots_data()
    {
        QTest::addColumn<QStringList>("releves"); // "day entry-exit"
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("jours3");
        QTest::addColumn<int>("jours4");
        QTest::addColumn<QStringList>("detail");
        // 2 + 8 + 8 reaches exactly 18, so all three days are counted, while the fourth is listed
        // at 0 and counted nowhere.
        QTest::newRow("courte, longue, longue, plafond")
            << QStringList{"7 12:20-13:50", "14 12:30-17:00", "21 12:30-16:00", "28 12:30-13:00"} << 18 << 1 << 2
            << QStringList{"2", "8", "8", "0"};
        // 16 euros plus an 8-euro day: clamped to 18, that day not counted.
        QTest::newRow("16 + 8 donne 18") << QStringList{"7 12:30-17:00", "14 12:30-17:00", "21 12:30-17:00",
                                                        "28 12:30-13:00"}
                                         << 18 << 0 << 2 << QStringList{"8", "8", "2", "0"};
        // Unlike the evening slots, an exit without an entry gives neither a charge nor a line
        // here.
        QTest::newRow("sortie seule: jamais") << QStringList{"7 -13:00"} << 0 << 0 << 0 << QStringList{};
        QTest::newRow("entrée avant 12:15: hors fenêtre") << QStringList{"7 12:10-13:00"} << 0 << 0 << 0
                                                          << QStringList{};
        // The five-minute stay gets a line at 0 but leaves the day free, so the second stay is
        // charged and counts as one short day.
        QTest::newRow("cinq minutes puis une vraie garde") << QStringList{"7 12:30-12:35", "7 12:40-13:30"} << 2 << 1
                                                           << 0 << QStringList{"0", "2"};
        QTest::newRow("un lundi: rien") << QStringList{"5 12:30-13:30"} << 0 << 0 << 0 << QStringList{};
    }
    void wednesdaySlots()
    {
        QFETCH(QStringList, releves);
        QFETCH(int, total);
        QFETCH(int, jours3);
        QFETCH(int, jours4);
        QFETCH(QStringList, detail);
        Ecole e;
        for (const QString &r : releves) {
            const QStringList jourHeures = r.split(QLatin1Char(' '));
            // A text such as "-13:00" splits into an empty first part, which becomes a null entry
            // time below.
            const QStringList heures = jourHeures.at(1).split(QLatin1Char('-'));
            // The byte arrays are named variables because constData() points into them; they have
            // to live until the reading has been built.
            const QByteArray entree = heures.at(0).toLatin1(), sortie = heures.at(1).toLatin1();
            e.releve(7, 1, J(2015, 10, jourHeures.at(0).toInt()), entree.isEmpty() ? nullptr : entree.constData(),
                     sortie.constData());
        }
        // Starting at -1 shows that the calculator sets both counters itself, even when the answer
        // is 0.
        int j3 = -1, j4 = -1;
        TListeDetail lignes;
        QCOMPARE(e.p->CalculServiceMercredi(7, 10, j3, j4, &lignes, 2015), total);
        QCOMPARE(j3, jours3);
        QCOMPARE(j4, jours4);
        QCOMPARE(textes(lignes), detail);
    }

    // The year argument is the school year: month 2 of 2015 means February 2016, and month 2 of
    // 2014 means February 2015. Each call must find one of the two readings and charge 2.
    void schoolMonthsAndFixedAmounts()
    {
        Ecole e;
        e.releve(8, 1, J(2016, 2, 1), "15:50", "16:30"); // February of school year 2015
        e.releve(8, 1, J(2015, 2, 2), "15:50", "16:30"); // February of the year before
        QCOMPARE(e.p->CalculServiceSoir1(8, 2, nullptr, nullptr, 2015), 2);
        QCOMPARE(e.p->CalculServiceSoir1(8, 2, nullptr, nullptr, 2014), 2);
        // There is no month 13, and the result is 0 rather than a reading from some wrapped month.
        QCOMPARE(e.p->CalculServiceSoir1(8, 13, nullptr, nullptr, 2015), 0);
        e.marque(8, MARQUE_MIDI_DOMICILE, 10, 2015);
        e.marque(8, MARQUE_FORFAIT, 11, 2015);
        e.marque(8, MARQUE_ETUDE, 12, 2015);
        const TPresencesParticulieres *m = e.marques.get();
        // The noon amount is 15 unless the month carries the midday-at-home or the flat-rate mark.
        // The study mark of December does not waive it, and a pupil without marks pays it.
        QCOMPARE(e.p->CalculForfaitMidi(8, 10, m, 2015), 0);
        QCOMPARE(e.p->CalculForfaitMidi(8, 11, m, 2015), 0);
        QCOMPARE(e.p->CalculForfaitMidi(8, 12, m, 2015), 15);
        QCOMPARE(e.p->CalculForfaitMidi(9, 10, m, 2015), 15);
        // The study amount works the other way round: 25 only in a month with the study mark,
        // otherwise 0.
        QCOMPARE(e.p->CalculForfaitEtude(8, 12, m, 2015), 25);
        QCOMPARE(e.p->CalculForfaitEtude(8, 10, m, 2015), 0);
        // With null marks each amount falls back to its unmarked value: 0 for study and 15 for
        // noon.
        QCOMPARE(e.p->CalculForfaitEtude(8, 12, nullptr, 2015), 0);
        QCOMPARE(e.p->CalculForfaitMidi(8, 10, nullptr, 2015), 15);
    }

    // Checks that the monthly summary combines the separate calculators for one pupil and
    // restricts them to October: the November morning of the same pupil must not appear in Matin.
    void wholeMonthOfAPupil()
    {
        Ecole e;
        remplitEleves(e);
        // Both times are inside the evening band, so the stay runs from its own entry: 15:50 to
        // 16:30 is 40 minutes, three started quarter hours at 0.30. It also adds a third day to
        // slot 1.
        e.releve(1, 1, J(2015, 10, 8), "15:50", "16:30");
        const TCoutsServices c =
            CalculCoutsMois(*e.p, {1, false, 2}, 10, 2015, 0, e.inscriptions.get(), e.marques.get());
        TCoutsServices attendu;
        attendu.Matin = M("1.50");
        attendu.Midi = M("5.00");
        attendu.Soir = M("4.20") + M("0.90"); // the Thursday reading: three started quarter hours
        attendu.Mercredi = M("4.00");
        attendu.Etude = M("1.50");
        attendu.Repas = M("7.00");
        attendu.Soupe = M("0.80");
        attendu.ServiceSoir1 = 6;    // Monday 5 (exit 17:00), Tuesday 6 (exit 17:30), Thursday 8
        attendu.ServiceSoir2 = 2;    // Tuesday 6 only: an exit at 17:00 is not after 17:00
        attendu.ServiceMercredi = 8; // Wednesday 7, 12:40-16:10: slot 4
        attendu.JoursMercredi1 = 0;
        attendu.JoursMercredi2 = 1;
        attendu.ForfaitMidi = 15;
        attendu.ForfaitEtude = 0;
        // Comparing field by field first makes a failure name the amount that differs; the final
        // equality covers the fields not listed here, such as the two fixed amounts.
        QCOMPARE(c.Matin, attendu.Matin);
        QCOMPARE(c.Midi, attendu.Midi);
        QCOMPARE(c.Soir, attendu.Soir);
        QCOMPARE(c.Mercredi, attendu.Mercredi);
        QCOMPARE(c.Etude, attendu.Etude);
        QCOMPARE(c.Repas, attendu.Repas);
        QCOMPARE(c.Soupe, attendu.Soupe);
        QCOMPARE(c.ServiceSoir1, attendu.ServiceSoir1);
        QCOMPARE(c.ServiceSoir2, attendu.ServiceSoir2);
        QCOMPARE(c.ServiceMercredi, attendu.ServiceMercredi);
        QCOMPARE(c.JoursMercredi2, attendu.JoursMercredi2);
        QVERIFY(c == attendu);
    }

    // The format has a decimal comma, no trailing zeros and no comma for whole amounts, as in the
    // expected detail lines. Four decimals must survive without rounding, and the sign is kept.
    void decimalTexts()
    {
        QCOMPARE(TexteDecimal(M("3.50")), QStringLiteral("3,5"));
        QCOMPARE(TexteDecimal(M("2")), QStringLiteral("2"));
        QCOMPARE(TexteDecimal(M("0")), QStringLiteral("0"));
        QCOMPARE(TexteDecimal(M("-0.75")), QStringLiteral("-0,75"));
        QCOMPARE(TexteDecimal(M("0.0125")), QStringLiteral("0,0125"));
        QCOMPARE(TexteDecimal(M("10.10")), QStringLiteral("10,1"));
    }
};

// The tests need no display, so the guiless main is enough. The moc include that follows is
// required because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestCalculCouts)
#include "tst_CalculCouts.moc"
