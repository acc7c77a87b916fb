#include "core/model/Distributor.h"

#include "core/db/DatabaseConnector.h"
#include "core/model/Money.h"
#include "core/model/Transaction.h"

#include <QDate>
#include <QSqlError>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>

namespace {
// Day 0 of the dates of the former program.
const QDate kJourZero(1899, 12, 30);

// The column the base adds to every SELECT: the version of the row.
const QString kColonneVersion = QStringLiteral("VERSION_LIGNE");

// Another transaction changed the row first (the engine waits for it, then
// refuses the write).
bool estConflitDeMiseAJour(const QSqlError &e)
{
    const QString texte = e.text();
    return e.nativeErrorCode() == QLatin1String("-913")
           || texte.contains(QLatin1String("update conflicts with concurrent update"), Qt::CaseInsensitive)
           || texte.contains(QLatin1String("lock conflict"), Qt::CaseInsensitive)
           || texte.contains(QLatin1String("deadlock"), Qt::CaseInsensitive);
}

bool estDoublon(const QSqlError &e)
{
    return e.nativeErrorCode() == QLatin1String("-803")
           || e.text().contains(QLatin1String("violation of PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive)
           || e.text().contains(QLatin1String("attempt to store duplicate value"), Qt::CaseInsensitive);
}
} // namespace

QString EConflit::MessageStandard()
{
    return QStringLiteral("Un autre poste a modifié ou supprimé cet enregistrement entre-temps : il a été relu "
                          "et rien n'a été enregistré. Veuillez vérifier puis refaire votre modification.");
}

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
    if (m_transaction)
        m_transaction->Retire(*this);
    m_prepared.clear();
    m_query = QSqlQuery();
    for (TBaseObject *r : m_items)
        delete r;
    for (TBaseObject *r : m_deleted)
        delete r;
    if (m_journal)
        for (TBaseObject *r : m_journal->Supprimes)
            delete r;
    for (TBaseObject *r : m_cimetiere)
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
    m_colonneVersion = m_query.record().indexOf(kColonneVersion);
    m_chargement = true;
    try {
        LoadFromQuery(m_query);
    } catch (...) {
        m_chargement = false;
        throw;
    }
    m_chargement = false;
    // next() answers false on a failed fetch as at the end: a year shown
    // half loaded would look complete.
    if (m_query.lastError().isValid()) {
        const QString texte = m_query.lastError().text();
        m_query = QSqlQuery();
        throw EDistributor(texte, tableLue());
    }
    // The records are in memory: the cursor and its transaction are released
    // at once instead of being held open for the life of the collection. The
    // query itself goes: the driver ends the transaction it started for a
    // SELECT only when the query is destroyed, not when it is finished, and
    // one transaction left open per loaded list keeps the server from ever
    // collecting old row versions, for every workstation.
    m_query = QSqlQuery();
}

void TDistributor::CreateFromDataSet(const TMemoryTable *dataSet)
{
    m_dataSet = dataSet;
    LoadFromDataSet();
}

QString TDistributor::selectAvecVersion(const QString &select)
{
    // SELECT <columns> FROM <table> [alias] ...: the version of the written
    // table's row goes at the end of the columns, so that the positions a
    // collection reads its columns at do not move.
    static const QRegularExpression forme(
        QStringLiteral("^\\s*SELECT\\s+(.*?)\\s+FROM\\s+([A-Za-z_][A-Za-z0-9_$]*)(?:\\s+(?:AS\\s+)?([A-Za-z_][A-Za-z0-9_$]*))?"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QStringList motsCles = {
        QStringLiteral("WHERE"), QStringLiteral("ORDER"), QStringLiteral("JOIN"),  QStringLiteral("INNER"),
        QStringLiteral("LEFT"),  QStringLiteral("RIGHT"), QStringLiteral("FULL"),  QStringLiteral("CROSS"),
        QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("PLAN"), QStringLiteral("ROWS"),
        QStringLiteral("UNION"), QStringLiteral("FOR"),   QStringLiteral("NATURAL"), QStringLiteral("FETCH"),
        QStringLiteral("OFFSET"), QStringLiteral("WITH"),
    };
    m_sansVersion = true;
    m_aliasTable.clear();
    m_colonnesSelect.clear();
    const auto m = forme.match(select);
    if (!m.hasMatch())
        return select;
    const QString tableLue = m.captured(2);
    QString alias = m.captured(3);
    if (motsCles.contains(alias, Qt::CaseInsensitive))
        alias.clear();
    if (tableLue.compare(table(), Qt::CaseInsensitive) != 0)
        return select;
    const QString qualifiant = alias.isEmpty() ? tableLue : alias;
    QString colonnes = m.captured(1).trimmed();
    if (colonnes == QLatin1String("*"))
        colonnes = qualifiant + QStringLiteral(".*");
    colonnes += QStringLiteral(", %1.RDB$RECORD_VERSION AS %2").arg(qualifiant, kColonneVersion);
    m_sansVersion = false;
    m_aliasTable = alias;
    m_colonnesSelect = colonnes;
    return select.left(m.capturedStart(1)) + colonnes + select.mid(m.capturedEnd(1));
}

QString TDistributor::requeteRelecture()
{
    if (m_colonnesSelect.isEmpty())
        selectAvecVersion(SelectSQL);
    if (m_sansVersion)
        throw EDistributor(QStringLiteral("La liste lue par « %1 » ne peut pas être relue ligne par ligne.")
                               .arg(SelectSQL));
    const QString qualifiant = m_aliasTable.isEmpty() ? table() : m_aliasTable;
    return QStringLiteral("SELECT %1 FROM %2%3 WHERE %4.%5 = ?")
        .arg(m_colonnesSelect, table(), m_aliasTable.isEmpty() ? QString() : QLatin1Char(' ') + m_aliasTable,
             qualifiant, KeyField);
}

void TDistributor::OpenQuery()
{
    ensureDatabase();
    m_query = QSqlQuery(m_db);
    m_query.setForwardOnly(true);
    bool ok = m_query.prepare(selectAvecVersion(SelectSQL));
    if (ok) {
        for (const QVariant &v : SelectParams)
            m_query.addBindValue(v);
        ok = m_query.exec();
    }
    if (!ok) {
        const QString texte = m_query.lastError().text();
        m_queryOpen = false;
        throw EDistributor(texte.trimmed().isEmpty() ? QStringLiteral("Erreur à l'ouverture de la requête")
                                                     : texte,
                           tableLue());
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
    m_query = QSqlQuery();
}

void TDistributor::CancelEdits()
{
    m_mode = Mode::None;
    Refresh();
}

void TDistributor::AppendLoaded(TBaseObject *record)
{
    if (m_chargement && m_colonneVersion >= 0)
        record->m_version = m_query.value(m_colonneVersion).toLongLong();
    record->m_collection = this;
    record->m_enAttente = false;
    record->m_disparu = false;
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
        if (SuiviEcritures)
            m_aEcrire.push_back(record);
        return record;
    }
    if (record->m_collection == this && record->m_disparu) {
        // Its row was deleted elsewhere; given back, it is stored again as new.
        const auto c = std::find(m_cimetiere.begin(), m_cimetiere.end(), record);
        if (c != m_cimetiere.end())
            m_cimetiere.erase(c);
        record->m_disparu = false;
        record->ID = -1;
        record->m_version = 0;
        record->State = STATE_NEW;
    } else if (record->m_collection == this && record->m_enAttente) {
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
    if (SuiviEcritures)
        m_aEcrire.push_back(record);
    ItemIndex = Count() - 1;
    if (m_indexValide) {
        indexRecord(record);
        // The caller may still give the record its key after adding it.
        m_recents.push_back(record);
    }
    return record;
}

void TDistributor::MarqueAEcrire(TBaseObject *record)
{
    if (SuiviEcritures && Contains(record))
        m_aEcrire.push_back(record);
}

std::vector<int> TDistributor::positionsAEcrire() const
{
    std::vector<int> positions;
    for (TBaseObject *r : m_aEcrire) {
        if (r->State == STATE_UNCHANGED || !Contains(r))
            continue;
        // Records added since the load are at the end of the list.
        const auto it = std::find(m_items.rbegin(), m_items.rend(), r);
        if (it != m_items.rend())
            positions.push_back(int(std::distance(it, m_items.rend())) - 1);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

std::vector<TBaseObject *> TDistributor::EnAttenteDEcriture() const
{
    std::vector<TBaseObject *> enAttente;
    if (SuiviEcritures) {
        for (int i : positionsAEcrire())
            enAttente.push_back(m_items[std::size_t(i)]);
        return enAttente;
    }
    for (TBaseObject *r : m_items)
        if (r->State != STATE_UNCHANGED)
            enAttente.push_back(r);
    return enAttente;
}

void TDistributor::removeFromItems(TBaseObject *record)
{
    if (SuiviEcritures)
        m_aEcrire.erase(std::remove(m_aEcrire.begin(), m_aEcrire.end(), record), m_aEcrire.end());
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
    if (record->ID == -1)
        oublieDuJournal(record);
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
    oublieDuJournal(record);
    record->ID = -1;
    record->m_version = 0;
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

QString TDistributor::tableLue() const
{
    try {
        return table();
    } catch (const EDistributor &) {
        return QString();
    }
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
    // Only the row as this collection read it: one changed elsewhere since is
    // not deleted, its change is not lost unseen.
    const bool verifie = ConcurrencyCheck && record->m_version != 0;
    QSqlQuery &q = prepared(verifie ? QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND RDB$RECORD_VERSION = ?")
                                          .arg(table(), KeyField)
                                    : QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table(), KeyField));
    q.addBindValue(record->ID);
    if (verifie)
        q.addBindValue(record->m_version);
    if (!q.exec()) {
        const QSqlError e = q.lastError();
        q.finish();
        if (estConflitDeMiseAJour(e))
            conflit(record, false);
        throw EDistributor(e.text());
    }
    const bool trouve = q.numRowsAffected() > 0;
    q.finish();
    if (!trouve && verifie)
        conflit(record, false);
    return true;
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
    bool verifie = false;
    if (mode == Mode::Insert) {
        QStringList marques(noms.size() + 1, QStringLiteral("?"));
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table(), (QStringList{KeyField} + noms).join(QStringLiteral(", ")),
                       marques.join(QStringLiteral(", ")));
        valeurs.prepend(record->ID);
    } else {
        if (noms.isEmpty())
            return true;
        if (m_sansVersion && record->m_version == 0 && ConcurrencyCheck)
            throw EDistributor(QStringLiteral("Les lignes lues par « %1 » ne peuvent pas être modifiées.")
                                   .arg(SelectSQL));
        QStringList sets;
        for (const QString &n : noms)
            sets << n + QStringLiteral(" = ?");
        // The row is written only while it still has the version this
        // collection read or wrote last. A record whose row it never read (a
        // setting another workstation created meanwhile) has none to compare.
        verifie = ConcurrencyCheck && record->m_version != 0;
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                  .arg(table(), sets.join(QStringLiteral(", ")), KeyField,
                       verifie ? QStringLiteral(" AND RDB$RECORD_VERSION = ?") : QString());
        valeurs.append(record->ID);
        if (verifie)
            valeurs.append(record->m_version);
    }
    QSqlQuery &q = prepared(sql);
    for (const QVariant &v : valeurs)
        q.addBindValue(v);
    if (!q.exec()) {
        const QSqlError e = q.lastError();
        q.finish();
        if (estConflitDeMiseAJour(e))
            conflit(record, false);
        if (estDoublon(e))
            conflit(record, true);
        throw EDistributor(e.text());
    }
    const int lignes = mode == Mode::Insert ? 1 : q.numRowsAffected();
    q.finish();
    if (lignes > 0)
        return true;
    // No row with the key (and the version): changed or deleted elsewhere.
    if (ConcurrencyCheck)
        conflit(record, false);
    return false;
}

void TDistributor::conflit(TBaseObject *record, bool doublon)
{
    m_conflits.push_back({record->ID, doublon, record});
    if (doublon)
        throw EDoublon(DuplicateMessage(record));
    throw EConflit(EConflit::MessageStandard());
}

QString TDistributor::DuplicateMessage(const TBaseObject *) const
{
    return QStringLiteral("Un autre poste vient d'enregistrer la même donnée : rien n'a été enregistré. "
                          "Les données affichées ont été relues.");
}

void TDistributor::journalise(TBaseObject *record)
{
    if (m_journal)
        m_journal->Lignes.try_emplace(record, TJournal::TLigne{record->State, record->ID, record->m_version});
}

void TDistributor::oublieDuJournal(TBaseObject *record)
{
    if (m_journal)
        m_journal->Lignes.erase(record);
}

void TDistributor::versCimetiere(TBaseObject *record)
{
    oublieDuJournal(record);
    record->m_collection = this;
    record->m_enAttente = false;
    record->m_sansLigne = false;
    record->m_disparu = true;
    record->State = STATE_NEW;
    record->ID = -1;
    record->m_version = 0;
    m_cimetiere.push_back(record);
}

void TDistributor::finTransaction(bool validee)
{
    m_transaction = nullptr;
    ReleaseStatements();
    std::unique_ptr<TJournal> journal = std::move(m_journal);
    if (!journal)
        return;
    if (validee) {
        for (TBaseObject *r : journal->Supprimes)
            delete r;
        return;
    }
    // Nothing the transaction wrote is stored: the rows it deleted wait again,
    // and every record takes back the state, key and version it had before.
    for (auto it = journal->Supprimes.rbegin(); it != journal->Supprimes.rend(); ++it)
        m_deleted.push_back(*it);
    for (const auto &[record, ligne] : journal->Lignes) {
        record->State = ligne.State;
        record->ID = ligne.ID;
        record->m_version = ligne.Version;
        if (record->State != STATE_UNCHANGED)
            MarqueAEcrire(record);
    }
    m_indexValide = false;
    for (const TConflit &c : m_conflits)
        if (c.Doublon && Contains(c.Record)) {
            try {
                AfterDuplicate(c.Record);
            } catch (...) {
                // The refusal is what the user is told about; the list is read
                // again at the next load.
            }
        }
    try {
        RereadConflicts();
    } catch (...) {
    }
}

void TDistributor::RereadConflicts()
{
    for (const TConflit &c : m_conflits) {
        if (c.Doublon || c.ID == -1)
            continue;
        TBaseObject *record = FindById(c.ID);
        if (!record) {
            const auto it = std::find_if(m_deleted.begin(), m_deleted.end(),
                                         [&](const TBaseObject *r) { return r->ID == c.ID; });
            record = it == m_deleted.end() ? nullptr : *it;
        }
        if (record)
            Reread(record);
    }
}

bool TDistributor::Reread(TBaseObject *record)
{
    if (!record || record->ID == -1 || record->m_collection != this || record->m_disparu)
        return false;
    const bool enAttente = record->m_enAttente;
    ensureDatabase();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(requeteRelecture()))
        throw EDistributor(q.lastError().text());
    q.addBindValue(record->ID);
    if (!q.exec())
        throw EDistributor(q.lastError().text());
    const bool present = q.next();
    if (present) {
        ReadItem(q, record);
        const int colonne = q.record().indexOf(kColonneVersion);
        record->m_version = colonne >= 0 ? q.value(colonne).toLongLong() : 0;
        record->State = STATE_UNCHANGED;
        if (enAttente) {
            // Its deletion was refused: the row is there, so is the record.
            m_deleted.erase(std::find(m_deleted.begin(), m_deleted.end(), record));
            record->m_enAttente = false;
            record->m_sansLigne = false;
            m_items.push_back(record);
            if (m_indexValide)
                indexRecord(record);
        }
    } else {
        if (enAttente)
            m_deleted.erase(std::find(m_deleted.begin(), m_deleted.end(), record));
        else
            removeFromItems(record);
        versCimetiere(record);
    }
    q.finish();
    // Values read in place: indexes beside the list are rebuilt.
    ++m_retraits;
    AfterItemReread(record, present);
    return present;
}

QVariant TDistributor::WriteOnce(TBaseObject *record, const QString &colonne, const QVariant &valeur,
                                 const QString &condition)
{
    if (IsOffline())
        throw EDistributor(QStringLiteral("Cette liste a été chargée hors ligne et ne peut pas être enregistrée."));
    ensureDatabase();
    const QString ecriture =
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND (%4)").arg(table(), colonne, KeyField, condition);
    // One statement; false when it met no row, throws unless another
    // transaction holds the row (then the caller tries again).
    auto ecrit = [&](const QString &sql, const QVariantList &valeurs, bool *concurrent) {
        QSqlQuery q(m_db);
        bool ok = q.prepare(sql);
        for (const QVariant &v : valeurs)
            q.addBindValue(v);
        ok = ok && q.exec();
        if (!ok) {
            *concurrent = estConflitDeMiseAJour(q.lastError());
            if (!*concurrent)
                throw EDistributor(q.lastError().text());
            return false;
        }
        return q.numRowsAffected() > 0;
    };
    for (int essai = 0;; ++essai) {
        TTransaction *externe = TTransaction::Active(m_db);
        std::unique_ptr<TTransaction> propre;
        if (!externe)
            propre = std::make_unique<TTransaction>(m_db);
        TTransaction &t = externe ? *externe : *propre;
        t.Enrole(*this);
        journalise(record);
        bool concurrent = false;
        bool suivi = false;
        if (record->m_version != 0)
            suivi = ecrit(ecriture + QStringLiteral(" AND RDB$RECORD_VERSION = ?"),
                          {valeur, record->ID, record->m_version}, &concurrent);
        if (!suivi && !concurrent)
            ecrit(ecriture, {valeur, record->ID}, &concurrent);
        if (concurrent) {
            // Another workstation is writing the row: once it is done, what
            // it stored is read, or the write is tried again.
            if (propre)
                propre->Rollback();
            if (externe || essai >= 20)
                throw EConflit(EConflit::MessageStandard());
            QThread::msleep(10);
            continue;
        }
        // Nobody changed the row since it was read: the version follows.
        if (suivi)
            record->m_version = t.Numero();
        TQueryInternal lu(m_db);
        lu.setForwardOnly(true);
        lu.Execute(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(colonne, table(), KeyField), {record->ID});
        const QVariant stocke = lu.next() ? lu.value(0) : QVariant();
        lu.finish();
        if (propre)
            propre->Commit();
        return stocke;
    }
}

bool TDistributor::Save()
{
    if (IsOffline())
        throw EDistributor(QStringLiteral("Cette liste a été chargée hors ligne et ne peut pas être enregistrée."));
    ensureDatabase();
    m_conflits.clear();
    const std::vector<int> positions = SuiviEcritures ? positionsAEcrire() : std::vector<int>();
    bool aEcrire = !m_deleted.empty() || !positions.empty();
    for (std::size_t i = 0; !aEcrire && !SuiviEcritures && i < m_items.size(); ++i)
        aEcrire = m_items[i]->State != STATE_UNCHANGED;
    // One transaction for the whole save: the one open on the connection (the
    // caller writes several collections as one), else the save's own.
    TTransaction *externe = TTransaction::Active(m_db);
    std::unique_ptr<TTransaction> propre;
    if (aEcrire && !externe)
        propre = std::make_unique<TTransaction>(m_db);
    TTransaction *transaction = externe ? externe : propre.get();
    if (transaction)
        transaction->Enrole(*this);

    TBaseObject *enCours = nullptr;
    bool cleDuCompteur = false;
    try {
        for (int i = int(m_deleted.size()) - 1; i >= 0; --i) {
            TBaseObject *record = m_deleted.at(std::size_t(i));
            journalise(record);
            if (!record->m_sansLigne)
                deleteRow(record);
            m_deleted.erase(m_deleted.begin() + i);
            // Freed once the transaction is committed; a rollback puts it back.
            if (m_journal)
                m_journal->Supprimes.push_back(record);
            else
                delete record;
        }
        const int n = SuiviEcritures ? int(positions.size()) : Count();
        TRowBuffer row;
        for (int k = 0; k < n; ++k) {
            const int i = SuiviEcritures ? positions[std::size_t(k)] : k;
            TBaseObject *record = m_items.at(std::size_t(i));
            enCours = record;
            cleDuCompteur = record->State == STATE_NEW && CounterName != QLatin1String("*");
            if (record->State != STATE_UNCHANGED)
                journalise(record);
            if (PositionRecord(record)) {
                const Mode mode = m_mode;
                row.Clear();
                if (mode == Mode::Insert)
                    row.SetInt(KeyField, record->ID);
                WriteItem(i, row);
                if (executeWrite(mode, record, row)) {
                    record->State = STATE_UNCHANGED;
                    record->m_version = transaction ? transaction->Numero() : 0;
                    if (mode == Mode::Insert && m_indexValide)
                        indexRecord(record);
                }
                m_mode = Mode::None;
            }
            enCours = nullptr;
            AfterItemSaved(i);
        }
        if (propre)
            propre->Commit();
    } catch (...) {
        m_mode = Mode::None;
        // A row that could not be inserted must not keep the key the counter
        // gave it: a later Remove would take it for a stored row.
        if (enCours && cleDuCompteur && enCours->State == STATE_NEW)
            enCours->ID = -1;
        const std::exception_ptr cause = std::current_exception();
        // Nothing of the save stays written; the records are put back and
        // those changed elsewhere read again. In the caller's transaction this
        // happens when the caller rolls it back, which it must.
        if (propre)
            propre->Rollback();
        else if (externe)
            externe->Condamne();
        try {
            std::rethrow_exception(cause);
        } catch (const EDistributor &) {
            throw;
        } catch (const std::exception &e) {
            throw EDistributor(QString::fromUtf8(e.what()));
        } catch (...) {
            throw EDistributor(QStringLiteral("Erreur inconnue pendant l'enregistrement."));
        }
    }
    if (SuiviEcritures)
        m_aEcrire.erase(std::remove_if(m_aEcrire.begin(), m_aEcrire.end(),
                                       [this](TBaseObject *r) { return r->State == STATE_UNCHANGED || !Contains(r); }),
                        m_aEcrire.end());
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
