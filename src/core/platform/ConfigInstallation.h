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
//   Presences/Dossier    folder of the attendance archives and of the tablet's files
//                        (default: "Presences" in the user's data folder)
//   Presences/Traitement folder receiving the files taken from the attendance server
//                        (default: "Traitement" in the folder above)
//   Appareil/Dossier     folder where the handheld scanner's storage is mounted; empty:
//                        no scanner on this workstation
#include <QString>

namespace ConfigInstallation {

QString CheminFichier();
QString Valeur(const QString &cle, const QString &defaut = QString());
bool FixeValeur(const QString &cle, const QString &valeur);

QString NomBase();        // Base/Nom
QString Utilisateur();    // Base/Utilisateur
QString MotDePasse();     // Base/MotDePasse
QString FichierLocal();   // Base/Fichier, empty when not configured

// The attendance folders, as absolute paths without a trailing separator.
// They are not created here: the import creates them when it needs them.
QString DossierPresences();  // Presences/Dossier
QString DossierTraitement(); // Presences/Traitement
QString DossierAppareil();   // Appareil/Dossier, empty when not configured

} // namespace ConfigInstallation
