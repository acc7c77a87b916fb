#pragma once
// What a family owes for services, computed on demand from the readings: the
// calculators are methods of TPresences (Classe_Presence.h); this unit adds
// what their callers share: the pupil facts they need, the text of an amount
// in a detail list, and every service of one pupil for one school month.
#include "core/model/Classe_Presence.h"

#include <QDate>
#include <QString>

class TActivitesEleves;
class TEleve;
class TPresencesParticulieres;

// The pupil facts the calculators read.
struct TEleveTarification
{
    int ID = 0;
    bool SecondEnfant = false; // FLG_2E_ENFANT
    int Niveau = 0;            // TEleve::DonneNiveau: 1 nursery, 2 primary, 3 teacher, else 0
};
TEleveTarification TarificationDe(const TEleve &eleve);

// The result of every calculator for one pupil and period.
struct TCoutsServices
{
    TMoney Matin;
    TMoney Midi;
    TMoney Soir;
    TMoney Mercredi;
    TMoney Etude;
    TMoney Repas;
    TMoney Soupe;
    // Whole euros (school-month counters and fixed amounts).
    int ServiceSoir1 = 0;
    int ServiceSoir2 = 0;
    int ServiceMercredi = 0;
    int JoursMercredi1 = 0;
    int JoursMercredi2 = 0;
    int ForfaitMidi = 0;
    int ForfaitEtude = 0;

    bool operator==(const TCoutsServices &) const = default;
};

// An amount as the shortest decimal text with a "," ("3,5", "2", "-0,75").
QString TexteDecimal(TMoney montant);

// Every calculator for the pupil over school month m of school year N.
TCoutsServices CalculCoutsMois(const TPresences &presences, const TEleveTarification &eleve, int mois,
                               int anneeScolaire, int modeActivites, const TActivitesEleves *inscriptions,
                               const TPresencesParticulieres *marques);
