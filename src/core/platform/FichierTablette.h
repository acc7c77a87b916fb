#pragma once
// The tablet's table files: a small self-describing table (named, typed
// fields, then the records) that the tablet reads without a database.
//
// Layout, written by QDataStream at version Qt_6_4, big-endian:
//   6 bytes   "SCOTAB"
//   quint16   version (1)
//   quint16   number of fields, 1 to 64
//   per field: quint8 name length (1 to 64), the name in UTF-8, quint8 type
//              (1 Int32, 2 String, 3 Blob), quint32 size (String: its most
//              characters, 1 to 32767; other types 0)
//   quint32   number of records
//   per record, per field in order:
//              Int32  : qint32
//              String : quint32 byte length, the text in UTF-8
//              Blob   : quint32 byte length (at most 1 MB), the bytes
// Nothing follows the last record.
//
// A text's size counts UTF-16 code units: the writer cuts a longer text to
// that size, one unit shorter when the cut would split a surrogate pair.
//
// The files come from disk and are not trusted: every length is checked
// against what is left in the file before anything is allocated, and any
// fault gives EFichierTablette with a French message naming the file.
#include "core/platform/Exceptions.h"

#include <QByteArray>
#include <QDataStream>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

class QIODevice;

class EFichierTablette : public EScolaro
{
public:
    using EScolaro::EScolaro;
};

enum class TTypeChampTablette : quint8 { Int32 = 1, String = 2, Blob = 3 };

struct TChampTablette
{
    QString Nom;
    TTypeChampTablette Type = TTypeChampTablette::Int32;
    int Taille = 0; // String: most characters (UTF-16 units)
};

using TChampsTablette = QVector<TChampTablette>;

inline constexpr quint16 VERSION_FICHIER_TABLETTE = 1;
inline constexpr qint64 TAILLE_MAX_BLOB_TABLETTE = 1024 * 1024;
// Far above 600 pupils' photos of 95 x 110; a larger file is not one of ours.
inline constexpr qint64 TAILLE_MAX_FICHIER_TABLETTE = 512LL * 1024 * 1024;

// The text as a field of that size keeps it.
QString CoupeTexteTablette(const QString &texte, int taille);

// Writes one table to a device open for writing and seekable (a file): the
// header at once, each record as it comes (so a photo at a time is held),
// the record count when finished. nomFichier only names the file in messages.
class TEcrivainTablette
{
public:
    TEcrivainTablette(QIODevice &sortie, QString nomFichier, TChampsTablette champs);

    // One record, a value per field in field order: an integer for Int32
    // (outside the 32-bit range: refused), a text for String (cut to size),
    // bytes for Blob (over 1 MB: refused). Throws EFichierTablette; a refused
    // record writes nothing.
    void Ajoute(const QVariantList &valeurs);
    // Writes the record count and checks the device; throws EFichierTablette.
    void Termine();

    int NombreEnregistrements() const { return m_nombre; }
    const TChampsTablette &Champs() const { return m_champs; }

private:
    [[noreturn]] void echec(const QString &quoi) const;
    QIODevice &m_sortie;
    QString m_nom;
    TChampsTablette m_champs;
    QDataStream m_flux;
    qint64 m_positionNombre = 0;
    int m_nombre = 0;
};

// A whole table as bytes (small tables, tests).
QByteArray EcritTableTablette(const TChampsTablette &champs, const QList<QVariantList> &enregistrements);

// A table read whole and checked; values are decoded when asked.
class TLecteurTablette
{
public:
    TLecteurTablette() = default;
    // Reads the file; throws EFichierTablette naming it (missing file included).
    static TLecteurTablette Ouvre(const QString &chemin);
    // The same from its bytes; chemin only names it.
    static TLecteurTablette Lit(QByteArray contenu, const QString &chemin);

    const QString &Chemin() const { return m_chemin; }
    const TChampsTablette &Champs() const { return m_champs; }
    int NombreEnregistrements() const { return m_nombre; }

    // Index of a field by name (case ignored); a missing field, or one of
    // another type, throws EFichierTablette naming the file and the field.
    int Champ(const QString &nom) const;
    int Champ(const QString &nom, TTypeChampTablette type) const;

    // Values of record i; a field of another type throws EFichierTablette.
    qint32 Entier(int enregistrement, int champ) const;
    QString Texte(int enregistrement, int champ) const;
    QByteArray Blob(int enregistrement, int champ) const;

    // The first record whose ELEVE_ID is id, -1 when none (or the table has
    // no ELEVE_ID). Constant time.
    int TrouveEleve(qint32 eleveId) const;

private:
    void analyse();
    [[noreturn]] void abime(const QString &quoi) const;
    qint64 position(int enregistrement, int champ, TTypeChampTablette type) const;

    QString m_chemin;
    QByteArray m_octets;
    TChampsTablette m_champs;
    int m_nombre = 0;
    // Where each value starts (its length first for String and Blob).
    QVector<qint64> m_positions;
    QHash<qint32, int> m_parEleve;
};
