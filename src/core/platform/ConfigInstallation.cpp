/*
 * Reads and writes the installation's settings file. Each call opens its own QSettings through
 * ouvre, so no state is held here between calls. The getters read through Valeur, and those with a
 * default also apply it to a blank entry; the folder getters turn a configured path into an
 * absolute one with absolu.
 */
#include "core/platform/ConfigInstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace {
std::unique_ptr<QSettings> ouvre()
{
    const QByteArray env = qgetenv("SCOLARO_CONF");
    if (!env.isEmpty())
        return std::make_unique<QSettings>(QString::fromLocal8Bit(env), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::SystemScope,
                                       QStringLiteral("Brelimar"), QStringLiteral("Scolaro"));
}
} // namespace

namespace ConfigInstallation {

QString CheminFichier() { return ouvre()->fileName(); }

QString Valeur(const QString &cle, const QString &defaut)
{
    return ouvre()->value(cle, defaut).toString();
}

bool FixeValeur(const QString &cle, const QString &valeur)
{
    auto s = ouvre();
    const QString chemin = s->fileName();
    if (!QFileInfo::exists(chemin)) {
        // A file the program creates may receive the installation's secrets:
        // it is its owner's only from the start (an existing file keeps the
        // rights its administrator gave it).
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        QFile fichier(chemin);
        // NewOnly fails if the file has appeared since the check, so a file made by someone else
        // in between is left alone.
        if (!fichier.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false;
        fichier.close();
        s = ouvre();
    }
    // Checked first, or the change would be held in memory without reaching the file.
    if (!s->isWritable())
        return false;
    s->setValue(cle, valeur);
    // Writes now; until then status could not tell whether the write succeeded.
    s->sync();
    return s->status() == QSettings::NoError;
}

QString NomBase()
{
    const QString v = Valeur(QStringLiteral("Base/Nom")).trimmed();
    return v.isEmpty() ? QStringLiteral("PRESENCES") : v;
}

QString Utilisateur()
{
    const QString v = Valeur(QStringLiteral("Base/Utilisateur")).trimmed();
    return v.isEmpty() ? QStringLiteral("sysdba") : v;
}

// Not trimmed, since spaces at either end may belong to the password.
QString MotDePasse() { return Valeur(QStringLiteral("Base/MotDePasse")); }

QString FichierLocal() { return Valeur(QStringLiteral("Base/Fichier")).trimmed(); }

namespace {
QString absolu(const QString &chemin)
{
    // A relative path is resolved against the current directory, and cleaning turns /srv/a/../b/
    // into /srv/b.
    return QDir::cleanPath(QDir(chemin).absolutePath());
}
} // namespace

QString DossierPresences()
{
    const QString v = Valeur(QStringLiteral("Presences/Dossier")).trimmed();
    if (!v.isEmpty())
        return absolu(v);
    return absolu(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                  + QStringLiteral("/Brelimar/Scolaro/Presences"));
}

QString DossierTraitement()
{
    const QString v = Valeur(QStringLiteral("Presences/Traitement")).trimmed();
    if (!v.isEmpty())
        return absolu(v);
    // Follows the configured archive folder: with /srv/p it is /srv/p/Traitement.
    return DossierPresences() + QStringLiteral("/Traitement");
}

QString DossierAppareil()
{
    const QString v = Valeur(QStringLiteral("Appareil/Dossier")).trimmed();
    // Tested before absolu, which would turn an empty text into the current directory.
    return v.isEmpty() ? QString() : absolu(v);
}

} // namespace ConfigInstallation
