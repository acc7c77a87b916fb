#include "core/db/Schema.h"

namespace Schema {

QList<TScriptError> PrepareBase(TDataModule1 &module, bool nouvelle)
{
    QList<TScriptError> erreurs;
    if (nouvelle) {
        erreurs = module.RunScript({
            QStringLiteral("CREATE TABLE COUNTERS (TABLE_NAME VARCHAR(60) NOT NULL, "
                           "VALEUR INTEGER DEFAULT 0 NOT NULL, "
                           "CONSTRAINT UQ_COUNTERS_TABLE_NAME UNIQUE (TABLE_NAME))"),
        });
    }
    QList<TScriptError> reelles;
    for (const TScriptError &e : erreurs)
        if (!e.ObjectExists)
            reelles.append(e);
    return reelles;
}

} // namespace Schema
