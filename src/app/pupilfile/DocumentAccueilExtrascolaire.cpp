/*
 * Prints the monthly care sheet: once the month and the loaded data are checked,
 * RemplitAccueilExtrascolaire fills the document's tree and returns the variables and the subject
 * that complete it.
 */
#include "app/pupilfile/DocumentAccueilExtrascolaire.h"

#include "app/pupilfile/ConstructionDocument.h"
#include "app/pupilfile/Frm_Signaletique.h"
#include "app/ui/Sablier.h"
#include "core/model/AccueilExtrascolaire.h"
#include "core/model/Classe_ActiviteEleve.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Interaction.h"

void ImprimeAccueilExtrascolaire(TFrmSignaletique &ecran)
{
    if (ecran.MoisChoisi < 1 || ecran.MoisChoisi > 12) {
        Interaction::Courante().Message(QStringLiteral("Veuillez choisir un mois dans la liste déroulante"));
        return;
    }
    TGlobalVar &g = GlobalVar();
    // Both are dereferenced below, so the function ends without a message if either is not loaded.
    // ActivitesEleves is handed on as a pointer, null or not.
    if (!g.Eleves || !g.Presences)
        return;
    TSablier sablier;
    TConstructionDocument doc(ecran, QStringLiteral("Accueil extrascolaire"), QStringLiteral("AccueilExtraScolaire"));
    const QString nomEcole = g.Parametre(PARAM_ECOLE_NOM);
    const TAccueilExtrascolaire releve = RemplitAccueilExtrascolaire(
        doc.Arbre(), *g.Eleves, *g.Presences, g.ActivitesEleves.get(), g.ModeActivites, ecran.MoisChoisi, nomEcole);
    for (const auto &[nom, valeur] : releve.Variables)
        doc.FixeVariable(nom, valeur);
    // The subject also serves as the proposed file name.
    doc.FixeProprietesPdf(nomEcole, releve.Sujet, releve.Sujet);
    doc.Affiche();
}
