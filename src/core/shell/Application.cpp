/*
 * Starts the program: creates the application object, connects the data module, then shows the
 * window and runs the message loop.
 */
#include "core/shell/Application.h"

#include "core/db/DatabaseConnector.h"
#include "platform/Exceptions.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

int LanceApplication(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gestion des Scolaro"));
    QApplication::setApplicationDisplayName(QStringLiteral("Gestion des Scolaro"));
    TDataModule1 module;
    QMainWindow fenetre;
    fenetre.setWindowTitle(QStringLiteral("Gestion des Scolaro"));
    try {
        // A failed connection is shown and ends the program with code 1, before the window
        // appears.
        module.Connect();
    } catch (const EScolaro &e) {
        QMessageBox::critical(nullptr, QStringLiteral("Gestion des Scolaro"), e.Message());
        return 1;
    }
    fenetre.showMaximized();
    return app.exec();
}
