#pragma once
// Reading documents back in tests: PDF files through poppler's tools, and the
// barcodes of a laid-out page decoded with the published bar patterns.
#include "core/reports/RapportMiseEnPage.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace LectureDocuments {

// The standard output of a program, or "<échec de programme>".
QString Outil(const QString &programme, const QStringList &arguments);
// The text of one page of a PDF (1-based), blanks collapsed.
QString TextePage(const QString &pdf, int page);
// A field of pdfinfo ("Pages", "Page size", "Author", ...).
QString Info(const QString &pdf, const QString &cle);

// Widths of bars and spaces, left to right, as narrow (0) or wide (1).
QList<int> Elements(const Rapport::TElement &barres);
QString DecodeCode39(const QList<int> &motif);
QString DecodeCodabar(const QList<int> &motif);
// The bars of an element decoded with its symbology ("Code39" in its name: Code 39).
QString Decode(const Rapport::TElement &barres, bool code39);

} // namespace LectureDocuments
