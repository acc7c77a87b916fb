// The monthly out-of-school care sheet for November 2025 (school year 2025),
// a month of five Saturdays and five Sundays, on a handful of pupils:
//   1 DUPONT Marie   morning, Wednesdays, one evening
//   2 ÉMILE Zoé      morning at 08:15, a Wednesday leaving before 16:00, an evening leaving at 15:45
//   3 MARTIN Lucas   a Wednesday arriving at 16:01
//   4 PETIT Jules    evenings with and without study
//   5 ROBERT Léa     a Wednesday while enrolled in a Wednesday activity
//   6 SANS Garde     nothing
// Bands: morning 07:00-08:30 entry scans; Wednesday 12:00-21:00 and evening
// (not Wednesdays) 15:30-21:00 exit scans; study 15:30-17:00.
#include "FixtureGarderie.h"

#include "core/model/AccueilExtrascolaire.h"
#include "core/model/Classe_Eleve.h"
#include "core/platform/MemoryTable.h"

#include <QTest>

using namespace FixtureGarderie;

namespace {

QDate N(int jour) { return QDate(2025, 11, jour); }

struct Fixture
{
    std::unique_ptr<TTarifsGarderies> tarifs = Tarifs({
        {.Famille = 1, .Debut = "07:00", .Fin = "08:30", .Forfait = FORFAIT_PERIODE, .Cout = "1.00", .Scan = 2},
        {.Famille = 3, .Jour = JOUR_MERCREDI, .Debut = "12:00", .Fin = "21:00", .Forfait = FORFAIT_PERIODE, .Cout = "2.00", .Scan = 3},
        {.Famille = 2, .Jour = JOUR_SAUF_MERCREDI, .Debut = "15:30", .Fin = "21:00", .Forfait = FORFAIT_PERIODE, .Cout = "1.50", .Scan = 3},
        {.Famille = 4, .Jour = JOUR_SAUF_MERCREDI, .Debut = "15:30", .Fin = "17:00", .Forfait = FORFAIT_PERIODE, .Cout = "1.50", .Scan = 3},
    });
    std::unique_ptr<TPresences> presences = TPresences::Vide(false, QDate(2025, 9, 1), QDate(2026, 6, 30));
    std::unique_ptr<TActivites> activites = TActivites::Vide(2025);
    std::unique_ptr<TActivitesEleves> inscriptions = TActivitesEleves::Vide(activites.get());
    TMemoryTable tableEleves{{"ELEVE_ID", "MATRICULE", "NOM", "PRENOM"}};
    TMemoryTable tableClasses{{"ELEVE_ID", "CLASSE", "SOUS_CLASSE"}};
    std::unique_ptr<TEleves> eleves;

    Fixture()
    {
        const QList<QVariantList> lignes = {{1, "1", "DUPONT", "Marie"}, {2, "2", "ÉMILE", "Zoé"},
                                            {3, "3", "MARTIN", "Lucas"}, {4, "4", "PETIT", "Jules"},
                                            {5, "5", "ROBERT", "Léa"},   {6, "6", "SANS", "Garde"}};
        for (const QVariantList &l : lignes) {
            tableEleves.AjouteLigne(l);
            tableClasses.AjouteLigne({l[0], "P1", "A"});
        }
        eleves = std::make_unique<TEleves>(2025, &tableEleves, &tableClasses);
        presences->FixeTarifs(tarifs.get());

        r(1, 1, N(3), "07:59:59", nullptr);
        r(1, 1, N(4), "08:00", nullptr);
        r(1, 1, N(6), "07:00", nullptr);
        r(2, 1, N(7), "08:15", nullptr);

        r(1, 1, N(5), "12:40", "16:10");
        r(1, 1, N(12), "12:40", "17:30:01");
        r(1, 1, N(19), "12:30", "20:00:01");
        r(2, 1, N(12), "13:00", "15:59");
        r(3, 1, N(5), "16:01", "17:30");
        r(5, 1, N(5), "12:40", "20:00");
        activites->AjouteActivite(Activite(1, "13:00", "15:00", QDate(2025, 9, 1), QDate(2026, 6, 30)).release());
        inscriptions->AjouteInscription(Inscription(5, 1, QStringLiteral("W")).release());

        r(1, 1, N(3), nullptr, "17:30");
        r(2, 1, N(4), nullptr, "15:45");
        r(4, 4, N(3), nullptr, "16:30");
        r(4, 1, N(3), nullptr, "17:00");
        r(4, 4, N(4), nullptr, "16:30");
        r(4, 1, N(4), nullptr, "17:31");
        r(4, 1, N(6), nullptr, "16:00");
        r(4, 1, N(7), nullptr, "20:01");
        r(4, 4, N(10), nullptr, "16:30");
        r(4, 1, N(10), nullptr, "16:59");
        r(4, 1, N(13), nullptr, "20:00");
        // Another month is not on the sheet.
        r(4, 1, QDate(2025, 10, 31), nullptr, "17:00");
        r(1, 1, QDate(2025, 12, 1), "07:10", nullptr);
    }
    void r(int eleve, int type, const QDate &d, const char *entree, const char *sortie)
    {
        presences->Add(Releve(eleve, type, d, entree, sortie).release());
    }
};

TNoeudRapport *Bloc(const TArbreRapport &arbre, const QString &texte)
{
    for (int i = 0; i < arbre.NombreRacines(); ++i)
        if (arbre.Racine(i)->Texte() == texte)
            return arbre.Racine(i);
    return nullptr;
}

QStringList Textes(const TNoeudRapport *n)
{
    QStringList t;
    for (int i = 0; n && i < n->NombreEnfants(); ++i)
        t << n->Enfant(i)->Texte();
    return t;
}

// "J3=1 J4=2" for a pupil's row.
QString Jours(const TNoeudRapport *n)
{
    QStringList t;
    for (int i = 0; i < n->Valeurs().Nombre(); ++i)
        if (n->Valeurs().Nom(i).startsWith(QLatin1Char('J')))
            t << n->Valeurs().Nom(i) + QLatin1Char('=') + n->Valeurs().ValeurA(i);
    std::sort(t.begin(), t.end(), [](const QString &a, const QString &b) {
        return a.section('=', 0, 0).mid(1).toInt() < b.section('=', 0, 0).mid(1).toInt();
    });
    return t.join(QLatin1Char(' '));
}

} // namespace

class TestAccueilExtrascolaire : public QObject
{
    Q_OBJECT
    Fixture f;
    TArbreRapport arbre;
    TAccueilExtrascolaire sheet;

private slots:
    void initTestCase()
    {
        arbre.AjouteRacine(QStringLiteral("reste d'avant"));
        sheet = RemplitAccueilExtrascolaire(arbre, *f.eleves, *f.presences, f.inscriptions.get(), 0, 11,
                                            QStringLiteral("École Saint-Joseph"));
    }

    // The blocks in their order, each sorted alphabetically as a French
    // reader sorts (É with E); a pupil without any care is on none.
    void blocksAndOrder()
    {
        QCOMPARE(Textes(&arbre.RacineInvisible()), (QStringList{"Matin", "Mercredi", "Soir"}));
        QCOMPARE(Bloc(arbre, "Matin")->Valeur("TypeReleve"), QStringLiteral("Garderies du matin"));
        QCOMPARE(Bloc(arbre, "Mercredi")->Valeur("TypeReleve"), QStringLiteral("Garderies du mercredi"));
        QCOMPARE(Bloc(arbre, "Soir")->Valeur("TypeReleve"), QStringLiteral("Garderies du Soir"));
        QCOMPARE(Textes(Bloc(arbre, "Matin")), (QStringList{"DUPONT Marie", "ÉMILE Zoé"}));
        // MARTIN (arrived 16:01) and ROBERT (activity that Wednesday) got no
        // Wednesday cell: their rows are gone.
        QCOMPARE(Textes(Bloc(arbre, "Mercredi")), (QStringList{"DUPONT Marie", "ÉMILE Zoé"}));
        // Rows begun on Wednesday exits carry the pupil's key; ÉMILE left before
        // 16:00 on Wednesday, her evening row was made for the evening care,
        // and stays without any cell.
        QCOMPARE(Textes(Bloc(arbre, "Soir")),
                 (QStringList{"DUPONT Marie1", "ÉMILE Zoé", "MARTIN Lucas3", "PETIT Jules", "ROBERT Léa5"}));
        for (const char *bloc : {"Matin", "Mercredi", "Soir"}) {
            const TNoeudRapport *b = Bloc(arbre, bloc);
            for (int i = 0; i < b->NombreEnfants(); ++i)
                QVERIFY(!b->Enfant(i)->Valeur("NomEleve").isEmpty());
        }
        QCOMPARE(Bloc(arbre, "Soir")->Enfant(0)->Valeur("NomEleve"), QStringLiteral("DUPONT Marie"));
    }

    void cells_data()
    {
        QTest::addColumn<QString>("bloc");
        QTest::addColumn<QString>("ligne");
        QTest::addColumn<QString>("jours");
        QTest::newRow("matin: avant 08:00, à 08:00 exactement") << "Matin" << "DUPONT Marie" << "J3=1 J4=2 J6=1";
        QTest::newRow("matin: après 08:00") << "Matin" << "ÉMILE Zoé" << "J7=2";
        QTest::newRow("mercredi: entrées jusqu'à 16:00") << "Mercredi" << "DUPONT Marie" << "J5=1 J12=1 J19=1";
        QTest::newRow("mercredi: sortie avant 16:00") << "Mercredi" << "ÉMILE Zoé" << "J12=1";
        // 16:10 "1"; 17:30:01 is after 17:30 "3"; 20:00:01 nothing; the evening of the 3rd "1".
        QTest::newRow("soir: mercredis puis soir") << "Soir" << "DUPONT Marie1" << "J3=1 J5=1 J12=3";
        QTest::newRow("soir: sortie à 17:30 exactement") << "Soir" << "MARTIN Lucas3" << "J5=1";
        QTest::newRow("soir: sortie à 20:00 exactement") << "Soir" << "ROBERT Léa5" << "J5=3";
        // With study: 17:00 "2", 17:31 "4", 16:59 nothing; without: 16:00 "1", 20:00 "3", 20:01 nothing.
        QTest::newRow("soir: étude et garderie") << "Soir" << "PETIT Jules" << "J3=2 J4=4 J6=1 J13=3";
        QTest::newRow("soir: sortie avant 16:00") << "Soir" << "ÉMILE Zoé" << "";
    }
    void cells()
    {
        QFETCH(QString, bloc);
        QFETCH(QString, ligne);
        QFETCH(QString, jours);
        const TNoeudRapport *b = Bloc(arbre, bloc);
        QVERIFY(b);
        const TNoeudRapport *n = nullptr;
        for (int i = 0; i < b->NombreEnfants(); ++i)
            if (b->Enfant(i)->Texte() == ligne)
                n = b->Enfant(i);
        QVERIFY2(n, qPrintable(ligne));
        QCOMPARE(Jours(n), jours);
    }

    // Weekend days are variables (they win over any row's value), with the
    // school, the month, and the PDF's subject.
    void variables()
    {
        QStringList jours;
        QString nomEcole, mois;
        for (const auto &[nom, valeur] : sheet.Variables) {
            if (nom == QLatin1String("NomEcole"))
                nomEcole = valeur;
            else if (nom == QLatin1String("MoisReleve"))
                mois = valeur;
            else
                jours << nom + QLatin1Char('=') + valeur;
        }
        QCOMPARE(nomEcole, QStringLiteral("École Saint-Joseph"));
        QCOMPARE(mois, QStringLiteral("Novembre 2025"));
        QCOMPARE(jours, (QStringList{"J1=C", "J2=C", "J8=C", "J9=C", "J15=C", "J16=C", "J22=C", "J23=C", "J29=C", "J30=C"}));
        QCOMPARE(sheet.Sujet, QStringLiteral("Accueil extra scolaire Novembre 2025"));
    }

    // A month of the second calendar year is named with that year; without
    // tariffs the calculators give nothing and the blocks stay empty.
    void monthOfNextYearWithoutTariffs()
    {
        Fixture g;
        g.presences->FixeTarifs(nullptr);
        TArbreRapport a;
        const TAccueilExtrascolaire s = RemplitAccueilExtrascolaire(a, *g.eleves, *g.presences, nullptr, 0, 2, QString());
        QCOMPARE(s.Sujet, QStringLiteral("Accueil extra scolaire Février 2026"));
        QCOMPARE(Textes(&a.RacineInvisible()), (QStringList{"Matin", "Mercredi", "Soir"}));
        for (int i = 0; i < a.NombreRacines(); ++i)
            QCOMPARE(a.Racine(i)->NombreEnfants(), 0);
        int weekend = 0;
        for (const auto &v : s.Variables)
            weekend += v.second == QLatin1String("C");
        QCOMPARE(weekend, 8); // February 2026: four Saturdays, four Sundays
    }
};

QTEST_MAIN(TestAccueilExtrascolaire)
#include "tst_AccueilExtrascolaire.moc"
