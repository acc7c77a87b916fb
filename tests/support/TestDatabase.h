#pragma once
// A real Firebird database for a test, in a temporary folder. The first use in a
// process creates a template database with the full schema; every TestDatabase
// is a fresh copy of it, opened through its own TDataModule1.
//
// Server mode: when SCOLARO_TEST_SERVER names a host (CI: 127.0.0.1), the
// databases are created on that Firebird server instead, with the user and
// password of SCOLARO_TEST_USER / SCOLARO_TEST_PASSWORD.
#include "core/db/DatabaseConnector.h"

#include <QTemporaryDir>
#include <memory>

class TestDatabase
{
public:
    TestDatabase();
    // A fresh copy of a closed database file (one a benchmark prepared once)
    // instead of the empty template.
    explicit TestDatabase(const QString &source);
    ~TestDatabase();

    TDataModule1 &Module() { return *m_module; }
    QSqlDatabase Db() const { return m_module->Database(); }
    // Host ("" when embedded), database path, user and password, to open a second connection.
    QString Hote() const { return m_hote; }
    QString Chemin() const { return m_chemin; }
    static QString Utilisateur();
    static QString MotDePasse();
    static bool ModeServeur();
    // The host the test databases are on ("" when embedded).
    static QString HoteTest();
    // A new database without any table, beside the test databases (on the
    // server in server mode); its path (the caller removes the file).
    static QString CreeBaseVide();
    // Another workstation on the same database: its own module and connection.
    std::unique_ptr<TDataModule1> AutrePoste() const;
    // A folder for the test's own files.
    QString Dossier() const { return m_dossier.path(); }

    // Runs one statement with bound values; fails the test on error.
    void Exec(const QString &sql, const QVariantList &valeurs = {});
    // The first column of the first row of a query.
    QVariant Scalar(const QString &sql, const QVariantList &valeurs = {});

private:
    QTemporaryDir m_dossier;
    QString m_hote;
    QString m_chemin;
    std::unique_ptr<TDataModule1> m_module;
};

// Records what the core asks of the user: messages and answers to the input dialog.
#include "core/platform/Interaction.h"
#include <QStringList>
class TestInteraction : public TInteraction
{
public:
    TestInteraction() { Interaction::Installe(this); Interaction::ReinitialiseTerminaison(); }
    ~TestInteraction() override { Interaction::Installe(nullptr); }
    void Message(const QString &texte) override { Messages << texte; }
    void Avertissement(const QString &texte) override { Avertissements << texte; }
    QString Saisie(const QString &instruction, const QString &, const QString &, const QString &pied,
                   const QString &texteInitial) override
    {
        Saisies << instruction;
        Pieds << pied;
        Initiaux << texteInitial;
        return Reponses.isEmpty() ? texteInitial : Reponses.takeFirst();
    }
    void Termine() override { ++Terminaisons; }

    QStringList Messages;
    QStringList Avertissements;
    QStringList Saisies;
    QStringList Pieds;
    QStringList Initiaux;
    QStringList Reponses;
    int Terminaisons = 0;
};
