/*
 * Gives each test its own Firebird database by copying a template file, which is much less work
 * than building the schema every time. The first default-constructed TestDatabase makes the
 * template through modele; each object then copies it under a unique name, opens the copy through
 * its own TDataModule1 and deletes it at the end. The environment decides between the embedded
 * engine and a server, and a setup step that fails aborts the whole test program through qFatal.
 */
#include "TestDatabase.h"

#include "core/db/FirebirdCreation.h"
#include "core/db/Schema.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace {
// A variable that is set but empty counts as unset and gives the default.
QString envOr(const char *nom, const QString &defaut)
{
    const QByteArray v = qgetenv(nom);
    return v.isEmpty() ? defaut : QString::fromLocal8Bit(v);
}

// A folder the Firebird server (another user) may read and write.
QString dossierPartage()
{
    // Built on the first call and kept until the process ends, so the template and its copies
    // share one folder.
    static QTemporaryDir *dir = [] {
        auto *d = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/scolaro-tests-XXXXXX"));
        // QTemporaryDir creates its folder for the owner alone, so the rights are widened here;
        // the execute right is what lets another user enter it.
        QFile::setPermissions(d->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                             | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                             | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                             | QFileDevice::ReadOther | QFileDevice::WriteOther
                                             | QFileDevice::ExeOther);
        return d;
    }();
    return dir->path();
}

void rendPartage(const QString &fichier)
{
    QFile::setPermissions(fichier, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                       | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                       | QFileDevice::ReadOther | QFileDevice::WriteOther);
}

// The template: created once per process with the full schema, then copied.
QString modele()
{
    // Filled only once the template is complete, so an empty path means that it still has to be
    // built.
    static QString chemin;
    if (!chemin.isEmpty())
        return chemin;
    const QString c = dossierPartage() + QStringLiteral("/modele.fdb");
    const QString hote = TestDatabase::ModeServeur() ? envOr("SCOLARO_TEST_SERVER", QString()) : QString();
    QString erreur;
    if (!FirebirdCreation::CreeBase(hote, c, TestDatabase::Utilisateur(), TestDatabase::MotDePasse(), &erreur))
        qFatal("Cannot create the template database %s: %s", qPrintable(c), qPrintable(erreur));
    {
        TDataModule1 module;
        // CreeBase leaves a database without tables; opening it through the module is what creates
        // the schema.
        module.OuvreBase(hote, c, TestDatabase::Utilisateur(), TestDatabase::MotDePasse(), false);
        const QList<TScriptError> erreurs = module.ErreursPreparation();
        // Each failed statement is reported before the abort below, so one run shows them all.
        for (const TScriptError &e : erreurs)
            qWarning("Schema statement %d failed: %s", e.Index, qPrintable(e.Message));
        if (!erreurs.isEmpty())
            qFatal("The schema of a new database could not be created");
        // The connection must be closed before the file is copied, otherwise a copy could miss
        // pages not yet written.
        module.Deconnecte();
    }
    rendPartage(c);
    chemin = c;
    return chemin;
}
} // namespace

bool TestDatabase::ModeServeur() { return !qgetenv("SCOLARO_TEST_SERVER").isEmpty(); }
QString TestDatabase::HoteTest() { return ModeServeur() ? envOr("SCOLARO_TEST_SERVER", QString()) : QString(); }

// The module never opens this database here, so no schema is created in it.
QString TestDatabase::CreeBaseVide()
{
    const QString chemin =
        dossierPartage() + QStringLiteral("/vide-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128));
    QString erreur;
    if (!FirebirdCreation::CreeBase(HoteTest(), chemin, Utilisateur(), MotDePasse(), &erreur))
        qFatal("Cannot create the empty database %s: %s", qPrintable(chemin), qPrintable(erreur));
    rendPartage(chemin);
    return chemin;
}
QString TestDatabase::Utilisateur() { return envOr("SCOLARO_TEST_USER", QStringLiteral("SYSDBA")); }
QString TestDatabase::MotDePasse() { return envOr("SCOLARO_TEST_PASSWORD", QStringLiteral("masterkey")); }

TestDatabase::TestDatabase() : TestDatabase(modele()) {}

TestDatabase::TestDatabase(const QString &source)
{
    // The random identifier keeps names apart, which matters because QFile::copy refuses to
    // overwrite an existing file.
    m_chemin = dossierPartage() + QStringLiteral("/%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128));
    if (!QFile::copy(source, m_chemin))
        qFatal("Cannot copy the database %s to %s", qPrintable(source), qPrintable(m_chemin));
    // The copy belongs to the user running the tests, so a server under another account needs
    // these rights before OuvreBase.
    rendPartage(m_chemin);
    m_hote = ModeServeur() ? envOr("SCOLARO_TEST_SERVER", QString()) : QString();
    m_module = std::make_unique<TDataModule1>();
    m_module->OuvreBase(m_hote, m_chemin, Utilisateur(), MotDePasse(), false);
    if (ModeServeur()) {
        // The client library falls back to the embedded engine when the server
        // cannot be reached: make sure the tests really speak to the server.
        const QVariant protocole = Scalar(QStringLiteral(
            "SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
        // Firebird reports no protocol for an embedded connection. Scalar also returns a null
        // value when the query fails, so that case stops the run too.
        if (protocole.isNull() || protocole.toString().trimmed().isEmpty())
            qFatal("SCOLARO_TEST_SERVER is set but the database was opened in-process");
    }
}

TestDatabase::~TestDatabase()
{
    // The module goes first so that its connection is closed before the file is deleted.
    m_module.reset();
    QFile::remove(m_chemin);
}

std::unique_ptr<TDataModule1> TestDatabase::AutrePoste() const
{
    auto autre = std::make_unique<TDataModule1>();
    autre->OuvreBase(m_hote, m_chemin, Utilisateur(), MotDePasse(), false);
    return autre;
}

// Values are bound by position: with "A = ? AND B = ?" and {5, 7}, A gets 5 and B gets 7. QFAIL
// returns from Exec only, so the calling test goes on with its next line although it is marked as
// failed.
void TestDatabase::Exec(const QString &sql, const QVariantList &valeurs)
{
    QSqlQuery q(Db());
    if (!q.prepare(sql))
        QFAIL(qPrintable(QStringLiteral("prepare: %1: %2").arg(sql, q.lastError().text())));
    for (const QVariant &v : valeurs)
        q.addBindValue(v);
    if (!q.exec())
        QFAIL(qPrintable(QStringLiteral("exec: %1: %2").arg(sql, q.lastError().text())));
}

// An error or an empty result gives a warning and an invalid QVariant but does not fail the test.
// Since toInt turns that into 0, a missing row can look like a stored 0 unless the caller checks
// isNull, which is also true for a NULL column.
QVariant TestDatabase::Scalar(const QString &sql, const QVariantList &valeurs)
{
    QSqlQuery q(Db());
    q.prepare(sql);
    for (const QVariant &v : valeurs)
        q.addBindValue(v);
    if (!q.exec() || !q.next()) {
        qWarning("Scalar failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return {};
    }
    return q.value(0);
}
