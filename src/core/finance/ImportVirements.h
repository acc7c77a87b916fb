#pragma once
// The bank statement import: the school's bank export, in the layout chosen by
// setting 58, becomes a list of movements (step 1, nothing stored); step 2
// stores the new ones in EXTRAITS, one save per line, and turns every line
// whose structured communication designates a pupil of the loaded school year
// into a free payment line of that pupil in FRAIS_ELEVE.
//
// Three layouts:
//   "Belfius (Direct Net)"  setting 58 blank or other: ";" CSV, 13 lines of
//                           header; date 2, amount 11, payer 6, account 5,
//                           communication 15.
//   "Belfius Professionel"  setting 58 "1": the same CSV, 14 lines of header;
//                           date 4, amount 11, payer 6, account 5,
//                           communication 9.
//   "ING"                   setting 58 "2": text lines, ";" fields, one header
//                           line; date 5, amount 7, the rest from the details
//                           of field 10. Debits are left out.
// Files are Windows-1252 unless they start with a UTF-8 byte-order mark.
// Dates are day/month/year and amounts "1.234,56", read by explicit parsers,
// never by the workstation's locale.
//
// Step 1 is all or nothing: a date or an amount that does not convert, or a
// text too long for its EXTRAITS column, stops it with a message naming the
// file, the line and the field, and leaves no list; step 2 therefore never
// stops half-way on file content.
#include "core/model/Classe_Extrait.h"
#include "core/model/Money.h"
#include "core/platform/Exceptions.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct TGlobalVar;
struct TLigneCsv;
class TEleves;

// A file that cannot be read or a line that cannot be taken; the message
// names the file (and the line and field).
class EImportVirements : public EScolaro
{
public:
    using EScolaro::EScolaro;
};

enum class TFormatReleve { DirectNet, Professionnel, ING };
// The layout setting 58 names: "1" Professionnel, "2" ING, anything else Direct Net.
TFormatReleve FormatReleveDuParametre(const QString &valeur);

// One movement of the file, as the import list shows it.
struct TMouvement
{
    int Ligne = 0; // line of the file it starts on (1-based)
    QString Donneur;
    QDate Date;
    TMoney Montant;
    QString Communication;
    QString Compte;
};

struct TLectureReleve
{
    QList<TMouvement> Mouvements;
    // ING lines of an amount of 0 or more left out for lack of a payer name.
    int SansDonneur = 0;
};

// Widths of the EXTRAITS columns a movement is stored in.
inline constexpr int LONGUEUR_DONNEUR_ORDRE = 250;
inline constexpr int LONGUEUR_COMMUNICATION = 250;
inline constexpr int LONGUEUR_NUM_CPT_DONNEUR = 50;

// ------------------------------------------------------------------- ING

// The texts one ING line gives, before conversion. An empty payer name means
// the line is left out.
struct TChampsING
{
    QString Donneur;
    QString Date;     // as ConvertitDateING rewrites it
    QString DateLue;  // field 5 as the file gives it
    QString Montant;
    QString Communication;
    QString Compte;
};
TChampsING AnalyseLigneING(const QString &ligne);
// "dd-mm-yyyy" (10 characters) becomes "dd/mm/yyyy", "dd-mm-yy" (8) becomes
// "dd/mm/20yy" (whatever the separators); any other text is left as it is.
QString ConvertitDateING(const QString &texte);

// The movements of a decoded ING file; fichier only names it in messages.
TLectureReleve LitING(const QString &texte, const QString &fichier);
// The movements of the Belfius layouts, from the rows of the CSV reader.
TLectureReleve LitDirectNet(const QList<TLigneCsv> &lignes, const QString &fichier);
TLectureReleve LitProfessionnel(const QList<TLigneCsv> &lignes, const QString &fichier);
// Reads the whole file in the layout given.
TLectureReleve LitReleve(const QString &fichier, TFormatReleve format);
// The communication of a movement as step 1 keeps it for step 2: in its
// usual form, unless that form no longer fits its EXTRAITS column (a
// structured one strewn with slashes gains its six "+"), when it stays as read.
QString CommunicationAEnregistrer(const QString &lue);

// ---------------------------------------------------------------- import

// Line marks, shared with the history page: positions in the program's
// 16-pixel icon list as the former screens used them.
enum : int {
    MARQUE_AUCUNE = -1,
    MARQUE_COMPTABILISE = 31, // a payment line of a pupil refers to the statement line
    MARQUE_INCONNU = 33,      // no pupil found for the line
    MARQUE_CACHE = 36,        // the statement line is hidden (wins over the others)
    MARQUE_ANNEE_PRECEDENTE = 39,
};

// A row of the import list.
struct TRangImport
{
    TMouvement Mouvement;
    // The statement line: a new one (owned by Nouveau until stored), or the
    // stored line of the loaded year it is identical to; none when it is
    // identical to a line of the previous year.
    TExtrait *Extrait = nullptr;
    std::unique_ptr<TExtrait> Nouveau;
    QString NomEleve;
    QString Classe;
    int Marque = MARQUE_AUCUNE;
    // A new line another workstation stored meanwhile (its import assigns
    // it): neither stored nor assigned by this one.
    bool EnregistreAilleurs = false;
};

struct TComptesAttribution
{
    int Comptabilises = 0;
    int Inconnus = 0;
    int Regularisations = 0;
};

class TImportVirements
{
public:
    explicit TImportVirements(TGlobalVar &g);
    ~TImportVirements();

    // The opening of the screen: the statement lines of the loaded year are
    // built when the shared state has none; setting 114 is read.
    void Ouvre();

    // Step 1 on a chosen file: reads it in the layout of setting 58, then
    // normalises the communications and matches the rows with the stored
    // lines. Throws EImportVirements (or EFichierCsv) with the list left
    // empty and step 2 impossible. Status() gets the summary lines.
    void Etape1(const QString &fichier);
    // Step 1 with the file dialog cancelled: an empty list, step 2 possible.
    void Etape1Annulee();
    // The same work from movements already read.
    void ChargeMouvements(const TLectureReleve &lecture);
    void NormaliseCommunications();
    void RapprocheExtraits();

    // Step 2: stores the new lines, runs the assignment of setting 107 and
    // marks the statement map to be read again. pas() is called once per row
    // and per phase (twice the number of rows in all). EDistributor stops it;
    // what was saved before stays stored.
    void Etape2(const std::function<void()> &pas = {});
    // Each new line is stored in a transaction of its own under the lock of
    // the statement lines (VERROUS), after counting the identical lines the
    // database holds for the year: a line another workstation stored since
    // step 1 (the n-th of identical rows against the n-th identical line) is
    // not stored twice. Returns how many such lines were left out.
    int EnregistreNouveauxExtraits(const std::function<void()> &pas = {});
    TComptesAttribution AttribueParCommunication(const std::function<void()> &pas = {});
    TComptesAttribution AttribueParCommunicationType(const std::function<void()> &pas = {});

    // Books a statement line to a pupil of the loaded year: one free payment
    // line for its full amount, saved at once. Nothing is added when any fee
    // line of any pupil already refers to the statement line (read from the
    // database, under a lock of the statement line so that two workstations
    // cannot both book it). Returns the pupil the line is booked to (this one,
    // or the one that already holds it); 0 when the pupil is not one of the
    // loaded year, the line has no key, or the fee line got no key.
    int CreePaiementEleve(int eleveId, int mois, TExtrait *ligne, int groupeId, const QString &remarque,
                          int typePaiement);
    // The pupil and the mark of a row: a pupil of the loaded year (assigned),
    // -1 (previous year), anything else unknown; a hidden line shows hidden.
    void AfficheEleveLigne(int eleveId, TRangImport &rang) const;
    // The pupil whose fee line refers to the statement line (any school year),
    // read from the database now; 0 when none.
    int EleveDeLExtrait(int extraitId) const;
    // A line moved to another school year: the rows that referred to it refer
    // to no line from then on, so that no later step 2 stores or books it again.
    void OublieExtrait(const TExtrait *ligne);

    const std::vector<std::unique_ptr<TRangImport>> &Rangs() const { return m_rangs; }
    const QStringList &Status() const { return m_status; }
    bool Etape2Possible() const { return m_etape2Possible; }
    bool AnneeCouranteForcee() const { return m_anneeCouranteForcee; }

private:
    TEleves &eleves() const;
    TExtraits &extraits() const;
    void vide();
    // A row taken by the run: false for a row that is not to be assigned at all.
    bool extraitAttribuable(const TRangImport &r) const;
    void inconnuDuRang(TRangImport &rang, TComptesAttribution &n) const;
    // Books the row's line to the pupil the communication names, and counts it.
    void comptabilise(TRangImport &rang, int eleveId, int mois, int type, TComptesAttribution &n);

    TGlobalVar &m_g;
    std::vector<std::unique_ptr<TRangImport>> m_rangs;
    QStringList m_status;
    bool m_etape2Possible = false;
    bool m_anneeCouranteForcee = false;
    // The statement lines the rows were matched with: step 2 refuses to run
    // on another collection (a school year loaded since).
    const TExtraits *m_extraitsRapproches = nullptr;
};
