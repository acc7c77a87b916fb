#include "core/model/Distributor.h"

#include "core/db/DatabaseConnector.h"
#include "core/model/Money.h"

#include <QDate>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>

// ---------------------------------------------------------------- TRowBuffer

void TRowBuffer::Set(const QString &colonne, const QVariant &valeur)
{
    for (auto &c : m_colonnes) {
        if (c.first.compare(colonne, Qt::CaseInsensitive) == 0) {
            c.second = valeur;
            return;
        }
    }
    m_colonnes.append({colonne, valeur});
}

void TRowBuffer::SetMoney(const QString &colonne, const TMoney &valeur) { Set(colonne, valeur.ToSql()); }
void TRowBuffer::SetInt(const QString &colonne, int valeur) { Set(colonne, QVariant(valeur)); }
void TRowBuffer::SetText(const QString &colonne, const QString &valeur) { Set(colonne, QVariant(valeur)); }
void TRowBuffer::SetNullInt(const QString &colonne) { Set(colonne, QVariant(QMetaType::fromType<int>())); }
void TRowBuffer::SetNullDate(const QString &colonne) { Set(colonne, QVariant(QMetaType::fromType<QDate>())); }

void TRowBuffer::SetDateOrNull(const QString &colonne, const QDate &valeur)
{
    if (valeur.isValid())
        Set(colonne, QVariant(valeur));
    else
        SetNullDate(colonne);
}

void TRowBuffer::SetFlag(const QString &colonne, bool valeur)
{
    if (valeur)
        SetInt(colonne, 1);
    else
        SetNullInt(colonne);
}

// ------------------------------------------------------------ TQueryInternal

namespace {
QSqlDatabase connexionPartagee()
{
    TDataModule1 *m = TDataModule1::Instance();
    return m ? m->Database() : QSqlDatabase();
}
} // namespace

TQueryInternal::TQueryInternal() : QSqlQuery(connexionPartagee()) {}

TQueryInternal::TQueryInternal(const QSqlDatabase &db) : QSqlQuery(db) {}

void TQueryInternal::Execute(const QString &sql, const QVariantList &valeurs)
{
    if (!prepare(sql))
        throw EDistributor(lastError().text());
    for (const QVariant &v : valeurs)
        addBindValue(v);
    if (!exec())
        throw EDistributor(lastError().text());
}

// --------------------------------------------------------------- TDistributor

TDistributor::~TDistributor()
{
    m_prepared.clear();
    m_query = QSqlQuery();
    for (TBaseObject *r : m_items)
        delete r;
    for (TBaseObject *r : m_deleted)
        delete r;
}

void TDistributor::ensureDatabase()
{
    if (!m_db.isValid())
        m_db = connexionPartagee();
}

void TDistributor::Create() { Create(connexionPartagee()); }

void TDistributor::Create(const QSqlDatabase &db)
{
    m_db = db;
    m_query = QSqlQuery(m_db);
    DefineSQL();
    OpenQuery();
    LoadFromQuery(m_query);
    // The records are in memory: the cursor and its transaction are released
    // at once instead of being held open for the life of the collection.
    m_query.finish();
}

void TDistributor::CreateFromDataSet(const TMemoryTable *dataSet)
{
    m_dataSet = dataSet;
    LoadFromDataSet();
}

void TDistributor::OpenQuery()
{
    ensureDatabase();
    m_query = QSqlQuery(m_db);
    m_query.setForwardOnly(true);
    bool ok = m_query.prepare(SelectSQL);
    if (ok) {
        for (const QVariant &v : SelectParams)
            m_query.addBindValue(v);
        ok = m_query.exec();
    }
    if (!ok) {
        const QString texte = m_query.lastError().text();
        m_queryOpen = false;
        throw EDistributor(texte.trimmed().isEmpty() ? QStringLiteral("Erreur à l'ouverture de la requête")
                                                     : texte);
    }
    m_queryOpen = true;
}

void TDistributor::Refresh()
{
    // Reopening rebuilds nothing in memory; the only effect that matters is that
    // no edit is left pending, so the cursor is not executed again for nothing.
    m_mode = Mode::None;
    m_query.finish();
}

void TDistributor::CancelEdits()
{
    m_mode = Mode::None;
    Refresh();
}

void TDistributor::AppendLoaded(TBaseObject *record)
{
    m_items.push_back(record);
    m_membres.insert(record, true);
    indexRecord(record);
}

void TDistributor::indexRecord(TBaseObject *record)
{
    if (record->ID != -1 && !m_parId.contains(record->ID))
        m_parId.insert(record->ID, record);
}

void TDistributor::unindexRecord(TBaseObject *record, int id)
{
    auto it = m_parId.find(id);
    if (it != m_parId.end() && it.value() == record) {
        m_parId.erase(it);
        // Another record with the same key may stand later in the list.
        m_indexDouteux = true;
    }
}

void TDistributor::Reindex()
{
    m_parId.clear();
    m_parId.reserve(qsizetype(m_items.size()));
    for (TBaseObject *r : m_items)
        if (r->ID != -1 && !m_parId.contains(r->ID))
            m_parId.insert(r->ID, r);
    m_indexDouteux = false;
}

TBaseObject *TDistributor::FindById(int id) const
{
    auto trouve = [&]() -> TBaseObject * {
        auto it = m_parId.constFind(id);
        if (it != m_parId.constEnd() && it.value()->ID == id && m_membres.contains(it.value()))
            return it.value();
        return nullptr;
    };
    if (TBaseObject *r = trouve())
        return r;
    if (m_indexDouteux) {
        const_cast<TDistributor *>(this)->Reindex();
        return trouve();
    }
    return nullptr;
}

int TDistributor::IndexOf(const TBaseObject *record) const
{
    if (!m_membres.contains(record))
        return -1;
    const auto it = std::find(m_items.begin(), m_items.end(), record);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

TBaseObject *TDistributor::Add(TBaseObject *record)
{
    if (!record)
        return nullptr;
    if (m_membres.contains(record)) {
        if (record->State == STATE_UNCHANGED)
            record->State = STATE_MODIFIED;
        return record;
    }
    // A stored record removed and added again before a save: its row is kept,
    // so it leaves Deleted and is written back as modified.
    const auto enAttente = std::find(m_deleted.begin(), m_deleted.end(), record);
    if (enAttente != m_deleted.end()) {
        m_deleted.erase(enAttente);
        m_items.push_back(record);
        m_membres.insert(record, true);
        record->State = STATE_MODIFIED;
        ItemIndex = Count() - 1;
        indexRecord(record);
        m_indexDouteux = true;
        return record;
    }
    m_items.push_back(record);
    m_membres.insert(record, true);
    record->State = STATE_NEW;
    ItemIndex = Count() - 1;
    indexRecord(record);
    // The caller may still give the record its key after adding it.
    m_indexDouteux = true;
    return record;
}

void TDistributor::removeFromItems(TBaseObject *record)
{
    const auto it = std::find(m_items.begin(), m_items.end(), record);
    if (it != m_items.end())
        m_items.erase(it);
    m_membres.remove(record);
    unindexRecord(record, record->ID);
}

void TDistributor::Remove(TBaseObject *record)
{
    if (!record || !m_membres.contains(record))
        return;
    if (record->ID != -1) {
        record->State = STATE_DELETED;
        m_deleted.push_back(record);
        ItemIndex = -1;
    }
    removeFromItems(record);
}

void TDistributor::Detach(TBaseObject *record)
{
    if (!record || !m_membres.contains(record))
        return;
    unindexRecord(record, record->ID);
    record->ID = -1;
    Remove(record);
}

QSqlQuery &TDistributor::prepared(const QString &sql)
{
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        auto q = std::make_unique<QSqlQuery>(m_db);
        if (!q->prepare(sql))
            throw EDistributor(q->lastError().text());
        it = m_prepared.emplace(sql, std::move(q)).first;
    }
    return *it->second;
}

bool TDistributor::deleteRow(TBaseObject *record)
{
    QSqlQuery &q = prepared(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(TableName, KeyField));
    q.addBindValue(record->ID);
    if (!q.exec())
        throw EDistributor(q.lastError().text());
    const bool trouve = q.numRowsAffected() > 0;
    q.finish();
    return trouve;
}

bool TDistributor::PositionRecord(TBaseObject *record)
{
    m_mode = Mode::None;
    switch (record->State) {
    case STATE_MODIFIED:
        // The row is located by key when it is written (UPDATE ... WHERE key = ?).
        m_mode = Mode::Edit;
        break;
    case STATE_NEW:
        if (CounterName != QLatin1String("*"))
            record->ID = GetNextCounter(CounterName);
        if (record->ID == -1)
            return false;
        m_mode = Mode::Insert;
        break;
    case STATE_DELETED:
        deleteRow(record);
        break;
    default:
        break;
    }
    return m_mode != Mode::None;
}

void TDistributor::executeWrite(Mode mode, TBaseObject *record, const TRowBuffer &row)
{
    QStringList noms;
    QVariantList valeurs;
    for (const auto &c : row.Columns()) {
        if (c.first.compare(KeyField, Qt::CaseInsensitive) == 0)
            continue;
        noms << c.first;
        valeurs << c.second;
    }
    QString sql;
    if (mode == Mode::Insert) {
        QStringList marques(noms.size() + 1, QStringLiteral("?"));
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(TableName, (QStringList{KeyField} + noms).join(QStringLiteral(", ")),
                       marques.join(QStringLiteral(", ")));
        valeurs.prepend(record->ID);
    } else {
        if (noms.isEmpty())
            return;
        QStringList sets;
        for (const QString &n : noms)
            sets << n + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                  .arg(TableName, sets.join(QStringLiteral(", ")), KeyField);
        valeurs.append(record->ID);
    }
    QSqlQuery &q = prepared(sql);
    for (const QVariant &v : valeurs)
        q.addBindValue(v);
    if (!q.exec())
        throw EDistributor(q.lastError().text());
    const int lignes = q.numRowsAffected();
    q.finish();
    if (mode == Mode::Edit && lignes <= 0) {
        // Deleted elsewhere: nothing is written and the record stays modified.
        m_mode = Mode::None;
    }
}

bool TDistributor::Save()
{
    if (IsOffline())
        throw EDistributor(QStringLiteral("Cette liste a été chargée hors ligne et ne peut pas être enregistrée."));
    ensureDatabase();
    try {
        for (int i = int(m_deleted.size()) - 1; i >= 0; --i) {
            TBaseObject *record = m_deleted.at(std::size_t(i));
            if (deleteRow(record)) {
                m_deleted.erase(m_deleted.begin() + i);
                delete record;
            }
        }
        const int n = Count();
        TRowBuffer row;
        for (int i = 0; i < n; ++i) {
            TBaseObject *record = m_items.at(std::size_t(i));
            if (PositionRecord(record)) {
                const Mode mode = m_mode;
                row.Clear();
                if (mode == Mode::Insert)
                    row.SetInt(KeyField, record->ID);
                WriteItem(i, row);
                executeWrite(mode, record, row);
                if (m_mode != Mode::None) {
                    record->State = STATE_UNCHANGED;
                    if (mode == Mode::Insert)
                        indexRecord(record);
                }
                m_mode = Mode::None;
            }
            AfterItemSaved(i);
        }
    } catch (const EDistributor &) {
        m_mode = Mode::None;
        throw;
    } catch (const std::exception &e) {
        m_mode = Mode::None;
        throw EDistributor(QString::fromUtf8(e.what()));
    }
    Refresh();
    return true;
}
