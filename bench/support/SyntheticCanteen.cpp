/*
 * Fills a database with years of canteen orders and tickets, or of deposits and their cash
 * breakdown, for the pupils of a synthetic school. Both writers walk the class days, draw what
 * happens from a seeded generator and insert through prepared statements in one transaction. Keys
 * go on from COUNTERS, read at the start and written back just before the commit, so rows and
 * counters change together. The order of the draws is part of the result: a draw added or moved
 * changes what comes after it.
 */
#include "SyntheticCanteen.h"

#include <QSqlError>
#include <algorithm>
#include <QSqlQuery>
#include <QVariant>
#include <stdexcept>

namespace {

// The same seed and the same sequence of calls give the same numbers, which keeps the generated
// rows equal from run to run.
class Tirage
{
public:
    explicit Tirage(std::uint64_t graine) : m_etat(graine) {}
    std::uint64_t tire()
    {
        // splitmix64, as the school's own generator.
        std::uint64_t z = (m_etat += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // From 0 to n - 1; n must be above zero, as it is the divisor.
    int entre(int n) { return int(tire() % std::uint64_t(n)); }
    // A whole percentage: chance(25) holds for the draws 0 to 24 out of 0 to 99. It uses up one
    // draw whatever the outcome.
    bool chance(int pourCent) { return entre(100) < pourCent; }

private:
    std::uint64_t m_etat;
};

// Never returns. Thrown inside the writers' try blocks, it leads to the rollback.
void echoue(const QSqlQuery &q, const char *quoi)
{
    throw std::runtime_error(std::string(quoi) + ": " + q.lastError().text().toStdString());
}

// An invalid Achat marks a ticket used but not yet bought, an invalid Utilisation one still free.
// Valeur counts ten-thousandths of a euro.
struct Ticket
{
    QDate Achat, Utilisation;
    std::int64_t Valeur = 0;
    int Type = 0;
};

// An invalid date becomes a NULL that still carries the date type.
QVariant date(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); }
// A flag that is off is stored as NULL, not as 0.
QVariant drapeau(bool b) { return b ? QVariant(1) : QVariant(QMetaType::fromType<int>()); }
// Writes the amount as decimal text, without going through floating point: 28000 gives 2.8000 and
// 10050 gives 1.0050, the padding keeping the zeros after the point. Meant for amounts that are
// not negative.
QVariant argent(std::int64_t u)
{
    return QVariant(QStringLiteral("%1.%2").arg(u / 10000).arg(u % 10000, 4, 10, QLatin1Char('0')));
}

// Keys follow the counters, so that several calls add up.
int litCompteur(const QSqlDatabase &base, const char *nom)
{
    // Returns the last key handed out, which is why the callers increment before they bind. A
    // missing counter row is an error, not a zero.
    QSqlQuery q(base);
    q.prepare(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = ?"));
    q.addBindValue(QString::fromLatin1(nom));
    if (!q.exec() || !q.next())
        echoue(q, "counter");
    return q.value(0).toInt();
}

void fixeCompteurs(const QSqlDatabase &base, std::initializer_list<std::pair<const char *, int>> valeurs)
{
    QSqlQuery compteur(base);
    if (!compteur.prepare(QStringLiteral("UPDATE COUNTERS SET VALEUR = ? WHERE TABLE_NAME = ?")))
        echoue(compteur, "prepare");
    for (const auto &[nom, valeur] : valeurs) {
        compteur.bindValue(0, valeur);
        compteur.bindValue(1, QString::fromLatin1(nom));
        if (!compteur.exec())
            echoue(compteur, "counter");
    }
}

} // namespace

// Orders are inserted day by day while the tickets stay in memory, because a later day can still
// give a ticket its purchase or its use.
TCantineSynthetique EcritCantineSynthetique(const QSqlDatabase &db, const TEcoleSynthetique &ecole,
                                            const TCantineSynthetiqueParametres &p)
{
    Tirage t(p.Graine);
    const auto &eleves = ecole.Eleves;
    // Habits: how often a pupil eats at school, and what.
    struct Habitude
    {
        int mange, soupe, sandwich, achat;
    };
    // Percentages fixed once per pupil: eats on 55 to 94 % of days, soup 5 to 19, sandwich 5 to
    // 24, buys again 85 to 99. Braces evaluate their elements from left to right, so the four
    // draws keep a fixed order.
    std::vector<Habitude> habitudes;
    for (std::size_t i = 0; i < eleves.size(); ++i)
        habitudes.push_back({55 + t.entre(40), 5 + t.entre(15), 5 + t.entre(20), 85 + t.entre(15)});
    std::vector<std::vector<Ticket>> tickets(eleves.size());

    // The copy is a handle on the same connection; it is needed because transaction() cannot be
    // called on the const reference.
    QSqlDatabase base = db;
    if (!base.transaction())
        throw std::runtime_error("cannot start a transaction: " + base.lastError().text().toStdString());
    TCantineSynthetique r;
    int cleCommande = 0, cleTicket = 0;
    try {
        cleCommande = litCompteur(base, "COMMANDE");
        cleTicket = litCompteur(base, "TICKET");
        QSqlQuery commandes(base);
        if (!commandes.prepare(QStringLiteral(
                "INSERT INTO COMMANDE (COMMANDE_ID, ELEVE_ID, DATE_COMMANDE, FLG_REPAS, FLG_DAGO, FLG_SANDWICH, "
                "FLG_JAMBON, FLG_FROMAGE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")))
            echoue(commandes, "prepare");
        for (int annee = p.PremiereAnnee; annee <= p.DerniereAnnee; ++annee) {
            for (const QDate &jour : TEcoleSynthetique::JoursDeClasseDe(annee)) {
                // The end date itself is excluded, and an invalid one means no limit. The break
                // leaves only the days of the current school year.
                if (p.Jusquau.isValid() && jour >= p.Jusquau)
                    break;
                for (std::size_t i = 0; i < eleves.size(); ++i) {
                    const Habitude &h = habitudes[i];
                    if (!t.chance(h.mange))
                        continue;
                    // One draw shared by the three kinds of meal: with soupe 10 and sandwich 20, 0
                    // to 9 is soup, 10 to 29 a sandwich and 30 to 99 a full meal. Exactly one of
                    // the three flags is set.
                    const int type = t.entre(100);
                    const bool soupe = type < h.soupe;
                    const bool sandwich = !soupe && type < h.soupe + h.sandwich;
                    // Drawn for sandwiches only; the others stop at the first operand and use up
                    // no draw. A sandwich without ham is stored as cheese.
                    const bool jambon = sandwich && t.chance(60);
                    ++r.NbCommandes;
                    commandes.bindValue(0, ++cleCommande);
                    commandes.bindValue(1, eleves[i].ID);
                    commandes.bindValue(2, jour);
                    commandes.bindValue(3, drapeau(!soupe && !sandwich));
                    commandes.bindValue(4, drapeau(soupe));
                    commandes.bindValue(5, drapeau(sandwich));
                    commandes.bindValue(6, drapeau(jambon));
                    commandes.bindValue(7, drapeau(sandwich && !jambon));
                    if (!commandes.exec())
                        echoue(commandes, "order");
                    // Every meal uses a ticket: the first free one, else a ticket manquant.
                    const std::int64_t prix = eleves[i].Niveau == 1 ? 28000 : eleves[i].Niveau == 2 ? 31000 : 40000;
                    // Holds the pupil's tickets in order of creation, so the search below uses up
                    // the oldest free one first.
                    auto &liste = tickets[i];
                    auto libre = std::find_if(liste.begin(), liste.end(),
                                              [](const Ticket &k) { return !k.Utilisation.isValid(); });
                    if (libre != liste.end())
                        libre->Utilisation = jour;
                    else
                        liste.push_back({QDate(), jour, prix, 0});
                    // Most families buy ten tickets when none is left, filling the missing ones first.
                    const auto libres = std::count_if(liste.begin(), liste.end(),
                                                      [](const Ticket &k) { return !k.Utilisation.isValid(); });
                    // The draw is made only when no ticket is free. On a first meal the list is
                    // empty: a missing ticket is added, and a purchase then pays for it and adds
                    // nine free ones. The tenth meal takes the last of these and opens the next
                    // purchase. When the draw fails, missing tickets pile up until a later meal
                    // brings a purchase.
                    if (libres == 0 && t.chance(h.achat)) {
                        const int typeAchat = t.chance(70) ? 1 : 2;
                        int aAcheter = 10;
                        for (Ticket &k : liste)
                            if (!k.Achat.isValid() && aAcheter > 0) {
                                // A missing ticket keeps its day of use and gets a later or equal
                                // day of purchase.
                                k.Achat = jour;
                                k.Valeur = prix;
                                k.Type = typeAchat;
                                --aAcheter;
                            }
                        // Whatever is left of the ten after the missing tickets becomes free
                        // tickets, with no day of use.
                        for (; aAcheter > 0; --aAcheter)
                            liste.push_back({jour, QDate(), prix, typeAchat});
                    }
                }
            }
        }
        QSqlQuery ins(base);
        if (!ins.prepare(QStringLiteral("INSERT INTO TICKET (TICKET_ID, ELEVE_ID, DATE_ACHAT, DATE_UTILISATION, "
                                        "VALEUR, TYPE_PAIEMENT) VALUES (?, ?, ?, ?, ?, ?)")))
            echoue(ins, "prepare");
        // Written pupil by pupil once all days are done, so ticket keys follow the pupils and not
        // the dates.
        for (std::size_t i = 0; i < eleves.size(); ++i)
            for (const Ticket &k : tickets[i]) {
                ++r.NbTickets;
                ins.bindValue(0, ++cleTicket);
                ins.bindValue(1, eleves[i].ID);
                ins.bindValue(2, date(k.Achat));
                ins.bindValue(3, date(k.Utilisation));
                ins.bindValue(4, argent(k.Valeur));
                ins.bindValue(5, k.Type);
                if (!ins.exec())
                    echoue(ins, "ticket");
            }
        // Part of the same transaction: a rollback takes the counters back along with the rows.
        fixeCompteurs(base, {{"COMMANDE", cleCommande}, {"TICKET", cleTicket}});
    } catch (...) {
        base.rollback();
        throw;
    }
    if (!base.commit())
        throw std::runtime_error("commit: " + base.lastError().text().toStdString());
    return r;
}

// Each payment is inserted as it is drawn, followed at once by its breakdown when it is in cash.
TDepotsSynthetiques EcritDepotsSynthetiques(const QSqlDatabase &db, const TEcoleSynthetique &ecole,
                                            const TDepotsSynthetiquesParametres &p)
{
    Tirage t(p.Graine);
    QSqlDatabase base = db;
    if (!base.transaction())
        throw std::runtime_error("cannot start a transaction: " + base.lastError().text().toStdString());
    TDepotsSynthetiques r;
    // Values of the notes and coins in cents, 100 euros first.
    static const int valeurs[13] = {10000, 5000, 2000, 1000, 500, 200, 100, 50, 20, 10, 5, 2, 1};
    try {
        int clePaiement = litCompteur(base, "REPAS_PAIEMENT");
        int cleDetail = litCompteur(base, "DETAIL_PAIEMENT_LIQUIDE");
        QSqlQuery paiement(base), detail(base);
        if (!paiement.prepare(QStringLiteral(
                "INSERT INTO REPAS_PAIEMENT (REPAS_PAIEMENT_ID, ELEVE_ID, MONTANT, TYPE_PAIEMENT, DATE_PAIEMENT, "
                "REMARQUE, EXTRAIT_ID, PERSONNEL_ID) VALUES (?, ?, ?, ?, ?, '', 0, 0)")))
            echoue(paiement, "prepare");
        if (!detail.prepare(QStringLiteral(
                "INSERT INTO DETAIL_PAIEMENT_LIQUIDE (DETAIL_PAIEMENT_LIQUIDE_ID, REPAS_PAIEMENT_ID, TOT_100_EUROS, "
                "TOT_50_EUR, TOT_20_EUR, TOT_10_EUR, TOT_5_EUR, TOT_2_EUR, TOT_1_EUR, TOT_50_CNT, TOT_20_CNT, "
                "TOT_10_CNT, TOT_5_CNT, TOT_2_CNT, TOT_1_CNT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
            echoue(detail, "prepare");
        for (int annee = p.PremiereAnnee; annee <= p.DerniereAnnee; ++annee) {
            for (const QDate &jour : TEcoleSynthetique::JoursDeClasseDe(annee)) {
                for (const auto &eleve : ecole.Eleves) {
                    // About one deposit every two weeks.
                    if (!t.chance(10))
                        continue;
                    // Three in four are type 0, the only one with notes and coins; the rest spread
                    // over types 1 to 4.
                    const int type = t.chance(75) ? 0 : 1 + t.entre(4);
                    int nombres[13] = {};
                    std::int64_t cents = 0;
                    if (type == 0) {
                        // A note or two and a handful of coins.
                        nombres[1 + t.entre(3)] = 1 + t.entre(2);
                        // Indexes 5 to 12 are the coins from 2 euros down to 1 cent, each present
                        // one time in four with 1 to 4 pieces. The note drawn above is a 50, 20 or
                        // 10, so the 100 and 5 euro counts stay at zero.
                        for (int c = 5; c < 13; ++c)
                            if (t.chance(25))
                                nombres[c] = 1 + t.entre(4);
                        // The amount is derived from the pieces, so payment and breakdown always
                        // agree: one 20 euro note and three 50 cent coins make 2000 + 150 = 2150
                        // cents.
                        for (int c = 0; c < 13; ++c)
                            cents += std::int64_t(nombres[c]) * valeurs[c];
                    } else {
                        // A round 10 to 50 euros, in steps of ten.
                        cents = 1000 * (1 + t.entre(5));
                    }
                    ++r.NbPaiements;
                    paiement.bindValue(0, ++clePaiement);
                    paiement.bindValue(1, eleve.ID);
                    // From cents to the ten-thousandths argent expects: 2150 cents become 215000,
                    // written 21.5000.
                    paiement.bindValue(2, argent(cents * 100));
                    paiement.bindValue(3, type);
                    paiement.bindValue(4, jour);
                    if (!paiement.exec())
                        echoue(paiement, "payment");
                    if (type != 0)
                        continue;
                    ++r.NbDetails;
                    detail.bindValue(0, ++cleDetail);
                    // Still the key of the payment inserted just above.
                    detail.bindValue(1, clePaiement);
                    // The count columns of the INSERT stand in the same order as valeurs, largest
                    // first, so index c goes to parameter 2 + c; changing one order means changing
                    // the other.
                    for (int c = 0; c < 13; ++c)
                        detail.bindValue(2 + c, nombres[c]);
                    if (!detail.exec())
                        echoue(detail, "breakdown");
                }
            }
        }
        fixeCompteurs(base, {{"REPAS_PAIEMENT", clePaiement}, {"DETAIL_PAIEMENT_LIQUIDE", cleDetail}});
    } catch (...) {
        base.rollback();
        throw;
    }
    if (!base.commit())
        throw std::runtime_error("commit: " + base.lastError().text().toStdString());
    return r;
}
