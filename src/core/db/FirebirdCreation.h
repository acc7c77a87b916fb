#pragma once
// Qt's Firebird driver cannot create a database: this does it through the
// client library (dialect 3, UTF8). An empty host creates a local file
// in-process (embedded engine); a host name creates it on that server.
#include <QString>

namespace FirebirdCreation {

// True on success; on failure *erreur holds the engine's message.
bool CreeBase(const QString &hote, const QString &chemin, const QString &utilisateur,
              const QString &motDePasse, QString *erreur);

} // namespace FirebirdCreation
