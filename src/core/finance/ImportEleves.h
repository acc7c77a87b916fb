#pragma once
// The pupil import from the school-administration software SIEL, and the
// closing of a school year that comes before it when the export already
// belongs to the next year.
//
// The export is a ";"-separated file (double-quoted fields, CR LF or LF)
// whose first line is a header; it is Windows-1252 unless it starts with a
// UTF-8 byte-order mark. Two column layouts exist, chosen by setting 6
// ("2": layout B, anything else layout A). Fields are counted from 1.
//
// Step 1 reads the file, drops the rows of other sites (setting 31) and, in
// layout B, the rows whose field 23 lacks " M", then checks every row kept:
// nothing is offered or stored unless every row can be stored whole, so that
// step 2 never stops half-way on what the file holds and a file that cannot
// be imported never closes a year. Step 2 stores the pupils (matched on
// MATRICULE over every year) and their class of the current school year,
// one save per pupil and per class assignment.
#include "core/model/Money.h"
#include "core/platform/Exceptions.h"
#include "core/toolbox/FichierCsv.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

struct TGlobalVar;

// A file or a row that cannot be imported; the message names the file, the
// line and the field.
class EImportEleves : public EScolaro
{
public:
    using EScolaro::EScolaro;
};

// The closing of the school year was refused or failed; nothing of it is kept.
class EClotureAnnee : public EScolaro
{
public:
    using EScolaro::EScolaro;
};

enum class TDispositionSiel { A, B };

// Setting 6: "2" is layout B, anything else layout A.
TDispositionSiel DispositionDuParametre(const QString &valeur);

// Where each datum lies in a layout; 0 = not read in that layout.
struct TChampsSiel
{
    int Implantation = 0; // the site, stored in the class assignment
    int Filtre = 0;       // compared with the site filter
    int Marqueur = 0;     // rows kept only when it contains " M"
    int DateControle = 0; // date of the school-year check
    int Matricule = 0;
    int Nom = 0;
    int Prenom = 0;
    int DateNaissance = 0;
    int Adresse = 0;
    int Numero = 0;
    int CodePostal = 0;
    int Localite = 0;
    int NomResponsable = 0;
    int PrenomResponsable = 0;
    int NomResponsable2 = 0;
    int PrenomResponsable2 = 0;
    int Adresse2 = 0;
    int Numero2 = 0;
    int CodePostal2 = 0;
    int Localite2 = 0;
    int Classe = 0;
    int SousClasse = 0;
    // A spreadsheet writes a number-like text as ="0123": these lose every
    // "=" and double quote.
    bool NumerosNettoyes = false;
    bool ClasseNettoyee = false;
};
const TChampsSiel &ChampsSiel(TDispositionSiel disposition);

// The file as kept by step 1: the header and the data rows that passed the
// filters, in file order, each with the line it starts on.
struct TFichierSiel
{
    QString Chemin;
    QStringList Entete;
    QList<TLigneCsv> Lignes;
};

// Reads the file and applies the site filter (rows whose filter field is
// neither empty nor equal to it are dropped; no filter when it is empty) and,
// in layout B, the " M" filter. Throws EFichierCsv naming the file when it
// cannot be read or a quote is never closed.
TFichierSiel ChargeFichierSiel(const QString &chemin, TDispositionSiel disposition, const QString &filtre);

// One row as it will be stored.
struct TEleveSiel
{
    int Ligne = 0;
    QString MATRICULE;
    QString NOM;
    QString PRENOM;
    QDate DATE_NAISSANCE;
    QString ADRESSE;
    QString NUMERO;
    int CODE_POSTAL = 0;
    QString LOCALITE;
    QString NOM_RESPONSABLE;
    QString PRENOM_RESPONSABLE;
    QString NOM_RESPONSABLE2;
    QString PRENOM_RESPONSABLE2;
    // Layout B does not carry the second address: a known pupil keeps its own.
    bool AvecAdresse2 = false;
    QString ADRESSE2;
    QString NUMERO2;
    int CODE_POSTAL2 = 0;
    QString LOCALITE2;
    QString CLASSE;
    QString SOUS_CLASSE;
    QString CODE_IMPLANTATION;
};

// Characters each text column can hold, by "TABLE.COLUMN", as the database
// defines them.
using TLargeursColonnes = QHash<QString, int>;
TLargeursColonnes LargeursColonnesEleves(const QSqlDatabase &db);

// Every row of the file as it will be stored. Each row that cannot be stored
// whole (no MATRICULE, a CODE_POSTAL that is not a whole number, a birth date
// that converts neither way, a text longer than its column) adds one message
// naming the file, the line and the field to anomalies, and is left out.
std::vector<TEleveSiel> LitElevesSiel(const TFichierSiel &fichier, TDispositionSiel disposition,
                                      const TLargeursColonnes &largeurs, QStringList &anomalies);

// "yyyy/mm/dd" (10 characters, the first "/" the 5th) becomes "dd/mm/yyyy";
// any other text is returned unchanged.
QString ConvertitDate(const QString &texte);
// A birth date: yyyymmdd (characters 1-4, 5-6, 7-8), else day/month/year.
// No date (null QDate) when it is neither.
QDate LitDateNaissance(const QString &texte);

// The school-year check is made on files of at least this many rows, header included.
inline constexpr int LIGNES_MIN_CONTROLE_ANNEE = 10;
// The date of the first data row's check field, through ConvertitDate then
// day/month/year. No value when the file is too short to be checked; throws
// EImportEleves naming the file, line and field when the date does not convert.
std::optional<QDate> DateControleAnnee(const TFichierSiel &fichier, TDispositionSiel disposition);
// The file belongs to the year after school year N: its date is after 30 June N + 1.
bool AppartientAnneeSuivante(const QDate &date, int anneeScolaire);

// The question that offers to close school year N.
QString QuestionCloture(int anneeScolaire);
// Why the closing is not offered while another year than the current one is loaded.
QString RefusClotureAutreAnnee(int anneeCourante, int anneeChargee);

// One BALANCE row of a closed year.
struct TBalanceEleve
{
    int EleveId = 0;
    TMoney TotService;
    TMoney TotFrais;
    TMoney Total;
};
// The three balances of every pupil of the loaded year, in collection order.
std::vector<TBalanceEleve> CalculeBalances(TGlobalVar &g);

// Closes the current school year N: one BALANCE row per pupil of the loaded
// year (which must be N) stamped N, and setting 27 moved to N + 1, all in one
// transaction on db; TGlobalVar::AnneeScolaire follows only once it is
// committed. Throws EClotureAnnee with a French message when it is refused or
// fails: then no BALANCE row and no setting has changed, and it can be run
// again (keys already taken from the counter are not reused).
void ClotureAnneeScolaire(TGlobalVar &g, const QSqlDatabase &db);

struct TResultatImportEleves
{
    int Crees = 0;
    int MisAJour = 0;
};
// Stores the pupils and their class of school year annee on db, one row at a
// time, calling progression with the number of rows stored after each.
// Throws EImportEleves naming the line when a row cannot be stored; the rows
// before it stay stored.
TResultatImportEleves ImporteElevesSiel(const std::vector<TEleveSiel> &eleves, int annee, const QSqlDatabase &db,
                                        const std::function<void(int)> &progression = {});
