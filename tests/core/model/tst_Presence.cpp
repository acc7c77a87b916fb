/*
 * Exercises the collection of attendance readings, above all the decision AjoutePresence takes for
 * a new one: add it, merge it into a held one, or drop it as a duplicate. That decision depends on
 * pupil, day and family, and the family comes from the tariff bands, so FixeTarifs is called
 * before the first reading where bands matter. The reading passes by reference in a unique_ptr,
 * which is emptied when the collection takes it and still owns it when it is refused. The
 * remaining tests cover lookups by day and pupil, removal, service settings and the hours derived
 * from the tariffs.
 */
#include "FixtureGarderie.h"

#include <QTest>

using namespace FixtureGarderie;

namespace {
const QDate LUNDI(2015, 10, 5);
const QDate MARDI(2015, 10, 6);

// Morning 07:00-08:00, noon 11:30-13:30, evening 15:30-18:00 (exit scans),
// study 15:30-16:30; no meal band unless asked for.
std::unique_ptr<TTarifsGarderies> tarifsEcole(bool bandeRepas)
{
    // The evening and study bands start together, so the hour alone does not tell the two families
    // apart before 16:30.
    std::vector<TBande> b = {
        {.Famille = 1, .Debut = "07:00", .Fin = "08:00", .Scan = SCAN_ENTREE},
        {.Famille = 7, .Debut = "11:30", .Fin = "13:30", .Scan = SCAN_PRESENCE},
        {.Famille = 2, .Debut = "15:30", .Fin = "18:00", .Scan = SCAN_SORTIE},
        {.Famille = 4, .Debut = "15:30", .Fin = "16:30", .Scan = SCAN_SORTIE},
    };
    // Wider than the noon care band, and added on request because its absence changes the family
    // of meals and soups.
    if (bandeRepas)
        b.push_back({.Famille = 5, .Debut = "11:00", .Fin = "14:00", .Scan = SCAN_PRESENCE});
    return Tarifs(b);
}

struct Scan
{
    // A null entree or sortie means that side was not scanned; date and pupil default to one
    // Monday and one pupil.
    int type;
    const char *entree;
    const char *sortie;
    QDate date = LUNDI;
    int eleve = 1;
};
} // namespace

class TestPresence : public QObject
{
    Q_OBJECT
private slots:
    void addRules_data()
    {
        QTest::addColumn<bool>("bandeRepas");
        QTest::addColumn<QVector<int>>("scans"); // indexes into the scan table below
        QTest::addColumn<QStringList>("gardes"); // "type entree-sortie" of the readings kept, in order
        QTest::addColumn<QString>("retours");    // per scan: a added, m merged, - dropped
        // 0 evening exit 17:10, 1 evening exit 17:40, 2 evening entry 15:45 exit 16:00, 3 morning entry 07:10,
        // 4 morning entry 07:40, 5 meal 12:00, 6 care entry 12:00, 7 soup 12:05, 8 evening exit 17:10 (again)
        QTest::newRow("deux lignes identiques") << false << QVector<int>{0, 8} << QStringList{"1 -17:10"} << "a-";
        // Two exits without an entry: the later hour moves into the reading already held, so the
        // count stays at one and the return is a merge.
        QTest::newRow("sorties du soir: la plus tardive reste") << false << QVector<int>{0, 1}
                                                               << QStringList{"1 -17:40"} << "am";
        // The held exit at 17:40 is already the later one, so the 17:10 scan has nothing to
        // contribute.
        QTest::newRow("sorties du soir à l'envers: la seconde tombe") << false << QVector<int>{1, 0}
                                                                     << QStringList{"1 -17:40"} << "a-";
        // The held reading has an entry and is complete, so the 17:40 exit neither extends it nor
        // stands beside it.
        QTest::newRow("soir avec entrée: jamais prolongé") << false << QVector<int>{2, 1}
                                                          << QStringList{"1 15:45-16:00"} << "a-";
        QTest::newRow("deux entrées du matin: la première") << false << QVector<int>{3, 4}
                                                           << QStringList{"1 07:10-"} << "a-";
        QTest::newRow("repas et garderie à la même heure: doublon") << false << QVector<int>{5, 6}
                                                                   << QStringList{"2 12:00-"} << "a-";
        // No band covers a meal or a soup here, so both get family 0, and a second reading of the
        // same family, pupil and day is a duplicate.
        QTest::newRow("repas puis soupe sans bande repas: famille 0") << false << QVector<int>{5, 7}
                                                                     << QStringList{"2 12:00-"} << "a-";
        QTest::newRow("repas puis soupe dans la bande repas") << true << QVector<int>{5, 7}
                                                             << QStringList{"2 12:00-"} << "a-";
        QTest::newRow("familles différentes: tout reste") << false << QVector<int>{3, 5, 0}
                                                         << QStringList{"1 07:10-", "2 12:00-", "1 -17:10"} << "aaa";
    }
    void addRules()
    {
        QFETCH(bool, bandeRepas);
        QFETCH(QVector<int>, scans);
        QFETCH(QStringList, gardes);
        QFETCH(QString, retours);
        // The last entry repeats the first, so the identical-lines row submits a separate object
        // with the same content.
        const Scan table[] = {
            {1, nullptr, "17:10"}, {1, nullptr, "17:40"}, {1, "15:45", "16:00"}, {1, "07:10", nullptr},
            {1, "07:40", nullptr}, {2, "12:00", nullptr}, {1, "12:00", nullptr}, {3, "12:05", nullptr},
            {1, nullptr, "17:10"},
        };
        auto tarifs = tarifsEcole(bandeRepas);
        auto p = TPresences::Vide(false, QDate(2015, 9, 1), QDate(2016, 6, 30));
        p->FixeTarifs(tarifs.get());
        QString obtenus;
        for (int i : scans) {
            const Scan &s = table[i];
            auto r = Releve(s.eleve, s.type, s.date, s.entree, s.sortie);
            // Taken before the call, because r is empty once the collection has accepted the
            // reading. Comparing it with the result tells an addition from a merge.
            TPresence *brut = r.get();
            TPresence *res = p->AjoutePresence(r);
            if (!res) {
                obtenus += QLatin1Char('-');
                QVERIFY(r); // not added: still the caller's
            } else if (res == brut) {
                obtenus += QLatin1Char('a');
                // An empty r proves that ownership moved; otherwise the reading would be freed
                // twice.
                QVERIFY(!r);
            } else {
                obtenus += QLatin1Char('m');
                QCOMPARE(res->State, quint8(STATE_NEW)); // never stored: stays new
            }
        }
        QCOMPARE(obtenus, retours);
        QStringList vus;
        for (int i = 0; i < p->Count(); ++i) {
            const TPresence *r = p->DonnePresence(i);
            // A missing hour is a zero THeure and prints as nothing, so an evening exit reads "1
            // -17:10".
            vus << QStringLiteral("%1 %2-%3")
                       .arg(r->TYPE_PRESENCE)
                       .arg(r->HEURE_ENTREE.IsZero() ? QString() : r->HEURE_ENTREE.ToText(),
                            r->HEURE_SORTIE.IsZero() ? QString() : r->HEURE_SORTIE.ToText());
        }
        QCOMPARE(vus, gardes);
    }

    void otherPupilOrDayIsNeverADuplicate()
    {
        auto tarifs = tarifsEcole(false);
        auto p = TPresences::Vide(false, QDate(2015, 9, 1), QDate(2016, 6, 30));
        p->FixeTarifs(tarifs.get());
        // Type and hour are the same in the three readings; pupil or day differs, and that alone
        // must keep them apart.
        for (auto [eleve, date] : {std::pair{1, LUNDI}, {2, LUNDI}, {1, MARDI}}) {
            auto r = Releve(eleve, 1, date, "07:10", nullptr);
            QVERIFY(p->AjoutePresence(r));
        }
        QCOMPARE(p->Count(), 3);
    }

    void mergedStoredReadingIsMarkedModified()
    {
        auto tarifs = tarifsEcole(false);
        auto p = TPresences::Vide(false, QDate(2015, 9, 1), QDate(2016, 6, 30));
        p->FixeTarifs(tarifs.get());
        auto a = Releve(1, 1, LUNDI, nullptr, "17:10");
        TPresence *premier = p->AjoutePresence(a);
        premier->State = STATE_UNCHANGED; // as after a save
        auto b = Releve(1, 1, LUNDI, nullptr, "17:40");
        // A merge returns the reading already held, not the one submitted.
        QCOMPARE(p->AjoutePresence(b), premier);
        // A stored reading whose exit moved must be saved again, unlike the new one in addRules,
        // which stays new.
        QCOMPARE(premier->State, quint8(STATE_MODIFIED));
        QCOMPARE(premier->HEURE_SORTIE, H("17:40"));
    }

    void heldReadingGivenBackIsKept()
    {
        // A reading the collection already holds is its own identical twin:
        // it must come back as modified, never be dropped (and then freed by the caller).
        auto p = TPresences::Vide(false, QDate(2015, 9, 1), QDate(2016, 6, 30));
        auto r = Releve(1, 1, LUNDI, "07:10", nullptr);
        TPresence *tenu = p->AjoutePresence(r);
        tenu->State = STATE_UNCHANGED;
        tenu->HEURE_ENTREE = H("07:20");
        // For a moment two owners point at the same object. The call must empty this one, or the
        // reading would be freed here and again with the collection.
        std::unique_ptr<TPresence> encore(tenu);
        QCOMPARE(p->AjoutePresence(encore), tenu);
        QVERIFY(!encore);
        QCOMPARE(tenu->State, quint8(STATE_MODIFIED));
        QCOMPARE(p->Count(), 1);
    }

    void dayLookups()
    {
        auto tarifs = tarifsEcole(false);
        auto p = TPresences::Vide(false, QDate(2015, 9, 1), QDate(2016, 6, 30));
        p->FixeTarifs(tarifs.get());
        auto add = [&](int eleve, int type, QDate d, const char *e, const char *s) {
            auto r = Releve(eleve, type, d, e, s);
            return p->AjoutePresence(r);
        };
        TPresence *etude = add(1, RELEVE_ETUDE, LUNDI, nullptr, "16:00");
        TPresence *matin = add(1, RELEVE_GARDERIE, LUNDI, "09:59", nullptr);
        add(2, RELEVE_GARDERIE, MARDI, "10:00", nullptr);
        QVERIFY(etude && matin);
        THeure heure;
        QVERIFY(p->TrouveEtudeJour(1, LUNDI, heure));
        QCOMPARE(heure, H("16:00"));
        QVERIFY(!p->TrouveEtudeJour(1, MARDI, heure));
        // A failed search resets the hour, so the 16:00 found just before cannot be mistaken for
        // Tuesday's.
        QCOMPARE(heure, THeure());
        QVERIFY(p->ExisteArriveeMatin(1, LUNDI));
        QVERIFY(!p->ExisteArriveeMatin(2, MARDI)); // 10:00 is not before 10:00
        QCOMPARE(p->TrouveFamilleJour(1, nullptr, FAMILLE_ETUDE, LUNDI), etude);
        // The second argument is a reading to leave out of the search. Leaving out the one study
        // reading of that day finds nothing, while the nullptr above leaves out none.
        QVERIFY(!p->ExisteFamilleJour(1, etude, FAMILLE_ETUDE, LUNDI));
        // 09:59 falls in no band (after the morning band): family 0.
        QCOMPARE(p->TrouveFamilleJour(1, nullptr, FAMILLE_INDEFINIE, LUNDI), matin);
        // An identical reading matches on pupil, day and both hours; a zero THeure stands for the
        // side not scanned.
        QCOMPARE(p->TrouveIdentique(1, LUNDI, THeure(), H("16:00")), etude);
        QVERIFY(!p->TrouveIdentique(1, MARDI, THeure(), H("16:00")));
    }

    void pupilReadingsInCollectionOrder()
    {
        auto p = TPresences::Vide(false, QDate(2015, 9, 1), QDate(2016, 6, 30));
        // No tariffs: every reading of a day is family 0, so one per day and pupil.
        std::vector<TPresence *> ajoutes;
        // The dates are out of order and straddle both ends of October, so the result shows both
        // the bounds and the order.
        for (QDate d : {QDate(2015, 10, 31), QDate(2015, 10, 1), QDate(2015, 9, 30), QDate(2015, 11, 1),
                        QDate(2015, 10, 15)}) {
            auto r = Releve(7, 1, d, "07:10", nullptr);
            ajoutes.push_back(p->AjoutePresence(r));
        }
        auto autre = Releve(8, 1, QDate(2015, 10, 2), "07:10", nullptr);
        p->AjoutePresence(autre);
        // The list starts with a leftover entry. It must be cleared before filling, or ajoutes[0]
        // would appear twice.
        std::vector<TPresence *> liste{ajoutes[0]};
        p->RemplitPresencesEleve(7, liste, QDate(2015, 10, 1), QDate(2015, 10, 31));
        // First and last day included, in the order they were added.
        QCOMPARE(liste, (std::vector<TPresence *>{ajoutes[0], ajoutes[1], ajoutes[4]}));
        p->RemplitPresencesEleve(9, liste, QDate(2015, 10, 1), QDate(2015, 10, 31));
        QVERIFY(liste.empty());
    }

    void indexFollowsChangesAndRemovals()
    {
        auto p = TPresences::Vide(false, QDate(2015, 9, 1), QDate(2016, 6, 30));
        auto a = Releve(1, 1, LUNDI, "07:10", nullptr);
        auto b = Releve(1, 2, LUNDI, "12:00", nullptr); // family 0 too: dropped
        TPresence *ra = p->AjoutePresence(a);
        // The refused reading stays with b, which is submitted again once its place is free.
        QVERIFY(!p->AjoutePresence(b));
        // Moved to another pupil and day, then given back to the collection.
        ra->ELEVE_ID = 2;
        ra->DATE_RELEVE = MARDI;
        // Giving back a held reading files it again under its new pupil and day, and the old place
        // must be released.
        p->Add(ra);
        QCOMPARE(p->TrouveIdentique(2, MARDI, H("07:10"), THeure()), ra);
        QVERIFY(!p->TrouveIdentique(1, LUNDI, H("07:10"), THeure()));
        QVERIFY(p->AjoutePresence(b)); // pupil 1's Monday is free again
        // Moved without telling the collection: found where it now is.
        ra->ELEVE_ID = 3;
        std::vector<TPresence *> liste;
        // Nothing announced this move, so the search has to compare the reading's current pupil as
        // well as where it was filed.
        p->RemplitPresencesEleve(2, liste, LUNDI, MARDI);
        QVERIFY(liste.empty());
        p->RemplitPresencesEleve(3, liste, LUNDI, MARDI);
        QCOMPARE(liste, std::vector<TPresence *>{ra});
        // A removed reading that was never stored goes back to the caller.
        p->SupprimePresence(ra);
        // The collection lets go of a removed reading without freeing it when it was never stored,
        // so the test takes ownership here. The one left in the collection is b.
        std::unique_ptr<TPresence> rendu(ra);
        QVERIFY(!p->TrouveIdentique(3, MARDI, H("07:10"), THeure()));
        QCOMPARE(p->Count(), 1);
    }

    void serviceSlots()
    {
        auto p = TPresences::Vide(false, QDate(2015, 9, 1), QDate(2016, 6, 30));
        for (int i = 0; i < NB_SERVICES; ++i)
            p->FixeParametreService(i, SERVICES_DEFAUT[std::size_t(i)]);
        const TParametreService s4 = p->DonneParametreService(4);
        QCOMPARE(s4.Libelle, QStringLiteral("Garderie du mercredi 2"));
        QCOMPARE(s4.Debut, H("12:30"));
        QCOMPARE(s4.Fin, H("18:00"));
        QCOMPARE(s4.PrixJour, 8);
        QCOMPARE(s4.PlafondMois, 18);
        QCOMPARE(p->DonneParametreService(0).Fin, H("08:00"));
        QCOMPARE(p->DonneParametreService(1).Debut, H("16:00"));
        QCOMPARE(p->DonneParametreService(2).Debut, H("17:00"));
        QCOMPARE(p->DonneParametreService(3).Fin, H("14:00"));
        TParametreService faux = s4;
        faux.HeureFin = QStringLiteral("18h");
        // "18h" is not a readable hour, so the setting is refused as a whole and slot 4 keeps what
        // it had.
        QVERIFY_THROWS_EXCEPTION(EScolaro, p->FixeParametreService(4, faux));
        QCOMPARE(p->DonneParametreService(4).Fin, H("18:00")); // unchanged
    }

    void tariffHoursOfServices()
    {
        auto tarifs = tarifsEcole(false);
        auto p = TPresences::Vide(false, QDate(2015, 9, 1), QDate(2016, 6, 30));
        p->FixeTarifs(tarifs.get());
        QCOMPARE(p->DonneFinTarif(FAMILLE_GARDERIE_MATIN), H("08:00"));
        QCOMPARE(p->DonneFinTarif(FAMILLE_GARDERIE_MIDI), H("13:30"));
        // The evening band ends at 18:00, yet no end is reported for this family; zero means there
        // is none. The start of the morning below is the same case.
        QCOMPARE(p->DonneFinTarif(FAMILLE_GARDERIE_SOIR), THeure());
        QCOMPARE(p->DonneDebutTarif(FAMILLE_GARDERIE_SOIR), H("15:30"));
        QCOMPARE(p->DonneDebutTarif(FAMILLE_GARDERIE_MERCREDI), DEBUT_FAMILLE_AUCUNE);
        QCOMPARE(p->DonneDebutTarif(FAMILLE_ETUDE), H("15:30"));
        QCOMPARE(p->DonneDebutTarif(FAMILLE_GARDERIE_MATIN), THeure());
        auto sansEtude = Tarifs({{.Famille = 1, .Debut = "07:00", .Fin = "08:00"}});
        p->FixeTarifs(sansEtude.get());
        // Without a study band the start is set 99999 days ahead, a value no hour of a day can
        // reach, so comparing with it never finds study begun.
        QCOMPARE(p->DonneDebutTarif(FAMILLE_ETUDE), THeure::FromUnits(99999 * THeure::ParJour));
    }

    void readingTypeLabels()
    {
        QCOMPARE(LibelleTypeReleve(RELEVE_GARDERIE), QStringLiteral("Garderie"));
        QCOMPARE(LibelleTypeReleve(RELEVE_REPAS), QStringLiteral("Repas"));
        QCOMPARE(LibelleTypeReleve(RELEVE_SOUPE), QStringLiteral("Soupe"));
        QCOMPARE(LibelleTypeReleve(RELEVE_ETUDE), QStringLiteral("Etude"));
        // An unknown type gives an empty text, not a failure.
        QVERIFY(LibelleTypeReleve(5).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPresence)
#include "tst_Presence.moc"
