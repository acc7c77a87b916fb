#pragma once
// The money questions asked of one pupil: what the services cost over a month,
// a period or the year, what is due and paid for fees and for services, the
// year and month balances and the deposits (provisions) of provision mode.
// Nothing is stored or cached: every answer is recomputed from the pupil's fee
// lines, the monthly payments of the year and the attendance cost calculators.
// A positive balance is in the family's favour, a negative one owed to the school.
#include "core/model/Classe_GroupeFrais.h" // TListeNommee
#include "core/model/Money.h"

#include <QDate>
#include <memory>

class TActivitesEleves;
class TAllFraisEleve;
class TEleve;
class TFraisEleve;
class TPaiements;
class TPresences;

// What the balances read on the pupil record.
struct TEleveSolde
{
    int ID = 0;
    bool FLG_2E_ENFANT = false; // second-child rate, passed to the care calculators
    bool FLG_3E_ENFANT = false; // "Gratuité des services": care and study left out
    int Niveau = 0;             // level, passed to the meal and soup calculators
};

// The seven attendance costs of a pupil over a period.
struct TCoutsPresences
{
    TMoney GarderieMatin;
    TMoney GarderieMidi;
    TMoney GarderieSoir;
    TMoney GarderieMercredi;
    TMoney Etude;
    TMoney Repas;
    TMoney Soupe;
};

// The attendance cost calculators of the loaded year, seen from the balances.
class TCalculateursPresences
{
public:
    virtual ~TCalculateursPresences() = default;
    // Every one of the seven costs of the pupil over [debut, fin] in school year annee.
    virtual TCoutsPresences Calcule(const TEleveSolde &eleve, int annee, const QDate &debut,
                                    const QDate &fin) const = 0;
};

// The calculators of the loaded attendance (TPresences), with the activity
// mode and enrolments the evening and Wednesday care read.
class TCoutsPresencesAnnee : public TCalculateursPresences
{
public:
    TCoutsPresencesAnnee(const TPresences &presences, int modeActivites, const TActivitesEleves *inscriptions)
        : m_presences(presences), m_modeActivites(modeActivites), m_inscriptions(inscriptions)
    {
    }
    TCoutsPresences Calcule(const TEleveSolde &eleve, int annee, const QDate &debut,
                            const QDate &fin) const override;

private:
    const TPresences &m_presences;
    int m_modeActivites;
    const TActivitesEleves *m_inscriptions;
};

class TSoldeEleve
{
public:
    // frais, paiements and presences may be null: a missing source counts 0.
    TSoldeEleve(const TEleveSolde &eleve, int anneeScolaire, const TAllFraisEleve *frais,
                const TPaiements *paiements, bool modeProvision, const TCalculateursPresences *presences);

    // Attendance cost: meals and soups, plus care and study unless the services are free.
    TMoney CalculCoutPresences(const QDate &debut, const QDate &fin) const;
    // Child-care cost of the tax certificate: morning, evening, Wednesday care and
    // study; 0 when the services are free.
    TMoney CalculFraisGarde(const QDate &debut, const QDate &fin) const;

    // Services due.
    TMoney CalculServicesMois(int mois, int annee) const;
    TMoney CalculFraisServicesMois(int mois, int annee) const;
    TMoney CalculResteServicesMois(int mois, int annee) const;
    TMoney CalculServicesAnnee() const;

    // Due, paid, balance.
    TMoney CalculFraisDus() const;
    TMoney CalculTotalDu() const;
    TMoney CalculPaiementsServices() const;
    TMoney CalculFraisVerses() const;
    TMoney CalculTotalVerse() const;
    TMoney DonnePaiementServicesMois(int mois) const;
    TMoney CalculSolde(bool frais, bool services) const;
    TMoney CalculSoldeMois(int mois, int annee, bool frais, bool services) const;

    // Free lines (no catalogue fee): family 1 are fees provisions, family 2
    // services provisions. Each fills the list (REMARQUE -> line) in line order
    // and returns the sum paid.
    TMoney RemplitProvisionsFrais(TListeNommee<TFraisEleve> &liste) const;
    TMoney RemplitProvisionsServices(TListeNommee<TFraisEleve> &liste) const;
    TMoney RemplitLignesLibres(TListeNommee<TFraisEleve> &liste) const;
    TMoney CalculProvisionsFrais() const;
    TMoney CalculProvisionsServices() const;
    TMoney CalculTotalLignesLibres() const;
    TMoney CalculProvisionsServicesMois(int mois) const;
    // For each month whose first day lies in [debut, fin]: its services payment
    // plus its services provisions.
    TMoney CalculVerseServicesPeriode(const QDate &debut, const QDate &fin) const;

private:
    // famille -1: every family.
    TMoney lignesLibres(int famille, TListeNommee<TFraisEleve> *liste) const;

    TEleveSolde m_eleve;
    int m_annee;
    const TAllFraisEleve *m_frais;
    const TPaiements *m_paiements;
    bool m_modeProvision;
    const TCalculateursPresences *m_presences;
    std::shared_ptr<const TCalculateursPresences> m_presencesPossedees;

    friend TSoldeEleve SoldeEleve(TEleve &eleve);
};

// The balances of a pupil of a loaded year: its fee lines (read on first use
// and kept by the pupil), the monthly payments and the provision mode attached
// to its collection, and the attendance costs of the given calculators.
TSoldeEleve SoldeEleve(TEleve &eleve, const TCalculateursPresences *presences);
// The same with the calculators of the attendance attached to the pupil's
// collection (no attendance cost when none is attached).
TSoldeEleve SoldeEleve(TEleve &eleve);
