/*
 * Makes the canteen tables available to model tests and lets a test force their writes to fail.
 * PrepareTablesCantine reads the Firebird catalogue, creates what is absent, then gives each table
 * a COUNTERS row, so COUNTERS must already exist. BloqueEcritures and DebloqueEcritures work as a
 * pair around the writes under test: the first installs an exception and a trigger under fixed
 * names, the second drops them.
 */
#pragma once
// The canteen tables, created in the test database when its schema lacks them.
#include "TestDatabase.h"

#include <QStringList>

// Can be run again on the same database: tables and counters found there are skipped, with their
// contents kept.
inline void PrepareTablesCantine(TestDatabase &db)
{
    // Firebird stores unquoted names in capitals, so the name passed must be in capitals to match
    // the catalogue.
    auto existe = [&](const QString &table) {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"), {table})
                   .toInt() > 0;
    };
    if (!existe(QStringLiteral("COMMANDE")))
        db.Exec(QStringLiteral(
            "CREATE TABLE COMMANDE (COMMANDE_ID INTEGER NOT NULL PRIMARY KEY, ELEVE_ID INTEGER NOT NULL, "
            "DATE_COMMANDE DATE NOT NULL, FLG_REPAS INTEGER, FLG_DAGO INTEGER, FLG_SANDWICH INTEGER, "
            "FLG_JAMBON INTEGER, FLG_FROMAGE INTEGER, FLG_JAMBON_FROMAGE INTEGER, FLG_BEURRE INTEGER, "
            "FLG_MAYONNAISE INTEGER, CONSTRAINT UNIQ_COMMANDE UNIQUE (ELEVE_ID, DATE_COMMANDE))"));
    if (!existe(QStringLiteral("TICKET")))
        db.Exec(QStringLiteral(
            "CREATE TABLE TICKET (TICKET_ID INTEGER NOT NULL PRIMARY KEY, ELEVE_ID INTEGER NOT NULL, "
            "DATE_ACHAT DATE, DATE_UTILISATION DATE, VALEUR DECIMAL(10,4) NOT NULL, TYPE_PAIEMENT INTEGER)"));
    if (!existe(QStringLiteral("REPAS_PAIEMENT")))
        db.Exec(QStringLiteral(
            "CREATE TABLE REPAS_PAIEMENT (REPAS_PAIEMENT_ID INTEGER NOT NULL PRIMARY KEY, ELEVE_ID INTEGER NOT NULL, "
            "MONTANT DECIMAL(10,4) NOT NULL, TYPE_PAIEMENT INTEGER NOT NULL, DATE_PAIEMENT DATE NOT NULL, "
            "REMARQUE VARCHAR(250), EXTRAIT_ID INTEGER, PERSONNEL_ID INTEGER)"));
    // UNIQ_REPAS_PAIEMENT allows one breakdown of notes and coins per payment.
    if (!existe(QStringLiteral("DETAIL_PAIEMENT_LIQUIDE")))
        db.Exec(QStringLiteral(
            "CREATE TABLE DETAIL_PAIEMENT_LIQUIDE (DETAIL_PAIEMENT_LIQUIDE_ID INTEGER NOT NULL PRIMARY KEY, "
            "REPAS_PAIEMENT_ID INTEGER NOT NULL, TOT_100_EUROS INTEGER, TOT_50_EUR INTEGER, TOT_20_EUR INTEGER, "
            "TOT_10_EUR INTEGER, TOT_5_EUR INTEGER, TOT_2_EUR INTEGER, TOT_1_EUR INTEGER, TOT_50_CNT INTEGER, "
            "TOT_20_CNT INTEGER, TOT_10_CNT INTEGER, TOT_5_CNT INTEGER, TOT_2_CNT INTEGER, TOT_1_CNT INTEGER, "
            "CONSTRAINT UNIQ_REPAS_PAIEMENT UNIQUE (REPAS_PAIEMENT_ID))"));
    // Runs even for tables that already existed. A counter is inserted at 0 only when its row is
    // missing; one standing at 57 stays at 57.
    for (const QString &compteur : {QStringLiteral("COMMANDE"), QStringLiteral("TICKET"),
                                    QStringLiteral("REPAS_PAIEMENT"), QStringLiteral("DETAIL_PAIEMENT_LIQUIDE")})
        if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM COUNTERS WHERE TABLE_NAME = ?"), {compteur}).toInt() == 0)
            db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES (?, 0)"), {compteur});
}

// A statement that makes every write of a table fail, as a failing disk or a
// lost connection would, until it is dropped.
inline void BloqueEcritures(TestDatabase &db, const QString &table)
{
    // Created first because the trigger body refers to it.
    db.Exec(QStringLiteral("CREATE EXCEPTION E_ESSAI_BLOQUE 'ecriture bloquee'"));
    // The trigger fires per row, so an UPDATE or DELETE that matches no row still succeeds. The
    // table name goes in through arg() because an identifier cannot be a bound parameter.
    db.Exec(QStringLiteral("CREATE TRIGGER T_ESSAI_BLOQUE FOR %1 BEFORE INSERT OR UPDATE OR DELETE AS "
                           "BEGIN EXCEPTION E_ESSAI_BLOQUE; END").arg(table));
}

inline void DebloqueEcritures(TestDatabase &db)
{
    // The trigger goes first: Firebird refuses to drop an exception that a trigger still uses.
    db.Exec(QStringLiteral("DROP TRIGGER T_ESSAI_BLOQUE"));
    db.Exec(QStringLiteral("DROP EXCEPTION E_ESSAI_BLOQUE"));
}
