/*
 * Combines a pupil's attendance costs, fee lines and monthly payments into amounts due, amounts
 * paid and balances. SoldeEleve copies the facts needed from the pupil and collects the sources
 * from its collection. TSoldeEleve then answers each question by asking those sources again, and
 * reaches attendance only through TCalculateursPresences. The sources are held by pointer, so the
 * fee lines and payments must outlive the balance object. Balances are computed as paid minus due.
 */
#include "core/model/CalculSolde.h"

#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Classe_Paiement.h"
#include "core/model/Classe_Presence.h"
#include "core/toolbox/ToolBox.h"

TCoutsPresences TCoutsPresencesAnnee::Calcule(const TEleveSolde &e, int annee, const QDate &debut,
                                              const QDate &fin) const
{
    // All seven, in this order; the per-reading details are not wanted here.
    TCoutsPresences c;
    c.GarderieMatin = m_presences.CalculGarderieMatin(e.ID, annee, e.FLG_2E_ENFANT, nullptr, debut, fin);
    c.GarderieMidi = m_presences.CalculGarderieMidi(e.ID, annee, e.FLG_2E_ENFANT, nullptr, debut, fin);
    c.GarderieSoir = m_presences.CalculGarderieSoir(e.ID, annee, m_modeActivites, m_inscriptions, e.FLG_2E_ENFANT,
                                                    nullptr, debut, fin);
    c.GarderieMercredi = m_presences.CalculGarderieMercredi(e.ID, annee, m_modeActivites, m_inscriptions,
                                                            e.FLG_2E_ENFANT, nullptr, debut, fin);
    c.Etude = m_presences.CalculEtude(e.ID, annee, e.FLG_2E_ENFANT, nullptr, debut, fin);
    c.Repas = m_presences.CalculRepas(e.ID, annee, e.Niveau, nullptr, debut, fin);
    c.Soupe = m_presences.CalculSoupe(e.ID, annee, e.Niveau, nullptr, debut, fin);
    return c;
}

TSoldeEleve::TSoldeEleve(const TEleveSolde &eleve, int anneeScolaire, const TAllFraisEleve *frais,
                         const TPaiements *paiements, bool modeProvision,
                         const TCalculateursPresences *presences)
    : m_eleve(eleve), m_annee(anneeScolaire), m_frais(frais), m_paiements(paiements),
      m_modeProvision(modeProvision), m_presences(presences)
{
}

TMoney TSoldeEleve::CalculCoutPresences(const QDate &debut, const QDate &fin) const
{
    if (!m_presences)
        return {};
    const TCoutsPresences c = m_presences->Calcule(m_eleve, m_annee, debut, fin);
    // Meals and soup stay due even when services are free. With 45 for meals and soup and 30 for
    // care and study, the result is 75, or 45 when FLG_3E_ENFANT is set.
    TMoney total = c.Repas + c.Soupe;
    if (!m_eleve.FLG_3E_ENFANT)
        total += c.GarderieMatin + c.GarderieMidi + c.GarderieSoir + c.GarderieMercredi + c.Etude;
    return total;
}

// Midday care is left out here although CalculCoutPresences counts it, as are meals and soup, so
// the two totals are not interchangeable.
TMoney TSoldeEleve::CalculFraisGarde(const QDate &debut, const QDate &fin) const
{
    if (!m_presences || m_eleve.FLG_3E_ENFANT)
        return {};
    const TCoutsPresences c = m_presences->Calcule(m_eleve, m_annee, debut, fin);
    return c.GarderieMatin + c.GarderieSoir + c.GarderieMercredi + c.Etude;
}

// annee only goes into the date range; the attendance calculators still receive m_annee.
TMoney TSoldeEleve::CalculServicesMois(int mois, int annee) const
{
    QDate debut, fin;
    MonthRange(mois, annee, debut, fin);
    // Without a valid start date the month counts 0, and neither the calculators nor the fee lines
    // are asked about an undated period.
    if (!debut.isValid())
        return {};
    TMoney total = CalculCoutPresences(debut, fin);
    if (m_frais)
        total += m_frais->CalculServicesPeriode(debut, fin);
    return total;
}

TMoney TSoldeEleve::CalculFraisServicesMois(int mois, int annee) const
{
    QDate debut, fin;
    MonthRange(mois, annee, debut, fin);
    if (!m_frais || !debut.isValid())
        return {};
    return m_frais->CalculServicesPeriode(debut, fin);
}

// The sign is the reverse of a balance: 120 due and 100 paid give 20 here, while the services part
// of CalculSoldeMois gives -20. The payment is looked up by month alone, and provisions are not
// deducted.
TMoney TSoldeEleve::CalculResteServicesMois(int mois, int annee) const
{
    return CalculServicesMois(mois, annee) - DonnePaiementServicesMois(mois);
}

TMoney TSoldeEleve::CalculServicesAnnee() const
{
    QDate debut, fin;
    SchoolYearRange(m_annee, debut, fin);
    TMoney total = CalculCoutPresences(debut, fin);
    if (m_frais)
        total += m_frais->CalculServicesPeriode(debut, fin);
    return total;
}

TMoney TSoldeEleve::CalculFraisDus() const
{
    return m_frais ? m_frais->CalculTotalDu() : TMoney();
}

TMoney TSoldeEleve::CalculTotalDu() const
{
    return CalculFraisDus() + CalculServicesAnnee();
}

TMoney TSoldeEleve::CalculPaiementsServices() const
{
    return m_paiements ? m_paiements->CalculTotalServices(m_eleve.ID) : TMoney();
}

TMoney TSoldeEleve::CalculFraisVerses() const
{
    return m_frais ? m_frais->CalculTotalVerse() : TMoney();
}

TMoney TSoldeEleve::CalculTotalVerse() const
{
    return CalculPaiementsServices() + CalculFraisVerses();
}

TMoney TSoldeEleve::DonnePaiementServicesMois(int mois) const
{
    return m_paiements ? m_paiements->DonneMontantServices(m_eleve.ID, mois) : TMoney();
}

// Provision mode changes only the paid side: the free lines replace the ordinary payments, and the
// amount due stays the same. With 200 of fees due, 150 paid and 180 in fees provisions, the result
// is -50 normally and -20 in provision mode. With both flags false it is 0.
TMoney TSoldeEleve::CalculSolde(bool frais, bool services) const
{
    TMoney solde;
    if (frais)
        solde += (m_modeProvision ? CalculProvisionsFrais() : CalculFraisVerses()) - CalculFraisDus();
    if (services)
        solde += (m_modeProvision ? CalculProvisionsServices() : CalculPaiementsServices())
                 - CalculServicesAnnee();
    return solde;
}

// Unlike CalculSolde, this does not look at m_modeProvision: the services part always compares the
// monthly payment with the month's cost.
TMoney TSoldeEleve::CalculSoldeMois(int mois, int annee, bool frais, bool services) const
{
    TMoney solde;
    if (frais && m_frais)
        solde += m_frais->CalculSoldeMois(mois, annee);
    if (services)
        solde += DonnePaiementServicesMois(mois) - CalculServicesMois(mois, annee);
    return solde;
}

TMoney TSoldeEleve::lignesLibres(int famille, TListeNommee<TFraisEleve> *liste) const
{
    // Cleared before the test on m_frais, so a reused list never keeps old entries when there are
    // no fee lines.
    if (liste)
        liste->clear();
    TMoney total;
    if (!m_frais)
        return total;
    for (int i = 0; i < m_frais->Count(); ++i) {
        TFraisEleve *l = m_frais->Item(i);
        // A negative famille switches the family filter off. With free lines of 50 for fees and 30
        // for services, -1 gives 80 and VERSEMENT_SERVICES gives 30.
        if (!l->EstLigneLibre() || (famille >= 0 && l->TYPE_FAMILLE_FRAIS != famille))
            continue;
        // The list receives the line pointers themselves, so they are usable only while the
        // pupil's fee lines exist.
        if (liste)
            liste->append({l->REMARQUE, l});
        total += l->MONTANT_VERSE;
    }
    return total;
}

TMoney TSoldeEleve::RemplitProvisionsFrais(TListeNommee<TFraisEleve> &liste) const
{
    return lignesLibres(VERSEMENT_FRAIS, &liste);
}

TMoney TSoldeEleve::RemplitProvisionsServices(TListeNommee<TFraisEleve> &liste) const
{
    return lignesLibres(VERSEMENT_SERVICES, &liste);
}

TMoney TSoldeEleve::RemplitLignesLibres(TListeNommee<TFraisEleve> &liste) const
{
    return lignesLibres(-1, &liste);
}

TMoney TSoldeEleve::CalculProvisionsFrais() const { return lignesLibres(VERSEMENT_FRAIS, nullptr); }

TMoney TSoldeEleve::CalculProvisionsServices() const { return lignesLibres(VERSEMENT_SERVICES, nullptr); }

TMoney TSoldeEleve::CalculTotalLignesLibres() const { return lignesLibres(-1, nullptr); }

TMoney TSoldeEleve::CalculProvisionsServicesMois(int mois) const
{
    TMoney total;
    if (!m_frais)
        return total;
    for (int i = 0; i < m_frais->Count(); ++i) {
        const TFraisEleve *l = m_frais->Item(i);
        // A services provision whose MOIS is outside 1 to 12 counts in CalculProvisionsServices
        // but in no month of CalculVerseServicesPeriode.
        if (l->EstLigneLibre() && l->TYPE_FAMILLE_FRAIS == VERSEMENT_SERVICES && l->MOIS == mois)
            total += l->MONTANT_VERSE;
    }
    return total;
}

TMoney TSoldeEleve::CalculVerseServicesPeriode(const QDate &debut, const QDate &fin) const
{
    TMoney total;
    // A month counts whole or not at all: a period from 15 September to 30 November takes October
    // and November, not September.
    for (int m = 1; m <= 12; ++m)
        if (MonthStartsWithinPeriod(m, m_annee, debut, fin))
            total += DonnePaiementServicesMois(m) + CalculProvisionsServicesMois(m);
    return total;
}

TSoldeEleve SoldeEleve(TEleve &eleve, const TCalculateursPresences *presences)
{
    TEleveSolde e;
    e.ID = eleve.ID;
    e.FLG_2E_ENFANT = eleve.FLG_2E_ENFANT;
    e.FLG_3E_ENFANT = eleve.FLG_3E_ENFANT;
    e.Niveau = eleve.DonneNiveau();
    const TEleves *eleves = eleve.Owner;
    // A pupil without a collection still gets its fee lines, with year 0, no payments and
    // provision mode off. The caller keeps ownership of presences.
    return TSoldeEleve(e, eleves ? eleves->AnneeScolaire : 0, eleve.DonneFrais(),
                       eleves ? eleves->Paiements : nullptr, eleves && eleves->ModeProvision, presences);
}

TSoldeEleve SoldeEleve(TEleve &eleve)
{
    const TEleves *eleves = eleve.Owner;
    if (!eleves || !eleves->Presences)
        return SoldeEleve(eleve, nullptr);
    // This object refers to the collection's attendance and enrolments without owning them, so the
    // collection must outlive the balance.
    auto couts = std::make_shared<const TCoutsPresencesAnnee>(*eleves->Presences, eleves->ModeActivites,
                                                              eleves->ActivitesEleves);
    // The raw pointer is taken before couts is moved, since get() would return null afterwards.
    // The move leaves the object at the same address, and copies of the balance share its
    // ownership, so m_presences stays valid in each of them.
    TSoldeEleve solde = SoldeEleve(eleve, couts.get());
    solde.m_presencesPossedees = std::move(couts);
    return solde;
}
