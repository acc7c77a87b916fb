#pragma once
// Persistence base: one record class (TBaseObject) per row and one collection
// class (TDistributor) per loaded set of rows. A collection runs one SELECT,
// builds its records, tracks which are new, modified or removed, and writes
// every change back in one Save: deletions first, then inserts and updates in
// list order, each statement by key with bound values, all in one transaction.
//
// Several workstations share the database, so every row is read with the
// version the engine keeps for it (RDB$RECORD_VERSION, added to the
// collection's SELECT by the base) and every UPDATE or DELETE only takes when
// the row still has the version this collection read or wrote last. A row
// changed or deleted elsewhere meanwhile makes the whole save write nothing
// (EConflit); the record is read again, or leaves the collection when its row
// has gone, so that memory shows what the database holds.
#include "core/model/Heure.h"
#include "core/model/Money.h"
#include "core/platform/Exceptions.h"

#include <QHash>
#include <unordered_map>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <map>
#include <memory>
#include <vector>

#include <QDate>
#include <QSqlRecord>

class TMemoryTable;
class TDistributor;
class TTransaction;

enum : quint8 { STATE_UNCHANGED = 0, STATE_NEW = 1, STATE_DELETED = 2, STATE_MODIFIED = 3 };

class TBaseObject
{
public:
    TBaseObject() = default;
    virtual ~TBaseObject() = default;
    TBaseObject(const TBaseObject &) = delete;
    TBaseObject &operator=(const TBaseObject &) = delete;

    quint8 State = STATE_UNCHANGED;
    int ItemIndex = -1;
    int ID = -1;

    // The version of the row as this collection read or wrote it last; 0 when
    // it never read the row (a new record, a row created elsewhere since).
    qint64 Version() const { return m_version; }

private:
    friend class TDistributor;
    qint64 m_version = 0;
    // Its row has gone (deleted by another workstation): out of the collection,
    // kept alive for whoever still holds it until the collection is freed.
    bool m_disparu = false;
    // The collection whose Items (or Deleted, when waiting) hold the record:
    // membership is tested in constant time without a table beside the list.
    const TDistributor *m_collection = nullptr;
    bool m_enAttente = false;
    // Removed while still new (its key set by the caller): waits in Deleted
    // without a row to delete.
    bool m_sansLigne = false;
};

// A collection could not open its SELECT or could not save; the message is the cause's.
class EDistributor : public EScolaro
{
public:
    explicit EDistributor(QString message, QString table = QString())
        : EScolaro(std::move(message)), m_table(std::move(table))
    {
    }
    // The table the collection could not read, when known.
    const QString &Table() const noexcept { return m_table; }

private:
    QString m_table;
};

// Another workstation changed or deleted a row since this collection read it:
// nothing of the save's transaction is stored and the record has been read
// again (or has left the collection). The message is for the user.
class EConflit : public EDistributor
{
public:
    using EDistributor::EDistributor;
    static QString MessageStandard();
};

// A rule the database holds with a unique key refused the write (the same
// order, payment or number stored by another workstation); nothing of the
// save's transaction is stored. The message, in French, is the collection's.
class EDoublon : public EConflit
{
public:
    using EConflit::EConflit;
};

// The columns of one row to write, in order.
class TRowBuffer
{
public:
    void Set(const QString &colonne, const QVariant &valeur);
    void SetMoney(const QString &colonne, const TMoney &valeur);
    void SetInt(const QString &colonne, int valeur);
    // An empty text is stored as "", never NULL.
    void SetText(const QString &colonne, const QString &valeur);
    // A NULL of the column's type.
    void SetNullInt(const QString &colonne);
    void SetNullDate(const QString &colonne);
    // An invalid date is stored as NULL.
    void SetDateOrNull(const QString &colonne, const QDate &valeur);
    // A date written as it is: no date is stored as 30/12/1899, the day 0 of the
    // former program, which TRowReader::Date reads back as no date.
    void SetDate(const QString &colonne, const QDate &valeur);
    // A time written as it is: 0 is stored as 00:00.
    void SetTime(const QString &colonne, THeure valeur);
    // 0 is stored as NULL.
    void SetTimeOrNull(const QString &colonne, THeure valeur);
    // Yes/no columns: 1 when true, NULL when false.
    void SetFlag(const QString &colonne, bool valeur);
    const QVector<QPair<QString, QVariant>> &Columns() const { return m_colonnes; }
    void Clear() { m_colonnes.clear(); }

private:
    QVector<QPair<QString, QVariant>> m_colonnes;
};

// Reads the current row of a query by column position, the positions being
// looked up once per query (a lookup by name for every value costs more than
// the value itself on a year of rows).
class TRowReader
{
public:
    explicit TRowReader(const QSqlQuery &query) : m_query(query), m_record(query.record()) {}
    // Position of a column of the SELECT; throws EDistributor when it is absent.
    int Column(const QString &nom) const;
    int Column(const char *nom) const { return Column(QString::fromLatin1(nom)); }
    // Position of a column, -1 when absent.
    int ColumnOrNone(const QString &nom) const { return m_record.indexOf(nom); }

    QVariant Value(int colonne) const { return m_query.value(colonne); }
    bool IsNull(int colonne) const { return m_query.isNull(colonne); }
    // NULL reads as 0, an empty text, no date, 0 and false.
    int Int(int colonne) const { return m_query.value(colonne).toInt(); }
    qint64 Int64(int colonne) const { return m_query.value(colonne).toLongLong(); }
    double Double(int colonne) const { return m_query.value(colonne).toDouble(); }
    // Texts and BLOB SUB_TYPE TEXT (which the driver returns as bytes) alike.
    QString Text(int colonne) const;
    // 30/12/1899 (the day 0 of the former program) reads as no date too.
    QDate Date(int colonne) const;
    THeure Heure(int colonne) const { return THeure::FromSql(m_query.value(colonne)); }
    TMoney Money(int colonne) const { return TMoney::FromSql(m_query.value(colonne)); }
    // Yes/no columns: true only when equal to 1.
    bool Flag(int colonne) const;

private:
    const QSqlQuery &m_query;
    QSqlRecord m_record;
};

// A query bound to the shared connection, for the ad-hoc statements of the
// entity classes. Values always go in as bound parameters.
class TQueryInternal : public QSqlQuery
{
public:
    TQueryInternal();
    explicit TQueryInternal(const QSqlDatabase &db);
    // Prepares, binds the values in order and executes; throws EDistributor on failure.
    void Execute(const QString &sql, const QVariantList &valeurs = {});
};

class TDistributor : public TBaseObject
{
public:
    ~TDistributor() override;

    int Count() const { return int(m_items.size()); }
    TBaseObject *Item(int index) const { return m_items.at(std::size_t(index)); }
    // The record with this key, nullptr when absent (and for -1). Constant time.
    TBaseObject *FindById(int id) const;
    // Position of a record in Items, -1 when it is not there.
    int IndexOf(const TBaseObject *record) const;
    bool Contains(const TBaseObject *record) const
    {
        return record && record->m_collection == this && !record->m_enAttente && !record->m_disparu;
    }

    const std::vector<TBaseObject *> &Items() const { return m_items; }
    const std::vector<TBaseObject *> &Deleted() const { return m_deleted; }
    // Counts the records taken out of Items so far: side indexes compare it to
    // know that the list did more than grow at its end.
    quint64 Retraits() const { return m_retraits; }

    // Takes ownership of a record not yet in the collection (STATE_NEW), or marks
    // a stored one modified. A record waiting in Deleted comes back modified.
    TBaseObject *Add(TBaseObject *record);
    // A stored record waits in Deleted until the next save, which deletes its
    // row (when found) and frees it. A record whose ID is -1 leaves the
    // collection and its ownership passes back to the caller. A new record the
    // caller gave a key waits in Deleted too, but no row is deleted for it.
    void Remove(TBaseObject *record);
    // Forgets a record without deleting its row; the caller owns it, its ID is -1.
    void Detach(TBaseObject *record);
    // Writes every pending change in one transaction (the one open on the
    // connection, else its own). Throws EConflit when another workstation
    // changed or deleted one of the rows meanwhile, EDoublon when a unique key
    // refuses a row, EDistributor on any other failure: the transaction then
    // holds nothing of the save, and the records still to be written keep
    // their state (a new record its key -1) so that nothing typed is lost.
    bool Save();
    // Reads a stored record's row again. False when the row has gone: the
    // record then leaves the collection (it stays valid until the collection
    // is freed). A record waiting for deletion whose row is still there comes
    // back unchanged.
    bool Reread(TBaseObject *record);
    void CancelEdits();
    // Leaves no edit pending. The SELECT is not run again: the records in
    // memory are not rebuilt, and writes find their rows by key in the table.
    void Refresh();
    void OpenQuery();
    // Forgets the prepared INSERT/UPDATE/DELETE statements. Needed once an
    // explicit transaction of the connection has ended: a statement run inside
    // it keeps that transaction's handle and fails afterwards.
    void ReleaseStatements() { m_prepared.clear(); }
    // Writes one column of a stored record's row only while the stored value
    // meets the condition (SQL on the table's columns, written by the program:
    // "NUM IS NULL OR NUM <= 0" for a number given once), then reads the
    // column back: the value returned is the one the database holds, this
    // write's or the one another workstation wrote first. The record's
    // version follows when nobody else changed the row since it was read.
    // Throws EDistributor on a database failure.
    QVariant WriteOnce(TBaseObject *record, const QString &colonne, const QVariant &valeur,
                       const QString &condition);
    // Reads again the records whose rows were found changed or deleted
    // elsewhere by the last save (once its transaction has ended). A caller
    // that puts records back as they were after a rollback calls it last.
    void RereadConflicts();

    bool IsOffline() const { return m_dataSet != nullptr; }
    const TMemoryTable *DataSet() const { return m_dataSet; }

    QString SelectSQL;
    QVariantList SelectParams; // bound to the "?" of SelectSQL, in order
    QString KeyField;
    QString CounterName;       // "*" when the caller sets ID itself
    QString TableName;         // the table written by Save; when empty, the table after FROM

protected:
    TDistributor() = default;
    // The constructor from the database: DefineSQL, OpenQuery, LoadFromQuery.
    // Subclasses store their parameters first, then call it.
    void Create();
    void Create(const QSqlDatabase &db);
    // The constructor from an in-memory table: read-only, never saved.
    void CreateFromDataSet(const TMemoryTable *dataSet);

    virtual bool PositionRecord(TBaseObject *record);
    virtual void WriteItem(int index, TRowBuffer &row) = 0;
    virtual void DefineSQL() = 0;
    virtual void AfterItemSaved(int index) {}
    // Walks the open query (forward only) and appends the records with AppendLoaded.
    virtual void LoadFromQuery(QSqlQuery &query) = 0;
    virtual void LoadFromDataSet() {}
    // Fills a stored record with the current row of a query that has the
    // columns of SelectSQL (its row read again); the key and state are the base's.
    virtual void ReadItem(const QSqlQuery &query, TBaseObject *record) = 0;
    // After a record was read again: present is false when its row has gone
    // and the record has left the collection. Side lists and indexes follow.
    virtual void AfterItemReread(TBaseObject *record, bool present) {}
    // The message of EDoublon when a unique key refuses the record's row.
    virtual QString DuplicateMessage(const TBaseObject *record) const;
    // After a unique key refused a new record's row and the transaction has
    // been rolled back: the collection may read the row stored elsewhere.
    virtual void AfterDuplicate(TBaseObject *record) {}

    // Appends a record read from the database (STATE_UNCHANGED).
    void AppendLoaded(TBaseObject *record);
    // To be called when the ID of a record already saved or loaded is changed
    // outside the collection (records added since the last save are found anyway).
    void Reindex();
    // The connection the list was loaded on; once that one has been removed
    // (offline, then online again), the connection now open.
    QSqlDatabase Database() const;
    QSqlQuery &Query() { return m_query; }
    // The optimistic check of every UPDATE and DELETE. Always on, except in a
    // benchmark measuring what it costs.
    bool ConcurrencyCheck = true;
    // For collections that put records back after a rollback (snapshots).
    static qint64 VersionOf(const TBaseObject *record) { return record->m_version; }
    static void SetVersion(TBaseObject *record, qint64 version) { record->m_version = version; }

private:
    friend class TTransaction;
    // What a save in a transaction changed of the records' bookkeeping, to be
    // put back when the transaction is rolled back.
    struct TJournal
    {
        struct TLigne
        {
            quint8 State;
            int ID;
            qint64 Version;
        };
        std::unordered_map<TBaseObject *, TLigne> Lignes;
        // Records whose rows the transaction deleted: freed at its commit.
        std::vector<TBaseObject *> Supprimes;
    };
    struct TConflit
    {
        int ID;
        bool Doublon;
        TBaseObject *Record; // for a refused new record: the record itself
    };
    void journalise(TBaseObject *record);
    void oublieDuJournal(TBaseObject *record);
    // Called by the transaction the collection's saves ran in, once it has ended.
    void finTransaction(bool validee);
    void versCimetiere(TBaseObject *record);
    QString selectAvecVersion(const QString &select);
    QString requeteRelecture();
    [[noreturn]] void conflit(TBaseObject *record, bool doublon);

    enum class Mode { None, Edit, Insert };
    void ensureDatabase();
    void indexRecord(TBaseObject *record);
    void unindexRecord(TBaseObject *record, int id);
    void removeFromItems(TBaseObject *record);
    quint64 m_retraits = 0;
    QString table() const;
    // The same for a message: empty when it cannot be told.
    QString tableLue() const;
    QSqlQuery &prepared(const QString &sql);
    bool executeWrite(Mode mode, TBaseObject *record, const TRowBuffer &row);
    bool deleteRow(TBaseObject *record);

    QSqlDatabase m_db;
    QSqlQuery m_query;
    bool m_queryOpen = false;
    // While the records are built from the SELECT: position of its version column.
    int m_colonneVersion = -1;
    bool m_chargement = false;
    // The SELECT could not be given the version column (its table is not the
    // one written): its records can be read, not changed.
    bool m_sansVersion = false;
    // The table alias and the columns of the SELECT, for reading one row again.
    QString m_aliasTable;
    QString m_colonnesSelect;
    TTransaction *m_transaction = nullptr;
    std::unique_ptr<TJournal> m_journal;
    std::vector<TConflit> m_conflits;
    std::vector<TBaseObject *> m_cimetiere;
    Mode m_mode = Mode::None;
    const TMemoryTable *m_dataSet = nullptr;
    std::vector<TBaseObject *> m_items;
    std::vector<TBaseObject *> m_deleted;
    // Key index, built on the first lookup (not while loading) and kept in step
    // by Add, Remove, Detach and Save. Records added since the last save may
    // still get their key from the caller: a lookup that misses the index
    // looks at them too.
    mutable QHash<int, TBaseObject *> m_parId;
    mutable std::vector<TBaseObject *> m_recents;
    mutable bool m_indexValide = false;
    mutable bool m_doublons = false; // some key is held by more than one record
    std::map<QString, std::unique_ptr<QSqlQuery>> m_prepared;
};

// Typed access for a collection of records of type T.
template<typename T>
class TDistributorOf : public TDistributor
{
public:
    T *Item(int index) const { return static_cast<T *>(TDistributor::Item(index)); }
    T *FindById(int id) const { return static_cast<T *>(TDistributor::FindById(id)); }
    T *Add(T *record) { return static_cast<T *>(TDistributor::Add(record)); }
    void Remove(T *record) { TDistributor::Remove(record); }
};

// Module-level shortcuts to TDataModule1::NextCounter and NextCounters.
int GetNextCounter(const QString &nom);
int GetNextCounters(const QString &nom, int nombre);
