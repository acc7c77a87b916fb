#pragma once
// Meal orders (COMMANDE): what one pupil eats at noon on one day. One order per
// pupil and day (UNIQ_COMMANDE). An order that gives a meal uses one of the
// pupil's tickets; one that takes the meal away releases it.
#include "core/model/Classe_Ticket.h"
#include "core/model/IndexPremier.h"

#include <QDate>
#include <QHash>
#include <QVector>

class TCommande : public TBaseObject
{
public:
    int ELEVE_ID = 0;
    QDate DATE_COMMANDE;
    bool FLG_REPAS = false;          // hot meal
    bool FLG_DAGO = false;           // filled roll, shown as "Soupe" by the order screen
    bool FLG_SANDWICH = false;
    bool FLG_JAMBON = false;
    bool FLG_FROMAGE = false;
    bool FLG_JAMBON_FROMAGE = false;
    bool FLG_BEURRE = false;
    bool FLG_MAYONNAISE = false;

    // A hot meal, a roll or a sandwich: the order uses a ticket.
    bool DonneUnRepas() const { return FLG_REPAS || FLG_DAGO || FLG_SANDWICH; }
    bool ASandwichOuDago() const { return FLG_SANDWICH || FLG_DAGO; }
    // A roll or sandwich needs a filling; fillings and spreads need a roll or sandwich.
    bool EstValide() const;
    void CopieValeurs(const TCommande &autre);
};

// Every order of every day, for all pupils. The pupil and day of a held order
// change only through EnregistreCommande: the lookup by pupil and day relies
// on it.
class TCommandes : public TDistributorRestaurable<TCommande>
{
public:
    TCommandes();
    explicit TCommandes(const QSqlDatabase &db);

    TCommande *DonneCommande(int index) const { return Item(index); }
    TCommande *AjouteCommande(TCommande *commande) { return Add(commande); }
    // The first order, in list order, of that pupil on exactly that day.
    // Constant time (an index by pupil and day beside the list).
    TCommande *TrouveCommande(int eleveId, const QDate &date) const;
    // Reads the pupil's orders again as the database holds them (another
    // workstation may have stored or changed some): held orders take their
    // row's values, new rows are added, orders whose row has gone are freed.
    // Throws EDistributor when the rows cannot be read.
    void RelitCommandesEleve(int eleveId);
    // True when the pupil has no order that day or a valid one.
    bool EstCommandeValide(int eleveId, const QDate &date) const;

    // Stores a pupil's order of a day and applies the ticket rule on the pupil's
    // tickets (whose EleveID is the pupil), valeur being the price of a ticket
    // manquant if one must be made. The order and the ticket are written in one
    // transaction: both or neither. On failure the records in memory are as
    // stored: a new order is out of the collection again (the caller owns it),
    // a stored one takes back its row's values, the tickets are as before.
    // False when a key could not be taken (the user has been told); throws
    // EDistributor on a database failure.
    bool EnregistreCommande(TTickets &tickets, TCommande *commande, const QDate &date, TMoney valeur);

    // The pupils (ELEVE_ID) whose order of the day has a hot meal (a sandwich,
    // a roll), in the order of the collection.
    QVector<int> ElevesRepas(const QDate &date) const;
    QVector<int> ElevesSandwich(const QDate &date) const;
    QVector<int> ElevesDago(const QDate &date) const;

    // The first order of each pupil on that day, in one pass.
    QHash<int, const TCommande *> CommandesDuJour(const QDate &date) const;
    // Counts over a class's pupils: a hot meal; a sandwich or roll; no meal at
    // all (no order, or one with neither meal, roll nor sandwich).
    int CalculNbRepas(const QVector<int> &eleves, const QDate &date) const;
    int CalculNbSandwichs(const QVector<int> &eleves, const QDate &date) const;
    int CalculNbSansCommande(const QVector<int> &eleves, const QDate &date) const;

protected:
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;
    // One order per pupil and day is held by a unique key.
    QString DuplicateMessage(const TBaseObject *record) const override;
    void WriteItem(int index, TRowBuffer &row) override;

private:
    template<typename Test>
    QVector<int> eleves(const QDate &date, Test test) const;
    template<typename Test>
    int compte(const QVector<int> &eleves, const QDate &date, Test test) const;

    using TCleJour = QPair<int, qint64>; // pupil, Julian day
    static TCleJour cleDe(const TCommande *c) { return {c->ELEVE_ID, c->DATE_COMMANDE.toJulianDay()}; }
    TIndexPremier<TCommande, TCleJour> m_parEleveJour;
};
