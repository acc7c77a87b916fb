// Report layer speed: one-page pupil documents (texts, a logo, a barcode) laid out
// and written to one PDF, at 150, 300 and 600 pages; the layout (two passes, since
// the footer names [TotalPages#]) must grow linearly.
// Usage: bench_reports [output.pdf]
#include "app/reports/Rapport.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Builds a report from an XML template and made-up pupils, then times its layout and its PDF
// export separately for three sizes. CreeRapport() fills the bracketed names from two sources:
// school variables set once on the report, and values set on one root node per pupil. main() draws
// a logo file first, since the template loads it by path, runs a small report as a warm-up, and
// then compares the per-page cost of the sizes with that of the first. The ratios are only
// printed; a failed PDF write is what makes the exit status nonzero.
const char *const Modele = R"(<report name="FicheEleve">
  <page size="A4" margins="10">
    <band type="pageHeader" height="34">
      <image name="MyLogo" x="0" y="0" w="30" h="30" file="[Logo]"/>
      <text x="35" y="0" w="155" h="7" font="Tahoma" size="14" bold="true">[EcoleNom]</text>
      <text x="35" y="8" w="155" h="5" font="Tahoma" size="9">[EcoleAdresse]</text>
      <text x="35" y="13" w="155" h="5" font="Tahoma" size="9">[EcoleCodePostal] [EcoleLocalite]</text>
      <text x="35" y="18" w="155" h="5" font="Tahoma" size="9">Tél. [EcoleTelephone]</text>
      <rect x="0" y="32" w="190" h="0.8" gradient="#0080FF,#FFFFFF"/>
    </band>
    <data name="MasterData1" height="120" newPage="true">
      <text x="100" y="5" w="90" h="5" size="10">A l'attention des parents de</text>
      <text x="100" y="11" w="90" h="6" size="11" bold="true">[NomEleve] [PrenomEleve]</text>
      <text x="100" y="17" w="90" h="5" size="10">[Classe]</text>
      <text x="0" y="30" w="190" h="8" size="14" bold="true" align="center">Fiche d'identification</text>
      <text x="0" y="42" w="190" h="20" size="10" stretch="true">[Remarque]</text>
      <text x="0" y="66" w="50" h="6" size="10" frame="all" fill="#BAD3FE">Matricule</text>
      <text x="50" y="66" w="50" h="6" size="10" frame="all">[Matricule]</text>
      <barcode x="120" y="64" w="60" h="20" type="codabar" data="[Matricule]" size="8"/>
    </data>
    <band type="pageFooter" height="8">
      <text x="0" y="2" w="120" h="5" size="8">[NomEleve] [PrenomEleve] - [Classe]</text>
      <text x="120" y="2" w="70" h="5" size="8" align="right">Edition du [Date] [Time] - page [Page#] / [TotalPages#]</text>
    </band>
  </page>
</report>)";

// The keys set here must match the bracketed names in Modele letter for letter. [Date], [Time],
// [Page#] and [TotalPages#] are in the template too but get no value here.
std::unique_ptr<TRapport> CreeRapport(int eleves, const QString &logo)
{
    QBuffer flux;
    flux.setData(Modele);
    auto r = std::make_unique<TRapport>(QStringLiteral("Fiche d'identification"), flux);
    r->FixeVariable(QStringLiteral("Logo"), logo);
    r->FixeVariable(QStringLiteral("EcoleNom"), QStringLiteral("Ecole communale Saint-Joseph"));
    r->FixeVariable(QStringLiteral("EcoleAdresse"), QStringLiteral("Rue de l'Eglise 12"));
    r->FixeVariable(QStringLiteral("EcoleCodePostal"), QStringLiteral("5000"));
    r->FixeVariable(QStringLiteral("EcoleLocalite"), QStringLiteral("Namur"));
    r->FixeVariable(QStringLiteral("EcoleTelephone"), QStringLiteral("081 12 34 56"));
    TArbreRapport arbre;
    for (int i = 0; i < eleves; ++i) {
        TNoeudRapport *e = arbre.AjouteRacine(QString());
        e->FixeValeur(QStringLiteral("NomEleve"), QStringLiteral("NOM%1").arg(i));
        e->FixeValeur(QStringLiteral("PrenomEleve"), QStringLiteral("Prénom"));
        // Gives six distinct classes, since the letter repeats every 3 and the year every 6: pupil
        // 7 gets year 1 + 1 = 2 and letter B, so "2 B".
        e->FixeValeur(QStringLiteral("Classe"), QStringLiteral("%1 %2").arg(1 + i % 6).arg(QChar('A' + i % 3)));
        // Zero-padded to five digits so that the barcodes have equal length: pupil 42 becomes
        // "201600042".
        e->FixeValeur(QStringLiteral("Matricule"), QStringLiteral("2016%1").arg(i, 5, 10, QLatin1Char('0')));
        // The same long text for each pupil, so the stretching field costs the same on each page
        // and only the page count varies between sizes.
        e->FixeValeur(QStringLiteral("Remarque"),
                      QStringLiteral("Allergies : aucune. Personne de contact : parents. Garderie du matin et du soir, "
                                     "repas chauds le lundi, le mardi et le jeudi; étude dirigée le mercredi."));
    }
    r->ChargeArbre(arbre);
    r->FixeProprietesPdf(QStringLiteral("Ecole communale Saint-Joseph"), QStringLiteral("Fiches d'identification"));
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    // Must run before QApplication is constructed, which is when Qt picks its platform plugin. A
    // value already set by the caller is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Deleted with its contents when main() returns, so a PDF outlives the run only if its path is
    // given as an argument.
    QTemporaryDir dossier;
    const QString logo = dossier.filePath(QStringLiteral("logo.png"));
    {
        QImage image(400, 400, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setBrush(QColor(0, 90, 170));
        p.drawEllipse(20, 20, 360, 360);
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 90, QFont::Bold));
        p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("SJ"));
        // Painting has to end before the image is saved.
        p.end();
        image.save(logo);
    }
    const QString sortie = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dossier.filePath(QStringLiteral("fiches.pdf"));

    // Untimed, so that one-off costs do not fall on the 150-page run, the base of the ratios.
    CreeRapport(10, logo)->Prepare(); // fonts, caches
    double layout150 = 0, total150 = 0;
    // 150 must stay first: the other sizes are divided by the figures it leaves in layout150 and
    // total150.
    for (int pages : {150, 300, 600}) {
        // Built before the timer starts, so template parsing and filling are not counted. r must
        // live until the PDF is written, since doc is a reference obtained from it.
        auto r = CreeRapport(pages, logo);
        QElapsedTimer t;
        t.start();
        const Rapport::TDocumentPose &doc = r->Prepare();
        const double miseEnPage = t.nsecsElapsed() / 1e6;
        t.restart();
        const QString erreur = Rapport::EcritPdf(doc, sortie, r->ProprietesPdf());
        const double ecriture = t.nsecsElapsed() / 1e6;
        if (!erreur.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(erreur));
            return 1;
        }
        // Per-page figures divide by the pages really laid out, not by the number of pupils asked
        // for.
        const int nombre = int(doc.Pages.size());
        const double total = miseEnPage + ecriture;
        // Linear growth shows as x1.00: if 150 pages take 300 ms (2 ms/page) and 600 take 2400 ms
        // (4 ms/page), the last line prints x2.00.
        if (pages == 150)
            layout150 = miseEnPage / nombre, total150 = total / nombre;
        std::printf("pages=%d layout=%.1f ms (%.3f ms/page, x%.2f of 150) pdf=%.1f ms total=%.1f ms (%.3f ms/page, x%.2f of 150)"
                    " -> %.0f pages/s, file %.1f MB\n",
                    nombre, miseEnPage, miseEnPage / nombre, miseEnPage / nombre / layout150, ecriture, total,
                    total / nombre, total / nombre / total150, nombre / (total / 1000.0), QFileInfo(sortie).size() / 1048576.0);
    }
    if (argc > 1)
        std::printf("written: %s\n", argv[1]);
    return 0;
}
