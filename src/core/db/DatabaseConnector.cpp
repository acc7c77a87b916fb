/*
 * Holds the program's database access: finding the server name, opening the base, handing out keys
 * and running scripts. Connect chooses between the stored server, the local file and a question to
 * the user, then OuvreBase records the settings, opens the main connection and prepares the
 * schema. Keys use a second connection, opened at the first request with the same recorded
 * settings. Both connections are registered with Qt under names unique to the object, and
 * Deconnecte removes them.
 */
#include "core/db/DatabaseConnector.h"

#include "core/db/FirebirdCreation.h"
#include "core/db/Schema.h"
#include "core/platform/ConfigInstallation.h"
#include "core/platform/Exceptions.h"
#include "core/platform/Interaction.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>

namespace {
TDataModule1 *g_instance = nullptr;
// Atomic, so that two modules created at the same moment still receive different numbers.
std::atomic<int> g_sequence{0};

const QString kServeur = QStringLiteral("Serveur");

// Recognises failures worth retrying, by the engine's code or, failing that, by words in its
// message.
bool estConflitDeVerrou(const QSqlError &e)
{
    const QString code = e.nativeErrorCode();
    return code == QLatin1String("-913") || code == QLatin1String("-901")
           || e.text().contains(QLatin1String("conflict"), Qt::CaseInsensitive)
           || e.text().contains(QLatin1String("deadlock"), Qt::CaseInsensitive);
}
} // namespace

TDataModule1::TDataModule1(QObject *parent) : QObject(parent)
{
    const int n = ++g_sequence;
    // Qt keeps connections in a table by name for the whole program. The number keeps modules
    // apart: the first uses "scolaro_1" and "scolaro_compteurs_1".
    m_nomConnexion = QStringLiteral("scolaro_%1").arg(n);
    m_nomConnexionCompteurs = QStringLiteral("scolaro_compteurs_%1").arg(n);
    // The first module created becomes the one that GetNextCounter and GetNextCounters use. Later
    // ones, such as a temporary module, leave it in place.
    if (!g_instance)
        g_instance = this;
}

TDataModule1::~TDataModule1()
{
    Deconnecte();
    if (g_instance == this)
        g_instance = nullptr;
}

TDataModule1 *TDataModule1::Instance() { return g_instance; }

// Overwrites NomServeur even when the stored value is blank. The value is kept as stored, so users
// of the name trim it themselves.
bool TDataModule1::LitServeur(Registre::Racine racine)
{
    NomServeur = Registre::Lit(racine, kServeur);
    return !NomServeur.trimmed().isEmpty();
}

bool TDataModule1::RegistreMachineModifiable() const
{
    return Registre::Modifiable(Registre::Racine::Machine);
}

void TDataModule1::EcritServeur(Registre::Racine racine)
{
    Registre::Ecrit(racine, kServeur, NomServeur);
}

void TDataModule1::AskServerName()
{
    const bool machine = RegistreMachineModifiable();
    // The footer appears only when the machine-wide value cannot be written, since the name is
    // then kept for the current user alone.
    const QString pied = machine
                             ? QString()
                             : QStringLiteral("Attention : Afin de ne plus afficher ce message, "
                                              "veuillez exécuter cette opération avec un compte "
                                              "administrateur");
    const QString reponse = Interaction::Courante().Saisie(
        QStringLiteral("Identification du Serveur de données"),
        QStringLiteral("Veuillez indiquer ci-dessous le nom du serveur de données ou son adresse "
                       "réseau :"),
        QString(), pied, NomServeur);
    // A blank answer changes neither NomServeur nor the stored value; Connect then sees a blank
    // name and ends the program.
    if (reponse.trimmed().isEmpty())
        return;
    NomServeur = reponse;
    m_nomChoisi = true;
    EcritServeur(machine ? Registre::Racine::Machine : Registre::Racine::Utilisateur);
}

void TDataModule1::Connect()
{
    // A name given through the dialog during this run is used as typed: the
    // machine-wide value may still hold the old one when the user could only
    // write the per-user value.
    if (!m_nomChoisi && !LitServeur(Registre::Racine::Machine)
        && !LitServeur(Registre::Racine::Utilisateur)) {
        const QString fichier = ConfigInstallation::FichierLocal();
        if (!fichier.isEmpty()) {
            // An empty name goes with a local file, so no leftover blanks remain from the reads
            // above.
            NomServeur.clear();
            OuvreBase(QString(), fichier, ConfigInstallation::Utilisateur(),
                      ConfigInstallation::MotDePasse(), true);
            return;
        }
        AskServerName();
        if (NomServeur.trimmed().isEmpty()) {
            // Termine asks for the end of the program but does not stop this function, hence the
            // return before OuvreBase.
            Interaction::Termine();
            return;
        }
    }
    // With false, a database missing on the server is reported as a failure instead of being
    // created.
    OuvreBase(NomServeur.trimmed(), ConfigInstallation::NomBase(), ConfigInstallation::Utilisateur(),
              ConfigInstallation::MotDePasse(), false);
}

QSqlDatabase TDataModule1::ouvreConnexion(const QString &nom) const
{
    // A name already registered is reused. The false argument prevents Qt from opening it before
    // the settings below are applied.
    QSqlDatabase db = QSqlDatabase::contains(nom) ? QSqlDatabase::database(nom, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nom);
    db.setHostName(m_hote);
    db.setDatabaseName(m_base);
    db.setUserName(m_utilisateur);
    db.setPassword(m_motDePasse);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        // The error text is copied first because the handle is emptied next. Qt wants no live copy
        // of a connection when removeDatabase is called.
        const QString texte = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nom);
        // The driver gives the engine's text only: asked directly, the
        // engine tells a database missing on the server from other failures.
        const bool absente = !m_hote.isEmpty()
                             && FirebirdCreation::EssaieOuvrir(m_hote, m_base, m_utilisateur, m_motDePasse)
                                    == FirebirdCreation::TRefus::BaseAbsente;
        throw EConnexion(texte, absente);
    }
    return db;
}

// Replaces the current connections and settings. Throws EConnexion when the base cannot be created
// or opened; failed schema statements do not throw but are kept in m_erreursPreparation.
void TDataModule1::OuvreBase(const QString &hote, const QString &base, const QString &utilisateur,
                             const QString &motDePasse, bool creer)
{
    // Both connections are closed before the settings change, so the counter connection cannot
    // keep pointing at the previous database.
    Deconnecte();
    m_hote = hote;
    m_base = base;
    m_utilisateur = utilisateur;
    m_motDePasse = motDePasse;
    m_erreursPreparation.clear();
    // Creation applies to a local file that does not exist yet, and only at the caller's request;
    // a host name rules it out.
    if (creer && hote.isEmpty() && !QFile::exists(base)) {
        QString erreur;
        if (!FirebirdCreation::CreeBase(QString(), base, utilisateur, motDePasse, &erreur))
            throw EConnexion(QStringLiteral("Impossible de créer la base de données « %1 » : %2")
                                 .arg(base, erreur));
    }
    ouvreConnexion(m_nomConnexion);
    m_erreursPreparation = Schema::PrepareBase(*this);
}

// Returns the registered connection as it is; the false argument keeps a closed connection from
// being reopened here.
QSqlDatabase TDataModule1::Database() const { return QSqlDatabase::database(m_nomConnexion, false); }

bool TDataModule1::EstConnecte() const
{
    // The name is checked first, so Database() is not asked for a connection that was never
    // registered.
    return QSqlDatabase::contains(m_nomConnexion) && Database().isOpen();
}

void TDataModule1::Deconnecte()
{
    for (const QString &nom : {m_nomConnexion, m_nomConnexionCompteurs}) {
        if (QSqlDatabase::contains(nom)) {
            {
                // The inner block destroys the handle before removeDatabase, which would otherwise
                // warn that the connection is still in use. Names not registered are skipped, so
                // the call may be repeated.
                QSqlDatabase db = QSqlDatabase::database(nom, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(nom);
        }
    }
}

// Reserves a block of keys and returns the last one. With a counter at 40 and nombre 3 it returns
// 43, and the caller owns 41, 42 and 43. Returns -1 with *absent set when the counter gives no
// value, or with *erreur filled when the statement fails; a failed connection throws.
int TDataModule1::prendCompteur(const QString &nom, int nombre, QString *erreur, bool *absent)
{
    *absent = false;
    // Opened at the first request, or again if it was closed. An unregistered name gives an
    // invalid handle, which leads to the opening below.
    QSqlDatabase db = QSqlDatabase::contains(m_nomConnexionCompteurs)
                          ? QSqlDatabase::database(m_nomConnexionCompteurs, false)
                          : QSqlDatabase();
    if (!db.isValid() || !db.isOpen())
        db = ouvreConnexion(m_nomConnexionCompteurs);
    // Keys come from their own connection: one atomic statement, committed at
    // once whatever transaction the main connection has open, so that two
    // workstations never receive the same key.
    for (int essai = 0;; ++essai) {
        QSqlQuery q(db);
        // Firebird compares texts padded with blanks ("ACTIVITES " = "ACTIVITES"):
        // the length makes the match exact.
        q.prepare(QStringLiteral("UPDATE COUNTERS SET VALEUR = VALEUR + ? "
                                 "WHERE TABLE_NAME = ? AND CHAR_LENGTH(TABLE_NAME) = ? RETURNING VALEUR"));
        q.addBindValue(nombre);
        q.addBindValue(nom);
        q.addBindValue(int(nom.size()));
        if (q.exec()) {
            // The statement succeeds even when no row matches, so a missing counter shows as an
            // empty result and not as an error.
            if (q.next() && !q.value(0).isNull())
                return q.value(0).toInt();
            *absent = true;
            return -1;
        }
        // Up to 50 retries, with waits growing from 5 to 54 ms, about 1.5 seconds in all. After
        // that, or at once for another kind of error, the failure is returned.
        if (essai < 50 && estConflitDeVerrou(q.lastError())) {
            QThread::msleep(5 + essai);
            continue;
        }
        *erreur = q.lastError().text();
        return -1;
    }
}

int TDataModule1::NextCounter(const QString &nom)
{
    return NextCounters(nom, 1);
}

int TDataModule1::NextCounters(const QString &nom, int nombre)
{
    // Zero would reserve nothing and a negative number would move the counter back over keys
    // already given out.
    if (nombre < 1)
        return -1;
    QString erreur;
    bool absent = false;
    int valeur = -1;
    try {
        valeur = prendCompteur(nom, nombre, &erreur, &absent);
    } catch (const EScolaro &e) {
        // A connection failure becomes a message like the others, so callers have a single failure
        // sign to test: -1.
        erreur = e.Message();
    }
    if (absent) {
        Interaction::Courante().Message(QStringLiteral("Le compteur de table ") + nom
                                        + QStringLiteral(" n'existe pas !"));
        return -1;
    }
    if (valeur < 0) {
        Interaction::Courante().Message(erreur);
        return -1;
    }
    return valeur;
}

// Runs the statements in order on the main connection and goes on after a failure, so one call
// reports all the errors. An empty list means that nothing failed.
QList<TScriptError> TDataModule1::RunScript(const QStringList &statements)
{
    QList<TScriptError> erreurs;
    QSqlDatabase db = Database();
    for (int i = 0; i < statements.size(); ++i) {
        const QString sql = statements.at(i).trimmed();
        if (sql.isEmpty())
            continue;
        QSqlQuery q(db);
        if (q.exec(sql))
            continue;
        const QSqlError e = q.lastError();
        TScriptError err;
        // The position in the list received, skipped blanks included: if the first entry is blank
        // and the second fails, Index is 1.
        err.Index = i;
        err.Statement = sql;
        err.Message = e.text();
        err.Code = e.nativeErrorCode();
        const QString texte = e.text().toLower();
        // Marks errors saying that the object or row is already there, which lets a caller treat
        // them apart when a script is run again. The text was put in lower case to match these
        // phrases.
        err.ObjectExists = err.Code == QLatin1String("-803")
                           || texte.contains(QLatin1String("already exists"))
                           || texte.contains(QLatin1String("violation of primary or unique key"))
                           || texte.contains(QLatin1String("attempt to store duplicate value"));
        erreurs.append(err);
    }
    return erreurs;
}

int GetNextCounter(const QString &nom)
{
    TDataModule1 *m = TDataModule1::Instance();
    // With no module the user sees the same message as for a missing counter, and the caller gets
    // the same -1.
    if (!m) {
        Interaction::Courante().Message(QStringLiteral("Le compteur de table ") + nom
                                        + QStringLiteral(" n'existe pas !"));
        return -1;
    }
    return m->NextCounter(nom);
}

int GetNextCounters(const QString &nom, int nombre)
{
    TDataModule1 *m = TDataModule1::Instance();
    if (!m) {
        Interaction::Courante().Message(QStringLiteral("Le compteur de table ") + nom
                                        + QStringLiteral(" n'existe pas !"));
        return -1;
    }
    // Returns the last key of the block, so the first one is the result minus nombre plus 1.
    return m->NextCounters(nom, nombre);
}
