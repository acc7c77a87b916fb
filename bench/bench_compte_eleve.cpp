// The meal-account cash desk on the 600-pupil synthetic school whose
// accounts hold one school year of deposits with their breakdowns, then
// three: a class of 30 shown again and again, then a cash payment confirmed
// for each of its pupils (new), and once more (the day's payment changed).
// Medians of the elapsed time and of the process's CPU time; neither may grow
// with the payments stored (3 years against 1 within 20 %). The first
// showing, which reads the year's payments and every breakdown, is quoted
// apart: that read does grow with what is stored.
#include "MesureTemps.h"
#include "SyntheticCanteen.h"
#include "SyntheticSchool.h"
#include "TestDatabase.h"

#include "app/canteen/Frm_CompteEleve.h"
#include "app/ui/GrilleCellules.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_RepasPaiement.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Horloge.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace {

using MesureTemps::CpuNs;
using MesureTemps::Mediane;
using MesureTemps::Ms;

struct Mesure
{
    int paiements = 0, details = 0;
    double premier = 0;
    double affichage = 0, cpuAffichage = 0;
    double nouveau = 0, cpuNouveau = 0;
    double modification = 0, cpuModification = 0;
};

struct Chrono
{
    std::vector<std::int64_t> ecoule, cpu;
    template<typename F>
    void mesure(F f)
    {
        const qint64 c = CpuNs();
        QElapsedTimer t;
        t.start();
        f();
        ecoule.push_back(t.nsecsElapsed());
        cpu.push_back(CpuNs() - c);
    }
};

// The first class of at least 30 pupils.
void choisitClasse(TFrmCompteEleve &w)
{
    int item = 1;
    while (item < w.cmbClasse->count()
           && static_cast<TClasse *>(w.cmbClasse->itemData(item).value<void *>())->DonneNbEleves() < 30)
        ++item;
    w.cmbClasse->setCurrentIndex(item);
    w.cmbClasseChange();
}

Mesure mesure(const TEcoleSynthetique &ecole, const QSqlDatabase &db, const QDate &jour)
{
    const int n = ecole.Parametres().AnneeScolaire;
    TGlobalVar &g = GlobalVar();
    g = TGlobalVar{};
    ChargeParametresGlobaux(g, db);
    ChargeTarifsGlobaux(g, db);
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, n, db));
    Horloge::Fixe(QDateTime(jour, QTime(8, 0)));
    Mesure m;
    TFrmCompteEleve w;
    w.resize(1200, 900);
    w.show();
    QElapsedTimer t;
    t.start();
    choisitClasse(w);
    m.premier = Ms(t.nsecsElapsed());
    const TRepasPaiements *paiements = g.Eleves->DonneRepasPaiements();
    m.paiements = paiements->Count();
    m.details = paiements->DetailsLiquides().Count();

    Chrono affichage, nouveau, modification;
    for (int i = 0; i < 200; ++i)
        affichage.mesure([&] { w.cmbClasseChange(); });
    for (Chrono *c : {&nouveau, &modification})
        for (int ligne = 0; ligne < 30; ++ligne) {
            w.grdEleve->setCurrentCell(ligne, 0);
            w.btnAjouteArgentClick();
            w.btn10euro->click();
            w.btn20cent->click();
            w.btn5cent->click();
            c->mesure([&] { w.btnValiderClick(); });
        }
    m.affichage = Mediane(affichage.ecoule);
    m.cpuAffichage = Mediane(affichage.cpu);
    m.nouveau = Mediane(nouveau.ecoule);
    m.cpuNouveau = Mediane(nouveau.cpu);
    m.modification = Mediane(modification.ecoule);
    m.cpuModification = Mediane(modification.cpu);
    g = TGlobalVar{};
    Horloge::Fixe(QDateTime());
    return m;
}

void affiche(int annees, const Mesure &m)
{
    const char *s = annees > 1 ? "s" : "";
    std::printf("deposits of %d school year%s: %d payments and %d breakdowns in memory; first showing %.1f ms\n",
                annees, s, m.paiements, m.details, m.premier);
    std::printf("class of 30 shown, %d year%s: %.2f ms, %.2f ms CPU (medians of 200)\n", annees, s, m.affichage,
                m.cpuAffichage);
    std::printf("payment confirmed, new, %d year%s: %.2f ms, %.2f ms CPU (medians of 30)\n", annees, s, m.nouveau,
                m.cpuNouveau);
    std::printf("payment confirmed, changed, %d year%s: %.2f ms, %.2f ms CPU (medians of 30)\n", annees, s,
                m.modification, m.cpuModification);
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
    // A Sunday: no synthetic deposit on it, so that the desk's are its own.
    QDate jour(n + 1, 3, 1);
    while (jour.dayOfWeek() != 7)
        jour = jour.addDays(1);

    TDepotsSynthetiquesParametres p;
    p.PremiereAnnee = p.DerniereAnnee = n;
    EcritDepotsSynthetiques(db.Db(), ecole, p);
    const Mesure un = mesure(ecole, db.Db(), jour);
    // The two years before; what the first measure entered goes.
    QSqlQuery q(db.Db());
    q.prepare(QStringLiteral("DELETE FROM DETAIL_PAIEMENT_LIQUIDE WHERE REPAS_PAIEMENT_ID IN "
                             "(SELECT REPAS_PAIEMENT_ID FROM REPAS_PAIEMENT WHERE DATE_PAIEMENT = ?)"));
    q.addBindValue(jour);
    q.exec();
    q.prepare(QStringLiteral("DELETE FROM REPAS_PAIEMENT WHERE DATE_PAIEMENT = ?"));
    q.addBindValue(jour);
    q.exec();
    p.PremiereAnnee = n - 2;
    p.DerniereAnnee = n - 1;
    p.Graine += 1;
    EcritDepotsSynthetiques(db.Db(), ecole, p);
    const Mesure trois = mesure(ecole, db.Db(), jour);

    affiche(1, un);
    affiche(3, trois);
    std::printf("class shown, 3 years / 1 year: elapsed %.2f, CPU %.2f (limit 1.20)\n", trois.affichage / un.affichage,
                trois.cpuAffichage / un.cpuAffichage);
    std::printf("payment new, 3 years / 1 year: elapsed %.2f, CPU %.2f (limit 1.20)\n", trois.nouveau / un.nouveau,
                trois.cpuNouveau / un.cpuNouveau);
    std::printf("payment changed, 3 years / 1 year: elapsed %.2f, CPU %.2f (limit 1.20)\n",
                trois.modification / un.modification, trois.cpuModification / un.cpuModification);
    if (!ui.Messages.isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(ui.Messages.join(QLatin1String(" / "))));
    return 0;
}
