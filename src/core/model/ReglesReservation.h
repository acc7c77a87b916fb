#pragma once
// The rules of the two meal-order screens, apart from any window: their meal
// columns and the order flag behind each, what a tick clears, the day step of
// "<" and ">", the price given with each order, the current screen's balance
// check and the pupil line under the grid.
//
// Grid column 0 holds the pupil; meal columns are numbered from 1. The older
// screen shows eight meal columns, the current one the first three.
#include "core/model/Classe_Commande.h"
#include "core/model/Money.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

enum class TVarianteReservation {
    Ancienne, // the older screen: eight columns, prices by level, tickets shown
    Actuelle, // the current screen: three columns, one price, the meal account checked
};

namespace Reservation {

// 8 on the older screen, 3 on the current one.
int NombreColonnesRepas(TVarianteReservation variante);
// Header text of a grid column (0: "Nom de l'élève"); empty outside the screen.
QString EnteteColonne(TVarianteReservation variante, int colonne);
// The order flag behind meal column 1 to 8; nullptr outside.
bool TCommande::*DrapeauColonne(int colonne);
// True when the order has the flag of that column (false without order).
bool EstCochee(const TCommande *commande, int colonne);

// A tick: sets the column's flag and clears the flags it excludes. Returns the
// meal columns of the screen whose cells are emptied: those of the cleared
// flags that the screen shows, in column order.
QVector<int> Coche(TCommande &commande, int colonne, TVarianteReservation variante);
// An untick: clears the column's flag only.
void Decoche(TCommande &commande, int colonne);

// "<": 3 days back from a Monday, else 1. ">": 3 days on from a Friday, else 1.
// Week-ends and holidays are not skipped otherwise.
QDate JourPrecedent(const QDate &jour);
QDate JourSuivant(const QDate &jour);

// The price given with an order (the value of a ticket manquant it may make):
// on the older screen setting 101 for the nursery (level 1), 102 for the
// primary (level 2), 0 for any other level; on the current screen setting 102
// for every pupil. A setting read that is empty or not an amount gives no
// price and a French message naming it.
struct TPrix
{
    std::optional<TMoney> Montant;
    QString Erreur;
};
using TLecteurParametre = std::function<QString(int numero)>;
TPrix PrixRepas(TVarianteReservation variante, int niveau, const TLecteurParametre &parametre);

// The current screen refuses a tick in column 1 or 2 when the account total
// minus the price is below 0 ("Solde insuffisant"); any other tick, and every
// tick of the older screen, passes.
bool SoldeSuffisant(TVarianteReservation variante, int colonne, TMoney totalCompte, TMoney prix);

// The older screen's pupil line: the ticket balance in words, red when
// tickets are missing or none is left, blue when some are available.
struct TLigneTickets
{
    QString Texte;
    quint32 Couleur; // 0xRRGGBB
};
inline constexpr quint32 kRougeTickets = 0xC10000;
inline constexpr quint32 kBleuTickets = 0x5454AB;
// Background of a pupil's name when tickets are missing (older screen).
inline constexpr quint32 kFondTicketsManquants = 0xFF7171;
TLigneTickets LigneTickets(int soldeTickets);
// The current screen's pupil line: "Solde disponible : 12,5 €".
QString LigneSoldeCompte(TMoney totalCompte);

} // namespace Reservation
