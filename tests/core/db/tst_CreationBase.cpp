// A database that lacks the program's tables, on a server or in a local file,
// ends up exactly like a new local file; "scolaro --creer-base" makes the
// configured database and never touches one that exists. Registry values and
// the installation configuration live in a temporary folder; the databases
// are real (on the test server in server mode, TestDatabase).
#include "TestDatabase.h"

#include "core/db/CreationBase.h"
#include "core/db/DatabaseConnector.h"
#include "core/db/FirebirdCreation.h"
#include "core/db/Schema.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Horloge.h"
#include "core/platform/Registre.h"

#include <QFile>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUuid>

namespace {

QStringList lignes(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    QStringList r;
    if (!q.exec(sql)) {
        r << QStringLiteral("ERREUR %1").arg(q.lastError().text());
        return r;
    }
    while (q.next()) {
        QStringList champs;
        for (int i = 0; i < q.record().count(); ++i)
            champs << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString().trimmed());
        r << champs.join(QLatin1Char(' '));
    }
    return r;
}

// What the program can see of a database: its character set, every column
// with its type, the named constraints and indexes, the counters and the
// settings.
QStringList empreinte(const QSqlDatabase &db)
{
    QStringList e;
    e << lignes(db, QStringLiteral("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE"));
    e << lignes(db, QStringLiteral(
             "SELECT R.RDB$RELATION_NAME, R.RDB$FIELD_POSITION, R.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, "
             "F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION, "
             "F.RDB$CHARACTER_LENGTH, R.RDB$NULL_FLAG, R.RDB$DEFAULT_SOURCE "
             "FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
             "JOIN RDB$RELATIONS T ON T.RDB$RELATION_NAME = R.RDB$RELATION_NAME "
             "WHERE T.RDB$SYSTEM_FLAG = 0 ORDER BY 1, 2"));
    e << lignes(db, QStringLiteral("SELECT RDB$RELATION_NAME, RDB$CONSTRAINT_NAME, RDB$CONSTRAINT_TYPE "
                                   "FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE <> 'NOT NULL' "
                                   "ORDER BY 2"));
    e << lignes(db, QStringLiteral("SELECT I.RDB$INDEX_NAME, I.RDB$RELATION_NAME, S.RDB$FIELD_NAME, I.RDB$UNIQUE_FLAG "
                                   "FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                                   "WHERE I.RDB$SYSTEM_FLAG = 0 AND I.RDB$INDEX_NAME NOT STARTING WITH 'RDB$' "
                                   "ORDER BY 1, S.RDB$FIELD_POSITION"));
    e << lignes(db, QStringLiteral("SELECT TABLE_NAME, VALEUR FROM COUNTERS ORDER BY 1"));
    e << lignes(db, QStringLiteral("SELECT PARAMETRE_ID, VALEUR FROM PARAMETRE ORDER BY 1"));
    return e;
}

// A new local file as the program makes it (the test template).
const QStringList &empreinteNeuve()
{
    static const QStringList e = [] {
        TestDatabase db;
        return empreinte(db.Db());
    }();
    return e;
}

QString valeur(const QSqlDatabase &db, const QString &sql)
{
    const QStringList l = lignes(db, sql);
    return l.isEmpty() ? QString() : l.first();
}

QString anneeCourante()
{
    const QDate j = Horloge::Aujourdhui();
    return QString::number(j.month() >= 9 ? j.year() : j.year() - 1);
}

// Runs statements on a database without any preparation by the program.
void brut(const QString &chemin, const QStringList &instructions)
{
    const QString nom = QStringLiteral("brut_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nom);
        db.setHostName(TestDatabase::HoteTest());
        db.setDatabaseName(chemin);
        db.setUserName(TestDatabase::Utilisateur());
        db.setPassword(TestDatabase::MotDePasse());
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        for (const QString &sql : instructions)
            QSqlQuery(db).exec(sql); // as an older program did: failures skipped
        db.close();
    }
    QSqlDatabase::removeDatabase(nom);
}

// Opens the database as the program does and returns its module.
std::unique_ptr<TDataModule1> ouvre(const QString &chemin)
{
    auto m = std::make_unique<TDataModule1>();
    m->OuvreBase(TestDatabase::HoteTest(), chemin, TestDatabase::Utilisateur(), TestDatabase::MotDePasse(), false);
    return m;
}

// A path for a database that does not exist yet, beside the test databases.
QString cheminLibre()
{
    const QString vide = TestDatabase::CreeBaseVide();
    QFile::remove(vide);
    return vide;
}

} // namespace

class TestCreationBase : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dossier;
    QString m_conf;
    QStringList m_aSupprimer;

    // The installation points at that database: on the test server through
    // the stored server name, else as the local file.
    void configure(const QString &chemin, const QString &utilisateur = TestDatabase::Utilisateur(),
                   const QString &motDePasse = TestDatabase::MotDePasse())
    {
        QFile::remove(m_conf);
        QSettings s(m_conf, QSettings::IniFormat);
        if (TestDatabase::ModeServeur()) {
            s.setValue(QStringLiteral("Base/Nom"), chemin);
            QVERIFY(Registre::Ecrit(Registre::Racine::Utilisateur, QStringLiteral("Serveur"),
                                    TestDatabase::HoteTest()));
        } else {
            s.setValue(QStringLiteral("Base/Fichier"), chemin);
        }
        s.setValue(QStringLiteral("Base/Utilisateur"), utilisateur);
        s.setValue(QStringLiteral("Base/MotDePasse"), motDePasse);
        m_aSupprimer << chemin;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dossier.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dossier.path() + "/utilisateur");
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dossier.path() + "/systeme");
        m_conf = m_dossier.path() + "/scolaro.conf";
        qputenv("SCOLARO_CONF", QFile::encodeName(m_conf));
        QVERIFY(!empreinteNeuve().isEmpty());
    }

    void init()
    {
        for (auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings s(QSettings::NativeFormat, scope, QStringLiteral("Brelimar"), QStringLiteral("Kalistra"));
            s.clear();
            s.sync();
        }
    }

    void cleanup()
    {
        for (const QString &c : std::as_const(m_aSupprimer))
            QFile::remove(c);
        m_aSupprimer.clear();
    }

    // The configured database exists but holds nothing (made by hand on the
    // server): the program's own start-up makes it a full one, and its year loads.
    void emptyDatabaseOpenedByTheProgram()
    {
        TestInteraction ui;
        const QString chemin = TestDatabase::CreeBaseVide();
        configure(chemin);
        TDataModule1 module;
        module.Connect();
        QVERIFY(module.EstConnecte());
        QVERIFY2(module.ErreursPreparation().isEmpty(), qPrintable(Schema::DecritErreurs(module.ErreursPreparation())));
        QCOMPARE(empreinte(module.Database()), empreinteNeuve());
        QCOMPARE(valeur(module.Database(), QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 27")),
                 anneeCourante());

        TGlobalVar g;
        ChargeParametresGlobaux(g, module.Database());
        ChargeTarifsGlobaux(g, module.Database());
        const int annee = AnneeScolaireDesParametres(g);
        InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, annee, module.Database()));
        QCOMPARE(g.Eleves->AnneeScolaire, annee);
        QCOMPARE(module.NextCounter(QStringLiteral("ELEVES")), 1);
        QVERIFY(ui.Messages.isEmpty());
    }

    // What an existing database holds decides what its opening adds.
    void existingDatabase_data()
    {
        QTest::addColumn<QString>("etat");
        QTest::addColumn<bool>("commeNeuve");
        QTest::addColumn<QString>("annee");
        // Opened once by a program that only ran the upgrade: 17 tables,
        // the upgrade's year, no counters.
        QTest::newRow("upgrade only") << "miseAJour" << true << anneeCourante();
        // The pupils are there, the counters are not: the counters start at
        // the highest key and the school year in use stays.
        QTest::newRow("counters missing") << "sansCompteurs" << false << "2019";
        QTest::newRow("complete") << "complete" << false << "2019";
    }

    void existingDatabase()
    {
        QFETCH(QString, etat);
        QFETCH(bool, commeNeuve);
        QFETCH(QString, annee);
        TestInteraction ui;
        QString chemin;
        QStringList avant;
        std::unique_ptr<TestDatabase> complete;
        if (etat == QLatin1String("miseAJour")) {
            chemin = TestDatabase::CreeBaseVide();
            m_aSupprimer << chemin;
            brut(chemin, Schema::ScriptMiseAJour());
        } else {
            complete = std::make_unique<TestDatabase>();
            complete->Exec(QStringLiteral("UPDATE PARAMETRE SET VALEUR = '2019' WHERE PARAMETRE_ID = 27"));
            complete->Exec(QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM) VALUES (7, 'Dupont', 'Léa')"));
            complete->Exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 7 WHERE TABLE_NAME = 'ELEVES'"));
            avant = empreinte(complete->Db());
            if (etat == QLatin1String("sansCompteurs"))
                complete->Exec(QStringLiteral("DROP TABLE COUNTERS"));
            chemin = complete->Chemin();
            complete->Module().Deconnecte();
        }

        std::unique_ptr<TDataModule1> m = ouvre(chemin);
        QVERIFY2(m->ErreursPreparation().isEmpty(), qPrintable(Schema::DecritErreurs(m->ErreursPreparation())));
        const QStringList apres = empreinte(m->Database());
        if (commeNeuve)
            QCOMPARE(apres, empreinteNeuve());
        else
            QCOMPARE(apres, avant);
        QCOMPARE(valeur(m->Database(), QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 27")),
                 annee);
        QCOMPARE(m->NextCounter(QStringLiteral("ELEVES")), commeNeuve ? 1 : 8);
        QVERIFY(ui.Messages.isEmpty());
    }

    // The option makes the configured database; it then opens like a new
    // local file. A second call refuses and changes nothing.
    void optionCreatesTheDatabaseOnce()
    {
        const QString chemin = cheminLibre();
        configure(chemin);
        const CreationBase::TCompteRendu r = CreationBase::CreeBaseConfiguree();
        QVERIFY2(r.Code == 0, qPrintable(r.Texte));
        QVERIFY2(r.Texte.startsWith(QStringLiteral("Base de données « %1 » créée ").arg(chemin)), qPrintable(r.Texte));
        QVERIFY2(r.Texte.contains(QStringLiteral("UTF8")), qPrintable(r.Texte));
        QVERIFY2(r.Texte.contains(QStringLiteral("Année scolaire en cours : %1 - %2")
                                      .arg(anneeCourante())
                                      .arg(anneeCourante().toInt() + 1)),
                 qPrintable(r.Texte));
        if (TestDatabase::ModeServeur())
            QVERIFY(r.Texte.contains(QStringLiteral("sur le serveur « %1 »").arg(TestDatabase::HoteTest())));
        {
            std::unique_ptr<TDataModule1> m = ouvre(chemin);
            QCOMPARE(empreinte(m->Database()), empreinteNeuve());
            QVERIFY(QSqlQuery(m->Database())
                        .exec(QStringLiteral("INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (1, 'École du Centre')")));
        }
        std::unique_ptr<TDataModule1> temoin = ouvre(chemin);
        const QStringList avant = empreinte(temoin->Database());
        temoin.reset();

        const CreationBase::TCompteRendu second = CreationBase::CreeBaseConfiguree();
        QCOMPARE(second.Code, 1);
        QVERIFY2(second.Texte.contains(QStringLiteral("existe déjà")), qPrintable(second.Texte));
        QVERIFY2(second.Texte.contains(QStringLiteral("n'a pas été modifiée")), qPrintable(second.Texte));
        std::unique_ptr<TDataModule1> m = ouvre(chemin);
        QCOMPARE(empreinte(m->Database()), avant);
        QCOMPARE(valeur(m->Database(), QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 1")),
                 QStringLiteral("École du Centre"));
    }

    void nothingConfiguredSaysWhatIsMissing()
    {
        QFile::remove(m_conf);
        const CreationBase::TCompteRendu r = CreationBase::CreeBaseConfiguree();
        QCOMPARE(r.Code, 2);
        QVERIFY2(r.Texte.startsWith(QStringLiteral("Aucune base de données n'est indiquée")), qPrintable(r.Texte));
        QVERIFY(r.Texte.contains(m_conf));
    }

    // A user of the server without the right to create databases.
    void userWithoutTheRightIsRefused()
    {
        if (!TestDatabase::ModeServeur())
            QSKIP("the right to create databases exists on a server only");
        TestDatabase admin;
        const QString utilisateur = QStringLiteral("SCOLARO_SANS_DROIT");
        const QString motDePasse = QStringLiteral("essai-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        admin.Exec(QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2'").arg(utilisateur, motDePasse));
        const QString chemin = cheminLibre();
        configure(chemin, utilisateur, motDePasse);
        const CreationBase::TCompteRendu r = CreationBase::CreeBaseConfiguree();
        admin.Exec(QStringLiteral("DROP USER %1").arg(utilisateur));
        QCOMPARE(r.Code, 1);
        QVERIFY2(r.Texte.startsWith(QStringLiteral("L'utilisateur « %1 » n'a pas le droit de créer des bases de données")
                                        .arg(utilisateur)),
                 qPrintable(r.Texte));
        QVERIFY(r.Texte.contains(QStringLiteral("rien n'a été créé")));
        QCOMPARE(FirebirdCreation::EssaieOuvrir(TestDatabase::HoteTest(), chemin, TestDatabase::Utilisateur(),
                                                TestDatabase::MotDePasse()),
                 FirebirdCreation::TRefus::BaseAbsente);
    }
};

QTEST_GUILESS_MAIN(TestCreationBase)
#include "tst_CreationBase.moc"
