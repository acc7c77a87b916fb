// Care pricing on a synthetic school year.
// (a) Pricing every reading of the year against loading those readings from
//     the database, in the same run: the pricing must cost less (ratio < 1).
// (b) Every service of every pupil for each of the ten school months, on the
//     school and on one with twice the readings: the time must grow at most
//     linearly (ratio of times <= ratio of readings x 1.2).
#include "SyntheticSchool.h"
#include "TestDatabase.h"

#include "core/model/CalculCouts.h"
#include "core/model/Classe_Activite.h"
#include "core/model/Classe_ActiviteEleve.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Classe_PresenceParticuliere.h"
#include "core/model/Classe_TarifGarderie.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <unordered_map>

namespace {

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Declaration order is also a lifetime rule: members are destroyed in reverse, so the collections
// go before the database they were loaded from, inscriptions goes before the activites it was
// given a pointer to, and presences goes before tarifs.
struct Annee
{
    TEcoleSynthetique ecole;
    TestDatabase base;
    double msEcriture = 0;
    double msChargement = 0;
    std::unique_ptr<TTarifsGarderies> tarifs;
    std::unique_ptr<TPresences> presences;
    std::unique_ptr<TActivites> activites;
    std::unique_ptr<TActivitesEleves> inscriptions;
    std::unique_ptr<TPresencesParticulieres> marques;

    explicit Annee(int nbEleves) : ecole(TEcoleSynthetiqueParametres{nbEleves, 2015, 20150901})
    {
        QElapsedTimer t;
        t.start();
        ecole.Ecrit(base.Db());
        msEcriture = ms(t);
        tarifs = std::make_unique<TTarifsGarderies>(base.Db());
        activites = std::make_unique<TActivites>(base.Db(), 2015);
        inscriptions = std::make_unique<TActivitesEleves>(base.Db(), activites.get());
        marques = std::make_unique<TPresencesParticulieres>(base.Db(), 2015);
        // The best of three loads, so that the page cache favours no round.
        msChargement = 1e300;
        for (int tour = 0; tour < 3; ++tour) {
            // The previous round's collection is freed before the timer starts, so a round's time
            // covers its own load and not the destruction of the last one.
            presences.reset();
            QElapsedTimer c;
            c.start();
            presences = std::make_unique<TPresences>(base.Db(), false, ecole.Debut(), ecole.Fin());
            msChargement = std::min(msChargement, ms(c));
        }
        // Set after the loop because each round replaces the collection, and settings given to an
        // earlier one would be lost with it. The bands stay owned by this struct; presences gets a
        // plain pointer.
        presences->FixeTarifs(tarifs.get());
        presences->PrixRepasMaternel = TMoney::FromCents(300);
        presences->PrixRepasPrimaire = TMoney::FromCents(350);
        presences->PrixRepasProfesseur = TMoney::FromCents(425);
        presences->ModeReduction = 0;
        presences->InstalleServicesDefaut();
    }
};

// Maps a reading's type to the group whose bands are searched. A type that is neither care nor
// study gives GROUPE_SCAN_AUCUN, and the reading still goes through the search in tarifeTout.
int groupeDuType(int type)
{
    return type == RELEVE_GARDERIE ? GROUPE_SCAN_GARDERIE : type == RELEVE_ETUDE ? GROUPE_SCAN_ETUDE : GROUPE_SCAN_AUCUN;
}

// Every reading found in its band and priced; the best of three rounds.
double tarifeTout(const Annee &a, TMoney &total, int &tarifes)
{
    // Built before any timer starts, so only the lookups count in the measure. A pupil id absent
    // from the map would be inserted as false by operator[], that is, priced without the
    // second-child flag.
    std::unordered_map<int, bool> secondEnfant;
    for (const auto &e : a.ecole.Eleves)
        secondEnfant[e.ID] = e.SecondEnfant;
    double meilleur = 1e300;
    for (int tour = 0; tour < 3; ++tour) {
        QElapsedTimer t;
        t.start();
        // Both outputs restart with the round; otherwise three rounds would report three times the
        // real total and count.
        total = TMoney();
        tarifes = 0;
        const TPresences &p = *a.presences;
        for (int i = 0; i < p.Count(); ++i) {
            const TPresence *r = p.DonnePresence(i);
            int scan = 0;
            TTarifGarderie *bande = nullptr;
            // The search supplies both the family and the scan that the price calculation below
            // needs.
            const int famille = a.tarifs->TrouveTarif(groupeDuType(r->TYPE_PRESENCE), scan, r->DATE_RELEVE,
                                                      r->HEURE_ENTREE, r->HEURE_SORTIE, bande);
            // Zero means that no band fits: the reading is left out of the total and of the count,
            // but the time of its search is still measured.
            if (famille == 0)
                continue;
            total += a.tarifs->CalculCoutPresence(famille, scan, r->HEURE_ENTREE, r->HEURE_SORTIE,
                                                  secondEnfant[r->ELEVE_ID]);
            ++tarifes;
        }
        meilleur = std::min(meilleur, ms(t));
    }
    return meilleur;
}

// Every calculator for every pupil and school month; the best of three rounds.
double calculeTout(const Annee &a, TMoney &total)
{
    double meilleur = 1e300;
    for (int tour = 0; tour < 3; ++tour) {
        QElapsedTimer t;
        t.start();
        total = TMoney();
        for (const auto &e : a.ecole.Eleves) {
            const TEleveTarification eleve{e.ID, e.SecondEnfant, e.Niveau};
            // The months follow the school year, September to June, and the same 2015 goes with
            // all ten, January to June included. For 600 pupils a round makes 6,000 calls, for
            // 1,200 pupils 12,000.
            for (int mois : {9, 10, 11, 12, 1, 2, 3, 4, 5, 6}) {
                const TCoutsServices c = CalculCoutsMois(*a.presences, eleve, mois, 2015, 0, a.inscriptions.get(),
                                                         a.marques.get());
                // The first seven amounts are added as TMoney. The other five are summed as plain
                // numbers in euros and converted once, so any rounding in the conversion happens
                // once per pupil and month.
                total += c.Matin + c.Midi + c.Soir + c.Mercredi + c.Etude + c.Repas + c.Soupe
                         + TMoney::FromEuros(c.ServiceSoir1 + c.ServiceSoir2 + c.ServiceMercredi + c.ForfaitMidi
                                             + c.ForfaitEtude);
            }
        }
        meilleur = std::min(meilleur, ms(t));
    }
    return meilleur;
}

} // namespace

// Exit status: 0 when both limits hold, 1 when the load does not return every reading written, 2
// when a limit is exceeded. A failure of (a) does not stop (b), so both sets of figures are
// printed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool ok = true;

    Annee ecole(600);
    const int n = ecole.presences->Count();
    std::printf("synthetic school: %zu pupils, %zu bands, %zu enrolments, %zu marks, %d readings; "
                "written in %.0f ms\n",
                ecole.ecole.Eleves.size(), ecole.ecole.Bandes.size(), ecole.ecole.Inscriptions.size(),
                ecole.ecole.Marques.size(), n, ecole.msEcriture);
    // Checked before anything is priced: with readings missing, both the load time and the pricing
    // time would describe a smaller year than the one announced.
    if (n != int(ecole.ecole.Releves.size())) {
        std::fprintf(stderr, "loaded %d readings instead of %zu\n", n, ecole.ecole.Releves.size());
        return 1;
    }

    TMoney totalTarifs;
    int tarifes = 0;
    const double msTarifs = tarifeTout(ecole, totalTarifs, tarifes);
    // Compares the best pricing round with the best load. Pricing in 40 ms what took 100 ms to
    // load gives 0.40, which passes; equal times give 1.00, which fails.
    const double ratioA = msTarifs / ecole.msChargement;
    std::printf("(a) load %d readings: %.0f ms; price every reading (%d priced, %s): %.0f ms; "
                "ratio %.2f (limit below 1)\n",
                n, ecole.msChargement, tarifes, qPrintable(totalTarifs.Format()), msTarifs, ratioA);
    ok = ok && ratioA < 1.0;

    TMoney total1;
    const double ms1 = calculeTout(ecole, total1);
    std::printf("(b) every service, %zu pupils x 10 months over %d readings: %.0f ms (%s)\n",
                ecole.ecole.Eleves.size(), n, ms1, qPrintable(total1.Format()));

    // Twice the pupils with the same year and third parameter as the first school. The first one
    // stays in memory meanwhile, since its figures are still needed for the ratios.
    Annee double_(1200);
    const int n2 = double_.presences->Count();
    TMoney total2;
    const double ms2 = calculeTout(double_, total2);
    const double ratioReleves = double(n2) / double(n);
    const double ratioTemps = ms2 / ms1;
    std::printf("(b) every service, %zu pupils x 10 months over %d readings: %.0f ms (%s)\n",
                double_.ecole.Eleves.size(), n2, ms2, qPrintable(total2.Format()));
    std::printf("(b) readings x %.2f -> time x %.2f (limit %.2f)\n", ratioReleves, ratioTemps, ratioReleves * 1.2);
    // The allowance follows the readings actually loaded, not the nominal doubling of pupils:
    // readings x 2.00 allow a time up to x 2.40, readings x 1.90 up to x 2.28.
    ok = ok && ratioTemps <= ratioReleves * 1.2;
    return ok ? 0 : 2;
}
