#pragma once
// Protection of the secrets the program keeps in the shared database (the FTP
// password of the attendance import): authenticated encryption with a key
// that belongs to the installation and lives in its configuration
// (ConfigInstallation, key "Secrets/Cle"), never in the program or the
// database. The key is made at random the first time a secret is protected;
// every workstation that must read the secrets needs the same key.
//
// Protected form: "sodium:" + base64(nonce | ciphertext with its tag).
// A clear secret is never logged, shown or put into an error message.
#include <QString>
#include <optional>

namespace Secret {

// The mark that tells a protected value from one stored as typed.
inline constexpr char Prefixe[] = "sodium:";

bool EstProtege(const QString &stocke);

// The protected form of a text (an empty text stays empty). Makes the
// installation's key when it has none. On failure returns nothing and puts the
// reason, in French, into *erreur.
std::optional<QString> Protege(const QString &clair, QString *erreur);

// The text behind a stored value. A value without the mark was stored as typed
// and is returned as it stands. A protected value that cannot be opened (no
// key, another installation's key, altered text) returns nothing, with the
// reason in *erreur.
std::optional<QString> Devoile(const QString &stocke, QString *erreur);

} // namespace Secret
