#pragma once
// The balance lists of the statistics screen: the pupils who owe money over a
// chosen period and the pupils who are owed money over the year, their titles
// when printed, their ";"-separated exports, and the carrying of both kinds of
// balance from the loaded school year into the next one. Every balance is the
// pupil's own (CalculSolde.h). No window here: the screen shows the lists.
#include "core/model/Money.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

class TEleve;
class TEleves;

// The ten school months as the month boxes list them: 9, 10, 11, 12, 1 to 6.
const QVector<int> &MoisRecapitulatif();
// "Septembre" ... "Juin".
QStringList LibellesMoisRecapitulatif();
// "1er septembre" ... "1er juin".
QStringList LibellesJusquauMois();
// The entry of today's month in those lists; -1 in July and August.
int IndexMoisDuJour(const QDate &aujourdhui);

// The period of the unpaid list.
enum class TPeriodeImpayes {
    MoisDe,        // "le mois de": the balance of one month
    AnneeScolaire, // "année scolaire": the year balance
    JusquAu,       // "jusqu'au": the balance of the months before the 1st of one month
};

struct TOptionsImpayes
{
    TPeriodeImpayes Periode = TPeriodeImpayes::MoisDe;
    // Entry of the month box of the period (in MoisRecapitulatif order); -1 none.
    int IndexMois = -1;
    bool Frais = true;    // "Frais" checked
    bool Services = true; // "Services" checked
};

// One row of a list: the pupil and the amount shown, always above 0 (owed by
// the family in the unpaid list, owed to it in the positive list).
struct TLigneSolde
{
    TEleve *Eleve = nullptr;
    TMoney Montant;
};

struct TListeSoldes
{
    std::vector<TLigneSolde> Lignes;
    TMoney Total;
    int Nombre() const { return int(Lignes.size()); }
};

// The balance the unpaid list judges a pupil by. In provision mode (setting 25,
// as loaded with the pupils) "le mois de" takes the year balance; with no month
// chosen it is 0, so nobody is listed.
TMoney SoldeImpayes(TEleve &eleve, const TOptionsImpayes &options);
// The pupils whose balance is below 0, in collection order.
TListeSoldes ListeImpayes(TEleves &eleves, const TOptionsImpayes &options);
// The pupils whose year balance over the checked parts is above 0.
TListeSoldes ListeBalancesPositives(TEleves &eleves, bool frais, bool services);

// Amounts on the screen and in its exports: "1.234,56", two decimals, no sign.
QString MontantRecapitulatif(TMoney montant);

// Printed titles.
QString TitreImpayes(bool frais, bool services);
QString SousTitreImpayes(const TOptionsImpayes &options);
QString TitreBalancesPositives();

// The report variables every printed list of the screen carries: NomEcole,
// AnneeScolaire, AdresseEcole, CPEcole, LocaliteEcole, TelEcole (NomRapport
// and NomRapportSSTitre are the caller's). parametre gives a setting's text.
QList<QPair<QString, QString>> VariablesRapportStatistiques(const std::function<QString(int)> &parametre,
                                                            int anneeChargee);

// Exports: a header line, then one line per row of the list. Throws
// EFichierCsv naming the file; an existing file is left whole on failure.
QList<QStringList> LignesExportImpayes(const TListeSoldes &liste);
QList<QStringList> LignesExportBalancesPositives(const TListeSoldes &liste);
void ExporteImpayes(const QString &fichier, const TListeSoldes &liste);
void ExporteBalancesPositives(const QString &fichier, const TListeSoldes &liste);

// Carrying the balances of the loaded year N into year N + 1.
enum class TSensReport {
    SoldesPositifs, // "Transfert des soldes positifs"
    SoldesNegatifs, // "Transfert des soldes négatifs"
};

struct TResultatReport
{
    int Reportes = 0; // pupils carried
    int Absents = 0;  // pupils of the list not in year N + 1, passed over
    int Ignores = 0;  // pupils whose two-part balance has the other sign (or is 0)
};

// For each pupil of the list (of year N): its balance B over both parts; when
// B has the sign of the kind, a free line of B booked to September of N + 1 for
// the pupil of year N + 1 and one of -B booked to June of N, both of the given
// payment family, stored together in one transaction. A pupil absent from
// N + 1 is passed over. On a failure the failing pupil keeps neither line (in
// the database and in memory), the pupils before stay carried, and EDistributor
// is thrown with a French message naming the pupil. The same is refused when
// another workstation changed the pupil's year-N lines since they were read.
TResultatReport ReporteSoldes(TEleves &eleves, const std::vector<TEleve *> &aReporter, TSensReport sens,
                              int typePaiement);
