// Documents of the pupil record on the synthetic school of 300 and of 600
// pupils, each built from the loaded year, laid out and written to PDF:
// (a) the monthly care sheet of October (every pupil, three blocks);
// (b) the identification list of every pupil, with Codabar barcodes.
// Both must grow linearly with the pupils: time per pupil, 600 against 300,
// within 20% (limit 1.20). Best of three runs each.
#include "ElevesFixture.h"
#include "SyntheticSchool.h"
#include "TestDatabase.h"

#include "app/pupilfile/DocumentAccueilExtrascolaire.h"
#include "app/pupilfile/DocumentsIdentification.h"
#include "app/pupilfile/Frm_Signaletique.h"
#include "app/reports/Rapport.h"
#include "core/model/AccueilExtrascolaire.h"
#include "core/model/Classe_ActiviteEleve.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Builds a school in a fresh database, loads it into the global state, and times two printed
// documents and the data step of one of them. One screen object serves every print, and its
// preview callback writes the PDF and counts the pages. The program runs this for the two school
// sizes in turn, then compares the time per pupil and turns the result into the exit code. Both
// runs share GlobalVar(), so it is reset before loading and again at the end.
double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

struct TMesure
{
    // The times start at a huge value so that the first round always replaces it through std::min.
    double Accueil = 1e300, Liste = 1e300, DonneesAccueil = 1e300;
    int PagesAccueil = 0, PagesListe = 0;
    qint64 OctetsAccueil = 0, OctetsListe = 0;
};

TMesure mesure(int nbEleves, const QString &dossier)
{
    TEcoleSynthetiqueParametres p;
    p.NbEleves = nbEleves;
    TEcoleSynthetique ecole(p);
    TestDatabase base;
    ecole.Ecrit(base.Db());
    // The parameters must be in the database before ChargeParametresGlobaux reads them below.
    ElevesFixture::FixeParametre(base, PARAM_ANNEE_SCOLAIRE, QString::number(p.AnneeScolaire));
    ElevesFixture::FixeParametre(base, PARAM_ECOLE_NOM, QStringLiteral("École communale Saint-Joseph"));
    ElevesFixture::FixeParametre(base, PARAM_CODE_BARRE, QStringLiteral("1"));
    GlobalVar() = TGlobalVar{};
    TGlobalVar &g = GlobalVar();
    ChargeParametresGlobaux(g, base.Db());
    g.AnneeScolaire = p.AnneeScolaire;
    ChargeTarifsGlobaux(g, base.Db());
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, p.AnneeScolaire, base.Db()));

    TMesure m;
    TFrmSignaletique ecran;
    QString pdf;
    int pages = 0;
    // The callback holds pdf and pages by reference: pdf must name the target before each print
    // call, and pages is read back after it.
    ecran.AfficheApercu = [&pdf, &pages](TRapport &rapport) {
        // ExportePdf returns an empty string on success. A failure exits with 2, distinct from the
        // 1 of a ratio over the limit.
        if (!rapport.ExportePdf(pdf).isEmpty()) {
            std::fprintf(stderr, "PDF not written: %s\n", qPrintable(pdf));
            std::exit(2);
        }
        // This runs inside the print call, so its cost is part of the measured time.
        pages = int(rapport.Prepare().Pages.size());
    };
    QList<TEleve *> tous;
    for (int i = 0; i < g.Eleves->Count(); ++i)
        tous << g.Eleves->DonneEleve(i);
    // Keep this month equal to the 10 given to RemplitAccueilExtrascolaire, or the data time would
    // describe another sheet.
    ecran.MoisChoisi = 10;
    for (int tour = 0; tour < 3; ++tour) {
        pdf = dossier + QStringLiteral("/accueil-%1.pdf").arg(nbEleves);
        QElapsedTimer t;
        t.start();
        ImprimeAccueilExtrascolaire(ecran);
        m.Accueil = std::min(m.Accueil, ms(t));
        m.PagesAccueil = pages;
        m.OctetsAccueil = QFileInfo(pdf).size();
        // A new tree each round, so that no round fills one that already holds rows.
        TArbreRapport arbre;
        t.restart();
        RemplitAccueilExtrascolaire(arbre, *g.Eleves, *g.Presences, g.ActivitesEleves.get(), g.ModeActivites, 10,
                                    QString());
        m.DonneesAccueil = std::min(m.DonneesAccueil, ms(t));

        pdf = dossier + QStringLiteral("/liste-%1.pdf").arg(nbEleves);
        t.restart();
        ImprimeListeCodesBarres(ecran, tous);
        m.Liste = std::min(m.Liste, ms(t));
        m.PagesListe = pages;
        m.OctetsListe = QFileInfo(pdf).size();
    }
    // The loaded year is dropped while its database still exists; the pointers in tous must not be
    // used after this.
    GlobalVar() = TGlobalVar{};
    return m;
}
} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, which reads it; a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dossier;
    TestInteraction ui;
    // Each measure runs once (the layout and the PDF writer warmed up) before it counts.
    const TMesure m300 = mesure(300, dossier.path());
    const TMesure m600 = mesure(600, dossier.path());
    std::printf("(a) care sheet, October, 300 pupils: %.1f ms (%d pages, %lld bytes)\n", m300.Accueil, m300.PagesAccueil,
                m300.OctetsAccueil);
    std::printf("(a) care sheet, October, 600 pupils: %.1f ms (%d pages, %lld bytes)\n", m600.Accueil, m600.PagesAccueil,
                m600.OctetsAccueil);
    std::printf("(a) of which its data (calculators and tree): 300 pupils %.1f ms, 600 pupils %.1f ms\n",
                m300.DonneesAccueil, m600.DonneesAccueil);
    // For example, 300 ms for 300 pupils and 690 ms for 600 give 1.15 / 1.00 = 1.15, which passes;
    // 750 ms gives 1.25, which does not.
    const double ra = (m600.Accueil / 600) / (m300.Accueil / 300);
    std::printf("(a) care sheet per pupil, 600 against 300: ratio %.2f (limit 1.20) %s\n", ra, ra <= 1.2 ? "ok" : "TOO SLOW");
    std::printf("(b) identification list, 300 pupils: %.1f ms (%d pages, %lld bytes)\n", m300.Liste, m300.PagesListe,
                m300.OctetsListe);
    std::printf("(b) identification list, 600 pupils: %.1f ms (%d pages, %lld bytes)\n", m600.Liste, m600.PagesListe,
                m600.OctetsListe);
    const double rb = (m600.Liste / 600) / (m300.Liste / 300);
    std::printf("(b) identification list per pupil, 600 against 300: ratio %.2f (limit 1.20) %s\n", rb,
                rb <= 1.2 ? "ok" : "TOO SLOW");
    if (!ui.Messages.isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(ui.Messages.join(QLatin1Char('\n'))));
    // Both ratios must hold for exit code 0; the data time and the messages do not affect it.
    return ra <= 1.2 && rb <= 1.2 ? 0 : 1;
}
