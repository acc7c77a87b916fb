// The balance lists of the statistics screen on the synthetic school: the
// unpaid list in each period, the positive list and both exports, against the
// same year balances computed bare in the same run, on 300 and 600 pupils (the
// lists must grow linearly with the pupils), then one carry-over of every
// pupil of each kind into the next school year.
#include "SyntheticSchool.h"
#include "TestDatabase.h"

#include "core/model/CalculSolde.h"
#include "core/model/Classe_Activite.h"
#include "core/model/Classe_ActiviteEleve.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Frais.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Classe_Paiement.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Classe_TarifGarderie.h"
#include "core/model/Recapitulatif.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {
constexpr int N = 2015;

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// A loaded school year, as the year load attaches it to the pupil register,
// whose pupils are all in year N + 1 too.
struct AnneeChargee
{
    TEcoleSynthetique ecole;
    TestDatabase base;
    std::unique_ptr<TTarifsGarderies> tarifs;
    std::unique_ptr<TActivites> activites;
    std::unique_ptr<TActivitesEleves> inscriptions;
    std::unique_ptr<TPresences> presences;
    std::unique_ptr<TListeFrais> catalogue;
    std::unique_ptr<TPaiements> paiements;
    std::unique_ptr<TEleves> eleves;

    explicit AnneeChargee(int nbEleves) : ecole(TEcoleSynthetiqueParametres{nbEleves, N, 20150901})
    {
        ecole.Ecrit(base.Db());
        ecole.EcritFrais(base.Db());
        base.Exec(QStringLiteral("INSERT INTO ELEVES_CLASSES (ELEVE_CLASSE_ID, ELEVE_ID, ANNEE_SCOLAIRE, CLASSE, "
                                 "SOUS_CLASSE, CODE_IMPLANTATION) SELECT ELEVE_CLASSE_ID + 1000000, ELEVE_ID, "
                                 "ANNEE_SCOLAIRE + 1, CLASSE, SOUS_CLASSE, CODE_IMPLANTATION FROM ELEVES_CLASSES "
                                 "WHERE ANNEE_SCOLAIRE = ?"),
                  {N});
        tarifs = std::make_unique<TTarifsGarderies>(base.Db());
        activites = std::make_unique<TActivites>(base.Db(), N);
        inscriptions = std::make_unique<TActivitesEleves>(base.Db(), activites.get());
        presences = std::make_unique<TPresences>(base.Db(), false, ecole.Debut(), ecole.Fin());
        presences->FixeTarifs(tarifs.get());
        presences->PrixRepasMaternel = TMoney::FromCents(300);
        presences->PrixRepasPrimaire = TMoney::FromCents(350);
        presences->PrixRepasProfesseur = TMoney::FromCents(425);
        presences->InstalleServicesDefaut();
        catalogue = std::make_unique<TListeFrais>(N, base.Db());
        paiements = std::make_unique<TPaiements>(N, base.Db());
        eleves = std::make_unique<TEleves>(N, base.Db());
        eleves->ListeFrais = catalogue.get();
        eleves->Paiements = paiements.get();
        eleves->Presences = presences.get();
        eleves->ActivitesEleves = inscriptions.get();
        for (int i = 0; i < eleves->Count(); ++i)
            eleves->DonneEleve(i)->DonneFrais();
    }
};

struct Mesure
{
    const char *nom;
    std::function<int()> travail; // returns the rows it produced
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dossier;
    // Both schools are loaded side by side and each figure is taken in turn on
    // one and the other, round after round, the best of its rounds kept:
    // measured minutes apart, a few hundred milliseconds each, the two sizes
    // met different spells of a shared machine and their ratio swung by half.
    constexpr int TOURS = 9;
    constexpr int TAILLES[] = {300, 600};
    std::vector<std::unique_ptr<AnneeChargee>> annees;
    for (int taille : TAILLES)
        annees.push_back(std::make_unique<AnneeChargee>(taille));
    TOptionsImpayes annee;
    annee.Periode = TPeriodeImpayes::AnneeScolaire;
    TOptionsImpayes octobre;
    octobre.IndexMois = 1;
    TOptionsImpayes jusquauMars;
    jusquauMars.Periode = TPeriodeImpayes::JusquAu;
    jusquauMars.IndexMois = 6;

    std::vector<std::vector<Mesure>> mesures;
    for (auto &a : annees) {
        TEleves &e = *a->eleves;
        auto impayes = std::make_shared<TListeSoldes>(ListeImpayes(e, annee));
        auto positifs = std::make_shared<TListeSoldes>(ListeBalancesPositives(e, true, true));
        std::printf("school of %d pupils: %d unpaid, %d positive over the year\n", e.Count(), impayes->Nombre(),
                    positifs->Nombre());
        mesures.push_back({
            {"year balances, bare",
             [&e] {
                 TMoney t;
                 for (int i = 0; i < e.Count(); ++i)
                     t += SoldeEleve(*e.DonneEleve(i)).CalculSolde(true, true);
                 return int(t.IsZero());
             }},
            {"unpaid list, annee scolaire", [&e, annee] { return ListeImpayes(e, annee).Nombre(); }},
            {"unpaid list, le mois de", [&e, octobre] { return ListeImpayes(e, octobre).Nombre(); }},
            {"unpaid list, jusqu'au", [&e, jusquauMars] { return ListeImpayes(e, jusquauMars).Nombre(); }},
            {"positive list", [&e] { return ListeBalancesPositives(e, true, true).Nombre(); }},
            {"unpaid export",
             [&dossier, impayes] {
                 ExporteImpayes(dossier.filePath(QStringLiteral("impayes.csv")), *impayes);
                 return impayes->Nombre();
             }},
            {"positive export",
             [&dossier, positifs] {
                 ExporteBalancesPositives(dossier.filePath(QStringLiteral("positifs.csv")), *positifs);
                 return positifs->Nombre();
             }},
        });
    }
    const size_t nbMesures = mesures.front().size();
    std::vector<std::vector<double>> meilleurs(annees.size(), std::vector<double>(nbMesures, 1e300));
    for (int tour = 0; tour < TOURS; ++tour)
        for (size_t k = 0; k < nbMesures; ++k)
            for (size_t a = 0; a < annees.size(); ++a) {
                QElapsedTimer t;
                t.start();
                mesures[a][k].travail();
                meilleurs[a][k] = std::min(meilleurs[a][k], ms(t));
            }
    for (size_t a = 0; a < annees.size(); ++a) {
        const int n = annees[a]->eleves->Count();
        for (size_t k = 0; k < nbMesures; ++k) {
            const double t = meilleurs[a][k];
            const double us = t * 1000.0 / n;
            std::printf("%-30s %4d pupils: %8.1f ms, %7.1f us/pupil, ratio to bare balances %.2f", mesures[a][k].nom,
                        n, t, us, t / meilleurs[a][0]);
            if (a > 0)
                std::printf(", per-pupil ratio %d/%d %.2f", n, annees[0]->eleves->Count(),
                            us / (meilleurs[0][k] * 1000.0 / annees[0]->eleves->Count()));
            std::printf("\n");
        }
    }

    // One carry-over of each kind for every pupil of its list, one school at a
    // time: a carry-over takes keys from the counters of the database opened last.
    mesures.clear();
    annees.clear();
    for (int taille : TAILLES) {
        const auto a = std::make_unique<AnneeChargee>(taille);
        TEleves &e = *a->eleves;
        const int n = e.Count();
        for (TSensReport sens : {TSensReport::SoldesPositifs, TSensReport::SoldesNegatifs}) {
            const TListeSoldes l = sens == TSensReport::SoldesPositifs ? ListeBalancesPositives(e, true, true)
                                                                        : ListeImpayes(e, annee);
            std::vector<TEleve *> liste;
            for (const TLigneSolde &r : l.Lignes)
                liste.push_back(r.Eleve);
            QElapsedTimer t;
            t.start();
            const TResultatReport r = ReporteSoldes(e, liste, sens, VERSEMENT_FRAIS);
            const double duree = ms(t);
            std::printf("%-30s %4d pupils: %8.1f ms, %7.1f ms/pupil carried (%d carried)\n",
                        sens == TSensReport::SoldesPositifs ? "carry-over, positive" : "carry-over, negative", n,
                        duree, r.Reportes ? duree / r.Reportes : 0.0, r.Reportes);
        }
        std::printf("  after the carry-over: %d unpaid, %d positive\n", ListeImpayes(e, annee).Nombre(),
                    ListeBalancesPositives(e, true, true).Nombre());
    }
    return 0;
}
