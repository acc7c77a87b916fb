/*
 * Shows a laid-out document page by page and sends it to a printer or a PDF file. The preview and
 * the real print both go through Rapport::Imprime with the same QPrinter, so settings changed in
 * the print dialog also shape the pages on screen. PDF export takes a separate path through
 * Rapport::EcritPdf, which is not given that printer.
 */
#include "app/reports/Frm_Apercu.h"

#include "app/reports/ImprimanteEtiquettes.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

// The document is kept by reference, so the caller must keep it alive as long as the dialog; the
// properties and the file name are copied.
TFrmApercu::TFrmApercu(const Rapport::TDocumentPose &document, const Rapport::TProprietesPdf &pdf,
                       const QString &nomFichierPropose, QWidget *parent)
    : QDialog(parent), m_document(document), m_pdf(pdf), m_nomFichier(nomFichierPropose),
      m_imprimante(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(pdf.Titre.isEmpty() ? QStringLiteral("Aperçu") : pdf.Titre);
    // In full page mode, painting coordinates start at the paper's edge and not at the printable
    // area.
    m_imprimante->setFullPage(true);
    m_imprimante->setDocName(pdf.Titre);
    m_apercu = new QPrintPreviewWidget(m_imprimante.get(), this);
    connect(m_apercu, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *imprimante) { Rapport::Imprime(m_document, *imprimante); });

    auto *barre = new QToolBar(this);
    barre->addAction(QStringLiteral("Imprimer"), this, &TFrmApercu::Imprimer);
    barre->addAction(QStringLiteral("Exporter en PDF"), this, &TFrmApercu::ExporterPdf);
    barre->addSeparator();
    barre->addAction(QStringLiteral("Page précédente"), m_apercu, [this] { m_apercu->setCurrentPage(m_apercu->currentPage() - 1); });
    barre->addAction(QStringLiteral("Page suivante"), m_apercu, [this] { m_apercu->setCurrentPage(m_apercu->currentPage() + 1); });
    barre->addAction(QStringLiteral("Zoom +"), m_apercu, [this] { m_apercu->zoomIn(); });
    barre->addAction(QStringLiteral("Zoom -"), m_apercu, [this] { m_apercu->zoomOut(); });
    barre->addAction(QStringLiteral("Page entière"), m_apercu, &QPrintPreviewWidget::fitInView);
    barre->addAction(QStringLiteral("Largeur"), m_apercu, &QPrintPreviewWidget::fitToWidth);
    barre->addSeparator();
    barre->addAction(QStringLiteral("Fermer"), this, &QDialog::accept);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(barre);
    l->addWidget(m_apercu, 1);
    resize(900, 1000);
}

// Defined here because the header only declares QPrinter, and unique_ptr needs the full type to
// destroy it.
TFrmApercu::~TFrmApercu() = default;

void TFrmApercu::Imprimer()
{
    QPrintDialog dialogue(m_imprimante.get(), this);
    if (dialogue.exec() != QDialog::Accepted)
        return;
    // As in the rest of the program, the printer chosen here is the one in use
    // from now on (the pupil labels print on it).
    Etiquettes::FixeImprimanteCourante(m_imprimante->printerName());
    // A range of 2 to 4 passes 2 and 4; without a range, 1 and 0 are passed, 0 standing for no
    // last page limit.
    const bool plage = m_imprimante->printRange() == QPrinter::PageRange;
    if (!Rapport::Imprime(m_document, *m_imprimante, plage ? m_imprimante->fromPage() : 1, plage ? m_imprimante->toPage() : 0))
        QMessageBox::warning(this, windowTitle(), QStringLiteral("L'impression n'a pas pu être lancée."));
    // The dialog may have changed the paper or the orientation, so the pages are painted again.
    m_apercu->updatePreview();
}

void TFrmApercu::ExporterPdf()
{
    const QString nom = Rapport::NomFichierPropre(m_nomFichier);
    const QString chemin = QFileDialog::getSaveFileName(this, QStringLiteral("Exporter en PDF"),
                                                        QDir::home().filePath(nom + QStringLiteral(".pdf")),
                                                        QStringLiteral("Documents PDF (*.pdf)"));
    if (chemin.isEmpty())
        return;
    // An empty string means success; otherwise it is the message to show.
    const QString erreur = Rapport::EcritPdf(m_document, chemin, m_pdf);
    if (!erreur.isEmpty())
        QMessageBox::warning(this, windowTitle(), erreur);
}
