#pragma once
// What the core asks of the user, answered with the program's own windows:
// the plain message box, the input dialog, the end of the program.
#include "core/platform/Interaction.h"

class TInteractionFenetres final : public TInteraction
{
public:
    void Message(const QString &texte) override;
    void Erreur(const QString &texte) override;
    void Avertissement(const QString &texte) override;
    QString Saisie(const QString &instruction, const QString &contenu, const QString &explication,
                   const QString &pied, const QString &texteInitial) override;
    // Leaves the message loop as soon as it runs (also when asked before it started).
    void Termine() override;
};
