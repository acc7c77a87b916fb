#include "core/db/FirebirdCreation.h"

#include <ibase.h>

namespace {
QString statusText(const ISC_STATUS *status)
{
    QString texte;
    char buffer[1024];
    const ISC_STATUS *p = status;
    while (fb_interpret(buffer, sizeof buffer, &p)) {
        if (!texte.isEmpty())
            texte += QLatin1Char(' ');
        texte += QString::fromLocal8Bit(buffer);
    }
    return texte;
}

QString quoted(QString s)
{
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}
} // namespace

namespace FirebirdCreation {

bool CreeBase(const QString &hote, const QString &chemin, const QString &utilisateur,
              const QString &motDePasse, QString *erreur)
{
    const QString cible = hote.isEmpty() ? chemin : hote + QLatin1Char(':') + chemin;
    // CREATE DATABASE takes no parameters: the values are quoted literals.
    const QByteArray sql = (QStringLiteral("CREATE DATABASE ") + quoted(cible)
                            + QStringLiteral(" USER ") + quoted(utilisateur)
                            + QStringLiteral(" PASSWORD ") + quoted(motDePasse)
                            + QStringLiteral(" PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8"))
                               .toUtf8();
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr)) {
        if (erreur)
            *erreur = statusText(status);
        return false;
    }
    isc_detach_database(status, &db);
    return true;
}

} // namespace FirebirdCreation
