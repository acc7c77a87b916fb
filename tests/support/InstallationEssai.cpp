/*
 * Gives the program under test a private installation by redirecting the settings paths and
 * SCOLARO_CONF into a temporary folder. The constructor only sets the places; a test then calls
 * PointeSur or SansBase, which both go through Configure to write the file.
 */
#include "InstallationEssai.h"

#include "core/platform/Registre.h"

#include <QFile>
#include <QSettings>
#include <QTest>

TInstallationEssai::TInstallationEssai()
{
    // Set before any settings object is made, since QSettings applies a new path only to objects
    // created later.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dossier.path() + "/utilisateur");
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dossier.path() + "/systeme");
    m_conf = m_dossier.path() + "/scolaro.conf";
    qputenv("SCOLARO_CONF", QFile::encodeName(m_conf));
}

void TInstallationEssai::Configure(const QMap<QString, QString> &valeurs)
{
    // Removed first, or keys of an earlier call, such as Base/Fichier, would survive beside the
    // new ones.
    QFile::remove(m_conf);
    QSettings s(m_conf, QSettings::IniFormat);
    for (auto it = valeurs.begin(); it != valeurs.end(); ++it)
        s.setValue(it.key(), it.value());
    // Written after the loop, so these two win over the same keys in valeurs.
    s.setValue(QStringLiteral("Base/Utilisateur"), TestDatabase::Utilisateur());
    s.setValue(QStringLiteral("Base/MotDePasse"), TestDatabase::MotDePasse());
}

void TInstallationEssai::PointeSur(TestDatabase &db)
{
    if (TestDatabase::ModeServeur()) {
        Configure({{QStringLiteral("Base/Nom"), db.Chemin()}});
        EcritUtilisateur(QStringLiteral("Serveur"), db.Hote());
    } else {
        Configure({{QStringLiteral("Base/Fichier"), db.Chemin()}});
    }
}

void TInstallationEssai::SansBase()
{
    Configure({{QStringLiteral("Base/Fichier"), m_dossier.path() + "/absent/PRESENCES.fdb"}});
}

void TInstallationEssai::EffaceRegistre()
{
    for (auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
        QSettings s(QSettings::NativeFormat, scope, QStringLiteral("Brelimar"), QStringLiteral("Kalistra"));
        s.clear();
        s.sync();
    }
}

void TInstallationEssai::EcritUtilisateur(const QString &nom, const QString &valeur)
{
    // On failure QVERIFY marks the test as failed and leaves this function only; the caller goes
    // on.
    QVERIFY(Registre::Ecrit(Registre::Racine::Utilisateur, nom, valeur));
}
