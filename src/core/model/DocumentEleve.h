#pragma once
// What every invoice and statement of a pupil shares, whatever the invoice
// family: the pupils printed (a struck-off pupil only when asked alone), the
// period caption, the amounts written into the data tree, the services block
// that turns a pupil's readings of the period into lines, and the pruning of
// the tree before it is shown.
#include "core/model/CalculSolde.h"
#include "core/model/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>

class TArbreRapport;
class TEleve;
class TNoeudRapport;

// The pupils a document prints, in list order: a struck-off pupil only when
// the list holds it alone.
QList<TEleve *> ElevesDuDocument(const QList<TEleve *> &eleves);

// The caption of a period in school year N: "du mois de janvier 2016" for a
// whole school month, "de l'année scolaire 2015 - 2016" for the whole year,
// else "du 1 septembre 2015 au 31 octobre 2015" (also for July or August,
// which have no month phrase).
QString DonneLibellePeriode(int anneeScolaire, const QDate &debut, const QDate &fin);

// An amount as the templates print it (they add " €"): two decimals after a
// comma whatever the workstation's locale, an exact half cent rounded away
// from zero. Every amount of a pupil document goes through here.
QString MontantDocument(TMoney montant);

// Deletes, from the last node to the first, every category or pupil node left
// without lines: a category without lines disappears, then a pupil without
// categories. Lines (level 2) stay.
void ElagueArbre(TArbreRapport &arbre);

// The seven lines of the services block, in the order they are printed.
enum TLigneServices {
    SERVICE_MATIN,
    SERVICE_MIDI,
    SERVICE_SOIR,
    SERVICE_MERCREDI,
    SERVICE_REPAS,
    SERVICE_SOUPE,
    SERVICE_ETUDE,
    NB_LIGNES_SERVICES
};

struct TLigneServiceDocument
{
    QString Texte;      // node text (empty for meals and soups)
    QString NomService; // what the line reads
    TMoney Total;       // after the settled months; printed only when above 0
    bool Gratuit = false; // left out: "Gratuité des services" and a care or study line
};

struct TOptionsServices
{
    QString LibelleGarderieSoir = QStringLiteral("Garderies du soir");
    // The classic invoice cuts the morning, evening and Wednesday totals to
    // whole cents (towards zero) before the settled months come off.
    bool CoupeAuCentime = false;
};

// What the readings of the period cost, line by line, in school year N. A
// school month starting in the period whose services are covered exactly by
// its monthly payment (nothing left to pay) takes that month's own cost of
// each line off the line: the month is settled, and another month's cost is
// never taken off with it.
std::array<TLigneServiceDocument, NB_LIGNES_SERVICES>
CalculeLignesServices(const TCalculateursPresences &calculateurs, const TEleveSolde &eleve, const TSoldeEleve &solde,
                      int anneeScolaire, const QDate &debut, const QDate &fin, const TOptionsServices &options);

// Adds under the category, in order, lines [premiere, derniere] of the block
// that are above 0 and not left out; returns the sum added.
TMoney AjouteLignesServices(TNoeudRapport *categorie,
                            const std::array<TLigneServiceDocument, NB_LIGNES_SERVICES> &lignes, int premiere,
                            int derniere);

// What the balances and calculators need of a pupil.
TEleveSolde EleveSoldeDe(const TEleve &eleve);
