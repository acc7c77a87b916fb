/*
 * Runs one explicit transaction per connection and tells the enrolled collections how it ended.
 * The constructor begins it and registers it in a per-thread table, where Active finds it; Enrole
 * gives a collection a fresh journal. Commit and Rollback settle the database first, then termine
 * unregisters the transaction and calls finTransaction on each collection.
 */
#include "core/model/Transaction.h"

#include <QHash>
#include <QSqlError>
#include <algorithm>

namespace {
// The transaction open on each connection, by connection name. Connections
// are used by the thread that opened them only.
QHash<QString, TTransaction *> &actives()
{
    thread_local QHash<QString, TTransaction *> t;
    return t;
}
} // namespace

TTransaction::TTransaction(const QSqlDatabase &db) : m_db(db), m_nomConnexion(db.connectionName())
{
    if (!m_db.isValid() || !m_db.isOpen())
        throw EDistributor(QStringLiteral("La base de données n'est pas ouverte."));
    // A transaction already registered stops the test before the driver is called, so lastError
    // may be empty and the generic message is used.
    if (actives().contains(m_nomConnexion) || !m_db.transaction()) {
        const QString cause = m_db.lastError().text().trimmed();
        throw EDistributor(cause.isEmpty()
                               ? QStringLiteral("Impossible de commencer une transaction (une autre est peut-être en cours).")
                               : cause);
    }
    m_active = true;
    actives().insert(m_nomConnexion, this);
}

TTransaction::~TTransaction()
{
    if (m_active)
        Rollback();
}

TTransaction *TTransaction::Active(const QSqlDatabase &db)
{
    TTransaction *t = actives().value(db.connectionName(), nullptr);
    return t && t->m_active ? t : nullptr;
}

void TTransaction::Enrole(TDistributor &collection)
{
    // Enrolling again must not replace the journal already begun.
    if (collection.m_transaction == this)
        return;
    collection.m_transaction = this;
    collection.m_journal = std::make_unique<TDistributor::TJournal>();
    m_collections.push_back(&collection);
}

void TTransaction::Retire(TDistributor &collection)
{
    // Dropped from the list so that termine does not call a collection that is gone.
    m_collections.erase(std::remove(m_collections.begin(), m_collections.end(), &collection),
                        m_collections.end());
    collection.m_transaction = nullptr;
}

qint64 TTransaction::Numero()
{
    // Asked of the engine until a number is stored; after the end the stored number is returned, 0
    // if it was never read.
    if (m_numero == 0 && m_active) {
        TQueryInternal q(m_db);
        q.setForwardOnly(true);
        q.Execute(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"));
        if (q.next())
            m_numero = q.value(0).toLongLong();
        q.finish();
    }
    return m_numero;
}

void TTransaction::termine(bool validee)
{
    m_active = false;
    if (actives().value(m_nomConnexion) == this)
        actives().remove(m_nomConnexion);
    // Moved out first: a Retire made during finTransaction then changes m_collections, not the
    // list being walked.
    const std::vector<TDistributor *> collections = std::move(m_collections);
    m_collections.clear();
    for (TDistributor *c : collections)
        c->finTransaction(validee);
}

void TTransaction::Commit()
{
    if (!m_active)
        return;
    if (m_condamnee) {
        m_db.rollback();
        termine(false);
        throw EDistributor(QStringLiteral("Une partie de l'enregistrement a été refusée : rien n'a été enregistré."));
    }
    if (!m_db.commit()) {
        // Read before the rollback, which may replace the last error.
        const QString cause = m_db.lastError().text();
        m_db.rollback();
        termine(false);
        throw EDistributor(cause);
    }
    termine(true);
}

void TTransaction::Rollback()
{
    if (!m_active)
        return;
    m_db.rollback();
    termine(false);
}
