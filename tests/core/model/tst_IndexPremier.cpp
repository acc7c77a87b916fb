#include "core/model/IndexPremier.h"

#include <QTest>

namespace {
struct TEnreg : TBaseObject
{
    explicit TEnreg(int id, int cle) : Cle(cle) { ID = id; }
    int Cle;
};

// A collection kept in memory only: the index never touches the database.
class TListe : public TDistributorOf<TEnreg>
{
public:
    TEnreg *Trouve(int cle) const
    {
        return m_index.Trouve(*this, cle, [](const TEnreg *e) { return e->Cle; }, false);
    }

protected:
    void WriteItem(int, TRowBuffer &) override {}
    void DefineSQL() override {}
    void LoadFromQuery(QSqlQuery &) override {}
    void ReadItem(const QSqlQuery &, TBaseObject *) override {}

private:
    TIndexPremier<TEnreg, int> m_index;
};
} // namespace

class TestIndexPremier : public QObject
{
    Q_OBJECT
private slots:
    // Records removed and others added until the list has its old size and
    // its old last record again: the index must not take it for unchanged.
    void removalsThenAddsBackToTheSameShape()
    {
        TListe liste;
        auto *a = liste.Add(new TEnreg(1, 10));
        auto *b = liste.Add(new TEnreg(2, 20));
        auto *c = liste.Add(new TEnreg(3, 30));
        QCOMPARE(liste.Trouve(20), b);
        liste.Remove(c);
        liste.Remove(b);
        auto *d = liste.Add(new TEnreg(4, 40));
        liste.Add(c); // back from the records waiting for deletion
        QCOMPARE(liste.Count(), 3);
        QCOMPARE(liste.Trouve(40), d);
        QCOMPARE(liste.Trouve(30), c);
        QCOMPARE(liste.Trouve(10), a);
        QCOMPARE(liste.Trouve(20), nullptr);
    }

    void appendedRecordsAreFound()
    {
        TListe liste;
        liste.Add(new TEnreg(1, 10));
        QVERIFY(liste.Trouve(10));
        auto *e = liste.Add(new TEnreg(2, 20));
        QCOMPARE(liste.Trouve(20), e);
    }
};

QTEST_GUILESS_MAIN(TestIndexPremier)
#include "tst_IndexPremier.moc"
