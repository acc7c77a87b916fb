// The classic invoice of one month (October) for every pupil of the synthetic
// school, written to one PDF through the pupil record's invoice: the school of
// 300 and of 600 pupils. A pupil's lines come from that pupil's readings and
// fee lines only, so the time per pupil does not grow with the school
// (600 against 300 within 20%).
#include "ElevesFixture.h"
#include "SyntheticSchool.h"
#include "TestDatabase.h"

#include "app/pupilfile/DocumentsFacture.h"
#include "app/pupilfile/Frm_Signaletique.h"
#include "app/reports/Rapport.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {
double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

struct TMesure
{
    double Total = 0;   // building, laying out and writing the PDF (ms)
    double Pdf = 0;     // of which the layout and the PDF
    int Eleves = 0;
    int Pages = 0;
    qint64 Octets = 0;
};

TMesure facture(int nbEleves, const QString &dossier)
{
    TEcoleSynthetiqueParametres p;
    p.NbEleves = nbEleves;
    TEcoleSynthetique ecole(p);
    TestDatabase base;
    ecole.Ecrit(base.Db());
    ecole.EcritFrais(base.Db());
    ElevesFixture::FixeParametre(base, PARAM_ANNEE_SCOLAIRE, QString::number(p.AnneeScolaire));
    ElevesFixture::FixeParametre(base, PARAM_ECOLE_NOM, QStringLiteral("École synthétique"));
    ElevesFixture::FixeParametre(base, PARAM_COMPTE_BANCAIRE, QStringLiteral("BE71 0961 2345 6769"));
    ElevesFixture::FixeParametre(base, PARAM_TEXTE_FACTURE, QStringLiteral("Communication : [ComStructParFacture]"));

    TGlobalVar &g = GlobalVar();
    g = TGlobalVar{};
    ChargeParametresGlobaux(g, base.Db());
    g.AnneeScolaire = p.AnneeScolaire;
    ChargeTarifsGlobaux(g, base.Db());
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, p.AnneeScolaire, base.Db()));

    QList<TEleve *> eleves;
    for (int i = 0; i < g.Eleves->Count(); ++i)
        eleves << g.Eleves->DonneEleve(i);
    // Fee lines are read on first use: read them before timing, as a user
    // who opened the pupils' pages would have.
    for (TEleve *e : eleves)
        e->DonneFrais();

    TMesure m;
    m.Eleves = int(eleves.size());
    const QString pdf = dossier + QStringLiteral("/facture-%1.pdf").arg(nbEleves);
    TFrmSignaletique ecran;
    QElapsedTimer tPdf;
    ecran.AfficheApercu = [&](TRapport &rapport) {
        tPdf.start();
        const QString erreur = rapport.ExportePdf(pdf);
        if (!erreur.isEmpty())
            std::fprintf(stderr, "PDF: %s\n", qPrintable(erreur));
        m.Pages = int(rapport.Prepare().Pages.size());
        m.Pdf = ms(tPdf);
    };
    QElapsedTimer t;
    t.start();
    ImprimeFacture(ecran, eleves, QDate(p.AnneeScolaire, 10, 1), QDate(p.AnneeScolaire, 10, 31));
    m.Total = ms(t);
    m.Octets = QFileInfo(pdf).size();
    g.LibereCollections();
    g = TGlobalVar{};
    return m;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dossier;
    TestInteraction ui;
    const TMesure m300 = facture(300, dossier.path());
    std::printf("300 pupils: %.0f ms for the October invoice in one PDF (%d pages, %lld bytes), of which %.0f ms "
                "layout and PDF; %.2f ms per pupil\n",
                m300.Total, m300.Pages, m300.Octets, m300.Pdf, m300.Total / std::max(1, m300.Eleves));
    const TMesure m600 = facture(600, dossier.path());
    std::printf("600 pupils: %.0f ms for the October invoice in one PDF (%d pages, %lld bytes), of which %.0f ms "
                "layout and PDF; %.2f ms per pupil\n",
                m600.Total, m600.Pages, m600.Octets, m600.Pdf, m600.Total / std::max(1, m600.Eleves));
    const double ratio = (m600.Total / std::max(1, m600.Eleves)) / (m300.Total / std::max(1, m300.Eleves));
    std::printf("time per pupil, 600 against 300 pupils: ratio %.2f (limit 1.20) %s\n", ratio,
                ratio <= 1.2 ? "ok" : "TOO SLOW");
    if (!ui.Messages.isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(ui.Messages.mid(0, 5).join(QLatin1Char('\n'))));
    return ratio <= 1.2 ? 0 : 1;
}
