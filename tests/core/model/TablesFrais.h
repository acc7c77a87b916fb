/*
 * Creates the fee tables and their COUNTERS rows on the connection it is given. It runs in two
 * passes: first the CREATE TABLE statements, then a check of each table's counter, with an insert
 * at 0 where none is found. COUNTERS itself is not created here and has to exist beforehand.
 */
#pragma once
// Fee tables for the model tests while the full schema is not in the template
// database yet; a table already there is left as it is.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

// The handle is a const reference, yet the queries built from it still change the database behind
// that connection.
inline void CreeTablesFrais(const QSqlDatabase &db)
{
    // A table added to this list also needs its name in the counter loop below, as the two lists
    // are separate.
    const QStringList ddl{
        QStringLiteral("CREATE TABLE LISTE_FRAIS (LISTEFRAIS_ID INTEGER NOT NULL PRIMARY KEY, "
                       "LIBELLE VARCHAR(100), FLG_RECURENT SMALLINT, COUT DECIMAL(10,4), MOIS INTEGER, "
                       "TYPE_FRAIS SMALLINT, FLG_PREVISIONNEL SMALLINT, FLG_NON_OBLIGATOIRE SMALLINT, "
                       "FLG_SERVICE SMALLINT, ANNEE_SCOLAIRE INTEGER)"),
        QStringLiteral("CREATE TABLE GROUPE_FRAIS (GROUPE_FRAIS_ID INTEGER NOT NULL PRIMARY KEY, "
                       "LIBELLE VARCHAR(100))"),
        QStringLiteral("CREATE TABLE FRAIS_ELEVE (FRAIS_ELEVE_ID INTEGER NOT NULL PRIMARY KEY, "
                       "ELEVE_ID INTEGER, ANNEE_SCOLAIRE INTEGER, LISTEFRAIS_ID INTEGER, REMARQUE VARCHAR(200), "
                       "MONTANT_VERSE DECIMAL(10,4), DATE_VERSEMENT DATE, MOIS INTEGER, EXTRAIT_ID INTEGER, "
                       "TYPE_FAMILLE_FRAIS INTEGER, GROUPE_FRAIS_ID INTEGER)"),
        QStringLiteral("CREATE TABLE PAIEMENTS (PAIEMENT_ID INTEGER NOT NULL PRIMARY KEY, ELEVE_ID INTEGER, "
                       "TYPE_PAIEMENT INTEGER, MOIS INTEGER, ANNEE INTEGER, MONTANT DECIMAL(10,4), "
                       "ANNEE_SCOLAIRE INTEGER)"),
        QStringLiteral("CREATE TABLE EXTRAITS (EXTRAIT_ID INTEGER NOT NULL PRIMARY KEY, "
                       "DONNEUR_ORDRE VARCHAR(200), DATE_VIREMENT DATE, MONTANT DECIMAL(10,4), "
                       "COMMUNICATION VARCHAR(200), NUM_CPT_DONNEUR VARCHAR(50), FLG_IGNORE SMALLINT, "
                       "ANNEE_SCOLAIRE INTEGER, TYPE_RESPONSABLE INTEGER)"),
    };
    for (const QString &s : ddl) {
        QSqlQuery q(db);
        // For a table that is already there, CREATE TABLE fails and exec() returns false; the
        // result is not read, so the loop simply moves on to the next statement.
        q.exec(s);
    }
    for (const char *c : {"LISTE_FRAIS", "GROUPE_FRAIS", "FRAIS_ELEVE", "PAIEMENTS", "EXTRAITS"}) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM COUNTERS WHERE TABLE_NAME = ?"));
        q.addBindValue(QString::fromLatin1(c));
        // The tests run left to right: value(0) is read only after exec() succeeded and next()
        // reached the row. If the count cannot be read, nothing is inserted.
        if (q.exec() && q.next() && q.value(0).toInt() == 0) {
            // A second query object, so that the insert does not reuse the one holding the count.
            QSqlQuery i(db);
            i.prepare(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES (?, 0)"));
            i.addBindValue(QString::fromLatin1(c));
            i.exec();
        }
    }
}
