#include "app/shell/EcransProgramme.h"

#include "app/canteen/Frm_CompteEleve.h"
#include "app/canteen/Frm_PresenceRepas.h"
#include "app/canteen/Frm_Reservation.h"
#include "app/canteen/Frm_Reservation2.h"
#include "app/canteen/Frm_TransfertRepas.h"
#include "app/finance/Frm_Import.h"
#include "app/finance/Frm_ListeFrais.h"
#include "app/finance/Frm_Presences.h"
#include "app/finance/Frm_Recapitulatif.h"
#include "app/finance/Frm_Virement.h"
#include "app/pupilfile/Frm_Signaletique.h"
#include "app/shell/CommandesRuban.h"

// One line per screen, under the button of its command (see CommandesRuban).
// Registration is explicit here rather than done by each screen's unit:
// the libraries are static, and a unit nothing refers to is left out of the
// program together with any registration it would make on its own.
void EnregistreEcransProgramme()
{
    EnregistreEcran<TFrmSignaletique>(QStringLiteral("AdvGlowButton2")); // Élèves
    EnregistreEcran<TFrmRecapitulatif>(QStringLiteral("AdvGlowButton7")); // Statistiques
    EnregistreEcran<TfrmPresences>(QStringLiteral("AdvGlowButton1"));    // Présences
    EnregistreEcran<TFrmVirement>(QStringLiteral("btnVirement"));        // Virements
    EnregistreEcran<TFrmListeFrais>(QStringLiteral("AdvGlowButton16"));  // Frais
    EnregistreEcran<TFrmReservation>(QStringLiteral("btnReservation"));
    EnregistreEcran<TFrmReservation2>(QStringLiteral("btnReservation2"));
    EnregistreEcran<TFrmPresenceRepas>(QStringLiteral("btnReservationTablette"));
    EnregistreEcran<TFrmCompteEleve>(QStringLiteral("btnCompteEleve"));
    // Tablet / Transfert: the synchronisation runs right after the hosting.
    EnregistreEcran<TFrmTransfertRepas>(QStringLiteral("btnTransfertRepas"), [](TFrmTravail &e) {
        if (auto *t = qobject_cast<TFrmTransfertRepas *>(&e))
            t->Synchronise();
    });
    EnregistreEcran<TFrmImport>(QStringLiteral("AdvGlowButton8"));       // Importation
}
