/*
 * Keeps meal orders in memory in step with COMMANDE and ties the saving of an order to the pupil's
 * tickets. EnregistreCommande is the central path: it takes snapshots, saves the order, then uses
 * or releases a ticket in the same transaction, and puts memory back when saving fails. Single
 * lookups go through an index by pupil and day, which has to be dropped when a held order changes
 * pupil or day, while the day lists scan the collection. RelitCommandesEleve brings one pupil's
 * orders in line with the database.
 */
#include "core/model/Classe_Commande.h"

#include <QSet>
#include <QSqlError>

// An order with no flag set is valid, and so is a hot meal alone. A sandwich with butter but no
// filling fails the first test, and ham with neither sandwich nor roll fails the last.
bool TCommande::EstValide() const
{
    const bool garniture = FLG_JAMBON || FLG_FROMAGE || FLG_JAMBON_FROMAGE;
    if (FLG_SANDWICH && !garniture)
        return false;
    if (FLG_DAGO && !garniture)
        return false;
    if ((garniture || FLG_BEURRE || FLG_MAYONNAISE) && !ASandwichOuDago())
        return false;
    return true;
}

// ID and State are left out, so the target keeps its own identity and saving state. A new flag
// must be added here by hand, as the tables below do not drive this copy.
void TCommande::CopieValeurs(const TCommande &autre)
{
    ELEVE_ID = autre.ELEVE_ID;
    DATE_COMMANDE = autre.DATE_COMMANDE;
    FLG_REPAS = autre.FLG_REPAS;
    FLG_DAGO = autre.FLG_DAGO;
    FLG_SANDWICH = autre.FLG_SANDWICH;
    FLG_JAMBON = autre.FLG_JAMBON;
    FLG_FROMAGE = autre.FLG_FROMAGE;
    FLG_JAMBON_FROMAGE = autre.FLG_JAMBON_FROMAGE;
    FLG_BEURRE = autre.FLG_BEURRE;
    FLG_MAYONNAISE = autre.FLG_MAYONNAISE;
}

namespace {

// The flags in column order.
constexpr bool TCommande::*kDrapeaux[] = {
    &TCommande::FLG_REPAS,  &TCommande::FLG_DAGO,           &TCommande::FLG_SANDWICH,
    &TCommande::FLG_JAMBON, &TCommande::FLG_FROMAGE,        &TCommande::FLG_JAMBON_FROMAGE,
    &TCommande::FLG_BEURRE, &TCommande::FLG_MAYONNAISE,
};
// Runs parallel to kDrapeaux: the same index must name the same flag, as index 1 is FLG_DAGO in
// both. A swap in one table alone would load and store values under the wrong column.
const char *const kColonnesDrapeaux[] = {
    "FLG_REPAS", "FLG_DAGO", "FLG_SANDWICH", "FLG_JAMBON", "FLG_FROMAGE", "FLG_JAMBON_FROMAGE", "FLG_BEURRE",
    "FLG_MAYONNAISE",
};
constexpr int kNbDrapeaux = int(std::size(kDrapeaux));

struct TColonnesCommande
{
    explicit TColonnesCommande(const TRowReader &r)
        : Id(r.Column("COMMANDE_ID")), Eleve(r.Column("ELEVE_ID")), Date(r.Column("DATE_COMMANDE"))
    {
        for (int i = 0; i < kNbDrapeaux; ++i)
            Drapeaux[i] = r.Column(kColonnesDrapeaux[i]);
    }
    int Id, Eleve, Date;
    int Drapeaux[kNbDrapeaux];
};

void litCommande(const TRowReader &r, const TColonnesCommande &c, TCommande &cmd)
{
    cmd.ID = r.Int(c.Id);
    cmd.ELEVE_ID = r.Int(c.Eleve);
    cmd.DATE_COMMANDE = r.Date(c.Date);
    for (int i = 0; i < kNbDrapeaux; ++i)
        cmd.*kDrapeaux[i] = r.Flag(c.Drapeaux[i]);
}

} // namespace

TCommandes::TCommandes()
{
    // Every order of every year is held, and each click writes one.
    SuiviEcritures = true;
    Create();
}

TCommandes::TCommandes(const QSqlDatabase &db) { Create(db); }

void TCommandes::DefineSQL()
{
    SelectSQL = QStringLiteral("SELECT * FROM COMMANDE");
    SelectParams.clear();
    KeyField = QStringLiteral("COMMANDE_ID");
    CounterName = QStringLiteral("COMMANDE");
    TableName = QStringLiteral("COMMANDE");
}

void TCommandes::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader r(query);
    const TColonnesCommande c(r);
    while (query.next()) {
        auto *cmd = new TCommande;
        litCommande(r, c, *cmd);
        AppendLoaded(cmd);
    }
}

void TCommandes::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    auto &rec = *static_cast<TCommande *>(record);
    const TRowReader r(query);
    litCommande(r, TColonnesCommande(r), rec);
}

void TCommandes::WriteItem(int index, TRowBuffer &row)
{
    const TCommande *cmd = Item(index);
    row.SetDate(QStringLiteral("DATE_COMMANDE"), cmd->DATE_COMMANDE);
    row.SetInt(QStringLiteral("ELEVE_ID"), cmd->ELEVE_ID);
    for (int i = 0; i < kNbDrapeaux; ++i)
        row.SetFlag(QLatin1String(kColonnesDrapeaux[i]), cmd->*kDrapeaux[i]);
}

QString TCommandes::DuplicateMessage(const TBaseObject *record) const
{
    return QStringLiteral("Une commande de cet élève pour le %1 a déjà été enregistrée sur un autre poste : "
                          "rien n'a été enregistré.")
        .arg(static_cast<const TCommande *>(record)->DATE_COMMANDE.toString(QStringLiteral("dd/MM/yyyy")));
}

TCommande *TCommandes::TrouveCommande(int eleveId, const QDate &date) const
{
    // Most pupils have no order on a given day: a miss must not rebuild the index.
    return m_parEleveJour.Trouve(*this, TCleJour{eleveId, date.toJulianDay()}, &TCommandes::cleDe, false);
}

// Works in three steps: reads the pupil's rows into the held or new orders, frees the held orders
// whose row was not seen, then refreshes the indexes. Pointers to orders that still have a row
// stay good, because those are updated in place; pointers to the freed ones do not.
void TCommandes::RelitCommandesEleve(int eleveId)
{
    QSqlQuery q(Database());
    q.setForwardOnly(true);
    // With each row's version, as the loading reads it, so that a later write
    // of these orders is guarded by what was read here.
    if (!q.prepare(QStringLiteral("SELECT COMMANDE.*, COMMANDE.RDB$RECORD_VERSION AS VERSION_LIGNE FROM COMMANDE "
                                  "WHERE ELEVE_ID = ?")))
        throw EDistributor(q.lastError().text());
    q.addBindValue(eleveId);
    if (!q.exec())
        throw EDistributor(q.lastError().text());
    const TRowReader r(q);
    const TColonnesCommande c(r);
    const int version = r.Column("VERSION_LIGNE");
    QSet<int> lignes;
    while (q.next()) {
        const int id = r.Int(c.Id);
        lignes.insert(id);
        TCommande *cmd = FindById(id);
        if (!cmd) {
            cmd = new TCommande;
            AppendLoaded(cmd);
        }
        litCommande(r, c, *cmd);
        // The values now equal the row, so a change that was waiting to be saved on this order is
        // given up.
        cmd->State = STATE_UNCHANGED;
        SetVersion(cmd, r.Int64(version));
    }
    // Gathered first and removed afterwards, because detaching while walking Items() would change
    // the list under the loop. An order whose ID is -1 is kept, although no row can match it.
    std::vector<TCommande *> parties;
    for (TBaseObject *b : Items()) {
        auto *cmd = static_cast<TCommande *>(b);
        if (cmd->ELEVE_ID == eleveId && cmd->ID != -1 && !lignes.contains(cmd->ID))
            parties.push_back(cmd);
    }
    for (TCommande *cmd : parties) {
        Detach(cmd);
        delete cmd;
    }
    // Comes last because new orders joined the list before litCommande gave them their ID, and
    // others have just left it.
    Reindex();
    m_parEleveJour.Invalide();
}

bool TCommandes::EstCommandeValide(int eleveId, const QDate &date) const
{
    const TCommande *cmd = TrouveCommande(eleveId, date);
    return !cmd || cmd->EstValide();
}

bool TCommandes::EnregistreCommande(TTickets &tickets, TCommande *commande, const QDate &date, TMoney valeur)
{
    if (!commande)
        return false;
    // Membership is noted before AjouteCommande alters it, and the old pupil and day are compared
    // before they are overwritten below. Otherwise the index would go on finding a moved order
    // under its former day.
    const bool etaitMembre = Contains(commande);
    if (etaitMembre && (commande->DATE_COMMANDE != date || commande->ELEVE_ID != tickets.EleveID))
        m_parEleveJour.Invalide();
    commande->DATE_COMMANDE = date;
    commande->ELEVE_ID = tickets.EleveID;

    const int ancienId = commande->ID;
    // Both snapshots come before the order is added and before any ticket is touched, so they
    // describe the state to return to.
    const TEtatsEnAttente commandesAvant = EtatsEnAttente();
    const TTickets::TInstantane ticketsAvant = tickets.Photographie();
    // Shared by the three failure paths. It needs the earlier membership and key, because a new
    // order has to leave the collection while a held one stays in it.
    auto remetEnMemoire = [&] {
        RestaureEtats(commandesAvant);
        RendEnregistrement(commande, etaitMembre, ancienId);
        tickets.Restaure(ticketsAvant);
        // The order read back may hold another pupil or day than the one asked.
        m_parEleveJour.Invalide();
    };

    try {
        // Declared inside the try block so that an exception destroys it, and so rolls back,
        // before a handler starts restoring memory.
        TTransaction transaction(Database());
        transaction.Enrole(*this);
        transaction.Enrole(tickets);
        AjouteCommande(commande);
        bool complet = SauveTout();
        if (complet) {
            // The ticket follows the order's new content: a hot meal, roll or sandwich takes one
            // for that date, and an order emptied of all three gives it back. Tickets are left
            // alone when the order itself could not be saved.
            if (commande->DonneUnRepas())
                tickets.UtiliseTicket(date, valeur);
            else
                tickets.LibereTicket(date);
            complet = tickets.SauveTout();
        }
        if (!complet) {
            // The transaction is still in scope on this path, so it is rolled back explicitly
            // before the records are restored.
            transaction.Rollback();
            remetEnMemoire();
            return false;
        }
        transaction.Commit();
    } catch (const EConflit &) {
        remetEnMemoire();
        // Another workstation wrote this pupil's canteen rows meanwhile (its
        // order of the day, a ticket): the tickets show what it stored.
        const std::vector<TBaseObject *> liste(tickets.Items().begin(), tickets.Items().end());
        // Runs after the tickets were restored, or the snapshot would overwrite the values read
        // here. The loop walks a copy of the list, so it does not depend on the collection staying
        // unchanged during Relit.
        for (TBaseObject *t : liste)
            tickets.Relit(static_cast<TTicket *>(t));
        throw;
    } catch (...) {
        // The transaction has been rolled back when it went out of scope.
        remetEnMemoire();
        throw;
    }
    return true;
}

// Scans the whole collection and adds a pupil once per matching order, without removing
// duplicates.
template<typename Test>
QVector<int> TCommandes::eleves(const QDate &date, Test test) const
{
    QVector<int> ids;
    for (TBaseObject *b : Items()) {
        const auto *cmd = static_cast<const TCommande *>(b);
        if (cmd->DATE_COMMANDE == date && test(*cmd))
            ids.append(cmd->ELEVE_ID);
    }
    return ids;
}

QVector<int> TCommandes::ElevesRepas(const QDate &date) const
{
    return eleves(date, [](const TCommande &c) { return c.FLG_REPAS; });
}

QVector<int> TCommandes::ElevesSandwich(const QDate &date) const
{
    return eleves(date, [](const TCommande &c) { return c.FLG_SANDWICH; });
}

QVector<int> TCommandes::ElevesDago(const QDate &date) const
{
    return eleves(date, [](const TCommande &c) { return c.FLG_DAGO; });
}

// The contains test lets the first order in list order win. The pointers still belong to the
// collection, so the result must not be used after RelitCommandesEleve has freed one of them.
QHash<int, const TCommande *> TCommandes::CommandesDuJour(const QDate &date) const
{
    QHash<int, const TCommande *> jour;
    for (TBaseObject *b : Items()) {
        const auto *cmd = static_cast<const TCommande *>(b);
        if (cmd->DATE_COMMANDE == date && !jour.contains(cmd->ELEVE_ID))
            jour.insert(cmd->ELEVE_ID, cmd);
    }
    return jour;
}

// The test receives a null pointer for a pupil without an order, so each test must handle null. An
// identifier listed twice is counted twice.
template<typename Test>
int TCommandes::compte(const QVector<int> &eleves, const QDate &date, Test test) const
{
    int n = 0;
    for (int id : eleves)
        if (test(TrouveCommande(id, date)))
            ++n;
    return n;
}

int TCommandes::CalculNbRepas(const QVector<int> &eleves, const QDate &date) const
{
    return compte(eleves, date, [](const TCommande *c) { return c && c->FLG_REPAS; });
}

int TCommandes::CalculNbSandwichs(const QVector<int> &eleves, const QDate &date) const
{
    return compte(eleves, date, [](const TCommande *c) { return c && c->ASandwichOuDago(); });
}

// A missing order and an order without a meal count alike. With three pupils, one having a hot
// meal, one no order and one an order with no flag set, this gives 2 and CalculNbRepas gives 1.
int TCommandes::CalculNbSansCommande(const QVector<int> &eleves, const QDate &date) const
{
    return compte(eleves, date, [](const TCommande *c) { return !c || !c->DonneUnRepas(); });
}
