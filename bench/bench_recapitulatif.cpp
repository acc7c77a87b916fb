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

namespace {
constexpr int N = 2015;

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

double meilleurDeTrois(const std::function<void()> &travail)
{
    double meilleur = 1e300;
    for (int tour = 0; tour < 3; ++tour) {
        QElapsedTimer t;
        t.start();
        travail();
        meilleur = std::min(meilleur, ms(t));
    }
    return meilleur;
}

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
    std::map<std::string, double> parEleve300;
    for (int taille : {300, 600}) {
        AnneeChargee a(taille);
        TEleves &e = *a.eleves;
        const int n = e.Count();
        TOptionsImpayes annee;
        annee.Periode = TPeriodeImpayes::AnneeScolaire;
        TOptionsImpayes octobre;
        octobre.IndexMois = 1;
        TOptionsImpayes jusquauMars;
        jusquauMars.Periode = TPeriodeImpayes::JusquAu;
        jusquauMars.IndexMois = 6;
        const TListeSoldes impayes = ListeImpayes(e, annee);
        const TListeSoldes positifs = ListeBalancesPositives(e, true, true);
        std::printf("school of %d pupils: %d unpaid, %d positive over the year\n", n, impayes.Nombre(),
                    positifs.Nombre());

        double bare = 0;
        const std::vector<Mesure> mesures = {
            {"year balances, bare",
             [&] {
                 TMoney t;
                 for (int i = 0; i < e.Count(); ++i)
                     t += SoldeEleve(*e.DonneEleve(i)).CalculSolde(true, true);
                 return int(t.IsZero());
             }},
            {"unpaid list, annee scolaire", [&] { return ListeImpayes(e, annee).Nombre(); }},
            {"unpaid list, le mois de", [&] { return ListeImpayes(e, octobre).Nombre(); }},
            {"unpaid list, jusqu'au", [&] { return ListeImpayes(e, jusquauMars).Nombre(); }},
            {"positive list", [&] { return ListeBalancesPositives(e, true, true).Nombre(); }},
            {"unpaid export",
             [&] {
                 ExporteImpayes(dossier.filePath(QStringLiteral("impayes.csv")), impayes);
                 return impayes.Nombre();
             }},
            {"positive export",
             [&] {
                 ExporteBalancesPositives(dossier.filePath(QStringLiteral("positifs.csv")), positifs);
                 return positifs.Nombre();
             }},
        };
        for (const Mesure &m : mesures) {
            const double t = meilleurDeTrois([&] { m.travail(); });
            if (bare == 0)
                bare = t;
            const double us = t * 1000.0 / n;
            std::string ligne = std::string(m.nom);
            std::printf("%-30s %4d pupils: %8.1f ms, %7.1f us/pupil, ratio to bare balances %.2f", m.nom, n, t, us,
                        t / bare);
            if (taille == 300)
                parEleve300[ligne] = us;
            else
                std::printf(", per-pupil ratio 600/300 %.2f", us / parEleve300[ligne]);
            std::printf("\n");
        }

        // One carry-over of each kind for every pupil of its list.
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
