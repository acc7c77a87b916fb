#pragma once
// The monthly out-of-school care sheet: for one school month, a block per kind
// of care ("Matin", "Mercredi", "Soir"), a row per pupil and a cell per day
// holding the code of that day's care:
//   morning    "1" entry before 08:00, "2" from 08:00;
//   Wednesday  "1" entry at or before 16:00 on a day without an activity
//              enrolment for that weekday;
//   evening    Wednesday care leaving from 16:00 to 17:30 "1", after 17:30 up
//              to 20:00 "3"; evening care after study leaving from 17:00 to
//              17:30 "2", after 17:30 up to 20:00 "4"; without study from
//              16:00 to 17:30 "1", after 17:30 up to 20:00 "3".
// Limits are exact times: 20:00:00 is in, 20:00:01 out. Saturdays and Sundays
// are the variables J<day> = "C" (a variable wins over a row's value).
#include "core/reports/RapportDonnees.h"

#include <QList>
#include <QPair>
#include <QString>

class TActivitesEleves;
class TEleves;
class TPresences;

struct TAccueilExtrascolaire
{
    QList<QPair<QString, QString>> Variables; // NomEcole, MoisReleve, J<d> = "C"
    QString Sujet;                            // "Accueil extra scolaire Octobre 2025"
};

// Fills `arbre` (emptied first) for school month `mois` (9 to 12, 1 to 6) of
// the pupils' school year: every pupil in the collection's order, the care
// calculators given the pupil's second-child flag and, for evening and
// Wednesday care, the activity mode and enrolments. The tree ends sorted on
// its texts (the blocks stay Matin, Mercredi, Soir).
TAccueilExtrascolaire RemplitAccueilExtrascolaire(TArbreRapport &arbre, const TEleves &eleves,
                                                  const TPresences &presences,
                                                  const TActivitesEleves *inscriptions, int modeActivites,
                                                  int mois, const QString &nomEcole);
