#pragma once
// What the pupil record lists under "Relevé mensuel des services": for one
// pupil and one school month, the seven services in a fixed order, each with
// its amount and the readings its calculator counted; and the rules by which
// a reading typed by hand, picked on the readings calendar or deleted reaches
// the database.
//
// Every amount is the calculator's own exact value (Classe_Presence.h); the
// texts are made from it, never from a double. The readings stay owned by the
// collection: a built list is valid until the readings change.
//
// Storing: a change goes into one save of the readings, in one transaction.
// When the save fails, memory is put back as it was before the change (new
// readings leave the collection, a merged or deleted reading is read again),
// so that what is shown is what is stored, and the failure is raised again.
#include "core/model/Heure.h"
#include "core/model/Money.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class TActivitesEleves;
class TEleve;
class TPresence;
class TPresences;
class TTarifsGarderies;

// A reading under its service: the cells "Date", "Entrée", "Sortie", "Total".
struct TLigneService
{
    TPresence *Releve = nullptr;
    QString Date;   // "dddd d mmmm", French
    QString Entree; // "hh:mm"
    QString Sortie; // "hh:mm", empty for none
    QString Total;  // the calculator's text of the reading's cost
};

struct TServiceReleve
{
    QString Libelle;
    TMoney Montant;
    bool Noir = false; // else shown silver
    std::vector<TLigneService> Lignes;
    // The amount in its shortest decimal form with "€" right after it: "12,5€".
    QString TexteMontant() const;
};

struct TReleveServices
{
    // Empty when no month or no pupil: nothing to show.
    std::vector<TServiceReleve> Services;
    TMoney Total;
};

// The seven services ("Garderie du matin", "Garderie du midi", "Garderie du
// soir", "Garderie mercredi", "Etudes", "Repas", "Soupes") of the pupil over
// school month m (9 to 12, 1 to 6) of school year N. Free services
// (FLG_3E_ENFANT) leave the five care services at 0 without readings; meals
// and soups are always counted.
TReleveServices ConstruitReleveServices(const TPresences &presences, const TEleve *eleve, int mois,
                                        int anneeScolaire, int modeActivites, const TActivitesEleves *inscriptions);

// A reading as the reading dialog gives it.
struct TReleveSaisi
{
    int Type = 0; // 1 to 4; 0 none
    QDate Date;
    THeure Entree;
    THeure Sortie;
    QString CodeImplantation;
};

// "Le dd/mm/yyyy est hors de l'année scolaire chargée : ..." for a day the
// loaded readings do not cover; no value inside.
std::optional<QString> RefusHorsAnnee(const TPresences &presences, const QDate &jour);

// Stores a reading typed by hand for the pupil and, when the daily care flat
// rate is on and the reading is a meal or a soup, its care reading entering
// 8,64 s (1/10000 day) later with the same exit and day and no site, both in
// one save. No type: nothing, no value. A reading the add rules refuse (out
// of the loaded year, identical, a second of its service that day) stores
// nothing of the pair: the value is why, in French. Raises EScolaro when the
// save fails (nothing stored, memory as before).
std::optional<QString> EnregistreReleveSaisi(TPresences &presences, int eleve, const TReleveSaisi &saisie,
                                             bool forfaitGarderieJour);

// The kinds of the readings calendar.
enum TGenreCalendrier : int { CALENDRIER_ETUDES = 0, CALENDRIER_REPAS = 1 };
// The entry time of a calendar reading of that kind: the earliest start of
// the bands of family 4 (studies) or 5 (meals); 00:00 when the family has no
// band or there are no tariffs.
THeure EntreeCalendrier(const TTarifsGarderies *tarifs, int genre);
// Stores the reading of a day picked on the calendar: studies (type 4) or
// meals (type 2), exit 00:00, no site. True when a reading was stored or
// extended; false when the add rules refused it (nothing said) or the day is
// outside the loaded year. Raises EScolaro when the save fails.
bool EnregistreReleveCalendrier(TPresences &presences, int eleve, int genre, const QDate &jour,
                                const TTarifsGarderies *tarifs);

// Deletes a stored reading. Raises EScolaro when the save fails (the reading
// is then still in the collection, as the database holds it).
void SupprimeReleve(TPresences &presences, TPresence *releve);
