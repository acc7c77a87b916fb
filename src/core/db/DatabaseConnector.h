#pragma once
// The database module: the one place that knows where the database is. It holds
// the connection every query uses, finds the server name, hands out row keys
// from COUNTERS and runs SQL scripts statement by statement.
#include "core/platform/Registre.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>

// One failed statement of a script.
struct TScriptError
{
    int Index = -1;         // position of the statement in the script (0-based)
    QString Statement;
    QString Message;        // the engine's message
    QString Code;           // the engine's native error code
    bool ObjectExists = false; // failed only because its object or row is already there
};

class TDataModule1 : public QObject
{
    Q_OBJECT
public:
    explicit TDataModule1(QObject *parent = nullptr);
    ~TDataModule1() override;

    // The module created first at start-up (nullptr before, and after its end).
    static TDataModule1 *Instance();

    // Name or network address of the database server; empty for a local file.
    QString NomServeur;

    // Finds the server name and opens the connection. Throws EConnexion when the
    // database cannot be opened. Ends the program (through the interaction layer)
    // when no server name is obtained: nothing is connected, nothing thrown.
    void Connect();
    // The server-name dialog.
    void AskServerName();
    // Reads "Serveur" of the root into NomServeur; true when the name is not blank.
    bool LitServeur(Registre::Racine racine);
    bool RegistreMachineModifiable() const;
    // Writes NomServeur as "Serveur" under the root.
    void EcritServeur(Registre::Racine racine);

    // Next key of a counter of COUNTERS, committed at once; -1 when the counter
    // is missing or the database fails (the user has been told).
    int NextCounter(const QString &nom);
    // Takes nombre consecutive keys in one step; returns the last of them (the
    // first is the result - nombre + 1), -1 as NextCounter does.
    int NextCounters(const QString &nom, int nombre);

    // Runs the statements one by one, each committed on its own; a failing
    // statement is skipped and reported in the result.
    QList<TScriptError> RunScript(const QStringList &statements);

    // Opens a database directly (tests, tools): empty host = local file in-process.
    // The file is created when it is missing and creer is set. Once open, the
    // database is prepared (Schema::PrepareBase: base tables when missing, upgrade).
    void OuvreBase(const QString &hote, const QString &base, const QString &utilisateur,
                   const QString &motDePasse, bool creer);
    // The statements of the last opening's preparation that failed for a real
    // reason (empty: the database is up to date).
    const QList<TScriptError> &ErreursPreparation() const { return m_erreursPreparation; }

    QSqlDatabase Database() const;
    bool EstConnecte() const;
    void Deconnecte();
    // True when the connection is a local file in-process.
    bool EstEmbarque() const { return m_hote.isEmpty(); }
    // The database name or file of the last connection attempt.
    QString CheminBase() const { return m_base; }

private:
    QSqlDatabase ouvreConnexion(const QString &nom) const;
    int prendCompteur(const QString &nom, int nombre, QString *erreur, bool *absent);

    bool m_nomChoisi = false;
    QString m_hote;
    QString m_base;
    QString m_utilisateur;
    QString m_motDePasse;
    QString m_nomConnexion;
    QString m_nomConnexionCompteurs;
    QList<TScriptError> m_erreursPreparation;
};

// Shortcuts used by the collections.
int GetNextCounter(const QString &nom);
int GetNextCounters(const QString &nom, int nombre);
