/*
 * Prints labels through Qt and tells which printer is in use. A label is first laid out by the
 * report layer, then sent either to a named queue or to a numbered PDF file. The last chosen
 * printer lives in one string for the whole program, which the functions at the end read and
 * replace.
 */
#include "app/reports/ImprimanteEtiquettes.h"

#include "core/reports/RapportEtiquette.h"
#include "core/reports/RapportRendu.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

TSortieEtiquettesQt::TSortieEtiquettesQt(QString dossierPdf) : m_dossierPdf(std::move(dossierPdf)) {}

void TSortieEtiquettesQt::Imprime(const TModeleEtiquette &etiquette, const QString &imprimante, const QString &port,
                                  int copies)
{
    // A CUPS queue is named by itself: the port of the list entry is not needed.
    Q_UNUSED(port);
    const Rapport::TDocumentPose document = Rapport::PoseEtiquette(etiquette, copies);
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(etiquette.Nom);
    QString fichier;
    if (!m_dossierPdf.isEmpty()) {
        // The counter grows before it is used and is shared by the labels of this object: "Nom"
        // then "Classe" give Nom-1.pdf and Classe-2.pdf.
        fichier = QDir(m_dossierPdf).filePath(QStringLiteral("%1-%2.pdf").arg(Rapport::NomFichierPropre(etiquette.Nom)).arg(++m_fichiers));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fichier);
    } else {
        if (!QPrinterInfo::availablePrinterNames().contains(imprimante))
            throw EEtiquette(QStringLiteral("L'imprimante \"%1\" n'existe pas.").arg(imprimante));
        printer.setPrinterName(imprimante);
    }
    if (!Rapport::Imprime(document, printer) || printer.printerState() == QPrinter::Error)
        throw EEtiquette(QStringLiteral("L'étiquette n'a pas pu être imprimée sur \"%1\".")
                             .arg(fichier.isEmpty() ? imprimante : fichier));
}

namespace Etiquettes {

namespace {
QString &ImprimanteChoisie()
{
    static QString nom;
    return nom;
}
} // namespace

QStringList ListeImprimantes() { return QPrinterInfo::availablePrinterNames(); }

int ImprimanteCourante(const QStringList &liste)
{
    if (liste.isEmpty())
        return -1;
    // A choice counts while it is still in the list; a queue removed since then falls through to
    // the default.
    if (const int choisie = int(liste.indexOf(ImprimanteChoisie())); !ImprimanteChoisie().isEmpty() && choisie >= 0)
        return choisie;
    // indexOf gives -1 when the default printer is not listed, and max turns that into 0, the
    // first entry.
    return std::max(0, int(liste.indexOf(QPrinterInfo::defaultPrinterName())));
}

void FixeImprimanteCourante(const QString &nom) { ImprimanteChoisie() = nom; }

std::unique_ptr<TMoteurEtiquettes> CreeMoteur()
{
    if (ListeImprimantes().isEmpty())
        return nullptr;
    return std::make_unique<TMoteurEtiquettes>(std::make_unique<TSortieEtiquettesQt>());
}

} // namespace Etiquettes
