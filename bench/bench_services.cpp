// The services page of the pupil record rebuilt for one month, and the
// readings calendar's whole year marked, for every pupil of the synthetic
// school, at 300 and 600 pupils: the time per pupil must not grow with the
// school, since a pupil's services read only that pupil's readings. Printed:
// the services alone (no window), the page with its grid, the calendar's
// marks of studies and of meals. Both schools are loaded side by side and
// measured in turn, round after round: measured one after the other, minutes
// apart, the two sizes met different spells of a shared machine and their
// ratio swung between 0.6 and 1.8 for the same code.
#include "Chronometre.h"
#include "EcoleChargee.h"
#include "TestDatabase.h"

#include "ElevesFixture.h"
#include "app/pupilfile/Frm_ReleveCalendrier.h"
#include "app/pupilfile/Frm_Signaletique.h"
#include "app/pupilfile/PageServices.h"
#include "core/model/Classe_ActiviteEleve.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Kalistra_Global.h"
#include "core/model/ReleveServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace {
// Rounds of the three figures, the two schools taking turns in each round, so
// that a slow spell of a shared machine falls on both alike; each figure is
// the best of its rounds.
constexpr int TOURS = 12;
constexpr int MOIS = 11; // November: every school day, Wednesdays among them

struct Mesure
{
    int eleves = 0;
    int releves = 0;        // readings of the year, all pupils
    int lignes = 0;         // reading rows of the month, all pupils
    double services = 1e300;   // ms per pupil, the services alone
    double page = 1e300;       // ms per pupil, the page and its grid
    double calendrier = 1e300; // ms per pupil, studies then meals marked over the year
};

// A school and its figures.
struct TEcole : TEcoleChargee
{
    Mesure m;
};

std::unique_ptr<TEcole> prepare(int nbEleves)
{
    auto e = std::make_unique<TEcole>();
    ChargeEcole(*e, nbEleves, false);
    e->m.eleves = e->g.Eleves->Count();
    e->m.releves = e->g.Presences->Count();
    return e;
}

// One round of the three figures on the school whose state is GlobalVar().
void tour(Mesure &m, TPageServices &page, TFrmReleveCalendrier &calendrier)
{
    using Chronometre::Ms;
    TGlobalVar &g = GlobalVar();
    TEleves &eleves = *g.Eleves;
    QElapsedTimer t;
    t.start();
    int lignes = 0;
    for (int i = 0; i < eleves.Count(); ++i) {
        const TReleveServices r = ConstruitReleveServices(*g.Presences, eleves.DonneEleve(i), MOIS,
                                                          eleves.AnneeScolaire, g.ModeActivites,
                                                          g.ActivitesEleves.get());
        for (const TServiceReleve &s : r.Services)
            lignes += int(s.Lignes.size());
    }
    m.services = std::min(m.services, Ms(t) / m.eleves);
    m.lignes = lignes;
    t.restart();
    for (int i = 0; i < eleves.Count(); ++i) {
        g.EleveCourant = eleves.DonneEleve(i);
        page.AfficheEleve(g.EleveCourant);
    }
    m.page = std::min(m.page, Ms(t) / m.eleves);
    t.restart();
    for (int i = 0; i < eleves.Count(); ++i) {
        g.EleveCourant = eleves.DonneEleve(i);
        for (int genre : {CALENDRIER_ETUDES, CALENDRIER_REPAS}) {
            calendrier.TypeReleve = genre;
            calendrier.AfficheReleves();
        }
    }
    m.calendrier = std::min(m.calendrier, Ms(t) / m.eleves);
    g.EleveCourant = nullptr;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestInteraction ui;
    std::unique_ptr<TEcole> ecoles[] = {prepare(300), prepare(600)};
    {
        std::swap(GlobalVar(), ecoles[0]->g);
        TFrmSignaletique ecran;
        ecran.resize(1100, 700);
        ecran.show();
        ecran.MoisChoisi = MOIS;
        auto *page = ecran.findChild<TPageServices *>();
        if (!page) {
            std::fprintf(stderr, "no services page\n");
            return 2;
        }
        TFrmReleveCalendrier calendrier;
        calendrier.show();
        std::swap(GlobalVar(), ecoles[0]->g);
        for (int n = 0; n < TOURS; ++n) {
            for (auto &e : ecoles) {
                std::swap(GlobalVar(), e->g);
                tour(e->m, *page, calendrier);
                std::swap(GlobalVar(), e->g);
            }
        }
        calendrier.close();
        ecran.close();
    }
    for (auto &e : ecoles) {
        e->g.LibereCollections();
        e->g = TGlobalVar{};
    }
    const Mesure &petite = ecoles[0]->m;
    const Mesure &grande = ecoles[1]->m;
    for (const Mesure &m : {petite, grande})
        std::printf("services page, %d pupils (%d readings in the year, %d rows in the month): services alone "
                    "%.3f ms/pupil, page with its grid %.3f ms/pupil, calendar's year marked (both kinds) "
                    "%.3f ms/pupil\n",
                    m.eleves, m.releves, m.lignes, m.services, m.page, m.calendrier);
    const double ratioServices = grande.services / petite.services;
    const double ratioPage = grande.page / petite.page;
    const double ratioCalendrier = grande.calendrier / petite.calendrier;
    std::printf("per-pupil ratio 600 against 300 pupils: services %.2f, page %.2f, calendar %.2f (limit 1.20)\n",
                ratioServices, ratioPage, ratioCalendrier);
    return ratioServices <= 1.2 && ratioPage <= 1.2 && ratioCalendrier <= 1.2 ? 0 : 2;
}
