/*
 * Copies a file off the scanner block by block and deletes files there, turning failure answers of
 * the RAPI calls into ERAPI2Exception. A small guard object owns the device handle during a copy,
 * so a throw part-way still closes it.
 */
#include "core/platform/RAPI2.h"

#include "core/platform/RAPI.h"

#include <QFile>
#include <vector>

namespace {
// The device API takes paths of at most 511 characters.
QString cheminAppareil(const QString &chemin)
{
    return chemin.left(511);
}

// Closes the device handle whatever happens after it was opened.
class TPoigneeFermee
{
public:
    explicit TPoigneeFermee(TPoigneeAppareil p) : m_p(p) {}
    ~TPoigneeFermee() { RAPI::CeCloseHandle(m_p); }
    // A copy of the guard would close the same handle twice.
    TPoigneeFermee(const TPoigneeFermee &) = delete;
    TPoigneeFermee &operator=(const TPoigneeFermee &) = delete;

private:
    TPoigneeAppareil m_p;
};
} // namespace

namespace RAPI2 {

void CopyFileFromDevice(const QString &cheminLocal, const QString &cheminDevice)
{
    const TPoigneeAppareil p = RAPI::CeCreateFile(cheminAppareil(cheminDevice));
    if (p == POIGNEE_INVALIDE)
        throw ERAPI2Exception(QString::fromLatin1(MessageFichierDistantAbsent));
    const TPoigneeFermee fermeture(p);
    QFile local(cheminLocal);
    if (!local.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ERAPI2Exception(QStringLiteral("Unable to create the local file"));
    std::vector<char> tampon(TAILLE_BLOC_APPAREIL);
    for (;;) {
        int lus = 0;
        // A count above the block size is refused, as write would then read past the end of the
        // buffer.
        if (!RAPI::CeReadFile(p, tampon.data(), TAILLE_BLOC_APPAREIL, lus) || lus > TAILLE_BLOC_APPAREIL) {
            local.remove();
            throw ERAPI2Exception(QStringLiteral("Unable to read data"));
        }
        // A successful read of nothing marks the end: from the folder backend, 5000 bytes arrive
        // as 4096, 904 and 0.
        if (lus <= 0)
            break;
        if (local.write(tampon.data(), lus) != lus) {
            local.remove();
            throw ERAPI2Exception(QStringLiteral("Unable to write the local file"));
        }
    }
    // QFile buffers its writes, so a full disk may show only at this point.
    if (!local.flush()) {
        local.remove();
        throw ERAPI2Exception(QStringLiteral("Unable to write the local file"));
    }
}

void DeleteDeviceFile(const QString &cheminDevice)
{
    if (!RAPI::CeDeleteFile(cheminAppareil(cheminDevice)))
        throw ERAPI2Exception(QStringLiteral("Unable to delete the remote file"));
}

} // namespace RAPI2
