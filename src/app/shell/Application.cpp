#include "app/shell/Application.h"

#include "core/db/CreationBase.h"
#include "core/db/DatabaseConnector.h"
#include "app/shell/DataRessources.h"
#include "app/shell/EcransProgramme.h"
#include "app/shell/LiaisonAssistant.h"
#include "app/shell/Main.h"
#include "app/ui/DialogHelpers.h"
#include "app/ui/InteractionFenetres.h"
#include "core/platform/Interaction.h"
#include "core/platform/SignauxArret.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QLocale>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

TFabriquePrintWizard &FabriquePrintWizard()
{
    static TFabriquePrintWizard f = CreePrintWizard;
    return f;
}

namespace {
// Debugging aid: SCOLARO_CAPTURE=<file.png> saves an image of the foremost
// window (a dialog of the start-up, else the main window) once it is laid
// out, then closes it and the main window.
void programmeCapture(TFrmMain &fenetre)
{
    const QString fichier = qEnvironmentVariable("SCOLARO_CAPTURE");
    if (fichier.isEmpty())
        return;
    QTimer::singleShot(1500, &fenetre, [&fenetre, fichier] {
        if (QWidget *dialogue = QApplication::activeModalWidget()) {
            dialogue->grab().save(fichier);
            dialogue->close();
        } else {
            fenetre.grab().save(fichier);
        }
        fenetre.close();
    });
}
} // namespace

namespace {
// A stop asked by the system closes the window as the user would: first the
// dialogs open on top of it (each as if closed without a button), once their
// callers have gone on, then the window itself through its normal closing.
void fermeSurDemande(QPointer<TFrmMain> fenetre)
{
    if (!fenetre)
        return;
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *dialogue = qobject_cast<QDialog *>(modal))
            dialogue->done(QDialog::Rejected);
        else
            modal->close();
        QTimer::singleShot(20, fenetre, [fenetre] { fermeSurDemande(fenetre); });
        return;
    }
    fenetre->close();
}

// "scolaro --creer-base": no window, what was done on the standard output,
// a refusal on the error output.
int creeBase(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const CreationBase::TCompteRendu r = CreationBase::CreeBaseConfiguree();
    QTextStream(r.Code == 0 ? stdout : stderr) << r.Texte << Qt::endl;
    return r.Code;
}
} // namespace

int LanceApplication(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], CreationBase::Option) == 0)
            return creeBase(argc, argv);
    // Before any thread is started (see SignauxArret.h).
    TSignauxArret::BloqueSignaux();
    QApplication app(argc, argv);
    TSignauxArret arret;
    bool arretDemande = false;
    QApplication::setApplicationName(QStringLiteral("Gestion des Scolaro"));
    QApplication::setApplicationDisplayName(QStringLiteral("Gestion des Scolaro"));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Belgium));
    DialogHelpers::ChargeTraductions();
    TInteractionFenetres interaction;
    Interaction::Installe(&interaction);

    EnregistreEcransProgramme();
    int code = 0;
    {
        TDataModule1 module;
        TDataRessources ressources;
        TFrmMain fenetre(module);
        QObject::connect(&arret, &TSignauxArret::ArretDemande, &fenetre, [&fenetre, &arretDemande] {
            arretDemande = true;
            fermeSurDemande(&fenetre);
        });
        std::unique_ptr<QObject> assistant;
        if (FabriquePrintWizard())
            assistant = FabriquePrintWizard()(fenetre);
        programmeCapture(fenetre);
        // Without a window manager "maximised" means nothing: start at the screen's size.
        if (QScreen *ecran = QGuiApplication::primaryScreen())
            fenetre.setGeometry(ecran->availableGeometry());
        fenetre.showMaximized();
        // Ending asked during the start-up (no server name, connection given
        // up, a stop asked by the system).
        if (!Interaction::TerminaisonDemandee() && !arretDemande)
            code = app.exec();
        fenetre.FormClose();
    }
    Interaction::Installe(nullptr);
    return code;
}
