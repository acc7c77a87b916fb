/*
 * Encrypts texts into storable values and opens them again with libsodium's secretbox. Protege
 * fetches the key, or creates and stores one, then joins the mark and the base64 of nonce, tag and
 * ciphertext; Devoile undoes this but never makes a key. A failure gives an empty optional and a
 * message in *erreur, which must not be null. Efface guards wipe working buffers when a function
 * leaves, on success or failure.
 */
#include "core/platform/Secret.h"

#include "core/platform/ConfigInstallation.h"

#include <QByteArray>
#include <sodium.h>

namespace {

const QString kCle = QStringLiteral("Secrets/Cle");

// Wipes a buffer that held a key or a clear text before it is freed.
struct Efface
{
    // Held by reference, so the guard must be declared after its buffer: destruction runs in
    // reverse order, and the wipe needs the buffer still alive.
    QByteArray &octets;
    ~Efface()
    {
        if (!octets.isEmpty())
            sodium_memzero(octets.data(), std::size_t(octets.size()));
    }
};

bool initialise(QString *erreur)
{
    // Calling sodium_init again is harmless: it answers 1 when already done, and only a negative
    // result is a failure.
    if (sodium_init() < 0) {
        *erreur = QStringLiteral("La bibliothèque de chiffrement n'a pas pu être initialisée.");
        return false;
    }
    return true;
}

QString lieuDeLaCle()
{
    return QStringLiteral("clé « %1 » de la configuration « %2 »").arg(kCle, ConfigInstallation::CheminFichier());
}

// The installation's key; empty when it has none. False when the stored key is unusable.
bool litCle(QByteArray *cle, QString *erreur)
{
    const QString texte = ConfigInstallation::Valeur(kCle).trimmed();
    cle->clear();
    if (texte.isEmpty())
        return true;
    // Strict decoding, because by default invalid characters are skipped and a damaged key could
    // pass for another one. A valid key is 32 bytes, or 44 base64 characters with padding.
    auto decode = QByteArray::fromBase64Encoding(texte.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decode || decode.decoded.size() != int(crypto_secretbox_KEYBYTES)) {
        *erreur = QStringLiteral("La %1 n'est pas une clé de protection valable.").arg(lieuDeLaCle());
        return false;
    }
    *cle = decode.decoded;
    return true;
}

bool cleOuNouvelle(QByteArray *cle, QString *erreur)
{
    // An unusable stored key stops here and is not replaced: a new key could not open the values
    // protected with the old one.
    if (!litCle(cle, erreur))
        return false;
    if (!cle->isEmpty())
        return true;
    QByteArray nouvelle(int(crypto_secretbox_KEYBYTES), '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(nouvelle.data()));
    QByteArray texte = nouvelle.toBase64();
    Efface effaceTexte{texte};
    // Stored before it is handed out, so nothing gets encrypted with a key that could not be
    // saved.
    if (!ConfigInstallation::FixeValeur(kCle, QString::fromLatin1(texte))) {
        sodium_memzero(nouvelle.data(), std::size_t(nouvelle.size()));
        *erreur = QStringLiteral("La clé de protection n'a pas pu être écrite (%1).").arg(lieuDeLaCle());
        return false;
    }
    *cle = nouvelle;
    // data() first detaches nouvelle from the buffer it shares with *cle, so this wipe leaves the
    // returned key intact.
    sodium_memzero(nouvelle.data(), std::size_t(nouvelle.size()));
    return true;
}

} // namespace

namespace Secret {

bool EstProtege(const QString &stocke) { return stocke.startsWith(QLatin1String(Prefixe)); }

std::optional<QString> Protege(const QString &clair, QString *erreur)
{
    if (clair.isEmpty())
        return QString();
    if (!initialise(erreur))
        return std::nullopt;
    QByteArray cle;
    Efface effaceCle{cle};
    if (!cleOuNouvelle(&cle, erreur))
        return std::nullopt;
    QByteArray message = clair.toUtf8();
    Efface effaceMessage{message};
    // Room for 24 bytes of nonce, 16 of tag and a ciphertext as long as the text: 5 bytes of UTF-8
    // give 45 bytes, or 60 base64 characters.
    QByteArray boite(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(boite.data());
    // A nonce must not serve twice with the same key, so each call draws a new one; the same text
    // therefore gives a different value every time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          std::size_t(message.size()), nonce,
                          reinterpret_cast<const unsigned char *>(cle.constData()));
    return QLatin1String(Prefixe) + QString::fromLatin1(boite.toBase64());
}

std::optional<QString> Devoile(const QString &stocke, QString *erreur)
{
    if (!EstProtege(stocke))
        return stocke;
    if (!initialise(erreur))
        return std::nullopt;
    // sizeof counts the closing null, hence the minus one: 7 characters are skipped.
    const QString corps = stocke.mid(int(sizeof(Prefixe)) - 1).trimmed();
    const auto decode =
        QByteArray::fromBase64Encoding(corps.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Anything shorter cannot hold nonce and tag, and would make the size of message below
    // negative.
    const std::size_t minimum = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (!decode || std::size_t(decode.decoded.size()) < minimum) {
        *erreur = QStringLiteral("La valeur enregistrée n'est pas une valeur protégée complète.");
        return std::nullopt;
    }
    QByteArray cle;
    Efface effaceCle{cle};
    if (!litCle(&cle, erreur))
        return std::nullopt;
    // No key is made here, since a new one could not open a value that already exists.
    if (cle.isEmpty()) {
        *erreur = QStringLiteral("Cette installation n'a pas de clé de protection (%1) ; "
                                 "la valeur a été protégée sur une autre installation.")
                      .arg(lieuDeLaCle());
        return std::nullopt;
    }
    const QByteArray &boite = decode.decoded;
    const auto *nonce = reinterpret_cast<const unsigned char *>(boite.constData());
    QByteArray message(boite.size() - int(minimum), '\0');
    Efface effaceMessage{message};
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   std::size_t(boite.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char *>(cle.constData()))
        != 0) {
        *erreur = QStringLiteral("La valeur enregistrée a été modifiée ou protégée avec la clé d'une autre "
                                 "installation (%1).")
                      .arg(lieuDeLaCle());
        return std::nullopt;
    }
    return QString::fromUtf8(message);
}

} // namespace Secret
