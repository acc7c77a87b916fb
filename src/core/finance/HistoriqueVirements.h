#pragma once
// The history of the statement lines of the loaded school year: one row per
// line with the pupil it is booked to, the counts of booked and unknown lines,
// and the commands of the history page (hide a line, move it to another school
// year, record the responsible person's account, book it by hand). The screen
// only shows what this builds.
#include "core/finance/ImportVirements.h"

#include <QString>
#include <vector>

struct TGlobalVar;

// Which rows the two filter buttons of the page ask for.
enum class TFiltreHistorique { Tous, Comptabilises, Inconnus, Aucun };
TFiltreHistorique FiltreDesBoutons(bool comptabilises, bool inconnus);

struct TRangHistorique
{
    TExtrait *Extrait = nullptr;
    int Eleve = 0; // pupil of any year holding the line, 0 when none
    QString NomEleve;
    QString Classe;
    QString Resp;
    int Marque = MARQUE_INCONNU;
};

class THistoriqueVirements
{
public:
    THistoriqueVirements(TGlobalVar &g, TImportVirements &import);

    // The rows for a filter. The full list also sets both counts; the filtered
    // lists leave them and "Resp." alone.
    void Construit(TFiltreHistorique filtre);
    const std::vector<TRangHistorique> &Rangs() const { return m_rangs; }

    // "Récapitulatif du dd/mm/yyyy au dd/mm/yyyy", or "Récapitulatif " when
    // the year holds no line.
    QString TitreRecapitulatif() const;

    // The commands on a row; an index out of the list does nothing. Each
    // returns a message for the user, empty when there is none.
    QString CacheMouvement(int rang);
    // Moves the row's line to the loaded school year + decalage (-1 or +1).
    QString ChangeAnnee(int rang, int decalage);
    QString FixeResponsable(int rang, int n);
    // Books the row's line to a pupil; refused with a message when another
    // pupil already holds it.
    QString AttribueManuellement(int rang, int eleveId, int mois, int groupeId, const QString &remarque,
                                 int typePaiement);

    // The pupil holding a line, read from the database now (never from the map).
    int EleveDeLExtrait(const TExtrait *ligne) const;

    int NbComptabilises = 0;
    int NbInconnus = 0;
    bool AfficheCaches = false;

private:
    void afficheEleve(int eleveId, TRangHistorique &r) const;
    bool valide(int rang) const { return rang >= 0 && rang < int(m_rangs.size()); }

    TGlobalVar &m_g;
    TImportVirements &m_import;
    std::vector<TRangHistorique> m_rangs;
};
