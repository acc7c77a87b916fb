// Loading a year of attendance-sized rows through a collection, against a bare
// forward-only query over the same SELECT, and looking every row up by key.
#include "TestDatabase.h"

#include "core/model/Distributor.h"
#include "core/model/Heure.h"
#include "core/model/Money.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

namespace {

constexpr int kLignes = 300000;

// Used by both ways of loading, so they fetch the same data. The bare load reads by position, 0
// for the key to 9 for FLG_MANUEL: changing the order here means changing chargeNue too.
const QString kSelect = QStringLiteral(
    "SELECT PRESENCE_ID, ELEVE_ID, DATE_PRESENCE, HEURE_ENTREE, HEURE_SORTIE, TYPE_PRESENCE, SENS, "
    "MONTANT, CODE_IMPLANTATION, FLG_MANUEL FROM BENCH_PRESENCES");

class TLigne : public TBaseObject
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

class TLignes : public TDistributorOf<TLigne>
{
public:
    // Create loads the rows, so constructing the object is the whole operation that main times.
    explicit TLignes(const QSqlDatabase &db) { Create(db); }

protected:
    void DefineSQL() override
    {
        SelectSQL = kSelect;
        KeyField = QStringLiteral("PRESENCE_ID");
        CounterName = QStringLiteral("BENCH_PRESENCES");
        TableName = QStringLiteral("BENCH_PRESENCES");
    }
    void LoadFromQuery(QSqlQuery &q) override
    {
        // The ten positions are resolved once, before the loop. Looking the names up for each row
        // would repeat that work 300,000 times and weigh on the ratio to the bare load.
        const TRowReader c(q);
        const int id = c.Column("PRESENCE_ID"), eleve = c.Column("ELEVE_ID"), date = c.Column("DATE_PRESENCE"),
                  entree = c.Column("HEURE_ENTREE"), sortie = c.Column("HEURE_SORTIE"),
                  type = c.Column("TYPE_PRESENCE"), sens = c.Column("SENS"), montant = c.Column("MONTANT"),
                  code = c.Column("CODE_IMPLANTATION"), manuel = c.Column("FLG_MANUEL");
        while (q.next()) {
            auto *r = new TLigne;
            r->ID = c.Int(id);
            r->ELEVE_ID = c.Int(eleve);
            r->DATE_PRESENCE = c.Date(date);
            r->HEURE_ENTREE = c.Heure(entree);
            r->HEURE_SORTIE = c.Heure(sortie);
            r->TYPE_PRESENCE = c.Int(type);
            r->SENS = c.Int(sens);
            r->MONTANT = c.Money(montant);
            r->CODE_IMPLANTATION = c.Text(code);
            r->FLG_MANUEL = c.Flag(manuel);
            // The record is created here and handed to the collection, which FindById later
            // searches by the ID set above.
            AppendLoaded(r);
        }
    }
    // Rows are only loaded and searched in this program, so these two do nothing. Saving through
    // this class would first need a real WriteItem.
    void WriteItem(int, TRowBuffer &) override {}
    void ReadItem(const QSqlQuery &, TBaseObject *) override {}
};

void exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// The same work a collection does per row, without the collection.
double chargeNue(const QSqlDatabase &db, qint64 &controle)
{
    // Started before the query is built, so preparing and executing the SELECT count here as they
    // do in the collection's time.
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(kSelect)) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
    // Each value is converted and added in, so the conversions have a result that leaves the
    // function through controle.
    qint64 somme = 0;
    while (q.next()) {
        somme += q.value(0).toInt();
        somme += q.value(1).toInt();
        somme += q.value(2).toDate().day();
        somme += q.value(3).toTime().msecsSinceStartOfDay();
        somme += q.value(4).toTime().msecsSinceStartOfDay();
        somme += q.value(5).toInt();
        somme += q.value(6).toInt();
        // The column has four decimals, so the factor 10,000 turns an amount into a whole number:
        // 0.7 becomes 7000. Rounding absorbs the inexact binary form of the double.
        somme += qRound64(q.value(7).toDouble() * 10000);
        somme += q.value(8).toString().size();
        // A NULL flag converts to 0 and so adds nothing.
        somme += q.value(9).toInt() == 1;
    }
    controle = somme;
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestDatabase base;
    const QSqlDatabase db = base.Db();
    exec(db, QStringLiteral("CREATE TABLE BENCH_PRESENCES (PRESENCE_ID INTEGER NOT NULL PRIMARY KEY, "
                            "ELEVE_ID INTEGER, DATE_PRESENCE DATE, HEURE_ENTREE TIME, HEURE_SORTIE TIME, "
                            "TYPE_PRESENCE INTEGER, SENS INTEGER, MONTANT DECIMAL(10,4), "
                            "CODE_IMPLANTATION VARCHAR(10), FLG_MANUEL INTEGER)"));
    QElapsedTimer remplissage;
    remplissage.start();
    // Keys run from 1 to kLignes without a gap, which the two searches below rely on. The 300
    // dates go from 2015-09-01 to 2016-06-26, with 1,000 rows each.
    exec(db, QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN "
                 "WHILE (i < %1) DO BEGIN "
                 "INSERT INTO BENCH_PRESENCES VALUES (:i + 1, MOD(:i, 450) + 1, "
                 "DATEADD(MOD(:i, 300) DAY TO DATE '2015-09-01'), "
                 "DATEADD(MOD(:i, 600) SECOND TO TIME '07:00:00'), "
                 "DATEADD(MOD(:i, 600) SECOND TO TIME '16:00:00'), MOD(:i, 4) + 1, MOD(:i, 2) + 1, "
                 "MOD(:i, 100000) / 1000.0, 'IMP' || MOD(:i, 3), IIF(MOD(:i, 7) = 0, 1, NULL)); "
                 "i = i + 1; END END")
                 .arg(kLignes));
    const double msRemplissage = double(remplissage.nsecsElapsed()) / 1e6;

    // Alternate the two ways twice and keep the best of each, so that the
    // page cache favours neither.
    double nue = 1e300, collection = 1e300;
    qint64 controle = 0;
    std::unique_ptr<TLignes> lignes;
    for (int tour = 0; tour < 3; ++tour) {
        nue = std::min(nue, chargeNue(db, controle));
        // Frees the previous round's 300,000 records before the timer starts. Without it, the
        // assignment below would destroy them inside the measured time.
        lignes.reset();
        QElapsedTimer t;
        t.start();
        lignes = std::make_unique<TLignes>(db);
        collection = std::min(collection, double(t.nsecsElapsed()) / 1e6);
    }
    // A short load would look fast, so the count is checked before any ratio is worked out.
    if (lignes->Count() != kLignes) {
        std::fprintf(stderr, "loaded %d rows instead of %d\n", lignes->Count(), kLignes);
        return 1;
    }

    QElapsedTimer t;
    t.start();
    qint64 trouves = 0;
    // Every key exists, so each search must succeed; the bool adds 1 to the count when it does.
    for (int id = 1; id <= kLignes; ++id)
        trouves += lignes->FindById(id) != nullptr;
    const double recherche = double(t.nsecsElapsed()) / 1e6;
    // Again, with the index already built by the first sweep.
    t.restart();
    qint64 retrouves = 0;
    // Goes through the same keys from last to first.
    for (int id = kLignes; id >= 1; --id)
        retrouves += lignes->FindById(id) != nullptr;
    // This key is one past the last, so the search must return null. If it found a row, the count
    // would be 300,001 and the check below would fail.
    retrouves += lignes->FindById(kLignes + 1) != nullptr; // absent
    const double rechercheIndexee = double(t.nsecsElapsed()) / 1e6;
    if (trouves != kLignes || retrouves != kLignes) {
        std::fprintf(stderr, "found %lld rows instead of %d\n", trouves, kLignes);
        return 1;
    }

    std::printf("fill %d rows (EXECUTE BLOCK): %.0f ms\n", kLignes, msRemplissage);
    std::printf("load bare QSqlQuery: %.0f ms\n", nue);
    std::printf("load TDistributor: %.0f ms, ratio to bare %.2f (limit 1.30)\n", collection, collection / nue);
    std::printf("FindById x %d, first sweep (builds the index): %.1f ms, ratio to load %.3f (limit 0.100)\n",
                kLignes, recherche, recherche / collection);
    std::printf("FindById x %d, index built: %.1f ms, ratio to load %.3f\n", kLignes, rechercheIndexee,
                rechercheIndexee / collection);
    // Both limits must hold. With a bare load of 500 ms and a collection load of 600 ms the ratio
    // is 1.20, which passes, and the first sweep must then stay under 60 ms. The second sweep is
    // printed but decides nothing.
    return (collection / nue <= 1.3 && recherche / collection < 0.1) ? 0 : 2;
}
