#pragma once
// Pupil badges carry the pupil number as a Codabar or a Code 39 barcode, drawn
// through zint. The framing of the data is chosen here, once: the school's badge
// scanners read the number back and the attendance import compares it exactly
// with the pupil number, so the scanners must be left on their usual defaults
// (Codabar start/stop characters not transmitted, Code 39 without check digit).
#include <QList>
#include <QRectF>
#include <QString>

namespace CodeBarre {

// Codabar: the data framed by start "A" and stop "A".
inline constexpr char CodabarDebut = 'A';
inline constexpr char CodabarFin = 'A';
// Code 39: no mod-43 check character.
inline constexpr bool Code39AvecControle = false;

struct TSymbole
{
    bool Valide = false;
    QString Erreur;          // zint's message when the data cannot be encoded
    QList<QRectF> Barres;    // in modules (x) and module heights (y), origin top-left
    double Largeur = 0;      // width in modules, quiet zones included
    double Hauteur = 0;      // height of the bars in modules
    QString TexteLisible;    // what is printed under the bars
};

// Encodes `donnees` ("codabar" or "code39"); the result is cached.
TSymbole Encode(const QString &symbologie, const QString &donnees);

} // namespace CodeBarre
