#pragma once
// Persistence base: one record class (TBaseObject) per row and one collection
// class (TDistributor) per loaded set of rows. A collection runs one SELECT,
// builds its records, tracks which are new, modified or removed, and writes
// every change back in one Save: deletions first, then inserts and updates in
// list order, each statement by key with bound values and committed on its own.
#include "platform/Exceptions.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <map>
#include <memory>
#include <vector>

class TMemoryTable;
class TMoney;
class QDate;
class QTime;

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
};

// A collection could not open its SELECT or could not save; the message is the cause's.
class EDistributor : public EScolaro
{
public:
    using EScolaro::EScolaro;
};

// The columns of one row to write, in order.
class TRowBuffer
{
public:
    void Set(const QString &colonne, const QVariant &valeur);
    void SetMoney(const QString &colonne, const TMoney &valeur);
    void SetInt(const QString &colonne, int valeur);
    void SetText(const QString &colonne, const QString &valeur);
    // A NULL of the column's type.
    void SetNullInt(const QString &colonne);
    void SetNullDate(const QString &colonne);
    // An invalid date is stored as NULL.
    void SetDateOrNull(const QString &colonne, const QDate &valeur);
    // Yes/no columns: 1 when true, NULL when false.
    void SetFlag(const QString &colonne, bool valeur);
    const QVector<QPair<QString, QVariant>> &Columns() const { return m_colonnes; }
    void Clear() { m_colonnes.clear(); }

private:
    QVector<QPair<QString, QVariant>> m_colonnes;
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
    // The record with this key, nullptr when absent. Constant time.
    TBaseObject *FindById(int id) const;
    // Position of a record in Items, -1 when it is not there.
    int IndexOf(const TBaseObject *record) const;
    bool Contains(const TBaseObject *record) const { return m_membres.contains(record); }

    const std::vector<TBaseObject *> &Items() const { return m_items; }
    const std::vector<TBaseObject *> &Deleted() const { return m_deleted; }

    // Takes ownership of a record not yet in the collection (STATE_NEW), or marks
    // a stored one modified. A record waiting in Deleted comes back modified.
    TBaseObject *Add(TBaseObject *record);
    // A stored record waits in Deleted until the next save; a record never stored
    // leaves the collection and its ownership passes back to the caller.
    void Remove(TBaseObject *record);
    // Forgets a record without deleting its row; the caller owns it, its ID is -1.
    void Detach(TBaseObject *record);
    // Writes every pending change; throws EDistributor on failure.
    bool Save();
    void CancelEdits();
    void Refresh();
    void OpenQuery();
    // Forgets the prepared INSERT/UPDATE/DELETE statements. Needed once an
    // explicit transaction of the connection has ended: a statement run inside
    // it keeps that transaction's handle and fails afterwards.
    void ReleaseStatements() { m_prepared.clear(); }

    bool IsOffline() const { return m_dataSet != nullptr; }
    const TMemoryTable *DataSet() const { return m_dataSet; }

    QString SelectSQL;
    QVariantList SelectParams; // bound to the "?" of SelectSQL, in order
    QString KeyField;
    QString CounterName;       // "*" when the caller sets ID itself
    QString TableName;         // the table written by Save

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

    // Appends a record read from the database (STATE_UNCHANGED).
    void AppendLoaded(TBaseObject *record);
    // To be called when a record's ID is changed outside the collection.
    void Reindex();
    QSqlDatabase Database() const { return m_db; }
    QSqlQuery &Query() { return m_query; }

private:
    enum class Mode { None, Edit, Insert };
    void ensureDatabase();
    void indexRecord(TBaseObject *record);
    void unindexRecord(TBaseObject *record, int id);
    void removeFromItems(TBaseObject *record);
    QSqlQuery &prepared(const QString &sql);
    void executeWrite(Mode mode, TBaseObject *record, const TRowBuffer &row);
    bool deleteRow(TBaseObject *record);

    QSqlDatabase m_db;
    QSqlQuery m_query;
    bool m_queryOpen = false;
    Mode m_mode = Mode::None;
    const TMemoryTable *m_dataSet = nullptr;
    std::vector<TBaseObject *> m_items;
    std::vector<TBaseObject *> m_deleted;
    QHash<const TBaseObject *, bool> m_membres;
    mutable QHash<int, TBaseObject *> m_parId;
    mutable bool m_indexDouteux = false;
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

// Module-level shortcut to TDataModule1::NextCounter.
int GetNextCounter(const QString &nom);
