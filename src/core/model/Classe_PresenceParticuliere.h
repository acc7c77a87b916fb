#pragma once
// Monthly marks (PRESENCES_PARTICULIERES): facts about a pupil that hold for a
// whole month (goes home at noon, takes part in study, pays a flat rate). The
// calculators use them to drop or add fixed monthly amounts. One collection
// holds the marks of one school year, July of N to June of N+1, in which each
// month number occurs once: look-ups compare pupil, month and type only.
#include "core/model/Distributor.h"
#include "core/model/IndexPremier.h"

#include <memory>

// Mark types (TYPE_PRESENCE of PRESENCES_PARTICULIERES).
enum TTypeMarque : int {
    MARQUE_MIDI_DOMICILE = 1, // goes home at lunch time
    MARQUE_ETUDE = 2,         // takes part in study
    MARQUE_FORFAIT = 3,       // pays a flat rate
};

class TPresenceParticuliere : public TBaseObject
{
public:
    int ELEVE_ID = 0;
    int TYPE_PRESENCE = 0;
    int MOIS = 0;  // 1 to 12
    int ANNEE = 0; // calendar year of the month
};

class TPresencesParticulieres : public TDistributorOf<TPresenceParticuliere>
{
public:
    explicit TPresencesParticulieres(int anneeScolaire);
    TPresencesParticulieres(const QSqlDatabase &db, int anneeScolaire);
    static std::unique_ptr<TPresencesParticulieres> Vide(int anneeScolaire);

    int AnneeScolaire() const { return m_annee; }
    TPresenceParticuliere *DonneMarque(int index) const { return Item(index); }

    // Adds the mark when its type is 1, 2 or 3 and the pupil has no mark of
    // that type for that month; the collection then owns it (marque is left
    // empty). Otherwise nullptr, and the caller keeps the mark.
    TPresenceParticuliere *Ajoute(std::unique_ptr<TPresenceParticuliere> &marque);
    // A stored mark waits for the save that deletes its row; one never saved is
    // freed at once: `marque` is not to be used afterwards.
    void Supprime(TPresenceParticuliere *marque);

    // The first mark of the type for the pupil and month number, nullptr when none.
    TPresenceParticuliere *TrouveMarque(int eleve, int mois, int type) const;

    bool ExisteMidi(int eleve, int mois) const { return TrouveMarque(eleve, mois, MARQUE_MIDI_DOMICILE); }
    bool ExisteEtude(int eleve, int mois) const { return TrouveMarque(eleve, mois, MARQUE_ETUDE); }
    bool ExisteForfait(int eleve, int mois) const { return TrouveMarque(eleve, mois, MARQUE_FORFAIT); }
    void SupprimeMidi(int eleve, int mois) { Supprime(TrouveMarque(eleve, mois, MARQUE_MIDI_DOMICILE)); }
    void SupprimeEtude(int eleve, int mois) { Supprime(TrouveMarque(eleve, mois, MARQUE_ETUDE)); }
    void SupprimeForfait(int eleve, int mois) { Supprime(TrouveMarque(eleve, mois, MARQUE_FORFAIT)); }

protected:
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;
    void WriteItem(int index, TRowBuffer &row) override;

private:
    struct TSansChargement {};
    TPresencesParticulieres(TSansChargement, int anneeScolaire);
    int m_annee = 0;
    // First mark of each (pupil, month, type): the calculators ask for every pupil and month.
    static quint64 cle(int eleve, int mois, int type)
    {
        return (quint64(quint32(eleve)) << 32) | (quint64(quint32(mois) & 0xFFFF) << 8) | quint64(quint8(type));
    }
    TIndexPremier<TPresenceParticuliere, quint64> m_index;
};
