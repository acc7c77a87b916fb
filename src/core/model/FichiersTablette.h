#pragma once
// The tablet's three table files, kept in the attendance folder beside the
// tablet's "presences.txt" (ConfigInstallation::DossierPresences()):
//   ELEVES   ELEVE_ID Int32, MATRICULE String(40), NOM String(50), PRENOM String(50)
//   CLASSES  ELEVE_ID Int32, CLASSE String(40), SOUS_CLASSE String(20)
//   PHOTOS   ELEVE_ID Int32, PHOTO Blob (the 95 x 110 photo as a Windows bitmap file)
// One record per pupil (PHOTOS: per pupil with a photo), classes in their
// sorted order and each class's pupils in its order. The synchronisation
// writes them from the loaded year; the tablet reads them with no database.
#include "core/platform/FichierTablette.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TEleves;

inline const QString FICHIER_TABLETTE_ELEVES = QStringLiteral("ELEVES");
inline const QString FICHIER_TABLETTE_CLASSES = QStringLiteral("CLASSES");
inline const QString FICHIER_TABLETTE_PHOTOS = QStringLiteral("PHOTOS");

const TChampsTablette &ChampsElevesTablette();
const TChampsTablette &ChampsClassesTablette();
const TChampsTablette &ChampsPhotosTablette();

// A photo as a Windows bitmap file image (file header, bitmap header, pixels).
QByteArray PhotoEnBitmap(const QImage &photo);
// A photo read back from such bytes, with a small allocation limit; a null
// image when the bytes are no readable bitmap (the tablet shows an empty frame).
QImage PhotoDuBitmap(const QByteArray &octets);

// A set of files of one folder replaced together: each is written to a
// temporary file in that folder; Valide() then puts them all in place at
// once. Any failure, up to the last rename, leaves the earlier files as they
// were and no temporary file behind.
class TJeuFichiersTablette
{
public:
    explicit TJeuFichiersTablette(QString dossier);
    ~TJeuFichiersTablette();
    TJeuFichiersTablette(const TJeuFichiersTablette &) = delete;
    TJeuFichiersTablette &operator=(const TJeuFichiersTablette &) = delete;

    // A new table to be written under that name; throws EFichierTablette
    // when its temporary file cannot be made.
    TEcrivainTablette &Ajoute(const QString &nom, const TChampsTablette &champs);
    // The file of that name is to go when the set is put in place (a table
    // of that name begun here is dropped).
    void Supprime(const QString &nom);
    // Finishes every table and puts the set in place; throws EFichierTablette.
    void Valide();

    // Tests: called before each step ("ecriture" when a table is finished,
    // "ecart" before an earlier file steps aside, "remplacement" before a new
    // file is put in place) with the file's name; a throw there is a failure
    // of that step.
    static std::function<void(const QString &etape, const QString &nom)> &EchecInjecte();

private:
    struct TFichier;
    void nettoie();
    QString m_dossier;
    std::vector<std::unique_ptr<TFichier>> m_fichiers;
    QStringList m_aSupprimer;
    bool m_valide = false;
};

struct TResultatExportTablette
{
    int NbEleves = 0;
    int NbPhotos = 0;
    bool PhotosEcrites = false; // PHOTOS was rewritten (or removed: no pupil has a photo)
};

// Rewrites ELEVES and CLASSES from the register (and PHOTOS when photos are
// wanted: each pupil's DonnePhoto, one photo in memory at a time; with no
// photo at all the file goes). progression(done, total) after each pupil.
// Throws EFichierTablette; then the earlier files are all as they were.
TResultatExportTablette ExporteElevesTablette(TEleves &eleves, const QString &dossier, bool photos,
                                              const std::function<void(int, int)> &progression = {});

// PHOTOS of the folder is there and readable.
bool PhotosTabletteLisibles(const QString &dossier);

// The register from the tablet files, with no database. ELEVES and CLASSES
// must be readable (EFichierTablette otherwise); a missing PHOTOS leaves
// every frame empty, a damaged one too, with its message in *avertissement.
std::unique_ptr<TEleves> ChargeElevesTablette(const QString &dossier, int anneeScolaire = 0,
                                              QString *avertissement = nullptr);
