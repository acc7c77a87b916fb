#pragma once
// The two roots of the configuration key "\Software\Brelimar\Kalistra":
// machine-wide values (administrator) and per-user values, kept by QSettings
// (system scope and user scope, organisation "Brelimar", application "Kalistra").
#include <QString>

namespace Registre {

enum class Racine { Machine, Utilisateur };

// The value as stored; empty text when the value or the key is missing.
// Reading never needs the right to write.
QString Lit(Racine racine, const QString &nom);

// Writes the value; false when this root cannot be written by the current user.
bool Ecrit(Racine racine, const QString &nom, const QString &valeur);

// True when the current user may write values under this root.
bool Modifiable(Racine racine);

} // namespace Registre
