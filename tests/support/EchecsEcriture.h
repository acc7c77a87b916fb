#pragma once
// Injected write failures for the database tests of the canteen records.
#include "TestDatabase.h"

// A statement that makes every write of a table fail, as a failing disk or a
// lost connection would, until it is dropped.
inline void BloqueEcritures(TestDatabase &db, const QString &table)
{
    db.Exec(QStringLiteral("CREATE EXCEPTION E_ESSAI_BLOQUE 'ecriture bloquee'"));
    db.Exec(QStringLiteral("CREATE TRIGGER T_ESSAI_BLOQUE FOR %1 BEFORE INSERT OR UPDATE OR DELETE AS "
                           "BEGIN EXCEPTION E_ESSAI_BLOQUE; END").arg(table));
}

inline void DebloqueEcritures(TestDatabase &db)
{
    db.Exec(QStringLiteral("DROP TRIGGER T_ESSAI_BLOQUE"));
    db.Exec(QStringLiteral("DROP EXCEPTION E_ESSAI_BLOQUE"));
}
