#include "core/model/Transaction.h"

#include <QSqlError>

TTransaction::TTransaction(const QSqlDatabase &db) : m_db(db)
{
    if (!m_db.isValid() || !m_db.isOpen())
        throw EDistributor(QStringLiteral("La base de données n'est pas ouverte."));
    if (!m_db.transaction()) {
        const QString cause = m_db.lastError().text().trimmed();
        throw EDistributor(cause.isEmpty()
                               ? QStringLiteral("Impossible de commencer une transaction (une autre est peut-être en cours).")
                               : cause);
    }
    m_active = true;
}

TTransaction::~TTransaction()
{
    if (m_active)
        Rollback();
}

void TTransaction::Enrole(TDistributor &collection)
{
    for (TDistributor *c : m_collections)
        if (c == &collection)
            return;
    m_collections.push_back(&collection);
}

void TTransaction::termine()
{
    m_active = false;
    for (TDistributor *c : m_collections)
        c->ReleaseStatements();
}

void TTransaction::Commit()
{
    if (!m_active)
        return;
    if (!m_db.commit()) {
        const QString cause = m_db.lastError().text();
        m_db.rollback();
        termine();
        throw EDistributor(cause);
    }
    termine();
}

void TTransaction::Rollback()
{
    if (!m_active)
        return;
    m_db.rollback();
    termine();
}
