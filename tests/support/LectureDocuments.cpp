/*
 * Reads produced documents back as text so that tests can check them. PDF files go through
 * external programs run by Outil, whose failures come back as a marker text instead of an error.
 * Barcodes take another path: Elements turns the drawn rectangles into narrow and wide elements,
 * and a table lookup turns these into characters.
 */
#include "LectureDocuments.h"

#include <QHash>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace LectureDocuments {

QString Outil(const QString &programme, const QStringList &arguments)
{
    QProcess p;
    p.start(programme, arguments);
    // A program that cannot start, runs beyond 30 seconds or returns a non-zero code ends in the
    // same marker.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<échec de %1>").arg(programme);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of one page of a PDF (1-based), blanks collapsed.
QString TextePage(const QString &pdf, int page)
{
    QString t = Outil(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                     QString::number(page), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    return t.simplified();
}

QString Info(const QString &pdf, const QString &cle)
{
    const QString info = Outil(QStringLiteral("pdfinfo"), {pdf});
    // Multiline mode lets the anchors match at each line of the output. The key enters the pattern
    // as it is, so special characters in it would act as such; a key not found gives an empty
    // text.
    const QRegularExpression re(QStringLiteral("^") + cle + QStringLiteral(":\\s*(.*)$"), QRegularExpression::MultilineOption);
    return re.match(info).captured(1).trimmed();
}

// Widths of bars and spaces, left to right, as narrow (0) or wide (1).
QList<int> Elements(const Rapport::TElement &barres)
{
    // Sorted on a copy, since the spaces are computed from neighbouring bars. At least one bar is
    // required, and n bars give 2n - 1 widths.
    QList<QRectF> b = barres.Barres;
    std::sort(b.begin(), b.end(), [](const QRectF &x, const QRectF &y) { return x.left() < y.left(); });
    QList<double> largeurs;
    for (int i = 0; i < b.size(); ++i) {
        largeurs.append(b[i].width());
        if (i + 1 < b.size())
            largeurs.append(b[i + 1].left() - b[i].right());
    }
    // The thinnest element sets the scale, so the drawn size does not matter: with a narrow width
    // of 2, anything above 3 is wide.
    const double etroit = *std::min_element(largeurs.begin(), largeurs.end());
    QList<int> motif;
    for (double l : largeurs)
        motif.append(l > 1.5 * etroit ? 1 : 0);
    return motif;
}

// Published bar patterns (bar, space, bar... ; 1 = wide element).
QString DecodeCode39(const QList<int> &m)
{
    static const QHash<QString, QChar> table = {
        {"000110100", '0'}, {"100100001", '1'}, {"001100001", '2'}, {"101100000", '3'}, {"000110001", '4'},
        {"100110000", '5'}, {"001110000", '6'}, {"000100101", '7'}, {"100100100", '8'}, {"001100100", '9'},
        {"010010100", '*'}};
    QString texte;
    // Nine elements make a character and a tenth separates it from the next. Three characters give
    // 29 elements and start at 0, 10 and 20; the last has no separator.
    for (int i = 0; i + 9 <= m.size(); i += 10) {
        QString motif;
        for (int j = 0; j < 9; ++j)
            motif += QChar('0' + m[i + j]);
        // The start and stop "*" stay in the text, and a pattern missing from the table shows as
        // "?".
        texte += table.value(motif, QChar('?'));
    }
    return texte;
}

QString DecodeCodabar(const QList<int> &m)
{
    static const QHash<QString, QChar> table = {
        {"0000011", '0'}, {"0000110", '1'}, {"0001001", '2'}, {"1100000", '3'}, {"0010010", '4'}, {"1000010", '5'},
        {"0100001", '6'}, {"0100100", '7'}, {"0110000", '8'}, {"1001000", '9'}, {"0001100", '-'}, {"0011000", '$'},
        {"0011010", 'A'}, {"0101001", 'B'}, {"0001011", 'C'}, {"0001110", 'D'}};
    QString texte;
    // Here seven elements and one separator: two characters give 15 elements and start at 0 and 8.
    // The start and stop letters are kept too.
    for (int i = 0; i + 7 <= m.size(); i += 8) {
        QString motif;
        for (int j = 0; j < 7; ++j)
            motif += QChar('0' + m[i + j]);
        texte += table.value(motif, QChar('?'));
    }
    return texte;
}

QString Decode(const Rapport::TElement &barres, bool code39)
{
    const QList<int> motif = Elements(barres);
    return code39 ? DecodeCode39(motif) : DecodeCodabar(motif);
}

} // namespace LectureDocuments
