/*
 * Prices a pupil's readings: care, study, meals and soup by tariff or fixed price, and the monthly
 * service counters in whole euros under a cap. The care and study calculators are thin calls to
 * calculGarderie; the evening and Wednesday ones add a TContexteSoir, which switches on the
 * activity and daily deductions. The service counters load a school month through relevesMois and
 * add up through charge(). Calculators that take a TListeDetail also list the readings they went
 * through, a null pointer meaning that the total alone is wanted. CalculCoutsMois runs them all
 * for one pupil and month.
 */
#include "core/model/CalculCouts.h"

#include "core/model/Classe_Activite.h"
#include "core/model/Classe_ActiviteEleve.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_PresenceParticuliere.h"
#include "core/model/Classe_TarifGarderie.h"
#include "core/toolbox/ToolBox.h"

#include <unordered_set>

namespace {
constexpr TMoney UN_EURO = TMoney::FromEuros(1);
constexpr TMoney DEUX_EUROS_QUARANTE = TMoney::FromCents(240);
// Per-minute activity reduction (mode 0): 0.025, half for a second child.
constexpr TMoney REDUCTION_MINUTE = TMoney::FromUnits(250);
constexpr TMoney REDUCTION_MINUTE_2E_ENFANT = TMoney::FromUnits(125);
// Per started quarter hour of activity (mode 3), second child or not.
constexpr TMoney REDUCTION_QUART_HEURE = TMoney::FromCents(20);

constexpr THeure UNE_MINUTE = THeure::FromMinutes(1);
constexpr THeure CINQ_MINUTES = THeure::FromMinutes(5);
constexpr THeure QUINZE_MINUTES = THeure::FromMinutes(15);

// The fixed windows of activity modes 1 and 2 (not relative to the school year).
const QDate DEBUT_MODE_1(2015, 9, 28);
const QDate DEBUT_MODE_2(2015, 10, 5);
const QDate FIN_MODES_1_2(2016, 6, 30);

constexpr int MONTANT_FORFAIT_MIDI = 15;
constexpr int MONTANT_FORFAIT_ETUDE = 25;

bool estJourSemaine(const QDate &d)
{
    // Qt counts Monday as 1 and gives 0 for an invalid date, which therefore fails the test.
    const int j = d.dayOfWeek();
    return j >= 1 && j <= 5;
}

bool estJourSoir(const QDate &d)
{
    const int j = d.dayOfWeek();
    return j == 1 || j == 2 || j == 4 || j == 5;
}

// Started quarter hours of a signed span.
std::int64_t quartsEntames(THeure duree)
{
    const std::int64_t t = duree.Units();
    const std::int64_t quart = 15 * THeure::ParMinute;
    // Rounds up on both sides of zero, since integer division already cuts a negative result
    // towards zero: 31 minutes give 3, 30 give 2, -20 give -1.
    return t > 0 ? (t + quart - 1) / quart : t / quart;
}

void ajouteLigne(TListeDetail *detail, TMoney montant, TPresence *releve)
{
    // The amount is kept both as text and as a value; a line of 0 is added like another.
    if (detail)
        detail->push_back({TexteDecimal(montant), releve, montant});
}

// One charge of a monthly counter. A day that fits in the cap is counted; a
// day that would cross it is clamped to the cap.
int charge(int &total, int prix, int plafond, bool *compte)
{
    if (compte)
        *compte = false;
    if (total >= plafond)
        return 0;
    // With a cap of 30 and a price of 4, a total of 28 skips this branch: the charge is 2, the
    // total becomes 30 and compte stays false. The next day then returns 0 at the test above.
    if (total + prix <= plafond) {
        total += prix;
        if (compte)
            *compte = true;
        return prix;
    }
    const int montant = plafond - total;
    total = plafond;
    return montant;
}
} // namespace

QString TexteDecimal(TMoney montant)
{
    QString texte = montant.ToText(4);
    // Zeros are cut only behind a comma, or 10 would become 1. "2,4000" gives "2,4", and "3,0000"
    // gives "3" once its comma is cut too.
    if (texte.contains(QLatin1Char(','))) {
        while (texte.endsWith(QLatin1Char('0')))
            texte.chop(1);
        if (texte.endsWith(QLatin1Char(',')))
            texte.chop(1);
    }
    return texte;
}

// ------------------------------------------------------- care calculators

struct TPresences::TContexteSoir
{
    int famille = 0;
    int modeActivites = 0;
    // Null means no activity deduction, whatever the mode; the daily deduction can still apply.
    const TActivitesEleves *inscriptions = nullptr;
};

// Each reading of the wanted type whose tariff band belongs to famille is priced from the tariff;
// with a context, the activity and then the daily deduction lower that price. The order counts,
// because the daily step tests the cost the activity step has left.
TMoney TPresences::calculGarderie(int eleve, int typeReleve, int groupe, int famille, bool secondEnfant,
                                  TListeDetail *detail, const QDate &debut, const QDate &fin,
                                  const TContexteSoir *soir) const
{
    // Leaves before the list is cleared, so a caller that reuses a list must empty it itself.
    if (!Tarifs || Tarifs->Count() == 0)
        return {};
    if (detail)
        detail->clear();
    std::vector<TPresence *> releves;
    RemplitPresencesEleve(eleve, releves, debut, fin);
    TMoney total;
    for (TPresence *r : releves) {
        if (r->TYPE_PRESENCE != typeReleve)
            continue;
        // scan goes from the band search to the pricing call below, so the two belong together; it
        // starts again at 0 for each reading.
        int scan = 0;
        TTarifGarderie *bande = nullptr;
        const QDate &jour = r->DATE_RELEVE;
        // The band is searched with the reading's own times.
        if (Tarifs->TrouveTarif(groupe, scan, jour, r->HEURE_ENTREE, r->HEURE_SORTIE, bande) != famille)
            continue;
        const THeure E = r->HEURE_ENTREE;
        const THeure X = r->HEURE_SORTIE;

        // Evening care after study (setting 109) is priced from the end of the
        // study band plus one minute; the reading itself is not changed.
        THeure entreePrix = E;
        THeure heureEtude;
        // With a study band ending at 16:59, care is priced from 17:00. The tests on the family
        // and the setting come first, so the study lookup is made only where it matters.
        if (famille == FAMILLE_GARDERIE_SOIR && EtudePuisGarderie && TrouveEtudeJour(eleve, jour, heureEtude))
            entreePrix = Tarifs->DonneFinBande(FAMILLE_ETUDE, heureEtude) + UNE_MINUTE;

        TMoney cout = Tarifs->CalculCoutPresence(famille, scan, entreePrix, X, secondEnfant);

        if (famille == FAMILLE_GARDERIE_MIDI && ForfaitGarderieJour == 1 && cout > TMoney()
            && ExisteFamilleJour(eleve, nullptr, FAMILLE_GARDERIE_MATIN, jour))
            cout -= UN_EURO;

        if (soir) {
            // Activities, then the daily flat rate.
            if (soir->modeActivites == 1 || soir->modeActivites == 2) {
                // The two modes differ only in their first day; the first and last days are
                // included. The strict comparison leaves a cost of exactly 1 euro alone, while
                // 2,50 becomes 1,50.
                const QDate &debutMode = soir->modeActivites == 1 ? DEBUT_MODE_1 : DEBUT_MODE_2;
                if (soir->inscriptions && soir->inscriptions->TrouveInscriptionJour(eleve, jour) && jour >= debutMode
                    && jour <= FIN_MODES_1_2 && cout > UN_EURO)
                    cout -= UN_EURO;
            } else if (soir->modeActivites == 0 && soir->inscriptions) {
                TActivite *activite = nullptr;
                if (soir->inscriptions->TrouveActiviteJour(eleve, jour, activite)) {
                    const THeure A1 = activite->HEURE_DEBUT;
                    const THeure A2 = activite->HEURE_FIN;
                    // Care ends where the activity begins.
                    auto recalcule = [&]() {
                        // For an activity from 17:00 to 18:00, a stay from 16:00 to 16:30 is
                        // priced as it is, and one from 16:00 to 17:20 as ending at 17:00. The new
                        // price replaces the earlier one.
                        return (E < A1 && X < A1) ? Tarifs->CalculCoutPresence(famille, scan, E, X, secondEnfant)
                                                  : Tarifs->CalculCoutPresence(famille, scan, E, A1, secondEnfant);
                    };
                    // ModeReduction is separate from modeActivites and is read only when the
                    // latter is 0 and the pupil has an activity that day; a value outside 0 to 3
                    // changes nothing.
                    switch (ModeReduction) {
                    case 0:
                        // A pupil who stayed to the end of the activity has its minutes taken off:
                        // 60 minutes make 1,50, or 0,75 for a second child. One who left earlier
                        // is priced again.
                        if (X >= A2)
                            cout -= (secondEnfant ? REDUCTION_MINUTE_2E_ENFANT : REDUCTION_MINUTE)
                                    * (A2 - A1).MinutesRoundedHalfEven();
                        else
                            cout = recalcule();
                        break;
                    case 1:
                        if (cout > UN_EURO)
                            cout -= UN_EURO;
                        break;
                    case 2:
                        // 3,00 becomes 0,60, but 2,40 or less stays whole, so this deduction never
                        // brings a cost down to zero.
                        if (cout > DEUX_EUROS_QUARANTE)
                            cout -= DEUX_EUROS_QUARANTE;
                        break;
                    case 3:
                        // A 50-minute activity counts as 4 started quarter hours and takes off
                        // 0,80.
                        if (X >= A2)
                            cout -= REDUCTION_QUART_HEURE * quartsEntames(A2 - A1);
                        else
                            cout = recalcule();
                        break;
                    default:
                        break;
                    }
                }
            }
            // Tested on the cost after the activity step, so a cost already brought to zero is not
            // lowered again.
            if (ForfaitGarderieJour == 1 && cout > TMoney()) {
                if (soir->famille == FAMILLE_GARDERIE_SOIR) {
                    // Morning and midday care on the same day still take off one euro, not two.
                    if (ExisteFamilleJour(eleve, nullptr, FAMILLE_GARDERIE_MATIN, jour)
                        || ExisteFamilleJour(eleve, nullptr, FAMILLE_GARDERIE_MIDI, jour))
                        cout -= UN_EURO;
                } else if (ExisteArriveeMatin(eleve, jour)) {
                    cout -= UN_EURO;
                }
            }
        }
        total += cout;
        ajouteLigne(detail, cout, r);
    }
    return total;
}

// The int without a name, where CalculCoutsMois passes the school year, is not used: debut and fin
// alone choose the period.
TMoney TPresences::CalculGarderieMatin(int eleve, int, bool secondEnfant, TListeDetail *detail, const QDate &debut,
                                       const QDate &fin) const
{
    return calculGarderie(eleve, RELEVE_GARDERIE, GROUPE_SCAN_GARDERIE, FAMILLE_GARDERIE_MATIN, secondEnfant, detail,
                          debut, fin, nullptr);
}

TMoney TPresences::CalculGarderieMidi(int eleve, int, bool secondEnfant, TListeDetail *detail, const QDate &debut,
                                      const QDate &fin) const
{
    return calculGarderie(eleve, RELEVE_GARDERIE, GROUPE_SCAN_GARDERIE, FAMILLE_GARDERIE_MIDI, secondEnfant, detail,
                          debut, fin, nullptr);
}

TMoney TPresences::CalculGarderieSoir(int eleve, int, int modeActivites, const TActivitesEleves *inscriptions,
                                      bool secondEnfant, TListeDetail *detail, const QDate &debut,
                                      const QDate &fin) const
{
    const TContexteSoir soir{FAMILLE_GARDERIE_SOIR, modeActivites, inscriptions};
    return calculGarderie(eleve, RELEVE_GARDERIE, GROUPE_SCAN_GARDERIE, FAMILLE_GARDERIE_SOIR, secondEnfant, detail,
                          debut, fin, &soir);
}

TMoney TPresences::CalculGarderieMercredi(int eleve, int, int modeActivites, const TActivitesEleves *inscriptions,
                                          bool secondEnfant, TListeDetail *detail, const QDate &debut,
                                          const QDate &fin) const
{
    const TContexteSoir soir{FAMILLE_GARDERIE_MERCREDI, modeActivites, inscriptions};
    return calculGarderie(eleve, RELEVE_GARDERIE, GROUPE_SCAN_GARDERIE, FAMILLE_GARDERIE_MERCREDI, secondEnfant,
                          detail, debut, fin, &soir);
}

TMoney TPresences::CalculEtude(int eleve, int, bool secondEnfant, TListeDetail *detail, const QDate &debut,
                               const QDate &fin) const
{
    // Study has its own reading type and scan group, so care readings never enter it; without a
    // context, no deduction applies.
    return calculGarderie(eleve, RELEVE_ETUDE, GROUPE_SCAN_ETUDE, FAMILLE_ETUDE, secondEnfant, detail, debut, fin,
                          nullptr);
}

// ---------------------------------------------------------- meals and soups

TMoney TPresences::TotaliseRepas(const std::vector<TPresence *> &releves, int niveau, TListeDetail *detail) const
{
    // Stays zero for a level not tested below; the readings are then still listed, at 0.
    TMoney prix;
    if (niveau == NIVEAU_MATERNEL)
        prix = PrixRepasMaternel;
    else if (niveau == NIVEAU_PRIMAIRE)
        prix = PrixRepasPrimaire;
    else if (niveau == NIVEAU_PROFESSEUR)
        prix = PrixRepasProfesseur;
    std::unordered_set<qint64> jours;
    TMoney total;
    for (TPresence *r : releves) {
        if (r->TYPE_PRESENCE != RELEVE_REPAS || !estJourSemaine(r->DATE_RELEVE))
            continue;
        // One meal a day, even at a price of 0.
        if (!jours.insert(r->DATE_RELEVE.toJulianDay()).second)
            continue;
        total += prix;
        ajouteLigne(detail, prix, r);
    }
    return total;
}

TMoney TPresences::TotaliseSoupes(const std::vector<TPresence *> &releves, TListeDetail *detail) const
{
    TMoney total;
    if (!Tarifs)
        return total;
    std::unordered_set<qint64> jours;
    for (TPresence *r : releves) {
        if (r->TYPE_PRESENCE != RELEVE_SOUPE || !estJourSemaine(r->DATE_RELEVE))
            continue;
        // The day is marked only once the soup band is found: a reading outside it must not use up
        // the day for a later one that fits.
        if (jours.count(r->DATE_RELEVE.toJulianDay()))
            continue;
        int scan = 0;
        TTarifGarderie *bande = nullptr;
        if (Tarifs->TrouveTarif(GROUPE_SCAN_SOUPE, scan, r->DATE_RELEVE, r->HEURE_ENTREE, r->HEURE_SORTIE, bande)
            != FAMILLE_SOUPE)
            continue;
        jours.insert(r->DATE_RELEVE.toJulianDay());
        const TMoney cout = Tarifs->CalculCoutPresence(FAMILLE_SOUPE, scan, r->HEURE_ENTREE, r->HEURE_SORTIE, false);
        total += cout;
        ajouteLigne(detail, cout, r);
    }
    return total;
}

TMoney TPresences::CalculRepas(int eleve, int, int niveau, TListeDetail *detail, const QDate &debut,
                               const QDate &fin) const
{
    if (detail)
        detail->clear();
    std::vector<TPresence *> releves;
    RemplitPresencesEleve(eleve, releves, debut, fin);
    return TotaliseRepas(releves, niveau, detail);
}

TMoney TPresences::CalculSoupe(int eleve, int, int, TListeDetail *detail, const QDate &debut, const QDate &fin) const
{
    if (detail)
        detail->clear();
    std::vector<TPresence *> releves;
    RemplitPresencesEleve(eleve, releves, debut, fin);
    return TotaliseSoupes(releves, detail);
}

// ------------------------------------------------- monthly service counters

// The readings of the pupil in school month m of N; false for a month outside 1-12.
static bool relevesMois(const TPresences &p, int eleve, int mois, int anneeScolaire, TListeDetail *detail,
                        std::vector<TPresence *> &releves)
{
    // Both lists are emptied before the month is checked, so an invalid month leaves nothing from
    // an earlier call.
    if (detail)
        detail->clear();
    QDate debut, fin;
    MonthRange(mois, anneeScolaire, debut, fin);
    releves.clear();
    if (!debut.isValid())
        return false;
    p.RemplitPresencesEleve(eleve, releves, debut, fin);
    return true;
}

// Evening slots 1 and 2 (Monday, Tuesday, Thursday, Friday): one charge a day
// at most, for a stay of more than five minutes in the slot's window.
int TPresences::compteServiceSoir(int eleve, int mois, int anneeScolaire, int slot, bool nonFacture,
                                  TListeDetail *detail) const
{
    std::vector<TPresence *> releves;
    if (!relevesMois(*this, eleve, mois, anneeScolaire, detail, releves))
        return 0;
    const TParametreService &s = Services[std::size_t(slot)];
    const THeure D = s.Debut;
    const THeure F = s.Fin;
    // The evening cap is slot 1's (equal to slot 2's).
    const int plafond = Services[1].PlafondMois;
    std::unordered_set<qint64> jours;
    int total = 0;
    for (TPresence *r : releves) {
        if (r->TYPE_PRESENCE != RELEVE_GARDERIE || !estJourSoir(r->DATE_RELEVE)
            || jours.count(r->DATE_RELEVE.toJulianDay()))
            continue;
        const THeure E = r->HEURE_ENTREE;
        const THeure X = r->HEURE_SORTIE;
        // Slot 1 allows an arrival up to 15 minutes early, slot 2 a departure up to 15 minutes
        // late. For a window of 16:00 to 17:00, 15:50 to 16:40 counts in slot 1 and 15:40 to 16:40
        // does not; in slot 2, 16:20 to 17:10 counts and 16:20 to 17:20 does not. A stay that
        // covers the whole window counts in both.
        const bool fenetre = slot == 1 ? (E < X && E >= D - QUINZE_MINUTES && X <= F) || (E <= D && X >= F)
                                             || (D <= E && E < F && X >= F && E < X)
                                       : (E < X && E >= D && X <= F + QUINZE_MINUTES) || (E <= D && X >= F)
                                             || (E <= D && D < X && X <= F);
        if (!fenetre)
            continue;
        int montant = 0;
        // Exactly five minutes is not enough. A short stay does not mark the day either, so a
        // later reading of that day can still be charged; its own line is listed at 0.
        if (X - E > CINQ_MINUTES && !nonFacture) {
            jours.insert(r->DATE_RELEVE.toJulianDay());
            montant = charge(total, s.PrixJour, plafond, nullptr);
        }
        ajouteLigne(detail, TMoney::FromEuros(montant), r);
    }
    return total;
}

int TPresences::CalculServiceSoir1(int eleve, int mois, const TPresencesParticulieres *marques,
                                   TListeDetail *detail, int anneeScolaire) const
{
    // A pupil with the study mark of the month pays no evening slot 1.
    const bool etude = marques && marques->ExisteEtude(eleve, mois);
    return compteServiceSoir(eleve, mois, anneeScolaire, 1, etude, detail);
}

int TPresences::CalculServiceSoir2(int eleve, int mois, TListeDetail *detail, int anneeScolaire) const
{
    return compteServiceSoir(eleve, mois, anneeScolaire, 2, false, detail);
}

int TPresences::CalculServiceMercredi(int eleve, int mois, int &joursService3, int &joursService4,
                                      TListeDetail *detail, int anneeScolaire) const
{
    // Set before any return, so the caller never reads old counts.
    joursService3 = 0;
    joursService4 = 0;
    std::vector<TPresence *> releves;
    if (!relevesMois(*this, eleve, mois, anneeScolaire, detail, releves))
        return 0;
    const TParametreService &s3 = Services[3];
    const TParametreService &s4 = Services[4];
    const THeure D3 = s3.Debut;
    const THeure F3 = s3.Fin;
    std::unordered_set<qint64> jours;
    int total = 0;
    for (TPresence *r : releves) {
        if (r->TYPE_PRESENCE != RELEVE_GARDERIE || r->DATE_RELEVE.dayOfWeek() != 3
            || jours.count(r->DATE_RELEVE.toJulianDay()))
            continue;
        const THeure E = r->HEURE_ENTREE;
        const THeure X = r->HEURE_SORTIE;
        // Only the arrival has a limit here; there is no latest exit, as a late one simply falls
        // under slot 4.
        if (!(E < X && E >= D3 - QUINZE_MINUTES))
            continue;
        const bool court = X <= F3; // slot 3, else slot 4
        int montant = 0;
        if (X - E > CINQ_MINUTES) {
            jours.insert(r->DATE_RELEVE.toJulianDay());
            bool compte = false;
            // Both slots add to one total under the cap of slot 3. With a cap of 20 and a price of
            // 6, the fourth Wednesday is charged 2 and not counted: the total is 20, the count 3.
            montant = charge(total, court ? s3.PrixJour : s4.PrixJour, s3.PlafondMois, &compte);
            if (compte)
                ++(court ? joursService3 : joursService4);
        }
        ajouteLigne(detail, TMoney::FromEuros(montant), r);
    }
    return total;
}

int TPresences::CalculForfaitMidi(int eleve, int mois, const TPresencesParticulieres *marques, int) const
{
    // Due unless a mark exempts the pupil, so with no marks at all the amount is charged, whatever
    // the readings.
    if (marques && (marques->ExisteMidi(eleve, mois) || marques->ExisteForfait(eleve, mois)))
        return 0;
    return MONTANT_FORFAIT_MIDI;
}

int TPresences::CalculForfaitEtude(int eleve, int mois, const TPresencesParticulieres *marques, int) const
{
    // The reverse of the midday rate: nothing is due without the month's study mark, the same mark
    // that frees the pupil from evening slot 1.
    return marques && marques->ExisteEtude(eleve, mois) ? MONTANT_FORFAIT_ETUDE : 0;
}

// ------------------------------------------------------------ one month

TEleveTarification TarificationDe(const TEleve &eleve)
{
    // Filled by position: the order must follow the fields of TEleveTarification.
    return {eleve.ID, eleve.FLG_2E_ENFANT, eleve.DonneNiveau()};
}

TCoutsServices CalculCoutsMois(const TPresences &p, const TEleveTarification &e, int mois, int annee,
                               int modeActivites, const TActivitesEleves *inscriptions,
                               const TPresencesParticulieres *marques)
{
    TCoutsServices c;
    QDate debut, fin;
    MonthRange(mois, annee, debut, fin);
    // Needed before the flat rates, which do not check the month themselves: CalculForfaitMidi
    // could charge 15 for a month that does not exist.
    if (!debut.isValid())
        return c;
    c.Matin = p.CalculGarderieMatin(e.ID, annee, e.SecondEnfant, nullptr, debut, fin);
    c.Midi = p.CalculGarderieMidi(e.ID, annee, e.SecondEnfant, nullptr, debut, fin);
    c.Soir = p.CalculGarderieSoir(e.ID, annee, modeActivites, inscriptions, e.SecondEnfant, nullptr, debut, fin);
    c.Mercredi = p.CalculGarderieMercredi(e.ID, annee, modeActivites, inscriptions, e.SecondEnfant, nullptr, debut,
                                          fin);
    c.Etude = p.CalculEtude(e.ID, annee, e.SecondEnfant, nullptr, debut, fin);
    c.Repas = p.CalculRepas(e.ID, annee, e.Niveau, nullptr, debut, fin);
    c.Soupe = p.CalculSoupe(e.ID, annee, e.Niveau, nullptr, debut, fin);
    c.ServiceSoir1 = p.CalculServiceSoir1(e.ID, mois, marques, nullptr, annee);
    c.ServiceSoir2 = p.CalculServiceSoir2(e.ID, mois, nullptr, annee);
    c.ServiceMercredi = p.CalculServiceMercredi(e.ID, mois, c.JoursMercredi1, c.JoursMercredi2, nullptr, annee);
    c.ForfaitMidi = p.CalculForfaitMidi(e.ID, mois, marques, annee);
    c.ForfaitEtude = p.CalculForfaitEtude(e.ID, mois, marques, annee);
    return c;
}
