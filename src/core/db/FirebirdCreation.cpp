/*
 * Creates a Firebird database or tests whether one opens, through the client library's C calls,
 * and reduces each failure to a TRefus that callers can branch on. Both entry points join host and
 * path into one target name, make a single call, and on success detach at once, so no connection
 * outlives them. On failure the status vector is read twice: once as text for the user, once code
 * by code for the kind of refusal.
 */
#include "core/db/FirebirdCreation.h"

#include <ibase.h>

#include <cerrno>

namespace {
QString statusText(const ISC_STATUS *status)
{
    QString texte;
    char buffer[1024];
    const ISC_STATUS *p = status;
    // fb_interpret moves p past each message it renders and returns 0 at the end, so the caller's
    // status pointer stays put and classe can still walk the same vector.
    while (fb_interpret(buffer, sizeof buffer, &p)) {
        if (!texte.isEmpty())
            texte += QLatin1Char(' ');
        texte += QString::fromLocal8Bit(buffer);
    }
    return texte;
}

// The operating system's "not found", as the engine passes it on: a number
// from a local engine, the server's own text over the network.
bool fichierIntrouvable(ISC_STATUS type, ISC_STATUS valeur)
{
    if (type == isc_arg_unix)
        return valeur == ENOENT;
    if (type == isc_arg_win32)
        return valeur == 2 || valeur == 3; // file, path not found
    if (type == isc_arg_interpreted || type == isc_arg_string) {
        const QString t = QString::fromLocal8Bit(reinterpret_cast<const char *>(valeur));
        return t.contains(QLatin1String("No such file or directory"), Qt::CaseInsensitive)
               || t.contains(QLatin1String("cannot find the file"), Qt::CaseInsensitive)
               || t.contains(QLatin1String("cannot find the path"), Qt::CaseInsensitive);
    }
    return false;
}

bool fichierExistant(ISC_STATUS type, ISC_STATUS valeur)
{
    if (type == isc_arg_unix)
        return valeur == EEXIST;
    if (type == isc_arg_win32)
        return valeur == 80 || valeur == 183; // file exists, already exists
    if (type == isc_arg_interpreted || type == isc_arg_string) {
        const QString t = QString::fromLocal8Bit(reinterpret_cast<const char *>(valeur));
        return t.contains(QLatin1String("File exists"), Qt::CaseInsensitive)
               || t.contains(QLatin1String("already exists"), Qt::CaseInsensitive);
    }
    return false;
}

// Walks the status vector: the engine's codes, and what the operating system
// said after a failed open or create.
FirebirdCreation::TRefus classe(const ISC_STATUS *status)
{
    using FirebirdCreation::TRefus;
    // These stay set once seen, so a system error counts only after the engine has said which
    // operation failed. "Not found" after a create error, such as a missing folder, therefore ends
    // as Autre and not as BaseAbsente.
    bool ouverture = false, creation = false;
    const ISC_STATUS *p = status;
    while (*p != isc_arg_end) {
        const ISC_STATUS type = *p++;
        // A counted string takes three slots (type, length, pointer) where the other arguments
        // take two; skipping only one here would make the walk read a pointer as a type.
        if (type == isc_arg_cstring) {
            p += 2;
            continue;
        }
        const ISC_STATUS valeur = *p++;
        if (type == isc_arg_gds) {
            if (valeur == isc_no_priv)
                return TRefus::DroitRefuse;
            ouverture = ouverture || valeur == isc_io_open_err;
            creation = creation || valeur == isc_io_create_err;
            continue;
        }
        if (ouverture && fichierIntrouvable(type, valeur))
            return TRefus::BaseAbsente;
        if (creation && fichierExistant(type, valeur))
            return TRefus::BaseExistante;
    }
    return TRefus::Autre;
}

QString quoted(QString s)
{
    // Doubling the quote keeps it inside the literal: l'an becomes 'l''an'.
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString cible(const QString &hote, const QString &chemin)
{
    // With host srv and path /data/e.fdb the result is srv:/data/e.fdb.
    return hote.isEmpty() ? chemin : hote + QLatin1Char(':') + chemin;
}

void ajoute(QByteArray &dpb, char code, const QString &valeur)
{
    // The length is a single byte, so the value is cut at 255 bytes, counted after the UTF-8
    // conversion.
    const QByteArray v = valeur.toUtf8().left(255);
    dpb.append(code);
    dpb.append(char(v.size()));
    dpb.append(v);
}
} // namespace

namespace FirebirdCreation {

bool CreeBase(const QString &hote, const QString &chemin, const QString &utilisateur,
              const QString &motDePasse, QString *erreur, TRefus *refus)
{
    // CREATE DATABASE takes no parameters: the values are quoted literals.
    const QByteArray sql = (QStringLiteral("CREATE DATABASE ") + quoted(cible(hote, chemin))
                            + QStringLiteral(" USER ") + quoted(utilisateur)
                            + QStringLiteral(" PASSWORD ") + quoted(motDePasse)
                            + QStringLiteral(" PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8"))
                               .toUtf8();
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // Both handles must start at zero, since the statement itself yields the attachment. Length 0
    // means the SQL is null-terminated, and 3 is the dialect.
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr)) {
        if (erreur)
            *erreur = statusText(status);
        if (refus)
            *refus = classe(status);
        return false;
    }
    // A successful CREATE DATABASE leaves its creator attached.
    isc_detach_database(status, &db);
    if (refus)
        *refus = TRefus::Aucun;
    return true;
}

TRefus EssaieOuvrir(const QString &hote, const QString &chemin, const QString &utilisateur,
                    const QString &motDePasse, QString *erreur)
{
    // The version byte must come first; the entries follow as code, length, value.
    QByteArray dpb(1, char(isc_dpb_version1));
    // The path is given in UTF-8, whatever the workstation's locale.
    dpb.append(char(isc_dpb_utf8_filename));
    // This entry carries no value, but its zero length must still be written or the next code
    // would be taken for it.
    dpb.append(char(0));
    ajoute(dpb, isc_dpb_user_name, utilisateur);
    ajoute(dpb, isc_dpb_password, motDePasse);
    const QByteArray nom = cible(hote, chemin).toUtf8();
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    if (isc_attach_database(status, 0, nom.constData(), &db, short(dpb.size()), dpb.constData())) {
        if (erreur)
            *erreur = statusText(status);
        return classe(status);
    }
    isc_detach_database(status, &db);
    return TRefus::Aucun;
}

} // namespace FirebirdCreation
