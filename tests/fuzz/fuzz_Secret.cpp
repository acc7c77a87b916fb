// Protected settings as read back from the database: any stored text opens or
// is refused with a reason; what is protected opens to itself.
#include "FuzzCommun.h"

#include "core/platform/Secret.h"

#include <QTemporaryDir>

namespace {
QTemporaryDir *dossier = nullptr;
}

// The installation of the run: a configuration of its own whose key the first
// protection makes.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    dossier = new QTemporaryDir;
    qputenv("SCOLARO_CONF", dossier->filePath(QStringLiteral("scolaro.ini")).toLocal8Bit());
    QString erreur;
    if (!Secret::Protege(QStringLiteral("amorce"), &erreur))
        Fuzz::Echec("pas de clé de protection", erreur);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t taille)
{
    const QString texte = Fuzz::Texte(data, taille);
    const QByteArray octets = Fuzz::Octets(data, taille);
    // As stored, and behind the mark so that the opening itself is reached.
    for (const QString &stocke : {texte, QLatin1String(Secret::Prefixe) + QString::fromLatin1(octets.toBase64())}) {
        QString erreur;
        const auto clair = Secret::Devoile(stocke, &erreur);
        if (!clair && erreur.isEmpty())
            Fuzz::Echec("valeur refusée sans raison", stocke);
        if (!Secret::EstProtege(stocke) && clair != stocke)
            Fuzz::Echec("valeur en clair changée", stocke);
    }
    QString erreur;
    const auto protege = Secret::Protege(texte, &erreur);
    if (!protege)
        Fuzz::Echec("protection impossible", erreur);
    const auto relu = Secret::Devoile(*protege, &erreur);
    if (!relu || *relu != texte)
        Fuzz::Echec("valeur protégée qui ne s'ouvre pas à elle-même", erreur);
    return 0;
}
