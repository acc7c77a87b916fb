// Year balance of every pupil of a synthetic school, in normal and provision
// mode, for growing numbers of pupils: the time per pupil must stay flat.
#include "SyntheticFees.h"
#include "TestDatabase.h"

#include "core/model/CalculSolde.h"
#include "core/model/Classe_Frais.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Classe_Paiement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <map>
#include <memory>

namespace {
constexpr int N = 2016;

// No readings: this measures the fee lines and payments side of the balances.
class SansPresences : public TCalculateursPresences
{
public:
    TCoutsPresences Calcule(const TEleveSolde &, int, const QDate &, const QDate &) const override { return {}; }
};

double mesure(const std::function<void()> &travail, int repetitions)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repetitions; ++i)
        travail();
    return double(t.nsecsElapsed()) / 1e6 / repetitions; // ms per repetition
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestDatabase db;
    const int nbEleves = 600;
    QVector<int> eleves;
    for (int i = 1; i <= nbEleves; ++i)
        eleves << 1000 + i;
    QElapsedTimer t;
    t.start();
    const TFraisSynthetiques n = GenereFraisSynthetiques(db.Db(), N, eleves);
    std::printf("generation: %d pupils, %d fees, %d fee lines, %d payments, %d statement lines in %.0f ms\n",
                nbEleves, n.NbFrais, n.NbLignes, n.NbPaiements, n.NbExtraits, double(t.elapsed()));

    TListeFrais catalogue(N, db.Db());
    TPaiements paiements(N, db.Db());
    SansPresences presences;

    // Warm-up: the engine's page cache and the prepared statements.
    for (int i = 0; i < 50; ++i)
        TAllFraisEleve(eleves[i], N, &catalogue, db.Db());

    double base[3] = {0, 0, 0};
    for (int taille : {150, 300, 600}) {
        std::map<int, std::unique_ptr<TAllFraisEleve>> frais;
        const double chargement = mesure([&] {
            frais.clear();
            for (int i = 0; i < taille; ++i)
                frais[eleves[i]] = std::make_unique<TAllFraisEleve>(eleves[i], N, &catalogue, db.Db());
        }, 3);
        auto passe = [&](bool provision) {
            TMoney total;
            for (int i = 0; i < taille; ++i) {
                const TSoldeEleve s(TEleveSolde{eleves[i], false, false, 2}, N, frais[eleves[i]].get(), &paiements,
                                    provision, &presences);
                total += s.CalculSolde(true, true);
            }
            return total;
        };
        TMoney totalNormal, totalProvision;
        const double normal = mesure([&] { totalNormal = passe(false); }, 200);
        const double provision = mesure([&] { totalProvision = passe(true); }, 200);
        const double parEleve[3] = {chargement / taille, normal / taille, provision / taille};
        if (taille == 150)
            for (int k = 0; k < 3; ++k)
                base[k] = parEleve[k];
        const char *noms[3] = {"fee lines loaded (first use)", "year balance, normal mode", "year balance, provision mode"};
        const double totaux[3] = {chargement, normal, provision};
        for (int k = 0; k < 3; ++k)
            std::printf("%-32s %4d pupils: %9.3f ms, %7.2f us/pupil, per-pupil ratio to 150 pupils %.2f (x%.1f pupils)\n",
                        noms[k], taille, totaux[k], parEleve[k] * 1000.0, parEleve[k] / base[k], taille / 150.0);
        std::printf("  check: school balance normal %s, provision %s\n", qPrintable(totalNormal.ToText()),
                    qPrintable(totalProvision.ToText()));
    }
    return 0;
}
