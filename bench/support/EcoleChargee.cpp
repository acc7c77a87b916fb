/*
 * Builds a synthetic school in a new database, then loads its settings, tariffs and year into the
 * caller's own global state. The rows and parameters are written first, because the loads read
 * them back from the database.
 */
#include "EcoleChargee.h"

#include "ElevesFixture.h"
#include "SyntheticSchool.h"

#include "core/model/Classe_Parametre.h"

void ChargeEcole(TEcoleChargee &e, int nbEleves, bool avecFrais)
{
    TEcoleSynthetiqueParametres p;
    p.NbEleves = nbEleves;
    TEcoleSynthetique ecole(p);
    e.base = std::make_unique<TestDatabase>();
    TestDatabase &base = *e.base;
    ecole.Ecrit(base.Db());
    if (avecFrais)
        ecole.EcritFrais(base.Db());
    // These three must be stored before ChargeParametresGlobaux runs.
    ElevesFixture::FixeParametre(base, PARAM_ANNEE_SCOLAIRE, QString::number(p.AnneeScolaire));
    ElevesFixture::FixeParametre(base, PARAM_PRIX_REPAS_MATERNEL, QStringLiteral("3"));
    ElevesFixture::FixeParametre(base, PARAM_PRIX_REPAS_PRIMAIRE, QStringLiteral("3,50"));
    TGlobalVar &g = e.g;
    ChargeParametresGlobaux(g, base.Db());
    ChargeTarifsGlobaux(g, base.Db());
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, p.AnneeScolaire, base.Db()));
}
