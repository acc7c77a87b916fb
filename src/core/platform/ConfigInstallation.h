#pragma once
// The installation's configuration: where the database is and with which
// account it is opened, and the installation's secrets. It is a file kept by
// the administrator, never part of the program:
//   - the file named by the environment variable SCOLARO_CONF, else
//   - the system-wide QSettings file of "Brelimar/Scolaro" (/etc/xdg/Brelimar/Scolaro.conf).
// Keys:
//   Base/Nom          database name or alias on a server (default "PRESENCES")
//   Base/Utilisateur  database user (default "sysdba")
//   Base/MotDePasse   database password (never logged or shown)
//   Base/Fichier      path of a local database file opened in-process (embedded mode)
//   Secrets/Cle       key protecting the secrets kept in the database (Secret.h); made
//                     on first need, to be copied to every workstation of the school
#include <QString>

namespace ConfigInstallation {

QString CheminFichier();
QString Valeur(const QString &cle, const QString &defaut = QString());
bool FixeValeur(const QString &cle, const QString &valeur);

QString NomBase();        // Base/Nom
QString Utilisateur();    // Base/Utilisateur
QString MotDePasse();     // Base/MotDePasse
QString FichierLocal();   // Base/Fichier, empty when not configured

} // namespace ConfigInstallation
