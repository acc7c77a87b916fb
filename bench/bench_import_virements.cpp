// The bank statement import: step 1 (a Direct Net export read, normalised and
// matched with the stored lines) and step 2 (new lines stored one save each,
// then booked by their communications) for an export of 10,000 lines against
// a school year that already holds 10,000 booked statement lines, then the
// same with 20,000 and 20,000. One line in ten of each export is already
// stored, nine in ten are new and name a pupil. Doubling both should at most
// double each step's time (within 20%): the duplicate test and the booking
// must not walk every stored line for each row. Step 1 is also measured on
// both sizes in turn, best of several rounds (see etape1EnAlternance).
#include "ElevesFixture.h"
#include "TestDatabase.h"

#include "core/finance/Communication.h"
#include "core/finance/ImportVirements.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Extrait.h"
#include "core/model/Kalistra_Global.h"
#include "core/model/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>
#include <sys/resource.h>

namespace {
constexpr int ANNEE = 2025;
constexpr int ELEVES = 500;

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// What the process has done so far: processor time of all its threads (the
// embedded engine's included) and write calls (pages written to the file).
struct TCompteurs
{
    double CpuMs = 0;
    long long Ecritures = 0;
    static TCompteurs Lit()
    {
        TCompteurs c;
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        c.CpuMs = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
        QFile io(QStringLiteral("/proc/self/io"));
        if (io.open(QIODevice::ReadOnly))
            for (const QByteArray &ligne : io.readAll().split('\n'))
                if (ligne.startsWith("syscw:"))
                    c.Ecritures = ligne.mid(6).trimmed().toLongLong();
        return c;
    }
};

QString communication(int eleve, int mois)
{
    const QString base = QStringLiteral("%1%2%3%4")
                             .arg(eleve, 5, 10, QLatin1Char('0'))
                             .arg(mois, 2, 10, QLatin1Char('0'))
                             .arg(ANNEE % 100, 2, 10, QLatin1Char('0'))
                             .arg(1);
    return Communication::EncadreCommunication(Communication::ChiffresAvecCle(base));
}

// The i-th payment of the synthetic year: payer, date, cents, communication, account.
struct TPaiement
{
    QString Donneur;
    QDate Date;
    int Cents;
    QString Communication;
    QString Compte;
    int Eleve;
};
TPaiement paiement(int i)
{
    const int eleve = 1 + i % ELEVES;
    const int mois = 1 + i % 12;
    return {QStringLiteral("Parent %1").arg(eleve), QDate(ANNEE, 9, 1).addDays(i % 300), 1000 + i,
            communication(eleve, mois), QStringLiteral("BE%1").arg(eleve, 14, 10, QLatin1Char('0')), eleve};
}

struct Mesure
{
    double Etape1 = 0;
    double Etape2 = 0;
    double Cpu2 = 0;
    long long Ecritures2 = 0;
    int Nouveaux = 0;
    QStringList Status;
};

// A stored year of n booked lines and an export of n lines, the year loaded.
struct TBanc
{
    int n = 0;
    TestDatabase base;
    QString chemin;
    TGlobalVar g;
    ~TBanc() { g.LibereCollections(); }
};

std::unique_ptr<TBanc> prepare(int n, const QString &dossier)
{
    auto banc = std::make_unique<TBanc>();
    banc->n = n;
    TestDatabase &base = banc->base;
    for (int e = 1; e <= ELEVES; ++e) {
        ElevesFixture::InsereEleve(base, e, QStringLiteral("ELEVE%1").arg(e), QStringLiteral("Prénom"),
                                   QStringLiteral("M%1").arg(e));
        ElevesFixture::InsereAffectation(base, e, e, ANNEE, QStringLiteral("P1"), QStringLiteral("A"), QString());
    }
    ElevesFixture::FixeParametre(base, 27, QString::number(ANNEE));
    // The stored year: payments 0 .. n-1, each booked to its pupil.
    {
        QSqlDatabase db = base.Db();
        db.transaction();
        QSqlQuery x(db), f(db);
        x.prepare(QStringLiteral("INSERT INTO EXTRAITS (EXTRAIT_ID, DONNEUR_ORDRE, DATE_VIREMENT, MONTANT, "
                                 "COMMUNICATION, NUM_CPT_DONNEUR, ANNEE_SCOLAIRE, TYPE_RESPONSABLE) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, 0)"));
        f.prepare(QStringLiteral("INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ANNEE_SCOLAIRE, ELEVE_ID, REMARQUE, "
                                 "MONTANT_VERSE, MOIS, EXTRAIT_ID, TYPE_FAMILLE_FRAIS) VALUES (?, ?, ?, 'x', ?, 1, ?, 2)"));
        for (int i = 0; i < n; ++i) {
            const TPaiement p = paiement(i);
            const QString montant = TMoney::FromCents(p.Cents).ToPlainText();
            x.addBindValue(i + 1);
            x.addBindValue(p.Donneur);
            x.addBindValue(p.Date);
            x.addBindValue(montant);
            x.addBindValue(p.Communication);
            x.addBindValue(p.Compte);
            x.addBindValue(ANNEE);
            f.addBindValue(i + 1);
            f.addBindValue(ANNEE);
            f.addBindValue(p.Eleve);
            f.addBindValue(montant);
            f.addBindValue(i + 1);
            if (!x.exec() || !f.exec()) {
                std::fprintf(stderr, "fixture failed\n");
                std::exit(2);
            }
        }
        db.commit();
        base.Exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = ? WHERE TABLE_NAME IN ('EXTRAITS', 'FRAIS_ELEVE')"),
                  {n + 1});
    }
    // The export: the last tenth of the stored payments, then new ones.
    QByteArray contenu;
    for (int i = 0; i < 13; ++i)
        contenu += "Belfius;Extrait;\r\n";
    for (int k = 0; k < n; ++k) {
        const TPaiement p = paiement(k < n / 10 ? n - n / 10 + k : n + k);
        contenu += ("x;" + p.Date.toString(QStringLiteral("dd/MM/yyyy")) + ";x;x;" + p.Compte + QLatin1Char(';')
                    + p.Donneur + ";x;x;x;x;" + TMoney::FromCents(p.Cents).ToText(2) + ";x;x;x;" + p.Communication
                    + "\r\n")
                       .toLatin1();
    }
    const QString chemin = dossier + QStringLiteral("/export%1.csv").arg(n);
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(contenu) != contenu.size())
        std::exit(2);
    fichier.close();
    banc->chemin = chemin;

    TGlobalVar &g = banc->g;
    ChargeParametresGlobaux(g, base.Db());
    ChargeTarifsGlobaux(g, base.Db());
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, ANNEE, base.Db()));
    return banc;
}

// Step 1 alone, for each size in turn, round after round, each fresh as a
// user's first step 1 after opening the screen (the statement-to-pupil map
// read again): the best of its rounds. Step 1 takes a few hundred
// milliseconds, and measured once, minutes apart, the two sizes met different
// spells of this shared machine.
std::vector<double> etape1EnAlternance(const std::vector<std::unique_ptr<TBanc>> &bancs, int tours)
{
    std::vector<double> meilleurs(bancs.size(), 1e300);
    for (int tour = 0; tour < tours; ++tour)
        for (size_t k = 0; k < bancs.size(); ++k) {
            TBanc &b = *bancs[k];
            b.g.Eleves->ExtraitsPerimes = true;
            TImportVirements import(b.g);
            import.Ouvre();
            QElapsedTimer t;
            t.start();
            import.Etape1(b.chemin);
            meilleurs[k] = std::min(meilleurs[k], ms(t));
        }
    return meilleurs;
}

// Steps 1 and 2 once, as the user runs them.
Mesure mesure(TBanc &banc)
{
    const int n = banc.n;
    TestDatabase &base = banc.base;
    TGlobalVar &g = banc.g;
    const QString &chemin = banc.chemin;
    Mesure m;
    {
        TImportVirements import(g);
        import.Ouvre();
        QElapsedTimer t;
        t.start();
        import.Etape1(chemin);
        m.Etape1 = ms(t);
        for (const auto &r : import.Rangs())
            m.Nouveaux += r->Nouveau ? 1 : 0;
        const TCompteurs avant = TCompteurs::Lit();
        t.restart();
        import.Etape2();
        m.Etape2 = ms(t);
        const TCompteurs apres = TCompteurs::Lit();
        m.Cpu2 = apres.CpuMs - avant.CpuMs;
        m.Ecritures2 = apres.Ecritures - avant.Ecritures;
        m.Status = import.Status();
    }
    const int stockes = base.Scalar(QStringLiteral("SELECT COUNT(*) FROM EXTRAITS")).toInt();
    const int frais = base.Scalar(QStringLiteral("SELECT COUNT(*) FROM FRAIS_ELEVE")).toInt();
    if (stockes != n + m.Nouveaux || frais != n + m.Nouveaux) {
        std::fprintf(stderr, "wrong result: %d lines, %d fee lines\n", stockes, frais);
        std::exit(2);
    }
    return m;
}

void affiche(int n, const Mesure &m)
{
    std::printf("%d lines against %d stored: step 1 %.0f ms, step 2 %.0f ms (%d new; %s)\n", n, n, m.Etape1, m.Etape2,
                m.Nouveaux, qPrintable(m.Status.mid(1).join(QLatin1Char(' '))));
    // Step 2 waits mostly on the disk (every commit is written through):
    // its processor time and its writes tell the work from the waiting.
    std::printf("  step 2: processor %.0f ms, %lld writes (%.1f a new line)\n", m.Cpu2, m.Ecritures2,
                double(m.Ecritures2) / std::max(1, m.Nouveaux));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dossier;
    TestInteraction ui;
    // A smaller size may be given for a quick look: bench_import_virements 2000.
    const int n = argc > 1 ? std::max(100, atoi(argv[1])) : 10000;
    std::vector<double> alternes;
    {
        std::vector<std::unique_ptr<TBanc>> bancs;
        bancs.push_back(prepare(n, dossier.path()));
        bancs.push_back(prepare(2 * n, dossier.path()));
        alternes = etape1EnAlternance(bancs, 9);
    }
    std::printf("step 1 alone, both sizes in turn, best of 9: %d lines %.0f ms, %d lines %.0f ms, x%.2f (limit 2.40)\n",
                n, alternes[0], 2 * n, alternes[1], alternes[1] / alternes[0]);
    // Step 2 writes, taking keys from the counters of the first database
    // opened: one size at a time.
    Mesure a, b;
    {
        const auto banc = prepare(n, dossier.path());
        a = mesure(*banc);
    }
    affiche(n, a);
    {
        const auto banc = prepare(2 * n, dossier.path());
        b = mesure(*banc);
    }
    affiche(2 * n, b);
    std::printf("doubling both: step 2 processor time x%.2f\n", b.Cpu2 / a.Cpu2);
    const double r1 = alternes[1] / alternes[0], r2 = b.Etape2 / a.Etape2;
    const bool ok = r1 <= 2.4 && r2 <= 2.4;
    std::printf("doubling both: step 1 x%.2f (in turn; once each x%.2f), step 2 x%.2f (limit 2.40) %s\n", r1,
                b.Etape1 / a.Etape1, r2, ok ? "ok" : "TOO SLOW");
    if (!ui.Messages.isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(ui.Messages.join(QLatin1Char('\n'))));
    return ok ? 0 : 1;
}
