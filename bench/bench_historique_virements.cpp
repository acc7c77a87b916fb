// The history page of the bank statement screen: the full list of a school
// year of 10,000 statement lines, half of them booked, over 500 pupils, then
// 20,000 lines over 1,000 pupils. Doubling both should at most double the
// time (within 20%): the pupil of each line comes from a map read once, never
// from a walk of the fee lines. Also the time from "Attribuer" in the manual
// assignment dialog to the next line shown.
#include "ElevesFixture.h"
#include "TestDatabase.h"

#include "app/finance/Frm_AttributionVersement.h"
#include "app/finance/Frm_Virement.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_GroupeFrais.h"
#include "core/model/Kalistra_Global.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int ANNEE = 2025;

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

struct Mesure
{
    double Historique = 0;
    double Attribution = 0;
    int Rangs = 0;
};

Mesure mesure(int n, int eleves)
{
    TestDatabase base;
    {
        QSqlDatabase db = base.Db();
        db.transaction();
        for (int e = 1; e <= eleves; ++e) {
            ElevesFixture::InsereEleve(base, e, QStringLiteral("ELEVE%1").arg(e), QStringLiteral("Prénom"),
                                       QStringLiteral("M%1").arg(e));
            ElevesFixture::InsereAffectation(base, e, e, ANNEE, QStringLiteral("P1"), QStringLiteral("A"), QString());
        }
        QSqlQuery x(db), f(db);
        x.prepare(QStringLiteral("INSERT INTO EXTRAITS (EXTRAIT_ID, DONNEUR_ORDRE, DATE_VIREMENT, MONTANT, "
                                 "COMMUNICATION, NUM_CPT_DONNEUR, ANNEE_SCOLAIRE, TYPE_RESPONSABLE, FLG_IGNORE) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0)"));
        f.prepare(QStringLiteral("INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ANNEE_SCOLAIRE, ELEVE_ID, REMARQUE, "
                                 "MONTANT_VERSE, MOIS, EXTRAIT_ID, TYPE_FAMILLE_FRAIS) VALUES (?, ?, ?, 'x', ?, 0, ?, 0)"));
        for (int i = 1; i <= n; ++i) {
            const QString montant = TMoney::FromCents(1000 + i).ToPlainText();
            x.addBindValue(i);
            x.addBindValue(QStringLiteral("Parent %1").arg(i));
            x.addBindValue(QDate(ANNEE, 9, 1).addDays(i % 300));
            x.addBindValue(montant);
            x.addBindValue(QStringLiteral("communication %1").arg(i));
            x.addBindValue(QStringLiteral("BE%1").arg(i, 14, 10, QLatin1Char('0')));
            x.addBindValue(ANNEE);
            bool ok = x.exec();
            if (ok && i % 2 == 0) {
                f.addBindValue(i);
                f.addBindValue(ANNEE);
                f.addBindValue(1 + i % eleves);
                f.addBindValue(montant);
                f.addBindValue(i);
                ok = f.exec();
            }
            if (!ok) {
                std::fprintf(stderr, "fixture failed\n");
                std::exit(2);
            }
        }
        db.commit();
        base.Exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = ? WHERE TABLE_NAME IN ('EXTRAITS', 'FRAIS_ELEVE')"),
                  {n + 1});
    }
    ElevesFixture::FixeParametre(base, 27, QString::number(ANNEE));
    TGlobalVar &g = GlobalVar();
    ChargeParametresGlobaux(g, base.Db());
    g.AnneeScolaire = ANNEE;
    ChargeTarifsGlobaux(g, base.Db());
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, ANNEE, base.Db()));
    Mesure m;
    {
        TFrmVirement f;
        f.MontreAttribution = [](TFrmAttributionVirement &) {};
        f.show(); // the first list, with the statement lines read
        QElapsedTimer t;
        g.Eleves->ExtraitsPerimes = true; // as after a step 2: the map is read again
        t.start();
        f.AfficheHistorique();
        m.Historique = ms(t);
        m.Rangs = f.DCTreeGrid1->topLevelItemCount();
        if (m.Rangs != n || f.NbComptabilises != n / 2) {
            std::fprintf(stderr, "wrong list: %d rows, %d booked\n", m.Rangs, f.NbComptabilises);
            std::exit(2);
        }
        // An unknown line in the middle of the list, booked from the dialog.
        int rang = n / 2; // row i holds line i + 1; odd lines are unknown
        if ((rang + 1) % 2 == 0)
            ++rang;
        f.DCTreeGrid1->setCurrentItem(f.DCTreeGrid1->topLevelItem(rang));
        TFrmAttributionVirement d(f, g.Eleves.get(), g.GroupesFrais.get(), &f);
        d.AfficheExtrait(f.Historique().Rangs().at(std::size_t(f.RangHistoriqueSelectionne())).Extrait);
        d.show();
        d.LUCombo1->setCurrentIndex(3);
        const TExtrait *avant = d.Extrait;
        t.restart();
        d.Button3->click();
        m.Attribution = ms(t);
        if (d.Extrait == avant || f.NbComptabilises != n / 2 + 1) {
            std::fprintf(stderr, "assignment not done\n");
            std::exit(2);
        }
    }
    g = TGlobalVar{};
    return m;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestInteraction ui;
    // A smaller size may be given for a quick look: bench_historique_virements 2000.
    const int n = argc > 1 ? std::max(100, atoi(argv[1])) : 10000;
    const Mesure a = mesure(n, 500);
    std::printf("%d lines (half booked), 500 pupils: history %.0f ms; Attribuer to next line %.1f ms\n", n,
                a.Historique, a.Attribution);
    std::fflush(stdout);
    const Mesure b = mesure(2 * n, 1000);
    std::printf("%d lines (half booked), 1000 pupils: history %.0f ms; Attribuer to next line %.1f ms\n", 2 * n,
                b.Historique, b.Attribution);
    const double r = b.Historique / a.Historique;
    const bool ok = r <= 2.4;
    std::printf("doubling both: history x%.2f (limit 2.40) %s\n", r, ok ? "ok" : "TOO SLOW");
    if (!ui.Messages.isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(ui.Messages.join(QLatin1Char('\n'))));
    return ok ? 0 : 1;
}
