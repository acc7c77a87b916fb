#pragma once
// The database schema: what a new database is created with, and the upgrade
// that brings an existing one up to date. Both are built into the program:
// nobody can change them on disk.
#include "core/db/DatabaseConnector.h"

#include <QStringList>

namespace Schema {

// The tables the upgrade needs before it runs (COUNTERS, ELEVES, PAIEMENTS,
// PRESENCES, PRESENCES_PARTICULIERES), each with every column and the
// statements that create it.
struct TTableDeBase
{
    QString Nom;
    QStringList Instructions;
};
QList<TTableDeBase> TablesDeBase();

// The base tables the database lacks (empty when it has them all, or when
// the system tables could not be read: *erreur then holds why).
QStringList TablesDeBaseAbsentes(const QSqlDatabase &db, QString *erreur = nullptr);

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

// The failed statements told in French, one paragraph each: the statement
// (cut when long) and the engine's answer.
QString DecritErreurs(const QList<TScriptError> &erreurs);

// Runs the upgrade; returns its real faults (empty: the database is up to date).
// The run that first brings the one-payment-per-month rule tells the user of
// the payments it found stored twice.
QList<TScriptError> MetAJour(TDataModule1 &module);

// Called once the connection is open. A database that lacks base tables gets
// the missing ones, then the upgrade, and when it had no pupil table the
// current school year (setting 27): a new file and an empty server database
// end up alike. A database that has them all only gets the upgrade. Returns
// the statements that failed for another reason than an object or row
// already there.
QList<TScriptError> PrepareBase(TDataModule1 &module);

} // namespace Schema
