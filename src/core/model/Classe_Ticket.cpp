/*
 * Keeps one pupil's meal tickets in memory, applies the rule that links purchases to meals taken,
 * and stores the result. A list loads itself on construction, and changes then travel by two
 * paths. UtiliseTicket, LibereTicket and SupprimeTicket alter only the list and leave saving to
 * the caller, while AcheteTickets and AjouteTicketManquant go through modifieEtEnregistre, which
 * saves at once or puts the list back. TransfereTicket touches no list at all and updates the row
 * directly.
 */
#include "core/model/Classe_Ticket.h"

#include "core/toolbox/ToolBox.h"


QString LibelleTypeAchat(quint8 type)
{
    switch (type) {
    case ACHAT_VIREMENT:
        return QStringLiteral("Virement");
    case ACHAT_COMPTANT:
        return QStringLiteral("Comptant");
    default:
        return QString();
    }
}

// Takes the four business values but not the key, state or row version, so the receiving ticket
// keeps its own identity in the database.
void TTicket::CopieValeurs(const TTicket &autre)
{
    DATE_ACHAT = autre.DATE_ACHAT;
    DATE_UTILISATION = autre.DATE_UTILISATION;
    VALEUR = autre.VALEUR;
    TYPE_PAIEMENT = autre.TYPE_PAIEMENT;
}

namespace {

// Column positions looked up by name once per query, so a long load does not repeat the search for
// each row; a missing column throws here.
struct TColonnesTicket
{
    explicit TColonnesTicket(const TRowReader &r)
        : Id(r.Column("TICKET_ID")), DateAchat(r.Column("DATE_ACHAT")), DateUtilisation(r.Column("DATE_UTILISATION")),
          Valeur(r.Column("VALEUR")), Type(r.Column("TYPE_PAIEMENT"))
    {
    }
    int Id, DateAchat, DateUtilisation, Valeur, Type;
};

// NULL dates read as no date, a NULL kind as not bought.
void litTicket(const TRowReader &r, const TColonnesTicket &c, TTicket &t)
{
    t.ID = r.Int(c.Id);
    t.DATE_ACHAT = r.Date(c.DateAchat);
    t.DATE_UTILISATION = r.Date(c.DateUtilisation);
    t.VALEUR = r.Money(c.Valeur);
    t.TYPE_PAIEMENT = quint8(r.Int(c.Type));
}

} // namespace

// EleveID must be set before Create runs, because Create calls DefineSQL, which binds it as the
// query parameter.
TTickets::TTickets(int eleveId) : EleveID(eleveId) { Create(); }

TTickets::TTickets(int eleveId, const QSqlDatabase &db) : EleveID(eleveId) { Create(db); }

void TTickets::DefineSQL()
{
    // Newest purchase first; the key settles tickets bought the same day.
    SelectSQL = QStringLiteral("SELECT * FROM TICKET WHERE ELEVE_ID = ? ORDER BY DATE_ACHAT DESC, TICKET_ID DESC");
    SelectParams = {EleveID};
    KeyField = QStringLiteral("TICKET_ID");
    CounterName = QStringLiteral("TICKET");
    TableName = QStringLiteral("TICKET");
}

void TTickets::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader r(query);
    const TColonnesTicket c(r);
    while (query.next()) {
        auto *t = new TTicket;
        litTicket(r, c, *t);
        // Called before the next query.next(), since AppendLoaded takes the row version from the
        // current row.
        AppendLoaded(t);
    }
}

// Rereads one row into the existing object, so pointers to the ticket stay good. The positions are
// looked up again because this is another query.
void TTickets::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    auto &rec = *static_cast<TTicket *>(record);
    const TRowReader r(query);
    litTicket(r, TColonnesTicket(r), rec);
}

void TTickets::WriteItem(int index, TRowBuffer &row)
{
    const TTicket *t = Item(index);
    // The owner comes from the list, not from the ticket: whatever this list writes belongs to its
    // pupil. The key is left out, as the base adds it itself.
    row.SetInt(QStringLiteral("ELEVE_ID"), EleveID);
    row.SetMoney(QStringLiteral("VALEUR"), t->VALEUR);
    row.SetDateOrNull(QStringLiteral("DATE_UTILISATION"), t->DATE_UTILISATION);
    row.SetDateOrNull(QStringLiteral("DATE_ACHAT"), t->DATE_ACHAT);
    row.SetInt(QStringLiteral("TYPE_PAIEMENT"), t->TYPE_PAIEMENT);
}

void TTickets::SupprimeTicket(TTicket *ticket)
{
    if (!ticket || !Contains(ticket))
        return;
    // Remove keeps a ticket with a key until the save has deleted its row, but lets go of one
    // whose key is -1, which must then be freed here.
    const bool jamaisStocke = ticket->ID == -1;
    Remove(ticket);
    if (jamaisStocke)
        delete ticket;
}

void TTickets::UtiliseTicket(const QDate &date, TMoney valeur)
{
    for (TBaseObject *b : Items())
        if (static_cast<TTicket *>(b)->DATE_UTILISATION == date)
            return;
    for (TBaseObject *b : Items()) {
        auto *t = static_cast<TTicket *>(b);
        if (!t->EstUtilise()) {
            t->DATE_UTILISATION = date;
            // The ticket is already in the list, so Add inserts nothing; it marks the ticket as
            // modified, without which the save would skip it.
            Add(t);
            return;
        }
    }
    auto *manquant = new TTicket;
    manquant->DATE_UTILISATION = date;
    manquant->VALEUR = valeur;
    manquant->TYPE_PAIEMENT = ACHAT_AUCUN;
    Add(manquant);
}

void TTickets::LibereTicket(const QDate &date)
{
    for (TBaseObject *b : Items()) {
        auto *t = static_cast<TTicket *>(b);
        if (t->DATE_UTILISATION != date)
            continue;
        if (t->EstAchete()) {
            t->DATE_UTILISATION = QDate();
            Add(t);
        } else {
            // This changes the list being walked, so the loop must end right after it.
            SupprimeTicket(t);
        }
        return;
    }
}

// Three tickets bought, one of them used, plus one ticket manquant give 3 - 2 = 1.
int TTickets::CalculSolde() const
{
    int solde = 0;
    for (TBaseObject *b : Items()) {
        const auto *t = static_cast<const TTicket *>(b);
        if (t->EstAchete())
            ++solde;
        if (t->EstUtilise())
            --solde;
    }
    return solde;
}

TTicket *TTickets::TrouveTicketManquant() const
{
    for (TBaseObject *b : Items())
        if (static_cast<TTicket *>(b)->EstManquant())
            return static_cast<TTicket *>(b);
    return nullptr;
}

void TTickets::RemplitDatesAchat(QStringList &liste) const
{
    liste.clear();
    for (TBaseObject *b : Items()) {
        const QString texte = DateToStrOrEmpty(static_cast<const TTicket *>(b)->DATE_ACHAT);
        if (!liste.contains(texte))
            liste.append(texte);
    }
}

int TTickets::CalculNbAchatsJour(const QDate &date) const
{
    int n = 0;
    for (TBaseObject *b : Items())
        if (static_cast<const TTicket *>(b)->DATE_ACHAT == date)
            ++n;
    return n;
}

// The pointers still belong to the collection; the caller must not free them.
void TTickets::RemplitAchatsJour(QVector<QPair<QString, TTicket *>> &liste, const QDate &date) const
{
    liste.clear();
    for (TBaseObject *b : Items()) {
        auto *t = static_cast<TTicket *>(b);
        if (t->DATE_ACHAT == date)
            liste.append({DateToStrOrEmpty(t->DATE_ACHAT), t});
    }
}

TMoney TTickets::CalculTotalAchats(quint8 type, int &nombre, const QDate &debut, const QDate &fin) const
{
    // An invalid date sorts before every real one, as a date of 0 would.
    nombre = 0;
    TMoney total;
    for (TBaseObject *b : Items()) {
        const auto *t = static_cast<const TTicket *>(b);
        // Both bounds are included. A ticket manquant has an invalid purchase date, so it can pass
        // only when debut is invalid too.
        if (t->TYPE_PAIEMENT == type && debut <= t->DATE_ACHAT && t->DATE_ACHAT <= fin) {
            total += t->VALEUR;
            ++nombre;
        }
    }
    return total;
}

template<typename F>
bool TTickets::modifieEtEnregistre(F &&modification)
{
    // Taken before anything changes and outside the try, so that both failure paths can reach it.
    const TInstantane avant = Photographie();
    try {
        TTransaction transaction(Database());
        transaction.Enrole(*this);
        modification();
        if (!SauveTout()) {
            // The rollback comes first: it resets the state, key and version of the records, then
            // the snapshot is put back.
            transaction.Rollback();
            Restaure(avant);
            return false;
        }
        transaction.Commit();
    } catch (...) {
        Restaure(avant);
        throw;
    }
    return true;
}

bool TTickets::AcheteTickets(int nombre, quint8 type, const QDate &date, TMoney valeur)
{
    return modifieEtEnregistre([&] {
        for (int i = 0; i < nombre; ++i) {
            // A valid purchase date takes the ticket out of this search, so the next pass finds
            // the following one. Buying 5 with 2 tickets manquants fills those 2, which keep their
            // day of use but take the new value, and creates 3.
            TTicket *t = TrouveTicketManquant();
            if (!t)
                t = new TTicket;
            t->DATE_ACHAT = date;
            t->VALEUR = valeur;
            t->TYPE_PAIEMENT = type;
            Add(t);
        }
    });
}

// Unlike UtiliseTicket, looks neither for a free ticket nor for one already used that day.
bool TTickets::AjouteTicketManquant(const QDate &date, TMoney valeur)
{
    return modifieEtEnregistre([&] {
        auto *t = new TTicket;
        t->DATE_UTILISATION = date;
        t->VALEUR = valeur;
        t->TYPE_PAIEMENT = ACHAT_AUCUN;
        Add(t);
    });
}

bool TTickets::TransfereTicket(int deEleveId, int versEleveId, int ticketId)
{
    // A ticket given to a pupil not yet stored would belong to nobody.
    if (versEleveId == -1)
        return false;
    TQueryInternal q;
    // Naming the giving pupil in the condition means a ticket that has since changed hands matches
    // no row, and the result is false.
    q.Execute(QStringLiteral("UPDATE TICKET SET ELEVE_ID = ? WHERE ELEVE_ID = ? AND TICKET_ID = ?"),
              {versEleveId, deEleveId, ticketId});
    return q.numRowsAffected() > 0;
}
