// What the optimistic check of every save costs: 10,000 modified rows of a
// reading-sized table saved through a collection with the check and without
// it, in one run. Beside it, the two ways the check can be written (the row
// version the engine keeps, or every column compared with its value as read)
// as bare statements, and what reading the version adds to a load.
#include "TestDatabase.h"

#include "core/model/Distributor.h"
#include "core/model/Heure.h"
#include "core/model/Money.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kLignes = 100000;
// Should divide kLignes exactly, because the step between modified rows is the integer quotient.
// Here 100,000 / 10,000 gives 10, hence exactly 10,000 rows; 30,000 would give a step of 3 and
// 33,334 rows, and the printed count would no longer be true.
constexpr int kModifiees = 10000;
constexpr int kTours = 10; // even: each way goes first as often

// Same order as the table's columns after the key. The bare updates pair entry i with result
// column i + 1, so a column added or moved here must follow the CREATE TABLE, the loops that count
// to 9 and the index 6 used for MONTANT.
const char *const kColonnes[] = {"ELEVE_ID", "DATE_PRESENCE", "HEURE_ENTREE", "HEURE_SORTIE", "TYPE_PRESENCE",
                                 "SENS", "MONTANT", "CODE_IMPLANTATION", "FLG_MANUEL"};

// One row in memory. The key is not among these fields: it goes into the ID inherited from the
// base class.
class TLecture : public TBaseObject
{
public:
    int ELEVE_ID = 0;
    QDate DATE_PRESENCE;
    THeure HEURE_ENTREE;
    THeure HEURE_SORTIE;
    int TYPE_PRESENCE = 0;
    int SENS = 0;
    TMoney MONTANT;
    QString CODE_IMPLANTATION;
    bool FLG_MANUEL = false;
};

class TLectures : public TDistributorOf<TLecture>
{
public:
    // The flag is set before Create, which fills the collection. Create can reach the overrides
    // below because it is called from this class's own constructor body, not from a base
    // constructor.
    TLectures(const QSqlDatabase &db, bool verifie)
    {
        ConcurrencyCheck = verifie;
        Create(db);
    }

protected:
    void DefineSQL() override
    {
        // Ordering by key makes item i the row with PRESENCE_ID i + 1, so a step of 10 through the
        // items touches ids 1, 11, 21 and so on, the same rows that sauveNue selects.
        SelectSQL = QStringLiteral("SELECT * FROM BENCH_LECTURES ORDER BY PRESENCE_ID");
        KeyField = QStringLiteral("PRESENCE_ID");
        CounterName = QStringLiteral("*");
        TableName = QStringLiteral("BENCH_LECTURES");
    }
    void LoadFromQuery(QSqlQuery &q) override
    {
        const TRowReader c(q);
        // Only the key's position is looked up once; lit finds the other nine by name for each
        // row.
        const int id = c.Column("PRESENCE_ID");
        while (q.next()) {
            auto *r = new TLecture;
            r->ID = c.Int(id);
            lit(c, *r);
            AppendLoaded(r);
        }
    }
    // Refills an existing record through the same mapping as the load, so both read the columns
    // alike. The record's ID is left as it is.
    void ReadItem(const QSqlQuery &q, TBaseObject *record) override { lit(TRowReader(q), *static_cast<TLecture *>(record)); }
    // Gives the nine columns besides the key. The names must match those read by lit, or a value
    // would be loaded from one column and saved to another.
    void WriteItem(int index, TRowBuffer &row) override
    {
        const TLecture *r = Item(index);
        row.SetInt(QStringLiteral("ELEVE_ID"), r->ELEVE_ID);
        row.SetDate(QStringLiteral("DATE_PRESENCE"), r->DATE_PRESENCE);
        row.SetTime(QStringLiteral("HEURE_ENTREE"), r->HEURE_ENTREE);
        row.SetTime(QStringLiteral("HEURE_SORTIE"), r->HEURE_SORTIE);
        row.SetInt(QStringLiteral("TYPE_PRESENCE"), r->TYPE_PRESENCE);
        row.SetInt(QStringLiteral("SENS"), r->SENS);
        row.SetMoney(QStringLiteral("MONTANT"), r->MONTANT);
        row.SetText(QStringLiteral("CODE_IMPLANTATION"), r->CODE_IMPLANTATION);
        row.SetFlag(QStringLiteral("FLG_MANUEL"), r->FLG_MANUEL);
    }

private:
    // Shared by the load and by ReadItem. Columns are found by name, so it does not depend on
    // their order in the SELECT.
    static void lit(const TRowReader &c, TLecture &r)
    {
        r.ELEVE_ID = c.Int(c.Column("ELEVE_ID"));
        r.DATE_PRESENCE = c.Date(c.Column("DATE_PRESENCE"));
        r.HEURE_ENTREE = c.Heure(c.Column("HEURE_ENTREE"));
        r.HEURE_SORTIE = c.Heure(c.Column("HEURE_SORTIE"));
        r.TYPE_PRESENCE = c.Int(c.Column("TYPE_PRESENCE"));
        r.SENS = c.Int(c.Column("SENS"));
        r.MONTANT = c.Money(c.Column("MONTANT"));
        r.CODE_IMPLANTATION = c.Text(c.Column("CODE_IMPLANTATION"));
        r.FLG_MANUEL = c.Flag(c.Column("FLG_MANUEL"));
    }
};

// Prints what failed with the driver's message and ends the process with status 1, so callers need
// no path for going on after an error.
[[noreturn]] void echec(const QString &quoi, const QSqlError &e)
{
    std::fprintf(stderr, "%s\n%s\n", qPrintable(quoi), qPrintable(e.text()));
    std::exit(1);
}

void exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        echec(sql, q.lastError());
}

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The versions left behind by the last writes are collected (a full read, then
// a pause for the engine's background collector) before the next measure, so
// that no measure pays for the one before.
void calme(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM BENCH_LECTURES")))
        echec(QStringLiteral("calme"), q.lastError());
    // Fetching the one result row makes the count complete, and finish then releases the cursor
    // before the pause.
    q.next();
    q.finish();
    // The pause counts in no measure but sets the length of the run: a round calls this function
    // seven times, twice for each collection save and once for each bare update, hence 2.1 s of
    // sleep per round and 21 s over ten.
    QThread::msleep(300);
}

// Processor time of the whole process (the embedded engine works in it).
double msProcesseur()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // Seconds and nanoseconds are both brought to milliseconds: 2 s and 500,000,000 ns give 2,500.
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Loads the table, changes every tenth row (10,000 in all) and times the save;
// *processeur receives the processor time it took.
double sauveCollection(const QSqlDatabase &db, bool verifie, int tour, double *processeur)
{
    // Loaded afresh for each save, so the records hold the values and versions left by the
    // previous one; stale versions would make the check refuse the rows.
    TLectures lectures(db, verifie);
    for (int i = 0; i < lectures.Count(); i += kLignes / kModifiees) {
        TLecture *r = lectures.Item(i);
        // The caller numbers its saves 0 to 19, so the increase runs from 1 to 20 cents and is
        // never zero: each chosen row really changes.
        r->MONTANT += TMoney::FromCents(1 + tour);
        // One second more per save. Exits start between 16:00:00 and 16:09:59, so twenty saves
        // bring the latest to 16:10:19, far from midnight.
        r->HEURE_SORTIE = r->HEURE_SORTIE + THeure::FromHMS(0, 0, 1);
        lectures.Add(r);
    }
    // Absorbs the effects of the load and of the previous measure before the clocks start.
    calme(db);
    QElapsedTimer t;
    t.start();
    const double p0 = msProcesseur();
    lectures.Save();
    // Elapsed time is taken first, then processor time, and both before the closing pause, which
    // belongs to neither.
    const double d = ms(t);
    *processeur = msProcesseur() - p0;
    calme(db);
    return d;
}

// The same 10,000 updates as bare statements in one transaction: the
// statement with its check, values bound as a collection binds them.
double sauveNue(QSqlDatabase db, const QString &condition,
                const std::function<void(QSqlQuery &, QSqlQuery &)> &lieCondition, int tour)
{
    // Result positions matter below: 0 is the key, 1 to 9 the columns of kColonnes, 10 the row
    // version. The statement is executed before the timer, but its rows are fetched inside the
    // timed loop, a cost common to the three variants.
    QSqlQuery lecture(db);
    lecture.setForwardOnly(true);
    if (!lecture.exec(QStringLiteral("SELECT B.*, B.RDB$RECORD_VERSION FROM BENCH_LECTURES B "
                                     "WHERE MOD(PRESENCE_ID - 1, %1) = 0 ORDER BY PRESENCE_ID")
                          .arg(kLignes / kModifiees)))
        echec(QStringLiteral("lecture"), lecture.lastError());
    QStringList sets;
    for (const char *c : kColonnes)
        sets << QStringLiteral("%1 = ?").arg(QLatin1String(c));
    QElapsedTimer t;
    t.start();
    if (!db.transaction())
        echec(QStringLiteral("transaction"), db.lastError());
    {
        // The inner block destroys this statement before the commit.
        QSqlQuery q(db);
        // Markers are positional: nine new values, then the key, then whatever the condition adds.
        // The binds in the loop must keep that order.
        if (!q.prepare(QStringLiteral("UPDATE BENCH_LECTURES SET %1 WHERE PRESENCE_ID = ?%2")
                           .arg(sets.join(QStringLiteral(", ")), condition)))
            echec(QStringLiteral("prepare"), q.lastError());
        while (lecture.next()) {
            for (int i = 0; i < 9; ++i) {
                QVariant v = lecture.value(i + 1);
                // Index 6 is MONTANT, read at position 7. It is the one value changed; the other
                // eight are written back as read.
                if (i == 6) // MONTANT, bound as the collection binds money
                    v = (TMoney::FromSql(v) + TMoney::FromCents(1 + tour)).ToSql();
                q.addBindValue(v);
            }
            q.addBindValue(lecture.value(0));
            // Binds from the row as read, so a comparison of MONTANT uses the old amount and not
            // the increased one bound above.
            lieCondition(q, lecture);
            if (!q.exec())
                echec(QStringLiteral("update"), q.lastError());
            // The key is unique, so 1 is the one good answer. Zero would mean that the key or the
            // condition did not match, and the time would then cover updates that wrote nothing.
            if (q.numRowsAffected() != 1) {
                std::fprintf(stderr, "a row was not found\n");
                std::exit(1);
            }
        }
    }
    if (!db.commit())
        echec(QStringLiteral("commit"), db.lastError());
    // Taken after the commit, which is therefore part of the measure.
    const double d = ms(t);
    calme(db);
    return d;
}

// Reads every column of every row, with or without the version as an eleventh value. Preparing and
// executing the statement count in the time.
double charge(const QSqlDatabase &db, bool version)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(version ? QStringLiteral("SELECT B.*, B.RDB$RECORD_VERSION AS V FROM BENCH_LECTURES B")
                        : QStringLiteral("SELECT * FROM BENCH_LECTURES")))
        echec(QStringLiteral("charge"), q.lastError());
    qint64 somme = 0;
    while (q.next()) {
        for (int i = 0; i < 10; ++i)
            somme += q.value(i).toString().size();
        if (version)
            somme += q.value(10).toLongLong() & 1;
    }
    // Text sizes are never negative and the low bit of a version is 0 or 1, so the test holds and
    // the time is returned. It makes the result depend on the values read.
    return somme >= 0 ? ms(t) : 0;
}

} // namespace

// Status 0 or 2 depends on the collection's elapsed-time ratio alone; processor times, bare
// updates and loads are printed for comparison. An SQL error or an unmatched row in a bare update
// ends with 1.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestDatabase base;
    const QSqlDatabase db = base.Db();
    exec(db, QStringLiteral("CREATE TABLE BENCH_LECTURES (PRESENCE_ID INTEGER NOT NULL PRIMARY KEY, "
                            "ELEVE_ID INTEGER, DATE_PRESENCE DATE, HEURE_ENTREE TIME, HEURE_SORTIE TIME, "
                            "TYPE_PRESENCE INTEGER, SENS INTEGER, MONTANT DECIMAL(10,4), "
                            "CODE_IMPLANTATION VARCHAR(10), FLG_MANUEL INTEGER)"));
    // Values follow from i. For i = 700: key 701, pupil 251, date 2015-12-10, entry 07:01:40, exit
    // 16:01:40, type 1, direction 1, amount 0.7, code IMP1, flag 1. The flag is NULL in six rows
    // of seven.
    exec(db, QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN "
                 "WHILE (i < %1) DO BEGIN "
                 "INSERT INTO BENCH_LECTURES VALUES (:i + 1, MOD(:i, 450) + 1, "
                 "DATEADD(MOD(:i, 300) DAY TO DATE '2015-09-01'), "
                 "DATEADD(MOD(:i, 600) SECOND TO TIME '07:00:00'), "
                 "DATEADD(MOD(:i, 600) SECOND TO TIME '16:00:00'), MOD(:i, 4) + 1, MOD(:i, 2) + 1, "
                 "MOD(:i, 100000) / 1000.0, 'IMP' || MOD(:i, 3), IIF(MOD(:i, 7) = 0, 1, NULL)); "
                 "i = i + 1; END END")
                 .arg(kLignes));

    calme(db);
    // Rounds alternate which way goes first. Each measure is compared with
    // its partner of the same round, and the median of those ratios is kept:
    // a busy machine slows both of a pair alike.
    std::vector<double> avec, sans, nueSans, nueVersion, nueColonnes, chargeSans, chargeVersion;
    std::vector<double> rapport, rapportVersion, rapportColonnes, rapportCharge;
    std::vector<double> processeurAvec, processeurSans, rapportProcesseur;
    const auto rien = [](QSqlQuery &, QSqlQuery &) {};
    // Position 10 is the version at the end of sauveNue's SELECT.
    const auto version = [](QSqlQuery &q, QSqlQuery &l) { q.addBindValue(l.value(10)); };
    const auto colonnes = [](QSqlQuery &q, QSqlQuery &l) {
        for (int i = 0; i < 9; ++i)
            q.addBindValue(l.value(i + 1));
    };
    // IS NOT DISTINCT FROM treats two NULLs as equal. With a plain equals sign, the rows whose
    // FLG_MANUEL is NULL would match nothing and the run would stop at the first of them.
    QStringList commeLues;
    for (const char *c : kColonnes)
        commeLues << QStringLiteral(" AND %1 IS NOT DISTINCT FROM ?").arg(QLatin1String(c));
    for (int tour = 0; tour < kTours; ++tour) {
        const bool avecDAbord = tour % 2 == 0;
        double a = 0, b = 0, pa = 0, pb = 0;
        for (int k = 0; k < 2; ++k) {
            // Even rounds give true then false, odd rounds false then true. The results still land
            // in a for the check and b without it, whatever the order.
            const bool verifie = (k == 0) == avecDAbord;
            (verifie ? a : b) = sauveCollection(db, verifie, 2 * tour + k, verifie ? &pa : &pb);
        }
        avec.push_back(a);
        sans.push_back(b);
        rapport.push_back(a / b);
        processeurAvec.push_back(pa);
        processeurSans.push_back(pb);
        rapportProcesseur.push_back(pa / pb);
        const double n = sauveNue(db, QString(), rien, tour);
        const double v = sauveNue(db, QStringLiteral(" AND RDB$RECORD_VERSION = ?"), version, tour);
        const double c = sauveNue(db, commeLues.join(QString()), colonnes, tour);
        nueSans.push_back(n);
        nueVersion.push_back(v);
        nueColonnes.push_back(c);
        rapportVersion.push_back(v / n);
        rapportColonnes.push_back(c / n);
        const double l0 = charge(db, false), l1 = charge(db, true);
        chargeSans.push_back(l0);
        chargeVersion.push_back(l1);
        rapportCharge.push_back(l1 / l0);
    }
    // Takes a copy, so sorting leaves the caller's rounds in order. Ten values give the mean of
    // the fifth and sixth; an odd count takes the middle one twice. The list must not be empty.
    const auto mediane = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
    };
    // The geometric mean of the rounds' ratios: what going first or second in
    // a round adds cancels out over the rounds.
    const auto moyenne = [](const std::vector<double> &v) {
        // Averages logarithms, so opposite ratios balance: 2.0 and 0.5 give 1.0, where an
        // arithmetic mean would give 1.25. The ratios must be above zero and the list not empty.
        double somme = 0;
        for (double x : v)
            somme += std::log(x);
        return std::exp(somme / double(v.size()));
    };

    const double ratio = moyenne(rapport);
    std::printf("save %d modified rows of %d through a collection, optimistic check (row version): %.0f ms "
                "(median of %d)\n",
                kModifiees, kLignes, mediane(avec), kTours);
    std::printf("save %d modified rows of %d through a collection, no check: %.0f ms; check costs ratio %.3f "
                "(geometric mean of the rounds' ratios, limit 1.100)\n",
                kModifiees, kLignes, mediane(sans), ratio);
    std::printf("the same saves in processor time: with the check %.0f ms, without %.0f ms, ratio %.3f\n",
                mediane(processeurAvec), mediane(processeurSans), moyenne(rapportProcesseur));
    std::printf("bare updates x %d, no check: %.0f ms\n", kModifiees, mediane(nueSans));
    std::printf("bare updates x %d, row version compared: %.0f ms, ratio %.3f\n", kModifiees, mediane(nueVersion),
                moyenne(rapportVersion));
    std::printf("bare updates x %d, every column compared as read: %.0f ms, ratio %.3f\n", kModifiees,
                mediane(nueColonnes), moyenne(rapportColonnes));
    std::printf("load %d rows bare: %.0f ms; with the row version: %.0f ms, ratio %.3f\n", kLignes,
                mediane(chargeSans), mediane(chargeVersion), moyenne(rapportCharge));
    return ratio <= 1.10 ? 0 : 2;
}
