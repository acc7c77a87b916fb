#pragma once
// The label engine's output on this workstation: the label, drawn by the
// report layer, printed through Qt on a CUPS queue at the label's page size
// (a DYMO LabelWriter queue uses Debian's printer-driver-dymo), or written to
// a PDF file. The label engine itself is in src/core/platform/Etiquettes.h.
#include "core/platform/Etiquettes.h"

#include <QStringList>

class TSortieEtiquettesQt : public TSortieEtiquettes
{
public:
    // With a folder, each print is written there as a PDF file of its own
    // ("<label>-1.pdf", "<label>-2.pdf"...) instead of going to a queue.
    explicit TSortieEtiquettesQt(QString dossierPdf = QString());
    void Imprime(const TModeleEtiquette &etiquette, const QString &imprimante, const QString &port,
                 int copies) override;

private:
    QString m_dossierPdf;
    int m_fichiers = 0;
};

namespace Etiquettes {

// The program's printer list (the printing system's queues) and the entry in
// use: the printer last chosen in a print dialog of this session, else the
// system's default printer, else the first; -1 when there is none.
QStringList ListeImprimantes();
int ImprimanteCourante(const QStringList &liste);
// A print dialog was answered with this printer: it becomes the one in use.
void FixeImprimanteCourante(const QString &nom);

// The engine on this workstation's printers; nullptr when there is no
// printing system or no printer.
std::unique_ptr<TMoteurEtiquettes> CreeMoteur();

} // namespace Etiquettes
