#pragma once
// Access to the handheld barcode scanner's files. The scanner keeps its
// attendance file on its own storage; the import copies it to the computer
// and deletes it once its readings are stored.
//
// The program talks to the device through a backend chosen once per run:
//   - none (the default): the device is never connected;
//   - a mounted folder: the scanner's storage seen as a folder of this
//     computer (ConfigInstallation, key Appareil/Dossier); a device path such
//     as "\StorageCard\Presences\Presences.txt" is looked up in it one name at
//     a time, without case, and never leaves it;
//   - a backend installed by the program's tests.
// The functions keep the answers of the device API the import was written
// against: 0 from CeRapiInit means connected; 0xFFFF answers when no backend
// is present.
#include <QFile>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>

using TPoigneeAppareil = std::intptr_t;
inline constexpr TPoigneeAppareil POIGNEE_INVALIDE = -1;
inline constexpr std::uint32_t RAPI_ABSENT = 0xFFFF;
inline constexpr int TAILLE_BLOC_APPAREIL = 4096;

class TAppareilTransfert
{
public:
    virtual ~TAppareilTransfert() = default;
    // 0 when a device is connected.
    virtual std::uint32_t Connecte() = 0;
    virtual void Deconnecte() = 0;
    // An open handle on an existing device file, POIGNEE_INVALIDE when it cannot be opened.
    virtual TPoigneeAppareil Ouvre(const QString &chemin) = 0;
    // Reads up to taille bytes; false on failure. lus = 0 at the end of the file.
    virtual bool Lit(TPoigneeAppareil poignee, char *tampon, int taille, int &lus) = 0;
    virtual bool Ferme(TPoigneeAppareil poignee) = 0;
    virtual bool Supprime(const QString &chemin) = 0;
};

namespace RAPI {

// True once a backend is there (the mounted folder is configured, or a test
// installed one). A failure is not remembered: a later call tries again.
bool LoadRapiLibrary();

std::uint32_t CeRapiInit();
std::uint32_t CeRapiUnInit();
// Opens an existing device file for reading; POIGNEE_INVALIDE when it cannot
// be opened, RAPI_ABSENT without a backend.
TPoigneeAppareil CeCreateFile(const QString &chemin);
// Non-zero on success; 0 without a backend.
int CeReadFile(TPoigneeAppareil poignee, char *tampon, int taille, int &lus);
int CeCloseHandle(TPoigneeAppareil poignee);
// Non-zero when the file was deleted.
int CeDeleteFile(const QString &chemin);

// Tests: installs a backend (not owned) in place of the configured one;
// nullptr goes back to the configuration at the next LoadRapiLibrary.
void InstalleAppareil(TAppareilTransfert *appareil);

} // namespace RAPI

// The scanner's storage mounted as a folder of this computer.
class TAppareilDossier final : public TAppareilTransfert
{
public:
    explicit TAppareilDossier(QString racine);

    // Connected while the folder exists.
    std::uint32_t Connecte() override;
    void Deconnecte() override;
    TPoigneeAppareil Ouvre(const QString &chemin) override;
    bool Lit(TPoigneeAppareil poignee, char *tampon, int taille, int &lus) override;
    bool Ferme(TPoigneeAppareil poignee) override;
    bool Supprime(const QString &chemin) override;

    // The local file a device path names: each name found without case in its
    // folder; empty when one is missing or the path would leave the folder.
    QString Resout(const QString &chemin) const;
    int NbOuverts() const;

private:
    QString m_racine;
    std::map<TPoigneeAppareil, std::unique_ptr<QFile>> m_ouverts;
    TPoigneeAppareil m_suivante = 1;
};
