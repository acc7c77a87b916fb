/*
 * Chooses which invoices to print from the school's settings and builds the classic one.
 * ImprimeFacture reads the settings at each print and calls the functions of the chosen family in
 * order. The classic invoice asks for its payment date first, then fills a document from the
 * pupils and the cost of their recorded presences, and its result decides whether the detailed
 * statements follow. The other invoice functions only show a message, and the detailed statements
 * do so only when a listed pupil is flagged for them.
 */
#include "app/pupilfile/DocumentsFacture.h"

#include "app/pupilfile/ConstructionDocument.h"
#include "app/pupilfile/DocumentsSignaletique.h"
#include "app/pupilfile/Frm_DatePaiement.h"
#include "app/pupilfile/Frm_Signaletique.h"
#include "app/reports/Rapport.h"
#include "app/ui/DialogHelpers.h"
#include "app/ui/Sablier.h"
#include "core/model/Classe_ActiviteEleve.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Classe_Presence.h"
#include "core/model/DocumentEleve.h"
#include "core/model/FactureClassique.h"
#include "core/model/Kalistra_Global.h"
#include "core/toolbox/ToolBox.h"

namespace {

// A setting is on only when its text is exactly "1"; an empty value or "0" counts as off.
bool drapeau(int numero) { return GlobalVar().Parametre(numero) == QLatin1String("1"); }

// No readings loaded: every service costs nothing.
class TSansPresences final : public TCalculateursPresences
{
public:
    // Lets RemplitFactureClassique receive a calculator by reference in every case, without a null
    // test of its own.
    TCoutsPresences Calcule(const TEleveSolde &, int, const QDate &, const QDate &) const override { return {}; }
};

// The argument opens the sentence, so it needs its article and must be singular to agree with
// "n'est pas".
void pasEncoreDisponible(const QString &document)
{
    ShowInfo(document + QStringLiteral(" n'est pas encore disponible dans cette version : rien n'est imprimé."));
}

// The school's header and the period caption, shared by the invoices.
void fixeVariablesCommunes(TConstructionDocument &doc, const QString &periode)
{
    const TGlobalVar &g = GlobalVar();
    doc.FixeVariable(QStringLiteral("MoisReleve"), periode);
    doc.FixeVariable(QStringLiteral("EcoleNom"), g.Parametre(PARAM_ECOLE_NOM));
    doc.FixeVariable(QStringLiteral("ImplantationNom"), g.Parametre(PARAM_IMPLANTATION_NOM));
    doc.FixeVariable(QStringLiteral("EcoleAdresse"), g.Parametre(PARAM_ECOLE_ADRESSE));
    doc.FixeVariable(QStringLiteral("EcoleCodePostal"), g.Parametre(PARAM_ECOLE_CODE_POSTAL));
    doc.FixeVariable(QStringLiteral("EcoleLocalite"), g.Parametre(PARAM_ECOLE_LOCALITE));
    doc.FixeVariable(QStringLiteral("EcoleTelephone"), g.Parametre(PARAM_ECOLE_TELEPHONE));
}

} // namespace

void AjouteDocumentsFacture(TFrmSignaletique &ecran)
{
    ecran.AjouteDocument(DocumentSignaletique::Facture, &ImprimeFacture);
}

void ImprimeFacture(TFrmSignaletique &ecran, const QList<TEleve *> &eleves, const QDate &debut, const QDate &fin)
{
    // Tested first, so the account-state invoice wins when the deposit mode is switched on as
    // well.
    if (drapeau(PARAM_FACTURE_ETAT_COMPTE)) {
        ImprimeFactureEtatCompte(ecran, eleves, debut, fin);
        ImprimeDetailsFactureDetaillee(ecran, eleves, debut, fin);
    } else if (drapeau(PARAM_MODE_PROVISION)) {
        ImprimeFactureProvisionServices(ecran, eleves, debut, fin);
        ImprimeDetailsFactureDetaillee(ecran, eleves, debut, fin);
        if (!drapeau(PARAM_FACTURE_REPAS))
            ImprimeFactureProvisionActivites(ecran, eleves, debut, fin);
    } else if (ImprimeFactureClassique(ecran, eleves, debut, fin)) {
        ImprimeDetailsFactureDetaillee(ecran, eleves, debut, fin);
    }
}

bool ImprimeFactureClassique(TFrmSignaletique &ecran, const QList<TEleve *> &eleves, const QDate &debut,
                             const QDate &fin)
{
    TGlobalVar &g = GlobalVar();
    // Returns true, as false is kept for a cancelled date: ImprimeFacture still goes on to the
    // detailed statements.
    if (!g.Eleves)
        return true;
    TParametresFactureClassique p;
    // The date is asked before anything is built, so cancelling leaves no work to undo. With the
    // setting off, DatePaiement keeps the default of the parameter structure.
    if (drapeau(PARAM_DATE_PAIEMENT_FACTURE)) {
        TFrmDatePaiement dialogue(&ecran);
        if (dialogue.exec() != QDialog::Accepted)
            return false;
        p.DatePaiement = dialogue.DatePaiement();
    }
    TSablier sablier;
    p.AnneeScolaire = g.Eleves->AnneeScolaire;
    p.Debut = debut;
    p.Fin = fin;
    p.Arrieres = drapeau(PARAM_BALANCE_FACTURE);
    p.TexteFacture = g.Parametre(PARAM_TEXTE_FACTURE);
    // An empty label leaves the structure's default caption in place.
    if (!g.LibelleGarderieSoir.isEmpty())
        p.LibelleGarderieSoir = g.LibelleGarderieSoir;

    TConstructionDocument doc(ecran, QStringLiteral("Relevé des frais effectifs"), QStringLiteral("Facture"));
    const TSansPresences sansPresences;
    // Stays null when no presences are loaded; sansPresences then takes its place in the call
    // below. The cast gives both branches the common base type, so the reference binds to the
    // calculator itself.
    std::unique_ptr<TCoutsPresencesAnnee> couts;
    if (g.Presences)
        couts = std::make_unique<TCoutsPresencesAnnee>(*g.Presences, g.ModeActivites, g.ActivitesEleves.get());
    RemplitFactureClassique(doc.Arbre(), eleves, p,
                            couts ? static_cast<const TCalculateursPresences &>(*couts) : sansPresences);

    const QString periode = DonneLibellePeriode(p.AnneeScolaire, debut, fin);
    fixeVariablesCommunes(doc, periode);
    doc.FixeVariable(QStringLiteral("CompteBanque"), g.Parametre(PARAM_COMPTE_BANCAIRE));
    doc.FixeVariable(QStringLiteral("DatePaiement"), FormatDateLongWithWeekday(p.DatePaiement));
    // The hooks are attached to the report before Affiche(), which hands that report to the
    // preview.
    const Rapport::THooks hooks = HooksFacture();
    for (auto it = hooks.constBegin(); it != hooks.constEnd(); ++it)
        doc.Rapport().AjouteHook(it.key(), it.value());
    doc.FixeProprietesPdf(g.Parametre(PARAM_ECOLE_NOM), QStringLiteral("Facture ") + periode,
                          QStringLiteral("Facture ") + periode);
    // Known only once the tree is filled: pupils may be listed and still yield no invoice. The
    // user is told instead of seeing an empty preview, and true lets the detailed statements
    // follow.
    if (doc.Arbre().NombreRacines() == 0) {
        ShowInfo(QStringLiteral("Aucune facture n'est à établir pour la période choisie."));
        return true;
    }
    doc.Affiche();
    return true;
}

void ImprimeDetailsFactureDetaillee(TFrmSignaletique &, const QList<TEleve *> &eleves, const QDate &, const QDate &)
{
    // Flagged pupils are counted first so that one message covers them all: three flagged pupils
    // give one message, none gives silence.
    int signales = 0;
    for (const TEleve *e : ElevesDuDocument(eleves))
        if (e->FLG_FACTURE_DETAIL)
            ++signales;
    if (signales > 0)
        pasEncoreDisponible(QStringLiteral("Le relevé détaillé des services des élèves en « Facture détaillée »"));
}

void ImprimeFactureEtatCompte(TFrmSignaletique &, const QList<TEleve *> &, const QDate &, const QDate &)
{
    pasEncoreDisponible(QStringLiteral("La facture avec état de compte"));
}

void ImprimeFactureProvisionServices(TFrmSignaletique &, const QList<TEleve *> &, const QDate &, const QDate &)
{
    pasEncoreDisponible(QStringLiteral("La facture des services en mode provision"));
}

void ImprimeFactureProvisionActivites(TFrmSignaletique &, const QList<TEleve *> &, const QDate &, const QDate &)
{
    pasEncoreDisponible(QStringLiteral("La facture des activités en mode provision"));
}
