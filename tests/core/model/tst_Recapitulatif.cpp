// The balance lists of the statistics screen on the two-year fixture school:
// who is listed for each period and part with which amount, the printed
// titles, the exports read back as bytes, and the carry-over of the balances
// into the next school year read back from both years.
#include "FixtureRecapitulatif.h"
#include "TestDatabase.h"

#include "core/model/CalculSolde.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Kalistra_Global.h"
#include "core/model/Recapitulatif.h"
#include "core/toolbox/FichierCsv.h"

#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <QTest>

using namespace FixtureRecapitulatif;

namespace {
// One freshly written school with one year loaded from it. Members are destroyed in reverse order,
// so the loaded year goes before the database it came from. Each test builds its own, which lets
// the carry-over tests write freely.
struct Ecole
{
    explicit Ecole(bool provision = false)
    {
        // The rows must exist before the year is loaded, since the load reads them into memory.
        Ecrit(db, provision);
        ChargeAnnee(g, db);
    }
    TestDatabase db;
    TestInteraction ui;
    TGlobalVar g;
    TEleves &eleves() { return *g.Eleves; }
};

// "NOM Prénom=amount|..." in list order.
QString decrit(const TListeSoldes &l)
{
    // Names, amounts and order are compared as one text, so a failure shows the whole list; an
    // empty list gives an empty text.
    QStringList s;
    for (const TLigneSolde &r : l.Lignes)
        s << r.Eleve->DonneNomPrenom() + QLatin1Char('=') + r.Montant.ToText();
    return s.join(QLatin1Char('|'));
}

// The carry-over lines stored, "pupil year remark amount month family", by key.
QStringList lignesReport(TestDatabase &db)
{
    QSqlQuery q(db.Db());
    // Keys above 1000 single out the lines the carry-over adds. The payment booked with key 900 in
    // the workstation test stays out for the same reason.
    q.exec(QStringLiteral("SELECT ELEVE_ID, ANNEE_SCOLAIRE, REMARQUE, MONTANT_VERSE, MOIS, TYPE_FAMILLE_FRAIS, "
                          "LISTEFRAIS_ID, GROUPE_FRAIS_ID, EXTRAIT_ID FROM FRAIS_ELEVE WHERE FRAIS_ELEVE_ID > 1000 "
                          "ORDER BY FRAIS_ELEVE_ID"));
    QStringList l;
    // A carry-over line must belong to no fee list, fee group or bank extract. If one is set, "
    // !libre" is appended and the comparison fails without needing three more columns in each
    // expected text.
    while (q.next())
        l << QStringLiteral("%1 %2 %3 %4 %5 %6%7")
                 .arg(q.value(0).toInt())
                 .arg(q.value(1).toInt())
                 .arg(q.value(2).toString(), TMoney::FromSql(q.value(3)).ToText())
                 .arg(q.value(4).toInt())
                 .arg(q.value(5).toInt())
                 .arg(q.value(6).isNull() && q.value(7).isNull() && q.value(8).toInt() == 0 ? QString()
                                                                                             : QStringLiteral(" !libre"));
    return l;
}

// The pointers still belong to the loaded year, so the result must not outlive it.
std::vector<TEleve *> pupilsOf(const TListeSoldes &l)
{
    std::vector<TEleve *> v;
    for (const TLigneSolde &r : l.Lignes)
        v.push_back(r.Eleve);
    return v;
}

QByteArray lit(const QString &fichier)
{
    QFile f(fichier);
    // An unreadable file gives a text that no expected content equals, so the test fails with a
    // visible reason.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(illisible)");
}

// Positive balances are labelled Transfert and negative ones Report. The G texts go on the line of
// the new year, the N texts on the line of the old one.
const QString kTransfertG = QStringLiteral("Transfert de l'année scolaire 2024-2025");
const QString kTransfertN = QStringLiteral("Transfert vers l'année scolaire 2025-2026");
const QString kReportG = QStringLiteral("Report de l'année scolaire 2024-2025");
const QString kReportN = QStringLiteral("Report vers l'année scolaire 2025-2026");
// Must stay in step with the layout of lignesReport. The closing 1 is the fee family expected from
// runs made with VERSEMENT_FRAIS.
QString ligneR(int eleve, int annee, const QString &remarque, const char *montant, int mois)
{
    return QStringLiteral("%1 %2 %3 %4 %5 1").arg(eleve).arg(annee).arg(remarque, QString::fromLatin1(montant)).arg(mois);
}
} // namespace

class TestRecapitulatif : public QObject
{
    Q_OBJECT
private slots:
    void monthBoxes()
    {
        // The position in this list is the month index used throughout: 0 is September, 9 is June.
        QCOMPARE(LibellesMoisRecapitulatif(),
                 (QStringList{"Septembre", "Octobre", "Novembre", "Décembre", "Janvier", "Février", "Mars", "Avril",
                              "Mai", "Juin"}));
        // Same positions as the months, but each names the first day of its month, which is itself
        // outside the period.
        QCOMPARE(LibellesJusquauMois(),
                 (QStringList{"1er septembre", "1er octobre", "1er novembre", "1er décembre", "1er janvier",
                              "1er février", "1er mars", "1er avril", "1er mai", "1er juin"}));
    }

    void todaysMonth_data()
    {
        QTest::addColumn<QDate>("jour");
        QTest::addColumn<int>("index");
        QTest::newRow("1 septembre") << QDate(2024, 9, 1) << 0;
        QTest::newRow("31 décembre") << QDate(2024, 12, 31) << 3;
        QTest::newRow("1 janvier") << QDate(2025, 1, 1) << 4;
        QTest::newRow("12 mars") << QDate(2025, 3, 12) << 6;
        QTest::newRow("30 juin") << QDate(2025, 6, 30) << 9;
        // July and August have no box, so -1 stands for no month, the same value the lists take as
        // nothing chosen.
        QTest::newRow("juillet") << QDate(2025, 7, 15) << -1;
        QTest::newRow("août") << QDate(2025, 8, 31) << -1;
    }
    void todaysMonth()
    {
        QFETCH(QDate, jour);
        QFETCH(int, index);
        QCOMPARE(IndexMoisDuJour(jour), index);
    }

    // Every figure worked out by hand from the fixture (see FixtureRecapitulatif.h).
    void unpaidList_data()
    {
        QTest::addColumn<bool>("provision");
        QTest::addColumn<int>("periode");
        QTest::addColumn<int>("mois");
        QTest::addColumn<bool>("frais");
        QTest::addColumn<bool>("services");
        QTest::addColumn<QString>("attendu");
        QTest::addColumn<QString>("total");
        // The period travels through the table as int and is cast back in unpaidList().
        const int M = int(TPeriodeImpayes::MoisDe), A = int(TPeriodeImpayes::AnneeScolaire),
                  J = int(TPeriodeImpayes::JusquAu);
        // The values must be streamed in the order of the addColumn calls above.
        auto r = [](const char *nom, bool p, int periode, int mois, bool f, bool s, const char *attendu,
                    const char *total) {
            QTest::newRow(nom) << p << periode << mois << f << s << QString::fromUtf8(attendu)
                               << QString::fromLatin1(total);
        };
        r("octobre", false, M, 1, true, true, "MARTIN Lucas=20,00|DUPONT Marie=20,00", "40,00");
        // ROBERT owes 10 in fees, but with both parts his services balance outweighs it, so he is
        // missing from the row before.
        r("octobre frais", false, M, 1, true, false, "MARTIN Lucas=20,00|DUPONT Marie=20,00|ROBERT Hugo=10,00",
          "50,00");
        r("octobre services", false, M, 1, false, true, "", "0,00");
        r("novembre services", false, M, 2, false, true, "MARTIN Lucas=10,00", "10,00");
        r("mars", false, M, 6, true, true, "DUPONT Marie=14,00", "14,00");
        r("juin: une provision n'est pas un impayé", false, M, 9, true, true, "", "0,00");
        // Without a month the list is empty; it does not fall back to the whole year.
        r("aucun mois choisi", false, M, -1, true, true, "", "0,00");
        // The parts add up per pupil: MARTIN 20 in fees and 10 in services, DUPONT 20 and 14.
        // ROBERT drops out because his two parts together are positive.
        r("année", false, A, -1, true, true, "MARTIN Lucas=30,00|DUPONT Marie=34,00|VAN;DAM Léa=8,00", "72,00");
        r("année frais", false, A, -1, true, false,
          "MARTIN Lucas=20,00|DUPONT Marie=20,00|ROBERT Hugo=10,00|VAN;DAM Léa=8,00", "58,00");
        r("année services", false, A, -1, false, true, "MARTIN Lucas=10,00|DUPONT Marie=14,00", "24,00");
        r("année sans partie", false, A, -1, false, false, "", "0,00");
        // Before the 1st of September: what lies outside the ten months.
        r("jusqu'au 1er septembre", false, J, 0, true, true, "VAN;DAM Léa=8,00", "8,00");
        // Stops before 1 November, so MARTIN's 10 for November services are missing: 20 + 20 + 8 =
        // 48.
        r("jusqu'au 1er novembre", false, J, 2, true, true, "MARTIN Lucas=20,00|DUPONT Marie=20,00|VAN;DAM Léa=8,00",
          "48,00");
        r("jusqu'au 1er mars", false, J, 6, true, true, "MARTIN Lucas=30,00|DUPONT Marie=20,00|VAN;DAM Léa=8,00",
          "58,00");
        // March now lies inside the period and brings DUPONT's 14, so the total reaches the 72 of
        // the whole year.
        r("jusqu'au 1er juin", false, J, 9, true, true, "MARTIN Lucas=30,00|DUPONT Marie=34,00|VAN;DAM Léa=8,00",
          "72,00");
        r("jusqu'au sans mois", false, J, -1, true, true, "", "0,00");
        // Provision mode: "le mois de" lists the year balances.
        r("provision octobre", true, M, 1, true, true,
          "MARTIN Lucas=35,00|DUPONT Marie=56,00|PETIT Jules=23,50|ROBERT Hugo=20,00|VAN;DAM Léa=28,00|"
          "BERNARD Chloé=27,00",
          "189,50");
        // Provision mode lists year balances, yet a month must still be chosen for this period.
        r("provision sans mois", true, M, -1, true, true, "", "0,00");
        r("provision année services", true, A, -1, false, true,
          "MARTIN Lucas=15,00|DUPONT Marie=21,00|PETIT Jules=3,50|BERNARD Chloé=7,00", "46,50");
    }
    void unpaidList()
    {
        QFETCH(bool, provision);
        QFETCH(int, periode);
        QFETCH(int, mois);
        QFETCH(bool, frais);
        QFETCH(bool, services);
        QFETCH(QString, attendu);
        QFETCH(QString, total);
        Ecole e(provision);
        TOptionsImpayes o;
        o.Periode = TPeriodeImpayes(periode);
        o.IndexMois = mois;
        o.Frais = frais;
        o.Services = services;
        const TListeSoldes l = ListeImpayes(e.eleves(), o);
        QCOMPARE(decrit(l), attendu);
        // No name contains the bar, so the number of bars plus one is the number of pupils; an
        // empty text has to be handled apart, as it would count as one.
        QCOMPARE(l.Nombre(), attendu.isEmpty() ? 0 : int(attendu.count(QLatin1Char('|'))) + 1);
        QCOMPARE(l.Total.ToText(), total);
    }

    void positiveList_data()
    {
        QTest::addColumn<bool>("frais");
        QTest::addColumn<bool>("services");
        QTest::addColumn<QString>("attendu");
        QTest::addColumn<QString>("total");
        // The parts are netted per pupil: ROBERT has 25 in services less 10 owed in fees, BERNARD
        // 30 and 3. The total is 15 + 12 + 33 = 60.
        QTest::newRow("deux parties") << true << true
                                      << QStringLiteral("ROBERT Hugo=15,00|LAMBERT Noé=12,00|BERNARD Chloé=33,00")
                                      << "60,00";
        // ROBERT's fees are negative on their own, so he is absent here although he heads the list
        // of both parts.
        QTest::newRow("frais") << true << false << QStringLiteral("LAMBERT Noé=12,00|BERNARD Chloé=30,00") << "42,00";
        QTest::newRow("services") << false << true << QStringLiteral("ROBERT Hugo=25,00|BERNARD Chloé=3,00")
                                  << "28,00";
        QTest::newRow("aucune partie") << false << false << QString() << "0,00";
    }
    void positiveList()
    {
        QFETCH(bool, frais);
        QFETCH(bool, services);
        QFETCH(QString, attendu);
        QFETCH(QString, total);
        Ecole e;
        const TListeSoldes l = ListeBalancesPositives(e.eleves(), frais, services);
        QCOMPARE(decrit(l), attendu);
        QCOMPARE(l.Total.ToText(), total);
    }

    // "." between thousands and "," before two decimals whatever the locale;
    // French Qt locales would put a narrow no-break blank between thousands.
    void screenAmounts_data()
    {
        QTest::addColumn<qint64>("unites");
        QTest::addColumn<QString>("texte");
        QTest::newRow("petit") << qint64(35000) << "3,50";
        // 1234.5678 is rounded to two decimals, not cut, hence 57.
        QTest::newRow("milliers") << qint64(12345678) << "1.234,57";
        QTest::newRow("million") << qint64(12345678900) << "1.234.567,89";
        QTest::newRow("zéro") << qint64(0) << "0,00";
    }
    void screenAmounts()
    {
        QFETCH(qint64, unites);
        QFETCH(QString, texte);
        for (const QLocale &l : {QLocale(QLocale::French, QLocale::Belgium), QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
            // The default locale is changed on purpose: the text must come out the same under each
            // of the three.
            QLocale::setDefault(l);
            QCOMPARE(MontantRecapitulatif(TMoney::FromUnits(unites)), texte);
        }
        // The default locale belongs to the whole process, so it is put back for the tests that
        // follow.
        QLocale::setDefault(QLocale::c());
    }

    void titles_data()
    {
        QTest::addColumn<int>("periode");
        QTest::addColumn<int>("mois");
        QTest::addColumn<bool>("frais");
        QTest::addColumn<bool>("services");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("sousTitre");
        const int M = int(TPeriodeImpayes::MoisDe), A = int(TPeriodeImpayes::AnneeScolaire),
                  J = int(TPeriodeImpayes::JusquAu);
        auto r = [](const char *nom, int p, int m, bool f, bool s, const char *t, const char *st) {
            QTest::newRow(nom) << p << m << f << s << QString::fromUtf8(t) << QString::fromUtf8(st);
        };
        r("septembre", M, 0, true, true, "Liste des services et frais impayés", "Relevé du mois de septembre");
        r("décembre frais", M, 3, true, false, "Liste des frais impayés", "Relevé du mois de décembre");
        r("juin services", M, 9, false, true, "Liste des services impayés", "Relevé du mois de juin");
        // With no month chosen the subtitle keeps its trailing blank, and so does the title when
        // no part is chosen.
        r("sans mois", M, -1, true, true, "Liste des services et frais impayés", "Relevé ");
        r("année", A, -1, true, true, "Liste des services et frais impayés", "Relevé annuel");
        r("année sans partie", A, -1, false, false, "Liste des ", "Relevé annuel");
        // For this period the subtitle holds just the names of the parts; the month does not
        // appear in it.
        r("jusqu'au", J, 4, true, true, "Liste des services et frais impayés", "services et frais");
        r("jusqu'au frais", J, 4, true, false, "Liste des frais impayés", "frais");
        r("jusqu'au services", J, 4, false, true, "Liste des services impayés", "services");
        r("jusqu'au sans partie", J, 4, false, false, "Liste des ", "");
    }
    void titles()
    {
        QFETCH(int, periode);
        QFETCH(int, mois);
        QFETCH(bool, frais);
        QFETCH(bool, services);
        QFETCH(QString, titre);
        QFETCH(QString, sousTitre);
        TOptionsImpayes o;
        o.Periode = TPeriodeImpayes(periode);
        o.IndexMois = mois;
        o.Frais = frais;
        o.Services = services;
        QCOMPARE(TitreImpayes(frais, services), titre);
        QCOMPARE(SousTitreImpayes(o), sousTitre);
    }

    void reportVariables()
    {
        QMap<int, QString> p{{1, "École Saint-Joseph"}, {2, "Rue 1"}, {3, "5000"}, {4, "Namur"}, {5, "081"}};
        // The reader captures the map by reference, so the entry added further down is seen
        // without building a new reader. A number not in the map reads as an empty text.
        auto lecteur = [&p](int n) { return p.value(n); };
        using L = QList<QPair<QString, QString>>;
        // Compared as a list, so the order of the variables counts too. The year 2024 becomes
        // "2024-2025".
        QCOMPARE(VariablesRapportStatistiques(lecteur, 2024),
                 (L{{"NomEcole", "École Saint-Joseph"}, {"AnneeScolaire", "2024-2025"}, {"AdresseEcole", "Rue 1"},
                    {"CPEcole", "5000"}, {"LocaliteEcole", "Namur"}, {"TelEcole", "081"}}));
        // Entry 9 is optional: when filled, it follows the school's name in parentheses.
        p.insert(9, QStringLiteral("Centre"));
        QCOMPARE(VariablesRapportStatistiques(lecteur, 2024).first().second, QStringLiteral("École Saint-Joseph (Centre)"));
    }

    // The files as the spreadsheet reads them: Windows-1252 bytes, CR LF after
    // every line, the Part's fields; quoted only where a value would break its line.
    void exports()
    {
        Ecole e;
        TOptionsImpayes o;
        // Both parts are left at their defaults, which include them: MARTIN's 30,00 is his fees
        // and services together.
        o.Periode = TPeriodeImpayes::AnneeScolaire;
        const QString impayes = e.db.Dossier() + QStringLiteral("/impayes.csv");
        ExporteImpayes(impayes, ListeImpayes(e.eleves(), o));
        // VAN;DAM is quoted because it contains the separator, and the quotes inside a quoted
        // value are doubled. Some literals are split, as in "L\xE9" "a", because a hex escape
        // would otherwise swallow a following letter from A to F.
        QCOMPARE(lit(impayes),
                 QByteArray("Matricule;Nom;Pr\xE9nom;Classe;Montant;Nom du responsable;Pr\xE9nom du responsable;"
                            "Adresse;Code postal;Localite\r\n"
                            "24-001-2;MARTIN;Lucas;M3;30,00;Martin;Paul;Rue de l'\xC9glise 4;5000;Namur\r\n"
                            "24-002-3;DUPONT;Marie;P1;34,00;Dupont;Anne;Rue de l\x92" "Euro 12 \x80 \x96 bte 1;4000;"
                            "Li\xE8ge\r\n"
                            "24-003-4;\"VAN;DAM\";L\xE9" "a;P2;8,00;Van Dam;\"Luc \"\"le grand\"\"\";Rue Haute 5 "
                            "Bo\xEEte 2;1000;Bruxelles\r\n"));

        const QString positifs = e.db.Dossier() + QStringLiteral("/positifs.csv");
        ExporteBalancesPositives(positifs, ListeBalancesPositives(e.eleves(), true, true));
        // The account number is an extra column here. LAMBERT has neither name nor address for the
        // person responsible, but his line keeps all its separators, with 0 as postal code.
        QCOMPARE(lit(positifs),
                 QByteArray("Matricule;Nom;Pr\xE9nom;Classe;Montant;Num\xE9ro de compte;Nom du responsable;"
                            "Pr\xE9nom du responsable;Adresse;Code postal;Localite\r\n"
                            // Characters Windows-1252 cannot hold become "?".
                            "24-007-9;ROBERT;Hugo;P1;15,00;BE71 0961 2345 6769;Robert;H\xE9l\xE8ne;"
                            "Chauss\xE9" "e de ?\xF3" "d? 3;1300;Wavre\r\n"
                            // A blank first name: the second person, empty as it is.
                            "24-006-8;LAMBERT;No\xE9;P2;12,00;BE32 1234 5678 9002;;;;0;\r\n"
                            "24-005-7;BERNARD;Chlo\xE9;P3;33,00;BE68 5390 0754 7034;Bernard;Sophie;Rue du Moulin 3;"
                            "5100;Jambes\r\n"));
    }

    // Positive balances: the pupils of year N + 1 get the balance in September,
    // year N gives it up in June; a pupil who left is passed over; a second run
    // finds nothing left to carry.
    void carryPositiveBalances()
    {
        Ecole e;
        const TListeSoldes l = ListeBalancesPositives(e.eleves(), true, true);
        // The call takes the pupils, not the listed amounts; the balance to carry is worked out
        // again for each.
        const TResultatReport r = ReporteSoldes(e.eleves(), pupilsOf(l), TSensReport::SoldesPositifs, VERSEMENT_FRAIS);
        QCOMPARE(r.Reportes, 2);
        // LAMBERT has no place in the next year, so he is counted as absent and gets no line at
        // all.
        QCOMPARE(r.Absents, 1);
        QCOMPARE(r.Ignores, 0);
        // Each pupil gets two lines that cancel out, the one in the new year written first. The
        // keys follow that order, so the comparison checks it as well.
        const QStringList attendu{ligneR(ROBERT, 2025, kTransfertG, "15,00", 9),
                                  ligneR(ROBERT, 2024, kTransfertN, "-15,00", 6),
                                  ligneR(BERNARD, 2025, kTransfertG, "33,00", 9),
                                  ligneR(BERNARD, 2024, kTransfertN, "-33,00", 6)};
        QCOMPARE(lignesReport(e.db), attendu);
        QVERIFY(e.ui.Messages.isEmpty());

        // The year-N balances are 0 now, in memory as stored.
        QCOMPARE(decrit(ListeBalancesPositives(e.eleves(), true, true)), QStringLiteral("LAMBERT Noé=12,00"));
        // Loading the year again compares what was stored with what the running program holds; the
        // two must agree.
        TGlobalVar relue;
        ChargeAnnee(relue, e.db);
        QCOMPARE(decrit(ListeBalancesPositives(*relue.Eleves, true, true)), QStringLiteral("LAMBERT Noé=12,00"));
        // Next year sees the balance carried in September.
        TGlobalVar suivante;
        ChargeAnnee(suivante, e.db, COURANTE);
        // The carried amount must already count in September, the first month of the new year.
        QCOMPARE(SoldeEleve(*suivante.Eleves->TrouveEleve(BERNARD)).CalculSoldeMois(9, COURANTE, true, true).ToText(),
                 QStringLiteral("33,00"));

        // The list is built again and holds just LAMBERT, who cannot be carried, so the second run
        // adds no line.
        const TResultatReport deuxieme = ReporteSoldes(e.eleves(), pupilsOf(ListeBalancesPositives(e.eleves(), true, true)),
                                                      TSensReport::SoldesPositifs, VERSEMENT_FRAIS);
        QCOMPARE(deuxieme.Reportes, 0);
        QCOMPARE(lignesReport(e.db), attendu);
    }

    // Negative balances, from the fees-only year list: the carry-over takes
    // both parts, so ROBERT (fees -10, in all +15) is listed but not carried.
    void carryNegativeBalances()
    {
        Ecole e;
        TOptionsImpayes o;
        o.Periode = TPeriodeImpayes::AnneeScolaire;
        // Leaves ROBERT on the list for his fees alone, which gives the carry-over a pupil it has
        // to pass over.
        o.Services = false;
        const TListeSoldes l = ListeImpayes(e.eleves(), o);
        QCOMPARE(decrit(l), QStringLiteral("MARTIN Lucas=20,00|DUPONT Marie=20,00|ROBERT Hugo=10,00|VAN;DAM Léa=8,00"));
        const TResultatReport r = ReporteSoldes(e.eleves(), pupilsOf(l), TSensReport::SoldesNegatifs, VERSEMENT_FRAIS);
        QCOMPARE(r.Reportes, 2);
        // MARTIN is the absent one, and he is still listed with his 30,00 at the end.
        QCOMPARE(r.Absents, 1);
        QCOMPARE(r.Ignores, 1);
        // DUPONT is carried with 34, not the 20 shown by the fees-only list. The new year takes
        // over the debt as -34 in September and the old year is cleared by +34 in June.
        QCOMPARE(lignesReport(e.db),
                 (QStringList{ligneR(DUPONT, 2025, kReportG, "-34,00", 9), ligneR(DUPONT, 2024, kReportN, "34,00", 6),
                              ligneR(VANDAM, 2025, kReportG, "-8,00", 9), ligneR(VANDAM, 2024, kReportN, "8,00", 6)}));
        o.Services = true;
        QCOMPARE(decrit(ListeImpayes(e.eleves(), o)), QStringLiteral("MARTIN Lucas=30,00"));
    }

    // The database refuses a pupil's second line: that pupil has neither line,
    // in the database or in memory; the pupils before stay carried; once the
    // cause is gone a new run carries the rest, each pupil once.
    void failureOnTheSecondLine()
    {
        Ecole e;
        // The block applies to this pupil's lines of the old year. The line of the new year is
        // written first and goes through, so the failure hits the second one.
        BloqueLignes(e.db, VANDAM, ANNEE);
        TOptionsImpayes o;
        o.Periode = TPeriodeImpayes::AnneeScolaire;
        const TListeSoldes l = ListeImpayes(e.eleves(), o);
        QCOMPARE(decrit(l), QStringLiteral("MARTIN Lucas=30,00|DUPONT Marie=34,00|VAN;DAM Léa=8,00"));
        TEleve *vandam = e.eleves().TrouveEleve(VANDAM);
        // Taken before the run, to show afterwards that no line of the failed pair stayed in
        // memory.
        const int lignesAvant = vandam->DonneFrais()->Count();
        try {
            ReporteSoldes(e.eleves(), pupilsOf(l), TSensReport::SoldesNegatifs, VERSEMENT_FRAIS);
            // Reached only if no exception came; without it a run that ignored the refusal would
            // pass.
            QFAIL("the refused line must stop the run");
        } catch (const EDistributor &ex) {
            // The message must name the pupil, so the user knows where the run stopped.
            QVERIFY2(ex.Message().contains(QStringLiteral("VAN;DAM Léa")), qPrintable(ex.Message()));
        }
        const QStringList dupont{ligneR(DUPONT, 2025, kReportG, "-34,00", 9), ligneR(DUPONT, 2024, kReportN, "34,00", 6)};
        // DUPONT comes before VAN;DAM in the list and keeps both lines. VAN;DAM's first line,
        // already accepted by the database, must have been undone.
        QCOMPARE(lignesReport(e.db), dupont);
        QCOMPARE(vandam->DonneFrais()->Count(), lignesAvant);
        QCOMPARE(SoldeEleve(*vandam).CalculSolde(true, true).ToText(), QStringLiteral("-8,00"));

        DebloqueLignes(e.db);
        // The new list no longer holds DUPONT, whose balance is now zero. That is what keeps a
        // repeated run from carrying a pupil twice.
        const TListeSoldes reste = ListeImpayes(e.eleves(), o);
        QCOMPARE(decrit(reste), QStringLiteral("MARTIN Lucas=30,00|VAN;DAM Léa=8,00"));
        // One pupil is carried out of the two listed, since MARTIN is absent from the next year.
        QCOMPARE(ReporteSoldes(e.eleves(), pupilsOf(reste), TSensReport::SoldesNegatifs, VERSEMENT_FRAIS).Reportes, 1);
        const QStringList tous =
            dupont + QStringList{ligneR(VANDAM, 2025, kReportG, "-8,00", 9), ligneR(VANDAM, 2024, kReportN, "8,00", 6)};
        QCOMPARE(lignesReport(e.db), tous);
    }

    // A second workstation booked a payment for a pupil after this one loaded
    // the year: the balance in memory is stale, so that pupil is not carried.
    void linesChangedOnAnotherWorkstation()
    {
        Ecole e;
        TOptionsImpayes o;
        o.Periode = TPeriodeImpayes::AnneeScolaire;
        const TListeSoldes l = ListeImpayes(e.eleves(), o);
        {
            // A separate connection to the same database stands for the other workstation. The
            // block ends before the carry-over, so this connection is gone by then.
            TDataModule1 autre;
            autre.OuvreBase(e.db.Hote(), e.db.Chemin(), TestDatabase::Utilisateur(), TestDatabase::MotDePasse(), false);
            QVERIFY(autre.EstConnecte());
            QSqlQuery q(autre.Database());
            // The payment reaches the database but not the year held in e, whose balances were
            // computed without it. Carrying them would move a debt that has since been paid.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ELEVE_ID, ANNEE_SCOLAIRE, "
                                          "REMARQUE, MONTANT_VERSE, MOIS, EXTRAIT_ID, TYPE_FAMILLE_FRAIS) "
                                          "VALUES (900, 11, 2024, 'Versement', 34, 3, 0, 0)")));
        }
        // The difference is reported by an exception that ends the run, not by a count in the
        // result.
        QVERIFY_THROWS_EXCEPTION(EDistributor,
                                 ReporteSoldes(e.eleves(), pupilsOf(l), TSensReport::SoldesNegatifs, VERSEMENT_FRAIS));
        // The check comes before the first line is written, so the stale pupil gets neither line
        // and nothing has to be undone by hand.
        QVERIFY(lignesReport(e.db).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRecapitulatif)
#include "tst_Recapitulatif.moc"
