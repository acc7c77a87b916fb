#pragma once
// Small builders for the care tests: bands in the order the database gives
// them, readings, times and amounts from short texts.
#include "core/model/Classe_Activite.h"
#include "core/model/Classe_ActiviteEleve.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Classe_PresenceParticuliere.h"
#include "core/model/Classe_TarifGarderie.h"

#include <memory>
#include <vector>

namespace FixtureGarderie {

// "hh:nn" or "hh:nn:ss".
THeure H(const char *texte);
// "1.50".
TMoney M(const char *texte);

struct TBande
{
    int Famille = 0;
    int Jour = JOUR_TOUS;
    const char *Debut = "00:00";
    const char *Fin = "00:00";
    int Forfait = FORFAIT_PERIODE;
    const char *Cout = "0";
    int Scan = SCAN_ENTREE;
    const char *Cout2 = "0";
};

// The bands added in the order of the collection's SELECT (family, day type,
// start and end, each descending); with ordreBase false, in the order given.
std::unique_ptr<TTarifsGarderies> Tarifs(const std::vector<TBande> &bandes, bool ordreBase = true);

std::unique_ptr<TPresence> Releve(int eleve, int type, const QDate &date, const char *entree, const char *sortie,
                                  const QString &site = QString());

std::unique_ptr<TActivite> Activite(int id, const char *debut, const char *fin, const QDate &du, const QDate &au);
// jours: the letters L M W J V for Monday to Friday.
std::unique_ptr<TActiviteEleve> Inscription(int eleve, int activite, const QString &jours);
std::unique_ptr<TPresenceParticuliere> Marque(int eleve, int type, int mois, int annee);

} // namespace FixtureGarderie
