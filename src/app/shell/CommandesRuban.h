#pragma once
// The one table of the ribbon commands: for each command button, whether the
// pupil tree is shown with its screen, the quick-access mask applied after
// hosting, and what follows. A screen plugs in by registering its class and
// how to create it under its command's button; a command without a screen
// stays disabled.
#include "app/shell/Frm_Travail.h"

#include <QList>
#include <QString>
#include <functional>

// Masks of the quick-access bar (bit 1 Print, 2 Mail, 3 Save, 4 New, 5 Edit, 6 Delete).
inline constexpr int MASQUE_AUCUN = 0;
inline constexpr int MASQUE_IMPRESSION = 6;
inline constexpr int MASQUE_EDITION = 120;
inline constexpr int MASQUE_GARDE = -1; // the command leaves the bar as it was

enum class TApresCommande {
    Rien,
    DiffuseEleve, // broadcast 6029 (without exit notification)
    Activation,   // run the screen's activation handler
    Synchronise,  // let pending messages run, then the screen's own follow-up
};

struct TCommandeRuban
{
    QString Bouton;   // object name of the command's button
    QString Ecran;    // class of the screen it hosts
    bool ArbreVisible = false;
    int Masque = MASQUE_GARDE;
    TApresCommande Apres = TApresCommande::Rien;
    // The screen works on the loaded school year: without one (its setting
    // unreadable, its load failed) the command stays disabled.
    bool AnneeRequise = true;
};

// Every command that hosts a screen, in ribbon order.
const QList<TCommandeRuban> &CommandesRuban();
const TCommandeRuban *TrouveCommande(const QString &bouton);

struct TEcranEnregistre
{
    const QMetaObject *Classe = nullptr;
    TFabriqueEcran Fabrique;
    // The screen's own follow-up (the transfer screen's synchronisation).
    std::function<void(TFrmTravail &)> Suite;
};

// A screen's unit registers it under its command's button; the main window
// enables the command (at once when it already exists).
void EnregistreEcran(const QString &bouton, const QMetaObject &classe, TFabriqueEcran fabrique,
                     std::function<void(TFrmTravail &)> suite = {});
void RetireEcran(const QString &bouton);
const TEcranEnregistre *EcranEnregistre(const QString &bouton);

template<typename T>
void EnregistreEcran(const QString &bouton, std::function<void(TFrmTravail &)> suite = {})
{
    EnregistreEcran(bouton, T::staticMetaObject, [](QWidget *parent) -> TFrmTravail * { return new T(parent); },
                    std::move(suite));
}
