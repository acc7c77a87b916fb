/*
 * Writes pupils, classes and photos as a set of table files for the tablet, and loads such a set
 * back for offline use. ExporteElevesTablette fills the writers handed out by
 * TJeuFichiersTablette::Ajoute, and nothing in the folder is replaced until Valide runs. Valide
 * first finishes all temporary files, then moves the old files aside, then renames the new ones
 * into place, undoing the renames if a step throws. On the way back, ChargeElevesTablette requires
 * the pupil and class tables but treats the photos as optional. The field lists are shared by both
 * directions, so writer and reader agree on names and types.
 */
#include "core/model/FichiersTablette.h"

#include "core/model/Classe_Eleve.h"
#include "core/platform/MemoryTable.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace {
QString affiche(const QString &chemin) { return QDir::toNativeSeparators(chemin); }

// Replaces (or moves) a file; QFile::rename refuses an existing destination.
bool remplace(const QString &de, const QString &vers, QString *erreur)
{
    // The error_code form reports a failure instead of throwing, which lets the rollback in Valide
    // go on to the next file after one that cannot be moved. The UTF-16 conversion keeps accented
    // characters in paths intact.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(de.toStdU16String()), std::filesystem::path(vers.toStdU16String()), ec);
    if (ec && erreur)
        *erreur = QString::fromLocal8Bit(ec.message().c_str());
    return !ec;
}

// Gives an installed function the chance to throw at a named step. It is called inside the try
// blocks of Valide, so an exception from it takes the same cleanup path as a real disk error.
void injecte(const QString &etape, const QString &nom)
{
    if (const auto &f = TJeuFichiersTablette::EchecInjecte())
        f(etape, nom);
}
} // namespace

const TChampsTablette &ChampsElevesTablette()
{
    // The order here is also the order of values in each record added by the export; changing one
    // without the other would put values in the wrong columns. ELEVE_ID comes first in all three
    // tables and links them.
    static const TChampsTablette c{{QStringLiteral("ELEVE_ID"), TTypeChampTablette::Int32, 0},
                                   {QStringLiteral("MATRICULE"), TTypeChampTablette::String, 40},
                                   {QStringLiteral("NOM"), TTypeChampTablette::String, 50},
                                   {QStringLiteral("PRENOM"), TTypeChampTablette::String, 50}};
    return c;
}

const TChampsTablette &ChampsClassesTablette()
{
    static const TChampsTablette c{{QStringLiteral("ELEVE_ID"), TTypeChampTablette::Int32, 0},
                                   {QStringLiteral("CLASSE"), TTypeChampTablette::String, 40},
                                   {QStringLiteral("SOUS_CLASSE"), TTypeChampTablette::String, 20}};
    return c;
}

const TChampsTablette &ChampsPhotosTablette()
{
    static const TChampsTablette c{{QStringLiteral("ELEVE_ID"), TTypeChampTablette::Int32, 0},
                                   {QStringLiteral("PHOTO"), TTypeChampTablette::Blob, 0}};
    return c;
}

// --------------------------------------------------------------------- photos

QByteArray PhotoEnBitmap(const QImage &photo)
{
    // A missing photo and a failed conversion both give an empty array, which the export takes as
    // "no photo" and writes no record for.
    QByteArray octets;
    if (photo.isNull())
        return octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QImageWriter w(&tampon, QByteArrayLiteral("bmp"));
    if (!w.write(photo))
        return {};
    return octets;
}

QImage PhotoDuBitmap(const QByteArray &octets)
{
    if (octets.isEmpty())
        return {};
    QBuffer tampon;
    tampon.setData(octets);
    tampon.open(QIODevice::ReadOnly);
    QImageReader r(&tampon, QByteArrayLiteral("bmp"));
    // The format is fixed to bmp and not guessed from the content, so data of another image type
    // is refused instead of being handed to a different decoder.
    r.setDecideFormatFromContent(false);
    // A bitmap of a few hundred pixels a side needs well under this; a header
    // claiming more is not one of our photos.
    r.setAllocationLimit(16);
    // The size comes from the header, before any pixel is decoded, so an oversized image is turned
    // away cheaply. A side of 2000 is still accepted: 2000 x 2000 pixels at 4 bytes make
    // 16,000,000 bytes, just under the 16 MB limit set above.
    const QSize taille = r.size();
    if (!taille.isValid() || taille.isEmpty() || taille.width() > 2000 || taille.height() > 2000)
        return {};
    return r.read();
}

// ----------------------------------------------------------------- file sets

struct TJeuFichiersTablette::TFichier
{
    QString Nom;
    // Emptied once the file has been renamed to its final name, which tells nettoie that there is
    // nothing left to delete.
    QString Temporaire;
    std::unique_ptr<QFile> Fichier;
    // Writes into Fichier, so it must go first. Being declared last, it is also destroyed first
    // when the structure is deleted.
    std::unique_ptr<TEcrivainTablette> Ecrivain;
};

std::function<void(const QString &, const QString &)> &TJeuFichiersTablette::EchecInjecte()
{
    // One slot shared by all file sets, empty until something is assigned through the returned
    // reference.
    static std::function<void(const QString &, const QString &)> f;
    return f;
}

TJeuFichiersTablette::TJeuFichiersTablette(QString dossier) : m_dossier(std::move(dossier)) {}

TJeuFichiersTablette::~TJeuFichiersTablette()
{
    // A set dropped without a successful Valide, for instance when an exception crosses the
    // export, leaves no temporary file behind and the earlier files as they were.
    if (!m_valide)
        nettoie();
}

void TJeuFichiersTablette::nettoie()
{
    for (auto &f : m_fichiers) {
        // The writer is released before the file it uses, and the file is closed before removal
        // because Windows refuses to delete an open one. Null pointers are expected: a file may
        // have failed to open, or already be finished by Valide.
        f->Ecrivain.reset();
        if (f->Fichier)
            f->Fichier->close();
        f->Fichier.reset();
        if (!f->Temporaire.isEmpty())
            QFile::remove(f->Temporaire);
    }
    m_fichiers.clear();
}

// The returned writer belongs to the set and is gone after Valide or after Supprime of the same
// name. Adding more tables does not disturb it, since the vector holds pointers and the objects
// themselves do not move.
TEcrivainTablette &TJeuFichiersTablette::Ajoute(const QString &nom, const TChampsTablette &champs)
{
    const QString cible = QDir(m_dossier).filePath(nom);
    if (!QFileInfo(m_dossier).isDir())
        throw EFichierTablette(QStringLiteral("Le fichier « %1 » ne peut pas être écrit : le dossier « %2 » n'existe pas.")
                                   .arg(affiche(cible), affiche(m_dossier)));
    auto f = std::make_unique<TFichier>();
    f->Nom = nom;
    {
        // Only its unique name is taken; the file is then written as a plain file.
        QTemporaryFile t(QDir(m_dossier).filePath(QStringLiteral(".%1-XXXXXX.tmp").arg(nom)));
        // Without this the file would be deleted at the end of the block and its name would be
        // free for another process to take. It sits in the target folder so that the final rename
        // stays on one volume.
        t.setAutoRemove(false);
        if (!t.open())
            throw EFichierTablette(QStringLiteral("Le fichier « %1 » ne peut pas être écrit : %2.")
                                       .arg(affiche(cible), t.errorString()));
        f->Temporaire = t.fileName();
    }
    f->Fichier = std::make_unique<QFile>(f->Temporaire);
    TFichier *brut = f.get();
    // Registered before it is opened: if the opening fails, the temporary file already exists on
    // disk and the destructor can find and remove it.
    m_fichiers.push_back(std::move(f));
    if (!brut->Fichier->open(QIODevice::ReadWrite | QIODevice::Truncate))
        throw EFichierTablette(QStringLiteral("Le fichier « %1 » ne peut pas être écrit : %2.")
                                   .arg(affiche(cible), brut->Fichier->errorString()));
    brut->Ecrivain = std::make_unique<TEcrivainTablette>(*brut->Fichier, cible, champs);
    return *brut->Ecrivain;
}

void TJeuFichiersTablette::Supprime(const QString &nom)
{
    // A table of that name begun in the set is dropped with its temporary file.
    for (auto it = m_fichiers.begin(); it != m_fichiers.end(); ++it) {
        if ((*it)->Nom != nom)
            continue;
        (*it)->Ecrivain.reset();
        (*it)->Fichier.reset();
        // The writer and the file are released just above, so the file is closed by the time it is
        // deleted.
        QFile::remove((*it)->Temporaire);
        // Erasing invalidates the iterator, so the loop must be left right after.
        m_fichiers.erase(it);
        break;
    }
    // An existing file of that name is not touched yet; it is moved aside and deleted by Valide
    // along with the other changes.
    m_aSupprimer.append(nom);
}

void TJeuFichiersTablette::Valide()
{
    const QDir dossier(m_dossier);
    // This first stage touches temporary files only. A full disk shows up here, while the files in
    // the folder are still the old ones, so cleaning up is enough and no rollback is needed.
    try {
        for (auto &f : m_fichiers) {
            const QString cible = dossier.filePath(f->Nom);
            injecte(QStringLiteral("ecriture"), f->Nom);
            // Termine completes the table and may still write, so it comes before the flush that
            // pushes buffered data out.
            f->Ecrivain->Termine();
            f->Ecrivain.reset();
            if (!f->Fichier->flush())
                throw EFichierTablette(QStringLiteral("Le fichier « %1 » ne peut pas être écrit : %2.")
                                           .arg(affiche(cible), f->Fichier->errorString()));
            f->Fichier->close();
            // The error state is read again after closing, since close itself can report a failed
            // write that flush did not.
            if (f->Fichier->error() != QFileDevice::NoError)
                throw EFichierTablette(QStringLiteral("Le fichier « %1 » ne peut pas être écrit : %2.")
                                           .arg(affiche(cible), f->Fichier->errorString()));
            f->Fichier.reset();
        }
    } catch (...) {
        nettoie();
        throw;
    }

    // Every file is written. The earlier ones step aside under a spare name,
    // so that a failure at any later rename can put them all back.
    struct TEcarte
    {
        QString Cible;
        QString Ecart;
    };
    // These two lists are the undo log: ecartes holds the old files moved aside, places the new
    // files already under their final name. An entry is added only after its rename has succeeded.
    std::vector<TEcarte> ecartes;
    std::vector<QString> places;
    QStringList noms;
    // Names to write and names to delete are merged without repeats, because a file that is both
    // deleted and rewritten must be moved aside just once.
    for (const auto &f : m_fichiers)
        noms << f->Nom;
    for (const QString &n : m_aSupprimer)
        if (!noms.contains(n))
            noms << n;
    // The new files are removed before the old ones return to the same names. Errors are ignored
    // here so that one file that cannot be restored does not stop the others.
    const auto retablit = [&] {
        for (const QString &p : places)
            QFile::remove(p);
        for (const TEcarte &e : ecartes)
            remplace(e.Ecart, e.Cible, nullptr);
    };
    try {
        for (const QString &n : noms) {
            const QString cible = dossier.filePath(n);
            // On a first export there is no earlier file, so there is nothing to save or restore
            // under that name.
            if (!QFileInfo::exists(cible))
                continue;
            injecte(QStringLiteral("ecart"), n);
            QString ecart;
            {
                QTemporaryFile t(dossier.filePath(QStringLiteral(".%1-XXXXXX.old").arg(n)));
                t.setAutoRemove(false);
                if (!t.open())
                    throw EFichierTablette(QStringLiteral("Le fichier « %1 » ne peut pas être remplacé : %2.")
                                               .arg(affiche(cible), t.errorString()));
                ecart = t.fileName();
            }
            QString erreur;
            // The spare name exists as an empty file at this point and the rename replaces it. If
            // that fails the empty file is deleted, since it is not yet in ecartes and the
            // rollback would not know of it.
            if (!remplace(cible, ecart, &erreur)) {
                QFile::remove(ecart);
                throw EFichierTablette(
                    QStringLiteral("Le fichier « %1 » ne peut pas être remplacé : %2.").arg(affiche(cible), erreur));
            }
            ecartes.push_back({cible, ecart});
        }
        // A name that was only to be deleted has no entry in this loop: its old file stays aside
        // and is removed at the end.
        for (auto &f : m_fichiers) {
            const QString cible = dossier.filePath(f->Nom);
            injecte(QStringLiteral("remplacement"), f->Nom);
            QString erreur;
            if (!remplace(f->Temporaire, cible, &erreur))
                throw EFichierTablette(
                    QStringLiteral("Le fichier « %1 » ne peut pas être remplacé : %2.").arg(affiche(cible), erreur));
            // From here the file is undone through places, not through its temporary name.
            f->Temporaire.clear();
            places.push_back(cible);
        }
    } catch (...) {
        retablit();
        nettoie();
        throw;
    }
    // Set before the old copies are deleted, as the new set is complete by now. An old copy that
    // cannot be deleted stays under its spare name and does not undo the export.
    m_valide = true;
    for (const TEcarte &e : ecartes)
        QFile::remove(e.Ecart);
    m_fichiers.clear();
}

// -------------------------------------------------------------------- export

TResultatExportTablette ExporteElevesTablette(TEleves &eleves, const QString &dossier, bool photos,
                                              const std::function<void(int, int)> &progression)
{
    TResultatExportTablette r;
    TJeuFichiersTablette jeu(dossier);
    TEcrivainTablette &fEleves = jeu.Ajoute(FICHIER_TABLETTE_ELEVES, ChampsElevesTablette());
    TEcrivainTablette &fClasses = jeu.Ajoute(FICHIER_TABLETTE_CLASSES, ChampsClassesTablette());
    // Null when photos are not asked for; the set then does not mention the photo file, and one
    // from an earlier export stays in the folder unchanged.
    TEcrivainTablette *fPhotos = photos ? &jeu.Ajoute(FICHIER_TABLETTE_PHOTOS, ChampsPhotosTablette()) : nullptr;
    const int total = eleves.CalculNbEleves();
    int fait = 0;
    for (int c = 0; c < eleves.DonneNbClasses(); ++c) {
        const TClasse *classe = eleves.DonneClasse(c);
        for (int i = 0; i < classe->DonneNbEleves(); ++i) {
            TEleve *e = classe->DonneEleve(i);
            // The values follow the column order of ChampsElevesTablette. A class record is
            // written for the same pupil right after, so the two tables have the same number of
            // records.
            fEleves.Ajoute({e->ID, e->MATRICULE, e->NOM, e->PRENOM});
            fClasses.Ajoute({e->ID, classe->CLASSE, classe->SOUS_CLASSE});
            if (fPhotos) {
                // Read without keeping it: one photo in memory at a time.
                const QByteArray bmp = PhotoEnBitmap(e->LitPhoto());
                if (!bmp.isEmpty()) {
                    fPhotos->Ajoute({e->ID, bmp});
                    ++r.NbPhotos;
                }
            }
            ++r.NbEleves;
            if (progression)
                progression(++fait, total);
        }
    }
    if (fPhotos && r.NbPhotos == 0) {
        // No pupil has a photo: no file at all, and an earlier one goes with
        // the photos that were deleted since.
        jeu.Supprime(FICHIER_TABLETTE_PHOTOS);
    }
    // An exception here leaves the function before any result is returned, so a returned result
    // means that the files are in place.
    jeu.Valide();
    // Repeats what was asked, so it is true even when no pupil had a photo; NbPhotos tells that
    // case apart.
    r.PhotosEcrites = photos;
    return r;
}

bool PhotosTabletteLisibles(const QString &dossier)
{
    try {
        // Opens the table and checks that both columns exist with the right type, without decoding
        // any photo. A missing file or a wrong column ends in the catch as a plain false.
        const TLecteurTablette l = TLecteurTablette::Ouvre(QDir(dossier).filePath(FICHIER_TABLETTE_PHOTOS));
        l.Champ(QStringLiteral("ELEVE_ID"), TTypeChampTablette::Int32);
        l.Champ(QStringLiteral("PHOTO"), TTypeChampTablette::Blob);
        return true;
    } catch (const EFichierTablette &) {
        return false;
    }
}

// ------------------------------------------------------------------- offline

namespace {
TMemoryTable versTable(const TLecteurTablette &l, const TChampsTablette &champs)
{
    QStringList noms;
    QVector<int> index;
    for (const TChampTablette &c : champs) {
        noms << c.Nom;
        // Columns are looked up by name and type once, so their order in the file does not matter
        // and the record loop works with positions.
        index << l.Champ(c.Nom, c.Type);
    }
    TMemoryTable t(noms);
    for (int r = 0; r < l.NombreEnregistrements(); ++r) {
        QVector<QVariant> valeurs;
        valeurs.reserve(champs.size());
        // Anything other than Int32 is read as text, so this suits the pupil and class tables but
        // not the photo table with its binary column.
        for (int i = 0; i < champs.size(); ++i)
            valeurs << (champs.at(i).Type == TTypeChampTablette::Int32 ? QVariant(l.Entier(r, index.at(i)))
                                                                       : QVariant(l.Texte(r, index.at(i))));
        t.AjouteLigne(std::move(valeurs));
    }
    return t;
}
} // namespace

std::unique_ptr<TEleves> ChargeElevesTablette(const QString &dossier, int anneeScolaire, QString *avertissement)
{
    const QDir d(dossier);
    // Neither of these two reads is guarded: without pupils or classes there is nothing to show,
    // so the exception goes to the caller.
    const TMemoryTable eleves =
        versTable(TLecteurTablette::Ouvre(d.filePath(FICHIER_TABLETTE_ELEVES)), ChampsElevesTablette());
    const TMemoryTable classes =
        versTable(TLecteurTablette::Ouvre(d.filePath(FICHIER_TABLETTE_CLASSES)), ChampsClassesTablette());
    // The tables are passed by address and are local, so they cease to exist when this function
    // returns.
    auto resultat = std::make_unique<TEleves>(anneeScolaire, &eleves, &classes);
    const QString cheminPhotos = d.filePath(FICHIER_TABLETTE_PHOTOS);
    // No photo file is a normal case, as an export without photos writes none, and gives no
    // warning.
    if (QFileInfo::exists(cheminPhotos)) {
        try {
            // The columns are checked before the reader is handed over, so a damaged file is found
            // now and not when a photo is first displayed. Shared ownership lets the reader
            // outlive this function.
            auto photos = std::make_shared<TLecteurTablette>(TLecteurTablette::Ouvre(cheminPhotos));
            photos->Champ(QStringLiteral("ELEVE_ID"), TTypeChampTablette::Int32);
            photos->Champ(QStringLiteral("PHOTO"), TTypeChampTablette::Blob);
            resultat->FixePhotosTablette(std::move(photos));
        } catch (const EFichierTablette &e) {
            // The pupils are still returned, just without photos. The string is written only on
            // this path, so the caller should pass it empty to tell whether there was a warning.
            if (avertissement)
                *avertissement = e.Message();
        }
    }
    return resultat;
}
