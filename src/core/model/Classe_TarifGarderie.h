#pragma once
// Care tariffs (TARIF_GARDERIE) and the pricing engine that lives on their
// collection: which band, and so which service family, a reading falls in,
// and what a stay costs. Every paid service is priced from these bands.
#include "core/model/Distributor.h"
#include "core/model/Heure.h"
#include "core/model/Money.h"

#include <QDate>
#include <QStringList>
#include <memory>

// Service family of a band (TYPE_FAMILLE).
enum TTypeFamille : quint8 {
    FAMILLE_INDEFINIE = 0,
    FAMILLE_GARDERIE_MATIN = 1,
    FAMILLE_GARDERIE_SOIR = 2,
    FAMILLE_GARDERIE_MERCREDI = 3,
    FAMILLE_ETUDE = 4,
    FAMILLE_REPAS = 5,
    FAMILLE_SOUPE = 6,
    FAMILLE_GARDERIE_MIDI = 7,
};
inline constexpr int NB_FAMILLES = 8;

// The group of families a reading is searched in.
enum TGroupeScan : quint8 {
    GROUPE_SCAN_AUCUN = 0,    // meals
    GROUPE_SCAN_GARDERIE = 1, // care readings (and family 0)
    GROUPE_SCAN_ETUDE = 2,    // study readings
    GROUPE_SCAN_SOUPE = 4,    // soups
};

// Days a band applies to (TYPE_JOUR). Code 0 matches no day.
enum TTypeJour : quint8 {
    JOUR_AUCUN = 0,
    JOUR_LUNDI = 1,
    JOUR_MARDI = 2,
    JOUR_MERCREDI = 3,
    JOUR_JEUDI = 4,
    JOUR_VENDREDI = 5,
    JOUR_TOUS = 6,          // Monday to Friday
    JOUR_SAUF_MERCREDI = 7, // Monday, Tuesday, Thursday, Friday
};

// Charging unit (TYPE_FORFAIT). Any other code charges nothing.
enum TTypeForfait : quint8 {
    FORFAIT_AUCUN = 0,
    FORFAIT_PERIODE = 1,
    FORFAIT_HEURE = 2,
    FORFAIT_DEMI_HEURE = 3,
    FORFAIT_QUART_HEURE = 4,
    FORFAIT_MINUTE = 5,
};

// What the scanner records (TYPE_SCAN), which decides how a missing time is filled in.
enum TTypeScan : quint8 {
    SCAN_AUCUN = 0,
    SCAN_PRESENCE = 1, // one scan: the missing time equals the other
    SCAN_ENTREE = 2,   // the pupil scans in: a missing exit is the end of care
    SCAN_SORTIE = 3,   // the pupil scans out: a missing entry is the start of care
};

// Labels shown by the tariff editor; index 0 of the day, unit and scan lists is empty.
extern const QStringList LIBELLES_FAMILLE;
extern const QStringList LIBELLES_JOUR;
extern const QStringList LIBELLES_FORFAIT;
extern const QStringList LIBELLES_FORFAIT_UNITE;
extern const QStringList LIBELLES_SCAN;

// DonneDebutFamille of a family without bands.
inline constexpr THeure DEBUT_FAMILLE_AUCUNE = THeure::FromUnits(99999 * THeure::ParJour);

class TTarifGarderie : public TBaseObject
{
public:
    TTypeFamille TYPE_FAMILLE = FAMILLE_INDEFINIE;
    TTypeJour TYPE_JOUR = JOUR_AUCUN;
    THeure HEURE_DEBUT_SCAN;
    THeure HEURE_FIN_SCAN;
    TTypeForfait TYPE_FORFAIT = FORFAIT_AUCUN;
    TMoney COUT;
    TTypeScan TYPE_SCAN = SCAN_AUCUN;
    TMoney COUT_2E_ENFANT;
};

class TTarifsGarderies : public TDistributorOf<TTarifGarderie>
{
public:
    // Builds and loads the collection from the shared connection, or from db.
    TTarifsGarderies();
    explicit TTarifsGarderies(const QSqlDatabase &db);
    // An empty collection that has read nothing (bands are then added with AjouteTarif).
    static std::unique_ptr<TTarifsGarderies> Vide();

    TTarifGarderie *DonneTarif(int index) const { return Item(index); }
    // Adds a new band or marks a held one modified.
    TTarifGarderie *AjouteTarif(TTarifGarderie *tarif) { return Add(tarif); }
    void SupprimeTarif(TTarifGarderie *tarif) { Remove(tarif); }

    // The family of the band a reading falls in (0 when none), with that band
    // and its scan kind. scanKind is set to 0 first; band is left as it is when
    // no band is chosen (callers set it to nullptr beforehand).
    int TrouveTarif(int groupe, int &scanKind, const QDate &date, THeure entree, THeure sortie,
                    TTarifGarderie *&tarif) const;
    bool ExisteTarif(int groupe, const QDate &date, THeure entree, THeure sortie) const;

    // Cost of one reading: the missing time filled in from the scan kind, then the band walk.
    TMoney CalculCoutPresence(int famille, int scanKind, THeure entree, THeure sortie,
                              bool secondEnfant) const;
    TMoney CalculCoutBandes(int famille, bool secondEnfant, int scanKind, THeure entree,
                            THeure sortie) const;
    // Charge of one span in one unit.
    static TMoney CalculCoutDuree(int unite, THeure de, THeure a, TMoney prix);

    THeure DonneDebutFamille(int famille) const;
    THeure DonneFinFamille(int famille) const;
    THeure DonneFinBande(int famille, THeure heure) const;

    static bool EstJourTarif(int typeJour, const QDate &date);
    static int DonneGroupeScan(int famille);

protected:
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;
    void WriteItem(int index, TRowBuffer &row) override;

private:
    struct TSansChargement {};
    explicit TTarifsGarderies(TSansChargement);
};
