#pragma once
// The database schema: what a new database is created with, and the upgrade
// that brings an existing one up to date. Both are built into the program:
// nobody can change them on disk.
#include "core/db/DatabaseConnector.h"

#include <QStringList>

namespace Schema {

// The tables the upgrade needs before it runs (ELEVES, PAIEMENTS, PRESENCES,
// PRESENCES_PARTICULIERES, COUNTERS), one statement each, with every column.
QStringList ScriptTablesDeBase();

// The upgrade, one statement per entry, in the order it runs. A statement
// whose object or row is already there fails harmlessly, so it may be run on a
// database of any earlier state, as often as wanted.
QStringList ScriptMiseAJour();

// The unique index holding one services payment (type 7) per pupil, month
// and school year.
inline constexpr const char *kIndexServicesParMois = "UNIQ_PAIEMENT_SERVICES_MOIS";
// The part of the upgrade that brings that rule: rows stored twice before it
// are kept and marked (PAIEMENTS.DOUBLON), then the index is created.
QStringList ScriptUnPaiementServicesParMois();
// One French line per services payment marked as a repeat of another.
QStringList DoublonsServices(TDataModule1 &module);

// The failures of a script run that are real faults (not an object or row
// that was already there).
QList<TScriptError> ErreursReelles(const QList<TScriptError> &erreurs);

// Runs the upgrade; returns its real faults (empty: the database is up to date).
// The run that first brings the one-payment-per-month rule tells the user of
// the payments it found stored twice.
QList<TScriptError> MetAJour(TDataModule1 &module);

// Called once the connection is open: a new database gets the base tables, the
// upgrade and the current school year (setting 27); an existing one gets the
// upgrade. Returns the statements that failed for another reason than an
// object or row already there.
QList<TScriptError> PrepareBase(TDataModule1 &module, bool nouvelle);

} // namespace Schema
