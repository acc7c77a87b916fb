/*
 * Creates the configured database in stages and stops at the first obstacle with a report. It
 * picks the target, probes it by trying to open it, creates it only when the probe says it is
 * absent, then opens it through a local TDataModule1, which installs the schema. Finally it reads
 * a few figures back for the success text. The exit code is 0 on success, 2 when no target is
 * configured and 1 for the refusals in between.
 */
#include "core/db/CreationBase.h"

#include "core/db/DatabaseConnector.h"
#include "core/db/FirebirdCreation.h"
#include "core/db/Schema.h"
#include "core/platform/ConfigInstallation.h"
#include "core/platform/Exceptions.h"

#include <QFile>
#include <QSqlQuery>

namespace CreationBase {

namespace {
using FirebirdCreation::TRefus;

TCompteRendu refus(const QString &texte) { return {1, texte}; }

// A failed query and an empty result both give 0, so the figure serves the report and is no proof
// that the query ran.
int compte(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toInt() : 0;
}

QString valeur(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toString().trimmed() : QString();
}
} // namespace

TCompteRendu CreeBaseConfiguree()
{
    // The database the program would open: the stored server name wins over
    // the local file, as at start-up.
    TDataModule1 module;
    QString hote, base, ou;
    // The user's value is read only when the machine's is blank. LitServeur leaves what it read in
    // NomServeur, which is why the name is taken from there just after.
    if (module.LitServeur(Registre::Racine::Machine) || module.LitServeur(Registre::Racine::Utilisateur)) {
        hote = module.NomServeur.trimmed();
        base = ConfigInstallation::NomBase();
        ou = QStringLiteral("sur le serveur « %1 »").arg(hote);
    } else if (!ConfigInstallation::FichierLocal().isEmpty()) {
        // hote stays empty here, and an empty host is what marks a local file in the calls below.
        base = ConfigInstallation::FichierLocal();
        ou = QStringLiteral("en fichier local");
    } else {
        return {2, QStringLiteral("Aucune base de données n'est indiquée : donnez le nom du serveur de données "
                                  "(valeur « Serveur », que le programme demande et garde à son premier "
                                  "démarrage) ou un fichier local (clé Base/Fichier de %1).")
                       .arg(ConfigInstallation::CheminFichier())};
    }
    const QString utilisateur = ConfigInstallation::Utilisateur();
    const QString motDePasse = ConfigInstallation::MotDePasse();
    // Prepared once for the three places that may find the database present: the probe, the
    // unreadable local file and the creation itself.
    const QString existe =
        QStringLiteral("La base de données « %1 » existe déjà %2 : elle n'a pas été modifiée.").arg(base, ou);

    QString erreur;
    // Only BaseAbsente lets the creation go on. A successful opening means the database exists,
    // and other failures leave its state unknown, so nothing is created.
    switch (FirebirdCreation::EssaieOuvrir(hote, base, utilisateur, motDePasse, &erreur)) {
    case TRefus::Aucun:
        return refus(existe);
    case TRefus::BaseAbsente:
        break;
    default:
        // A file there that the engine cannot open is not replaced either.
        if (hote.isEmpty() && QFile::exists(base))
            return refus(existe);
        return refus(QStringLiteral("La base de données « %1 » %2 n'a pas pu être examinée, rien n'a été créé : %3")
                         .arg(base, ou, erreur));
    }

    TRefus pourquoi = TRefus::Aucun;
    if (!FirebirdCreation::CreeBase(hote, base, utilisateur, motDePasse, &erreur, &pourquoi)) {
        // The database may have appeared since the probe, for instance created from another
        // workstation; this is reported like an existing one.
        if (pourquoi == TRefus::BaseExistante)
            return refus(existe);
        if (pourquoi == TRefus::DroitRefuse)
            return refus(QStringLiteral("L'utilisateur « %1 » n'a pas le droit de créer des bases de données %2 : "
                                        "rien n'a été créé. Un administrateur du serveur peut lui donner ce droit "
                                        "(GRANT CREATE DATABASE TO USER %1) ou créer la base avec un compte qui l'a.")
                             .arg(utilisateur, ou));
        return refus(QStringLiteral("La base de données « %1 » n'a pas pu être créée %2 : %3").arg(base, ou, erreur));
    }

    try {
        // The last argument is false because the file or server database was created just above.
        // OuvreBase also runs the schema preparation, whose errors are collected and tested below.
        module.OuvreBase(hote, base, utilisateur, motDePasse, false);
    } catch (const EScolaro &e) {
        return refus(QStringLiteral("La base de données « %1 » a été créée %2 mais n'a pas pu être ouverte pour "
                                    "y installer le schéma : %3")
                         .arg(base, ou, e.Message()));
    }
    // The new database is left in place with whatever part of the schema succeeded, and the report
    // lists the failed statements.
    if (!module.ErreursPreparation().isEmpty())
        return refus(QStringLiteral("La base de données « %1 » a été créée %2 (UTF8), mais ces instructions "
                                    "du schéma ont échoué :\n\n%3")
                         .arg(base, ou, Schema::DecritErreurs(module.ErreursPreparation())));
    int tables = 0, compteurs = 0;
    QString annee;
    {
        // The block ends the life of this handle before Deconnecte, since Qt wants no copy of a
        // connection in use when it is removed.
        const QSqlDatabase db = module.Database();
        // Counts the user's tables: system relations are excluded by the flag, and views by their
        // stored definition, which a table does not have.
        tables = compte(db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                                           "AND RDB$VIEW_BLR IS NULL"));
        compteurs = compte(db, QStringLiteral("SELECT COUNT(*) FROM COUNTERS"));
        // Setting 27: the current school year.
        annee = valeur(db, QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 27"));
    }
    module.Deconnecte();
    // The setting holds the first year of the school year: "2024" is shown as "2024 - 2025".
    return {0, QStringLiteral("Base de données « %1 » créée %2, jeu de caractères UTF8.\n"
                              "Schéma complet installé : %3 tables, %4 compteurs.\n"
                              "Année scolaire en cours : %5 - %6.")
                   .arg(base, ou)
                   .arg(tables)
                   .arg(compteurs)
                   .arg(annee)
                   .arg(annee.toInt() + 1)};
}

} // namespace CreationBase
