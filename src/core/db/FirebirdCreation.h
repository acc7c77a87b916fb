#pragma once
// Qt's Firebird driver cannot create a database, nor tell why one cannot be
// opened: this does both through the client library (dialect 3, UTF8). An
// empty host works on a local file in-process (embedded engine); a host name
// works on that server.
#include <QString>

namespace FirebirdCreation {

// Why the engine refused, as far as the program acts on it.
enum class TRefus {
    Aucun,          // it worked
    BaseAbsente,    // the server has no database of that name (file not found)
    BaseExistante,  // a database (a file) of that name is already there
    DroitRefuse,    // the user may not create databases on that server
    Autre,          // anything else (unreachable server, login refused, ...)
};

// True on success; on failure *erreur holds the engine's message and *refus
// its kind.
bool CreeBase(const QString &hote, const QString &chemin, const QString &utilisateur,
              const QString &motDePasse, QString *erreur, TRefus *refus = nullptr);

// Attaches and detaches at once: Aucun when the database opens, else why not
// (with the engine's message in *erreur).
TRefus EssaieOuvrir(const QString &hote, const QString &chemin, const QString &utilisateur,
                    const QString &motDePasse, QString *erreur = nullptr);

} // namespace FirebirdCreation
