#include "core/model/Distributor.h"

#include "core/db/DatabaseConnector.h"
#include "core/model/Money.h"

#include <QDate>
#include <QSqlError>
#include <QSqlRecord>
#include <QRegularExpression>
#include <algorithm>

namespace {
// Day 0 of the dates of the former program.
const QDate kJourZero(1899, 12, 30);
} // namespace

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
// An empty text is stored as "", not NULL: a NULL is written only where asked for.
void TRowBuffer::SetText(const QString &colonne, const QString &valeur)
{
    Set(colonne, QVariant(valeur.isNull() ? QStringLiteral("") : valeur));
}
void TRowBuffer::SetNullInt(const QString &colonne) { Set(colonne, QVariant(QMetaType::fromType<int>())); }
void TRowBuffer::SetNullDate(const QString &colonne) { Set(colonne, QVariant(QMetaType::fromType<QDate>())); }

void TRowBuffer::SetDateOrNull(const QString &colonne, const QDate &valeur)
{
    if (valeur.isValid())
        Set(colonne, QVariant(valeur));
    else
        SetNullDate(colonne);
}

void TRowBuffer::SetDate(const QString &colonne, const QDate &valeur)
{
    Set(colonne, QVariant(valeur.isValid() ? valeur : kJourZero));
}

void TRowBuffer::SetTime(const QString &colonne, THeure valeur) { Set(colonne, valeur.ToSql()); }

void TRowBuffer::SetTimeOrNull(const QString &colonne, THeure valeur) { Set(colonne, valeur.ToSqlOrNull()); }

void TRowBuffer::SetFlag(const QString &colonne, bool valeur)
{
    if (valeur)
        SetInt(colonne, 1);
    else
        SetNullInt(colonne);
}

// ----------------------------------------------------------------- TRowReader

int TRowReader::Column(const QString &nom) const
{
    const int i = m_record.indexOf(nom);
    if (i < 0)
        throw EDistributor(QStringLiteral("La colonne %1 est absente de la requête.").arg(nom));
    return i;
}

QString TRowReader::Text(int colonne) const
{
    const QVariant v = m_query.value(colonne);
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

QDate TRowReader::Date(int colonne) const
{
    const QVariant v = m_query.value(colonne);
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return d == kJourZero ? QDate() : d;
}

bool TRowReader::Flag(int colonne) const
{
    const QVariant v = m_query.value(colonne);
    return !v.isNull() && v.toInt() == 1;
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
    if (m_db.isValid())
        return;
    // The connection the list was loaded on has been closed and removed (the
    // program went offline, then online again): the statements prepared on it
    // are dead and are prepared again on the connection now open.
    m_prepared.clear();
    m_query = QSqlQuery();
    m_db = connexionPartagee();
}

QSqlDatabase TDistributor::Database() const { return m_db.isValid() ? m_db : connexionPartagee(); }

void TDistributor::Create() { Create(connexionPartagee()); }

void TDistributor::Create(const QSqlDatabase &db)
{
    m_db = db;
    m_query = QSqlQuery(m_db);
    DefineSQL();
    OpenQuery();
    LoadFromQuery(m_query);
    // next() answers false on a failed fetch as at the end: a year shown
    // half loaded would look complete.
    if (m_query.lastError().isValid()) {
        const QString texte = m_query.lastError().text();
        m_query.finish();
        throw EDistributor(texte);
    }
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
    // Reopening rebuilds nothing in memory and every write locates its row by
    // key in the table itself; the only effect that matters is that no edit is
    // left pending. The cursor is not executed again: an open SELECT would hold
    // its transaction for the life of the collection.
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
    record->m_collection = this;
    record->m_enAttente = false;
    m_items.push_back(record);
    if (m_indexValide)
        indexRecord(record);
}

void TDistributor::indexRecord(TBaseObject *record)
{
    if (record->ID == -1)
        return;
    auto it = m_parId.find(record->ID);
    if (it == m_parId.end())
        m_parId.insert(record->ID, record);
    else if (it.value() != record)
        m_doublons = true;
}

void TDistributor::unindexRecord(TBaseObject *record, int id)
{
    const auto r = std::find(m_recents.begin(), m_recents.end(), record);
    if (r != m_recents.end())
        m_recents.erase(r);
    if (!m_indexValide)
        return;
    auto it = m_parId.find(id);
    if (it != m_parId.end() && it.value() == record) {
        m_parId.erase(it);
        // Another record with the same key may stand later in the list.
        if (m_doublons)
            m_indexValide = false;
    }
}

void TDistributor::Reindex()
{
    m_parId.clear();
    m_parId.reserve(qsizetype(m_items.size()));
    m_doublons = false;
    m_recents.clear();
    for (TBaseObject *r : m_items) {
        if (r->ID == -1)
            m_recents.push_back(r); // its key is still to come
        else
            indexRecord(r);
    }
    m_indexValide = true;
}

TBaseObject *TDistributor::FindById(int id) const
{
    // -1 is "no row yet", not a key: it must not pick an unsaved record.
    if (id == -1)
        return nullptr;
    auto *self = const_cast<TDistributor *>(this);
    if (!m_indexValide)
        self->Reindex();
    auto it = m_parId.constFind(id);
    if (it != m_parId.constEnd()) {
        TBaseObject *r = it.value();
        if (r->ID == id && Contains(r))
            return r;
        // A key changed behind the index's back.
        self->Reindex();
        it = m_parId.constFind(id);
        if (it != m_parId.constEnd())
            return it.value();
    }
    for (TBaseObject *r : m_recents)
        if (r->ID == id && Contains(r))
            return r;
    return nullptr;
}

int TDistributor::IndexOf(const TBaseObject *record) const
{
    if (!Contains(record))
        return -1;
    const auto it = std::find(m_items.begin(), m_items.end(), record);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

TBaseObject *TDistributor::Add(TBaseObject *record)
{
    if (!record)
        return nullptr;
    if (Contains(record)) {
        if (record->State == STATE_UNCHANGED)
            record->State = STATE_MODIFIED;
        return record;
    }
    if (record->m_collection == this && record->m_enAttente) {
        // A stored record removed and added again before a save: its row is
        // kept, so it leaves Deleted and is written back as modified.
        const auto enAttente = std::find(m_deleted.begin(), m_deleted.end(), record);
        if (enAttente != m_deleted.end())
            m_deleted.erase(enAttente);
        record->State = record->m_sansLigne ? STATE_NEW : STATE_MODIFIED;
        record->m_sansLigne = false;
    } else {
        record->State = STATE_NEW;
    }
    record->m_collection = this;
    record->m_enAttente = false;
    m_items.push_back(record);
    ItemIndex = Count() - 1;
    if (m_indexValide) {
        indexRecord(record);
        // The caller may still give the record its key after adding it.
        m_recents.push_back(record);
    }
    return record;
}

void TDistributor::removeFromItems(TBaseObject *record)
{
    // Most removals are of a record just added or shown last: search from the end.
    const auto it = std::find(m_items.rbegin(), m_items.rend(), record);
    if (it != m_items.rend()) {
        m_items.erase(std::next(it).base());
        ++m_retraits;
    }
    unindexRecord(record, record->ID);
}

void TDistributor::Remove(TBaseObject *record)
{
    if (!Contains(record))
        return;
    removeFromItems(record);
    if (record->ID != -1) {
        // A record never saved has no row, whatever key the caller gave it:
        // its removal must delete nothing (the key may be another's row).
        record->m_sansLigne = record->State == STATE_NEW;
        record->State = STATE_DELETED;
        record->m_enAttente = true;
        m_deleted.push_back(record);
        ItemIndex = -1;
    } else {
        record->m_collection = nullptr;
    }
}

void TDistributor::Detach(TBaseObject *record)
{
    if (!Contains(record))
        return;
    removeFromItems(record);
    record->ID = -1;
    record->m_collection = nullptr;
}

QString TDistributor::table() const
{
    if (!TableName.isEmpty())
        return TableName;
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_$]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(SelectSQL);
    if (!m.hasMatch())
        throw EDistributor(QStringLiteral("Table à enregistrer inconnue pour la requête : %1").arg(SelectSQL));
    return m.captured(1);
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
    QSqlQuery &q = prepared(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table(), KeyField));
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
        // The row is located by key when it is written (UPDATE ... WHERE key = ?),
        // in the table itself: a SELECT emptied since the load finds it too.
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

bool TDistributor::executeWrite(Mode mode, TBaseObject *record, const TRowBuffer &row)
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
                  .arg(table(), (QStringList{KeyField} + noms).join(QStringLiteral(", ")),
                       marques.join(QStringLiteral(", ")));
        valeurs.prepend(record->ID);
    } else {
        if (noms.isEmpty())
            return true;
        QStringList sets;
        for (const QString &n : noms)
            sets << n + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                  .arg(table(), sets.join(QStringLiteral(", ")), KeyField);
        valeurs.append(record->ID);
    }
    QSqlQuery &q = prepared(sql);
    for (const QVariant &v : valeurs)
        q.addBindValue(v);
    if (!q.exec())
        throw EDistributor(q.lastError().text());
    const int lignes = q.numRowsAffected();
    q.finish();
    // An update that meets no row: deleted elsewhere, nothing is written and
    // the record stays modified.
    return mode == Mode::Insert || lignes > 0;
}

bool TDistributor::Save()
{
    if (IsOffline())
        throw EDistributor(QStringLiteral("Cette liste a été chargée hors ligne et ne peut pas être enregistrée."));
    ensureDatabase();
    TBaseObject *enCours = nullptr;
    bool cleDuCompteur = false;
    try {
        for (int i = int(m_deleted.size()) - 1; i >= 0; --i) {
            TBaseObject *record = m_deleted.at(std::size_t(i));
            if (record->m_sansLigne || deleteRow(record)) {
                m_deleted.erase(m_deleted.begin() + i);
                delete record;
            }
        }
        const int n = Count();
        TRowBuffer row;
        for (int i = 0; i < n; ++i) {
            TBaseObject *record = m_items.at(std::size_t(i));
            enCours = record;
            cleDuCompteur = record->State == STATE_NEW && CounterName != QLatin1String("*");
            if (PositionRecord(record)) {
                const Mode mode = m_mode;
                row.Clear();
                if (mode == Mode::Insert)
                    row.SetInt(KeyField, record->ID);
                WriteItem(i, row);
                if (executeWrite(mode, record, row)) {
                    record->State = STATE_UNCHANGED;
                    if (mode == Mode::Insert && m_indexValide)
                        indexRecord(record);
                }
                m_mode = Mode::None;
            }
            enCours = nullptr;
            AfterItemSaved(i);
        }
    } catch (...) {
        m_mode = Mode::None;
        // A row that could not be inserted must not keep the key the counter
        // gave it: a later Remove would take it for a stored row.
        if (enCours && cleDuCompteur && enCours->State == STATE_NEW)
            enCours->ID = -1;
        try {
            throw;
        } catch (const EDistributor &) {
            throw;
        } catch (const std::exception &e) {
            throw EDistributor(QString::fromUtf8(e.what()));
        } catch (...) {
            throw EDistributor(QStringLiteral("Erreur inconnue pendant l'enregistrement."));
        }
    }
    // The keys are all known now: the records added since the last save no
    // longer need to be looked at apart from the index.
    if (m_indexValide) {
        std::vector<TBaseObject *> sansCle;
        for (TBaseObject *r : m_recents)
            if (r->ID == -1 && Contains(r))
                sansCle.push_back(r);
            else if (Contains(r))
                indexRecord(r);
        m_recents.swap(sansCle);
    }
    Refresh();
    return true;
}
