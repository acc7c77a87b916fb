/*
 * Checks how a pupil's activity enrolments are found for a given date, and how monthly marks are
 * added, looked up and removed. Each test builds its own empty lists in memory; the enrolment list
 * is given the activity list, so a date lookup can go from enrolment to activity.
 * TrouveInscriptionJour looks at pupil and weekday, while TrouveActiviteJour also requires an
 * activity of the list that runs on that date. The helpers hand new records to the lists and
 * return raw pointers, which the tests compare by identity.
 */
#include "FixtureGarderie.h"

#include <QTest>

using namespace FixtureGarderie;

namespace {
// release() gives the record up to the list; the pointer returned is for comparing and editing,
// not for deleting.
TActivite *activite(TActivites &liste, int id, QDate debut, QDate fin)
{
    return liste.AjouteActivite(Activite(id, "15:30", "16:30", debut, fin).release());
}

TActiviteEleve *inscription(TActivitesEleves &liste, int eleve, int activite, const QString &jours)
{
    return liste.AjouteInscription(Inscription(eleve, activite, jours).release());
}

// Stays a unique_ptr, unlike the two helpers above, because Ajoute empties it only when it accepts
// the mark.
std::unique_ptr<TPresenceParticuliere> marque(int eleve, int type, int mois, int annee)
{
    return Marque(eleve, type, mois, annee);
}
} // namespace

class TestActivite : public QObject
{
    Q_OBJECT
private slots:
    void enrolmentOfTheDay()
    {
        auto activites = TActivites::Vide(2015);
        activite(*activites, 100, QDate(2015, 10, 1), QDate(2016, 3, 31));
        auto inscr = TActivitesEleves::Vide(activites.get());
        // One letter per weekday: L is Monday and J is Thursday, so this enrolment covers two days
        // a week.
        TActiviteEleve *lj = inscription(*inscr, 1, 100, QStringLiteral("LJ"));
        QCOMPARE(inscr->TrouveInscriptionJour(1, QDate(2015, 10, 8)), lj);   // Thursday
        QVERIFY(!inscr->TrouveInscriptionJour(1, QDate(2015, 10, 7)));      // Wednesday
        QVERIFY(!inscr->TrouveInscriptionJour(1, QDate(2015, 10, 10)));     // Saturday
        QVERIFY(!inscr->TrouveInscriptionJour(2, QDate(2015, 10, 8)));      // another pupil
        // The activity's dates count only for TrouveActiviteJour.
        TActivite *a = nullptr;
        QCOMPARE(inscr->TrouveActiviteJour(1, QDate(2015, 10, 5), a), lj); // Monday 5 October
        QCOMPARE(a->ID, 100);
        // 4 April is a Monday, so the letter L matches, but the activity ended on 31 March. The
        // failed lookup must also reset the pointer left by the previous call.
        QVERIFY(!inscr->TrouveActiviteJour(1, QDate(2016, 4, 4), a));      // Monday 4 April
        QVERIFY(!a);
        // The same Monday is still found here, as is one before the start, since this lookup
        // ignores the activity's dates.
        QCOMPARE(inscr->TrouveInscriptionJour(1, QDate(2016, 4, 4)), lj);
        QCOMPARE(inscr->TrouveInscriptionJour(1, QDate(2015, 9, 7)), lj);
        QVERIFY(!inscr->TrouveActiviteJour(1, QDate(2015, 9, 28), a));     // before it starts
        QVERIFY(inscr->TrouveActiviteJour(1, QDate(2016, 3, 31), a));      // its last day (Thursday)
    }

    // Three enrolments cover the same Tuesday, and the two lookups settle the tie differently: one
    // takes the last enrolment, the other the first with a running activity.
    void twoEnrolmentsOnOneDay()
    {
        auto activites = TActivites::Vide(2015);
        activite(*activites, 100, QDate(2016, 1, 1), QDate(2016, 6, 30)); // not yet running in October
        activite(*activites, 101, QDate(2015, 9, 1), QDate(2016, 6, 30));
        activite(*activites, 102, QDate(2015, 9, 1), QDate(2016, 6, 30));
        auto inscr = TActivitesEleves::Vide(activites.get());
        inscription(*inscr, 1, 100, QStringLiteral("M"));
        TActiviteEleve *deuxieme = inscription(*inscr, 1, 101, QStringLiteral("M"));
        TActiviteEleve *troisieme = inscription(*inscr, 1, 102, QStringLiteral("MV"));
        const QDate mardi(2015, 10, 6);
        QCOMPARE(inscr->TrouveInscriptionJour(1, mardi), troisieme); // the last in list order
        TActivite *a = nullptr;
        // Activity 100 comes first but starts in January, so it is passed over; 101 and 102 both
        // run on 6 October and 101 is earlier in the list.
        QCOMPARE(inscr->TrouveActiviteJour(1, mardi, a), deuxieme); // the first whose activity runs
        QCOMPARE(a->ID, 101);
        // Without a date the first enrolment wins, even though its activity is not running yet.
        QCOMPARE(inscr->TrouveParEleve(1)->ACTIVITE_ID, 100);
        QCOMPARE(inscr->TrouveParEleveActivite(1, 102), troisieme);
        QVERIFY(!inscr->TrouveParEleveActivite(1, 103));
        QVERIFY(!inscr->TrouveParEleve(2));
    }

    void deletedActivityStopsMatching()
    {
        auto activites = TActivites::Vide(2015);
        TActivite *act = activite(*activites, 100, QDate(2015, 9, 1), QDate(2016, 6, 30));
        auto inscr = TActivitesEleves::Vide(activites.get());
        TActiviteEleve *e = inscription(*inscr, 1, 100, QStringLiteral("L"));
        // An enrolment in another year's activity never matches.
        inscription(*inscr, 2, 55, QStringLiteral("L"));
        TActivite *a = nullptr;
        const QDate lundi(2015, 10, 5);
        // Looked up once before the deletion, so the check after it also shows that no earlier
        // answer is kept.
        QCOMPARE(inscr->TrouveActiviteJour(1, lundi, a), e);
        QVERIFY(!inscr->TrouveActiviteJour(2, lundi, a));
        // A record just added would otherwise still count as new when it is deleted.
        act->State = STATE_UNCHANGED; // stored
        activites->SupprimeActivite(act);
        QVERIFY(!inscr->TrouveActiviteJour(1, lundi, a));
        QCOMPARE(inscr->Count(), 2); // the enrolment stays
        QCOMPARE(inscr->TrouveInscriptionJour(1, lundi), e);
    }

    void enrolmentRemovedAndAddedAgain()
    {
        // Removed, given to another pupil and added back: the list has its old
        // size and its old last record, yet the pupils' enrolments changed.
        auto activites = TActivites::Vide(2015);
        activite(*activites, 100, QDate(2015, 9, 1), QDate(2016, 6, 30));
        auto inscr = TActivitesEleves::Vide(activites.get());
        inscription(*inscr, 1, 100, QStringLiteral("L"));
        TActiviteEleve *e = inscription(*inscr, 2, 100, QStringLiteral("L"));
        const QDate lundi(2015, 10, 5);
        // This lookup comes before the change on purpose: anything the list remembers about pupil
        // 2 has to be renewed afterwards.
        QCOMPARE(inscr->TrouveInscriptionJour(2, lundi), e);
        // From here until AjouteInscription the test holds the record, and no list would free it.
        inscr->Remove(e); // never stored: back to the caller
        e->ELEVE_ID = 3;
        inscr->AjouteInscription(e);
        QCOMPARE(inscr->TrouveInscriptionJour(3, lundi), e);
        TActivite *a = nullptr;
        QCOMPARE(inscr->TrouveActiviteJour(3, lundi, a), e);
        // The pupil who gave up the enrolment must no longer be found, although the same record is
        // back in the list.
        QVERIFY(!inscr->TrouveInscriptionJour(2, lundi));
    }

    void monthlyMarks()
    {
        auto marques = TPresencesParticulieres::Vide(2015);
        auto etude = marque(1, MARQUE_ETUDE, 10, 2015);
        QVERIFY(marques->Ajoute(etude));
        // An accepted mark is moved into the list, leaving the caller's pointer null.
        QVERIFY(!etude);
        auto encore = marque(1, MARQUE_ETUDE, 10, 2015);
        // Same pupil, type and month as the mark above, so it is refused.
        QVERIFY(!marques->Ajoute(encore));
        QVERIFY(encore); // the caller keeps it
        // Types 4 and 0 are refused although pupil 1 has no such mark yet, so the type itself is
        // the reason.
        auto type4 = marque(1, 4, 10, 2015);
        QVERIFY(!marques->Ajoute(type4));
        auto type0 = marque(1, 0, 10, 2015);
        QVERIFY(!marques->Ajoute(type0));
        auto midi = marque(1, MARQUE_MIDI_DOMICILE, 10, 2015);
        QVERIFY(marques->Ajoute(midi));
        auto autreMois = marque(1, MARQUE_ETUDE, 11, 2015);
        QVERIFY(marques->Ajoute(autreMois));
        // Study and midday for October plus study for November; the three refused marks added
        // nothing.
        QCOMPARE(marques->Count(), 3);
        QVERIFY(marques->ExisteEtude(1, 10));
        QVERIFY(marques->ExisteMidi(1, 10));
        QVERIFY(!marques->ExisteForfait(1, 10));
        QVERIFY(!marques->ExisteEtude(2, 10));
        // November has a study mark only: a lookup must match both type and month.
        QVERIFY(!marques->ExisteMidi(1, 11));
        marques->SupprimeMidi(1, 11); // nothing there: nothing happens
        QCOMPARE(marques->Count(), 3);
        marques->SupprimeMidi(1, 10);
        QVERIFY(!marques->ExisteMidi(1, 10));
        QCOMPARE(marques->Count(), 2);
        marques->SupprimeEtude(1, 10);
        QVERIFY(!marques->ExisteEtude(1, 10));
        // Removing October's study mark leaves November's in place.
        QVERIFY(marques->ExisteEtude(1, 11));
        auto forfait = marque(1, MARQUE_FORFAIT, 10, 2015);
        QVERIFY(marques->Ajoute(forfait));
        QVERIFY(marques->ExisteForfait(1, 10));
        marques->SupprimeForfait(1, 10);
        QVERIFY(!marques->ExisteForfait(1, 10));
    }
};

QTEST_GUILESS_MAIN(TestActivite)
#include "tst_Activite.moc"
