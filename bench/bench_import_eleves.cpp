// The SIEL pupil import and the school-year closing on the synthetic school
// holding five years of pupils (the 600 pupils of the current year, plus
// four earlier years in which most of them already were and others have
// left).
// (a) Step 2 of a 600-pupil file and of a file twice as long (three known
//     pupils for one new): the doubled file may cost at most 2.4 times the
//     first. The year load that follows is quoted apart.
// (b) The closing of the 600-pupil year against the same balances computed
//     bare in the same run: ratio at most 1.3.
// Each measure is the best of three rounds, each round on a fresh database.
#include "FichierSielEssai.h"
#include "SyntheticSchool.h"
#include "TestDatabase.h"

#include "core/finance/ImportEleves.h"
#include "core/model/CalculSolde.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

namespace {
constexpr int N = 2019;
constexpr int ANNEES_ANTERIEURES = 4;

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

void exec(const QSqlDatabase &db, const QString &sql, const QVariantList &valeurs = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : valeurs)
        q.addBindValue(v);
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(sql));
        std::exit(2);
    }
}

struct Ecole
{
    TEcoleSynthetique ecole{TEcoleSynthetiqueParametres{600, N, 20150901}};
    TestDatabase base;
    QStringList matricules; // every pupil of the five years
    Ecole()
    {
        ecole.Ecrit(base.Db());
        QVector<int> ids;
        for (const auto &e : ecole.Eleves) {
            ids << e.ID;
            matricules << e.Matricule;
        }
        GenereFraisSynthetiques(base.Db(), N, ids);
        // Earlier years: two pupils in three of the current year were there,
        // the others have left since.
        QSqlDatabase db = base.Db();
        db.transaction();
        int id = 100000, cle = 100000;
        for (int a = 1; a <= ANNEES_ANTERIEURES; ++a) {
            const int annee = N - a;
            for (std::size_t i = 0; i < ecole.Eleves.size(); ++i) {
                int eleve = ecole.Eleves[i].ID;
                if (i % 3 == 2) {
                    eleve = ++id;
                    const QString m = QStringLiteral("%1-%2").arg(annee).arg(eleve);
                    matricules << m;
                    exec(db, QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM, MATRICULE, CODE_POSTAL) "
                                            "VALUES (?, ?, 'Ancien', ?, 1000)"),
                         {eleve, QStringLiteral("PARTI%1").arg(eleve), m});
                }
                exec(db, QStringLiteral("INSERT INTO ELEVES_CLASSES (ELEVE_CLASSE_ID, ELEVE_ID, ANNEE_SCOLAIRE, "
                                        "CLASSE, SOUS_CLASSE, CODE_IMPLANTATION) VALUES (?, ?, ?, 'P1', 'A', 'A')"),
                     {++cle, eleve, annee});
            }
        }
        exec(db, QStringLiteral("UPDATE COUNTERS SET VALEUR = 200000 WHERE TABLE_NAME IN ('ELEVES', 'ELEVES_CLASSES')"));
        db.commit();
        exec(db, QStringLiteral("UPDATE OR INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (27, ?) "
                                "MATCHING (PARAMETRE_ID)"),
             {QString::number(N)});
    }
};

// A file of n pupils of year N + 1: three known pupils for one new.
std::vector<TEleveSiel> fichier(const Ecole &e, int n)
{
    QList<FichierSielEssai::TRangee> rangees;
    for (int i = 0; i < n; ++i) {
        const QString m = i % 4 == 3 ? QStringLiteral("NEUF-%1").arg(i) : e.matricules.at(i % e.matricules.size());
        FichierSielEssai::TRangee r = FichierSielEssai::Eleve(m, QStringLiteral("NOM%1").arg(i), QStringLiteral("Prénom"),
                                                              QStringLiteral("P%1").arg(1 + i % 6));
        r.DateControle = QStringLiteral("%1/09/01").arg(N + 1);
        r.Adresse = QStringLiteral("Rue de l'École");
        r.Numero = QStringLiteral("=\"%1\"").arg(i);
        rangees << r;
    }
    const QString chemin = FichierSielEssai::Ecrit(e.base.Dossier(), QStringLiteral("siel.csv"),
                                                   FichierSielEssai::Octets(rangees, FichierSielEssai::TDisposition::A));
    const TFichierSiel f = ChargeFichierSiel(chemin, TDispositionSiel::A, QString());
    QStringList anomalies;
    std::vector<TEleveSiel> eleves = LitElevesSiel(f, TDispositionSiel::A, LargeursColonnesEleves(e.base.Db()), anomalies);
    if (!anomalies.isEmpty() || int(eleves.size()) != n) {
        std::fprintf(stderr, "file refused: %s\n", qPrintable(anomalies.join(QLatin1Char('\n'))));
        std::exit(2);
    }
    return eleves;
}

void chargeAnnee(TGlobalVar &g, const Ecole &e, int annee)
{
    ChargeParametresGlobaux(g, e.base.Db());
    g.AnneeScolaire = AnneeScolaireDesParametres(g);
    ChargeTarifsGlobaux(g, e.base.Db());
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, annee, e.base.Db()));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestInteraction ui;
    bool ok = true;

    // (a) step 2, 600 then 1200 rows, and the year load after it.
    double etape2[2] = {1e300, 1e300};
    double rechargement = 1e300;
    int eleves = 0, affectations = 0;
    for (int tour = 0; tour < 3; ++tour) {
        for (int k = 0; k < 2; ++k) {
            Ecole e;
            const std::vector<TEleveSiel> f = fichier(e, 600 * (k + 1));
            QElapsedTimer t;
            t.start();
            const TResultatImportEleves r = ImporteElevesSiel(f, N + 1, e.base.Db());
            etape2[k] = std::min(etape2[k], ms(t));
            if (r.Crees + r.MisAJour != int(f.size()))
                ok = false;
            if (k == 0) {
                QSqlQuery q(e.base.Db());
                q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM ELEVES), (SELECT COUNT(*) FROM ELEVES_CLASSES) "
                                      "FROM RDB$DATABASE"));
                q.next();
                eleves = q.value(0).toInt();
                affectations = q.value(1).toInt();
                TGlobalVar g;
                ChargeParametresGlobaux(g, e.base.Db());
                ChargeTarifsGlobaux(g, e.base.Db());
                t.restart();
                InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, N + 1, e.base.Db()));
                rechargement = std::min(rechargement, ms(t));
                g.LibereCollections();
            }
        }
    }
    const double ratioImport = etape2[1] / etape2[0];
    std::printf("five years: %d pupils, %d class assignments after the 600-row import\n", eleves, affectations);
    std::printf("step 2, 600 rows:  %8.1f ms, %6.2f ms/row\n", etape2[0], etape2[0] / 600);
    std::printf("step 2, 1200 rows: %8.1f ms, %6.2f ms/row, ratio to 600 rows %.2f (at most 2.40)\n", etape2[1],
                etape2[1] / 1200, ratioImport);
    std::printf("year load after the import (quoted apart): %8.1f ms\n", rechargement);
    ok = ok && ratioImport <= 2.4;
    std::fflush(stdout);

    // (b) the closing against the bare balances.
    double cloture = 1e300, nu = 1e300;
    int lignes = 0;
    for (int tour = 0; tour < 3; ++tour) {
        Ecole e;
        TGlobalVar &g = GlobalVar();
        chargeAnnee(g, e, N);
        // Every pupil's fee lines read once, as the screens before the closing have.
        for (int i = 0; i < g.Eleves->Count(); ++i)
            g.Eleves->DonneEleve(i)->DonneFrais();
        QElapsedTimer t;
        t.start();
        TMoney somme;
        for (int i = 0; i < g.Eleves->Count(); ++i) {
            const TSoldeEleve s = SoldeEleve(*g.Eleves->DonneEleve(i));
            somme += s.CalculSolde(true, false) + s.CalculSolde(false, true) + s.CalculSolde(true, true);
        }
        nu = std::min(nu, ms(t));
        t.restart();
        ClotureAnneeScolaire(g, e.base.Db());
        cloture = std::min(cloture, ms(t));
        QSqlQuery q(e.base.Db());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM BALANCE"));
        q.next();
        lignes = q.value(0).toInt();
        if (g.AnneeScolaire != N + 1 || lignes != g.Eleves->Count())
            ok = false;
        if (tour == 0)
            std::printf("balances of the year: sum of the three %s\n", qPrintable(somme.Format()));
        g = TGlobalVar{};
    }
    const double ratioCloture = cloture / nu;
    std::printf("closing, %d pupils: %8.1f ms; the same balances bare: %8.1f ms; ratio %.2f (at most 1.30)\n", lignes,
                cloture, nu, ratioCloture);
    ok = ok && ratioCloture <= 1.3;
    return ok ? 0 : 2;
}
