#pragma once
// Meal tickets (TICKET): a prepaid right to one meal, bought on a day and used
// on a day. A ticket used but never bought (a "ticket manquant") records a meal
// taken without a ticket; the next purchase fills it first.
#include "core/model/Money.h"
#include "core/model/Transaction.h"

#include <QDate>
#include <QPair>
#include <QStringList>
#include <QVector>

// How a ticket was bought.
enum TTypeAchat : quint8 {
    ACHAT_AUCUN = 0,    // not bought (ticket manquant)
    ACHAT_VIREMENT = 1, // "Virement"
    ACHAT_COMPTANT = 2, // "Comptant"
};
QString LibelleTypeAchat(quint8 type);

class TTicket : public TBaseObject
{
public:
    QDate DATE_ACHAT;        // invalid = not bought
    QDate DATE_UTILISATION;  // invalid = not used
    TMoney VALEUR;
    quint8 TYPE_PAIEMENT = ACHAT_AUCUN;

    bool EstAchete() const { return DATE_ACHAT.isValid(); }
    bool EstUtilise() const { return DATE_UTILISATION.isValid(); }
    bool EstManquant() const { return !DATE_ACHAT.isValid(); }
    void CopieValeurs(const TTicket &autre);
};

// The tickets of one pupil, newest purchase first as read; tickets added later
// come at the end until the list is read again.
class TTickets : public TDistributorRestaurable<TTicket>
{
public:
    explicit TTickets(int eleveId);
    TTickets(int eleveId, const QSqlDatabase &db);

    const int EleveID;

    TTicket *DonneTicket(int index) const { return Item(index); }
    TTicket *AjouteTicket(TTicket *ticket) { return Add(ticket); }
    // The row is deleted at the next save; a ticket never stored is freed at once.
    void SupprimeTicket(TTicket *ticket);

    // The two halves of the ticket rule; they change the list only, the caller saves.
    // Uses the first free ticket for the day (at most one ticket a day), else
    // records a ticket manquant of the given value.
    void UtiliseTicket(const QDate &date, TMoney valeur);
    // Frees the day's ticket; a ticket manquant is removed.
    void LibereTicket(const QDate &date);

    // Bought tickets minus used ones: a free ticket +1, a used one 0, a ticket manquant -1.
    int CalculSolde() const;
    TTicket *TrouveTicketManquant() const;
    // Each purchase date once as "dd/MM/yyyy", in list order, and one empty
    // entry at the place of the first ticket manquant.
    void RemplitDatesAchat(QStringList &liste) const;
    // Tickets bought on exactly that day (an invalid date counts tickets manquants).
    int CalculNbAchatsJour(const QDate &date) const;
    void RemplitAchatsJour(QVector<QPair<QString, TTicket *>> &liste, const QDate &date) const;
    // Sum of VALEUR of the tickets of that kind bought from debut to fin.
    TMoney CalculTotalAchats(quint8 type, int &nombre, const QDate &debut, const QDate &fin) const;

    // Records a purchase of nombre tickets, filling tickets manquants first, and
    // saves; all the tickets are stored or none. False when a key could not be
    // taken (the user has been told); throws EDistributor on a database failure.
    bool AcheteTickets(int nombre, quint8 type, const QDate &date, TMoney valeur);
    // Records one ticket manquant and saves.
    bool AjouteTicketManquant(const QDate &date, TMoney valeur);

    // Gives a stored ticket of one pupil to another, in the database only: the
    // two pupils' cached lists must be read again. True when a row moved;
    // refused for a receiving pupil not yet stored (key -1).
    static bool TransfereTicket(int deEleveId, int versEleveId, int ticketId);

protected:
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;
    void WriteItem(int index, TRowBuffer &row) override;

private:
    template<typename F>
    bool modifieEtEnregistre(F &&modification);
};
