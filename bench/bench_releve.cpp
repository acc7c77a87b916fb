// The fees and payments page of the pupil record rebuilt for every pupil of
// the synthetic school, at 300 and 600 pupils: the time per pupil must not
// grow with the school, since a pupil's lines read only that pupil's fee
// lines, payments and readings. Printed: the lines alone (no window), and the
// page with its grid.
#include "SyntheticSchool.h"
#include "TestDatabase.h"

#include "ElevesFixture.h"
#include "app/pupilfile/Frm_Signaletique.h"
#include "app/pupilfile/PageFraisPaiements.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Kalistra_Global.h"
#include "core/model/ReleveFraisPaiements.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

namespace {
double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

double meilleurDeTrois(const std::function<void()> &travail)
{
    double meilleur = 1e300;
    for (int tour = 0; tour < 3; ++tour) {
        QElapsedTimer t;
        t.start();
        travail();
        meilleur = std::min(meilleur, ms(t));
    }
    return meilleur;
}

struct Mesure
{
    int eleves = 0;
    int lignes = 0;       // lines of the statements, all pupils
    double premier = 0;   // ms per pupil, first build (fee lines read)
    double releve = 0;    // ms per pupil, the lines alone
    double page = 0;      // ms per pupil, the page and its grid
};

Mesure mesure(int nbEleves)
{
    TEcoleSynthetiqueParametres p;
    p.NbEleves = nbEleves;
    TEcoleSynthetique ecole(p);
    TestDatabase base;
    ecole.Ecrit(base.Db());
    ecole.EcritFrais(base.Db());
    ElevesFixture::FixeParametre(base, PARAM_ANNEE_SCOLAIRE, QString::number(p.AnneeScolaire));
    ElevesFixture::FixeParametre(base, PARAM_PRIX_REPAS_MATERNEL, QStringLiteral("3"));
    ElevesFixture::FixeParametre(base, PARAM_PRIX_REPAS_PRIMAIRE, QStringLiteral("3,50"));

    TGlobalVar &g = GlobalVar();
    g = TGlobalVar{};
    ChargeParametresGlobaux(g, base.Db());
    ChargeTarifsGlobaux(g, base.Db());
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, p.AnneeScolaire, base.Db()));
    Mesure m;
    {
        TFrmSignaletique ecran;
        ecran.resize(1100, 700);
        ecran.show();
        auto *page = ecran.findChild<TPageFraisPaiements *>();
        if (!page) {
            std::fprintf(stderr, "no fees and payments page\n");
            std::exit(2);
        }
        TEleves &eleves = *g.Eleves;
        m.eleves = eleves.Count();
        auto pageDeChacun = [&] {
            for (int i = 0; i < eleves.Count(); ++i) {
                g.EleveCourant = eleves.DonneEleve(i);
                page->AfficheFraisPaiements(g.EleveCourant);
            }
        };
        QElapsedTimer t;
        t.start();
        pageDeChacun();
        m.premier = ms(t) / m.eleves;
        m.page = meilleurDeTrois(pageDeChacun) / m.eleves;
        m.releve = meilleurDeTrois([&] {
                       int lignes = 0;
                       TReleveFraisPaiements r;
                       for (int i = 0; i < eleves.Count(); ++i) {
                           r.Construit(eleves.DonneEleve(i));
                           lignes += r.NbLignes();
                       }
                       m.lignes = lignes;
                   })
                   / m.eleves;
        ecran.close();
    }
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
    TestInteraction ui;
    const Mesure petite = mesure(300);
    const Mesure grande = mesure(600);
    for (const Mesure &m : {petite, grande})
        std::printf("fees and payments page, %d pupils (%d lines): first build %.3f ms/pupil, lines alone "
                    "%.3f ms/pupil, page with its grid %.3f ms/pupil\n",
                    m.eleves, m.lignes, m.premier, m.releve, m.page);
    const double ratioReleve = grande.releve / petite.releve;
    const double ratioPage = grande.page / petite.page;
    std::printf("per-pupil ratio 600 against 300 pupils: lines alone %.2f, page %.2f (limit 1.20)\n", ratioReleve,
                ratioPage);
    return ratioPage <= 1.2 && ratioReleve <= 1.2 ? 0 : 2;
}
