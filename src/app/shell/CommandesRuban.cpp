#include "app/shell/CommandesRuban.h"

#include "app/shell/Main.h"

#include <QHash>

const QList<TCommandeRuban> &CommandesRuban()
{
    using A = TApresCommande;
    // The last column, when present, says the screen needs no loaded school
    // year: the care tariffs and the settings are not bound to one (the
    // settings screen is where an unreadable school year is put right), and
    // the tablet's screens work offline, the transfer going online itself.
    static const QList<TCommandeRuban> table = {
        {QStringLiteral("AdvGlowButton2"), QStringLiteral("TFrmSignaletique"), true, MASQUE_IMPRESSION, A::DiffuseEleve},
        {QStringLiteral("AdvGlowButton7"), QStringLiteral("TFrmRecapitulatif"), false, MASQUE_IMPRESSION, A::Activation},
        {QStringLiteral("AdvGlowButton1"), QStringLiteral("TfrmPresences"), false, MASQUE_GARDE, A::Rien},
        {QStringLiteral("btnVirement"), QStringLiteral("TFrmVirement"), false, MASQUE_GARDE, A::Rien},
        {QStringLiteral("btnTicket"), QStringLiteral("TFrmTicket"), true, MASQUE_IMPRESSION, A::DiffuseEleve},
        {QStringLiteral("btnReservation"), QStringLiteral("TFrmReservation"), false, MASQUE_IMPRESSION, A::Rien},
        {QStringLiteral("btnCuisine"), QStringLiteral("TFrmCuisine"), false, MASQUE_IMPRESSION, A::Rien},
        {QStringLiteral("btnComptabilite"), QStringLiteral("TFrmComptabilite"), false, MASQUE_IMPRESSION, A::Rien},
        {QStringLiteral("AdvGlowButton8"), QStringLiteral("TFrmImport"), false, MASQUE_AUCUN, A::Rien},
        {QStringLiteral("AdvGlowButton16"), QStringLiteral("TFrmListeFrais"), false, MASQUE_EDITION, A::Rien},
        {QStringLiteral("AdvGlowButton3"), QStringLiteral("TFrmMonEcole"), false, MASQUE_GARDE, A::Rien},
        {QStringLiteral("AdvGlowButton5"), QStringLiteral("TFrmParametresGarderies"), false, MASQUE_EDITION, A::Rien, false},
        {QStringLiteral("AdvGlowButton6"), QStringLiteral("TFrmParametres"), false, MASQUE_GARDE, A::Rien, false},
        {QStringLiteral("btnActivites"), QStringLiteral("TFrmActivites"), false, MASQUE_EDITION, A::Rien},
        {QStringLiteral("btnTransfertRepas"), QStringLiteral("TFrmTransfertRepas"), false, MASQUE_GARDE, A::Synchronise, false},
        {QStringLiteral("btnReservationTablette"), QStringLiteral("TFrmPresenceRepas"), false, MASQUE_GARDE, A::Rien, false},
        // The canteen's screens open also without a year (an offline start): they
        // say that the canteen needs the database.
        {QStringLiteral("btnCompteEleve"), QStringLiteral("TFrmCompteEleve"), false, MASQUE_AUCUN, A::Rien, false},
        {QStringLiteral("btnReservation2"), QStringLiteral("TFrmReservation2"), false, MASQUE_IMPRESSION, A::Rien, false},
        {QStringLiteral("btn"), QStringLiteral("TFrmCuisine2"), false, MASQUE_IMPRESSION, A::Rien},
    };
    return table;
}

const TCommandeRuban *TrouveCommande(const QString &bouton)
{
    for (const TCommandeRuban &c : CommandesRuban())
        if (c.Bouton == bouton)
            return &c;
    return nullptr;
}

namespace {
QHash<QString, TEcranEnregistre> &ecrans()
{
    static QHash<QString, TEcranEnregistre> e;
    return e;
}

void actualise()
{
    if (TFrmMain *f = TFrmMain::Instance())
        f->ActualiseCommandes();
}
} // namespace

void EnregistreEcran(const QString &bouton, const QMetaObject &classe, TFabriqueEcran fabrique,
                     std::function<void(TFrmTravail &)> suite)
{
    ecrans().insert(bouton, TEcranEnregistre{&classe, std::move(fabrique), std::move(suite)});
    actualise();
}

void RetireEcran(const QString &bouton)
{
    ecrans().remove(bouton);
    actualise();
}

const TEcranEnregistre *EcranEnregistre(const QString &bouton)
{
    auto it = ecrans().constFind(bouton);
    return it == ecrans().constEnd() ? nullptr : &it.value();
}
