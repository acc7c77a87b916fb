/*
 * Runs a small Python FTP server as a child process, so that tests can talk to a real server and
 * look at the files it serves. Demarre writes the script into the object's temporary folder,
 * starts python and waits for the script to print its port, which Adresse then puts into the
 * address for the client. The file helpers work directly on the served folder on disk, not through
 * FTP. Arrete ends the child and also runs from the destructor.
 */
#include "ServeurFTP.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/types.h>

namespace {
// Binding to port 0 lets the system choose a free port, which is printed as one line before
// serve_forever. The flush is needed because stdout is a pipe here: Python would keep the line in
// its buffer and Demarre would wait until its time limit. The NLST override answers 550 or mixes
// the extra names into the sorted listing, without checking them against the folder.
const char SCRIPT[] = R"PY(
import argparse, logging, os, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

p = argparse.ArgumentParser()
p.add_argument('--dossier', required=True)
p.add_argument('--utilisateur', required=True)
p.add_argument('--mot-de-passe', required=True)
p.add_argument('--refuse-liste', action='store_true')
p.add_argument('--inactivite', type=int, default=300)
p.add_argument('--en-plus', action='append', default=[])
p.add_argument('--journal', required=True)
a = p.parse_args()

logging.basicConfig(filename=a.journal, level=logging.DEBUG)

class Gestion(FTPHandler):
    def ftp_NLST(self, path):
        if a.refuse_liste:
            self.respond('550 Listing refused.')
            return
        try:
            listing = list(self.run_as_current_user(self.fs.listdir, path))
        except OSError as err:
            self.respond('550 %s.' % err)
            return
        listing = sorted(listing + a.en_plus)
        data = ''.join(x + '\r\n' for x in listing)
        self.push_dtp_data(data.encode('utf8', 'surrogateescape'), cmd='NLST')
        return path

auth = DummyAuthorizer()
auth.add_user(a.utilisateur, a.mot_de_passe, a.dossier, perm='elradfmw')
Gestion.authorizer = auth
Gestion.timeout = a.inactivite
Gestion.passive_ports = None
serveur = FTPServer(('127.0.0.1', 0), Gestion)
print('PORT %d' % serveur.socket.getsockname()[1], flush=True)
serveur.serve_forever()
)PY";

QString python()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}
} // namespace

ServeurFTP::ServeurFTP() : ServeurFTP(Options{}) {}

ServeurFTP::ServeurFTP(Options options) : m_options(std::move(options)) {}

ServeurFTP::~ServeurFTP() { Arrete(); }

bool ServeurFTP::Demarre(QString *erreur)
{
    QDir().mkpath(Dossier());
    const QString script = m_dossier.filePath(QStringLiteral("serveur_ftp.py"));
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly) || f.write(SCRIPT) < 0) {
        *erreur = QStringLiteral("script not written");
        return false;
    }
    f.close();
    QStringList args{script,
                     QStringLiteral("--dossier"), Dossier(),
                     QStringLiteral("--utilisateur"), m_options.Utilisateur,
                     QStringLiteral("--mot-de-passe"), m_options.MotDePasse,
                     QStringLiteral("--inactivite"), QString::number(m_options.DelaiInactivite),
                     QStringLiteral("--journal"), m_dossier.filePath(QStringLiteral("journal.txt"))};
    if (m_options.RefuseListe)
        args << QStringLiteral("--refuse-liste");
    for (const QString &n : m_options.NomsEnPlus)
        args << QStringLiteral("--en-plus") << n;
    // Stdout carries the port line and stderr the reason of a failed start, so the two must not be
    // merged.
    m_processus.setProcessChannelMode(QProcess::SeparateChannels);
    m_processus.start(python(), args);
    if (!m_processus.waitForStarted(10000)) {
        *erreur = QStringLiteral("python3 did not start");
        return false;
    }
    QElapsedTimer t;
    t.start();
    QByteArray sortie;
    // The port line can arrive in pieces, so output is gathered until a newline follows it. A wait
    // of 500 ms without output ends the loop only when the child has exited.
    while (t.elapsed() < 20000) {
        if (!m_processus.waitForReadyRead(500) && m_processus.state() != QProcess::Running)
            break;
        sortie += m_processus.readAllStandardOutput();
        const int i = sortie.indexOf("PORT ");
        if (i >= 0 && sortie.indexOf('\n', i) > i) {
            // With "PORT 40213" and a newline at index 10, i is 0 and the 10 - 0 - 5 = 5
            // characters from index 5 give 40213.
            m_port = sortie.mid(i + 5, sortie.indexOf('\n', i) - i - 5).trimmed().toInt();
            return m_port > 0;
        }
    }
    *erreur = QStringLiteral("FTP server did not start: ") + QString::fromUtf8(m_processus.readAllStandardError());
    // After a timeout the child may still be running, so it is stopped here.
    Arrete();
    return false;
}

void ServeurFTP::Arrete()
{
    if (m_processus.state() == QProcess::NotRunning)
        return;
    // Stopped by its own process id, never by name.
    const qint64 pid = m_processus.processId();
    // A pid of 0 would send the signal to the whole process group, the test program included.
    if (pid > 0)
        ::kill(pid_t(pid), SIGTERM);
    if (!m_processus.waitForFinished(5000)) {
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
        // The second wait lets QProcess notice the end of the killed child before the object goes.
        m_processus.waitForFinished(5000);
    }
}

QString ServeurFTP::Adresse() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

// Demarre creates the served folder, so files can be written only after it; a file that cannot be
// opened is skipped silently.
void ServeurFTP::Ecrit(const QString &nom, const QByteArray &contenu) const
{
    QFile f(QDir(Dossier()).filePath(nom));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(contenu);
}

bool ServeurFTP::Existe(const QString &nom) const { return QFileInfo::exists(QDir(Dossier()).filePath(nom)); }

// A missing file and an empty one both give an empty array; Existe tells them apart.
QByteArray ServeurFTP::Contenu(const QString &nom) const
{
    QFile f(QDir(Dossier()).filePath(nom));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList ServeurFTP::Fichiers() const
{
    return QDir(Dossier()).entryList(QDir::Files, QDir::Name);
}

QString ServeurFTP::Journal() const
{
    QFile f(m_dossier.filePath(QStringLiteral("journal.txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
