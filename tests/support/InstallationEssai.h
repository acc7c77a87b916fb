#pragma once
// Where the program of a test finds what an installation gives it: the
// registry values (per user and machine-wide) and the installation
// configuration, all in a temporary folder of the test process, so that a main
// window can start on a test database, or on none.
#include "TestDatabase.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>

class TInstallationEssai
{
public:
    // Points the registry roots and SCOLARO_CONF into a temporary folder.
    TInstallationEssai();
    QString Dossier() const { return m_dossier.path(); }

    // Replaces the configuration by these values, with the user and password
    // of the test databases.
    void Configure(const QMap<QString, QString> &valeurs);
    // The installation opens this database: its file, or the CI server named
    // by the per-user value "Serveur".
    void PointeSur(TestDatabase &db);
    // A database file that does not exist: any connection attempt fails.
    void SansBase();
    // Both registry roots emptied.
    void EffaceRegistre();
    static void EcritUtilisateur(const QString &nom, const QString &valeur);

private:
    QTemporaryDir m_dossier;
    QString m_conf;
};
