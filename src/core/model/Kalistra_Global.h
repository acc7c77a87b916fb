#pragma once
// The shared application state: one record for the whole program, read and
// written directly by the screens. It owns the collections of the loaded
// school year, the settings and the care tariffs; the current pupil and class
// point into the pupils and own nothing.
//
// The year load is split in two so that a load that fails part-way changes
// nothing: ConstruitAnneeScolaire builds every collection of the new year
// aside, InstalleAnneeScolaire then swaps them all in at once.
#include "core/model/Distributor.h"
#include "core/platform/Exceptions.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

class TEleve;
class TEleves;
class TClasse;
class TParametres;
class TPresences;
class TPresencesParticulieres;
class TPaiements;
class TExtraits;
class TGroupesFrais;
class TListeFrais;
class TTarifsGarderies;
class TActivites;
class TActivitesEleves;

// An owned collection of the shared state. It is held through the common base
// so that this header names the collection classes without including them;
// the typed access needs the collection's own header where it is used.
template<typename T>
class TCollectionGlobale
{
public:
    TCollectionGlobale() = default;
    TCollectionGlobale(TCollectionGlobale &&) noexcept = default;
    TCollectionGlobale &operator=(TCollectionGlobale &&) noexcept = default;
    TCollectionGlobale(std::unique_ptr<T> p) : m_p(std::move(p)) {}
    TCollectionGlobale &operator=(std::unique_ptr<T> p)
    {
        m_p = std::move(p);
        return *this;
    }

    T *get() const { return static_cast<T *>(m_p.get()); }
    T *operator->() const { return get(); }
    T &operator*() const { return *get(); }
    explicit operator bool() const { return m_p != nullptr; }
    void reset() { m_p.reset(); }

private:
    std::unique_ptr<TDistributor> m_p;
};

struct TGlobalVar
{
    int AnneeScolaire = 0; // current school year N (setting 27); a year load never changes it
    TCollectionGlobale<TEleves> Eleves;            // pupils of the loaded year, classes, assignments, sites
    TCollectionGlobale<TEleves> ElevesPrecedents;  // year N - 1, during one tax-certificate run
    TCollectionGlobale<TPaiements> PaiementsPrecedents;
    TCollectionGlobale<TPresences> Presences;      // readings from 1 September N to 30 June N + 1
    TCollectionGlobale<TPresences> PresencesPrecedentes;
    TCollectionGlobale<TPresencesParticulieres> PresencesParticulieres; // monthly marks of N
    TCollectionGlobale<TPresencesParticulieres> PresencesParticulieresPrecedentes;
    TCollectionGlobale<TPaiements> Paiements;      // monthly payments of N
    TCollectionGlobale<TExtraits> Extraits;        // statement lines of N: none after a year load, built on first use
    TCollectionGlobale<TExtraits> ExtraitsPrecedents;
    TCollectionGlobale<TGroupesFrais> GroupesFrais; // payment groups, all years
    TEleve *EleveCourant = nullptr;   // the selected pupil, in Eleves
    TClasse *ClasseCourante = nullptr; // the selected class (also the selected pupil's)
    QString DossierTemp;               // temporary folder
    TCollectionGlobale<TParametres> Parametres;    // the numbered settings
    TCollectionGlobale<TListeFrais> ListeFrais;    // fee catalogue of N
    TCollectionGlobale<TListeFrais> ListeFraisPrecedente;
    TCollectionGlobale<TTarifsGarderies> TarifsGarderies; // all care tariffs (not bound to a year)
    TCollectionGlobale<TActivites> Activites;      // activities of N
    TCollectionGlobale<TActivitesEleves> ActivitesEleves; // enrolments in those activities
    QString LibelleActivites;          // "Activités extérieures" once an activity mode is set
    int ModeActivites = 0;             // setting 100: 1 or 2, else 0
    QString LibelleGarderieSoir;       // evening care on documents
    QString FiltreImport;              // setting 31
    bool ModeProfesseur = false;       // per-user value "Mode" = "1"
    bool HorsLigne = false;            // per-user value "Offline" = "1"
    bool Tablette = false;             // per-user value "Tablette" = "1"
    QString PhotoExportee;             // per-user value "Photo": stamp of the photos last sent to the tablet

    // The text of a setting; empty while the settings are not loaded.
    QString Parametre(int numero) const;
    // Frees the collections, in the order the main window frees them when it closes.
    void LibereCollections();
};

TGlobalVar &GlobalVar();

// A school year could not be built; the message names the table or the setting at fault.
class EChargementAnnee : public EScolaro
{
public:
    using EScolaro::EScolaro;
};

// The collections of one school year and the values derived from the
// settings, built together before any of them replaces the loaded year.
struct TAnneeScolaireChargee
{
    int Annee = 0;
    TCollectionGlobale<TEleves> Eleves;
    TCollectionGlobale<TPresences> Presences;
    TCollectionGlobale<TPresencesParticulieres> PresencesParticulieres;
    TCollectionGlobale<TPaiements> Paiements;
    TCollectionGlobale<TListeFrais> ListeFrais;
    TCollectionGlobale<TActivites> Activites;
    TCollectionGlobale<TActivitesEleves> ActivitesEleves;
    TCollectionGlobale<TGroupesFrais> GroupesFrais;
    // Setting 100: 0 when it names no mode (the shared values then stay as they were).
    int ModeActivites = 0;
    QString LibelleActivites;
    QString LibelleGarderieSoir;
    int ForfaitGarderieJour = 0;
};

// Builds school year N from the settings and care tariffs of the state (the
// shared connection, or db). Throws EChargementAnnee naming the table or the
// setting at fault; the state is not touched.
TAnneeScolaireChargee ConstruitAnneeScolaire(const TGlobalVar &g, int annee,
                                             const QSqlDatabase &db = QSqlDatabase());
// Puts a built year in place of the loaded one: the current pupil and class
// are cleared, the statement lines of both years dropped (built again on first
// use), the previous collections freed. Cannot fail.
void InstalleAnneeScolaire(TGlobalVar &g, TAnneeScolaireChargee &&annee);

// Start-up: the numbered settings (with the import filter read from them),
// the current school year from setting 27 (throws EChargementAnnee when it is
// not a whole number) and every care tariff.
void ChargeParametresGlobaux(TGlobalVar &g, const QSqlDatabase &db = QSqlDatabase());
int AnneeScolaireDesParametres(const TGlobalVar &g);
void ChargeTarifsGlobaux(TGlobalVar &g, const QSqlDatabase &db = QSqlDatabase());

// The caption of the year button: "Année scolaire N - N+1".
QString LibelleAnneeScolaire(int annee);
