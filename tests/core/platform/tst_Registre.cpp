#include "core/platform/Registre.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Runs the check with the rights of an ordinary user: as is when the tests do
// not run as root, else in a child process that gives up root first (root
// writes through any permission). Returns the check's result.
bool CommeUtilisateurOrdinaire(const std::function<bool()> &verification)
{
    if (geteuid() != 0)
        return verification();
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        _exit(verification() ? 0 : 1);
    }
    int statut = 0;
    waitpid(pid, &statut, 0);
    return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

void ouvreATous(const QString &chemin)
{
    QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                      | QFileDevice::ReadOther | QFileDevice::ExeOther);
}
} // namespace

class TestRegistre : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dossier;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dossier.isValid());
        ouvreATous(m_dossier.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dossier.path() + "/utilisateur");
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dossier.path() + "/systeme");
    }

    // An administrator stored the server machine-wide; an ordinary user must
    // read it although he may not write there.
    void machineValueIsReadWithoutTheRightToWrite()
    {
        QVERIFY(Registre::Ecrit(Registre::Racine::Machine, QStringLiteral("Serveur"), QStringLiteral("srv-ecole")));
        const QString dossier = m_dossier.path() + "/systeme/Brelimar";
        const QString fichier = dossier + "/Kalistra.conf";
        QVERIFY(QFile::exists(fichier));
        const QByteArray avant = [&] { QFile f(fichier); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        ouvreATous(m_dossier.path() + "/systeme");
        QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                           | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        QFile::setPermissions(fichier, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);

        QVERIFY(CommeUtilisateurOrdinaire([] {
            return Registre::Lit(Registre::Racine::Machine, QStringLiteral("Serveur")) == QLatin1String("srv-ecole")
                   && !Registre::Modifiable(Registre::Racine::Machine)
                   && !Registre::Ecrit(Registre::Racine::Machine, QStringLiteral("Serveur"), QStringLiteral("autre"));
        }));
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), avant);
        ouvreATous(dossier);
        QFile::setPermissions(fichier, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void missingValueReadsAsEmptyText()
    {
        QCOMPARE(Registre::Lit(Registre::Racine::Utilisateur, QStringLiteral("Absente")), QString());
        QVERIFY(Registre::Ecrit(Registre::Racine::Utilisateur, QStringLiteral("Offline"), QStringLiteral("1")));
        QCOMPARE(Registre::Lit(Registre::Racine::Utilisateur, QStringLiteral("Offline")), QStringLiteral("1"));
        // Per-user values never come from the machine-wide root, nor the reverse.
        QCOMPARE(Registre::Lit(Registre::Racine::Machine, QStringLiteral("Offline")), QString());
    }
};

QTEST_GUILESS_MAIN(TestRegistre)
#include "tst_Registre.moc"
