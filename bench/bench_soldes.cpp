// Year balance of every pupil of the synthetic school, in normal and provision
// mode, on schools of growing size: the time per pupil must stay flat, since a
// pupil's balance reads only its own fee lines, payments and readings.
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
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <memory>

namespace {
constexpr int N = 2015;

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The best of three rounds, in ms.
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
    double msLignes = 0;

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
        // First use of every pupil's fee lines: one indexed SELECT each.
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < eleves->Count(); ++i)
            eleves->DonneEleve(i)->DonneFrais();
        msLignes = ms(t);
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
    double base[3] = {0, 0, 0};
    bool ok = true;
    for (int taille : {150, 300, 600, 1200}) {
        AnneeChargee a(taille);
        if (taille == 150 || taille == 600)
            std::printf("school of %d pupils: %d fees, %d fee lines, %d payments, %d statement lines, %d readings\n",
                        a.eleves->Count(), a.frais.NbFrais, a.frais.NbLignes, a.frais.NbPaiements,
                        a.frais.NbExtraits, a.presences->Count());
        TMoney normal, provision;
        const double msNormal = meilleurDeTrois([&] { normal = a.soldes(false); });
        const double msProvision = meilleurDeTrois([&] { provision = a.soldes(true); });
        const int n = a.eleves->Count();
        const double parEleve[3] = {a.msLignes / n, msNormal / n, msProvision / n};
        const double totaux[3] = {a.msLignes, msNormal, msProvision};
        if (taille == 150)
            for (int k = 0; k < 3; ++k)
                base[k] = parEleve[k];
        const char *noms[3] = {"fee lines read (first use)", "year balance, normal mode",
                               "year balance, provision mode"};
        for (int k = 0; k < 3; ++k) {
            std::printf("%-29s %5d pupils: %8.1f ms, %7.1f us/pupil, per-pupil ratio to 150 pupils %.2f\n",
                        noms[k], n, totaux[k], parEleve[k] * 1000.0, parEleve[k] / base[k]);
            // Linear: the time per pupil may not grow by more than half.
            if (k > 0)
                ok = ok && parEleve[k] / base[k] <= 1.5;
        }
        std::printf("  school total: normal %s, provision %s\n", qPrintable(normal.Format()),
                    qPrintable(provision.Format()));
    }
    return ok ? 0 : 2;
}
