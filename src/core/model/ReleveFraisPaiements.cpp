/*
 * Builds the statement of one pupil's fees, monthly services and free payments as a list of rows,
 * and carries the user's changes back to the database. Construit fills the rows from the pupil's
 * collections and ends with a total and a balance; the rows point at the records behind them
 * without owning them. Each change follows the same path: remember the old values, alter the
 * record, save its collection, then look at the record itself to learn whether it was stored. If
 * it was not, memory is put back as it was. A save error is rethrown only after that, so rows and
 * records agree when the caller receives it. Services not yet paid have provisional payments owned
 * here until the user marks them paid.
 */
#include "core/model/ReleveFraisPaiements.h"

#include "core/model/CalculSolde.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Frais.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Classe_Paiement.h"
#include "core/toolbox/ToolBox.h"

#include <QStringList>
#include <algorithm>
#include <exception>

namespace {
// The school months in the order they are listed.
constexpr int kMoisScolaires[10] = {9, 10, 11, 12, 1, 2, 3, 4, 5, 6};

// Gives 0 for September up to 9 for June, and -1 for July, August or a number that is no month;
// the callers rely on that -1.
int positionScolaire(int mois)
{
    const auto *fin = std::end(kMoisScolaires);
    const auto *it = std::find(std::begin(kMoisScolaires), fin, mois);
    return it == fin ? -1 : int(it - std::begin(kMoisScolaires));
}

QString montant(const std::optional<TMoney> &m) { return m ? FormatMoney(*m) : QString(); }

TPaiements *paiementsDe(const TEleve *e) { return e && e->Owner ? e->Owner->Paiements : nullptr; }

int anneeDe(const TEleve *e) { return e && e->Owner ? e->Owner->AnneeScolaire : 0; }

// True while the record waits in the collection for its deletion (compared
// by address only: once deleted it is freed).
bool enAttente(const TDistributor &c, const TBaseObject *r)
{
    return std::find(c.Deleted().begin(), c.Deleted().end(), r) != c.Deleted().end();
}

// Saves the collection; a failure is handed back instead of thrown, so that
// the caller first looks at what of its own change was stored (a save stops
// at the first failure, or skips a new row whose counter gave no key).
std::exception_ptr enregistre(TDistributor &c)
{
    // The error is kept rather than swallowed: each caller must pass it to relance once its own
    // record has been checked and the rows are in order.
    try {
        c.Save();
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

void relance(const std::exception_ptr &echec)
{
    if (echec)
        std::rethrow_exception(echec);
}

// The values of a fee line the page changes, to put back after a failed save.
struct TEtatLigne
{
    // Must be built before the first change to the line, State included, since queuing and saving
    // alter State as well.
    explicit TEtatLigne(const TFraisEleve &l)
        : Etat(l.State), Remarque(l.REMARQUE), Verse(l.MONTANT_VERSE), Mois(l.MOIS), Extrait(l.EXTRAIT_ID),
          Famille(l.TYPE_FAMILLE_FRAIS), Groupe(l.GROUPE_FRAIS_ID)
    {
    }
    void Restaure(TFraisEleve &l) const
    {
        l.REMARQUE = Remarque;
        l.MONTANT_VERSE = Verse;
        l.MOIS = Mois;
        l.EXTRAIT_ID = Extrait;
        l.TYPE_FAMILLE_FRAIS = Famille;
        l.GROUPE_FRAIS_ID = Groupe;
        l.State = Etat;
    }
    quint8 Etat;
    QString Remarque;
    TMoney Verse;
    int Mois, Extrait, Famille, Groupe;
};

// Leaves EXTRAIT_ID alone, so editing a line does not change its link to a statement line.
void ecritSaisie(TFraisEleve &l, const TSaisieLigneLibre &s)
{
    l.REMARQUE = s.Libelle;
    l.MONTANT_VERSE = s.Montant;
    l.MOIS = s.Mois;
    l.TYPE_FAMILLE_FRAIS = s.Famille;
    l.GROUPE_FRAIS_ID = s.GroupeId;
}
} // namespace

QStringList TLigneReleveFrais::Textes() const
{
    return {Libelle, Mois, montant(Cout), montant(Recu), QString()};
}

QString NomMoisReleve(int mois)
{
    return positionScolaire(mois) < 0 ? QString() : FrenchMonthNameCapitalized(mois);
}

QString PhraseMoisReleve(int mois)
{
    static const char *const phrases[10] = {
        "du mois de septembre", "du mois d'octobre", "du mois de novembre", "du mois de décembre",
        "du mois de janvier",   "du mois février",   "du mois de mars",     "du mois d'avril",
        "du mois de mai",       "du mois de juin"};
    const int i = positionScolaire(mois);
    return i < 0 ? QString() : QString::fromUtf8(phrases[i]);
}

// Choice 0 means no month. January is the fifth school month, so choice 5 gives 1; an index out of
// range gives 0 as well.
int MoisDuChoix(int index) { return index >= 1 && index <= 10 ? kMoisScolaires[index - 1] : 0; }

// The -1 of an unlisted month becomes choice 0, which makes this the inverse of MoisDuChoix.
int ChoixDuMois(int mois) { return positionScolaire(mois) + 1; }

// ------------------------------------------------------------------ building

TReleveFraisPaiements::TReleveFraisPaiements() = default;
TReleveFraisPaiements::~TReleveFraisPaiements() = default;

void TReleveFraisPaiements::Libere()
{
    // The rows hold bare pointers into m_temporaires, so both are emptied together; a row kept
    // from before would point at a freed payment.
    m_lignes.clear();
    m_temporaires.clear();
    m_eleve = nullptr;
    m_solde = TMoney();
}

bool TReleveFraisPaiements::EstLigneDeDonnees(int index) const
{
    // The last two rows are the total and the balance. With 7 rows, indexes 0 to 4 are data.
    return index >= 0 && index < NbLignes() - 2;
}

// The line must have its catalogue fee: f is used without a test, and Construit sends lines
// without one to ligneLibre.
TLigneReleveFrais TReleveFraisPaiements::ligneFrais(TFraisEleve *ligne) const
{
    const TFrais *f = ligne->Frais();
    TLigneReleveFrais l;
    l.Genre = TGenreLigneReleveFrais::Frais;
    l.Ligne = ligne;
    l.Libelle = f->LIBELLE;
    l.Mois = NomMoisReleve(f->MOIS);
    l.Cout = f->COUT;
    // With nothing received the cell stays empty instead of showing a zero.
    if (ligne->MONTANT_VERSE > TMoney())
        l.Recu = ligne->MONTANT_VERSE;
    l.Marque = ligne->EstPaye() ? TMarquePaye::Paye : TMarquePaye::NonPaye;
    l.Previsionnel = f->FLG_PREVISIONNEL;
    l.Famille = ligne->TYPE_FAMILLE_FRAIS;
    return l;
}

TLigneReleveFrais TReleveFraisPaiements::ligneLibre(TFraisEleve *ligne) const
{
    TLigneReleveFrais l;
    l.Genre = TGenreLigneReleveFrais::Libre;
    l.Ligne = ligne;
    l.Libelle = ligne->REMARQUE;
    l.Mois = NomMoisReleve(ligne->MOIS);
    l.Recu = ligne->MONTANT_VERSE;
    l.Famille = ligne->TYPE_FAMILLE_FRAIS;
    return l;
}

// Same formula as in Construit, worked out again from the pupil's present data. A month of 80 with
// 15 of service fees gives 65.
TMoney TReleveFraisPaiements::duServices(int mois) const
{
    // The care of the month without its service fees, which have lines of their own.
    const TSoldeEleve s = SoldeEleve(*m_eleve);
    const int annee = anneeDe(m_eleve);
    return s.CalculServicesMois(mois, annee) - s.CalculFraisServicesMois(mois, annee);
}

void TReleveFraisPaiements::Construit(TEleve *eleve)
{
    // Clears m_eleve too. Calling Construit(m_eleve) still works because the pointer was passed by
    // value and is set again just after.
    Libere();
    m_eleve = eleve;
    if (!eleve)
        return;
    TAllFraisEleve *frais = eleve->DonneFrais();
    const TSoldeEleve s = SoldeEleve(*eleve);
    const int annee = anneeDe(eleve);

    // Catalogue fees, sorted on their label, then on the whole line.
    std::vector<TLigneReleveFrais> catalogue;
    QStringList cles;
    for (int i = 0; i < frais->Count(); ++i) {
        TFraisEleve *l = frais->DonneLigne(i);
        if (!l->EstLigneLibre() && l->Frais()) {
            catalogue.push_back(ligneFrais(l));
            // Key and row are added together, so that position i in cles is position i in
            // catalogue; the order applied below depends on it.
            cles << CleDeTri(catalogue.back().Textes(), 0);
        }
    }
    for (int i : OrdreFrancais(cles))
        m_lignes.push_back(catalogue.at(std::size_t(i)));
    if (m_lignes.empty())
        m_lignes.emplace_back();

    // Services of each month that costs something.
    TPaiements *paiements = paiementsDe(eleve);
    for (int m : kMoisScolaires) {
        const TMoney du = s.CalculServicesMois(m, annee) - s.CalculFraisServicesMois(m, annee);
        // Also drops a month whose service fees exceed its services, which would give a negative
        // cost.
        if (du <= TMoney())
            continue;
        TLigneReleveFrais l;
        l.Genre = TGenreLigneReleveFrais::Services;
        l.Libelle = QStringLiteral("Services ") + PhraseMoisReleve(m);
        l.Mois = NomMoisReleve(m);
        l.Cout = du;
        l.Paiement = paiements ? paiements->TrouvePaiementServices(eleve->ID, m) : nullptr;
        if (l.Paiement) {
            // Shows what was really paid, which can differ from the cost in the next cell if the
            // month's services changed since.
            l.Recu = l.Paiement->MONTANT;
            l.Marque = TMarquePaye::Paye;
        } else {
            // An unpaid month gets a payment that belongs to no collection, filled with pupil,
            // month, year and amount. It lets basculeServices treat paid and unpaid rows alike,
            // and it is what gets stored when the user marks the month as paid.
            auto p = std::make_unique<TPaiement>();
            p->ELEVE_ID = eleve->ID;
            p->TYPE_PAIEMENT = PAIEMENT_NON_PAYE;
            p->MOIS = m;
            p->ANNEE = annee;
            p->MONTANT = du;
            l.Paiement = p.get();
            l.Marque = TMarquePaye::NonPaye;
            m_temporaires.push_back(std::move(p));
        }
        m_lignes.push_back(l);
    }

    // Free lines; a line whose fee is missing from the catalogue counts as one
    // in every total, so it is shown among them.
    for (int i = 0; i < frais->Count(); ++i) {
        TFraisEleve *l = frais->DonneLigne(i);
        // The exact opposite of the test for catalogue rows, so each fee line appears once and
        // only once.
        if (l->EstLigneLibre() || !l->Frais())
            m_lignes.push_back(ligneLibre(l));
    }

    // These two rows must stay last and in this order: ecritTotaux finds them by position, and
    // EstLigneDeDonnees excludes them by count.
    TLigneReleveFrais total;
    total.Genre = TGenreLigneReleveFrais::Total;
    total.Mois = QStringLiteral("Total");
    m_lignes.push_back(total);
    TLigneReleveFrais balance;
    balance.Genre = TGenreLigneReleveFrais::Balance;
    balance.Mois = QStringLiteral("Balance");
    m_lignes.push_back(balance);
    ecritTotaux();
}

void TReleveFraisPaiements::ecritTotaux()
{
    if (!m_eleve || m_lignes.size() < 2)
        return;
    // Worked out from the pupil's records, not by adding up the rows, so it can be called after a
    // toggle without rebuilding the list.
    const TSoldeEleve s = SoldeEleve(*m_eleve);
    TLigneReleveFrais &total = m_lignes.at(m_lignes.size() - 2);
    total.Cout = s.CalculTotalDu();
    total.Recu = s.CalculTotalVerse();
    TLigneReleveFrais &balance = m_lignes.back();
    m_solde = s.CalculSolde(true, true);
    // Both cells are emptied first because the balance may change sign. A balance of 20 goes in
    // the cost cell; -30 or 0 goes in the received cell.
    balance.Cout.reset();
    balance.Recu.reset();
    if (m_solde > TMoney())
        balance.Cout = m_solde;
    else
        balance.Recu = m_solde;
}

// ------------------------------------------------------------- paid toggle

bool TReleveFraisPaiements::BasculePaye(int index)
{
    if (!EstLigneDeDonnees(index))
        return false;
    TLigneReleveFrais &l = m_lignes.at(std::size_t(index));
    bool fait = false;
    // Only fee and service rows can be toggled; a free line leaves fait false and nothing is
    // touched.
    if (l.Genre == TGenreLigneReleveFrais::Frais)
        fait = basculeFrais(l);
    else if (l.Genre == TGenreLigneReleveFrais::Services)
        fait = basculeServices(l);
    if (fait)
        ecritTotaux();
    return fait;
}

bool TReleveFraisPaiements::basculeFrais(TLigneReleveFrais &l)
{
    TFraisEleve *f = l.Ligne;
    TAllFraisEleve *lignes = f->Owner;
    if (!lignes)
        return false;
    const TEtatLigne avant(*f);
    if (f->EstPaye()) {
        f->EffacePaiement();
        // The money of a statement line that paid the fee must not vanish from
        // every balance: the statement line is free to be booked again.
        f->EXTRAIT_ID = 0;
    } else {
        f->MarquePaye();
    }
    lignes->AjouteLigne(f);
    const std::exception_ptr echec = enregistre(*lignes);
    // The line's own State decides, not the exception. A save can fail on another record after
    // storing this one, or skip this one without throwing. If still unstored, the old values
    // return and the result is an exception or false.
    if (f->State != STATE_UNCHANGED) {
        avant.Restaure(*f);
        relance(echec);
        return false;
    }
    // The link to a statement line has changed, so the statement lines held by the owner are
    // flagged as out of date.
    if (avant.Extrait != f->EXTRAIT_ID && m_eleve->Owner)
        m_eleve->Owner->ExtraitsPerimes = true;
    // Rewrites the row in place, so its index stays valid for the caller. Any error still pending
    // concerns another record and is thrown only afterwards.
    l = ligneFrais(f);
    relance(echec);
    return true;
}

// Passes ownership to the caller; the row's pointer keeps its value, so the caller must keep the
// payment alive or change the row. Gives an empty pointer when the payment is not one of the
// provisional ones.
std::unique_ptr<TPaiement> TReleveFraisPaiements::prendTemporaire(TPaiement *paiement)
{
    auto it = std::find_if(m_temporaires.begin(), m_temporaires.end(),
                           [paiement](const std::unique_ptr<TPaiement> &p) { return p.get() == paiement; });
    if (it == m_temporaires.end())
        return {};
    std::unique_ptr<TPaiement> p = std::move(*it);
    m_temporaires.erase(it);
    return p;
}

// Takes ownership of a bare pointer, so the payment must already be out of the collection or it
// would have two owners.
void TReleveFraisPaiements::rendTemporaire(TPaiement *paiement)
{
    m_temporaires.emplace_back(paiement);
}

bool TReleveFraisPaiements::basculeServices(TLigneReleveFrais &l)
{
    TPaiements *paiements = paiementsDe(m_eleve);
    TPaiement *p = l.Paiement;
    if (!paiements || !p)
        return false;
    // Worked out before the change, while p can still be read: after a successful deletion its
    // record is freed.
    const TMoney du = duServices(p->MOIS);
    std::exception_ptr echec;
    if (p->TYPE_PAIEMENT != PAIEMENT_NON_PAYE) {
        // Paid: its row is deleted, the line keeps an unsaved copy.
        const quint8 etat = p->State;
        TPaiement *copie = p;
        paiements->RemplaceParCopie(copie);
        std::unique_ptr<TPaiement> possedee(copie);
        echec = enregistre(*paiements);
        // Still queued means the deletion did not happen. The record goes back into the collection
        // with its former State, the copy is freed on leaving, and the row still points at p.
        if (enAttente(*paiements, p)) {
            paiements->Add(p);
            p->State = etat;
            relance(echec);
            return false;
        }
        // The old record is gone from here on, so the row must move to the copy before anything
        // reads its payment.
        l.Paiement = possedee.get();
        m_temporaires.push_back(std::move(possedee));
    } else {
        // Not paid: the month is paid at what it costs now, never at an amount
        // kept from before (its readings may have changed since).
        std::unique_ptr<TPaiement> possedee = prendTemporaire(p);
        // An unpaid payment not owned here cannot be handed over; stopping now leaves everything
        // unchanged.
        if (!possedee)
            return false;
        const TMoney montantAvant = p->MONTANT;
        p->MONTANT = du;
        // When the collection does not take the payment, its type and amount are put back and it
        // returns to the provisional ones, so the row stays unpaid and usable.
        if (!paiements->AjoutePaiementServices(possedee.get())) {
            p->TYPE_PAIEMENT = PAIEMENT_NON_PAYE;
            p->MONTANT = montantAvant;
            m_temporaires.push_back(std::move(possedee));
            return false;
        }
        possedee.release(); // the payments own it now
        echec = enregistre(*paiements);
        // As for fees, State tells whether this payment was stored. If not, it leaves the
        // collection and becomes provisional again at the same address, so the row's pointer
        // remains good.
        if (p->State != STATE_UNCHANGED) {
            paiements->Remove(p); // never stored: it comes back to us
            p->TYPE_PAIEMENT = PAIEMENT_NON_PAYE;
            p->MONTANT = montantAvant;
            p->State = STATE_UNCHANGED;
            rendTemporaire(p);
            relance(echec);
            return false;
        }
    }
    // Read again from the row, because after a deletion the earlier p points at freed memory.
    p = l.Paiement;
    l.Cout = du;
    if (p->TYPE_PAIEMENT != PAIEMENT_NON_PAYE) {
        l.Recu = p->MONTANT;
        l.Marque = TMarquePaye::Paye;
    } else {
        l.Recu.reset();
        l.Marque = TMarquePaye::NonPaye;
    }
    relance(echec);
    return true;
}

// ------------------------------------------------------- lines of the user

TFraisEleve *TReleveFraisPaiements::LigneSupprimable(int index) const
{
    if (!EstLigneDeDonnees(index))
        return nullptr;
    const TLigneReleveFrais &l = m_lignes.at(std::size_t(index));
    // Service, total and balance rows give nullptr: a service payment is undone by the toggle, not
    // deleted here.
    return l.Genre == TGenreLigneReleveFrais::Frais || l.Genre == TGenreLigneReleveFrais::Libre ? l.Ligne : nullptr;
}

TFraisEleve *TReleveFraisPaiements::LigneLibre(int index) const
{
    if (!EstLigneDeDonnees(index))
        return nullptr;
    const TLigneReleveFrais &l = m_lignes.at(std::size_t(index));
    return l.Genre == TGenreLigneReleveFrais::Libre ? l.Ligne : nullptr;
}

QString TReleveFraisPaiements::QuestionSuppression(int index) const
{
    const TFraisEleve *f = LigneSupprimable(index);
    // An empty question means the row has nothing to delete.
    if (!f)
        return {};
    // A fee is announced with its label and cost, a free line with the amount received and its
    // remark.
    if (m_lignes.at(std::size_t(index)).Genre == TGenreLigneReleveFrais::Frais)
        return QStringLiteral("Confirmez-vous la suppression de ce frais : ") + f->DonneLibelleFrais() +
               QStringLiteral(" ( ") + FormatMoney(f->DonneCoutFrais()) + QStringLiteral(" euros)");
    return QStringLiteral("Confirmez-vous la suppression du paiement de ") + FormatMoney(f->MONTANT_VERSE) +
           QStringLiteral(" euros (") + f->REMARQUE + QStringLiteral(")");
}

void TReleveFraisPaiements::Supprime(int index)
{
    TFraisEleve *f = LigneSupprimable(index);
    if (!f || !f->Owner)
        return;
    TAllFraisEleve *lignes = f->Owner;
    const TEtatLigne avant(*f);
    lignes->SupprimeLigne(f);
    std::exception_ptr echec;
    // Not being queued after SupprimeLigne shows that the line had no database row. It is freed
    // here and no save is made.
    if (!enAttente(*lignes, f)) {
        delete f; // never stored: nothing to delete in the database
    } else {
        echec = enregistre(*lignes);
        // The deletion failed, so the line goes back into the collection. Restaure comes after
        // AjouteLigne so that the former State is the one that stays.
        if (enAttente(*lignes, f)) {
            lignes->AjouteLigne(f);
            avant.Restaure(*f);
            relance(echec);
            return;
        }
    }
    // The deleted line may have carried a bank statement line.
    if (m_eleve->Owner)
        m_eleve->Owner->ExtraitsPerimes = true;
    // Rebuilt before the error is passed on, since the old rows still hold a pointer to the freed
    // line.
    Construit(m_eleve);
    relance(echec);
}

void TReleveFraisPaiements::AjouteLigneLibre(const TSaisieLigneLibre &saisie)
{
    if (!m_eleve)
        return;
    TAllFraisEleve *lignes = m_eleve->DonneFrais();
    auto *f = new TFraisEleve(lignes);
    f->LISTEFRAIS_ID = 0;
    ecritSaisie(*f, saisie);
    lignes->AjouteLigne(f);
    const std::exception_ptr echec = enregistre(*lignes);
    // A line that could not be stored is taken out and freed, so that memory shows no payment the
    // database lacks. The pending error, if there is one, is thrown after the rebuild.
    if (f->State != STATE_UNCHANGED) {
        lignes->Remove(f); // never stored: it comes back to us
        delete f;
    }
    Construit(m_eleve);
    relance(echec);
}

void TReleveFraisPaiements::ModifieLigneLibre(TFraisEleve *ligne, const TSaisieLigneLibre &saisie)
{
    if (!m_eleve || !ligne || !ligne->Owner)
        return;
    const TEtatLigne avant(*ligne);
    ecritSaisie(*ligne, saisie);
    ligne->Owner->AjouteLigne(ligne);
    const std::exception_ptr echec = enregistre(*ligne->Owner);
    // Puts back the entered values and the State together, so a refused edit is not sent again by
    // a later save.
    if (ligne->State != STATE_UNCHANGED)
        avant.Restaure(*ligne);
    // Needed after success and failure alike: rows hold copies of the label, month and amount, and
    // the totals may have moved.
    Construit(m_eleve);
    relance(echec);
}

TSaisieLigneLibre TReleveFraisPaiements::SaisieDe(const TFraisEleve &ligne)
{
    // The reverse of ecritSaisie, used to start an edit from the line's present values. The values
    // are given by position, so they must follow the field order of TSaisieLigneLibre.
    return {ligne.REMARQUE, ligne.MONTANT_VERSE, ligne.MOIS, ligne.TYPE_FAMILLE_FRAIS, ligne.GROUPE_FRAIS_ID};
}
