// The care collections against a real database: what they load, in which
// order, and what their save writes.
#include "FixtureGarderie.h"
#include "TestDatabase.h"

#include "core/model/Classe_Activite.h"
#include "core/model/Classe_ActiviteEleve.h"
#include "core/model/Classe_PresenceParticuliere.h"

#include <QTest>

using namespace FixtureGarderie;

namespace {
// Writes the row directly, bypassing the collection, so that loading is checked independently of
// saving. A time of 00:00 stands for a missing one.
void insereReleve(TestDatabase &db, int id, int eleve, int type, QDate date, QTime entree, QTime sortie)
{
    db.Exec(QStringLiteral("INSERT INTO PRESENCES (PRESENCE_ID, ELEVE_ID, TYPE_PRESENCE, DATE_RELEVE, HEURE_ENTREE, "
                           "HEURE_SORTIE, CODE_IMPLANTATION) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {id, eleve, type, date, entree, sortie, QStringLiteral("A")});
}
} // namespace

// Each test works on its own database and mostly reads the saved data back through a new
// collection, so the checks bear on stored rows and not on objects still in memory.
class TestCarePersistence : public QObject
{
    Q_OBJECT
private slots:
    // Covers one loading and one save that mixes an update, two inserts and a deletion.
    void readingsLoadedChangedAndSaved()
    {
        TestDatabase db;
        // Collects the messages raised during the test; the list must still be empty at the end.
        TestInteraction ui;
        const QTime zero(0, 0);
        // Two readings of the same day and entry: the key decides their order.
        insereReleve(db, 12, 1, 1, QDate(2015, 10, 5), QTime(7, 10), zero);
        insereReleve(db, 11, 2, 1, QDate(2015, 10, 5), QTime(7, 10), zero);
        insereReleve(db, 13, 1, 2, QDate(2015, 10, 5), QTime(12, 0), zero);
        insereReleve(db, 14, 1, 1, QDate(2015, 9, 1), zero, QTime(17, 40));  // first day
        insereReleve(db, 15, 1, 1, QDate(2016, 6, 30), QTime(7, 5), zero);   // last day
        insereReleve(db, 16, 1, 1, QDate(2015, 8, 31), QTime(7, 5), zero);   // before
        insereReleve(db, 17, 1, 1, QDate(2016, 7, 1), QTime(7, 5), zero);    // after

        QList<int> ids;
        auto tarifs = Tarifs({{.Famille = FAMILLE_REPAS, .Debut = "11:00", .Fin = "14:00", .Scan = SCAN_PRESENCE}});
        {
            TPresences p(db.Db(), false, QDate(2015, 9, 1), QDate(2016, 6, 30));
            p.FixeTarifs(tarifs.get());
            for (int i = 0; i < p.Count(); ++i)
                ids << p.DonnePresence(i)->ID;
            // Sorted by date, then entry time, then key: 11 precedes 12 although it was inserted
            // later. Both end dates belong to the range, while 16 and 17 fall one day outside it.
            QCOMPARE(ids, (QList<int>{14, 11, 12, 13, 15}));
            TPresence *soir = p.FindById(14);
            QCOMPARE(soir->HEURE_ENTREE, THeure());
            QCOMPARE(soir->HEURE_SORTIE, H("17:40"));
            QCOMPARE(soir->CODE_IMPLANTATION, QStringLiteral("A"));
            // Changed and given back, a new reading, a removed one.
            soir->HEURE_SORTIE = H("18:05");
            // Adding a reading the collection already holds marks it as modified instead of
            // duplicating it; the final count of 6 depends on this.
            QCOMPARE(p.Add(soir)->State, quint8(STATE_MODIFIED));
            auto nouveau = Releve(3, RELEVE_REPAS, QDate(2015, 10, 6), "12:00", nullptr);
            TPresence *n = p.AjoutePresence(nouveau);
            QVERIFY(n);
            // The daily flat-rate reading enters 8.64 seconds after its meal (no
            // care band at noon: family 0, the meal's is 5).
            auto decale = Releve(3, RELEVE_GARDERIE, QDate(2015, 10, 6), "12:00", nullptr);
            // One unit is a ten-thousandth of a second, so 86400 units are 8.64 seconds. The check
            // after reloading expects the same value as 8 seconds and 6400 ten-thousandths.
            decale->HEURE_ENTREE = decale->HEURE_ENTREE + THeure::FromUnits(86400);
            TPresence *d = p.AjoutePresence(decale);
            QVERIFY(d);
            p.SupprimePresence(p.FindById(12));
            QVERIFY(p.Save());
            // The new readings receive their keys during the save.
            QVERIFY(n->ID > 0 && d->ID > 0);
            QCOMPARE(n->State, quint8(STATE_UNCHANGED));
        }
        QVERIFY(ui.Messages.isEmpty());
        TPresences relu(db.Db(), false, QDate(2015, 9, 1), QDate(2016, 6, 30));
        // Five loaded, two added, one removed.
        QCOMPARE(relu.Count(), 6);
        QCOMPARE(relu.FindById(14)->HEURE_SORTIE, H("18:05"));
        QVERIFY(!relu.FindById(12));
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM PRESENCES WHERE PRESENCE_ID = 12")).toInt(), 0);
        // A missing time is stored as 00:00, and read back as none.
        std::vector<TPresence *> liste;
        // The same date as start and end selects that single day. The meal comes first because the
        // flat-rate reading enters 8.64 seconds later.
        relu.RemplitPresencesEleve(3, liste, QDate(2015, 10, 6), QDate(2015, 10, 6));
        QCOMPARE(int(liste.size()), 2);
        QCOMPARE(liste[0]->HEURE_SORTIE, THeure());
        QCOMPARE(liste[0]->TYPE_PRESENCE, int(RELEVE_REPAS));
        QCOMPARE(liste[1]->HEURE_ENTREE, THeure::FromHMS(12, 0, 8, 6400));
        QVERIFY(liste[1]->CODE_IMPLANTATION.isEmpty());
        QCOMPARE(db.Scalar(QStringLiteral("SELECT HEURE_SORTIE FROM PRESENCES WHERE PRESENCE_ID = ?"),
                           {liste[0]->ID}).toTime(),
                 QTime(0, 0));
    }

    // Saves bands from an empty collection, reads them back in order, then provokes a duplicate.
    void tariffsInSelectOrderWithExactAmounts()
    {
        TestDatabase db;
        TestInteraction ui;
        {
            auto tarifs = TTarifsGarderies::Vide();
            auto bande = [&](int famille, int jour, const char *debut, const char *fin, const char *cout,
                             const char *cout2) {
                auto *t = new TTarifGarderie;
                t->TYPE_FAMILLE = static_cast<TTypeFamille>(famille);
                t->TYPE_JOUR = static_cast<TTypeJour>(jour);
                t->HEURE_DEBUT_SCAN = H(debut);
                t->HEURE_FIN_SCAN = H(fin);
                t->TYPE_FORFAIT = FORFAIT_QUART_HEURE;
                t->COUT = M(cout);
                t->TYPE_SCAN = SCAN_SORTIE;
                t->COUT_2E_ENFANT = M(cout2);
                // The collection takes over the band allocated above.
                tarifs->AjouteTarif(t);
            };
            // The bands are added in ascending order, so the descending order found later cannot
            // be a mere echo of insertion. The amounts run from the smallest four-decimal step to
            // 999999.9999 to show that nothing is rounded.
            bande(1, 6, "07:00", "08:00", "0.0001", "0");
            bande(2, 1, "15:30", "18:00", "999999.9999", "0.125");
            bande(2, 6, "15:30", "18:00", "0.25", "0.125");
            bande(2, 6, "16:30", "18:00", "0.3333", "0.1667");
            QVERIFY(tarifs->Save());
        }
        TTarifsGarderies t(db.Db());
        QCOMPARE(t.Count(), 4);
        // Family, day type, start, end: all descending.
        QCOMPARE(int(t.DonneTarif(0)->TYPE_JOUR), 6);
        // Family 2 comes before family 1, day type 6 before 1, and the 16:30 start before 15:30,
        // which gives the reverse of the insertion order.
        QCOMPARE(t.DonneTarif(0)->HEURE_DEBUT_SCAN, H("16:30"));
        QCOMPARE(t.DonneTarif(1)->HEURE_DEBUT_SCAN, H("15:30"));
        QCOMPARE(int(t.DonneTarif(2)->TYPE_JOUR), 1);
        QCOMPARE(int(t.DonneTarif(3)->TYPE_FAMILLE), 1);
        QCOMPARE(t.DonneTarif(2)->COUT, M("999999.9999"));
        QCOMPARE(t.DonneTarif(3)->COUT, M("0.0001"));
        QCOMPARE(t.DonneTarif(0)->COUT_2E_ENFANT, M("0.1667"));
        QCOMPARE(t.DonneTarif(0)->HEURE_FIN_SCAN, H("18:00"));
        QCOMPARE(int(t.DonneTarif(0)->TYPE_SCAN), int(SCAN_SORTIE));
        QCOMPARE(int(t.DonneTarif(0)->TYPE_FORFAIT), int(FORFAIT_QUART_HEURE));
        // The same day, family and hours again breaks the unique constraint: the save fails loudly.
        auto *doublon = new TTarifGarderie;
        doublon->TYPE_FAMILLE = FAMILLE_GARDERIE_MATIN;
        doublon->TYPE_JOUR = JOUR_TOUS;
        doublon->HEURE_DEBUT_SCAN = H("07:00");
        doublon->HEURE_FIN_SCAN = H("08:00");
        t.AjouteTarif(doublon);
        // The duplicate repeats the first band, family, day type and hours alike. The exception
        // must reach the caller, and the table must still hold its four rows.
        QVERIFY_THROWS_EXCEPTION(EDistributor, t.Save());
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM TARIF_GARDERIE")).toInt(), 4);
    }

    // A school year of marks runs from July to the following June: of the six rows, July 2016 and
    // June 2015 fall outside 2015.
    void marksOfASchoolYear()
    {
        TestDatabase db;
        TestInteraction ui;
        // Moves the key counter well past the keys 1 to 6 inserted by hand below, so that the mark
        // saved later cannot collide with them.
        db.Exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME = 'PRESENCES_PARTICULIERES'"));
        int id = 1;
        for (auto [mois, annee] : {std::pair{7, 2015}, {6, 2016}, {7, 2016}, {6, 2015}, {12, 2015}, {1, 2016}})
            db.Exec(QStringLiteral("INSERT INTO PRESENCES_PARTICULIERES (PRESENCEPARTICULIERE_ID, ELEVE_ID, "
                                   "TYPE_PRESENCE, MOIS, ANNEE) VALUES (?, 1, 2, ?, ?)"),
                    {id++, mois, annee});
        QList<QPair<int, int>> lus;
        {
            TPresencesParticulieres m(db.Db(), 2015);
            for (int i = 0; i < m.Count(); ++i)
                lus << qMakePair(m.DonneMarque(i)->MOIS, m.DonneMarque(i)->ANNEE);
            // The order is by month number and not by date, so January 2016 comes before July
            // 2015.
            QCOMPARE(lus, (QList<QPair<int, int>>{{1, 2016}, {6, 2016}, {7, 2015}, {12, 2015}}));
            // The rows were inserted with type 2, which is the study mark.
            QVERIFY(m.ExisteEtude(1, 6));
            auto nouvelle = std::make_unique<TPresenceParticuliere>();
            nouvelle->ELEVE_ID = 2;
            nouvelle->TYPE_PRESENCE = MARQUE_FORFAIT;
            nouvelle->MOIS = 10;
            nouvelle->ANNEE = 2015;
            QVERIFY(m.Ajoute(nouvelle));
            m.SupprimeEtude(1, 12);
            QVERIFY(m.Save());
        }
        TPresencesParticulieres relu(db.Db(), 2015);
        // Four loaded, one added and one removed, so the count alone would not reveal a lost
        // change; the two checks below do.
        QCOMPARE(relu.Count(), 4);
        QVERIFY(relu.ExisteForfait(2, 10));
        QVERIFY(!relu.ExisteEtude(1, 12));
        QVERIFY(ui.Messages.isEmpty());
    }

    // Activities are limited to the collection's year but enrolments are not, so an enrolment may
    // refer to an activity that was not loaded.
    void activitiesAndEnrolments()
    {
        TestDatabase db;
        TestInteraction ui;
        db.Exec(QStringLiteral("INSERT INTO ACTIVITES (ACTIVITE_ID, LIBELLE, ANNEE_SCOLAIRE, HEURE_DEBUT, HEURE_FIN, "
                               "DATE_DEBUT, DATE_FIN) VALUES (50, 'Judo', 2015, '15:30', '16:30', '2015-10-01', "
                               "'2016-03-31')"));
        db.Exec(QStringLiteral("INSERT INTO ACTIVITES (ACTIVITE_ID, LIBELLE, ANNEE_SCOLAIRE, HEURE_DEBUT, HEURE_FIN, "
                               "DATE_DEBUT, DATE_FIN) VALUES (90, 'Ancien', 2014, NULL, NULL, '2014-10-01', "
                               "'2015-03-31')"));
        // Keys 1 and 2 are taken by the rows below, so generated keys must start beyond them.
        db.Exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 10 WHERE TABLE_NAME = 'ACTIVITES_ELEVES'"));
        // Flags: 1 is set, NULL and any other value are not.
        db.Exec(QStringLiteral("INSERT INTO ACTIVITES_ELEVES (ACTIVITE_ELEVE_ID, ELEVE_ID, ACTIVITE_ID, FLG_LUNDI, "
                               "FLG_MARDI, FLG_MERCREDI, FLG_JEUDI, FLG_VENDREDI) VALUES (2, 1, 50, 1, NULL, 2, 1, 0)"));
        db.Exec(QStringLiteral("INSERT INTO ACTIVITES_ELEVES (ACTIVITE_ELEVE_ID, ELEVE_ID, ACTIVITE_ID, FLG_LUNDI) "
                               "VALUES (1, 1, 90, 1)"));
        {
            TActivites activites(db.Db(), 2015);
            QCOMPARE(activites.Count(), 1);
            TActivite *judo = activites.TrouveActivite(50);
            QCOMPARE(judo->LIBELLE, QStringLiteral("Judo"));
            QCOMPARE(judo->HEURE_FIN, H("16:30"));
            QCOMPARE(judo->DATE_DEBUT, QDate(2015, 10, 1));
            // Keeps to the activities passed in, which therefore have to be declared first and
            // outlive it.
            TActivitesEleves inscr(db.Db(), &activites);
            QCOMPARE(inscr.Count(), 2); // every year's enrolments
            // Sorted by key: enrolment 2 was inserted first, yet 1 leads.
            QCOMPARE(inscr.DonneInscription(0)->ID, 1);
            const TActiviteEleve *e = inscr.TrouveParEleveActivite(1, 50);
            QVERIFY(e->FLG_LUNDI && !e->FLG_MARDI && !e->FLG_MERCREDI && e->FLG_JEUDI && !e->FLG_VENDREDI);
            TActivite *a = nullptr;
            // 5 October 2015 is a Monday within Judo's dates. Enrolment 1 also has its Monday flag
            // set, but its activity is not among those loaded. The activity found is returned
            // through the last argument.
            QCOMPARE(inscr.TrouveActiviteJour(1, QDate(2015, 10, 5), a), e); // the 2014 one never matches
            // A new activity is written with the collection's year; a flag set writes 1, cleared NULL.
            auto *nouvelle = new TActivite;
            nouvelle->LIBELLE = QStringLiteral("Théâtre");
            nouvelle->HEURE_DEBUT = H("12:30");
            nouvelle->HEURE_FIN = H("13:30");
            nouvelle->DATE_DEBUT = QDate(2015, 9, 1);
            nouvelle->DATE_FIN = QDate(2016, 6, 30);
            activites.AjouteActivite(nouvelle);
            // Must come before the enrolment is filled in, because the activity only gets the key
            // that ACTIVITE_ID needs when it is saved.
            QVERIFY(activites.Save());
            QVERIFY(nouvelle->ID >= 101);
            auto *ins = new TActiviteEleve;
            ins->ELEVE_ID = 5;
            ins->ACTIVITE_ID = nouvelle->ID;
            ins->FLG_MERCREDI = true;
            inscr.AjouteInscription(ins);
            QVERIFY(inscr.Save());
            // The year was never set on the new activity, so 2015 can only come from the
            // collection.
            QCOMPARE(db.Scalar(QStringLiteral("SELECT ANNEE_SCOLAIRE FROM ACTIVITES WHERE ACTIVITE_ID = ?"),
                               {nouvelle->ID}).toInt(), 2015);
            QCOMPARE(db.Scalar(QStringLiteral("SELECT FLG_MERCREDI FROM ACTIVITES_ELEVES WHERE ELEVE_ID = 5")).toInt(),
                     1);
            // A cleared flag must be stored as NULL rather than 0, although both load as not set.
            QVERIFY(db.Scalar(QStringLiteral("SELECT FLG_LUNDI FROM ACTIVITES_ELEVES WHERE ELEVE_ID = 5")).isNull());
        }
        QVERIFY(ui.Messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCarePersistence)
#include "tst_CarePersistence.moc"
