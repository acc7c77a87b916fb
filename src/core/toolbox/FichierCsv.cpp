/*
 * Turns lists of fields into Windows-1252 bytes, and the bytes of a file back into rows. On
 * writing, each field goes through ChampCsv, the line is joined with ";", encoded by EnWindows1252
 * and handed to a QSaveFile, whose commit comes last. On reading, LitFichierCsv takes the raw
 * bytes, DecodeTexteFichier makes them text and AnalyseCsv cuts that text into rows. Both
 * directions use the table kPlage80, so a change to it alters what is written as well as what is
 * read.
 */
#include "core/toolbox/FichierCsv.h"

#include "core/toolbox/ToolBox.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {
// Bytes 0x80 to 0x9F of Windows-1252; 0 where the code page has no character.
constexpr char16_t kPlage80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Code points U+0080 to U+009F do not pass through as they are: they match nothing in the table
// and come out as "?". "€" (U+20AC) is found at index 0 and gives 0x80, "œ" (U+0153) at index 28
// and gives 0x9C.
char octet1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (kPlage80[i] != 0 && kPlage80[i] == c)
            return char(0x80 + i);
    return '?';
}
} // namespace

QByteArray EnWindows1252(const QString &texte)
{
    QByteArray octets;
    // Enough for any text: a code point takes one or two UTF-16 units but gives a single byte.
    octets.reserve(texte.size());
    // By code point: a character outside the first plane is one "?", not two.
    for (char32_t c : texte.toUcs4())
        octets.append(octet1252(c));
    return octets;
}

QString ChampCsv(const QString &valeur)
{
    // The CR LF pairs must go first; replacing the single characters first would turn each pair
    // into two blanks.
    QString v = LineBreaksToSpaces(valeur);
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('"')))
        return v;
    // Doubled before the outer quotes are added, so that those stay single: a"b becomes "a""b".
    v.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

void EcritFichierCsv(const QString &fichier, const QList<QStringList> &lignes)
{
    const QString nom = QDir::toNativeSeparators(fichier);
    // Leaving by an exception before the commit drops the temporary file and keeps the existing
    // one.
    QSaveFile f(fichier);
    if (!f.open(QIODevice::WriteOnly))
        throw EFichierCsv(QStringLiteral("Le fichier \"%1\" ne peut pas être écrit : %2").arg(nom, f.errorString()));
    for (const QStringList &ligne : lignes) {
        QStringList champs;
        champs.reserve(ligne.size());
        for (const QString &c : ligne)
            champs << ChampCsv(c);
        const QByteArray octets = EnWindows1252(champs.join(QLatin1Char(';'))) + QByteArrayLiteral("\r\n");
        if (f.write(octets) != octets.size())
            break; // the error is kept by the file and reported by the commit
    }
    if (!f.commit())
        throw EFichierCsv(QStringLiteral("L'écriture du fichier \"%1\" a échoué : %2. Un fichier existant de ce nom "
                                         "est resté tel qu'il était.")
                              .arg(nom, f.errorString()));
}

QString DecodeTexteFichier(const QByteArray &octets)
{
    if (octets.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(octets.constData() + 3, octets.size() - 3);
    // One byte gives one character, so the size is exact and the loop fills every place left
    // uninitialized here.
    QString texte(octets.size(), Qt::Uninitialized);
    QChar *out = texte.data();
    for (const char o : octets) {
        const auto b = static_cast<unsigned char>(o);
        // The five bytes the code page leaves undefined stand for themselves,
        // as Windows reads them.
        out->unicode() = (b >= 0x80 && b <= 0x9F && kPlage80[b - 0x80] != 0) ? kPlage80[b - 0x80] : char16_t(b);
        ++out;
    }
    return texte;
}

QList<TLigneCsv> AnalyseCsv(const QString &texte, const QString &fichier, QChar separateur)
{
    QList<TLigneCsv> lignes;
    const qsizetype n = texte.size();
    qsizetype i = 0;
    int ligne = 1;
    while (i < n) {
        TLigneCsv row;
        // Taken before the fields are read: a quoted field may move the line count on while the
        // row keeps the number of its first line.
        row.Ligne = ligne;
        QString champ;
        bool finLigne = false;
        while (!finLigne) {
            // Each pass of the enclosing loop starts at the beginning of a field, so a quote is
            // special only there.
            if (i < n && texte.at(i) == u'"') {
                const int debut = ligne;
                ++i;
                for (;;) {
                    if (i >= n)
                        throw EFichierCsv(QStringLiteral("Le fichier \"%1\" est incorrect : à la ligne %2, un champ "
                                                         "ouvert par un guillemet n'est jamais fermé.")
                                              .arg(QDir::toNativeSeparators(fichier))
                                              .arg(debut));
                    const QChar c = texte.at(i);
                    if (c == u'"') {
                        // A pair is tested before the closing quote, otherwise "a""b" would end
                        // after the a. After the closing quote, the loop below appends what is
                        // left of the field: "ab"c reads as abc.
                        if (i + 1 < n && texte.at(i + 1) == u'"') {
                            champ += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // Counting LF alone counts a CR LF once; both characters stay in the field.
                    if (c == u'\n')
                        ++ligne;
                    champ += c;
                    ++i;
                }
            }
            // The rest of the field up to its separator or the line end, as it stands.
            while (i < n) {
                const QChar c = texte.at(i);
                if (c == separateur) {
                    ++i;
                    row.Champs << champ;
                    champ.clear();
                    break;
                }
                // A CR ends the line only before an LF or as the last character of the text;
                // elsewhere it belongs to the field.
                if (c == u'\n' || (c == u'\r' && (i + 1 == n || texte.at(i + 1) == u'\n'))) {
                    i += (c == u'\r' && i + 1 < n) ? 2 : 1;
                    ++ligne;
                    finLigne = true;
                    break;
                }
                champ += c;
                ++i;
            }
            if (i >= n)
                finLigne = true;
            // The last field of a row is added here alone, whether a line break or the end of the
            // text closed it. "a;" therefore gives two fields, the second empty.
            if (finLigne)
                row.Champs << champ;
        }
        lignes.append(std::move(row));
    }
    return lignes;
}

QList<TLigneCsv> LitFichierCsv(const QString &fichier, QChar separateur)
{
    // Opened without the text flag, so the CR LF pairs reach AnalyseCsv unchanged.
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        throw EFichierCsv(QStringLiteral("Le fichier \"%1\" ne peut pas être lu : %2")
                              .arg(QDir::toNativeSeparators(fichier), f.errorString()));
    const QByteArray octets = f.readAll();
    // readAll reports no failure itself: a short or empty result may be a read error, which only
    // this test tells from a short or empty file.
    if (f.error() != QFileDevice::NoError)
        throw EFichierCsv(QStringLiteral("Le fichier \"%1\" ne peut pas être lu : %2")
                              .arg(QDir::toNativeSeparators(fichier), f.errorString()));
    return AnalyseCsv(DecodeTexteFichier(octets), fichier, separateur);
}
