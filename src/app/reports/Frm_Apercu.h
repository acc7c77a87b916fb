#pragma once
// The preview of a laid-out document: pages on screen, printing on a chosen
// printer and export to a PDF file with the document's properties.
#include "core/reports/RapportRendu.h"

#include <QDialog>

class QPrinter;
class QPrintPreviewWidget;

class TFrmApercu : public QDialog
{
    Q_OBJECT
public:
    TFrmApercu(const Rapport::TDocumentPose &document, const Rapport::TProprietesPdf &pdf,
               const QString &nomFichierPropose, QWidget *parent = nullptr);
    ~TFrmApercu() override;

    void Imprimer();
    void ExporterPdf();
    QPrintPreviewWidget *Apercu() const { return m_apercu; }

private:
    const Rapport::TDocumentPose &m_document;
    Rapport::TProprietesPdf m_pdf;
    QString m_nomFichier;
    std::unique_ptr<QPrinter> m_imprimante;
    QPrintPreviewWidget *m_apercu;
};
