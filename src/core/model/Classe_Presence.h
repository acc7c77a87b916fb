#pragma once
// Attendance readings (PRESENCES): one row per badge scan or reading entered by
// hand. The collection holds the readings of a date range, decides which new
// reading is accepted, merged or dropped, answers the day look-ups of the
// pricing, and carries the calculators that turn readings into money
// (implemented in CalculCouts.cpp).
//
// The readings are indexed by pupil and by pupil and day, each bucket in
// collection order, so that a pupil's readings of a month are found without
// walking the year. A reading whose pupil or day is changed in place is given
// back to the collection with Add, as every changed record is.
#include "core/model/Distributor.h"
#include "core/model/Heure.h"
#include "core/model/Money.h"

#include <QDate>
#include <QString>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

class TTarifsGarderies;
class TTarifGarderie;
class TActivitesEleves;
class TPresencesParticulieres;

// Reading types (TYPE_PRESENCE), also the second field of the attendance file.
enum TTypeReleve : int {
    RELEVE_GARDERIE = 1,
    RELEVE_REPAS = 2,
    RELEVE_SOUPE = 3,
    RELEVE_ETUDE = 4,
};
// Label of a reading type ("Garderie", "Repas", "Soupe", "Etude"); empty for any other.
QString LibelleTypeReleve(int type);
// The group of tariff bands a reading of this type is searched in.
int GroupeScanDuType(int type);

// Direction of a scan in the attendance file.
enum TDirectionReleve : int {
    DIRECTION_ENTREE = 1,
    DIRECTION_SORTIE = 2, // any value other than 1 is an exit
};

// Setting 30: daily flat rate for care, 1 when on. Set by the year load and the
// settings screen; read by the import, the reading dialog and the calculators.
extern int ForfaitGarderieJour;

class TPresence : public TBaseObject
{
public:
    int ELEVE_ID = 0;
    int TYPE_PRESENCE = 0;
    QDate DATE_RELEVE;
    THeure HEURE_ENTREE; // 0 = none
    THeure HEURE_SORTIE; // 0 = none
    QString CODE_IMPLANTATION;

private:
    friend class TPresences;
    // Where the collection's index filed this reading.
    int m_indexEleve = 0;
    qint64 m_indexJour = 0;
};

// A flat-rate care service slot.
struct TParametreService
{
    QString Libelle;
    QString HeureDebut; // "hh:nn"
    QString HeureFin;   // "hh:nn"
    THeure Debut;
    THeure Fin;
    int PrixJour = 0;    // whole euros per qualifying day
    int PlafondMois = 0; // whole euros, monthly cap
};
inline constexpr int NB_SERVICES = 5;
// The five built-in slots: morning, evening 1 and 2, Wednesday 1 and 2.
extern const std::array<TParametreService, NB_SERVICES> SERVICES_DEFAUT;

// One line of a calculator's detail: the amount as text, the reading behind it.
struct TLigneDetail
{
    QString Texte;
    TPresence *Releve = nullptr;
    TMoney Montant;
};
using TListeDetail = std::vector<TLigneDetail>;

class TPresences : public TDistributorOf<TPresence>
{
public:
    // The readings from debut to fin (both included), from the shared connection or from db.
    TPresences(bool etudePuisGarderie, const QDate &debut, const QDate &fin);
    TPresences(const QSqlDatabase &db, bool etudePuisGarderie, const QDate &debut, const QDate &fin);
    // A collection that has read nothing.
    static std::unique_ptr<TPresences> Vide(bool etudePuisGarderie, const QDate &debut, const QDate &fin);

    QDate DateDebut;
    QDate DateFin;
    const TTarifsGarderies *Tarifs = nullptr; // not owned
    bool EtudePuisGarderie = false;           // setting 109
    std::array<TParametreService, NB_SERVICES> Services;
    TMoney PrixRepasMaternel;   // setting 101
    TMoney PrixRepasPrimaire;   // setting 102
    TMoney PrixRepasProfesseur; // setting 106
    int ModeReduction = 0;      // setting 105

    void FixeTarifs(const TTarifsGarderies *tarifs) { Tarifs = tarifs; }
    TPresence *DonnePresence(int index) const { return Item(index); }

    // Adds a reading, merges it into the evening reading it extends, or drops it.
    // Returns the reading added, the reading it was merged into, or nullptr.
    // The collection takes the reading only when it adds it (releve is then
    // empty); a reading not added stays with the caller and is never stored.
    TPresence *AjoutePresence(std::unique_ptr<TPresence> &releve);
    void SupprimePresence(TPresence *releve) { Remove(releve); }

    // Save for thousands of new readings at once (an attendance file): their
    // keys are taken from the counter in one step instead of one by one. As
    // Save, it stores everything or nothing (EDistributor). When the keys
    // cannot be taken (the user has been told), it is Save itself.
    void SauveEnBloc();

    // The collection's own Add, Remove and Detach keep the index in step.
    TPresence *Add(TPresence *releve);
    void Remove(TPresence *releve);
    void Detach(TPresence *releve);

    // The family of a reading: its band searched in the group of its type.
    int FamilleReleve(const TPresence &releve) const;

    TPresence *TrouveIdentique(int eleve, const QDate &date, THeure entree, THeure sortie) const;
    bool ExisteFamilleJour(int eleve, const TPresence *sauf, int famille, const QDate &date) const;
    TPresence *TrouveFamilleJour(int eleve, const TPresence *sauf, int famille, const QDate &date) const;
    bool TrouveEtudeJour(int eleve, const QDate &date, THeure &heure) const;
    bool ExisteArriveeMatin(int eleve, const QDate &date) const;
    // The pupil's readings from debut to fin (both included), in collection order.
    void RemplitPresencesEleve(int eleve, std::vector<TPresence *> &liste, const QDate &debut,
                               const QDate &fin) const;

    // Stores a slot (0 to 4) and its times from its "hh:nn" texts; a text that
    // is not a time raises EScolaro.
    void FixeParametreService(int slot, const TParametreService &service);
    TParametreService DonneParametreService(int slot) const;
    // Copies the five built-in slots in, slots 0 to 4 in order.
    void InstalleServicesDefaut();

    THeure DonneFinTarif(int famille) const;
    THeure DonneDebutTarif(int famille) const;

    // ---- calculators (CalculCouts.cpp). A period is a first and a last day,
    // both included; the school year of the care calculators is not used.
    // A detail list may be nullptr when only the amount is wanted.
    TMoney CalculGarderieMatin(int eleve, int anneeScolaire, bool secondEnfant, TListeDetail *detail,
                               const QDate &debut, const QDate &fin) const;
    TMoney CalculGarderieMidi(int eleve, int anneeScolaire, bool secondEnfant, TListeDetail *detail,
                              const QDate &debut, const QDate &fin) const;
    TMoney CalculGarderieSoir(int eleve, int anneeScolaire, int modeActivites, const TActivitesEleves *inscriptions,
                              bool secondEnfant, TListeDetail *detail, const QDate &debut, const QDate &fin) const;
    TMoney CalculGarderieMercredi(int eleve, int anneeScolaire, int modeActivites,
                                  const TActivitesEleves *inscriptions, bool secondEnfant, TListeDetail *detail,
                                  const QDate &debut, const QDate &fin) const;
    TMoney CalculEtude(int eleve, int anneeScolaire, bool secondEnfant, TListeDetail *detail, const QDate &debut,
                       const QDate &fin) const;
    TMoney CalculRepas(int eleve, int anneeScolaire, int niveau, TListeDetail *detail, const QDate &debut,
                       const QDate &fin) const;
    TMoney CalculSoupe(int eleve, int anneeScolaire, int niveau, TListeDetail *detail, const QDate &debut,
                       const QDate &fin) const;
    // Monthly flat-rate service counters, in whole euros, for school month m of school year N.
    int CalculServiceSoir1(int eleve, int mois, const TPresencesParticulieres *marques, TListeDetail *detail,
                           int anneeScolaire) const;
    int CalculServiceSoir2(int eleve, int mois, TListeDetail *detail, int anneeScolaire) const;
    int CalculServiceMercredi(int eleve, int mois, int &joursService3, int &joursService4, TListeDetail *detail,
                              int anneeScolaire) const;
    // Fixed monthly amounts, in whole euros.
    int CalculForfaitMidi(int eleve, int mois, const TPresencesParticulieres *marques, int anneeScolaire) const;
    int CalculForfaitEtude(int eleve, int mois, const TPresencesParticulieres *marques, int anneeScolaire) const;

    TMoney TotaliseRepas(const std::vector<TPresence *> &releves, int niveau, TListeDetail *detail) const;
    TMoney TotaliseSoupes(const std::vector<TPresence *> &releves, TListeDetail *detail) const;

protected:
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;
    void WriteItem(int index, TRowBuffer &row) override;

private:
    struct TSansChargement {};
    TPresences(TSansChargement, bool etudePuisGarderie, const QDate &debut, const QDate &fin);
    void initialise(bool etudePuisGarderie, const QDate &debut, const QDate &fin);

    // ---- index by pupil and by pupil and day
    static quint64 cleJour(int eleve, qint64 jour) { return (quint64(quint32(eleve)) << 32) | quint32(jour); }
    void indexe(TPresence *r) const;
    void desindexe(TPresence *r) const;
    void verifieIndex() const;
    void reconstruitIndex() const;
    const std::vector<TPresence *> *releveJour(int eleve, const QDate &date) const;
    const std::vector<TPresence *> *relevesEleve(int eleve) const;

    // The care calculators' common frame.
    struct TContexteSoir;
    TMoney calculGarderie(int eleve, int typeReleve, int groupe, int famille, bool secondEnfant,
                          TListeDetail *detail, const QDate &debut, const QDate &fin,
                          const TContexteSoir *soir) const;

    int compteServiceSoir(int eleve, int mois, int anneeScolaire, int slot, bool nonFacture,
                          TListeDetail *detail) const;

    mutable std::unordered_map<int, std::vector<TPresence *>> m_parEleve;
    mutable std::unordered_map<quint64, std::vector<TPresence *>> m_parEleveJour;
    mutable int m_nbIndexes = -1;
    mutable const TBaseObject *m_dernierIndexe = nullptr;
};
