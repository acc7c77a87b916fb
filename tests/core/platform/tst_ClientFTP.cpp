// The attendance server's client against a real FTP server on the loopback:
// listing, ASCII download, delete, refusals and time limits; the password
// never in a message; what setting 33 may hold; which server names are taken.
#include "ServeurFTP.h"

#include "core/platform/ClientFTP.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Builds the connection by the same parser as the setting, then adds the account. The result is
// dereferenced without a test, so the server's address has to be one that DepuisParametre accepts;
// the callers start the server before they call this.
TConnexionFTP connexion(const ServeurFTP &s, const QString &utilisateur, const QString &motDePasse)
{
    QString erreur;
    auto c = TConnexionFTP::DepuisParametre(s.Adresse(), &erreur);
    c->Utilisateur = utilisateur;
    c->MotDePasse = motDePasse;
    return *c;
}

// A socket on the loopback that takes connections (the kernel accepts them)
// and never says a word; closed, its port is one where nothing listens.
class PortMuet
{
public:
    // Binds to port 0, so the kernel picks a free port, and getsockname reads back which one it
    // gave. Without listen a client would be refused at once instead of left waiting, and the
    // silent server case would test something else.
    PortMuet()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The braces zero the structure; sin_port stays 0, which asks bind for any free port.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_fd, 4);
        // Read and written by getsockname: it must hold the size of the buffer before the call.
        socklen_t n = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &n);
        // The port comes back in network byte order, and clients need it in the host's.
        m_port = ntohs(a.sin_port);
    }
    ~PortMuet() { Ferme(); }
    // Can be called before the destructor does so again: m_fd becomes -1, so the second call
    // closes nothing and cannot hit a descriptor reused elsewhere.
    void Ferme()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Ferme leaves this value as it was, so the number is still known once the port is free.
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A file that cannot be opened gives "<absent>" rather than an empty array, so a comparison tells
// a missing file from an empty one.
QByteArray lit(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}
} // namespace

class TestClientFTP : public QObject
{
    Q_OBJECT
private slots:
    // An empty host in a row means the setting must be refused; the port of such a row is not
    // compared.
    void serverSetting_data()
    {
        QTest::addColumn<QString>("parametre");
        QTest::addColumn<QString>("hote");
        QTest::addColumn<int>("port");
        // Without a port the setting means 21, the standard FTP control port.
        QTest::newRow("host") << "ftp.ecole.be" << "ftp.ecole.be" << 21;
        QTest::newRow("host and port") << "127.0.0.1:2121" << "127.0.0.1" << 2121;
        QTest::newRow("blanks around") << "  ftp.ecole.be:21 " << "ftp.ecole.be" << 21;
        // The ftp scheme and a lone final slash are dropped; anything after that slash is refused,
        // as a later row shows.
        QTest::newRow("ftp scheme") << "ftp://ftp.ecole.be/" << "ftp.ecole.be" << 21;
        // The brackets keep the colons of the address apart from the one before the port, and are
        // not part of the host returned.
        QTest::newRow("IPv6 with port") << "[::1]:2121" << "::1" << 2121;
        QTest::newRow("empty") << "" << "" << 0;
        QTest::newRow("other scheme") << "sftp://ftp.ecole.be" << "" << 0;
        QTest::newRow("http") << "http://ftp.ecole.be" << "" << 0;
        QTest::newRow("user part") << "ecole@ftp.ecole.be" << "" << 0;
        QTest::newRow("path") << "ftp.ecole.be/presences" << "" << 0;
        QTest::newRow("path after scheme") << "ftp://ftp.ecole.be/x" << "" << 0;
        QTest::newRow("port 0") << "ftp.ecole.be:0" << "" << 0;
        // One more than 65535, the largest port that 16 bits can hold; port 0 in the row before is
        // the other end.
        QTest::newRow("port too big") << "ftp.ecole.be:65536" << "" << 0;
        QTest::newRow("port letters") << "ftp.ecole.be:ftp" << "" << 0;
        QTest::newRow("blank inside") << "ftp ecole.be" << "" << 0;
        // FTP commands end at a line break, so what follows it could be read as a command of its
        // own.
        QTest::newRow("line break") << "ftp.ecole.be\r\nUSER x" << "" << 0;
    }

    void serverSetting()
    {
        QFETCH(QString, parametre);
        QFETCH(QString, hote);
        QFETCH(int, port);
        QString erreur;
        const auto c = TConnexionFTP::DepuisParametre(parametre, &erreur);
        // The parser must succeed exactly when the row names a host: "ftp.ecole.be" expects a
        // result, an empty hote expects none.
        QCOMPARE(bool(c), !hote.isEmpty());
        if (c) {
            QCOMPARE(c->Hote, hote);
            QCOMPARE(c->Port, port);
            QVERIFY(erreur.isEmpty());
        } else {
            QVERIFY(erreur.contains(QStringLiteral("serveur FTP")));
        }
    }

    void serverNames_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("accepte");
        QTest::newRow("plain") << "scan_nord.txt" << true;
        // Blanks and percent signs need care in a URL but are legal in a file name, so they are
        // accepted.
        QTest::newRow("blanks and percent") << "scan 50% nord.txt" << true;
        QTest::newRow("accents") << "présences été.txt" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        // The exact names "." and ".." are refused, not each name that starts with dots.
        QTest::newRow("dots in a name") << "..scan.txt" << true;
        QTest::newRow("slash") << "../etc/passwd.txt" << false;
        QTest::newRow("backslash") << "..\\x.txt" << false;
        QTest::newRow("carriage return") << "a\r.txt" << false;
        // Accepted, this name would end the command after "a" and send "DELE b.txt" as a second
        // one.
        QTest::newRow("line feed") << "a\nDELE b.txt" << false;
        QTest::newRow("tab") << "a\t.txt" << false;
        // The dot ends the hexadecimal escape, so the name holds the single control character
        // 0x7f, then ".txt".
        QTest::newRow("delete char") << "a\x7f.txt" << false;
    }

    void serverNames()
    {
        QFETCH(QString, nom);
        QFETCH(bool, accepte);
        QCOMPARE(NomServeurAccepte(nom), accepte);
    }

    // Takes one session through listing, two downloads, two deletions and the disconnection, then
    // checks the server's remaining files and its log.
    void listDownloadDelete()
    {
        ServeurFTP s;
        QString erreur;
        if (!s.Demarre(&erreur))
            QFAIL(qPrintable(erreur));
        // TYPE A carries line ends as CR LF by the FTP standard; the local copy is compared with
        // bare line feeds, so no carriage return may be left in it.
        s.Ecrit(QStringLiteral("b.txt"), "1;1;20240910;0730;1\n2;2;20240910;1200;1\n");
        // Put unescaped into a URL this name would break: "#" starts a fragment and "%#" is not a
        // valid escape. Download and deletion below must both reach it.
        s.Ecrit(QStringLiteral("a 50%#.txt"), "x\n");
        s.Ecrit(QStringLiteral("autre.csv"), "y");
        QTemporaryDir d;
        TSessionFTP session(connexion(s, QStringLiteral("ecole"), QStringLiteral("secret")));
        QStringList noms = session.Liste();
        // The server's order is not part of the test, so the names are sorted before the
        // comparison.
        noms.sort();
        QCOMPARE(noms, (QStringList{QStringLiteral("a 50%#.txt"), QStringLiteral("autre.csv"), QStringLiteral("b.txt")}));
        const QString local = d.filePath(QStringLiteral("b.txt"));
        session.Telecharge(QStringLiteral("b.txt"), local);
        QCOMPARE(lit(local), QByteArray("1;1;20240910;0730;1\n2;2;20240910;1200;1\n"));
        session.Telecharge(QStringLiteral("a 50%#.txt"), d.filePath(QStringLiteral("a.txt")));
        QCOMPARE(lit(d.filePath(QStringLiteral("a.txt"))), QByteArray("x\n"));
        session.Supprime(QStringLiteral("b.txt"));
        session.Supprime(QStringLiteral("a 50%#.txt"));
        // Has to come before the log is read, since one QUIT is counted in it.
        session.Deconnecte();
        QCOMPARE(s.Fichiers(), QStringList{QStringLiteral("autre.csv")});
        const QString journal = s.Journal();
        QVERIFY2(journal.contains(QStringLiteral("PASV")), qPrintable(journal));
        QVERIFY(!journal.contains(QStringLiteral("EPSV")));
        QVERIFY(journal.contains(QStringLiteral("TYPE A")));
        // NLST without argument, and one login for the whole session.
        QVERIFY(journal.contains(QRegularExpression(QStringLiteral("<- NLST$"), QRegularExpression::MultilineOption)));
        QCOMPARE(journal.count(QStringLiteral("<- USER ")), 1);
        QCOMPARE(journal.count(QStringLiteral("<- QUIT")), 1);
    }

    // The server runs but was given no x.txt, so the download fails; what was already at the local
    // path must survive.
    void failedDownloadKeepsTheEarlierFile()
    {
        ServeurFTP s;
        QString erreur;
        if (!s.Demarre(&erreur))
            QFAIL(qPrintable(erreur));
        QTemporaryDir d;
        const QString local = d.filePath(QStringLiteral("x.txt"));
        QFile f(local);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("avant");
        // Flushes "avant" to the disk before the session works on the same path.
        f.close();
        TSessionFTP session(connexion(s, QStringLiteral("ecole"), QStringLiteral("secret")));
        QString message;
        try {
            session.Telecharge(QStringLiteral("x.txt"), local);
        } catch (const EFTP &e) {
            message = e.Message();
        }
        // Without an exception the message stays empty and fails here, so this line also proves
        // that the download threw.
        QVERIFY2(message.contains(QStringLiteral("x.txt")), qPrintable(message));
        QCOMPARE(lit(local), QByteArray("avant"));
    }

    void passwords_data()
    {
        QTest::addColumn<QString>("motDePasseServeur");
        QTest::addColumn<QString>("motDePasse");
        QTest::addColumn<bool>("accepte");
        QTest::newRow("right") << "secret" << "secret" << true;
        // "@", ":" and "/" separate the parts of a URL, and "%41" would become "A" if decoded; the
        // password must arrive unchanged.
        QTest::newRow("URL characters") << "p@ss:w/rd%41" << "p@ss:w/rd%41" << true;
        QTest::newRow("wrong") << "secret" << "Faux-Mot-2024" << false;
    }

    void passwords()
    {
        QFETCH(QString, motDePasseServeur);
        QFETCH(QString, motDePasse);
        QFETCH(bool, accepte);
        ServeurFTP::Options o;
        o.MotDePasse = motDePasseServeur;
        ServeurFTP s(o);
        QString erreur;
        if (!s.Demarre(&erreur))
            QFAIL(qPrintable(erreur));
        s.Ecrit(QStringLiteral("a.txt"), "a");
        // Built outside the try: a wrong password has to show up at Liste, not when the session is
        // created.
        TSessionFTP session(connexion(s, QStringLiteral("ecole"), motDePasse));
        QString message;
        QStringList noms;
        try {
            noms = session.Liste();
        } catch (const EFTP &e) {
            message = e.Message();
        }
        // Holds both ways: an accepted password leaves no message, a refused one must produce
        // some.
        QCOMPARE(message.isEmpty(), accepte);
        if (accepte) {
            QCOMPARE(noms, QStringList{QStringLiteral("a.txt")});
        } else {
            QVERIFY2(message.contains(QStringLiteral("mot de passe")), qPrintable(message));
            QVERIFY(message.contains(s.Adresse()));
            QVERIFY(!message.contains(motDePasse));
        }
    }

    void forbiddenCharactersInTheAccount_data()
    {
        QTest::addColumn<QString>("utilisateur");
        QTest::addColumn<QString>("motDePasse");
        QTest::newRow("CR in user") << "ecole\r" << "secret";
        QTest::newRow("LF in password") << "ecole" << "sec\nret";
        // The length is given because the text contains a NUL: 3 + 1 + 3 = 7 characters. Without
        // it the conversion would stop at "sec" and the row would hold nothing forbidden.
        QTest::newRow("NUL in password") << "ecole" << QString::fromUtf8("sec\0ret", 7);
    }

    // No server is started and no operation called, so the refusal has to come from the session's
    // constructor.
    void forbiddenCharactersInTheAccount()
    {
        QFETCH(QString, utilisateur);
        QFETCH(QString, motDePasse);
        TConnexionFTP c;
        c.Hote = QStringLiteral("127.0.0.1");
        c.Utilisateur = utilisateur;
        c.MotDePasse = motDePasse;
        QString message;
        try {
            TSessionFTP session(c);
        } catch (const EFTP &e) {
            message = e.Message();
        }
        QVERIFY(message.contains(QStringLiteral("retour à la ligne")));
        // Each row's password starts with "sec", so this finds a leak even if the text was cut at
        // the forbidden character.
        QVERIFY(!message.contains(QStringLiteral("sec")));
    }

    void refusedListing()
    {
        ServeurFTP::Options o;
        o.RefuseListe = true;
        ServeurFTP s(o);
        QString erreur;
        if (!s.Demarre(&erreur))
            QFAIL(qPrintable(erreur));
        TSessionFTP session(connexion(s, QStringLiteral("ecole"), QStringLiteral("secret")));
        QString message;
        try {
            session.Liste();
        } catch (const EFTP &e) {
            message = e.Message();
        }
        // The message must open with the operation that failed, which tells a refused listing from
        // a failed login.
        QVERIFY2(message.startsWith(QStringLiteral("Lecture de la liste des fichiers")), qPrintable(message));
    }

    void silentServerTimesOut()
    {
        // Accepts the connection and never greets.
        PortMuet muet;
        TConnexionFTP c;
        c.Hote = QStringLiteral("127.0.0.1");
        c.Port = muet.Port();
        c.Utilisateur = QStringLiteral("ecole");
        c.MotDePasse = QStringLiteral("secret");
        TSessionFTP session(c);
        // Set before the first operation, so that the limits already apply to the wait for the
        // greeting.
        session.FixeDelais(2, 2, 2);
        QElapsedTimer t;
        t.start();
        QString message;
        try {
            session.Liste();
        } catch (const EFTP &e) {
            message = e.Message();
        }
        QVERIFY2(message.contains(QStringLiteral("délai")), qPrintable(message));
        // elapsed counts milliseconds: the listing has to give up within 15 seconds.
        QVERIFY(t.elapsed() < 15000);
    }

    // Takes a port from the kernel and gives it back, so that the number is real but connecting to
    // it is refused. The account stays at its defaults because no login is reached.
    void nothingListening()
    {
        PortMuet libre;
        const int port = libre.Port();
        libre.Ferme();
        TConnexionFTP c;
        c.Hote = QStringLiteral("127.0.0.1");
        c.Port = port;
        TSessionFTP session(c);
        QString message;
        try {
            session.Liste();
        } catch (const EFTP &e) {
            message = e.Message();
        }
        QVERIFY2(message.contains(QStringLiteral("connexion au serveur est impossible")), qPrintable(message));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestClientFTP)
#include "tst_ClientFTP.moc"
