// The meal-order screen on the 600-pupil synthetic school whose canteen holds
// one school year of orders and tickets, then three: a class of 30 gets a
// month of orders through the click path (a hot meal ticked for each pupil on
// each school day), then the month is stepped through day by day. Time per
// click and per day shown, as medians of the elapsed time and of the CPU time
// of the process (the engine runs in it; its CPU time does not count the waits
// of a busy machine's disk and processors); neither may grow with the orders
// stored (3 years against 1 within 20 %). Each figure is the best of several
// rounds in which the two canteens take turns.
#include "BaseFigee.h"
#include "CantineFixture.h"
#include "MesureTemps.h"
#include "SyntheticCanteen.h"
#include "SyntheticSchool.h"
#include "TestDatabase.h"

#include "app/canteen/Frm_Reservation.h"
#include "core/model/Classe_Commande.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Horloge.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

namespace {

using MesureTemps::CpuNs;
using MesureTemps::Mediane;
using MesureTemps::Ms;

// Rounds, the two canteens taking turns in each, each round on a fresh copy
// (the clicks store orders and take keys): measured one after the other,
// minutes apart, the two sizes met different spells of a shared machine.
constexpr int TOURS = 4;

struct Mesure
{
    int commandes = 0;
    int clics = 0;
    int jours = 0;
    double parClic = 0, cpuClic = 0;
    double parJour = 0, cpuJour = 0;
    double premierAffichage = 0;
};

// The screen on the first class of at least 30 pupils.
void choisitClasse(TFrmReservation &w)
{
    int item = 1;
    while (item < w.cmbClasse->count()
           && static_cast<TClasse *>(w.cmbClasse->itemData(item).value<void *>())->DonneNbEleves() < 30)
        ++item;
    w.cmbClasse->setCurrentIndex(item);
    w.cmbClasseChange();
}

// Two months of orders entered (March and May of the year's second half),
// then each stepped through.
Mesure mesure(const TEcoleSynthetique &ecole, const QSqlDatabase &db, int commandes)
{
    const int n = ecole.Parametres().AnneeScolaire;
    TGlobalVar &g = GlobalVar();
    g = TGlobalVar{};
    ChargeParametresGlobaux(g, db);
    ChargeTarifsGlobaux(g, db);
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, n, db));
    const std::set<QDate> ecole2(ecole.JoursDeClasse().begin(), ecole.JoursDeClasse().end());
    Mesure m;
    m.commandes = commandes;
    std::vector<std::int64_t> clics, jours, cpuClics, cpuJours;
    bool premier = true;
    for (const int mois : {3, 5}) {
        const QDate debut(n + 1, mois, 1), fin = debut.addMonths(1).addDays(-1);
        Horloge::Fixe(QDateTime(debut, QTime(8, 0)));
        {
            TFrmReservation w;
            w.resize(1200, 900);
            w.show();
            QElapsedTimer t;
            t.start();
            choisitClasse(w); // the first time, the orders and the class's tickets are read here
            if (premier)
                m.premierAffichage = Ms(t.nsecsElapsed());
            premier = false;
            for (QDate jour = debut; jour <= fin; jour = w.Jour()) {
                if (ecole2.count(jour))
                    for (int ligne = 0; ligne < 30; ++ligne) {
                        const qint64 cpu = CpuNs();
                        t.restart();
                        w.grdEleveClickCell(ligne, 1);
                        clics.push_back(t.nsecsElapsed());
                        cpuClics.push_back(CpuNs() - cpu);
                    }
                w.btnAvanceDateClick();
            }
        }
        // The month again, day by day, with the orders just entered.
        TFrmReservation w;
        w.resize(1200, 900);
        w.show();
        choisitClasse(w);
        QElapsedTimer t;
        while (w.Jour() < fin) {
            const qint64 cpu = CpuNs();
            t.start();
            w.btnAvanceDateClick();
            jours.push_back(t.nsecsElapsed());
            cpuJours.push_back(CpuNs() - cpu);
        }
    }
    m.clics = int(clics.size());
    m.jours = int(jours.size());
    m.parClic = Mediane(clics);
    m.parJour = Mediane(jours);
    m.cpuClic = Mediane(cpuClics);
    m.cpuJour = Mediane(cpuJours);
    const int tenues = g.Eleves->DonneCommandes()->Count();
    if (tenues != commandes + m.clics)
        std::fprintf(stderr, "expected %d orders, %d held\n", commandes + m.clics, tenues);
    g.LibereCollections();
    g = TGlobalVar{};
    Horloge::Fixe(QDateTime());
    return m;
}

// Each figure the best of its rounds.
void garde(Mesure &meilleure, const Mesure &m, bool premier)
{
    if (premier) {
        meilleure = m;
        return;
    }
    meilleure.parClic = std::min(meilleure.parClic, m.parClic);
    meilleure.cpuClic = std::min(meilleure.cpuClic, m.cpuClic);
    meilleure.parJour = std::min(meilleure.parJour, m.parJour);
    meilleure.cpuJour = std::min(meilleure.cpuJour, m.cpuJour);
    meilleure.premierAffichage = std::min(meilleure.premierAffichage, m.premierAffichage);
}

void affiche(int annees, const Mesure &m)
{
    const char *s = annees > 1 ? "s" : "";
    std::printf("orders stored: %d (%d school year%s); first showing of the class %.1f ms\n", m.commandes, annees, s,
                m.premierAffichage);
    std::printf("click, %d year%s of orders: %.2f ms per click, %.2f ms CPU (medians of %d, best of %d rounds)\n",
                annees, s, m.parClic, m.cpuClic, m.clics, TOURS);
    std::printf("day shown, %d year%s of orders: %.2f ms per day, %.2f ms CPU (medians of %d, best of %d rounds)\n",
                annees, s, m.parJour, m.cpuJour, m.jours, TOURS);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestInteraction ui;
    const TEcoleSynthetique ecole;
    const int n = ecole.Parametres().AnneeScolaire;
    // The school year until the end of February; then the two years before it
    // added to a copy: each canteen kept closed, every round on a fresh copy.
    std::unique_ptr<TBaseFigee> cantines[2];
    int commandes[2] = {0, 0};
    TCantineSynthetiqueParametres p;
    {
        auto db = std::make_unique<TestDatabase>();
        ecole.Ecrit(db->Db());
        CantineFixture::FixeParametre(*db, PARAM_PRIX_REPAS_MATERNEL, QStringLiteral("2,80"));
        CantineFixture::FixeParametre(*db, PARAM_PRIX_REPAS_PRIMAIRE, QStringLiteral("3,10"));
        p.PremiereAnnee = p.DerniereAnnee = n;
        p.Jusquau = QDate(n + 1, 3, 1);
        commandes[0] = EcritCantineSynthetique(db->Db(), ecole, p).NbCommandes;
        cantines[0] = std::make_unique<TBaseFigee>(std::move(db));
    }
    {
        auto db = cantines[0]->Copie();
        p.PremiereAnnee = n - 2;
        p.DerniereAnnee = n - 1;
        p.Jusquau = QDate();
        commandes[1] = commandes[0] + EcritCantineSynthetique(db->Db(), ecole, p).NbCommandes;
        cantines[1] = std::make_unique<TBaseFigee>(std::move(db));
    }
    Mesure meilleures[2];
    for (int tour = 0; tour < TOURS; ++tour)
        for (int k = 0; k < 2; ++k) {
            const auto db = cantines[k]->Copie();
            garde(meilleures[k], mesure(ecole, db->Db(), commandes[k]), tour == 0);
        }
    const Mesure &un = meilleures[0];
    const Mesure &trois = meilleures[1];

    affiche(1, un);
    affiche(3, trois);
    std::printf("click, 3 years / 1 year: elapsed %.2f, CPU %.2f (limit 1.20)\n", trois.parClic / un.parClic,
                trois.cpuClic / un.cpuClic);
    std::printf("day shown, 3 years / 1 year: elapsed %.2f, CPU %.2f (limit 1.20)\n", trois.parJour / un.parJour,
                trois.cpuJour / un.cpuJour);
    if (!ui.Messages.isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(ui.Messages.join(QLatin1String(" / "))));
    return 0;
}
