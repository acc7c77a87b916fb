/*
 * Builds the invoice tree pupil by pupil and supplies the computed texts of its template.
 * RemplitFactureClassique empties the tree, has factureEleve add one root node per pupil, then
 * prunes what stayed empty. Inside factureEleve the totals of fees, services and reminders or
 * arrears accumulate in local amounts, are written as text on their category, and meet in the
 * general total, which decides whether the pupil stays. The hooks run apart from this, reading
 * back fields such as TotalGeneral and Paiement when a page is laid out.
 */
#include "core/model/FactureClassique.h"

#include "core/finance/Communication.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/ReleveFraisPaiements.h"
#include "core/reports/RapportDonnees.h"
#include "core/toolbox/ToolBox.h"

namespace {
// The order matters, not just the content: the loops below stop at the first month that is too
// late, so the list must run from September to June of the school year.
constexpr int kMoisScolaires[] = {9, 10, 11, 12, 1, 2, 3, 4, 5, 6};

const QString kNomService = QStringLiteral("NomService");
const QString kTotal = QStringLiteral("Total");
const QString kTypeFrais = QStringLiteral("TypeFrais");
const QString kTotalFrais = QStringLiteral("TotalFrais");

// The total arrives already formatted, so a caller can add a sign to it, as the arrears do.
TNoeudRapport *ajouteLigne(TNoeudRapport *categorie, const QString &texte, const QString &nomService,
                           const QString &total)
{
    TNoeudRapport *n = categorie->Ajoute(texte);
    n->FixeValeur(kNomService, nomService);
    n->FixeValeur(kTotal, total);
    return n;
}

TNoeudRapport *ajouteCategorie(TNoeudRapport *eleve, const QString &texte, const QString &typeFrais)
{
    TNoeudRapport *c = eleve->Ajoute(texte);
    c->FixeValeur(kTypeFrais, typeFrais);
    return c;
}

// A fee line the invoice charges: a catalogue fee of the period, neither
// provisional nor paid. A free line (no catalogue fee) counts as paid.
bool ligneFacturee(const TFraisEleve &l, int annee, const QDate &debut, const QDate &fin)
{
    return !l.EstLigneLibre() && l.Frais() && !l.EstPrevisionnel() && !l.EstPaye()
           && MonthWithinPeriod(l.DonneMoisFrais(), annee, debut, fin);
}

// The monthly services payments of the school months from September up to
// and including the month holding the date.
TMoney paiementsServicesJusque(const TSoldeEleve &solde, int annee, const QDate &date)
{
    TMoney total;
    for (int m : kMoisScolaires) {
        QDate du, au;
        MonthRange(m, annee, du, au);
        // Compares the start of the month, so the month in progress counts in full. For 15
        // October, September and October are added and November ends the loop.
        if (du > date)
            break;
        total += solde.DonnePaiementServicesMois(m);
    }
    return total;
}

void factureEleve(TArbreRapport &arbre, TEleve &e, const TParametresFactureClassique &p,
                  const TCalculateursPresences &calculateurs)
{
    const int N = p.AnneeScolaire;
    const TEleveSolde eleveSolde = EleveSoldeDe(e);
    const TSoldeEleve solde = SoldeEleve(e, &calculateurs);
    // May be null for a pupil without fee lines, hence the test before each use below; the
    // services are still charged in that case.
    TAllFraisEleve *frais = e.DonneFrais();

    TNoeudRapport *eleve = arbre.AjouteRacine(e.DonneNomPrenom());
    eleve->FixeValeur(QStringLiteral("NomEleve"), e.NOM);
    eleve->FixeValeur(QStringLiteral("PrenomEleve"), e.PRENOM);
    eleve->FixeValeur(QStringLiteral("Classe"), e.DonneLibelleClasse());
    // The four categories are created before anything is known about their content, which fixes
    // their printed order. Those that receive no line are removed later by ElagueArbre.
    TNoeudRapport *obligatoires = ajouteCategorie(eleve, QStringLiteral("Frais Obligatoire"),
                                                  QStringLiteral("Frais obligatoires"));
    TNoeudRapport *optionnels = ajouteCategorie(eleve, QStringLiteral("Frais Non Obligatoire"),
                                                QStringLiteral("Frais non obligatoires"));
    TNoeudRapport *services = ajouteCategorie(eleve, QStringLiteral("Services"), QStringLiteral("Services"));
    TNoeudRapport *rappel = ajouteCategorie(eleve, QStringLiteral("Rappel"),
                                            QStringLiteral("Rappel"));

    // Fees of the period.
    TMoney totalObligatoire, totalOptionnel, totalServices;
    if (frais)
        for (int i = 0; i < frais->Count(); ++i) {
            const TFraisEleve &l = *frais->DonneLigne(i);
            // Service fees are left to the second pass over the same list, so that they land in
            // the services category and are not charged twice.
            if (l.EstService() || !ligneFacturee(l, N, p.Debut, p.Fin))
                continue;
            const bool optionnel = l.EstNonObligatoire();
            ajouteLigne(optionnel ? optionnels : obligatoires, l.DonneLibelleFrais(), l.DonneLibelleFrais(),
                        MontantDocument(l.DonneCoutFrais()));
            (optionnel ? totalOptionnel : totalObligatoire) += l.DonneCoutFrais();
        }

    // Services: care, then the service fees, then meals, soups and study.
    TOptionsServices options;
    options.LibelleGarderieSoir = p.LibelleGarderieSoir;
    options.CoupeAuCentime = true;
    const auto lignes = CalculeLignesServices(calculateurs, eleveSolde, solde, N, p.Debut, p.Fin, options);
    // The two calls split the enum in two adjoining ranges, morning to Wednesday and meals to
    // study, with the service fees added between them. Reordering TLigneServices would therefore
    // move lines on the invoice or drop them from both ranges.
    totalServices += AjouteLignesServices(services, lignes, SERVICE_MATIN, SERVICE_MERCREDI);
    if (frais)
        for (int i = 0; i < frais->Count(); ++i) {
            const TFraisEleve &l = *frais->DonneLigne(i);
            if (!l.EstService() || !ligneFacturee(l, N, p.Debut, p.Fin))
                continue;
            ajouteLigne(services, l.DonneLibelleFrais(), l.DonneLibelleFrais(), MontantDocument(l.DonneCoutFrais()));
            totalServices += l.DonneCoutFrais();
        }
    totalServices += AjouteLignesServices(services, lignes, SERVICE_REPAS, SERVICE_ETUDE);

    // The category totals are written even when zero; a category without lines disappears with its
    // fields at pruning.
    obligatoires->FixeValeur(kTotalFrais, MontantDocument(totalObligatoire));
    optionnels->FixeValeur(kTotalFrais, MontantDocument(totalOptionnel));
    services->FixeValeur(kTotalFrais, MontantDocument(totalServices));

    const int mois = WholeMonthOfPeriod(N, p.Debut, p.Fin);
    TMoney rappels, paiements;
    if (!p.Arrieres) {
        // Reminders: the earlier months of the year left unpaid. The month's
        // free payments are already in its balance: they are not added again.
        for (int m : kMoisScolaires) {
            // Months of the period are already charged above, so counting them here would bill
            // them twice.
            if (MonthWithinPeriod(m, N, p.Debut, p.Fin))
                continue;
            QDate du, au;
            MonthRange(m, N, du, au);
            // Ends the search at the first month not wholly earlier. For a period of November
            // 2015, September and October are examined, November is skipped by the test above, and
            // December starts after the period does, so the loop stops.
            if (du > p.Debut || au > p.Fin)
                break;
            // A negative result means money is owed. A fee balance of -20 with 15 of services
            // still to pay gives -35, printed as a reminder of 35 and added to rappels as +35. A
            // month in credit is ignored and does not reduce the reminder of another month.
            const TMoney solde_mois = (frais ? frais->CalculSoldeMois(m, N) : TMoney())
                                      - solde.CalculResteServicesMois(m, N);
            if (solde_mois < TMoney()) {
                ajouteLigne(rappel, NomMoisReleve(m), NomMoisReleve(m), MontantDocument(-solde_mois));
                rappels -= solde_mois;
            }
        }
        rappel->FixeValeur(kTotalFrais, MontantDocument(rappels));
        // These receipts are shown on the pupil and come off the general total below, not off the
        // reminders.
        paiements = frais ? frais->CalculVersementsLibresPeriode(p.Debut, p.Fin) : TMoney();
        if (paiements > TMoney())
            eleve->FixeValeur(QStringLiteral("Paiement"), MontantDocument(paiements));
    } else {
        // Arrears: what was charged since 1 September up to the day before the
        // period, against everything received for it, the monthly services
        // payments included.
        const QDate septembre(N, 9, 1);
        // The arrears stop the day before the period so that nothing charged above is counted
        // again. A period starting on 1 September gives 31 August, which is before the start of
        // the year, so there are no arrears to compute.
        const QDate veille = p.Debut.addDays(-1);
        if (septembre < veille) {
            const TMoney factures = (frais ? frais->CalculDuPeriode(septembre, veille) : TMoney())
                                    + solde.CalculCoutPresences(septembre, veille);
            // The monthly services payments are added to the cumulated receipts because the
            // invoiced side includes the cost of presences; leaving them out would claim paid
            // services again.
            const TMoney recus = (frais ? frais->CalculCumulVerse(N, veille) : TMoney())
                                 + paiementsServicesJusque(solde, N, veille);
            // The sign is kept: 100 invoiced and 120 received give -20, a credit that lowers the
            // general total. When the two sides are equal no line is added and the category is
            // pruned.
            rappels = factures - recus;
            if (rappels != TMoney()) {
                rappel->FixeValeur(kTypeFrais, QStringLiteral("Arriérés"));
                const QString jusquau = QStringLiteral(" du 1 septembre %1 au ").arg(N) + FormatDateLong(veille);
                ajouteLigne(rappel, QStringLiteral("Total des factures"),
                            QStringLiteral("Total des factures émises") + jusquau,
                            MontantDocument(factures < TMoney() ? -factures : factures));
                // The minus sign is put in front of a positive amount as text, so 80 received is
                // printed as "-80,00".
                ajouteLigne(rappel, QStringLiteral("Total payé"), QStringLiteral("Total des paiements reçus") + jusquau,
                            QLatin1Char('-') + MontantDocument(recus < TMoney() ? -recus : recus));
                rappel->FixeValeur(kTotalFrais, MontantDocument(rappels));
            }
        }
    }

    // In arrears mode paiements is still zero here, because the receipts are already inside
    // rappels. Subtracting them in both places would credit the pupil twice.
    const TMoney totalGeneral = totalObligatoire + totalOptionnel + totalServices + rappels - paiements;
    eleve->FixeValeur(QStringLiteral("TotalGeneral"), MontantDocument(totalGeneral));
    // The communication is tied to one month, so a period that is not a whole month gets an empty
    // one, and its placeholder in the payment text is replaced by nothing.
    const QString communication = mois > 0 ? DonneCommunicationFacture(&e, mois, N) : QString();
    eleve->FixeValeur(QStringLiteral("Communication"),
                      TexteCommunicationFacture(p.TexteFacture, communication, p.DatePaiement));
    // This can be decided only after all parts are summed, so the whole node is built first and
    // then taken out. A negative total is a credit and is still printed.
    if (totalGeneral == TMoney())
        arbre.RacineInvisible().Retire(eleve);
}
} // namespace

QString TexteCommunicationFacture(const QString &texte, const QString &communication, const QDate &datePaiement)
{
    // The communication goes in whatever its value, but the date placeholder is replaced only for
    // a valid date; without one it stays in the text as written.
    QString resultat = ReplaceAll(texte, QStringLiteral("[ComStructParFacture]"), communication);
    if (datePaiement.isValid())
        resultat = ReplaceAll(resultat, QStringLiteral("[DatePaiementFacture]"), FormatDateLongWithWeekday(datePaiement));
    return resultat;
}

void RemplitFactureClassique(TArbreRapport &arbre, const QList<TEleve *> &eleves,
                             const TParametresFactureClassique &parametres,
                             const TCalculateursPresences &calculateurs)
{
    arbre.Vide();
    for (TEleve *e : ElevesDuDocument(eleves))
        factureEleve(arbre, *e, parametres, calculateurs);
    // Pruning waits until all pupils are in the tree. It also removes a pupil who has a non-zero
    // total but no line, for instance one with nothing but free payments.
    ElagueArbre(arbre);
}

Rapport::THooks HooksFacture()
{
    // The keys are the names by which the template finds its hooks, so renaming one here means
    // renaming it there.
    Rapport::THooks hooks;
    hooks.insert(QStringLiteral("EnteteFacture"), [](Rapport::TContexteHook &h) {
        // With a site name present the template's own positions are kept; the moves below apply
        // only when its place is free.
        if (!h.Valeur(QStringLiteral("ImplantationNom")).trimmed().isEmpty())
            return;
        const std::pair<const char *, double> hauts[] = {
            {"EcoleNom", 2.4}, {"EcoleAdresse", 9.3}, {"EcoleLocalite", 14.6}, {"EcoleTelephone", 20.1}};
        // An object that the template does not contain is skipped, so a customised layout without
        // one of these lines still works.
        for (const auto &[nom, haut] : hauts)
            if (Rapport::TObjet *o = h.Objet(QString::fromLatin1(nom)))
                o->Rect.moveTop(haut);
    });
    hooks.insert(QStringLiteral("PiedFacture"), [](Rapport::TContexteHook &h) {
        QString modePaiement, paiement;
        // Without an account number the request to pay is left out. The amount is the text stored
        // by factureEleve, so it is printed exactly as in the total.
        const QString compte = h.Valeur(QStringLiteral("CompteBanque"));
        if (!compte.isEmpty())
            modePaiement = QStringLiteral("Veuillez verser la somme de ") + h.Valeur(QStringLiteral("TotalGeneral"))
                           + QStringLiteral(" € sur le numéro de compte suivant : ") + compte;
        const QString recu = h.Valeur(QStringLiteral("Paiement"));
        if (!recu.isEmpty())
            paiement = QStringLiteral("Paiements reçus : -") + recu + QStringLiteral(" €");
        const QString date = h.Valeur(QStringLiteral("DatePaiement"));
        if (!date.isEmpty())
            modePaiement += QStringLiteral("\nDate du paiement : ") + date;
        // Both fields are written even when their text is empty, so the template always finds a
        // value for them.
        h.FixeValeur(QStringLiteral("MyModePaiement"), modePaiement);
        h.FixeValeur(QStringLiteral("MyPaiement"), paiement);
    });
    return hooks;
}
