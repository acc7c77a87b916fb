/*
 * Checks how a TDistributorOf collection keeps its list, its record states and its database table
 * in step. A small record type and collection are defined over a table created for each test, and
 * most behaviour is driven by short step sequences: records are added, changed, removed or
 * detached, sometimes while a second connection alters the same rows, and then saved. The table,
 * the list, the states, the waiting deletions and the counter are compared afterwards. The
 * remaining tests cover caller-given keys, lookup, column conversion, failed statements and the
 * offline mode. The table must be prepared before a collection is opened, because its constructor
 * already reads the rows.
 */
#include "TestDatabase.h"

#include "core/model/Distributor.h"
#include "core/platform/MemoryTable.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <map>
#include <set>

namespace {

// One field for each kind of column the collection converts: text, money, date, time and flag. The
// key and the state come from TBaseObject.
class TEssai : public TBaseObject
{
public:
    QString LIBELLE;
    TMoney MONTANT;
    QDate DATE_X;
    THeure HEURE_X;
    bool FLG = false;
};

// Smallest concrete collection: it supplies the SQL names and the conversions, while list
// handling, states and saving stay in the base class under test.
class TEssais : public TDistributorOf<TEssai>
{
public:
    explicit TEssais(const QSqlDatabase &db, QString compteur = QStringLiteral("ESSAI_LIGNES"),
                     QString select = QStringLiteral("SELECT * FROM ESSAI_LIGNES ORDER BY ESSAI_ID"))
        : m_compteur(std::move(compteur)), m_select(std::move(select))
    {
        // Must stay in the constructor body: by then m_compteur and m_select are set, and the
        // virtual calls reach the overrides below. Called from a base constructor, DefineSQL would
        // not be the one of this class.
        Create(db);
    }
    explicit TEssais(const TMemoryTable *table) { CreateFromDataSet(table); }
    int Sauvees = 0;

protected:
    void DefineSQL() override
    {
        SelectSQL = m_select;
        KeyField = QStringLiteral("ESSAI_ID");
        // A table name here makes the COUNTERS row supply the keys of new records; "*" leaves the
        // keys to the caller.
        CounterName = m_compteur;
        TableName = QStringLiteral("ESSAI_LIGNES");
    }
    void LoadFromQuery(QSqlQuery &q) override
    {
        while (q.next()) {
            auto *r = new TEssai;
            ReadItem(q, r);
            // The key is set here and not in ReadItem, which fills just the data columns and can
            // therefore also refresh a record already in the list without touching its identity.
            r->ID = q.value(QStringLiteral("ESSAI_ID")).toInt();
            AppendLoaded(r);
        }
    }
    void ReadItem(const QSqlQuery &q, TBaseObject *record) override
    {
        const TRowReader c(q);
        // The cast is unchecked and relies on the collection holding nothing but TEssai records.
        auto *r = static_cast<TEssai *>(record);
        r->LIBELLE = c.Text(c.Column("LIBELLE"));
        r->MONTANT = c.Money(c.Column("MONTANT"));
        r->DATE_X = c.Date(c.Column("DATE_X"));
        r->HEURE_X = c.Heure(c.Column("HEURE_X"));
        r->FLG = c.Flag(c.Column("FLG"));
    }
    // Offline counterpart of LoadFromQuery. It reads the key and the label; the other fields keep
    // their defaults.
    void LoadFromDataSet() override
    {
        for (int i = 0; i < DataSet()->NombreLignes(); ++i) {
            auto *r = new TEssai;
            r->ID = DataSet()->Valeur(i, QStringLiteral("ESSAI_ID")).toInt();
            r->LIBELLE = DataSet()->Valeur(i, QStringLiteral("LIBELLE")).toString();
            AppendLoaded(r);
        }
    }
    void WriteItem(int index, TRowBuffer &row) override
    {
        // Writes the same five columns that ReadItem reads, so a new field has to be added in
        // both. The key is not written here.
        const TEssai *r = Item(index);
        row.SetText(QStringLiteral("LIBELLE"), r->LIBELLE);
        row.SetMoney(QStringLiteral("MONTANT"), r->MONTANT);
        row.SetDate(QStringLiteral("DATE_X"), r->DATE_X);
        row.SetTime(QStringLiteral("HEURE_X"), r->HEURE_X);
        row.SetFlag(QStringLiteral("FLG"), r->FLG);
    }
    void AfterItemSaved(int) override { ++Sauvees; }

private:
    QString m_compteur;
    QString m_select;
};

// A small real table: rows 1 "a", 2 "b", 3 "c"; its counter stands at 10.
void prepareTable(TestDatabase &db)
{
    // The width of LIBELLE matters: saveFailureCarriesTheCause needs a label longer than 10
    // characters to make the insert fail.
    db.Exec(QStringLiteral("CREATE TABLE ESSAI_LIGNES (ESSAI_ID INTEGER NOT NULL PRIMARY KEY, "
                           "LIBELLE VARCHAR(10), MONTANT DECIMAL(10,4), DATE_X DATE, HEURE_X TIME, FLG INTEGER)"));
    db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('ESSAI_LIGNES', 10)"));
    // Just the key and the label are filled, so loading also goes through null amounts, dates,
    // times and flags.
    for (const auto &[id, libelle] : std::map<int, QString>{{1, "a"}, {2, "b"}, {3, "c"}})
        db.Exec(QStringLiteral("INSERT INTO ESSAI_LIGNES (ESSAI_ID, LIBELLE) VALUES (?, ?)"), {id, libelle});
}

// Queries the table directly, so the result shows what was stored and not what the collection
// believes.
QString rows(TestDatabase &db)
{
    QSqlQuery q(db.Db());
    q.exec(QStringLiteral("SELECT ESSAI_ID, LIBELLE FROM ESSAI_LIGNES ORDER BY ESSAI_ID"));
    QStringList l;
    while (q.next())
        l << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    return l.join(QLatin1Char(';'));
}

// Digits seen in the expectations: 0 for a record in step with its row, 1 for a new one, 3 for a
// modified one. "3,0,0,1,1" is thus one change and two inserts waiting.
QString states(const TEssais &c)
{
    QStringList l;
    for (int i = 0; i < c.Count(); ++i)
        l << QString::number(c.Item(i)->State);
    return l.join(QLatin1Char(','));
}

QString libelles(const TEssais &c)
{
    QStringList l;
    for (int i = 0; i < c.Count(); ++i)
        l << c.Item(i)->LIBELLE;
    return l.join(QLatin1Char(','));
}

} // namespace

class TestDistributor : public QObject
{
    Q_OBJECT
private slots:
    // Each step is one token:
    //   +n     a new record labelled n is added
    //   m:x    record x gets a "*" on its label and is added (the screens' way to modify)
    //   a:x    record x is added again as it is
    //   r:x    record x is removed;  d:x  record x is detached
    //   s      save
    //   S      save refused: another workstation changed a row (EConflit)
    //   x:x    the row of record x is deleted by another workstation
    //   e:x    another workstation adds "#" to the label of record x's row
    //   c      the counter row disappears
    void sequences_data()
    {
        QTest::addColumn<QString>("etapes");
        QTest::addColumn<QString>("lignes");    // the table afterwards
        QTest::addColumn<QString>("elements");  // labels of Items, in order
        QTest::addColumn<QString>("etats");     // states of Items, in order
        QTest::addColumn<int>("supprimes");     // records waiting in Deleted
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("compteur");      // the counter afterwards

        QTest::newRow("modification enregistrée")
            << "m:b s" << "1=a;2=b*;3=c" << "a,b*,c" << "0,0,0" << 0 << 0 << 10;
        QTest::newRow("deux Add d'un enregistré: une entrée, modifié")
            << "a:a a:a" << "1=a;2=b;3=c" << "a,b,c" << "3,0,0" << 0 << 0 << 10;
        QTest::newRow("nouveau inséré avec la clé du compteur")
            << "+n s" << "1=a;2=b;3=c;11=n" << "a,b,c,n" << "0,0,0,0" << 0 << 0 << 11;
        // The second Add must not turn state 1 into 3: a save would then try to update a row that
        // does not exist.
        QTest::newRow("nouveau ajouté deux fois reste nouveau")
            << "+n a:n" << "1=a;2=b;3=c" << "a,b,c,n" << "0,0,0,1" << 0 << 0 << 10;
        QTest::newRow("retrait d'un enregistré, avant la sauvegarde")
            << "r:b" << "1=a;2=b;3=c" << "a,c" << "0,0" << 1 << 0 << 10;
        QTest::newRow("retrait d'un enregistré puis sauvegarde")
            << "r:b s" << "1=a;3=c" << "a,c" << "0,0" << 0 << 0 << 10;
        // The counter stays at 10, since the record leaves before the save and no key is drawn for
        // it.
        QTest::newRow("retrait d'un jamais enregistré: rien en base")
            << "+n r:n s" << "1=a;2=b;3=c" << "a,b,c" << "0,0,0" << 0 << 0 << 10;
        // Adding the record again cancels the waiting deletion. It goes to the end of the list,
        // hence "a,c,b", while the table is unchanged.
        QTest::newRow("retrait puis nouvel Add puis sauvegarde: la ligne reste")
            << "r:b a:b s" << "1=a;2=b;3=c" << "a,c,b" << "0,0,0" << 0 << 0 << 10;
        QTest::newRow("retrait, modification, nouvel Add: la modification est écrite")
            << "r:b m:b s" << "1=a;2=b*;3=c" << "a,c,b*" << "0,0,0" << 0 << 0 << 10;
        // Each new record costs one message and keeps state 1, but the change to "a" is still
        // written. The final -1 stands for the missing counter row.
        QTest::newRow("compteur absent: message par nouveau, aucun inséré, modifiés écrits")
            << "c +n +o m:a s" << "1=a*;2=b;3=c" << "a*,b,c,n,o" << "0,0,0,1,1" << 0 << 2 << -1;
        QTest::newRow("ligne supprimée ailleurs puis retirée ici: refus, elle quitte la liste")
            << "x:b r:b S" << "1=a;3=c" << "a,c" << "0,0" << 0 << 0 << 10;
        QTest::newRow("ligne supprimée ailleurs puis modifiée ici: refus, elle quitte la liste")
            << "x:b m:b S" << "1=a;3=c" << "a,c" << "0,0" << 0 << 0 << 10;
        QTest::newRow("ligne modifiée ailleurs puis ici: refus, relue")
            << "e:b m:b S" << "1=a;2=b#;3=c" << "a,b#,c" << "0,0,0" << 0 << 0 << 10;
        // The refused deletion is dropped: b leaves Deleted and returns at the end of the list
        // with the other workstation's label.
        QTest::newRow("ligne modifiée ailleurs puis retirée ici: refus, elle revient relue")
            << "e:b r:b S" << "1=a;2=b#;3=c" << "a,c,b#" << "0,0,0" << 0 << 0 << 10;
        // Only c is in conflict and re-read, so it falls to state 0. The change to a (state 3) and
        // the deletion of b (one record in Deleted) keep waiting, and the next row shows that a
        // second save writes them.
        QTest::newRow("refus: rien de la sauvegarde n'est écrit, le reste attend")
            << "r:b m:a e:c m:c S" << "1=a;2=b;3=c#" << "a*,c#" << "3,0" << 1 << 0 << 10;
        QTest::newRow("refus puis sauvegarde: ce qui attendait est écrit")
            << "r:b m:a e:c m:c S s" << "1=a*;3=c#" << "a*,c#" << "0,0" << 0 << 0 << 10;
        // The refusal must also take over the row's new version, otherwise the second save would
        // be refused again.
        QTest::newRow("relue après un refus: la modification suivante est écrite")
            << "e:b m:b S m:b s" << "1=a;2=b#*;3=c" << "a,b#*,c" << "0,0,0" << 0 << 0 << 10;
        QTest::newRow("deux sauvegardes de suite: la version suit ce poste")
            << "m:b s m:b s" << "1=a;2=b**;3=c" << "a,b**,c" << "0,0,0" << 0 << 0 << 10;
        QTest::newRow("inséré puis modifié: la version de l'insertion est connue")
            << "+n s m:n s" << "1=a;2=b;3=c;11=n*" << "a,b,c,n*" << "0,0,0,0" << 0 << 0 << 11;
        // Row b is not part of this save, so it is neither checked nor re-read: the list still
        // shows "b" while the table holds "b#".
        QTest::newRow("ligne modifiée ailleurs sans changement ici: rien n'est refusé")
            << "e:b m:a s" << "1=a*;2=b#;3=c" << "a*,b,c" << "0,0,0" << 0 << 0 << 10;
        QTest::newRow("détaché: la ligne reste")
            << "d:b s" << "1=a;2=b;3=c" << "a,c" << "0,0" << 0 << 0 << 10;
        // Detaching resets the key to -1, so adding the record again makes it a new one. Row 2
        // stays and the copy gets key 11.
        QTest::newRow("détaché puis ajouté: une copie avec une nouvelle clé")
            << "d:b a:b s" << "1=a;2=b;3=c;11=b" << "a,c,b" << "0,0,0" << 0 << 0 << 11;
        QTest::newRow("suppression puis insertion dans l'ordre de la liste")
            << "r:a +n +o s" << "2=b;3=c;11=n;12=o" << "b,c,n,o" << "0,0,0,0" << 0 << 0 << 12;
    }
    void sequences()
    {
        QFETCH(QString, etapes);
        QFETCH(QString, lignes);
        QFETCH(QString, elements);
        QFETCH(QString, etats);
        QFETCH(int, supprimes);
        QFETCH(int, messages);
        QFETCH(int, compteur);

        TestDatabase db;
        TestInteraction ui;
        prepareTable(db);
        TEssais c(db.Db());
        QCOMPARE(c.Count(), 3);
        // Opened at the first x: or e: step and then reused, so the other sequences run on one
        // connection.
        std::unique_ptr<TDataModule1> autre;
        auto ailleurs = [&](const QString &sql, int id) {
            if (!autre)
                autre = db.AutrePoste();
            QSqlQuery q(autre->Database());
            QVERIFY(q.prepare(sql));
            q.addBindValue(id);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        };
        // Records are filed under their first label, and the entry does not follow later changes.
        // "m:b s m:b s" therefore finds the same record twice, although its label has become "b*".
        std::map<QString, TEssai *> noms;
        for (int i = 0; i < c.Count(); ++i)
            noms[c.Item(i)->LIBELLE] = c.Item(i);
        std::set<TEssai *> aNous; // records whose ownership came back to the test

        for (const QString &etape : etapes.split(QLatin1Char(' '))) {
            // Skips the two-character prefix, as in "m:b". For "s", "S", "c" and "+n" nothing is
            // left and r stays null; the steps that use r must name a record already loaded or
            // added.
            const QString nom = etape.mid(2);
            TEssai *r = noms.count(nom) ? noms[nom] : nullptr;
            if (etape.startsWith(QLatin1Char('+'))) {
                auto *n = new TEssai;
                n->LIBELLE = etape.mid(1);
                noms[n->LIBELLE] = n;
                QCOMPARE(c.Add(n), n);
            } else if (etape.startsWith(QLatin1String("m:"))) {
                r->LIBELLE += QLatin1Char('*');
                c.Add(r);
                aNous.erase(r);
            } else if (etape.startsWith(QLatin1String("a:"))) {
                c.Add(r);
                aNous.erase(r);
            } else if (etape.startsWith(QLatin1String("r:"))) {
                // Read before Remove, as it decides the owner: a removed record with a key stays
                // with the collection as a waiting deletion, one without a key comes back to the
                // test.
                const bool stocke = r->ID != -1;
                c.Remove(r);
                if (!stocke)
                    aNous.insert(r);
            } else if (etape.startsWith(QLatin1String("d:"))) {
                c.Detach(r);
                QCOMPARE(r->ID, -1);
                aNous.insert(r);
            } else if (etape == QLatin1String("s")) {
                QVERIFY(c.Save());
            } else if (etape == QLatin1String("S")) {
                try {
                    c.Save();
                    QFAIL("the save was not refused");
                } catch (const EConflit &e) {
                    QCOMPARE(e.Message(), EConflit::MessageStandard());
                }
            } else if (etape.startsWith(QLatin1String("x:"))) {
                ailleurs(QStringLiteral("DELETE FROM ESSAI_LIGNES WHERE ESSAI_ID = ?"), r->ID);
            } else if (etape.startsWith(QLatin1String("e:"))) {
                ailleurs(QStringLiteral("UPDATE ESSAI_LIGNES SET LIBELLE = LIBELLE || '#' WHERE ESSAI_ID = ?"), r->ID);
            } else if (etape == QLatin1String("c")) {
                db.Exec(QStringLiteral("DELETE FROM COUNTERS WHERE TABLE_NAME = 'ESSAI_LIGNES'"));
            } else {
                QFAIL(qPrintable(etape));
            }
        }

        QCOMPARE(rows(db), lignes);
        QCOMPARE(libelles(c), elements);
        QCOMPARE(states(c), etats);
        QCOMPARE(int(c.Deleted().size()), supprimes);
        QCOMPARE(ui.Messages.size(), messages);
        for (const QString &m : ui.Messages)
            QCOMPARE(m, QStringLiteral("Le compteur de table ESSAI_LIGNES n'existe pas !"));
        // MAX over no rows is null, and COALESCE makes it -1, so a deleted counter row still gives
        // a number to compare.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COALESCE(MAX(VALEUR), -1) FROM COUNTERS "
                                          "WHERE TABLE_NAME = 'ESSAI_LIGNES'")).toInt(),
                 compteur);
        // Every item is found by its key, and a record not inserted keeps -1.
        for (int i = 0; i < c.Count(); ++i) {
            TEssai *r = c.Item(i);
            // Messages are expected only when the counter is missing, and a record left new by
            // such a save must not have received a key.
            if (r->State == STATE_NEW && messages > 0)
                QCOMPARE(r->ID, -1);
            if (r->ID != -1)
                QCOMPARE(c.FindById(r->ID), r);
        }
        for (TEssai *r : aNous) {
            // The test is about to delete the record, so the collection must no longer hold it;
            // otherwise it would be freed twice.
            QVERIFY(!c.Contains(r));
            delete r;
        }
    }

    void afterItemSavedForEveryItem()
    {
        TestDatabase db;
        TestInteraction ui;
        prepareTable(db);
        TEssais c(db.Db());
        c.Add(c.Item(1));
        c.Save();
        // One record was modified but all three are counted: the hook also runs for unchanged
        // items.
        QCOMPARE(c.Sauvees, 3);
    }

    // With keys given by the caller, a stored row removed and a new record with
    // the same key in one save only work when the deletion goes first.
    void callerKeysDeleteBeforeInsert()
    {
        TestDatabase db;
        TestInteraction ui;
        prepareTable(db);
        // With "*" the key 2 set below is kept. Inserting before deleting would break the primary
        // key, as row 2 is still in the table.
        TEssais c(db.Db(), QStringLiteral("*"));
        c.Remove(c.FindById(2));
        auto *n = new TEssai;
        n->ID = 2;
        n->LIBELLE = QStringLiteral("neuf");
        c.Add(n);
        QVERIFY(c.Save());
        QCOMPARE(rows(db), QStringLiteral("1=a;2=neuf;3=c"));
        QVERIFY(ui.Messages.isEmpty());
    }

    // A new record removed before any save has no row, whatever key the caller
    // gave it: the key may be another record's row.
    void newRecordWithCallerKeyRemovedDeletesNothing()
    {
        TestDatabase db;
        TestInteraction ui;
        prepareTable(db);
        // The query hides row 2, so the collection knows nothing of it while the table still holds
        // it. A deletion issued for the removed record's key would take that row away.
        TEssais c(db.Db(), QStringLiteral("*"), QStringLiteral("SELECT * FROM ESSAI_LIGNES WHERE ESSAI_ID <> 2"));
        auto *n = new TEssai;
        n->ID = 2;
        c.Add(n);
        c.Remove(n);
        QVERIFY(c.Save());
        QCOMPARE(rows(db), QStringLiteral("1=a;2=b;3=c"));
        QVERIFY(c.Deleted().empty());
    }

    void findById()
    {
        TestDatabase db;
        TestInteraction ui;
        prepareTable(db);
        TEssais c(db.Db());
        QCOMPARE(c.FindById(2)->LIBELLE, QStringLiteral("b"));
        QCOMPARE(c.FindById(99), nullptr);
        // -1 means "no key yet" and must find nothing, even once a record without a key is in the
        // list, as checked again below.
        QCOMPARE(c.FindById(-1), nullptr);
        // A key given after the record was added.
        auto *n = new TEssai;
        c.Add(n);
        QCOMPARE(c.FindById(-1), nullptr);
        // The key changes after Add without the collection being told, so the lookup cannot rely
        // solely on keys noted when records were added.
        n->ID = 50;
        QCOMPARE(c.FindById(50), n);
        // A removed record is no longer found, a re-added one is again.
        TEssai *b = c.FindById(2);
        c.Remove(b);
        QCOMPARE(c.FindById(2), nullptr);
        c.Add(b);
        QCOMPARE(c.FindById(2), b);
        c.Detach(b);
        QCOMPARE(c.FindById(2), nullptr);
        // Detach has handed the record back, so the test frees it.
        delete b;
        // After a save the counter's key finds the new record.
        auto *m = new TEssai;
        c.Add(m);
        c.Save();
        // The counter gives the keys of new records, whatever the caller set.
        QCOMPARE(n->ID, 11);
        QCOMPARE(m->ID, 12);
        QCOMPARE(c.FindById(50), nullptr);
        QCOMPARE(c.FindById(11), n);
        QCOMPARE(c.FindById(12), m);
        QCOMPARE(c.IndexOf(m), c.Count() - 1);
    }

    void addSetsItemIndex()
    {
        TestDatabase db;
        TestInteraction ui;
        prepareTable(db);
        TEssais c(db.Db());
        auto *n = new TEssai;
        c.Add(n);
        // The three loaded rows take positions 0 to 2, so the added record is at 3 and becomes the
        // current item.
        QCOMPARE(c.ItemIndex, 3);
        c.Remove(n); // never stored: ItemIndex stays
        QCOMPARE(c.ItemIndex, 3);
        delete n;
        c.Remove(c.Item(0));
        // Removing a stored record clears the current item, unlike the removal of a new one just
        // above.
        QCOMPARE(c.ItemIndex, -1);
    }

    void columnsRoundTrip()
    {
        TestDatabase db;
        TestInteraction ui;
        prepareTable(db);
        TEssais c(db.Db());
        TEssai *a = c.FindById(1);
        // Holds characters outside ASCII, and "€" is not in Latin-1 either, so an encoding loss
        // would show.
        a->LIBELLE = QStringLiteral("Été €");
        a->MONTANT = TMoney::FromUnits(-9999999999);
        a->DATE_X = QDate(2016, 2, 29);
        a->HEURE_X = THeure::FromHMS(12, 0, 8, 6400); // the daily flat rate's care entry
        a->FLG = true;
        c.Add(a);
        TEssai *b = c.FindById(2);
        b->LIBELLE = QStringLiteral("b");
        c.Add(b); // no date, no time, flag off
        c.Save();
        // A flag that is off is stored as null and not as 0.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT FLG FROM ESSAI_LIGNES WHERE ESSAI_ID = 2")).isNull(), true);
        // A missing date is stored as 30 December 1899 instead of null. Reading turns it back into
        // an invalid date, as checked on rb below.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT DATE_X FROM ESSAI_LIGNES WHERE ESSAI_ID = 2")).toDate(),
                 QDate(1899, 12, 30));

        // A second collection reads everything from the table, so the comparison does not look at
        // the values still held in c.
        TEssais relu(db.Db());
        const TEssai *ra = relu.FindById(1);
        QCOMPARE(ra->LIBELLE, a->LIBELLE);
        QCOMPARE(ra->MONTANT, a->MONTANT);
        QCOMPARE(ra->DATE_X, a->DATE_X);
        QCOMPARE(ra->HEURE_X, a->HEURE_X);
        QVERIFY(ra->FLG);
        const TEssai *rb = relu.FindById(2);
        QVERIFY(!rb->DATE_X.isValid());
        QVERIFY(rb->HEURE_X.IsZero());
        QVERIFY(!rb->FLG);
    }

    void saveFailureCarriesTheCause()
    {
        TestDatabase db;
        TestInteraction ui;
        prepareTable(db);
        TEssais c(db.Db());
        TEssai *a = c.FindById(1);
        a->LIBELLE = QStringLiteral("a2");
        c.Add(a);
        auto *n = new TEssai;
        // 30 characters for a column of 10. It sits between a valid change and a valid insert, to
        // show that neither is written without it.
        n->LIBELLE = QStringLiteral("bien trop long pour la colonne");
        c.Add(n);
        auto *m = new TEssai;
        m->LIBELLE = QStringLiteral("m");
        c.Add(m);
        QString message;
        try {
            c.Save();
            QFAIL("no exception");
        } catch (const EDistributor &e) {
            message = e.Message();
        }
        // The database's own error text must reach the exception message, not just the fact that
        // the save failed.
        QVERIFY2(message.contains(QLatin1String("truncation"), Qt::CaseInsensitive), qPrintable(message));
        // Nothing of the save is written, the row posted before the failure
        // included; every record keeps its state.
        QCOMPARE(rows(db), QStringLiteral("1=a;2=b;3=c"));
        QCOMPARE(states(c), QStringLiteral("3,0,0,1,1"));
        QCOMPARE(n->ID, -1);
        QCOMPARE(m->ID, -1);
        // Once the cause is gone the next save writes what is left.
        n->LIBELLE = QStringLiteral("n");
        QVERIFY(c.Save());
        // The keys start at 12, not 11: the failed save had already drawn 11 for n, and that step
        // of the counter is not undone with the rows. m had not drawn one, so it gets 13.
        QCOMPARE(rows(db), QStringLiteral("1=a2;2=b;3=c;12=n;13=m"));
    }

    void selectFailureCarriesTheCause()
    {
        TestDatabase db;
        TestInteraction ui;
        prepareTable(db);
        try {
            // The query runs during construction, so the exception comes out of the constructor
            // and no collection exists afterwards.
            TEssais c(db.Db(), QStringLiteral("ESSAI_LIGNES"), QStringLiteral("SELECT * FROM TABLE_ABSENTE"));
            QFAIL("no exception");
        } catch (const EDistributor &e) {
            QVERIFY2(e.Message().contains(QLatin1String("TABLE_ABSENTE")), qPrintable(e.Message()));
        }
    }

    void offlineCollectionIsReadOnly()
    {
        TMemoryTable table({QStringLiteral("ESSAI_ID"), QStringLiteral("LIBELLE")});
        table.AjouteLigne({7, QStringLiteral("hors ligne")});
        TEssais c(&table);
        QVERIFY(c.IsOffline());
        QCOMPARE(c.FindById(7)->LIBELLE, QStringLiteral("hors ligne"));
        // Adding is still accepted in memory; the refusal comes at Save, as an EDistributor
        // exception.
        c.Add(c.Item(0));
        QVERIFY_THROWS_EXCEPTION(EDistributor, c.Save());
    }
};

QTEST_GUILESS_MAIN(TestDistributor)
#include "tst_Distributor.moc"
