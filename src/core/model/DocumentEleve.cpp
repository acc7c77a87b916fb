/*
 * Prepares the parts that pupil documents share before any template is involved. A caller picks
 * the pupils, turns the presences of a period into an array of service lines, hangs a range of
 * those lines under a category node, and prunes the tree at the end. CalculeLignesServices works
 * on numbers and labels and never touches the tree; AjouteLignesServices is where free or zero
 * lines are dropped and amounts become text. The functions keep no state between calls, so the
 * order of use is set by the caller, with pruning after the last line is added.
 */
#include "core/model/DocumentEleve.h"

#include "core/model/Classe_Eleve.h"
#include "core/model/ReleveFraisPaiements.h"
#include "core/reports/RapportDonnees.h"
#include "core/toolbox/ToolBox.h"

namespace {
constexpr int kMoisScolaires[] = {9, 10, 11, 12, 1, 2, 3, 4, 5, 6};

// Returns a reference into the structure, so the same accessor serves to read a month's cost and
// to change a total in place. The default case carries SERVICE_ETUDE, so a service added to the
// enum without its own case would silently read and alter the study cost.
TMoney &ligne(TCoutsPresences &c, int i)
{
    switch (i) {
    case SERVICE_MATIN: return c.GarderieMatin;
    case SERVICE_MIDI: return c.GarderieMidi;
    case SERVICE_SOIR: return c.GarderieSoir;
    case SERVICE_MERCREDI: return c.GarderieMercredi;
    case SERVICE_REPAS: return c.Repas;
    case SERVICE_SOUPE: return c.Soupe;
    default: return c.Etude;
    }
}

void elague(TNoeudRapport &noeud)
{
    // Goes from last to first because removing a child shifts the positions of those after it, not
    // of those still to visit.
    for (int i = noeud.NombreEnfants() - 1; i >= 0; --i) {
        TNoeudRapport *enfant = noeud.Enfant(i);
        if (enfant->Niveau() >= 2)
            continue;
        // The child is pruned before it is counted, so a pupil whose categories have all just gone
        // is itself found empty and removed in the same pass.
        elague(*enfant);
        if (enfant->NombreEnfants() == 0)
            noeud.Retire(enfant);
    }
}
} // namespace

QList<TEleve *> ElevesDuDocument(const QList<TEleve *> &eleves)
{
    if (eleves.size() <= 1)
        return eleves;
    QList<TEleve *> imprimes;
    for (TEleve *e : eleves)
        if (e && !e->FLG_RADIE)
            imprimes << e;
    return imprimes;
}

QString DonneLibellePeriode(int anneeScolaire, const QDate &debut, const QDate &fin)
{
    const int mois = WholeMonthOfPeriod(anneeScolaire, debut, fin);
    const QString phrase = PhraseMoisReleve(mois);
    // The month decides which calendar year is printed: for school year 2015, month 10 gives 2015
    // and month 1 gives 2016. A month without a phrase falls through to the captions below.
    if (mois >= 1 && !phrase.isEmpty())
        return phrase + QLatin1Char(' ') + QString::number(mois >= 7 ? anneeScolaire : anneeScolaire + 1);
    if (IsWholeSchoolYear(anneeScolaire, debut, fin))
        return QStringLiteral("de l'année scolaire %1 - %2").arg(anneeScolaire).arg(anneeScolaire + 1);
    return QStringLiteral("du ") + FormatDateLong(debut) + QStringLiteral(" au ") + FormatDateLong(fin);
}

QString MontantDocument(TMoney montant) { return montant.ToText(2); }

void ElagueArbre(TArbreRapport &arbre) { elague(arbre.RacineInvisible()); }

TEleveSolde EleveSoldeDe(const TEleve &eleve)
{
    TEleveSolde e;
    e.ID = eleve.ID;
    e.FLG_2E_ENFANT = eleve.FLG_2E_ENFANT;
    e.FLG_3E_ENFANT = eleve.FLG_3E_ENFANT;
    e.Niveau = eleve.DonneNiveau();
    return e;
}

std::array<TLigneServiceDocument, NB_LIGNES_SERVICES>
CalculeLignesServices(const TCalculateursPresences &calculateurs, const TEleveSolde &eleve, const TSoldeEleve &solde,
                      int anneeScolaire, const QDate &debut, const QDate &fin, const TOptionsServices &options)
{
    std::array<TLigneServiceDocument, NB_LIGNES_SERVICES> lignes;
    const QString matin = QStringLiteral("Garderies du matin"), midi = QStringLiteral("Garderies du midi"),
                  mercredi = QStringLiteral("Garderies du mercredi"), etude = QStringLiteral("Etudes");
    // Care and study lines are free for a pupil flagged FLG_3E_ENFANT, while meals and soups are
    // charged whatever the flag. Totals stay empty here and are filled once the settled months are
    // known.
    lignes[SERVICE_MATIN] = {matin, matin, {}, eleve.FLG_3E_ENFANT};
    lignes[SERVICE_MIDI] = {midi, midi, {}, eleve.FLG_3E_ENFANT};
    lignes[SERVICE_SOIR] = {QStringLiteral("Garderies du soir"), options.LibelleGarderieSoir, {}, eleve.FLG_3E_ENFANT};
    lignes[SERVICE_MERCREDI] = {mercredi, mercredi, {}, eleve.FLG_3E_ENFANT};
    lignes[SERVICE_REPAS] = {QString(), QStringLiteral("Repas chaud"), {}, false};
    lignes[SERVICE_SOUPE] = {QString(), QStringLiteral("Soupes"), {}, false};
    lignes[SERVICE_ETUDE] = {etude, etude, {}, eleve.FLG_3E_ENFANT};

    TCoutsPresences total = calculateurs.Calcule(eleve, anneeScolaire, debut, fin);
    if (options.CoupeAuCentime)
        for (int i : {SERVICE_MATIN, SERVICE_SOIR, SERVICE_MERCREDI})
            ligne(total, i) = ligne(total, i).Rounded(2, TArrondi::Tronque);

    for (int m : kMoisScolaires) {
        if (!MonthStartsWithinPeriod(m, anneeScolaire, debut, fin))
            continue;
        QDate du, au;
        MonthRange(m, anneeScolaire, du, au);
        // The month is priced separately so that a settled one takes off its own share. With 30 of
        // morning care in September and 20 in October, the total is 50; if October is settled, 30
        // remains.
        TCoutsPresences mois = calculateurs.Calcule(eleve, anneeScolaire, du, au);
        bool regle = false, reglementConnu = false;
        for (int i = 0; i < NB_LIGNES_SERVICES; ++i) {
            // A line without cost this month has nothing to take off, and a month where no line
            // costs anything never queries the balance.
            if (ligne(mois, i) <= TMoney())
                continue;
            // Asked once per month, and only for a month with something to settle.
            if (!reglementConnu) {
                regle = solde.CalculResteServicesMois(m, anneeScolaire) == TMoney();
                reglementConnu = true;
            }
            if (regle)
                ligne(total, i) -= ligne(mois, i);
        }
    }
    // A total may end slightly below zero: 12.345 cut to 12.34, less a settled month of 12.345,
    // leaves -0.005. AjouteLignesServices then leaves the line out because it tests for amounts
    // above zero.
    for (int i = 0; i < NB_LIGNES_SERVICES; ++i)
        lignes[size_t(i)].Total = ligne(total, i);
    return lignes;
}

TMoney AjouteLignesServices(TNoeudRapport *categorie,
                            const std::array<TLigneServiceDocument, NB_LIGNES_SERVICES> &lignes, int premiere,
                            int derniere)
{
    TMoney somme;
    // Both bounds are included, and the second test keeps a too large derniere from reading past
    // the array.
    for (int i = premiere; i <= derniere && i < NB_LIGNES_SERVICES; ++i) {
        const TLigneServiceDocument &l = lignes[size_t(i)];
        // The skip comes before the addition, so the returned sum holds just the lines added to
        // the category.
        if (l.Gratuit || l.Total <= TMoney())
            continue;
        TNoeudRapport *n = categorie->Ajoute(l.Texte);
        n->FixeValeur(QStringLiteral("NomService"), l.NomService);
        n->FixeValeur(QStringLiteral("Total"), MontantDocument(l.Total));
        somme += l.Total;
    }
    return somme;
}
