#pragma once
// What the core asks of the user interface without knowing any widget: a plain
// message box, the input dialog, the end of the program. The window layer
// installs its own implementation at start-up; tests install a recorder.
#include <QString>

class TInteraction
{
public:
    virtual ~TInteraction() = default;
    // Plain message box.
    virtual void Message(const QString &texte) = 0;
    // The standard error box; plain message unless the window layer shows more.
    virtual void Erreur(const QString &texte) { Message(texte); }
    // The shared warning dialog ("Attention", "Ok"); plain message unless the
    // window layer shows more.
    virtual void Avertissement(const QString &texte) { Message(texte); }
    // Input task dialog; returns the text of the box whichever button closes it.
    virtual QString Saisie(const QString &instruction, const QString &contenu,
                           const QString &explication, const QString &pied,
                           const QString &texteInitial) = 0;
    // The application is told to terminate.
    virtual void Termine() = 0;
};

namespace Interaction {
TInteraction &Courante();
// Installs an implementation (not owned); nullptr restores the default, which
// writes messages to the error output, answers inputs with their initial text
// and records the termination request.
void Installe(TInteraction *interaction);
// Records the request, then forwards it to the installed implementation.
void Termine();
bool TerminaisonDemandee();
void ReinitialiseTerminaison();
} // namespace Interaction
