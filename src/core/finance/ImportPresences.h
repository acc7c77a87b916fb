#pragma once
// The attendance import: badges scanned on the handheld scanner, on the
// tablet or at a remote site that uploads its scans to the attendance server
// all give the same text file of readings, one per line, no header, five
// fields separated by ";":
//   1 badge code: the pupil's MATRICULE without "-", compared exactly
//   2 reading type: 1 care, 2 meal, 3 soup, 4 study
//   3 day, yyyymmdd
//   4 time, its first four characters hhnn (the rest is ignored)
//   5 direction: 1 entry, anything else an exit (study lines are always exits)
// Lines end with CR LF or LF; a final line break makes no line.
//
// Step 1 takes the file from its source and analyses it into accepted
// readings and anomalies; nothing is stored. Step 2 stores the accepted
// readings in the loaded school year and, only when every one of them was
// stored (or refused by the add rules as already there), archives the file
// and removes it from its source. A line that cannot be read stops the
// analysis with a message naming the file and the line.
//
// The import reports what the user must be told as messages and counts,
// never through a window: the attendance screen shows them, the tablet
// synchronisation reads them.
#include "core/model/Classe_Presence.h"
#include "core/platform/ClientFTP.h"
#include "core/platform/Exceptions.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TEleves;
class TTarifsGarderies;
class TImplantations;
struct TGlobalVar;

// A file or a line that cannot be read; the message names the file (and line).
class EImportPresences : public EScolaro
{
public:
    using EScolaro::EScolaro;
};

// ------------------------------------------------------------------ file

// The file as read: the cells of each line, split at ";". Field 5 of every
// study line already reads "2".
struct TFichierPresences
{
    QString Chemin;
    QList<QStringList> Lignes;
};

// Largest attendance file read.
inline constexpr qint64 TAILLE_MAX_FICHIER_PRESENCES = 64 * 1024 * 1024;

// Reads a file; throws EImportPresences naming it when it cannot be read.
TFichierPresences ChargeFichier(const QString &chemin);
// The same from its bytes (UTF-8, else Windows-1252); chemin only names it.
TFichierPresences LitContenuPresences(const QByteArray &contenu, const QString &chemin);

// One line's fields.
struct TLignePresence
{
    QString Code;
    int Type = 0;
    QDate Jour;
    THeure Heure;
    int Direction = 0;
};
// Reads line index (0-based) of the file; throws EImportPresences
// "Ligne N du fichier « … » illisible : …" when it cannot be read.
TLignePresence LitLignePresence(const TFichierPresences &fichier, int index);

// --------------------------------------------------------------- analysis

enum class TMotifAnomalie {
    Aucun,            // a row of the accepted readings
    MatriculeInconnu, // no pupil has this badge: no reading behind the row
    TypeInconnu,      // a type other than 1 to 4: no reading behind the row
    SansTarif,        // the reading falls in no tariff band
    HorsAnnee,        // the day is outside the loaded school year
};

// One row of the accepted or anomaly list, as the screen shows it.
struct TLigneReleve
{
    QString Nom;       // "Nom de l'élève"
    QString Classe;
    QString Date;      // "dddd d mmmm"
    QString Type;      // "Garderie", "Repas", "Soupe", "Etude"
    QString Entree;    // "hh:mm" or empty
    QString Sortie;    // "hh:mm" or empty
    QString Matricule; // the badge code of a known pupil
    TMotifAnomalie Motif = TMotifAnomalie::Aucun;
    QString TexteMotif; // why an anomaly row is one
    int Ligne = 0;      // line of the file (1-based); 0 for a corrected reading
    TPresence *Releve = nullptr; // the reading behind an anomaly row, held by the import
};

// The counters: lines read, filled time cells of the accepted rows and of the
// anomaly rows, and the sum of the last two.
struct TCompteursImport
{
    int Entree = 0;
    int Recapitulatif = 0;
    int Anomalies = 0;
    int Total = 0;
};

struct TContexteAnalyse
{
    const TEleves *Eleves = nullptr;
    const TTarifsGarderies *Tarifs = nullptr;
    bool ForfaitJour = false; // setting 30: a care reading with each meal and soup
    QDate Debut;              // the loaded school year
    QDate Fin;
};

struct TAnalysePresences
{
    std::vector<std::unique_ptr<TPresence>> PresencesAcceptees;
    std::vector<std::unique_ptr<TPresence>> PresencesSansTarif;  // readings that fall in no band
    std::vector<std::unique_ptr<TPresence>> PresencesHorsAnnee;  // readings outside the loaded year
    std::vector<TLigneReleve> LignesAcceptees;
    std::vector<TLigneReleve> Anomalies;
    int NbLignes = 0;
};

// The analysis of a whole file; codeSite goes into CODE_IMPLANTATION of every
// reading made from a line. Throws EImportPresences at the first line that
// cannot be read: no partial result.
TAnalysePresences AnalysePresences(const TFichierPresences &fichier, const QString &codeSite,
                                   const TContexteAnalyse &contexte);

// Filled time cells of a list of rows.
int CompteHeures(const std::vector<TLigneReleve> &lignes);

// The site of a file under setting 113: the code of the first site (in code
// order) whose short label, upper-cased, occurs in the upper-cased text; empty
// otherwise. A blank label never matches.
QString SiteDuTexte(const TImplantations *sites, const QString &texte);

// "Presences-d.m.yyyy-HhMmSs.txt", numbers without leading zeros.
QString NomArchivePresences(const QDateTime &instant);

// ------------------------------------------------------------------ import

enum class TSourcePresences { Scanner, FTP, Fichier };

enum class TGenreMessage {
    Information,  // information dialog
    Avertissement, // warning dialog
    Message,      // plain message box
    Erreur,       // the standard error box
};

struct TMessageImport
{
    TGenreMessage Genre = TGenreMessage::Message;
    QString Texte;
    bool operator==(const TMessageImport &o) const { return Genre == o.Genre && Texte == o.Texte; }
};

// The device paths of the scanner's file, in the order they are tried.
inline const QString FICHIER_SCANNER = QStringLiteral("\\StorageCard\\Presences\\Presences.txt");
inline const QString FICHIER_SCANNER_SECOURS = QStringLiteral("\\Backup\\Presences\\Presences.txt");
// The name the tablet gives its file.
inline const QString FICHIER_TABLETTE = QStringLiteral("presences.txt");

class TImportPresences
{
public:
    // Works on the shared state's loaded year, pupils, tariffs and settings.
    explicit TImportPresences(TGlobalVar &g);
    ~TImportPresences();

    // Every start of step 1 empties both reading lists and disables step 2,
    // whatever follows.
    void DebuteEtape1(TSourcePresences source);

    // Step 1 from each source: true when the analysis is complete (step 2 is
    // then possible). What the user must be told is in Messages().
    bool ImporteScanner();
    bool ImporteFTP();
    // A file the user chose: its site is found from its path as written.
    bool ImporteFichier(const QString &chemin);
    // A file given by the tablet synchronisation.
    bool ImporteFichierPresences(const QString &chemin);

    // Step 2. True when every accepted reading was stored (or refused by the
    // add rules): the source is then archived or removed.
    bool Memorise();
    // Step 2 for a file given by the tablet: archived once stored.
    bool MemoriseEtArchive(const QString &chemin);

    // Corrects the reading behind an anomaly row (its pupil and site kept) and
    // moves it to the accepted readings, without testing the tariffs again.
    // A message when it cannot be done (a row without a reading, a day outside
    // the loaded year): nothing changes.
    std::optional<QString> CorrigeAnomalie(int ligne, int type, const QDate &jour, THeure entree,
                                           THeure sortie);

    TSourcePresences Source() const { return m_source; }
    bool SourceFichier() const { return m_source == TSourcePresences::Fichier; }
    bool SourceFTP() const { return m_source == TSourcePresences::FTP; }
    bool Etape2Possible() const { return m_etape2; }

    const TFichierPresences &Fichier() const { return m_fichier; }
    const std::vector<TLigneReleve> &LignesAcceptees() const { return m_analyse.LignesAcceptees; }
    const std::vector<TLigneReleve> &Anomalies() const { return m_analyse.Anomalies; }
    const std::vector<std::unique_ptr<TPresence>> &PresencesAcceptees() const
    {
        return m_analyse.PresencesAcceptees;
    }
    // The counters as step 1 left them.
    TCompteursImport Compteurs() const { return m_compteurs; }
    // Accepted readings of the last step 2 that were not stored.
    int NbNonMemorisees() const { return m_nonMemorisees; }

    // The server's file taken by the last step 1 from the server, its local
    // copy, and how many other files wait there.
    QString NomFichierFTP() const { return m_nomFTP; }
    QString CheminFichierFTP() const { return m_cheminFTP; }
    int AutresFichiersFTP() const { return m_autresFTP; }

    // What the last operation has to tell the user, in order.
    const QList<TMessageImport> &Messages() const { return m_messages; }

    // Tests: the FTP time limits in seconds (connection, answer, stalled transfer).
    void FixeDelaisFTP(int connexion, int reponse, int transfert);

private:
    void message(TGenreMessage genre, const QString &texte) { m_messages.append({genre, texte}); }
    bool analyse(const QString &chemin, const QString &texteSite);
    QString codeSite(const QString &texte) const;
    QString texteSiteDuChemin(const QString &chemin) const;
    QString dossierTemp() const;
    bool archive(const QString &chemin, const QString &nom);
    std::optional<TConnexionFTP> connexionFTP();

    TGlobalVar &m_g;
    TSourcePresences m_source = TSourcePresences::Fichier;
    bool m_etape2 = false;
    TFichierPresences m_fichier;
    TAnalysePresences m_analyse;
    TCompteursImport m_compteurs;
    int m_nonMemorisees = 0;
    QString m_nomFTP;
    QString m_cheminFTP;
    int m_autresFTP = 0;
    QList<TMessageImport> m_messages;
    int m_delais[3] = {15, 30, 60};
};
