#pragma once
// Program entry: the application object, the modules in their order, the message loop.
#include <QObject>
#include <functional>
#include <memory>

class TFrmMain;

int LanceApplication(int argc, char **argv);

// The print wizard is the fourth module, created after the main window by its
// own unit through this function (nothing is created while it is not set).
using TFabriquePrintWizard = std::function<std::unique_ptr<QObject>(TFrmMain &)>;
TFabriquePrintWizard &FabriquePrintWizard();
