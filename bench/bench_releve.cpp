// The fees and payments page of the pupil record rebuilt for every pupil of
// the synthetic school, at 300 and 600 pupils: the time per pupil must not
// grow with the school, since a pupil's lines read only that pupil's fee
// lines, payments and readings. Printed: the lines alone (no window), and the
// page with its grid. Both sizes are measured in turn, best of several rounds.
#include "Chronometre.h"
#include "EcoleChargee.h"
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
#include <memory>

namespace {
constexpr int TOURS = 9;

struct Mesure
{
    int eleves = 0;
    int lignes = 0;           // lines of the statements, all pupils
    double premier = 0;       // ms per pupil, first build (fee lines read)
    double releve = 1e300;    // ms per pupil, the lines alone
    double page = 1e300;      // ms per pupil, the page and its grid
};

// A school and its figures.
struct TEcole : TEcoleChargee
{
    Mesure m;
};

std::unique_ptr<TEcole> prepare(int nbEleves)
{
    auto e = std::make_unique<TEcole>();
    ChargeEcole(*e, nbEleves, true);
    e->m.eleves = e->g.Eleves->Count();
    return e;
}

// The page of every pupil of the school whose state is GlobalVar().
void pageDeChacun(TPageFraisPaiements &page)
{
    TGlobalVar &g = GlobalVar();
    TEleves &eleves = *g.Eleves;
    for (int i = 0; i < eleves.Count(); ++i) {
        g.EleveCourant = eleves.DonneEleve(i);
        page.AfficheFraisPaiements(g.EleveCourant);
    }
    g.EleveCourant = nullptr;
}

// One round of both figures on the school whose state is GlobalVar().
void tour(Mesure &m, TPageFraisPaiements &page)
{
    using Chronometre::Ms;
    QElapsedTimer t;
    t.start();
    pageDeChacun(page);
    m.page = std::min(m.page, Ms(t) / m.eleves);
    TEleves &eleves = *GlobalVar().Eleves;
    t.restart();
    int lignes = 0;
    TReleveFraisPaiements r;
    for (int i = 0; i < eleves.Count(); ++i) {
        r.Construit(eleves.DonneEleve(i));
        lignes += r.NbLignes();
    }
    m.releve = std::min(m.releve, Ms(t) / m.eleves);
    m.lignes = lignes;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestInteraction ui;
    std::unique_ptr<TEcole> ecoles[] = {prepare(300), prepare(600)};
    {
        std::swap(GlobalVar(), ecoles[0]->g);
        TFrmSignaletique ecran;
        ecran.resize(1100, 700);
        ecran.show();
        auto *page = ecran.findChild<TPageFraisPaiements *>();
        if (!page) {
            std::fprintf(stderr, "no fees and payments page\n");
            return 2;
        }
        std::swap(GlobalVar(), ecoles[0]->g);
        // The first build reads each pupil's fee lines: once a school.
        for (auto &e : ecoles) {
            std::swap(GlobalVar(), e->g);
            QElapsedTimer t;
            t.start();
            pageDeChacun(*page);
            e->m.premier = Chronometre::Ms(t) / e->m.eleves;
            std::swap(GlobalVar(), e->g);
        }
        for (int n = 0; n < TOURS; ++n)
            for (auto &e : ecoles) {
                std::swap(GlobalVar(), e->g);
                tour(e->m, *page);
                std::swap(GlobalVar(), e->g);
            }
        ecran.close();
    }
    for (auto &e : ecoles) {
        e->g.LibereCollections();
        e->g = TGlobalVar{};
    }
    const Mesure &petite = ecoles[0]->m;
    const Mesure &grande = ecoles[1]->m;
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
