// The classic invoice's data on the invoices' school (FixtureFacture): which
// lines, totals and communication each pupil gets for a period, with
// reminders or arrears; the period caption; the amounts' two decimals; the
// services block's settled months and cut to cents on priced costs of our own.
#include "FixtureFacture.h"
#include "TestDatabase.h"

#include "core/model/CalculSolde.h"
#include "core/model/Classe_ActiviteEleve.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Paiement.h"
#include "core/model/Classe_Presence.h"
#include "core/model/DocumentEleve.h"
#include "core/model/FactureClassique.h"
#include "core/model/Kalistra_Global.h"
#include "core/reports/RapportDonnees.h"

#include "core/toolbox/ToolBox.h"

#include <QLocale>
#include <QMap>
#include <QTest>

using namespace FixtureFacture;

namespace {
QDate J(int a, int m, int j) { return QDate(a, m, j); }

// The tree as lines: "pupil | total | reçu x | communication", then
// "  heading sub-total" and "    line amount".
QStringList texte(const TArbreRapport &arbre)
{
    // The tree is flattened so that a whole invoice compares as one list. An empty payment or
    // communication drops its part of the pupil's line instead of leaving a blank between bars, so
    // an expected line without "reçu" also checks that no payment is shown.
    QStringList l;
    for (int i = 0; i < arbre.NombreRacines(); ++i) {
        const TNoeudRapport *e = arbre.Racine(i);
        QStringList p{e->Texte(), e->Valeur(QStringLiteral("TotalGeneral"))};
        if (!e->Valeur(QStringLiteral("Paiement")).isEmpty())
            p << QStringLiteral("reçu ") + e->Valeur(QStringLiteral("Paiement"));
        if (!e->Valeur(QStringLiteral("Communication")).isEmpty())
            p << e->Valeur(QStringLiteral("Communication"));
        l << p.join(QStringLiteral(" | "));
        for (int c = 0; c < e->NombreEnfants(); ++c) {
            const TNoeudRapport *cat = e->Enfant(c);
            l << QStringLiteral("  ") + cat->Valeur(QStringLiteral("TypeFrais")) + QLatin1Char(' ')
                     + cat->Valeur(QStringLiteral("TotalFrais"));
            for (int k = 0; k < cat->NombreEnfants(); ++k)
                l << QStringLiteral("    ") + cat->Enfant(k)->Valeur(QStringLiteral("NomService")) + QLatin1Char(' ')
                         + cat->Enfant(k)->Valeur(QStringLiteral("Total"));
        }
    }
    return l;
}

// Costs of our own, month by month: a period costs the sum of the months
// lying wholly inside it.
class TCoutsParMois final : public TCalculateursPresences
{
public:
    QMap<int, TCoutsPresences> Mois; // calendar month -> costs in school year N
    // The pupil is ignored: whoever is asked for gets the same costs. From 1 October to 30
    // November months 10 and 11 are added, while 1 to 30 October gives zero, because October ends
    // on the 31st, after the period does.
    TCoutsPresences Calcule(const TEleveSolde &, int annee, const QDate &debut, const QDate &fin) const override
    {
        TCoutsPresences t;
        for (auto it = Mois.constBegin(); it != Mois.constEnd(); ++it) {
            QDate du, au;
            // The school year and the calendar month together give the month's first and last day;
            // a key is thus a calendar month (10 for October), not a rank within the school year.
            MonthRange(it.key(), annee, du, au);
            if (du < debut || au > fin)
                continue;
            t.GarderieMatin += it->GarderieMatin;
            t.GarderieMidi += it->GarderieMidi;
            t.GarderieSoir += it->GarderieSoir;
            t.GarderieMercredi += it->GarderieMercredi;
            t.Repas += it->Repas;
            t.Soupe += it->Soupe;
            t.Etude += it->Etude;
        }
        return t;
    }
};

// The parsed result is dereferenced at once, so the text must be a valid amount, written with a
// decimal comma as in "1,2399".
TMoney M(const char *texte) { return *TMoney::Parse(QString::fromUtf8(texte)); }

// Loads the invoices' school into the global state for the life of one object and empties that
// state afterwards. One instance at a time: the constructor fills the single GlobalVar() and the
// destructor resets it for everybody.
struct Ecole
{
    Ecole()
    {
        // The school has to be written before it is loaded, since the global collections are
        // filled from this database.
        Ecrit(db);
        Charge(GlobalVar(), db);
    }
    ~Ecole()
    {
        // The collections go first, then the global is replaced by a blank one. Both happen in the
        // destructor's body, when the members are still alive, so the database is open while the
        // collections are released.
        GlobalVar().LibereCollections();
        GlobalVar() = TGlobalVar{};
    }
    // Keeps the order of the keys asked for, which is the order the expected invoices are listed
    // in. The pupils are borrowed from the global register, so the list must not be used after
    // this object is gone.
    QList<TEleve *> eleves(const QList<int> &ids)
    {
        QList<TEleve *> l;
        for (int id : ids)
            l << GlobalVar().Eleves->TrouveEleve(id);
        return l;
    }
    // Takes the same path for every case: parameters, costs drawn from the loaded presences and
    // activities, the filled tree, then its text. A null date means that no payment date was
    // chosen.
    QStringList facture(const QList<int> &ids, const QDate &debut, const QDate &fin, bool arrieres,
                        const QString &texte10 = QString(), const QDate &date = QDate())
    {
        TParametresFactureClassique p;
        p.AnneeScolaire = N;
        p.Debut = debut;
        p.Fin = fin;
        p.Arrieres = arrieres;
        p.TexteFacture = texte10;
        p.DatePaiement = date;
        const TGlobalVar &g = GlobalVar();
        const TCoutsPresencesAnnee couts(*g.Presences, g.ModeActivites, g.ActivitesEleves.get());
        TArbreRapport arbre;
        RemplitFactureClassique(arbre, eleves(ids), p, couts);
        return texte(arbre);
    }
    TestDatabase db;
    TestInteraction ui;
};
} // namespace

class TestFactureClassique : public QObject
{
    Q_OBJECT
private slots:
    void periodCaption_data()
    {
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<QString>("attendu");
        // The caption is asked for school year 2015 in every row. A whole month from September to
        // June is named, and 1 September to 30 June is the school year; other periods are spelled
        // out by their two dates.
        QTest::newRow("September") << J(2015, 9, 1) << J(2015, 9, 30) << "du mois de septembre 2015";
        QTest::newRow("December") << J(2015, 12, 1) << J(2015, 12, 31) << "du mois de décembre 2015";
        QTest::newRow("January, next calendar year") << J(2016, 1, 1) << J(2016, 1, 31) << "du mois de janvier 2016";
        // 2016 is a leap year, so the 29th is the month's last day and the period counts as a
        // whole month. The phrase has no "de" here, unlike the other months.
        QTest::newRow("February, phrase as listed") << J(2016, 2, 1) << J(2016, 2, 29) << "du mois février 2016";
        QTest::newRow("June") << J(2016, 6, 1) << J(2016, 6, 30) << "du mois de juin 2016";
        QTest::newRow("whole school year") << J(2015, 9, 1) << J(2016, 6, 30) << "de l'année scolaire 2015 - 2016";
        QTest::newRow("two months") << J(2015, 9, 1) << J(2015, 10, 31) << "du 1 septembre 2015 au 31 octobre 2015";
        // October has 31 days: stopping on the 30th makes the period a part of a month, so both
        // dates are printed.
        QTest::newRow("part of a month") << J(2015, 10, 1) << J(2015, 10, 30) << "du 1 octobre 2015 au 30 octobre 2015";
        // July and August are whole months too but lie outside September to June, so they get
        // dates instead of a month's name.
        QTest::newRow("July") << J(2016, 7, 1) << J(2016, 7, 31) << "du 1 juillet 2016 au 31 juillet 2016";
        QTest::newRow("August") << J(2016, 8, 1) << J(2016, 8, 31) << "du 1 août 2016 au 31 août 2016";
        QTest::newRow("July before the year") << J(2015, 7, 1) << J(2015, 7, 31) << "du 1 juillet 2015 au 31 juillet 2015";
    }
    void periodCaption()
    {
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QFETCH(QString, attendu);
        QCOMPARE(DonneLibellePeriode(2015, debut, fin), attendu);
    }

    // Two decimals after a comma whatever the locale, an exact half cent
    // away from zero.
    void amounts_data()
    {
        QTest::addColumn<qint64>("unites");
        QTest::addColumn<QString>("attendu");
        // One unit is a ten-thousandth: 50000 units are 5,00 and 50 units are half a cent. The
        // pairs 50 and 49, with either sign, sit on both sides of the rounding limit.
        QTest::newRow("whole") << qint64(50000) << "5,00";
        QTest::newRow("half cent up") << qint64(50) << "0,01";
        QTest::newRow("half cent down, negative") << qint64(-50) << "-0,01";
        QTest::newRow("below half") << qint64(49) << "0,00";
        // A negative amount that rounds to nothing must lose its sign: "0,00", not "-0,00".
        QTest::newRow("below half, negative") << qint64(-49) << "0,00";
        QTest::newRow("1,2350") << qint64(12350) << "1,24";
        QTest::newRow("1,2349") << qint64(12349) << "1,23";
        QTest::newRow("thousands, no separator") << qint64(12345678) << "1234,57";
    }
    void amounts()
    {
        QFETCH(qint64, unites);
        QFETCH(QString, attendu);
        // The United States locale writes a decimal point and the other two a comma, and all three
        // group thousands; the expected text is the same for each, so none of this may leak into
        // the document.
        for (const QLocale &l : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::French, QLocale::Belgium),
                                 QLocale(QLocale::German, QLocale::Germany)}) {
            QLocale::setDefault(l);
            QCOMPARE(MontantDocument(TMoney::FromUnits(unites)), attendu);
        }
        // The default locale belongs to the whole process and the loop ends on the German one, so
        // the C locale is set for the tests that follow.
        QLocale::setDefault(QLocale::c());
    }

    // The classic invoice cuts morning, evening and Wednesday care to whole
    // cents towards zero, and nothing else.
    void servicesCutToCents()
    {
        TestDatabase db;
        TPaiements paiements(2015, db.Db());
        TCoutsParMois couts;
        TCoutsPresences &o = couts.Mois[10];
        // Morning and midday get the same 1,2399 on purpose: the first must come out as 1,23 and
        // the second untouched. Rounding would have given 1,24, so the value also tells cutting
        // from rounding.
        o.GarderieMatin = M("1,2399");
        o.GarderieMidi = M("1,2399");
        o.GarderieSoir = M("2,0099");
        // Under one cent, this is cut to nothing at all, which gives the tree below a line of zero
        // to leave out.
        o.GarderieMercredi = M("0,0099");
        o.Repas = M("3,3333");
        o.Soupe = M("0,0050");
        o.Etude = M("1,9999");
        TEleveSolde e;
        e.ID = 42;
        // No payment was added, so October is not settled and nothing is taken off the costs: any
        // difference in the totals comes from the cut alone.
        const TSoldeEleve solde(e, 2015, nullptr, &paiements, false, &couts);
        TOptionsServices options;
        options.CoupeAuCentime = true;
        const auto l = CalculeLignesServices(couts, e, solde, 2015, J(2015, 10, 1), J(2015, 10, 31), options);
        QCOMPARE(l[SERVICE_MATIN].Total, M("1,23"));
        QCOMPARE(l[SERVICE_MIDI].Total, M("1,2399"));
        QCOMPARE(l[SERVICE_SOIR].Total, M("2,00"));
        QCOMPARE(l[SERVICE_MERCREDI].Total, TMoney());
        QCOMPARE(l[SERVICE_REPAS].Total, M("3,3333"));
        QCOMPARE(l[SERVICE_SOUPE].Total, M("0,0050"));
        QCOMPARE(l[SERVICE_ETUDE].Total, M("1,9999"));
        // The same costs and period with the option off: the morning's 1,2399 survives, so the cut
        // depends on the option and is not part of the cost calculation.
        options.CoupeAuCentime = false;
        const auto sans = CalculeLignesServices(couts, e, solde, 2015, J(2015, 10, 1), J(2015, 10, 31), options);
        QCOMPARE(sans[SERVICE_MATIN].Total, M("1,2399"));

        // In the tree: a line of 0 (Wednesday) is left out, the others with two decimals.
        TNoeudRapport categorie(QStringLiteral("Services"));
        // The returned sum keeps four decimals: 1,23 + 1,2399 + 2,00 + 3,3333 + 0,0050 + 1,9999 =
        // 9,8081. Only the printed lines are rounded, so a sub-total must be built from this value
        // and not from the texts.
        QCOMPARE(AjouteLignesServices(&categorie, l, SERVICE_MATIN, SERVICE_ETUDE), M("9,8081"));
        QStringList lignes;
        for (int i = 0; i < categorie.NombreEnfants(); ++i)
            lignes << categorie.Enfant(i)->Texte() + QLatin1Char('|') + categorie.Enfant(i)->Valeur(QStringLiteral("NomService"))
                          + QLatin1Char('|') + categorie.Enfant(i)->Valeur(QStringLiteral("Total"));
        // Care and study carry their name both as the node's text and as "NomService"; hot meals
        // and soups have an empty text and are named by "NomService" alone.
        QCOMPARE(lignes, QStringList({"Garderies du matin|Garderies du matin|1,23", "Garderies du midi|Garderies du midi|1,24",
                                      "Garderies du soir|Garderies du soir|2,00", "|Repas chaud|3,33", "|Soupes|0,01",
                                      "Etudes|Etudes|2,00"}));
    }

    // A month settled by its services payment takes its own cost of each
    // line off: another month's cost stays, whatever the payment's amount.
    void servicesSettledMonth_data()
    {
        QTest::addColumn<QString>("paye");     // October's services payment
        QTest::addColumn<QStringList>("attendu"); // Wednesday, meals, morning care over October-November
        // October costs 5 + 6,50 + 1 = 12,50. Paid exactly, it leaves November's 7, 3,25 and 2;
        // otherwise both months add up to 12, 9,75 and 3.
        QTest::newRow("October settled") << "12,50" << QStringList{"7,00", "3,25", "2,00"};
        QTest::newRow("October short by a cent") << "12,49" << QStringList{"12,00", "9,75", "3,00"};
        // Settled means equal to the cost, not at least equal: 13,00 against 12,50 leaves
        // October's lines in place, just as 12,49 does.
        QTest::newRow("October paid above its cost") << "13,00" << QStringList{"12,00", "9,75", "3,00"};
        QTest::newRow("October unpaid") << "0" << QStringList{"12,00", "9,75", "3,00"};
    }
    void servicesSettledMonth()
    {
        QFETCH(QString, paye);
        QFETCH(QStringList, attendu);
        TestDatabase db;
        TPaiements paiements(2015, db.Db());
        // The "0" row adds no payment at all, rather than a payment of nothing.
        if (M(qPrintable(paye)) > TMoney()) {
            auto *p = new TPaiement;
            p->ELEVE_ID = 42;
            p->TYPE_PAIEMENT = PAIEMENT_SERVICES_MOIS;
            p->MOIS = 10;
            p->ANNEE = 2015;
            p->MONTANT = M(qPrintable(paye));
            paiements.AjoutePaiementServices(p);
        }
        TCoutsParMois couts;
        couts.Mois[10].GarderieMercredi = M("5");
        couts.Mois[10].Repas = M("6,50");
        couts.Mois[10].GarderieMatin = M("1");
        couts.Mois[11].GarderieMercredi = M("7");
        couts.Mois[11].Repas = M("3,25");
        couts.Mois[11].GarderieMatin = M("2");
        // Study exists in November only, so settling October must neither lower it nor turn it
        // negative.
        couts.Mois[11].Etude = M("4");
        TEleveSolde e;
        e.ID = 42;
        const TSoldeEleve solde(e, 2015, nullptr, &paiements, false, &couts);
        const auto l = CalculeLignesServices(couts, e, solde, 2015, J(2015, 10, 1), J(2015, 11, 30), {});
        // CoupeAuCentime is left at its default here; the amounts are whole cents in any case, so
        // the cut could not change them.
        QCOMPARE(QStringList({MontantDocument(l[SERVICE_MERCREDI].Total), MontantDocument(l[SERVICE_REPAS].Total),
                              MontantDocument(l[SERVICE_MATIN].Total)}),
                 attendu);
        // November is not settled: study, with nothing in October, keeps its whole cost.
        QCOMPARE(l[SERVICE_ETUDE].Total, M("4"));
    }

    // "Gratuité des services": care and study are left out, meals and soups stay.
    void freeServices()
    {
        TestDatabase db;
        TPaiements paiements(2015, db.Db());
        TCoutsParMois couts;
        // The seven values follow the order in which the struct declares its fields, not the order
        // used in TCoutsParMois. The expected 13 can only be 6 + 7, so meals and soups are the
        // last two; reordering the fields would change what this test sets.
        couts.Mois[10] = {M("1"), M("2"), M("3"), M("4"), M("5"), M("6"), M("7")};
        TEleveSolde e;
        e.ID = 42;
        // This flag on the pupil is what makes the services free; there is no payment, so no line
        // disappears by being settled.
        e.FLG_3E_ENFANT = true;
        const TSoldeEleve solde(e, 2015, nullptr, &paiements, false, &couts);
        const auto l = CalculeLignesServices(couts, e, solde, 2015, J(2015, 10, 1), J(2015, 10, 31), {});
        TNoeudRapport categorie(QStringLiteral("Services"));
        QCOMPARE(AjouteLignesServices(&categorie, l, SERVICE_MATIN, SERVICE_ETUDE), M("13"));
        QCOMPARE(categorie.NombreEnfants(), 2);
        QCOMPARE(categorie.Enfant(0)->Valeur(QStringLiteral("NomService")), QStringLiteral("Repas chaud"));
        QCOMPARE(categorie.Enfant(1)->Valeur(QStringLiteral("NomService")), QStringLiteral("Soupes"));
    }

    // (period, setting 42, payment date) -> what each pupil is invoiced.
    // DUPONT's September: "Inscription" 50 less its free payment of 20, and
    // 6,50 of meals: reminded 36,50 (its free payment counted once).
    // LEROY's September is settled by its services payment: no reminder, no
    // arrears, and over two months its meals of September come off.
    void classicInvoice_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<bool>("arrieres");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("attendu");
        // Six pupils are asked for but four are expected in October: BERNARD has nothing left to
        // pay, and ZOLA, struck off, is left out of a group while still invoiced when asked for
        // alone.
        const QList<int> tous{DUPONT, LEROY, PETIT, BERNARD, ZOLA, MOREAU};
        const QStringList octobre{
            "Frais obligatoires 25,00", "Photo 25,00", "Frais non obligatoires 12,50", "Excursion 12,50",
            "Services 19,00", "Piscine 6,00", "Repas chaud 13,00"};
        // Restores the indentation that the tree's text has: two spaces before a heading, four
        // before a line. Headings are recognised by their first word, so a new heading must be
        // added here, and no ordinary line may begin with one of these words.
        auto indente = [](const QStringList &l) {
            QStringList r;
            for (const QString &t : l)
                r << (t.startsWith(QStringLiteral("Frais")) || t.startsWith(QStringLiteral("Services"))
                              || t.startsWith(QStringLiteral("Rappel")) || t.startsWith(QStringLiteral("Arriérés"))
                          ? QStringLiteral("  ")
                          : QStringLiteral("    "))
                         + t;
            return r;
        };
        // LEROY, PETIT and MOREAU owe the same October services with reminders or with arrears;
        // only the end of their line changes. %1, %2 and %3 hold the place for it.
        const QStringList autresOctobre = QStringList{"LEROY Emma | 13,74%1"} + indente({"Services 13,74", "Garderies du matin 3,99", "Repas chaud 9,75"})
                                          + QStringList{"PETIT Jules | 3,25%2"} + indente({"Services 3,25", "Repas chaud 3,25"})
                                          + QStringList{"MOREAU Hugo | 2,00%3"} + indente({"Services 2,00", "Garderies du matin 2,00"});
        // Puts each pupil's ending in place of its marker. In "%%1" only the "%1" is filled by
        // arg, which leaves "%" followed by the number. Beyond nine endings "%1" would also match
        // the start of "%10".
        auto avec = [](QStringList l, const QStringList &suffixes) {
            for (QString &t : l)
                for (int i = 0; i < suffixes.size(); ++i)
                    t.replace(QStringLiteral("%%1").arg(i + 1), suffixes[i]);
            return l;
        };
        // With no payment date chosen its marker stays in the text as it is, and so does the
        // school's name marker; only the communication is filled in.
        const QString txt = QStringLiteral(" | Payer avec +++%1+++ le [DatePaiementFacture] [EcoleNom]");

        // DUPONT's October charges are 25 + 12,50 + 19 = 56,50. With the 36,50 reminded for
        // September and the 20 received in October, 56,50 + 36,50 - 20 = 73,00.
        QTest::newRow("October, reminders")
            << tous << J(2025, 10, 1) << J(2025, 10, 31) << false << QDate()
            << QStringList{"DUPONT Marie | 73,00 | reçu 20,00" + txt.arg("000/0110/25159")}
                   + indente(octobre + QStringList{"Rappel 36,50", "Septembre 36,50"})
                   + avec(autresOctobre, {txt.arg("000/0310/25145"), txt.arg("000/0410/25138"), txt.arg("000/0810/25110")});
        const QString daté = QStringLiteral(" | Payer avec +++%1+++ le mardi 21 octobre 2025 [EcoleNom]");
        // Arrears cover the school year up to the day before the period: 56,50 invoiced less 20
        // received is 36,50. October's own payment is neither shown nor deducted in this mode, so
        // the total is 56,50 + 36,50 = 93,00 and not 73,00.
        QTest::newRow("October, arrears, payment date")
            << tous << J(2025, 10, 1) << J(2025, 10, 31) << true << J(2025, 10, 21)
            << QStringList{"DUPONT Marie | 93,00" + daté.arg("000/0110/25159")}
                   + indente(octobre + QStringList{
                         "Arriérés 36,50",
                         "Total des factures émises du 1 septembre 2025 au 30 septembre 2025 56,50",
                         "Total des paiements reçus du 1 septembre 2025 au 30 septembre 2025 -20,00"})
                   + avec(autresOctobre, {daté.arg("000/0310/25145"), daté.arg("000/0410/25138"), daté.arg("000/0810/25110")});
        // The two spaces after "avec" are expected: the communication's marker is replaced by
        // nothing, and the spaces around it remain.
        const QString sansCom = QStringLiteral(" | Payer avec  le [DatePaiementFacture] [EcoleNom]");
        // The period starts with the school year, so nothing earlier can be reminded. DUPONT has
        // 75 + 12,50 + 25,50 = 113 less 40 received, again 73,00. LEROY's 13,74 equals October
        // alone, September being settled.
        QTest::newRow("September-October: no communication")
            << QList<int>{DUPONT, LEROY} << J(2025, 9, 1) << J(2025, 10, 31) << false << QDate()
            << QStringList{"DUPONT Marie | 73,00 | reçu 40,00" + sansCom}
                   + indente({"Frais obligatoires 75,00", "Photo 25,00", "Inscription 50,00", "Frais non obligatoires 12,50",
                              "Excursion 12,50", "Services 25,50", "Piscine 6,00", "Repas chaud 19,50"})
                   + QStringList{"LEROY Emma | 13,74" + sansCom}
                   + indente({"Services 13,74", "Garderies du matin 3,99", "Repas chaud 9,75"});
        // Each unpaid month gets its own reminder line: DUPONT's 36,50 + 36,50 plus the 15 of
        // November make 88,00. LEROY is reminded 13,75, a cent above October's invoice of 13,74,
        // where the morning care line is cut to cents; the two need not agree.
        QTest::newRow("November: September and October reminded, never December")
            << tous << J(2025, 11, 1) << J(2025, 11, 30) << false << QDate()
            << QStringList{"DUPONT Marie | 88,00" + txt.arg("000/0111/25189")}
                   + indente({"Frais obligatoires 15,00", "Souper 15,00", "Rappel 73,00", "Septembre 36,50",
                              "Octobre 36,50"})
                   + QStringList{"LEROY Emma | 13,75" + txt.arg("000/0311/25175")}
                   + indente({"Rappel 13,75", "Octobre 13,75"})
                   + QStringList{"PETIT Jules | 3,25" + txt.arg("000/0411/25168")}
                   + indente({"Rappel 3,25", "Octobre 3,25"})
                   + QStringList{"MOREAU Hugo | 2,00" + txt.arg("000/0811/25140")}
                   + indente({"Rappel 2,00", "Octobre 2,00"});
        QTest::newRow("struck-off pupil asked alone")
            << QList<int>{ZOLA} << J(2025, 10, 1) << J(2025, 10, 31) << false << QDate()
            << QStringList{"ZOLA Léa | 25,00" + txt.arg("000/0710/25117")} + indente({"Frais obligatoires 25,00", "Photo 25,00"});
        // No day of the school year precedes the period, so there is no arrears heading. The
        // payments received are not deducted either: 90 + 12,50 + 25,50 = 128,00.
        QTest::newRow("from 1 September, arrears: none")
            << QList<int>{DUPONT} << J(2025, 9, 1) << J(2026, 6, 30) << true << QDate()
            << QStringList{"DUPONT Marie | 128,00" + sansCom}
                   + indente({"Frais obligatoires 90,00", "Photo 25,00", "Souper 15,00", "Inscription 50,00",
                              "Frais non obligatoires 12,50", "Excursion 12,50", "Services 25,50", "Piscine 6,00",
                              "Repas chaud 19,50"});
        // 3,25 of meals less 30 received gives -26,75. A negative balance is still printed,
        // whereas BERNARD's, with nothing left, is not.
        QTest::newRow("payments above charges: printed, negative")
            << QList<int>{ROY, BERNARD} << J(2025, 10, 1) << J(2025, 10, 31) << false << QDate()
            << QStringList{"ROY Nina | -26,75 | reçu 30,00" + txt.arg("000/0910/25103")}
                   + indente({"Services 3,25", "Repas chaud 3,25"});
        QTest::newRow("nothing left to pay") << QList<int>{BERNARD} << J(2025, 10, 1) << J(2025, 10, 31) << false
                                             << QDate() << QStringList();
    }
    void classicInvoice()
    {
        QFETCH(QList<int>, ids);
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QFETCH(bool, arrieres);
        QFETCH(QDate, date);
        QFETCH(QStringList, attendu);
        // A fresh school is built for every row, so no row can see what another one left in the
        // database or the global state.
        Ecole e;
        const QStringList obtenu = e.facture(ids, debut, fin, arrieres,
                                             QStringLiteral("Payer avec [ComStructParFacture] le [DatePaiementFacture] [EcoleNom]"),
                                             date);
        // The comparison reports only where two lists first differ, so the whole text is printed
        // beforehand to show the full invoice.
        if (obtenu != attendu)
            qDebug().noquote() << obtenu.join(QLatin1Char('\n'));
        QCOMPARE(obtenu, attendu);
        QVERIFY(e.ui.Avertissements.isEmpty());
    }
};

QTEST_MAIN(TestFactureClassique)
#include "tst_FactureClassique.moc"
