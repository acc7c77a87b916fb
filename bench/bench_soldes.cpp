// Year balance of every pupil of the synthetic school, in normal and provision
// mode, on schools of growing size: the time per pupil must stay flat, since a
// pupil's balance reads only its own fee lines, payments and readings. The
// figures are the best of several rounds in which the schools take turns.
#include "Chronometre.h"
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

#include <QCoreApplication>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
constexpr int N = 2015;

// Rounds of the balances, every school in turn in each round, both modes; and
// of the first read of every pupil's fee lines, every school in turn.
constexpr int TOURS = 7;
constexpr int TOURS_LIGNES = 5;
constexpr int TAILLES[] = {150, 300, 600, 1200};

// A loaded school year, as the year load attaches it to the pupil register.
struct AnneeChargee
{
    TEcoleSynthetique ecole;
    TestDatabase base;
    TFraisSynthetiques frais;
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
        frais = ecole.EcritFrais(base.Db());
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
    }

    // First use of every pupil's fee lines: one indexed SELECT each.
    void litLignes()
    {
        for (int i = 0; i < eleves->Count(); ++i)
            eleves->DonneEleve(i)->DonneFrais();
    }
    // The lines read are let go: the next read is a first use again.
    void oublieLignes()
    {
        for (int i = 0; i < eleves->Count(); ++i)
            eleves->DonneEleve(i)->FraisEnCache.reset();
    }

    TMoney soldes(bool provision)
    {
        eleves->ModeProvision = provision;
        TMoney total;
        for (int i = 0; i < eleves->Count(); ++i)
            total += SoldeEleve(*eleves->DonneEleve(i)).CalculSolde(true, true);
        return total;
    }
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Every school loaded side by side (the balances only read), then the
    // balances of each in turn, round after round, the best of its rounds
    // kept: measured one after the other, minutes apart, the sizes met
    // different spells of a shared machine and their ratios swung beyond the
    // limit for the same code.
    std::vector<std::unique_ptr<AnneeChargee>> annees;
    for (int taille : TAILLES)
        annees.push_back(std::make_unique<AnneeChargee>(taille));
    std::vector<std::function<void()>> lectures;
    for (const auto &a : annees)
        lectures.push_back([&a] { a->litLignes(); });
    const std::vector<double> msLignes = Chronometre::MeilleursEnAlternance(
        lectures, TOURS_LIGNES, [&annees](size_t i) { annees[i]->oublieLignes(); });
    std::vector<TMoney> totaux(2 * annees.size());
    std::vector<std::function<void()>> travaux;
    for (size_t i = 0; i < annees.size(); ++i)
        for (bool provision : {false, true})
            travaux.push_back([&totaux, &annees, i, provision] {
                totaux[2 * i + provision] = annees[i]->soldes(provision);
            });
    const std::vector<double> meilleurs = Chronometre::MeilleursEnAlternance(travaux, TOURS);
    double base[3] = {0, 0, 0};
    bool ok = true;
    for (size_t i = 0; i < annees.size(); ++i) {
        AnneeChargee &a = *annees[i];
        const int taille = TAILLES[i];
        if (taille == 150 || taille == 600)
            std::printf("school of %d pupils: %d fees, %d fee lines, %d payments, %d statement lines, %d readings\n",
                        a.eleves->Count(), a.frais.NbFrais, a.frais.NbLignes, a.frais.NbPaiements,
                        a.frais.NbExtraits, a.presences->Count());
        const double msNormal = meilleurs[2 * i], msProvision = meilleurs[2 * i + 1];
        const int n = a.eleves->Count();
        const double parEleve[3] = {msLignes[i] / n, msNormal / n, msProvision / n};
        const double temps[3] = {msLignes[i], msNormal, msProvision};
        if (i == 0)
            for (int k = 0; k < 3; ++k)
                base[k] = parEleve[k];
        const char *noms[3] = {"fee lines read (first use)", "year balance, normal mode",
                               "year balance, provision mode"};
        for (int k = 0; k < 3; ++k) {
            std::printf("%-29s %5d pupils: %8.1f ms, %7.1f us/pupil, per-pupil ratio to 150 pupils %.2f\n",
                        noms[k], n, temps[k], parEleve[k] * 1000.0, parEleve[k] / base[k]);
            // Linear: the time per pupil may not grow by more than half.
            if (k > 0)
                ok = ok && parEleve[k] / base[k] <= 1.5;
        }
        std::printf("  school total: normal %s, provision %s\n", qPrintable(totaux[2 * i].Format()),
                    qPrintable(totaux[2 * i + 1].Format()));
    }
    return ok ? 0 : 2;
}
