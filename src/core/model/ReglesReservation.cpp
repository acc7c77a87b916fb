/*
 * Applies the meal-order rules with no screen or storage of its own: callers pass in the order,
 * the column number, the price or a setting reader. Everything about columns rests on one constant
 * table, where a column number leads to its headers and to a pointer to the matching flag of
 * TCommande. Ticking sets one flag, then clears others through a table of bit masks indexed by the
 * same number. Prices come from a setting's text and carry either an amount or a message, which
 * the caller must tell apart. The day steps and the pupil lines are plain calculations on their
 * arguments.
 */
#include "core/model/ReglesReservation.h"

#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/FormatGeneral.h"

#include <array>

namespace Reservation {

namespace {

// Column by column: the headers of both screens and the flag behind them.
struct TColonneRepas
{
    const char *EnteteAncienne;
    const char *EnteteActuelle; // nullptr: the current screen has no such column
    bool TCommande::*Drapeau;
};

const std::array<TColonneRepas, 8> &colonnes()
{
    // Row order is the contract: column n is row n - 1, and the current screen shows the leading
    // rows. A column moved here must also move in kExclusions, which uses the same numbers.
    static const std::array<TColonneRepas, 8> c = {{
        {"Repas", "Repas", &TCommande::FLG_REPAS},
        {"Dago", "Soupe", &TCommande::FLG_DAGO},
        {"Sandwich", "Sandwich", &TCommande::FLG_SANDWICH},
        {"Jambon", nullptr, &TCommande::FLG_JAMBON},
        {"Fromage", nullptr, &TCommande::FLG_FROMAGE},
        {"Jamb/From", nullptr, &TCommande::FLG_JAMBON_FROMAGE},
        {"Beurre", nullptr, &TCommande::FLG_BEURRE},
        {"Mayon.", nullptr, &TCommande::FLG_MAYONNAISE},
    }};
    return c;
}

// What a tick in each column clears, as the columns of the flags cleared: a
// hot meal excludes everything else; a roll, a sandwich, a filling or a
// spread excludes the hot meal and its own alternatives.
constexpr unsigned bit(int colonne) { return 1u << colonne; }
// Indexed by column number, so entry 0 is only a filler. The relation is symmetric: Jambon clears
// Fromage and Fromage clears Jambon. Keep it so, or the flags left set would depend on the order
// of the ticks.
constexpr unsigned kExclusions[9] = {
    0,
    bit(2) | bit(3) | bit(4) | bit(5) | bit(6) | bit(7) | bit(8), // Repas
    bit(1) | bit(3),                                              // Dago
    bit(1) | bit(2),                                              // Sandwich
    bit(1) | bit(5) | bit(6),                                     // Jambon
    bit(1) | bit(4) | bit(6),                                     // Fromage
    bit(1) | bit(4) | bit(5),                                     // Jambon-fromage
    bit(1) | bit(8),                                              // Beurre
    bit(1) | bit(7),                                              // Mayonnaise
};

bool dansLaGrille(int colonne) { return colonne >= 1 && colonne <= 8; }

QString nomParametre(int numero)
{
    return numero == PARAM_PRIX_REPAS_MATERNEL ? QStringLiteral("prix du repas en maternelle")
                                               : QStringLiteral("prix du repas en primaire");
}

} // namespace

int NombreColonnesRepas(TVarianteReservation variante)
{
    return variante == TVarianteReservation::Ancienne ? 8 : 3;
}

QString EnteteColonne(TVarianteReservation variante, int colonne)
{
    if (colonne == 0)
        return QStringLiteral("Nom de l'élève");
    if (colonne < 1 || colonne > NombreColonnesRepas(variante))
        return QString();
    const TColonneRepas &c = colonnes()[std::size_t(colonne - 1)];
    return QString::fromUtf8(variante == TVarianteReservation::Ancienne ? c.EnteteAncienne : c.EnteteActuelle);
}

bool TCommande::*DrapeauColonne(int colonne)
{
    return dansLaGrille(colonne) ? colonnes()[std::size_t(colonne - 1)].Drapeau : nullptr;
}

bool EstCochee(const TCommande *commande, int colonne)
{
    // The range is tested before the flag is read, because DrapeauColonne gives a null member
    // pointer outside 1 to 8.
    return commande && dansLaGrille(colonne) && commande->*DrapeauColonne(colonne);
}

QVector<int> Coche(TCommande &commande, int colonne, TVarianteReservation variante)
{
    QVector<int> videes;
    if (!dansLaGrille(colonne))
        return videes;
    commande.*DrapeauColonne(colonne) = true;
    const int nb = NombreColonnesRepas(variante);
    // Runs over all eight columns even on the current screen, so flags it does not show are
    // cleared too. Ticking Repas there clears columns 2 to 8 but returns only 2 and 3.
    for (int c = 1; c <= 8; ++c) {
        if (!(kExclusions[colonne] & bit(c)))
            continue;
        // Cleared without looking at its former value, so the returned list can name cells that
        // were already empty.
        commande.*DrapeauColonne(c) = false;
        if (c <= nb)
            videes.append(c);
    }
    return videes;
}

void Decoche(TCommande &commande, int colonne)
{
    if (dansLaGrille(colonne))
        commande.*DrapeauColonne(colonne) = false;
}

QDate JourPrecedent(const QDate &jour)
{
    // From a Monday this gives the Friday before; from a Sunday it gives Saturday.
    return jour.addDays(jour.dayOfWeek() == Qt::Monday ? -3 : -1);
}

QDate JourSuivant(const QDate &jour)
{
    return jour.addDays(jour.dayOfWeek() == Qt::Friday ? 3 : 1);
}

TPrix PrixRepas(TVarianteReservation variante, int niveau, const TLecteurParametre &parametre)
{
    int numero = PARAM_PRIX_REPAS_PRIMAIRE;
    if (variante == TVarianteReservation::Ancienne) {
        if (niveau == NIVEAU_MATERNEL)
            numero = PARAM_PRIX_REPAS_MATERNEL;
        else if (niveau != NIVEAU_PRIMAIRE)
            return {TMoney(), QString()};
    }
    // Without a reader the text stays empty and ends in the same message as an empty setting.
    const QString texte = parametre ? parametre(numero) : QString();
    TPrix prix;
    if (texte.trimmed().isEmpty()) {
        prix.Erreur = QStringLiteral("Le paramètre %1 (%2) est vide : la commande n'est pas enregistrée.\n"
                                     "Complétez-le dans les paramètres.")
                          .arg(numero)
                          .arg(nomParametre(numero));
        return prix;
    }
    QString raison;
    prix.Montant = TMoney::Parse(texte, &raison);
    // Montant stays empty when the text cannot be parsed, and the reason given by Parse becomes
    // the last part of the message.
    if (!prix.Montant)
        prix.Erreur = QStringLiteral("Le paramètre %1 (%2) n'est pas un montant accepté : la commande n'est pas "
                                     "enregistrée.\n%3\nCorrigez-le dans les paramètres.")
                          .arg(numero)
                          .arg(nomParametre(numero), raison);
    return prix;
}

bool SoldeSuffisant(TVarianteReservation variante, int colonne, TMoney totalCompte, TMoney prix)
{
    if (variante != TVarianteReservation::Actuelle || (colonne != 1 && colonne != 2))
        return true;
    // An exact match passes: a total of 3.50 for a price of 3.50 leaves 0.
    return totalCompte - prix >= TMoney();
}

TLigneTickets LigneTickets(int solde)
{
    if (solde == 0)
        return {QStringLiteral("Aucun ticket disponible"), kRougeTickets};
    if (solde == -1)
        return {QStringLiteral("1 ticket manquant"), kRougeTickets};
    // Widened to 64 bits before the sign is changed, since the lowest int has no positive
    // counterpart in 32 bits.
    if (solde < -1)
        return {QStringLiteral("%1 tickets manquants").arg(-qint64(solde)), kRougeTickets};
    if (solde == 1)
        return {QStringLiteral("1 ticket disponible"), kBleuTickets};
    return {QStringLiteral("%1 tickets disponibles").arg(solde), kBleuTickets};
}

QString LigneSoldeCompte(TMoney totalCompte)
{
    return QStringLiteral("Solde disponible : ") + FormatGeneral(totalCompte) + QStringLiteral(" €");
}

} // namespace Reservation
