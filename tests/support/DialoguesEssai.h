#pragma once
// Answers the program's task dialogs in a test: every dialog shown is kept as
// "instruction|content" and answered with the next of the given buttons (the
// first button, "Ok" or "&Oui", when none is left).
#include "app/ui/DialogHelpers.h"

#include <QList>
#include <QStringList>

struct TDialoguesEssai
{
    QStringList vus;
    QList<int> reponses;
    TDialoguesEssai()
    {
        DialogHelpers::FixeAutomate([this](TTaskDialog &d) {
            vus << d.Instruction() + QLatin1Char('|') + d.Content();
            d.ClickButton(reponses.isEmpty() ? kPremierBouton : reponses.takeFirst());
        });
    }
    ~TDialoguesEssai() { DialogHelpers::FixeAutomate({}); }
    TDialoguesEssai(const TDialoguesEssai &) = delete;
    TDialoguesEssai &operator=(const TDialoguesEssai &) = delete;
};
