#pragma once
// The pupil register of one school year: the pupils (ELEVES) with their class
// assignment of that year, and the in-memory classes built while they load.
// Also the display conventions every screen and document uses (pupil label,
// class label, barcode, section), the photo and the tax-certificate number.
#include "core/model/Classe_EleveClasse.h"
#include "core/model/Classe_Implantation.h"
#include "core/model/Distributor.h"
#include "core/model/IndexPremier.h"
#include "core/model/Money.h"

#include <QDate>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>
#include <vector>

class TMemoryTable;
class TLecteurTablette;
class TEleves;
class TClasse;
// Collections of other tables that the pupils and the register reach; they
// are defined with their own tables.
class TAllFraisEleve;
class TTickets;
class TListeFrais;
class TPaiements;
class TPresences;
class TActivitesEleves;
class TCommandes;
class TRepasPaiements;
class TCommande;
class TTicket;
class TRepasPaiement;

// Sections, from the class code.
enum : int { NIVEAU_AUCUN = 0, NIVEAU_MATERNEL = 1, NIVEAU_PRIMAIRE = 2, NIVEAU_PROFESSEUR = 3 };
// Empty -> none; "M..." -> nursery; "PROF" anywhere -> teachers; "P..." -> primary;
// anything else -> none. Case-sensitive, tested in this order.
int NiveauDeClasse(const QString &classe);

// Teachers are pupils of this class.
inline const QString CLASSE_PROFESSEURS = QStringLiteral("PROFESSEURS");

// A photo that cannot be taken: unreadable, not a JPEG, too large.
class EPhoto : public EScolaro
{
public:
    using EScolaro::EScolaro;
};

class TEleve : public TBaseObject
{
public:
    TEleve() = default;
    ~TEleve() override;

    TEleves *Owner = nullptr;
    QString NOM;
    QString PRENOM;
    QString MATRICULE; // may contain "-"
    TClasse *Classe = nullptr;
    // The class assignment of the owner's school year (from ELEVES_CLASSES).
    QString CLASSE;
    QString SOUS_CLASSE;
    QString CODE_IMPLANTATION;
    QDate DATE_NAISSANCE; // invalid = none
    QString NOM_RESPONSABLE;
    QString PRENOM_RESPONSABLE;
    QString ADRESSE;
    QString NUMERO;
    int CODE_POSTAL = 0;
    QString LOCALITE;
    QString NUM_COMPTE;
    QString NOM_TITULAIRE_COMPTE;
    QString NOM_RESPONSABLE2;
    QString PRENOM_RESPONSABLE2;
    QString ADRESSE2;
    QString NUMERO2;
    int CODE_POSTAL2 = 0;
    QString LOCALITE2;
    bool FLG_2E_ENFANT = false;      // "2e enfant"
    bool FLG_3E_ENFANT = false;      // "Gratuité des services"
    bool FLG_FACTURE_DETAIL = false; // "Facture détaillée"
    bool FLG_DOMICILIATION = false;
    bool FLG_PARENT_SEPARE = false;  // "Parents séparés"
    int NUM_ATTEST_2015 = 0;         // tax-certificate number, 0 = none yet
    bool FLG_IMPOT_RESPONS2 = false;
    bool FLG_RADIE = false;          // "Élève radié"

    // NOM + " " + PRENOM: the pupil on every screen and document.
    QString DonneNomPrenom() const;
    // CLASSE + " " + SOUS_CLASSE (" " without class).
    QString DonneLibelleClasse() const;
    // MATRICULE without "-": the badge's barcode.
    QString DonneMatriculeSansTiret() const;
    int DonneNiveau() const { return NiveauDeClasse(CLASSE); }
    // Short name of the pupil's site; the code when no site has it or offline.
    QString DonneLibelleImplantation() const;

    // The photo at 95 x 110, read on first use and kept; a null image when the
    // pupil has none (or the stored one cannot be decoded).
    QImage DonnePhoto();
    // The same photo read again and not kept (the tablet export reads every
    // pupil's photo once and holds one at a time).
    QImage LitPhoto() const;
    // Stores the picture as the pupil's JPEG photo (replacing the one there).
    // False when the photo counter gives no key (the user has been told):
    // nothing is stored. Throws EPhoto for an empty picture or a pupil not yet
    // stored, EDistributor on a database error.
    bool EnregistrePhoto(const QImage &image);
    // The same from a file chosen by the user; throws EPhoto with a French
    // message naming the file when it is not a readable JPEG or is too large.
    bool EnregistrePhotoFichier(const QString &fichier);
    void SupprimePhoto();
    // Reads a photo file with the same checks, without storing it.
    static QImage ChargePhotoFichier(const QString &fichier);

    // The tax-certificate number: given once from the counter and stored at
    // once, only while the pupil has none in the database; when another
    // workstation gave one meanwhile, that one is returned. 0 when the counter
    // gives none (the user has been told): nothing is stored and the next
    // certificate tries again.
    int DonneNumeroAttestation();

    // Lines of other tables, created on first use and owned by the pupil.
    // Defined with those tables.
    TAllFraisEleve *DonneFrais();
    TTickets *DonneTickets();
    void LibereTickets() { TicketsEnCache.reset(); }
    std::unique_ptr<TDistributor> FraisEnCache;
    std::unique_ptr<TDistributor> TicketsEnCache;

    // Canteen: the pupil's orders in the register's shared collection and its
    // tickets. Each change is stored at once.
    TCommande *TrouveCommandeJour(const QDate &date) const;
    // Stores the order of that day and uses or releases the day's ticket
    // (valeur: the price of a ticket manquant if one is made), both in one
    // transaction. False when a key could not be taken (the user has been
    // told); throws EDistributor on a database failure. In both cases nothing
    // is stored and the records in memory are as before.
    bool EnregistreCommande(TCommande *commande, const QDate &date, TMoney valeur);
    // True with no order that day or a valid one (a roll or sandwich has a
    // filling, fillings and spreads go with a roll or sandwich).
    bool EstCommandeValide(const QDate &date) const;
    // Buys nombre tickets (filling tickets manquants first) and stores them.
    bool AcheteTickets(int nombre, quint8 type, const QDate &date, TMoney valeur);
    bool AjouteTicketManquant(const QDate &date, TMoney valeur);

    // Meal account, from the register's payments of its school year.
    TMoney CalculTotalPaiementsRepas() const;
    TMoney CalculPaiementsRepasPeriode(const QDate &debut, const QDate &fin) const;
    TRepasPaiement *TrouvePaiementRepasJour(const QDate &date) const;
    // The pupil's cash payment (kind 0) of that day, the one the cash desk changes.
    TRepasPaiement *TrouvePaiementLiquideJour(const QDate &date) const;

private:
    QSqlDatabase base() const;
    std::optional<QImage> m_photo;
};

// A class of the loaded school year, built while the pupils are read. Two
// sites may each have a class "P1 A": a class is the triple (class, sub-class, site).
class TClasse
{
public:
    TClasse(QString classe, QString sousClasse, QString codeImplantation, TEleves *owner);

    TEleves *const Owner;
    const QString CLASSE;
    const QString SOUS_CLASSE;
    const QString CODE_IMPLANTATION;

    QString DonneLibelle() const;
    QString DonneLibelleImplantation() const;
    // Adds a pupil once (in load order).
    void AjouteEleve(TEleve *eleve);
    void RetireEleve(TEleve *eleve);
    int DonneNbEleves() const { return int(m_eleves.size()); }
    TEleve *DonneEleve(int i) const { return m_eleves.at(i); }
    const QList<TEleve *> &Eleves() const { return m_eleves; }
    QVector<int> DonneIdsEleves() const;

    // From the label: "M..." nursery, "PROF" anywhere teachers, "P..." primary.
    int DonneNiveau() const { return NiveauDeClasse(DonneLibelle()); }
    // Pupils of the class with a hot meal; with a sandwich or roll, that day.
    int CalculNbRepas(const QDate &date) const;
    int CalculNbSandwichs(const QDate &date) const;

private:
    QList<TEleve *> m_eleves;
    QSet<const TEleve *> m_presents;
};

class TEleves : public TDistributorOf<TEleve>
{
public:
    // The pupils of a school year (those with a class assignment that year),
    // or every pupil when the year is 0, from the database.
    explicit TEleves(int anneeScolaire, const QSqlDatabase &db = QSqlDatabase());
    // The tablet's form, from its in-memory pupil table (ELEVE_ID, MATRICULE,
    // NOM, PRENOM) and class table (ELEVE_ID, CLASSE, SOUS_CLASSE): no sites,
    // no database, never saved.
    TEleves(int anneeScolaire, const TMemoryTable *eleves, const TMemoryTable *classes);
    ~TEleves() override;

    const int AnneeScolaire;
    const bool HorsLigne;

    // Attached by the year load; owned by the shared state.
    TListeFrais *ListeFrais = nullptr;
    TPaiements *Paiements = nullptr;
    TPresences *Presences = nullptr;
    TActivitesEleves *ActivitesEleves = nullptr;
    bool ModeProvision = false;
    int ModeActivites = 0;
    // The statement-line map must be read again; its query, made on first use.
    bool ExtraitsPerimes = true;
    std::unique_ptr<TQueryInternal> RequeteExtraits;
    // Statement lines and pupils; defined with the statement lines.
    // ELEVE_ID of the pupil whose fee line refers to the statement line (any
    // school year), 0 when none; the map is read again once ExtraitsPerimes is set.
    int TrouveEleveExtrait(int extraitId);
    QHash<int, int> ElevesParExtrait;
    // The distinct (account, payer) pairs of the statement lines that paid for
    // the pupil in the school year, filled in parallel; returns 0.
    int RemplitComptesPayeurs(int eleveId, QStringList &comptes, QStringList &payeurs) const;

    // Collections of the register created on first use and owned by it;
    // defined with their own tables.
    TCommandes *DonneCommandes();
    TRepasPaiements *DonneRepasPaiements();
    std::unique_ptr<TDistributor> CommandesEnCache;
    std::unique_ptr<TDistributor> RepasPaiementsEnCache;

    // A pupil's display name with the pupil, as the canteen lists show them.
    using TListeEleves = QVector<QPair<QString, TEleve *>>;
    using TListeClasses = QVector<QPair<QString, TClasse *>>;
    // The pupils of the year whose order of the day has a hot meal (a sandwich,
    // a roll), in the order of the orders; others' orders are skipped.
    void RemplitElevesRepas(TListeEleves &liste, const QDate &date);
    void RemplitElevesSandwich(TListeEleves &liste, const QDate &date);
    void RemplitElevesDago(TListeEleves &liste, const QDate &date);
    // Each class of the given pupils once, in order of first appearance.
    static void RemplitClassesEleves(const QList<TEleve *> &eleves, TListeClasses &liste);
    // The given pupils that are in the class, in the given order.
    static void RemplitElevesClasse(TListeEleves &liste, const QList<TEleve *> &eleves,
                                    const TClasse *classe);
    // Counts over the class's pupils for a day: a hot meal; a sandwich or roll;
    // no meal at all (no order, or one with neither meal, roll nor sandwich).
    int CalculNbRepasClasse(const TClasse *classe, const QDate &date);
    int CalculNbSandwichsClasse(const TClasse *classe, const QDate &date);
    int CalculNbSansCommandeClasse(const TClasse *classe, const QDate &date);
    // Drops every pupil's tickets and the orders, read again at next use.
    void LibereTicketsCommandes();
    // Gives a stored ticket of one pupil to another in the database only; the
    // caller drops the two pupils' tickets so that they are read again. True
    // when a row moved; refused (the user is told) for a receiving pupil not
    // yet stored.
    bool TransfereTicket(const TEleve *de, const TEleve *vers, const TTicket *ticket);
    // Pupils of the year, summed over the classes.
    int CalculNbEleves() const;

    TElevesClasses *ElevesClasses() const { return m_elevesClasses.get(); }
    // Every site; nullptr offline.
    TImplantations *Implantations() const { return m_implantations.get(); }

    TEleve *DonneEleve(int i) const { return Item(i); }
    // By ID, nullptr when none. Constant time.
    TEleve *TrouveEleve(int id) const { return FindById(id); }
    // Adds a pupil (or marks a held one modified); it is placed in no class.
    TEleve *AjouteEleve(TEleve *eleve);
    // Removes a pupil, from its class too (its row goes at the next save).
    void SupprimeEleve(TEleve *eleve);
    // The first pupil whose MATRICULE is exactly this text. Constant time.
    TEleve *TrouveParMatricule(const QString &matricule) const;
    // The first pupil whose MATRICULE without "-" is exactly this code: a
    // scanned barcode. Constant time.
    TEleve *TrouveParMatriculeSansTiret(const QString &code) const;

    int DonneNbClasses() const { return int(m_classes.size()); }
    // The classes sorted by label.
    TClasse *DonneClasse(int i) const { return m_classes.at(std::size_t(i)); }
    const std::vector<TClasse *> &Classes() const { return m_classes; }
    // The same classes in the order they were first met.
    const std::vector<TClasse *> &ClassesParCle() const { return m_classesParCle; }
    TClasse *TrouveOuCreeClasse(const QString &classe, const QString &sousClasse,
                                const QString &codeImplantation);

    // Calendar year of month m of the school year: N for July to December, N+1 otherwise.
    int DonneAnneeDuMois(int mois) const;

    // Records the pupil's class of a school year and saves the assignment at once.
    TEleveClasse *AffecteClasse(int eleveId, const QString &classe, const QString &sousClasse,
                                const QString &codeImplantation, int anneeScolaire);

    // Teachers (pupils of CLASSE_PROFESSEURS); defined in Classe_EleveProfesseur.cpp.
    // Stores a new teacher, its MATRICULE "000" + ID and its assignment to
    // PROFESSEURS in the school year given (empty sub-class and site), in one
    // transaction; it stays in the collection, in no class, until the year is
    // loaded again. nullptr when a counter gave no key (the user has been
    // told), EDistributor on a database failure: then nothing is stored and
    // the collection is as before.
    TEleve *AjouteProfesseur(const QString &nom, const QString &prenom, int anneeScolaire);
    // Removes a teacher of the collection's class PROFESSEURS with its class
    // assignments of every year, orders, tickets, meal-account payments and
    // their cash breakdowns, in one transaction; the record is freed and the
    // register's orders and meal payments are read again at next use. False
    // for any other pupil; EDistributor on a failure, which leaves every row
    // and the collection as they were.
    bool SupprimeProfesseur(TEleve *professeur);

    // Every site code used by a pupil that no site has becomes a stored site.
    void CreeImplantationsManquantes();
    bool EstMultiImplantation() const;

    // The tablet's photo table (ELEVE_ID, PHOTO as a bitmap file image); not owned.
    void FixePhotosHorsLigne(const TMemoryTable *photos);
    const TMemoryTable *PhotosHorsLigne() const { return m_photosHorsLigne; }
    // The tablet's photo file (ELEVE_ID, PHOTO), read through the tablet-file
    // layer; it wins over a photo table.
    void FixePhotosTablette(std::shared_ptr<const TLecteurTablette> photos);
    // The bytes of a pupil's photo in that file or table; empty when none.
    QByteArray DonnePhotoHorsLigne(int eleveId) const;

    QSqlDatabase Base() const { return Database(); }

protected:
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;
    void AfterItemReread(TBaseObject *record, bool present) override;
    void LoadFromDataSet() override;
    void WriteItem(int index, TRowBuffer &row) override;

private:
    TEleve *chargeEleve(TEleve *eleve, QSet<int> &vus);
    void termineChargement();

    std::unique_ptr<TElevesClasses> m_elevesClasses;
    std::unique_ptr<TImplantations> m_implantations;
    std::vector<std::unique_ptr<TClasse>> m_classesPossedees;
    std::vector<TClasse *> m_classes;
    std::vector<TClasse *> m_classesParCle;
    QHash<QString, TClasse *> m_classesParTriple;
    const TMemoryTable *m_photosHorsLigne = nullptr;
    QHash<int, int> m_lignePhotoHorsLigne;
    std::shared_ptr<const TLecteurTablette> m_photosTablette;
    TIndexPremier<TEleve, QString> m_parMatricule;
    TIndexPremier<TEleve, QString> m_parCode;
};
