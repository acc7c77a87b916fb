/*
 * Checks FTP server settings and carries out listing, download and deletion through one libcurl
 * handle. DepuisParametre turns the setting's text into a connection, which the session keeps in
 * TEtat. Liste, Telecharge and Supprime pass a URL to execute, which sets the options anew and
 * returns libcurl's code; received bytes go through recoit into the caller's TReception. A failure
 * becomes an EFTP. The handle is created at the first request and dropped by Deconnecte.
 */
#include "core/platform/ClientFTP.h"

#include <QByteArray>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

namespace {

void initialiseCurl()
{
    static const bool fait = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)fait;
}

// A line break would end the FTP command that carries the text, and a NUL would cut the C string
// given to libcurl.
bool contientCaractereInterdit(const QString &texte)
{
    for (const QChar c : texte)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            return true;
    return false;
}

bool hoteAccepte(const QString &hote)
{
    if (hote.isEmpty() || hote.size() > 253)
        return false;
    for (const QChar c : hote)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return false;
    return true;
}

bool hoteV6Accepte(const QString &hote)
{
    if (hote.isEmpty() || hote.size() > 45)
        return false;
    for (const QChar c : hote)
        if (!(c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))
              || c == QLatin1Char(':') || c == QLatin1Char('.')))
            return false;
    // Digits and dots alone pass the loop, so a colon is required to tell an IPv6 address.
    return hote.contains(QLatin1Char(':'));
}

struct TReception
{
    QSaveFile *Fichier = nullptr;
    QByteArray *Texte = nullptr;
    qint64 Recus = 0;
    bool TropGrand = false;
    bool EchecEcriture = false;
};

// Returning fewer bytes than offered makes libcurl abort with a write error; the flag set just
// before tells the caller the real cause.
size_t recoit(char *donnees, size_t taille, size_t n, void *contexte)
{
    auto *r = static_cast<TReception *>(contexte);
    const size_t total = taille * n;
    r->Recus += qint64(total);
    // Counted before storing: exactly 67108864 bytes pass, and the block that goes beyond is not
    // written.
    if (r->Recus > TSessionFTP::TailleMaximale) {
        r->TropGrand = true;
        return 0;
    }
    if (r->Fichier) {
        if (r->Fichier->write(donnees, qint64(total)) != qint64(total)) {
            r->EchecEcriture = true;
            return 0;
        }
    } else if (r->Texte) {
        r->Texte->append(donnees, qsizetype(total));
    }
    return total;
}

} // namespace

// ------------------------------------------------------------- connection

std::optional<TConnexionFTP> TConnexionFTP::DepuisParametre(const QString &serveur, QString *erreur)
{
    auto refuse = [&](const QString &raison) -> std::optional<TConnexionFTP> {
        if (erreur)
            *erreur = QStringLiteral("Le serveur FTP « %1 » n'est pas valable : %2").arg(serveur, raison);
        return std::nullopt;
    };
    QString texte = serveur.trimmed();
    if (texte.isEmpty()) {
        if (erreur)
            *erreur = QStringLiteral("Aucun serveur FTP n'est indiqué dans les paramètres.");
        return std::nullopt;
    }
    const int schema = texte.indexOf(QStringLiteral("://"));
    if (schema >= 0) {
        if (texte.left(schema).compare(QLatin1String("ftp"), Qt::CaseInsensitive) != 0)
            return refuse(QStringLiteral("seul le protocole ftp est accepté."));
        texte = texte.mid(schema + 3);
        // Only one final slash is dropped, so host/ becomes host while host/dir keeps its slash
        // and fails the host test.
        if (texte.endsWith(QLatin1Char('/')))
            texte.chop(1);
    }
    TConnexionFTP c;
    QString port;
    if (texte.startsWith(QLatin1Char('['))) {
        const int fin = texte.indexOf(QLatin1Char(']'));
        if (fin < 0)
            return refuse(QStringLiteral("adresse IPv6 mal écrite."));
        // For [a::b]:2121 the bracket is at index 5: the host is the 4 characters a::b and the
        // rest is :2121.
        c.Hote = texte.mid(1, fin - 1);
        const QString reste = texte.mid(fin + 1);
        if (!reste.isEmpty()) {
            if (!reste.startsWith(QLatin1Char(':')))
                return refuse(QStringLiteral("adresse IPv6 mal écrite."));
            port = reste.mid(1);
        }
        if (!hoteV6Accepte(c.Hote))
            return refuse(QStringLiteral("adresse IPv6 mal écrite."));
    } else {
        // The first colon splits host from port, so an IPv6 address without brackets is refused:
        // a::b gives host a and port :b, which is no number.
        const int deuxPoints = texte.indexOf(QLatin1Char(':'));
        c.Hote = deuxPoints < 0 ? texte : texte.left(deuxPoints);
        if (deuxPoints >= 0)
            port = texte.mid(deuxPoints + 1);
        if (!hoteAccepte(c.Hote))
            return refuse(QStringLiteral("écrivez seulement le nom ou l'adresse du serveur, suivi au besoin de "
                                         "« : » et du port."));
    }
    if (schema < 0 && texte.contains(QLatin1Char('/')))
        return refuse(QStringLiteral("écrivez seulement le nom ou l'adresse du serveur."));
    // A null port means that no colon was given and keeps the default 21. A text such as host:
    // gives an empty port that is not null, which toInt refuses.
    if (!port.isNull()) {
        bool ok = false;
        const int p = port.toInt(&ok);
        // toInt reads +21 as 21, hence the separate test of the sign.
        if (!ok || p < 1 || p > 65535 || port.startsWith(QLatin1Char('+')))
            return refuse(QStringLiteral("le port doit être un nombre de 1 à 65535."));
        c.Port = p;
    }
    return c;
}

QString TConnexionFTP::Nom() const
{
    const QString h = Hote.contains(QLatin1Char(':')) ? QLatin1Char('[') + Hote + QLatin1Char(']') : Hote;
    return Port == 21 ? h : h + QLatin1Char(':') + QString::number(Port);
}

bool NomServeurAccepte(const QString &nom)
{
    if (nom.isEmpty() || nom == QLatin1String(".") || nom == QLatin1String(".."))
        return false;
    // A separator could lead out of the folder, and a line break could end the DELE command built
    // by Supprime.
    for (const QChar c : nom)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control
            || c.unicode() == 0x7F)
            return false;
    return true;
}

// ---------------------------------------------------------------- session

struct TSessionFTP::TEtat
{
    TConnexionFTP Connexion;
    CURL *Curl = nullptr;
    // libcurl writes here while it works, so the buffer must outlive the handle; message can still
    // read it after Deconnecte.
    char Erreur[CURL_ERROR_SIZE] = {};
    // Seconds, held as long because curl_easy_setopt is variadic and reads a long for these
    // options.
    long DelaiConnexion = 15;
    long DelaiReponse = 30;
    long DelaiTransfert = 60;
};

TSessionFTP::TSessionFTP(TConnexionFTP connexion) : m(new TEtat)
{
    m->Connexion = std::move(connexion);
    // A constructor that throws gets no destructor call, so m is freed before each throw.
    if (contientCaractereInterdit(m->Connexion.Utilisateur)) {
        delete m;
        throw EFTP(QStringLiteral("Le nom d'utilisateur FTP contient un retour à la ligne ou un caractère nul : "
                                  "corrigez-le dans les paramètres."));
    }
    if (contientCaractereInterdit(m->Connexion.MotDePasse)) {
        delete m;
        throw EFTP(QStringLiteral("Le mot de passe FTP contient un retour à la ligne ou un caractère nul : "
                                  "corrigez-le dans les paramètres."));
    }
    initialiseCurl();
}

TSessionFTP::~TSessionFTP()
{
    Deconnecte();
    delete m;
}

// Takes effect at the next request, as execute hands the limits to libcurl each time.
void TSessionFTP::FixeDelais(int connexion, int reponse, int transfert)
{
    m->DelaiConnexion = connexion;
    m->DelaiReponse = reponse;
    m->DelaiTransfert = transfert;
}

void TSessionFTP::Deconnecte()
{
    if (m->Curl) {
        // Cleaning up the handle sends QUIT and closes the control connection.
        curl_easy_cleanup(m->Curl);
        m->Curl = nullptr;
    }
}

namespace {

QString url(const TConnexionFTP &c, const QString &nom)
{
    const QString hote = c.Hote.contains(QLatin1Char(':')) ? QLatin1Char('[') + c.Hote + QLatin1Char(']') : c.Hote;
    // An empty name leaves the path at the login folder. Encoding keeps a name in one path
    // segment: a/b becomes a%2Fb, and a semicolon cannot start a URL option.
    return QStringLiteral("ftp://") + hote + QLatin1Char(':') + QString::number(c.Port) + QLatin1Char('/')
           + QString::fromLatin1(QUrl::toPercentEncoding(nom));
}

// The request's French message; the password never appears in it.
QString message(const TConnexionFTP &c, CURLcode code, const char *detail, const QString &action)
{
    QString raison;
    switch (code) {
    case CURLE_LOGIN_DENIED:
        raison = QStringLiteral("le serveur refuse l'utilisateur ou le mot de passe.");
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        raison = QStringLiteral("ce serveur est inconnu.");
        break;
    case CURLE_COULDNT_CONNECT:
        raison = QStringLiteral("la connexion au serveur est impossible.");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        raison = QStringLiteral("le serveur ne répond pas dans le délai.");
        break;
    case CURLE_REMOTE_FILE_NOT_FOUND:
        raison = QStringLiteral("le fichier n'existe pas sur le serveur.");
        break;
    case CURLE_REMOTE_ACCESS_DENIED:
        raison = QStringLiteral("le serveur refuse l'accès.");
        break;
    default: {
        const QString d = QString::fromUtf8(detail && *detail ? detail : curl_easy_strerror(code)).trimmed();
        raison = QStringLiteral("erreur du serveur (%1).").arg(d);
        break;
    }
    }
    // A single arg call fills the three places in one pass, so a %2 inside a file name is not
    // replaced in turn.
    QString texte = QStringLiteral("%1 sur le serveur FTP « %2 » impossible : %3").arg(action, c.Nom(), raison);
    // Done last, on the whole text, since the detail or the action could happen to contain the
    // password.
    if (!c.MotDePasse.isEmpty())
        texte.replace(c.MotDePasse, QStringLiteral("****"));
    return texte;
}

} // namespace

namespace {
// Frees the command list when execute returns. libcurl keeps the pointer without copying the list,
// so it must live until the request is over.
struct TListe
{
    curl_slist *Liste = nullptr;
    ~TListe() { curl_slist_free_all(Liste); }
};
} // namespace

// Runs one request and returns its CURLcode without throwing. A null contexte leaves recoit
// uninstalled; commande is sent before any transfer.
int TSessionFTP::execute(const QString &adresse, void *contexte, const char *commande, bool liste, bool corps,
                         bool texte)
{
    if (!m->Curl) {
        m->Curl = curl_easy_init();
        if (!m->Curl)
            return CURLE_FAILED_INIT;
    } else {
        // Keeps the connection, forgets the previous request's options.
        curl_easy_reset(m->Curl);
    }
    CURL *c = m->Curl;
    // Otherwise message could quote the previous request's error.
    m->Erreur[0] = 0;
    const QByteArray u = adresse.toUtf8();
    const QByteArray utilisateur = m->Connexion.Utilisateur.toUtf8();
    const QByteArray motDePasse = m->Connexion.MotDePasse.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, utilisateur.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, motDePasse.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m->Erreur);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NETRC, long(CURL_NETRC_IGNORED));
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 0L); // PASV, as the server expects
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, m->DelaiConnexion);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, m->DelaiReponse);
    // Stops a transfer that stays under 1 byte per second for DelaiTransfert seconds; a slow one
    // that keeps moving goes on, with no limit on its total time.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, m->DelaiTransfert);
    // Applies when the size is known before the transfer; recoit counts the bytes in the other
    // cases.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(TailleMaximale));
    TListe commandes;
    if (commande) {
        commandes.Liste = curl_slist_append(nullptr, commande);
        curl_easy_setopt(c, CURLOPT_QUOTE, commandes.Liste);
    }
    if (liste)
        curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 1L); // NLST
    if (texte)
        curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 1L); // TYPE A
    if (!corps)
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (contexte) {
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, recoit);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, contexte);
    }
    const CURLcode code = curl_easy_perform(c);
    // A missing file or a refused command leaves the control connection usable; after other errors
    // the next request logs in again.
    if (code != CURLE_OK && code != CURLE_REMOTE_FILE_NOT_FOUND && code != CURLE_QUOTE_ERROR)
        Deconnecte(); // a session that failed is not reused
    return code;
}

QStringList TSessionFTP::Liste()
{
    QByteArray texte;
    TReception r;
    r.Texte = &texte;
    const int code = execute(url(m->Connexion, QString()), &r, nullptr, true, true, false);
    if (code != CURLE_OK) {
        const QString detail = r.TropGrand ? QStringLiteral("la liste des fichiers est trop longue") : QString();
        // An overlong list arrives as a write error, which message words from the detail. The
        // temporary bytes live until the call has returned.
        throw EFTP(message(m->Connexion, CURLcode(code), detail.isEmpty() ? m->Erreur : detail.toUtf8().constData(),
                           QStringLiteral("Lecture de la liste des fichiers")));
    }
    QStringList noms;
    // With lines ending in CR LF, two names split into two pieces and an empty rest; the CR is cut
    // off and the rest skipped.
    for (QByteArray ligne : texte.split('\n')) {
        if (ligne.endsWith('\r'))
            ligne.chop(1);
        if (!ligne.isEmpty())
            noms << QString::fromUtf8(ligne);
    }
    return noms;
}

void TSessionFTP::Telecharge(const QString &nom, const QString &cheminLocal)
{
    // QSaveFile writes to a temporary file; an existing file at cheminLocal keeps its content
    // until commit.
    QSaveFile fichier(cheminLocal);
    if (!fichier.open(QIODevice::WriteOnly))
        throw EFTP(QStringLiteral("Le fichier « %1 » ne peut pas être créé : %2").arg(cheminLocal, fichier.errorString()));
    TReception r;
    r.Fichier = &fichier;
    const int code = execute(url(m->Connexion, nom), &r, nullptr, false, true, true);
    if (code != CURLE_OK) {
        fichier.cancelWriting();
        // Tested first: a failed local write also ends the request with a libcurl error, which
        // message would report as the server's.
        if (r.EchecEcriture)
            throw EFTP(QStringLiteral("Le fichier « %1 » ne peut pas être écrit : %2")
                           .arg(cheminLocal, fichier.errorString()));
        const QString action = QStringLiteral("Téléchargement de « %1 »").arg(nom);
        // Either recoit stopped the reception or libcurl knew the size beforehand. 67108864 /
        // 1048576 gives the 64 in the text.
        if (r.TropGrand || code == CURLE_FILESIZE_EXCEEDED)
            throw EFTP(QStringLiteral("%1 sur le serveur FTP « %2 » impossible : le fichier dépasse %3 Mo.")
                           .arg(action, m->Connexion.Nom(), QString::number(TailleMaximale / (1024 * 1024))));
        throw EFTP(message(m->Connexion, CURLcode(code), m->Erreur, action));
    }
    if (!fichier.commit())
        throw EFTP(QStringLiteral("Le fichier « %1 » ne peut pas être écrit : %2").arg(cheminLocal, fichier.errorString()));
}

void TSessionFTP::Supprime(const QString &nom)
{
    if (!NomServeurAccepte(nom))
        throw EFTP(QStringLiteral("Le nom de fichier « %1 » n'est pas accepté.").arg(nom));
    const QByteArray commande = "DELE " + nom.toUtf8();
    // The URL is the login folder, with neither body nor list, so just the command runs. A refused
    // DELE comes back as CURLE_QUOTE_ERROR.
    const int code = execute(url(m->Connexion, QString()), nullptr, commande.constData(), false, false, false);
    if (code != CURLE_OK)
        throw EFTP(message(m->Connexion, CURLcode(code), m->Erreur,
                           QStringLiteral("Suppression de « %1 »").arg(nom)));
}
