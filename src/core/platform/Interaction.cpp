/*
 * Routes requests to the installed interface object, or to a built-in fallback while none is
 * installed, and remembers whether the program was told to end.
 */
#include "core/platform/Interaction.h"

#include <QDebug>

namespace {
bool g_terminaison = false;

class TInteractionParDefaut final : public TInteraction
{
public:
    void Message(const QString &texte) override { qWarning().noquote() << texte; }
    QString Saisie(const QString &, const QString &, const QString &, const QString &,
                   const QString &texteInitial) override
    {
        return texteInitial;
    }
    void Termine() override {}
};

TInteractionParDefaut g_defaut;
TInteraction *g_courante = nullptr;
} // namespace

namespace Interaction {
TInteraction &Courante() { return g_courante ? *g_courante : g_defaut; }
void Installe(TInteraction *interaction) { g_courante = interaction; }
void Termine()
{
    // Set before forwarding, so that an implementation that checks TerminaisonDemandee inside its
    // own Termine already sees true.
    g_terminaison = true;
    Courante().Termine();
}
bool TerminaisonDemandee() { return g_terminaison; }
void ReinitialiseTerminaison() { g_terminaison = false; }
} // namespace Interaction
