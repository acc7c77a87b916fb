// A stop asked by the system (SIGTERM at a logout or from kill, SIGINT from a
// terminal) closes the program through its normal closing and ends it with
// code 0. The program runs in a child process (this executable started again
// with "--programme"), offscreen, on a local database file it creates; it
// tells the test on its output when it is ready and what its closing did.
#include "app/shell/Application.h"
#include "app/shell/LiaisonAssistant.h"
#include "app/shell/Main.h"
#include "core/platform/Interaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <csignal>
#include <cstdio>

namespace {

void dit(const QString &ligne)
{
    std::fputs(qPrintable(ligne + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The program as "scolaro" runs it, with a field being edited in its host
// panel; with "--boite" a message box is open when the stop comes.
int programme(int argc, char **argv, bool boite)
{
    const QString dossier = qEnvironmentVariable("ESSAI_DOSSIER");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dossier + "/utilisateur");
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dossier + "/systeme");
    TCrochetsDemarrage &c = CrochetsDemarrage();
    c.LibereCollections = [liberation = c.LibereCollections] {
        dit(QStringLiteral("libéré"));
        if (liberation)
            liberation();
    };
    FabriquePrintWizard() = [boite](TFrmMain &fenetre) {
        QTimer::singleShot(0, &fenetre, [&fenetre, boite] {
            auto *champ = new QLineEdit(fenetre.PanMain);
            fenetre.PanMain->layout()->addWidget(champ);
            QObject::connect(champ, &QLineEdit::editingFinished, champ,
                             [champ] { dit(QStringLiteral("écrit:") + champ->text()); });
            QApplication::setActiveWindow(&fenetre);
            champ->setFocus();
            QTest::keyClicks(champ, QStringLiteral("Rue des Écoles 12"));
            dit(QStringLiteral("prêt"));
            if (boite)
                Interaction::Courante().Message(QStringLiteral("Un message reste ouvert."));
        });
        return CreePrintWizard(fenetre);
    };
    return LanceApplication(argc, argv);
}

} // namespace

class TestArretSignal : public QObject
{
    Q_OBJECT
private slots:
    void stopAskedBySystem_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("boite");
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        QTest::newRow("SIGTERM over a message box") << int(SIGTERM) << true;
    }

    void stopAskedBySystem()
    {
        QFETCH(int, signal);
        QFETCH(bool, boite);
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        const QString conf = dossier.path() + "/scolaro.conf";
        {
            QSettings s(conf, QSettings::IniFormat);
            s.setValue(QStringLiteral("Base/Fichier"), dossier.path() + "/PRESENCES.fdb");
            s.setValue(QStringLiteral("Base/Utilisateur"), QStringLiteral("sysdba"));
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SCOLARO_CONF"), conf);
        env.insert(QStringLiteral("ESSAI_DOSSIER"), dossier.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("SCOLARO_CAPTURE"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {boite ? QStringLiteral("--programme-boite") : QStringLiteral("--programme")});
        QVERIFY(p.waitForStarted());
        QString sortie;
        QElapsedTimer montre;
        montre.start();
        while (!sortie.contains(QStringLiteral("prêt\n")) && montre.elapsed() < 60000
               && p.state() == QProcess::Running) {
            p.waitForReadyRead(200);
            sortie += QString::fromUtf8(p.readAllStandardOutput());
        }
        QVERIFY2(sortie.contains(QStringLiteral("prêt\n")), qPrintable(sortie));
        // The message box opens on the ready line: give it the time to show.
        if (boite)
            QTest::qWait(300);

        QVERIFY(::kill(pid_t(p.processId()), signal) == 0);
        montre.restart();
        const bool fini = p.waitForFinished(5000);
        if (!fini) {
            p.kill();
            p.waitForFinished();
        }
        sortie += QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(fini, "the program went on after the stop was asked");
        QVERIFY(montre.elapsed() < 5000);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // The normal closing: the field being edited is written, then the
        // collections are freed.
        const QString attendu = QStringLiteral("prêt\nécrit:Rue des Écoles 12\nlibéré\n");
        QVERIFY2(sortie.endsWith(attendu), qPrintable(sortie));
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && (qstrcmp(argv[1], "--programme") == 0 || qstrcmp(argv[1], "--programme-boite") == 0))
        return programme(1, argv, qstrcmp(argv[1], "--programme-boite") == 0);
    QCoreApplication app(argc, argv);
    TestArretSignal t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_ArretSignal.moc"
