// The attendance import on the 600-pupil synthetic school with its year of
// readings loaded: step 1 (file read and analysed) and step 2 (readings added
// through the add rules, stored, file archived) for a file of 10,000 lines and
// one of 20,000. The readings of May and June are taken out of the database
// first, so that every line of the files is a new reading that is stored:
// 10,000 lines on school days of May, 20,000 on those of June and the end of
// May. Doubling the lines should at most double each step's time (within 20%).
#include "SyntheticSchool.h"
#include "TestDatabase.h"

#include "core/finance/ImportPresences.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Kalistra_Global.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

namespace {
double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Lines for the pupils' school days from the given days on: an arrival in
// morning care, a meal, an evening exit (Wednesdays: an exit at noon care).
QByteArray fichier(const TEcoleSynthetique &ecole, const std::vector<QDate> &jours, int nbLignes)
{
    QByteArray b;
    int n = 0;
    for (const QDate &jour : jours) {
        const QByteArray j = jour.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        for (const auto &e : ecole.Eleves) {
            const QByteArray code = QString(e.Matricule).remove(QLatin1Char('-')).toLatin1();
            const bool mercredi = jour.dayOfWeek() == 3;
            const QByteArray lignes[] = {code + ";1;" + j + ";0735;1\r\n", code + ";2;" + j + ";1200;1\r\n",
                                         code + ";1;" + j + (mercredi ? ";1250;2\r\n" : ";1710;2\r\n")};
            for (const QByteArray &l : lignes) {
                b += l;
                if (++n == nbLignes)
                    return b;
            }
        }
    }
    return b;
}

struct Mesure
{
    double Etape1 = 0;
    double Etape2 = 0;
    int Acceptees = 0;
    int Stockees = 0;
};

Mesure mesure(TGlobalVar &g, TestDatabase &base, const QString &chemin)
{
    Mesure m;
    TImportPresences import(g);
    const int avant = base.Scalar(QStringLiteral("SELECT COUNT(*) FROM PRESENCES")).toInt();
    // Step 1 three times, the best kept (it stores nothing).
    m.Etape1 = 1e300;
    for (int tour = 0; tour < 3; ++tour) {
        QElapsedTimer t;
        t.start();
        if (!import.ImporteFichierPresences(chemin)) {
            std::fprintf(stderr, "step 1 failed: %s\n", qPrintable(import.Messages().value(0).Texte));
            std::exit(2);
        }
        m.Etape1 = std::min(m.Etape1, ms(t));
    }
    m.Acceptees = int(import.PresencesAcceptees().size());
    QElapsedTimer t;
    t.start();
    if (!import.MemoriseEtArchive(chemin)) {
        std::fprintf(stderr, "step 2 failed: %s\n", qPrintable(import.Messages().value(0).Texte));
        std::exit(2);
    }
    m.Etape2 = ms(t);
    m.Stockees = base.Scalar(QStringLiteral("SELECT COUNT(*) FROM PRESENCES")).toInt() - avant;
    return m;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dossier;
    const QString conf = dossier.filePath(QStringLiteral("scolaro.conf"));
    {
        QSettings s(conf, QSettings::IniFormat);
        s.setValue(QStringLiteral("Presences/Dossier"), dossier.filePath(QStringLiteral("Presences")));
    }
    qputenv("SCOLARO_CONF", QFile::encodeName(conf));
    TestInteraction ui;

    TEcoleSynthetique ecole;
    TestDatabase base;
    ecole.Ecrit(base.Db());
    const int n = ecole.Parametres().AnneeScolaire;
    const QDate mai(n + 1, 5, 1);
    base.Exec(QStringLiteral("DELETE FROM PRESENCES WHERE DATE_RELEVE >= ?"), {mai});
    base.Exec(QStringLiteral("UPDATE OR INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (?, ?) "
                             "MATCHING (PARAMETRE_ID)"),
              {PARAM_ANNEE_SCOLAIRE, QString::number(n)});
    TGlobalVar &g = GlobalVar();
    ChargeParametresGlobaux(g, base.Db());
    ChargeTarifsGlobaux(g, base.Db());
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, n, base.Db()));
    g.DossierTemp = dossier.path();

    std::vector<QDate> joursMai, joursJuin;
    for (const QDate &d : ecole.JoursDeClasse())
        if (d.month() == 5)
            joursMai.push_back(d);
        else if (d.month() == 6)
            joursJuin.push_back(d);
    // The second file goes on where the first cannot have reached.
    std::vector<QDate> joursSecond;
    for (auto it = joursMai.rbegin(); it != joursMai.rbegin() + 2 && it != joursMai.rend(); ++it)
        joursSecond.insert(joursSecond.begin(), *it);
    joursSecond.insert(joursSecond.end(), joursJuin.begin(), joursJuin.end());
    std::printf("synthetic school: %zu pupils, %d readings loaded (May and June left empty: %zu and %zu school days)\n",
                ecole.Eleves.size(), g.Presences->Count(), joursMai.size(), joursJuin.size());

    const QString petit = dossier.filePath(QStringLiteral("petit/presences.txt"));
    const QString grand = dossier.filePath(QStringLiteral("grand/presences.txt"));
    for (const auto &[chemin, contenu] : {std::pair{petit, fichier(ecole, joursMai, 10000)},
                                          std::pair{grand, fichier(ecole, joursSecond, 20000)}}) {
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size())
            return 2;
    }
    const Mesure a = mesure(g, base, petit);
    const Mesure b = mesure(g, base, grand);
    std::printf("10000 lines: step 1 %.0f ms, step 2 %.0f ms (%d readings accepted, %d stored)\n", a.Etape1,
                a.Etape2, a.Acceptees, a.Stockees);
    std::printf("20000 lines: step 1 %.0f ms, step 2 %.0f ms (%d readings accepted, %d stored)\n", b.Etape1,
                b.Etape2, b.Acceptees, b.Stockees);
    const double r1 = b.Etape1 / a.Etape1, r2 = b.Etape2 / a.Etape2;
    const bool ok = r1 <= 2.4 && r2 <= 2.4;
    std::printf("doubling the lines: step 1 x%.2f, step 2 x%.2f (limit 2.40) %s\n", r1, r2, ok ? "ok" : "TOO SLOW");
    if (!ui.Messages.isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(ui.Messages.join(QLatin1Char('\n'))));
    g.LibereCollections();
    return ok ? 0 : 1;
}
