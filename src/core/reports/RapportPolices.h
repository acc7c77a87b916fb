#pragma once
// Fonts of the printed documents. The templates name "Tahoma" and "Arial"; the
// program loads metric-compatible faces from Debian's font packages (fonts-wine's
// Tahoma, bold drawn from its regular face; fonts-liberation's Liberation Sans for
// Arial) at first use, so that a document is laid out the same on every workstation.
#include <QFont>
#include <QString>

namespace Polices {

// Loads the shipped faces once; returns false when one of them is missing.
bool Initialise();
// The family actually used for a template's font name.
QString Famille(const QString &nomModele);
// Dots per inch of the layout's own unit: every font is sized in these dots.
inline constexpr double PointsParPouce = 1200.0;
// A font of `taille` points in layout dots.
QFont Police(const QString &nomModele, double taille, bool gras, bool italique, bool souligne);

} // namespace Polices
