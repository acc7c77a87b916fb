// The canteen side of the pupils, their classes and the register: orders,
// tickets and the meal account, delegated to the canteen collections.
#include "core/model/Classe_Commande.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_RepasPaiement.h"
#include "core/model/Classe_Ticket.h"
#include "core/platform/Interaction.h"

// ---------------------------------------------------------------------- pupil

namespace {
// Tickets and orders are written at once under the pupil's key: a pupil not yet
// stored has none, and what would be written for it would belong to nobody.
bool eleveEnregistre(const TEleve &eleve)
{
    // Only the key -1 counts as not stored; the message is shown here, so callers just return
    // false.
    if (eleve.ID != -1)
        return true;
    Interaction::Courante().Message(QStringLiteral(
        "Veuillez d'abord enregistrer l'élève : ses tickets et ses commandes ne peuvent pas être "
        "mémorisés avant lui."));
    return false;
}
} // namespace

// The list is built at the first call and reused while the key stays the same. For example, a list
// made under -1 is dropped once the pupil is stored as 57, and a new one is read for 57. Pointers
// to tickets of the old list must not be kept across that change.
TTickets *TEleve::DonneTickets()
{
    // A list read while the pupil had no key holds nothing of it: read it again
    // once the pupil is stored.
    if (TicketsEnCache && static_cast<TTickets *>(TicketsEnCache.get())->EleveID != ID)
        TicketsEnCache.reset();
    if (!TicketsEnCache)
        TicketsEnCache = std::make_unique<TTickets>(ID);
    return static_cast<TTickets *>(TicketsEnCache.get());
}

// Lookups like this one skip the check for a stored pupil because they write nothing. Owner is
// used without a test, so the pupil must belong to a register.
TCommande *TEleve::TrouveCommandeJour(const QDate &date) const
{
    return Owner->DonneCommandes()->TrouveCommande(ID, date);
}

bool TEleve::EnregistreCommande(TCommande *commande, const QDate &date, TMoney valeur)
{
    // The check comes before DonneTickets, so a refused order neither builds a ticket list nor
    // reaches the register's orders.
    if (!eleveEnregistre(*this))
        return false;
    return Owner->DonneCommandes()->EnregistreCommande(*DonneTickets(), commande, date, valeur);
}

bool TEleve::EstCommandeValide(const QDate &date) const
{
    return Owner->DonneCommandes()->EstCommandeValide(ID, date);
}

bool TEleve::AcheteTickets(int nombre, quint8 type, const QDate &date, TMoney valeur)
{
    if (!eleveEnregistre(*this))
        return false;
    return DonneTickets()->AcheteTickets(nombre, type, date, valeur);
}

bool TEleve::AjouteTicketManquant(const QDate &date, TMoney valeur)
{
    if (!eleveEnregistre(*this))
        return false;
    return DonneTickets()->AjouteTicketManquant(date, valeur);
}

// The school year comes from the register, not from the caller; the period variant below is
// bounded by its two dates instead.
TMoney TEleve::CalculTotalPaiementsRepas() const
{
    return Owner->DonneRepasPaiements()->CalculTotalPaiementsRepas(ID, Owner->AnneeScolaire);
}

TMoney TEleve::CalculPaiementsRepasPeriode(const QDate &debut, const QDate &fin) const
{
    return Owner->DonneRepasPaiements()->CalculPaiementsRepasPeriode(ID, debut, fin);
}

TRepasPaiement *TEleve::TrouvePaiementRepasJour(const QDate &date) const
{
    return Owner->DonneRepasPaiements()->TrouvePaiementRepasJour(ID, date);
}

TRepasPaiement *TEleve::TrouvePaiementLiquideJour(const QDate &date) const
{
    return Owner->DonneRepasPaiements()->TrouvePaiementLiquideJour(ID, date);
}

// ---------------------------------------------------------------------- class

QVector<int> TClasse::DonneIdsEleves() const
{
    // Built anew at each call, so the counts that use it follow the current members of the class.
    QVector<int> ids;
    ids.reserve(m_eleves.size());
    for (const TEleve *e : m_eleves)
        ids.append(e->ID);
    return ids;
}

int TClasse::CalculNbRepas(const QDate &date) const
{
    return Owner->DonneCommandes()->CalculNbRepas(DonneIdsEleves(), date);
}

int TClasse::CalculNbSandwichs(const QDate &date) const
{
    return Owner->DonneCommandes()->CalculNbSandwichs(DonneIdsEleves(), date);
}

// ------------------------------------------------------------------- register

TCommandes *TEleves::DonneCommandes()
{
    // One collection serves all pupils and classes of the register. It lives until
    // LibereTicketsCommandes drops it, after which orders obtained from it must no longer be used.
    if (!CommandesEnCache)
        CommandesEnCache = std::make_unique<TCommandes>();
    return static_cast<TCommandes *>(CommandesEnCache.get());
}

TRepasPaiements *TEleves::DonneRepasPaiements()
{
    // Unlike the orders, the payments are loaded for the register's own school year.
    // LibereTicketsCommandes leaves them in place; removing a teacher resets them separately.
    if (!RepasPaiementsEnCache)
        RepasPaiementsEnCache = TRepasPaiements::PourAnneeScolaire(AnneeScolaire);
    return static_cast<TRepasPaiements *>(RepasPaiementsEnCache.get());
}

namespace {
// The order of the keys is kept, and a key the register does not hold is skipped: with 4, 9 and 12
// where 9 is unknown, the list gets the pupils 4 and 12. The result can therefore be shorter than
// the keys given.
void remplitEleves(const TEleves &eleves, const QVector<int> &ids, TEleves::TListeEleves &liste)
{
    liste.clear();
    for (int id : ids)
        if (TEleve *e = eleves.TrouveEleve(id))
            liste.append({e->DonneNomPrenom(), e});
}
} // namespace

void TEleves::RemplitElevesRepas(TListeEleves &liste, const QDate &date)
{
    remplitEleves(*this, DonneCommandes()->ElevesRepas(date), liste);
}

void TEleves::RemplitElevesSandwich(TListeEleves &liste, const QDate &date)
{
    remplitEleves(*this, DonneCommandes()->ElevesSandwich(date), liste);
}

void TEleves::RemplitElevesDago(TListeEleves &liste, const QDate &date)
{
    remplitEleves(*this, DonneCommandes()->ElevesDago(date), liste);
}

void TEleves::RemplitClassesEleves(const QList<TEleve *> &eleves, TListeClasses &liste)
{
    liste.clear();
    // Remembers the classes already listed, so each appears once, in the order its first pupil
    // comes: pupils of A, B, A and one without a class give A, B.
    QSet<const TClasse *> vues;
    for (const TEleve *e : eleves) {
        if (!e || !e->Classe || vues.contains(e->Classe))
            continue;
        vues.insert(e->Classe);
        liste.append({e->Classe->DonneLibelle(), e->Classe});
    }
}

// Classes are compared by address, so the class must come from the same register as the pupils,
// for instance from RemplitClassesEleves. A null class selects the pupils that have none.
void TEleves::RemplitElevesClasse(TListeEleves &liste, const QList<TEleve *> &eleves, const TClasse *classe)
{
    liste.clear();
    for (TEleve *e : eleves)
        if (e && e->Classe == classe)
            liste.append({e->DonneNomPrenom(), e});
}

// The class is used without a test and must not be null; the orders are those of this register,
// while TClasse goes through its own Owner.
int TEleves::CalculNbRepasClasse(const TClasse *classe, const QDate &date)
{
    return DonneCommandes()->CalculNbRepas(classe->DonneIdsEleves(), date);
}

int TEleves::CalculNbSandwichsClasse(const TClasse *classe, const QDate &date)
{
    return DonneCommandes()->CalculNbSandwichs(classe->DonneIdsEleves(), date);
}

int TEleves::CalculNbSansCommandeClasse(const TClasse *classe, const QDate &date)
{
    return DonneCommandes()->CalculNbSansCommande(classe->DonneIdsEleves(), date);
}

// Makes tickets and orders be read again at next use. Ticket and order pointers obtained earlier
// must not be used after this call.
void TEleves::LibereTicketsCommandes()
{
    // Every pupil held, those added since the load (in no class) too.
    for (int i = 0; i < Count(); ++i)
        DonneEleve(i)->LibereTickets();
    CommandesEnCache.reset();
}

bool TEleves::TransfereTicket(const TEleve *de, const TEleve *vers, const TTicket *ticket)
{
    // Only the receiver must be stored, since the ticket will be written under its key. The
    // transfer works with keys alone, so ticket lists already held by the two pupils are not
    // refreshed here.
    if (!de || !vers || !ticket || !eleveEnregistre(*vers))
        return false;
    return TTickets::TransfereTicket(de->ID, vers->ID, ticket->ID);
}

// Counts through the classes, so a pupil added since the load and still in no class is left out;
// the result can be lower than Count().
int TEleves::CalculNbEleves() const
{
    int n = 0;
    for (const TClasse *c : m_classes)
        n += c->DonneNbEleves();
    return n;
}
