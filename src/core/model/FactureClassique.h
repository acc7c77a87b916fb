#pragma once
// The classic invoice: for each pupil, the fees of the period not yet paid
// (mandatory and optional), the services of the period with the service fees,
// then either the reminders of the earlier unpaid months of the school year or
// (setting 42) the arrears since 1 September, the free payments received in
// the period, the general total and the payment text of setting 10 with the
// structured communication of the month.
//
// Data tree (template Facture):
//   pupil     NomEleve, PrenomEleve, Classe, Paiement (> 0 only), TotalGeneral,
//             Communication
//   category  "Frais Obligatoire" / "Frais Non Obligatoire" / "Services" /
//             "Rappel": TypeFrais, TotalFrais
//   line      NomService, Total
// A pupil whose general total is exactly 0 is not printed; nodes left empty
// are pruned.
#include "core/model/DocumentEleve.h"
#include "core/reports/RapportMiseEnPage.h"

#include <QDate>
#include <QList>
#include <QString>

class TArbreRapport;
class TEleve;

struct TParametresFactureClassique
{
    int AnneeScolaire = 0;   // the loaded school year N
    QDate Debut, Fin;        // the period
    bool Arrieres = false;   // setting 42: arrears since 1 September instead of reminders
    QString TexteFacture;    // setting 10, with its placeholders
    QDate DatePaiement;      // the date asked under setting 32; none otherwise
    QString LibelleGarderieSoir = QStringLiteral("Garderies du soir");
};

// The payment text of setting 10 for a communication and a payment date:
// "[ComStructParFacture]" becomes the communication, "[DatePaiementFacture]"
// the date written out ("mardi 15 septembre 2015") when there is one.
QString TexteCommunicationFacture(const QString &texte, const QString &communication, const QDate &datePaiement);

// Fills the tree (emptied first) for the pupils, in list order, and prunes it.
// The calculators price the readings; the fee lines are the pupils' own.
void RemplitFactureClassique(TArbreRapport &arbre, const QList<TEleve *> &eleves,
                             const TParametresFactureClassique &parametres,
                             const TCalculateursPresences &calculateurs);

// The computed fields of template Facture, in place of report scripts:
//   "EnteteFacture" (page header): without a site name (ImplantationNom) the
//     four school lines move up into its place;
//   "PiedFacture" (foot of a pupil's invoice): MyPaiement "Paiements reçus :
//     -x €" when the pupil received free payments; MyModePaiement, the amount
//     to transfer to the school's account (CompteBanque) and, when a payment
//     date was asked, "Date du paiement : " and that date on a line of its own.
Rapport::THooks HooksFacture();
