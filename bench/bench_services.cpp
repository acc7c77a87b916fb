// The services page of the pupil record rebuilt for one month, and the
// readings calendar's whole year marked, for every pupil of the synthetic
// school, at 300 and 600 pupils: the time per pupil must not grow with the
// school, since a pupil's services read only that pupil's readings. Printed:
// the services alone (no window), the page with its grid, the calendar's
// marks of studies and of meals.
#include "Chronometre.h"
#include "SyntheticSchool.h"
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
#include <cstdio>

namespace {
using Chronometre::MeilleurDeTrois;

struct Mesure
{
    int eleves = 0;
    int releves = 0;        // readings of the year, all pupils
    int lignes = 0;         // reading rows of the month, all pupils
    double services = 0;    // ms per pupil, the services alone
    double page = 0;        // ms per pupil, the page and its grid
    double calendrier = 0;  // ms per pupil, studies then meals marked over the year
};

Mesure mesure(int nbEleves)
{
    TEcoleSynthetiqueParametres p;
    p.NbEleves = nbEleves;
    TEcoleSynthetique ecole(p);
    TestDatabase base;
    ecole.Ecrit(base.Db());
    ElevesFixture::FixeParametre(base, PARAM_ANNEE_SCOLAIRE, QString::number(p.AnneeScolaire));
    ElevesFixture::FixeParametre(base, PARAM_PRIX_REPAS_MATERNEL, QStringLiteral("3"));
    ElevesFixture::FixeParametre(base, PARAM_PRIX_REPAS_PRIMAIRE, QStringLiteral("3,50"));

    TGlobalVar &g = GlobalVar();
    g = TGlobalVar{};
    ChargeParametresGlobaux(g, base.Db());
    ChargeTarifsGlobaux(g, base.Db());
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, p.AnneeScolaire, base.Db()));
    constexpr int mois = 11; // November: every school day, Wednesdays among them
    Mesure m;
    {
        TFrmSignaletique ecran;
        ecran.resize(1100, 700);
        ecran.show();
        ecran.MoisChoisi = mois;
        auto *page = ecran.findChild<TPageServices *>();
        if (!page) {
            std::fprintf(stderr, "no services page\n");
            std::exit(2);
        }
        TEleves &eleves = *g.Eleves;
        m.eleves = eleves.Count();
        m.releves = g.Presences->Count();
        m.services = MeilleurDeTrois([&] {
                         int lignes = 0;
                         for (int i = 0; i < eleves.Count(); ++i) {
                             const TReleveServices r = ConstruitReleveServices(
                                 *g.Presences, eleves.DonneEleve(i), mois, eleves.AnneeScolaire, g.ModeActivites,
                                 g.ActivitesEleves.get());
                             for (const TServiceReleve &s : r.Services)
                                 lignes += int(s.Lignes.size());
                         }
                         m.lignes = lignes;
                     })
                     / m.eleves;
        m.page = MeilleurDeTrois([&] {
                     for (int i = 0; i < eleves.Count(); ++i) {
                         g.EleveCourant = eleves.DonneEleve(i);
                         page->AfficheEleve(g.EleveCourant);
                     }
                 })
                 / m.eleves;
        TFrmReleveCalendrier calendrier;
        calendrier.show();
        m.calendrier = MeilleurDeTrois([&] {
                           for (int i = 0; i < eleves.Count(); ++i) {
                               g.EleveCourant = eleves.DonneEleve(i);
                               for (int genre : {CALENDRIER_ETUDES, CALENDRIER_REPAS}) {
                                   calendrier.TypeReleve = genre;
                                   calendrier.AfficheReleves();
                               }
                           }
                       })
                       / m.eleves;
        calendrier.close();
        ecran.close();
    }
    g.LibereCollections();
    g = TGlobalVar{};
    return m;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestInteraction ui;
    const Mesure petite = mesure(300);
    const Mesure grande = mesure(600);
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
