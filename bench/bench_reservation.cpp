// The meal-order screen on the 600-pupil synthetic school whose canteen holds
// one school year of orders and tickets, then three: a class of 30 gets a
// month of orders through the click path (a hot meal ticked for each pupil on
// each school day), then the month is stepped through day by day. Time per
// click and per day shown, as medians of the elapsed time and of the CPU time
// of the process (the engine runs in it; its CPU time does not count the waits
// of a busy machine's disk and processors); neither may grow with the orders
// stored (3 years against 1 within 20 %).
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
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <set>

namespace {

using MesureTemps::CpuNs;
using MesureTemps::Mediane;
using MesureTemps::Ms;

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
    g = TGlobalVar{};
    Horloge::Fixe(QDateTime());
    return m;
}

void affiche(int annees, const Mesure &m)
{
    const char *s = annees > 1 ? "s" : "";
    std::printf("orders stored: %d (%d school year%s); first showing of the class %.1f ms\n", m.commandes, annees, s,
                m.premierAffichage);
    std::printf("click, %d year%s of orders: %.2f ms per click, %.2f ms CPU (medians of %d)\n", annees, s,
                m.parClic, m.cpuClic, m.clics);
    std::printf("day shown, %d year%s of orders: %.2f ms per day, %.2f ms CPU (medians of %d)\n", annees, s,
                m.parJour, m.cpuJour, m.jours);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestInteraction ui;
    TestDatabase db;
    const TEcoleSynthetique ecole;
    ecole.Ecrit(db.Db());
    const int n = ecole.Parametres().AnneeScolaire;
    CantineFixture::FixeParametre(db, PARAM_PRIX_REPAS_MATERNEL, QStringLiteral("2,80"));
    CantineFixture::FixeParametre(db, PARAM_PRIX_REPAS_PRIMAIRE, QStringLiteral("3,10"));

    // The school year until the end of February; then the two years before it.
    TCantineSynthetiqueParametres p;
    p.PremiereAnnee = p.DerniereAnnee = n;
    p.Jusquau = QDate(n + 1, 3, 1);
    int commandes = EcritCantineSynthetique(db.Db(), ecole, p).NbCommandes;
    const Mesure un = mesure(ecole, db.Db(), commandes);
    commandes += un.clics;
    p.PremiereAnnee = n - 2;
    p.DerniereAnnee = n - 1;
    p.Jusquau = QDate();
    commandes += EcritCantineSynthetique(db.Db(), ecole, p).NbCommandes;
    // The second measure enters the same months: what the first one entered
    // goes, with the tickets it used.
    QSqlQuery q(db.Db());
    q.exec(QStringLiteral("SELECT COUNT(*) FROM COMMANDE WHERE DATE_COMMANDE >= '%1-03-01'").arg(n + 1));
    q.next();
    const int entrees = q.value(0).toInt();
    q.exec(QStringLiteral("DELETE FROM TICKET WHERE DATE_ACHAT IS NULL AND DATE_UTILISATION >= '%1-03-01'").arg(n + 1));
    q.exec(QStringLiteral("UPDATE TICKET SET DATE_UTILISATION = NULL WHERE DATE_UTILISATION >= '%1-03-01'").arg(n + 1));
    q.exec(QStringLiteral("DELETE FROM COMMANDE WHERE DATE_COMMANDE >= '%1-03-01'").arg(n + 1));
    commandes -= entrees;
    const Mesure trois = mesure(ecole, db.Db(), commandes);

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
