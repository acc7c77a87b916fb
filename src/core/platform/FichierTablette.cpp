/*
 * Writes and reads the tablet's binary tables, with one set of limits and stream settings shared
 * by both directions. TEcrivainTablette puts out the header with a record count of zero, appends
 * records one by one through Ajoute, and has Termine go back to fill in the real count.
 * TLecteurTablette holds the whole content in memory: analyse walks it once, checks it and notes
 * where each value starts. Entier, Texte and Blob then decode straight from those positions
 * without checking lengths again. A change to the layout must therefore be made in the writer, in
 * analyse and in these accessors together.
 */
#include "core/platform/FichierTablette.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QtEndian>
#include <limits>

namespace {
constexpr char kTag[] = "SCOTAB";
// Leaves out the terminating zero of the array, which is not part of the file.
constexpr int kLongueurTag = 6;
constexpr int kChampsMax = 64;
// Counted in UTF-8 bytes, not characters, so an accented letter such as "é" uses two. The length
// has to fit the single byte that precedes the name.
constexpr int kNomMax = 64;
constexpr int kTailleTexteMax = 32767;

QString nomAffiche(const QString &chemin) { return QDir::toNativeSeparators(chemin); }

// Writer and reader must both pass through here, or they would not agree on the encoding. The
// accessors bypass QDataStream and decode big-endian by themselves, so the byte order cannot be
// changed here alone.
void prepare(QDataStream &flux)
{
    flux.setVersion(QDataStream::Qt_6_4);
    flux.setByteOrder(QDataStream::BigEndian);
}

QString nomType(TTypeChampTablette t)
{
    switch (t) {
    case TTypeChampTablette::Int32:
        return QStringLiteral("entier");
    case TTypeChampTablette::String:
        return QStringLiteral("texte");
    case TTypeChampTablette::Blob:
        return QStringLiteral("donnée binaire");
    }
    return {};
}
} // namespace

QString CoupeTexteTablette(const QString &texte, int taille)
{
    if (texte.size() <= taille)
        return texte;
    // With taille 3, "ab" followed by one emoji has 4 units; the cut would fall between the two
    // halves of the pair, so n drops to 2 and "ab" remains. Reading at(n) stays in range because
    // the text is longer than taille here.
    qsizetype n = taille;
    // Half a surrogate pair is no character: the pair goes whole or not at all.
    if (n > 0 && texte.at(n - 1).isHighSurrogate() && texte.at(n).isLowSurrogate())
        --n;
    return texte.left(n);
}

// -------------------------------------------------------------------- writer

TEcrivainTablette::TEcrivainTablette(QIODevice &sortie, QString nomFichier, TChampsTablette champs)
    : m_sortie(sortie), m_nom(std::move(nomFichier)), m_champs(std::move(champs)), m_flux(&sortie)
{
    prepare(m_flux);
    if (m_champs.isEmpty() || m_champs.size() > kChampsMax)
        echec(QStringLiteral("une table doit avoir de 1 à %1 champs").arg(kChampsMax));
    // Raw writing keeps the tag to its six bytes; the << operator for a C string would add a
    // length and a terminating zero.
    m_flux.writeRawData(kTag, kLongueurTag);
    m_flux << VERSION_FICHIER_TABLETTE << quint16(m_champs.size());
    for (const TChampTablette &c : m_champs) {
        const QByteArray nom = c.Nom.toUtf8();
        if (nom.isEmpty() || nom.size() > kNomMax)
            echec(QStringLiteral("le nom de champ « %1 » n'est pas valable").arg(c.Nom));
        if (c.Type == TTypeChampTablette::String && (c.Taille < 1 || c.Taille > kTailleTexteMax))
            echec(QStringLiteral("la taille du champ « %1 » n'est pas valable").arg(c.Nom));
        m_flux << quint8(nom.size());
        m_flux.writeRawData(nom.constData(), int(nom.size()));
        // Taille is ignored for the other types and 0 is written, because the reader refuses a
        // nonzero size there.
        m_flux << quint8(c.Type) << quint32(c.Type == TTypeChampTablette::String ? c.Taille : 0);
    }
    // Remembers where the count goes so that Termine can overwrite it. With a single field
    // "ELEVE_ID" written from position 0, the header takes 6 + 2 + 2 + 1 + 8 + 1 + 4 = 24 bytes,
    // so the count is at 24 and the first record at 28.
    m_positionNombre = m_sortie.pos();
    m_flux << quint32(0);
    // One test covers all the writes above, since QDataStream keeps its first error status.
    if (m_flux.status() != QDataStream::Ok)
        echec(m_sortie.errorString());
}

void TEcrivainTablette::echec(const QString &quoi) const
{
    throw EFichierTablette(
        QStringLiteral("Le fichier « %1 » ne peut pas être écrit : %2.").arg(nomAffiche(m_nom), quoi));
}

// Builds the record in memory, then sends it in one write, so a value refused in the last field
// leaves the device and the count as they were.
void TEcrivainTablette::Ajoute(const QVariantList &valeurs)
{
    if (valeurs.size() != m_champs.size())
        echec(QStringLiteral("un enregistrement a %1 valeurs pour %2 champs").arg(valeurs.size()).arg(m_champs.size()));
    // Everything is checked and converted before the first byte goes out.
    QByteArray enregistrement;
    {
        QBuffer tampon(&enregistrement);
        tampon.open(QIODevice::WriteOnly);
        QDataStream f(&tampon);
        prepare(f);
        for (int i = 0; i < m_champs.size(); ++i) {
            const TChampTablette &c = m_champs.at(i);
            const QVariant &v = valeurs.at(i);
            switch (c.Type) {
            case TTypeChampTablette::Int32: {
                bool ok = false;
                // Read as 64 bits so that a value such as 3000000000 is seen to be out of range
                // and refused, not wrapped. A value that does not convert, such as an invalid
                // QVariant, is refused too rather than stored as 0.
                const qlonglong n = v.toLongLong(&ok);
                if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
                    echec(QStringLiteral("la valeur « %1 » du champ « %2 » n'est pas un entier de 32 bits")
                              .arg(v.toString(), c.Nom));
                f << qint32(n);
                break;
            }
            case TTypeChampTablette::String: {
                // The cut comes before the conversion because Taille counts UTF-16 units while the
                // prefix counts bytes: "été" in a field of size 2 becomes "ét", stored with length
                // 3.
                const QByteArray texte = CoupeTexteTablette(v.toString(), c.Taille).toUtf8();
                f << quint32(texte.size());
                f.writeRawData(texte.constData(), int(texte.size()));
                break;
            }
            case TTypeChampTablette::Blob: {
                const QByteArray octets = v.toByteArray();
                if (octets.size() > TAILLE_MAX_BLOB_TABLETTE)
                    echec(QStringLiteral("la donnée du champ « %1 » dépasse 1 Mo").arg(c.Nom));
                f << quint32(octets.size());
                f.writeRawData(octets.constData(), int(octets.size()));
                break;
            }
            }
        }
    }
    // The reader refuses a larger count, and m_nombre is an int that must not overflow.
    if (m_nombre == std::numeric_limits<qint32>::max())
        echec(QStringLiteral("trop d'enregistrements"));
    if (m_flux.writeRawData(enregistrement.constData(), int(enregistrement.size())) != enregistrement.size())
        echec(m_sortie.errorString());
    // Counted only once the write has succeeded.
    ++m_nombre;
}

// Must be called after the last Ajoute. Until then the header says 0 records, and a file that does
// contain some is refused by the reader for its trailing bytes. The position is put back at the
// end of the data afterwards.
void TEcrivainTablette::Termine()
{
    const qint64 fin = m_sortie.pos();
    if (!m_sortie.seek(m_positionNombre))
        echec(m_sortie.errorString());
    m_flux << quint32(m_nombre);
    if (!m_sortie.seek(fin) || m_flux.status() != QDataStream::Ok)
        echec(m_sortie.errorString());
}

// Uses the same writer as for files, on a QBuffer, which can seek as Termine requires. A refused
// value throws and no partial table is returned.
QByteArray EcritTableTablette(const TChampsTablette &champs, const QList<QVariantList> &enregistrements)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    TEcrivainTablette e(tampon, QStringLiteral("(mémoire)"), champs);
    for (const QVariantList &r : enregistrements)
        e.Ajoute(r);
    e.Termine();
    tampon.close();
    return octets;
}

// -------------------------------------------------------------------- reader

TLecteurTablette TLecteurTablette::Ouvre(const QString &chemin)
{
    QFile f(chemin);
    if (!f.exists())
        throw EFichierTablette(QStringLiteral("Le fichier « %1 » n'existe pas.").arg(nomAffiche(chemin)));
    if (!f.open(QIODevice::ReadOnly))
        throw EFichierTablette(QStringLiteral("Le fichier « %1 » ne peut pas être lu : %2.")
                                   .arg(nomAffiche(chemin), f.errorString()));
    // Tested before readAll so that an oversized file is never loaded into memory.
    if (f.size() > TAILLE_MAX_FICHIER_TABLETTE)
        throw EFichierTablette(
            QStringLiteral("Le fichier « %1 » est trop volumineux pour un fichier de la tablette.").arg(nomAffiche(chemin)));
    QByteArray contenu = f.readAll();
    // readAll returns whatever it could read; a failure partway shows only in the file's error
    // state.
    if (f.error() != QFileDevice::NoError)
        throw EFichierTablette(QStringLiteral("Le fichier « %1 » ne peut pas être lu : %2.")
                                   .arg(nomAffiche(chemin), f.errorString()));
    return Lit(std::move(contenu), chemin);
}

// The reader is returned only if analyse did not throw, so a caller never gets one whose positions
// are half filled.
TLecteurTablette TLecteurTablette::Lit(QByteArray contenu, const QString &chemin)
{
    TLecteurTablette l;
    l.m_chemin = chemin;
    l.m_octets = std::move(contenu);
    l.analyse();
    return l;
}

void TLecteurTablette::abime(const QString &quoi) const
{
    throw EFichierTablette(QStringLiteral("Le fichier « %1 » est abîmé : %2.").arg(nomAffiche(m_chemin), quoi));
}

// Single pass over the bytes that fills m_champs, m_nombre, m_positions and m_parEleve. Each
// length is compared with what remains before it is used, and the accessors depend on that.
void TLecteurTablette::analyse()
{
    // Repeated from Ouvre because Lit can also be called directly with bytes.
    if (m_octets.size() > TAILLE_MAX_FICHIER_TABLETTE)
        throw EFichierTablette(
            QStringLiteral("Le fichier « %1 » est trop volumineux pour un fichier de la tablette.").arg(nomAffiche(m_chemin)));
    const qint64 taille = m_octets.size();
    if (taille < kLongueurTag || !m_octets.startsWith(QByteArray(kTag, kLongueurTag)))
        throw EFichierTablette(
            QStringLiteral("Le fichier « %1 » n'est pas un fichier de la tablette.").arg(nomAffiche(m_chemin)));

    QBuffer tampon(&m_octets);
    tampon.open(QIODevice::ReadOnly);
    QDataStream f(&tampon);
    prepare(f);
    f.skipRawData(kLongueurTag);
    // Follows the stream, as reads and skips on f move the position of tampon.
    const auto reste = [&] { return taille - tampon.pos(); };
    const auto incomplet = [&] {
        throw EFichierTablette(QStringLiteral("Le fichier « %1 » est incomplet.").arg(nomAffiche(m_chemin)));
    };
    // Only for fixed-width integers, whose size in memory equals their size in the file. Without
    // the check, a read past the end would give 0 and the parsing would go on with it.
    const auto lit = [&](auto &valeur) {
        if (reste() < qint64(sizeof(valeur)))
            incomplet();
        f >> valeur;
    };

    quint16 version = 0;
    lit(version);
    if (version != VERSION_FICHIER_TABLETTE)
        throw EFichierTablette(QStringLiteral("Le fichier « %1 » est d'une version inconnue (%2).")
                                   .arg(nomAffiche(m_chemin))
                                   .arg(version));
    quint16 nbChamps = 0;
    lit(nbChamps);
    if (nbChamps < 1 || nbChamps > kChampsMax)
        abime(QStringLiteral("il annonce %1 champs").arg(nbChamps));
    QSet<QString> noms;
    qint64 octetsMinParEnregistrement = 0;
    for (int i = 0; i < nbChamps; ++i) {
        quint8 longueur = 0;
        lit(longueur);
        if (longueur < 1 || longueur > kNomMax)
            abime(QStringLiteral("le nom du champ %1 n'est pas valable").arg(i + 1));
        if (reste() < longueur)
            incomplet();
        // A new decoder for each name, so an error state does not carry over. hasError is
        // meaningful only after the assignment below, which is when the decoding takes place.
        QStringDecoder utf8(QStringDecoder::Utf8);
        TChampTablette c;
        c.Nom = utf8.decode(QByteArrayView(m_octets.constData() + tampon.pos(), longueur));
        f.skipRawData(longueur);
        if (utf8.hasError() || c.Nom.trimmed().isEmpty())
            abime(QStringLiteral("le nom du champ %1 n'est pas valable").arg(i + 1));
        // Champ ignores case, so of "Nom" and "NOM" it could only ever find the first.
        if (noms.contains(c.Nom.toUpper()))
            abime(QStringLiteral("le champ « %1 » y figure deux fois").arg(c.Nom));
        noms.insert(c.Nom.toUpper());
        quint8 type = 0;
        quint32 tailleChamp = 0;
        lit(type);
        lit(tailleChamp);
        // Checked as a number before the cast, so that c.Type holds only values the enumeration
        // declares.
        if (type < quint8(TTypeChampTablette::Int32) || type > quint8(TTypeChampTablette::Blob))
            abime(QStringLiteral("le champ « %1 » a un type inconnu (%2)").arg(c.Nom).arg(type));
        c.Type = TTypeChampTablette(type);
        if (c.Type == TTypeChampTablette::String) {
            if (tailleChamp < 1 || tailleChamp > quint32(kTailleTexteMax))
                abime(QStringLiteral("le champ « %1 » a une taille impossible (%2)").arg(c.Nom).arg(tailleChamp));
            c.Taille = int(tailleChamp);
        } else if (tailleChamp != 0) {
            abime(QStringLiteral("le champ « %1 » a une taille impossible (%2)").arg(c.Nom).arg(tailleChamp));
        }
        // An Int32 value takes four bytes, and the other types have a four-byte length even when
        // empty. With three fields a record needs at least 12 bytes, so a count of 100 is refused
        // if fewer than 1200 bytes remain.
        octetsMinParEnregistrement += 4;
        m_champs.append(c);
    }
    quint32 nombre = 0;
    lit(nombre);
    // Each value takes at least its four bytes: a count the rest cannot hold
    // is refused before anything is set aside for it.
    if (nombre > quint32(std::numeric_limits<qint32>::max()) || qint64(nombre) * octetsMinParEnregistrement > reste())
        abime(QStringLiteral("il annonce %1 enregistrements, plus qu'il n'en contient").arg(nombre));
    m_nombre = int(nombre);
    // The check above bounds this reservation: there is at most one position for every four bytes
    // left in the file.
    m_positions.reserve(qsizetype(m_nombre) * m_champs.size());

    // Both the name and the type must match. If ELEVE_ID is missing or is not an Int32, the result
    // is -1, no record is indexed and TrouveEleve finds nobody.
    const int champId = [&] {
        for (int i = 0; i < m_champs.size(); ++i)
            if (m_champs.at(i).Nom.compare(QLatin1String("ELEVE_ID"), Qt::CaseInsensitive) == 0
                && m_champs.at(i).Type == TTypeChampTablette::Int32)
                return i;
        return -1;
    }();

    for (int r = 0; r < m_nombre; ++r) {
        for (int i = 0; i < m_champs.size(); ++i) {
            const TChampTablette &c = m_champs.at(i);
            // Noted before the value is read, so it points at the integer itself or at the length
            // prefix. The order, record by record and then field by field, is the one position()
            // computes with.
            m_positions.append(tampon.pos());
            if (c.Type == TTypeChampTablette::Int32) {
                qint32 n = 0;
                lit(n);
                // QHash::insert would replace an earlier entry; the contains test keeps the first
                // record of a pupil who appears twice.
                if (i == champId && !m_parEleve.contains(n))
                    m_parEleve.insert(n, r);
                continue;
            }
            quint32 longueur = 0;
            lit(longueur);
            if (c.Type == TTypeChampTablette::Blob && longueur > TAILLE_MAX_BLOB_TABLETTE)
                abime(QStringLiteral("enregistrement %1, la donnée du champ « %2 » dépasse 1 Mo").arg(r + 1).arg(c.Nom));
            // A UTF-16 unit takes at most three bytes in UTF-8.
            if (c.Type == TTypeChampTablette::String && qint64(longueur) > 3LL * c.Taille)
                abime(QStringLiteral("enregistrement %1, le texte du champ « %2 » dépasse %3 caractères")
                          .arg(r + 1)
                          .arg(c.Nom)
                          .arg(c.Taille));
            if (reste() < qint64(longueur))
                incomplet();
            if (c.Type == TTypeChampTablette::String) {
                QStringDecoder utf8(QStringDecoder::Utf8);
                const QString texte = utf8.decode(QByteArrayView(m_octets.constData() + tampon.pos(), longueur));
                if (utf8.hasError())
                    abime(QStringLiteral("enregistrement %1, le texte du champ « %2 » n'est pas de l'UTF-8")
                              .arg(r + 1)
                              .arg(c.Nom));
                // The byte test above is only an upper bound that avoids decoding an oversized
                // text. For size 10 it lets 30 bytes through, but 30 plain ASCII letters make 30
                // units and are refused here.
                if (texte.size() > c.Taille)
                    abime(QStringLiteral("enregistrement %1, le texte du champ « %2 » dépasse %3 caractères")
                              .arg(r + 1)
                              .arg(c.Nom)
                              .arg(c.Taille));
            }
            // The cast cannot overflow: a Blob is at most 1 MB by now, and a text at most 3 x
            // 32767 = 98301 bytes.
            f.skipRawData(int(longueur));
        }
    }
    // Leftover bytes mean that the count and the content disagree, as when Termine was not
    // reached.
    if (reste() != 0)
        abime(QStringLiteral("des octets suivent le dernier enregistrement"));
}

// Throws instead of returning -1, so the result can be used as an index without a test.
int TLecteurTablette::Champ(const QString &nom) const
{
    for (int i = 0; i < m_champs.size(); ++i)
        if (m_champs.at(i).Nom.compare(nom, Qt::CaseInsensitive) == 0)
            return i;
    throw EFichierTablette(
        QStringLiteral("Le fichier « %1 » n'a pas de champ « %2 ».").arg(nomAffiche(m_chemin), nom));
}

int TLecteurTablette::Champ(const QString &nom, TTypeChampTablette type) const
{
    const int i = Champ(nom);
    if (m_champs.at(i).Type != type)
        throw EFichierTablette(QStringLiteral("Dans le fichier « %1 », le champ « %2 » n'est pas de type %3.")
                                   .arg(nomAffiche(m_chemin), m_champs.at(i).Nom, nomType(type)));
    return i;
}

// Common gate of the three accessors: checks indexes and type, then finds the value in the flat
// list. With 3 fields, record 2 and field 1 give entry 2 x 3 + 1 = 7. Indexes start at 0 but the
// message counts from 1. On a default-constructed reader every call throws, as it has no records.
qint64 TLecteurTablette::position(int enregistrement, int champ, TTypeChampTablette type) const
{
    if (enregistrement < 0 || enregistrement >= m_nombre || champ < 0 || champ >= m_champs.size())
        throw EFichierTablette(QStringLiteral("Le fichier « %1 » n'a pas de valeur %2 à l'enregistrement %3.")
                                   .arg(nomAffiche(m_chemin))
                                   .arg(champ + 1)
                                   .arg(enregistrement + 1));
    if (m_champs.at(champ).Type != type)
        throw EFichierTablette(QStringLiteral("Dans le fichier « %1 », le champ « %2 » n'est pas de type %3.")
                                   .arg(nomAffiche(m_chemin), m_champs.at(champ).Nom, nomType(type)));
    return m_positions.at(qsizetype(enregistrement) * m_champs.size() + champ);
}

qint32 TLecteurTablette::Entier(int enregistrement, int champ) const
{
    const qint64 p = position(enregistrement, champ, TTypeChampTablette::Int32);
    // Values follow each other without padding, so the address may be unaligned; qFromBigEndian
    // accepts that, a plain pointer cast would not.
    return qFromBigEndian<qint32>(m_octets.constData() + p);
}

QString TLecteurTablette::Texte(int enregistrement, int champ) const
{
    const qint64 p = position(enregistrement, champ, TTypeChampTablette::String);
    const quint32 n = qFromBigEndian<quint32>(m_octets.constData() + p);
    // Skips the four-byte length. The bytes counted by n are known to be present because analyse
    // checked them.
    return QString::fromUtf8(m_octets.constData() + p + 4, qsizetype(n));
}

QByteArray TLecteurTablette::Blob(int enregistrement, int champ) const
{
    const qint64 p = position(enregistrement, champ, TTypeChampTablette::Blob);
    const quint32 n = qFromBigEndian<quint32>(m_octets.constData() + p);
    // mid gives a separate QByteArray, so the result stays valid after the reader is gone.
    return m_octets.mid(p + 4, qsizetype(n));
}

// The -1 default is needed because 0 is a valid record index, the first one.
int TLecteurTablette::TrouveEleve(qint32 eleveId) const { return m_parEleve.value(eleveId, -1); }
