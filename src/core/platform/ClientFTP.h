#pragma once
// The attendance server: plain FTP in passive mode through libcurl.
//
// One TSessionFTP is one session: it logs in on its first request, keeps the
// control connection for the requests that follow and closes it when it is
// destroyed or told to disconnect, whatever happened before. Every request has
// a time limit. The password goes only to libcurl's password option: it is
// never put into a URL, a message or a log.
//
// Names of files on the server are untrusted: NomServeurAccepte tells which
// ones may be fetched or deleted, and names go into URLs percent-encoded.
#include "core/platform/Exceptions.h"

#include <QString>
#include <QStringList>
#include <optional>

class EFTP : public EScolaro
{
public:
    using EScolaro::EScolaro;
};

struct TConnexionFTP
{
    QString Hote;      // name or IPv4 address; an IPv6 address without brackets
    int Port = 21;
    QString Utilisateur;
    QString MotDePasse;

    // "host", "host:port", "[v6]:port", optionally after "ftp://". Another
    // scheme, a path, a user part or a bad port gives nothing and a French
    // message in *erreur.
    static std::optional<TConnexionFTP> DepuisParametre(const QString &serveur, QString *erreur);
    // The server as the messages name it: host or host:port.
    QString Nom() const;
};

// A file name the server gave that may be fetched and deleted: not empty, not
// "." or "..", no "/" or "\" and no control character.
bool NomServeurAccepte(const QString &nom);

class TSessionFTP
{
public:
    // Refuses (EFTP) a user or password holding a line break or a NUL.
    explicit TSessionFTP(TConnexionFTP connexion);
    ~TSessionFTP();
    TSessionFTP(const TSessionFTP &) = delete;
    TSessionFTP &operator=(const TSessionFTP &) = delete;

    // The names in the login folder (NLST without argument), as the server gives them.
    QStringList Liste();
    // Fetches a file in ASCII mode into a local file, replaced only once the
    // whole file has arrived.
    void Telecharge(const QString &nom, const QString &cheminLocal);
    void Supprime(const QString &nom);
    void Deconnecte();

    // Time limits in seconds: to connect, for each answer of the server, and
    // for a transfer that stalls. Tests shorten them.
    void FixeDelais(int connexion, int reponse, int transfert);

    // Largest file taken from the server.
    static constexpr qint64 TailleMaximale = 64 * 1024 * 1024;

private:
    struct TEtat;
    int execute(const QString &adresse, void *reception, const char *commande, bool liste, bool corps, bool texte);
    TEtat *m;
};
