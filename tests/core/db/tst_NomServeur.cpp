// Where the server name comes from and where an answer is kept. The names
// below point at a closed port, so each connection attempt fails at once.
#include "core/db/DatabaseConnector.h"
#include "core/platform/Exceptions.h"
#include "core/platform/Interaction.h"
#include "core/platform/Registre.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The three names differ, so comparing NomServeur with one of them also tells which source
// supplied it: the machine-wide entry, the per-user entry or the dialog.
const QString kMachine = QStringLiteral("127.0.0.1/1");
const QString kUtilisateur = QStringLiteral("127.0.0.2/1");
const QString kReponse = QStringLiteral("127.0.0.3/1");
// Expected at the foot of the prompt when the machine-wide root cannot be written; with a writable
// root the foot must be empty.
const QString kPied = QStringLiteral("Attention : Afin de ne plus afficher ce message, veuillez exécuter "
                                     "cette opération avec un compte administrateur");

// Plays the user. Each prompt adds one entry to each of the four parallel lists and gets Reponse
// back, so the tests can count the prompts and check their texts.
class Interactions : public TInteraction
{
public:
    Interactions() { Interaction::Installe(this); Interaction::ReinitialiseTerminaison(); }
    // Uninstalls itself so that no pointer to a destroyed object stays registered.
    ~Interactions() override { Interaction::Installe(nullptr); }
    void Message(const QString &t) override { Messages << t; }
    QString Saisie(const QString &instruction, const QString &contenu, const QString &, const QString &pied,
                   const QString &initial) override
    {
        Saisies << instruction;
        Contenus << contenu;
        Pieds << pied;
        Initiaux << initial;
        return Reponse;
    }
    void Termine() override { ++Terminaisons; }
    QStringList Messages, Saisies, Contenus, Pieds, Initiaux;
    QString Reponse;
    int Terminaisons = 0;
};

// Reads one root directly, bypassing the lookup order, to show where an answer went. A null and an
// empty QString compare equal, so checks against QString() accept either.
QString lit(Registre::Racine r) { return Registre::Lit(r, QStringLiteral("Serveur")); }
} // namespace

class TestNomServeur : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dossier;
    QString m_systeme;

    // setPath does not affect QSettings objects that already exist, so this must run before the
    // root is read or written.
    void fixeMachineModifiable(bool modifiable)
    {
        // A machine root that cannot be created, even by root: its folder would
        // have to live below a plain file.
        const QString chemin = modifiable ? m_systeme : m_dossier.path() + "/fichier/systeme";
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, chemin);
    }

    // Connects, and expects the attempt to fail on the closed port.
    static void tente(TDataModule1 &m)
    {
        bool echec = false;
        try {
            m.Connect();
        } catch (const EConnexion &) {
            echec = true;
        }
        // A failing QVERIFY leaves only this helper: the test is marked as failed, but the caller
        // goes on with its next line.
        QVERIFY(echec);
        QVERIFY(!m.EstConnecte());
    }

private slots:
    // Runs once, before the first init(), which needs m_systeme. The plain file "fichier" is what
    // later makes the machine root impossible to create.
    void initTestCase()
    {
        QVERIFY(m_dossier.isValid());
        m_systeme = m_dossier.path() + "/systeme";
        QFile f(m_dossier.path() + "/fichier");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The user root is redirected too, so the tests do not touch the real settings of the
        // account that runs them.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dossier.path() + "/utilisateur");
        // An empty installation configuration: no local file, the default names.
        QFile conf(m_dossier.path() + "/scolaro.conf");
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.close();
        qputenv("SCOLARO_CONF", QFile::encodeName(conf.fileName()));
    }

    void init()
    {
        // Must come before the clearing: the previous row may have left the root unwritable, and
        // the entries to erase lie under m_systeme.
        fixeMachineModifiable(true);
        for (auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings s(QSettings::NativeFormat, scope, QStringLiteral("Brelimar"), QStringLiteral("Kalistra"));
            s.clear();
            s.sync();
        }
    }

    void lookupOrder_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("utilisateur");
        QTest::addColumn<QString>("attendu");
        QTest::addColumn<bool>("demande");
        QTest::newRow("machine-wide first") << kMachine << kUtilisateur << kMachine << false;
        // Two spaces are written as a real entry; it must count as missing, so the per-user name
        // wins.
        QTest::newRow("per user when machine-wide is blank") << QStringLiteral("  ") << kUtilisateur << kUtilisateur << false;
        // A null text makes lookupOrder() write no entry, unlike the blank one above.
        QTest::newRow("asked when both are missing") << QString() << QString() << kReponse << true;
    }

    void lookupOrder()
    {
        QFETCH(QString, machine);
        QFETCH(QString, utilisateur);
        QFETCH(QString, attendu);
        QFETCH(bool, demande);
        if (!machine.isNull())
            Registre::Ecrit(Registre::Racine::Machine, QStringLiteral("Serveur"), machine);
        if (!utilisateur.isNull())
            Registre::Ecrit(Registre::Racine::Utilisateur, QStringLiteral("Serveur"), utilisateur);
        Interactions ui;
        ui.Reponse = kReponse;
        TDataModule1 m;
        tente(m);
        QCOMPARE(m.NomServeur, attendu);
        // If the counts differ the test stops here, so first() below is not called on an empty
        // list.
        QCOMPARE(ui.Saisies.size(), demande ? 1 : 0);
        QCOMPARE(ui.Terminaisons, 0);
        if (demande) {
            QCOMPARE(ui.Saisies.first(), QStringLiteral("Identification du Serveur de données"));
            QCOMPARE(ui.Contenus.first(), QStringLiteral("Veuillez indiquer ci-dessous le nom du serveur de "
                                                         "données ou son adresse réseau :"));
            QCOMPARE(ui.Initiaux.first(), QString());
        }
    }

    void answerIsKeptWhereItMayBeWritten_data()
    {
        QTest::addColumn<bool>("machineModifiable");
        QTest::newRow("machine-wide when writable") << true;
        QTest::newRow("per user otherwise") << false;
    }

    void answerIsKeptWhereItMayBeWritten()
    {
        QFETCH(bool, machineModifiable);
        fixeMachineModifiable(machineModifiable);
        {
            // The block destroys the first ui and module before the second pair is made. Otherwise
            // the late destructor of the first ui would uninstall the second one.
            Interactions ui;
            ui.Reponse = kReponse;
            TDataModule1 m;
            tente(m);
            QCOMPARE(ui.Pieds, QStringList{machineModifiable ? QString() : kPied});
        }
        // Exactly one root holds the answer; the other stays empty.
        QCOMPARE(lit(Registre::Racine::Machine), machineModifiable ? kReponse : QString());
        QCOMPARE(lit(Registre::Racine::Utilisateur), machineModifiable ? QString() : kReponse);
        // The next start finds it without asking.
        Interactions ui;
        TDataModule1 m;
        tente(m);
        QCOMPARE(m.NomServeur, kReponse);
        QVERIFY(ui.Saisies.isEmpty());
    }

    // The blank check must not trim what is stored: the two leading spaces and the trailing one
    // survive in NomServeur and in the entry.
    void answerIsKeptAsTyped()
    {
        Interactions ui;
        ui.Reponse = QStringLiteral("  ") + kReponse + QStringLiteral(" ");
        TDataModule1 m;
        tente(m);
        QCOMPARE(m.NomServeur, ui.Reponse);
        QCOMPARE(lit(Registre::Racine::Machine), ui.Reponse);
    }

    void blankAnswerEndsTheProgram()
    {
        Interactions ui;
        ui.Reponse = QStringLiteral("   ");
        TDataModule1 m;
        // Called directly, because tente() would report the missing exception as a failure.
        m.Connect(); // neither connects nor throws
        QVERIFY(!m.EstConnecte());
        QCOMPARE(ui.Terminaisons, 1);
        QVERIFY(Interaction::TerminaisonDemandee());
        // A blank answer is stored in neither root.
        QCOMPARE(lit(Registre::Racine::Machine), QString());
        QCOMPARE(lit(Registre::Racine::Utilisateur), QString());
    }

    // The dialog reached from the connection error offers the current name and
    // keeps it when the answer is blank.
    void askOffersTheCurrentNameAndIgnoresABlankAnswer()
    {
        Interactions ui;
        ui.Reponse = QString();
        TDataModule1 m;
        // Takes the place of a name that has just failed; no connection is attempted here.
        m.NomServeur = kUtilisateur;
        m.AskServerName();
        QCOMPARE(ui.Initiaux, QStringList{kUtilisateur});
        QCOMPARE(m.NomServeur, kUtilisateur);
        QCOMPARE(lit(Registre::Racine::Machine), QString());
    }
};

QTEST_GUILESS_MAIN(TestNomServeur)
#include "tst_NomServeur.moc"
