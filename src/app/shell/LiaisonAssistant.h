#pragma once
// The print wizard as the program's fourth module: it hears message 6033 as
// a form does, and its lists of pupils and classes are refilled from the
// shared state at every school-year load (they never name the pupils of a
// year no longer loaded).
#include "app/reports/PrintWizardTypes.h"

#include <QObject>
#include <QString>
#include <memory>

class TClasse;
class TFrmMain;
class TFrmPrintWizard;
struct TGlobalVar;

// The key a class is handed back under in the wizard's result, and the class
// of the loaded year with that key (nullptr when none).
QString CleClasse(const TClasse *classe);
TClasse *TrouveClasseParCle(const QString &cle);

// The pupils (collection order) and classes of the loaded year, with the
// current pupil and class.
TPrintWizardDonnees DonneesAssistant(const TGlobalVar &g);

// Creates the wizard for the main window (see FabriquePrintWizard).
std::unique_ptr<QObject> CreePrintWizard(TFrmMain &fenetre);
// The wizard created for the window, nullptr when none.
TFrmPrintWizard *PrintWizard();
