// The school-year load on the 600-pupil synthetic school.
// (a) The load (every collection of the year built aside, then put in place)
//     against bare QSqlQuery loops over the same SELECTs reading every column,
//     in the same run: ratio at most 1.5.
// (b) From the creation of the main window to its filled pupil tree (settings,
//     tariffs, school year, tree).
#include "SyntheticSchool.h"
#include "TestDatabase.h"

#include "core/model/Classe_Activite.h"
#include "core/model/Classe_ActiviteEleve.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Classe_PresenceParticuliere.h"
#include "core/model/Classe_TarifGarderie.h"
#include "core/model/Kalistra_Global.h"
#include "app/shell/Main.h"
#include "SyntheticFees.h"
#include "core/model/Classe_Frais.h"
#include "core/model/Classe_GroupeFrais.h"
#include "core/model/Classe_Paiement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>

namespace {
// Fractional milliseconds from the nanosecond count, so that short runs keep their decimals.
double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// A statement with its positional values, held as copies: the list outlives the collections it was
// taken from, which each timed load replaces.
struct Requete
{
    QString sql;
    QVariantList valeurs;
};

// The SELECT of every collection the load built.
QList<Requete> requetesDeLAnnee(const TGlobalVar &g)
{
    // Needs a loaded year: g.Eleves is followed without a check for its two inner collections.
    QList<Requete> r;
    // A collection that is null is skipped, and its SELECT is then missing from the bare loops
    // too.
    auto ajoute = [&r](const TDistributor *d) {
        if (d)
            r.append({d->SelectSQL, d->SelectParams});
    };
    ajoute(g.Eleves->ElevesClasses());
    ajoute(g.Eleves->Implantations());
    ajoute(g.Eleves.get());
    ajoute(g.Presences.get());
    ajoute(g.PresencesParticulieres.get());
    ajoute(g.Activites.get());
    ajoute(g.ActivitesEleves.get());
    ajoute(g.Paiements.get());
    ajoute(g.ListeFrais.get());
    ajoute(g.GroupesFrais.get());
    return r;
}

// The same SELECTs, each row read column by column and nothing kept.
qint64 bouclesNues(const QSqlDatabase &db, const QList<Requete> &requetes, qint64 &lignes)
{
    // The count of non-null values gives every column read a visible use; lignes starts again at
    // zero on each call, so the caller gets the rows of one pass and not of all rounds.
    qint64 somme = 0;
    lignes = 0;
    for (const Requete &r : requetes) {
        QSqlQuery q(db);
        // Must be set before the query runs; it spares the result set a cache for moving
        // backwards, which would weigh on the bare side.
        q.setForwardOnly(true);
        // A SELECT that fails ends the program with code 2, since leaving it out would make the
        // bare loops look faster and falsify the ratio.
        if (!q.prepare(r.sql)) {
            std::fprintf(stderr, "prepare: %s\n", qPrintable(r.sql));
            std::exit(2);
        }
        for (const QVariant &v : r.valeurs)
            q.addBindValue(v);
        if (!q.exec()) {
            std::fprintf(stderr, "exec: %s\n", qPrintable(r.sql));
            std::exit(2);
        }
        // Taken once per statement: the column count is the same for all of its rows.
        const int n = q.record().count();
        while (q.next()) {
            ++lignes;
            // value(i) makes the driver hand over each column as a QVariant, even when it is null.
            for (int i = 0; i < n; ++i)
                somme += q.value(i).isNull() ? 0 : 1;
        }
    }
    return somme;
}

// Overwrites the parameter when its number is already there and inserts it otherwise, so it works
// whether or not the database came with a default.
void fixeParametre(TestDatabase &db, int numero, const QString &valeur)
{
    db.Exec(QStringLiteral("UPDATE OR INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (?, ?) "
                           "MATCHING (PARAMETRE_ID)"),
            {numero, valeur});
}
} // namespace

// Part (a) alone decides the exit code: 0 within the limit, 1 above it. A query that fails in the
// bare loops ends the run with 2, and the start-up time of part (b) is only printed.
int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform plugin when built. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dossier;
    // Native settings of both scopes go to the temporary directory, so the run neither depends on
    // the settings of the account nor changes them.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dossier.path() + "/utilisateur");
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dossier.path() + "/systeme");
    TestInteraction ui;

    TEcoleSynthetique ecole;
    TestDatabase base;
    ecole.Ecrit(base.Db());
    const int n = ecole.Parametres().AnneeScolaire;
    QVector<int> ids;
    for (const auto &e : ecole.Eleves)
        ids << e.ID;
    const TFraisSynthetiques frais = GenereFraisSynthetiques(base.Db(), n, ids);
    std::printf("fees: %d catalogue fees, %d fee lines, %d monthly payments, %d statement lines\n", frais.NbFrais,
                frais.NbLignes, frais.NbPaiements, frais.NbExtraits);
    // Stored before the global settings are loaded from the same database just below.
    fixeParametre(base, PARAM_ANNEE_SCOLAIRE, QString::number(n));

    TGlobalVar &g = GlobalVar();
    ChargeParametresGlobaux(g, base.Db());
    ChargeTarifsGlobaux(g, base.Db());
    // A first load warms the page cache for both sides and gives the SELECTs.
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, n, base.Db()));
    // Taken once from this first load and used again in every round, so both sides keep to the
    // same statements.
    const QList<Requete> requetes = requetesDeLAnnee(g);
    std::printf("synthetic school: %zu pupils, %d readings, %d marks, %d enrolments, %zu SELECTs\n",
                ecole.Eleves.size(), g.Presences->Count(), g.PresencesParticulieres->Count(),
                g.ActivitesEleves->Count(), size_t(requetes.size()));

    // Larger than any real time, so the first round always replaces it.
    double meilleurChargement = 1e300, meilleurNu = 1e300;
    qint64 lignes = 0, valeurs = 0;
    // Both sides are timed in each round, next to each other, and each keeps its own minimum; the
    // two minima may come from different rounds.
    for (int tour = 0; tour < 3; ++tour) {
        QElapsedTimer t;
        t.start();
        valeurs = bouclesNues(base.Db(), requetes, lignes);
        meilleurNu = std::min(meilleurNu, ms(t));
        t.restart();
        InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, n, base.Db()));
        meilleurChargement = std::min(meilleurChargement, ms(t));
    }
    // With a best load of 120 ms and best bare loops of 90 ms the ratio is 1.33, which passes; at
    // 150 ms it would be 1.67 and the program would return 1.
    const double ratio = meilleurChargement / meilleurNu;
    std::printf("(a) year load %.0f ms; bare QSqlQuery loops %.0f ms (%lld rows, %lld values); ratio %.2f "
                "(limit 1.50) %s\n",
                meilleurChargement, meilleurNu, (long long)lignes, (long long)valeurs, ratio,
                ratio <= 1.5 ? "ok" : "TOO SLOW");
    g.LibereCollections();

    // (b) The program's start-up on that database, up to the filled tree.
    const QString conf = dossier.path() + "/scolaro.conf";
    {
        // The inner block matters: the QSettings destructor writes the file out, so it is complete
        // on disk before the start-up rounds begin.
        QSettings s(conf, QSettings::IniFormat);
        // In server mode the database is given by its name here and its host in the native user
        // settings, which land in the temporary directory set at the top of main. Otherwise the
        // path of the file is enough.
        if (TestDatabase::ModeServeur()) {
            s.setValue(QStringLiteral("Base/Nom"), base.Chemin());
            QSettings u(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brelimar"),
                        QStringLiteral("Kalistra"));
            u.setValue(QStringLiteral("Serveur"), base.Hote());
        } else {
            s.setValue(QStringLiteral("Base/Fichier"), base.Chemin());
        }
        s.setValue(QStringLiteral("Base/Utilisateur"), TestDatabase::Utilisateur());
        s.setValue(QStringLiteral("Base/MotDePasse"), TestDatabase::MotDePasse());
    }
    // Set before the first module and window are built, and left in place for all the rounds.
    qputenv("SCOLARO_CONF", QFile::encodeName(conf));
    double meilleurDemarrage = 1e300;
    int noeuds = 0;
    for (int tour = 0; tour < 3; ++tour) {
        // Each round starts from a default global state. The reset stands before the timer, so
        // letting go of the previous round's data is not counted.
        GlobalVar() = TGlobalVar{};
        QElapsedTimer t;
        t.start();
        // Declared before the window, which is built on it: at the end of the round the window is
        // destroyed first and the module after it.
        TDataModule1 module;
        TFrmMain w(module);
        w.resize(1280, 800);
        w.show();
        // Read as soon as show() returns and before the nodes are counted. No event loop is run
        // here, so work put off until one runs is not in the figure.
        const double d = ms(t);
        noeuds = 0;
        // The iterator visits the items of every depth, not just the top level. The count restarts
        // each round, so the one printed is that of the last round.
        for (QTreeWidgetItemIterator it(w.tvEleve); *it; ++it)
            ++noeuds;
        meilleurDemarrage = std::min(meilleurDemarrage, d);
        w.close();
    }
    // Messages gathered during the run are shown for information and leave the exit code alone.
    if (!ui.Messages.isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(ui.Messages.join(QLatin1Char('\n'))));
    std::printf("(b) program start to filled tree: %.0f ms (%d nodes)\n", meilleurDemarrage, noeuds);
    return ratio <= 1.5 ? 0 : 1;
}
