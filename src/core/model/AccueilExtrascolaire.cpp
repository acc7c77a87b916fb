/*
 * Builds the sheet from the readings that the TPresences calculators list as detail lines; the
 * amounts they return are not used. Each pupil goes through three passes, morning, Wednesday, then
 * evening, sharing one list that is cleared before each pass. The Wednesday pass can leave an
 * evening row in ligneSoir, which the evening pass goes on filling, so those two cannot change
 * places. The tree is sorted only once all the rows are in it.
 */
#include "core/model/AccueilExtrascolaire.h"

#include "core/model/Classe_ActiviteEleve.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Presence.h"
#include "core/toolbox/ToolBox.h"

namespace {

const QString kNomEleve = QStringLiteral("NomEleve");

// Key of a day cell, without a leading zero: a reading of 6 October goes under J6. The weekend
// variables below are built the same way, and both must stay alike for a variable to cover its
// cell.
QString Jour(const TPresence &releve) { return QLatin1Char('J') + QString::number(releve.DATE_RELEVE.day()); }

// "1" from debut up to finCourte, "3" (or the given later code) after it up to 20:00; empty otherwise.
QString CodeSortie(THeure sortie, THeure debut, const char *court, const char *tard)
{
    static constexpr THeure kFinCourte = THeure::FromHMS(17, 30);
    static constexpr THeure kFinTardive = THeure::FromHMS(20, 0);
    // An exit before debut gives nothing: with debut at 17:00, 16:45 fails this test and is too
    // early for the next. 17:30:00 still gives court, 17:30:01 gives tard.
    if (sortie >= debut && sortie <= kFinCourte)
        return QLatin1String(court);
    if (sortie > kFinCourte && sortie <= kFinTardive)
        return QLatin1String(tard);
    return QString();
}

// texte is what the tree sorts on, libelle what goes into NomEleve; they are separate so that a
// row can carry the pupil's ID in its text and keep the plain name as its value.
TNoeudRapport *LigneEleve(TNoeudRapport *bloc, const QString &texte, const QString &libelle)
{
    TNoeudRapport *n = bloc->Ajoute(texte);
    n->FixeValeur(kNomEleve, libelle);
    return n;
}

} // namespace

TAccueilExtrascolaire RemplitAccueilExtrascolaire(TArbreRapport &arbre, const TEleves &eleves,
                                                  const TPresences &presences,
                                                  const TActivitesEleves *inscriptions, int modeActivites,
                                                  int mois, const QString &nomEcole)
{
    static constexpr THeure k0800 = THeure::FromHMS(8, 0);
    static constexpr THeure k1600 = THeure::FromHMS(16, 0);
    static constexpr THeure k1700 = THeure::FromHMS(17, 0);

    arbre.Vide();
    const int annee = eleves.AnneeScolaire;
    QDate debut, fin;
    MonthRange(mois, annee, debut, fin);

    TAccueilExtrascolaire r;
    const QString moisReleve = FrenchMonthNameCapitalized(mois) + QLatin1Char(' ') + QString::number(eleves.DonneAnneeDuMois(mois));
    r.Variables.append({QStringLiteral("NomEcole"), nomEcole});
    r.Variables.append({QStringLiteral("MoisReleve"), moisReleve});
    // Without the validity test a month with no valid range would loop forever: two invalid dates
    // compare equal, and addDays leaves an invalid date invalid.
    for (QDate d = debut; d.isValid() && d <= fin; d = d.addDays(1))
        if (d.dayOfWeek() >= Qt::Saturday)
            r.Variables.append({QLatin1Char('J') + QString::number(d.day()), QStringLiteral("C")});
    r.Sujet = QStringLiteral("Accueil extra scolaire ") + moisReleve;

    TNoeudRapport *matin = arbre.AjouteRacine(QStringLiteral("Matin"));
    matin->FixeValeur(QStringLiteral("TypeReleve"), QStringLiteral("Garderies du matin"));
    TNoeudRapport *mercredi = arbre.AjouteRacine(QStringLiteral("Mercredi"));
    mercredi->FixeValeur(QStringLiteral("TypeReleve"), QStringLiteral("Garderies du mercredi"));
    TNoeudRapport *soir = arbre.AjouteRacine(QStringLiteral("Soir"));
    soir->FixeValeur(QStringLiteral("TypeReleve"), QStringLiteral("Garderies du Soir"));

    TListeDetail detail;
    for (int i = 0; i < eleves.Count(); ++i) {
        const TEleve &e = *eleves.DonneEleve(i);
        const QString libelle = e.DonneNomPrenom();

        // The calculators leave the list as it was when no tariff is loaded.
        detail.clear();
        presences.CalculGarderieMatin(e.ID, annee, e.FLG_2E_ENFANT, &detail, debut, fin);
        if (!detail.empty()) {
            TNoeudRapport *n = LigneEleve(matin, libelle, libelle);
            for (const TLigneDetail &l : detail)
                n->FixeValeur(Jour(*l.Releve), l.Releve->HEURE_ENTREE < k0800 ? QStringLiteral("1") : QStringLiteral("2"));
        }

        detail.clear();
        presences.CalculGarderieMercredi(e.ID, annee, modeActivites, inscriptions, e.FLG_2E_ENFANT, &detail, debut, fin);
        TNoeudRapport *ligneSoir = nullptr;
        if (!detail.empty()) {
            TNoeudRapport *n = LigneEleve(mercredi, libelle, libelle);
            bool rempli = false;
            for (const TLigneDetail &l : detail) {
                const TPresence &p = *l.Releve;
                // With no enrolment list, no day counts as having an activity, and the entry time
                // alone decides.
                if ((!inscriptions || !inscriptions->TrouveInscriptionJour(e.ID, p.DATE_RELEVE)) && p.HEURE_ENTREE <= k1600) {
                    n->FixeValeur(Jour(p), QStringLiteral("1"));
                    rempli = true;
                }
            }
            // The row was added before its cells were known, so one without a cell is taken out
            // again.
            if (!rempli)
                mercredi->Retire(n);

            // The evening block begins with the exits of Wednesday care; the
            // row is the pupil's own, whatever another pupil's name reads.
            ligneSoir = LigneEleve(soir, libelle + QString::number(e.ID), libelle);
            rempli = false;
            for (const TLigneDetail &l : detail) {
                const QString code = CodeSortie(l.Releve->HEURE_SORTIE, k1600, "1", "3");
                if (!code.isEmpty()) {
                    ligneSoir->FixeValeur(Jour(*l.Releve), code);
                    rempli = true;
                }
            }
            if (!rempli) {
                soir->Retire(ligneSoir);
                // Back to null, so that the evening pass makes its own row instead of writing into
                // the removed one.
                ligneSoir = nullptr;
            }
        }

        detail.clear();
        presences.CalculGarderieSoir(e.ID, annee, modeActivites, inscriptions, e.FLG_2E_ENFANT, &detail, debut, fin);
        if (!detail.empty()) {
            // A row made here stays even when no exit falls in the limits.
            if (!ligneSoir)
                ligneSoir = LigneEleve(soir, libelle, libelle);
            for (const TLigneDetail &l : detail) {
                const TPresence &p = *l.Releve;
                THeure heureEtude;
                const bool etude = presences.TrouveEtudeJour(e.ID, p.DATE_RELEVE, heureEtude);
                // Study moves the start of the codes: an exit at 16:30 gives "1" without study,
                // and nothing on a day with study.
                const QString code = etude ? CodeSortie(p.HEURE_SORTIE, k1700, "2", "4") : CodeSortie(p.HEURE_SORTIE, k1600, "1", "3");
                if (!code.isEmpty())
                    ligneSoir->FixeValeur(Jour(p), code);
            }
        }
    }
    arbre.Trie();
    return r;
}
