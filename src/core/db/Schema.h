#pragma once
// The database schema: what a new database is created with, and the upgrade
// that brings an existing one up to date.
#include "core/db/DatabaseConnector.h"

namespace Schema {

// Called once the connection is open: a new database gets the base tables and
// the upgrade, an existing one gets the upgrade. Returns the statements that
// failed for another reason than an object or row already there.
QList<TScriptError> PrepareBase(TDataModule1 &module, bool nouvelle);

} // namespace Schema
