#pragma once
// Paints laid-out pages with QPainter on any device: the preview's images, a
// printer or a PDF file, so that all three show the same document.
#include "core/reports/RapportMiseEnPage.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace Rapport {

// Paints one page; the painter's device units are mapped so that the page's
// millimetres fill `cible` (device coordinates).
void PeintPage(QPainter &peintre, const TPagePosee &page, const QRectF &cible);

// Prints every page on a paged device (printer or PDF writer), each with its own
// size and orientation, the device's margins set to zero. Returns false when the
// device cannot be painted on. `premiere` to `derniere` (from 1; 0: the last page)
// limit the printing to the pages the user asked for.
bool Imprime(const TDocumentPose &document, QPagedPaintDevice &peripherique, int premiere = 1, int derniere = 0);

struct TProprietesPdf
{
    QString Titre, Auteur, Sujet, Createur = QStringLiteral("Gestion des Scolaro");
};

// Writes a PDF file with its title, author and subject (document information and
// XMP metadata). Returns an empty text, or the French message of the failure.
QString EcritPdf(const TDocumentPose &document, const QString &chemin, const TProprietesPdf &proprietes);

// A proposed file name made safe to offer: "/", "\\" and the other characters
// a file name may not hold on the workstations become "-"; control characters
// (tabs, line breaks) become blanks; blanks around are trimmed.
QString NomFichierPropre(const QString &nom);

// One page as an image (preview), at `dpi`.
QImage ImagePage(const TPagePosee &page, double dpi);

} // namespace Rapport
