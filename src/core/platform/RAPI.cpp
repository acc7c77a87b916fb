/*
 * Forwards device calls to one backend, and implements the backend that serves a folder of this
 * computer. The device calls first go through LoadRapiLibrary, which builds the folder backend
 * from the configuration on first need, so no explicit load is required. In the folder backend,
 * Ouvre and Supprime translate the device path with Resout, while Lit and Ferme find the open file
 * by its handle.
 */
#include "core/platform/RAPI.h"

#include "core/platform/ConfigInstallation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
TAppareilTransfert *g_installe = nullptr;
std::unique_ptr<TAppareilTransfert> g_configure;

TAppareilTransfert *appareil()
{
    // An installed backend wins, and the configuration is then not read at all.
    if (g_installe)
        return g_installe;
    return g_configure.get();
}
} // namespace

namespace RAPI {

bool LoadRapiLibrary()
{
    if (appareil())
        return true;
    const QString dossier = ConfigInstallation::DossierAppareil();
    if (dossier.isEmpty())
        return false;
    // Kept for later calls, since the open handles live inside this object; InstalleAppareil drops
    // it.
    g_configure = std::make_unique<TAppareilDossier>(dossier);
    return true;
}

std::uint32_t CeRapiInit()
{
    if (!LoadRapiLibrary())
        return RAPI_ABSENT;
    return appareil()->Connecte();
}

std::uint32_t CeRapiUnInit()
{
    if (!LoadRapiLibrary())
        return RAPI_ABSENT;
    appareil()->Deconnecte();
    return 0;
}

TPoigneeAppareil CeCreateFile(const QString &chemin)
{
    if (!LoadRapiLibrary())
        return RAPI_ABSENT;
    return appareil()->Ouvre(chemin);
}

int CeReadFile(TPoigneeAppareil poignee, char *tampon, int taille, int &lus)
{
    lus = 0;
    if (!LoadRapiLibrary())
        return 0;
    return appareil()->Lit(poignee, tampon, taille, lus) ? 1 : 0;
}

int CeCloseHandle(TPoigneeAppareil poignee)
{
    if (!LoadRapiLibrary())
        return 0;
    return appareil()->Ferme(poignee) ? 1 : 0;
}

int CeDeleteFile(const QString &chemin)
{
    if (!LoadRapiLibrary())
        return 0;
    return appareil()->Supprime(chemin) ? 1 : 0;
}

void InstalleAppareil(TAppareilTransfert *a)
{
    g_installe = a;
    // The configuration may have changed meanwhile: read it again next time.
    g_configure.reset();
}

} // namespace RAPI

// ------------------------------------------------------------ mounted folder

TAppareilDossier::TAppareilDossier(QString racine) : m_racine(std::move(racine)) {}

std::uint32_t TAppareilDossier::Connecte()
{
    return QFileInfo(m_racine).isDir() ? 0 : RAPI_ABSENT;
}

void TAppareilDossier::Deconnecte()
{
    // Handles still open are closed here, as destroying a QFile closes it.
    m_ouverts.clear();
}

QString TAppareilDossier::Resout(const QString &chemin) const
{
    // Both separators count and empty parts are dropped: "\StorageCard\Presences\Presences.txt"
    // gives three names, looked up from the root.
    const QStringList noms = chemin.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    if (noms.isEmpty())
        return {};
    QString courant = m_racine;
    for (const QString &nom : noms) {
        // ".." would climb above the root folder, so such a path resolves to nothing.
        if (nom == QLatin1String(".") || nom == QLatin1String(".."))
            return {};
        const QDir d(courant);
        // An exact match comes first: where the computer tells case apart, "A.txt" is not taken
        // for "a.txt" when both exist.
        if (d.exists(nom)) {
            courant = d.filePath(nom);
            continue;
        }
        // The device's file system ignores case.
        QString trouve;
        // Hidden and system entries have to be asked for, or a listing leaves them out.
        for (const QString &entree : d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (entree.compare(nom, Qt::CaseInsensitive) == 0) {
                trouve = entree;
                break;
            }
        if (trouve.isEmpty())
            return {};
        courant = d.filePath(trouve);
    }
    return courant;
}

TPoigneeAppareil TAppareilDossier::Ouvre(const QString &chemin)
{
    const QString local = Resout(chemin);
    if (local.isEmpty() || !QFileInfo(local).isFile())
        return POIGNEE_INVALIDE;
    auto f = std::make_unique<QFile>(local);
    if (!f->open(QIODevice::ReadOnly))
        return POIGNEE_INVALIDE;
    // Numbers start at 1 and are not reused, so a closed handle cannot reach a file opened later.
    const TPoigneeAppareil p = m_suivante++;
    m_ouverts.emplace(p, std::move(f));
    return p;
}

bool TAppareilDossier::Lit(TPoigneeAppareil poignee, char *tampon, int taille, int &lus)
{
    lus = 0;
    const auto it = m_ouverts.find(poignee);
    if (it == m_ouverts.end())
        return false;
    const qint64 n = it->second->read(tampon, taille);
    if (n < 0)
        return false;
    lus = int(n);
    return true;
}

bool TAppareilDossier::Ferme(TPoigneeAppareil poignee)
{
    // Erasing the entry destroys its QFile and so closes the file; an unknown or already closed
    // handle gives false.
    return m_ouverts.erase(poignee) > 0;
}

bool TAppareilDossier::Supprime(const QString &chemin)
{
    const QString local = Resout(chemin);
    return !local.isEmpty() && QFileInfo(local).isFile() && QFile::remove(local);
}

int TAppareilDossier::NbOuverts() const
{
    return int(m_ouverts.size());
}
