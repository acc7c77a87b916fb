/*
 * Holds the childcare price bands and works out which band a scan falls in, where a family's bands
 * begin and end, and what a stay costs. TrouveTarif yields a family and a kind of scan, two of the
 * values CalculCoutPresence takes; that method fills in a missing entry or exit, CalculCoutBandes
 * walks the family's bands, and CalculCoutDuree prices the part due in each. List order is
 * significant: the descending load order settles ties in the search, while pricing sorts its own
 * chronological list.
 */
#include "core/model/Classe_TarifGarderie.h"

#include <algorithm>
#include <vector>

const QStringList LIBELLES_FAMILLE = {
    QStringLiteral("indéfini"),        QStringLiteral("garderie du matin"), QStringLiteral("garderie du soir"),
    QStringLiteral("garderie du mercredi"), QStringLiteral("étude"),     QStringLiteral("repas"),
    QStringLiteral("soupe"),           QStringLiteral("garderie du midi"),
};
const QStringList LIBELLES_JOUR = {
    QString(),
    QStringLiteral("lundi"),
    QStringLiteral("mardi"),
    QStringLiteral("mercredi"),
    QStringLiteral("jeudi"),
    QStringLiteral("vendredi"),
    QStringLiteral("tous les jours"),
    QStringLiteral("lundi, mardi, jeudi, vendredi"),
};
const QStringList LIBELLES_FORFAIT = {
    QString(),
    QStringLiteral("période (forfait)"),
    QStringLiteral("heure"),
    QStringLiteral("demi heure"),
    QStringLiteral("quart d'heure"),
    QStringLiteral("minute"),
};
const QStringList LIBELLES_FORFAIT_UNITE = {
    QString(),
    QStringLiteral("par période (forfait)"),
    QStringLiteral("à l'heure"),
    QStringLiteral("à la demi-heure"),
    QStringLiteral("au quart d'heure"),
    QStringLiteral("à la minute"),
};
const QStringList LIBELLES_SCAN = {
    QString(),
    QStringLiteral("scanning de présence"),
    QStringLiteral("scanning à l'entrée"),
    QStringLiteral("scanning à la sortie"),
};

namespace {
constexpr THeure MINUIT_FIN = THeure::FromUnits(THeure::ParJour); // 24:00
constexpr THeure UNE_SECONDE = THeure::FromHMS(0, 0, 1);

// Rounds up to started units: 60 by 60 gives 1, 61 by 60 gives 2. Zero or less gives 0.
std::int64_t divisionHaut(std::int64_t n, std::int64_t d) { return n <= 0 ? 0 : (n + d - 1) / d; }

} // namespace

TTarifsGarderies::TTarifsGarderies() { Create(); }

TTarifsGarderies::TTarifsGarderies(const QSqlDatabase &db) { Create(db); }

TTarifsGarderies::TTarifsGarderies(TSansChargement)
{
    DefineSQL();
}

std::unique_ptr<TTarifsGarderies> TTarifsGarderies::Vide()
{
    return std::unique_ptr<TTarifsGarderies>(new TTarifsGarderies(TSansChargement{}));
}

// The descending order settles ties in TrouveTarif, which keeps the first of several equal bands:
// for equal starts within a group, the higher family code wins, then the higher day code, then the
// later end.
void TTarifsGarderies::DefineSQL()
{
    // The four sort columns are unique together; the key closes the order anyway.
    SelectSQL = QStringLiteral("SELECT * FROM TARIF_GARDERIE ORDER BY TYPE_FAMILLE DESC, TYPE_JOUR DESC, "
                               "HEURE_DEBUT_SCAN DESC, HEURE_FIN_SCAN DESC, TARIF_GARDERIE_ID");
    SelectParams.clear();
    KeyField = QStringLiteral("TARIF_GARDERIE_ID");
    CounterName = QStringLiteral("TARIF_GARDERIE");
    TableName = QStringLiteral("TARIF_GARDERIE");
}

namespace {

// Positions of the columns, looked up once per query.
struct TColonnesTarifsGarderies
{
    explicit TColonnesTarifsGarderies(const TRowReader &r)
        : cId(r.Column("TARIF_GARDERIE_ID")),
          cFamille(r.Column("TYPE_FAMILLE")),
          cJour(r.Column("TYPE_JOUR")),
          cDebut(r.Column("HEURE_DEBUT_SCAN")),
          cFin(r.Column("HEURE_FIN_SCAN")),
          cForfait(r.Column("TYPE_FORFAIT")),
          cCout(r.Column("COUT")),
          cScan(r.Column("TYPE_SCAN")),
          cCout2(r.ColumnOrNone(QStringLiteral("COUT_2E_ENFANT")))
    {
    }
    int cId, cFamille, cJour, cDebut, cFin, cForfait, cCout, cScan, cCout2;
};

void litTarifsGarderies(const TRowReader &l, const TColonnesTarifsGarderies &c, TTarifGarderie &t)
{
    t.ID = l.Int(c.cId);
    t.TYPE_FAMILLE = static_cast<TTypeFamille>(l.Int(c.cFamille));
    t.TYPE_JOUR = static_cast<TTypeJour>(l.Int(c.cJour));
    t.HEURE_DEBUT_SCAN = l.Heure(c.cDebut);
    t.HEURE_FIN_SCAN = l.Heure(c.cFin);
    t.TYPE_FORFAIT = static_cast<TTypeForfait>(l.Int(c.cForfait));
    t.COUT = l.Money(c.cCout);
    t.TYPE_SCAN = static_cast<TTypeScan>(l.Int(c.cScan));
    // This column may be absent from the query: its position is then negative and the second-child
    // price is zero.
    t.COUT_2E_ENFANT = c.cCout2 >= 0 ? l.Money(c.cCout2) : TMoney();
}

} // namespace

void TTarifsGarderies::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader l(query);
    const TColonnesTarifsGarderies c(l);
    while (query.next()) {
        auto *t = new TTarifGarderie;
        litTarifsGarderies(l, c, *t);
        AppendLoaded(t);
    }
}

void TTarifsGarderies::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    const TRowReader l(query);
    litTarifsGarderies(l, TColonnesTarifsGarderies(l), *static_cast<TTarifGarderie *>(record));
}

void TTarifsGarderies::WriteItem(int index, TRowBuffer &row)
{
    const TTarifGarderie *t = Item(index);
    row.SetInt(QStringLiteral("TYPE_FAMILLE"), t->TYPE_FAMILLE);
    row.SetInt(QStringLiteral("TYPE_JOUR"), t->TYPE_JOUR);
    row.SetTime(QStringLiteral("HEURE_DEBUT_SCAN"), t->HEURE_DEBUT_SCAN);
    row.SetTime(QStringLiteral("HEURE_FIN_SCAN"), t->HEURE_FIN_SCAN);
    row.SetInt(QStringLiteral("TYPE_FORFAIT"), t->TYPE_FORFAIT);
    row.SetMoney(QStringLiteral("COUT"), t->COUT);
    row.SetInt(QStringLiteral("TYPE_SCAN"), t->TYPE_SCAN);
    row.SetMoney(QStringLiteral("COUT_2E_ENFANT"), t->COUT_2E_ENFANT);
}

// ------------------------------------------------------------------ codes

bool TTarifsGarderies::EstJourTarif(int typeJour, const QDate &date)
{
    if (!date.isValid())
        return false;
    const int j = date.dayOfWeek(); // 1 Monday ... 7 Sunday
    // A Wednesday is 3: it passes for JOUR_MERCREDI and JOUR_TOUS, not for JOUR_SAUF_MERCREDI.
    // Saturday and Sunday pass for none of the codes.
    switch (typeJour) {
    case JOUR_LUNDI:
    case JOUR_MARDI:
    case JOUR_MERCREDI:
    case JOUR_JEUDI:
    case JOUR_VENDREDI:
        // One comparison serves five cases, so these codes must stay equal to 1 to 5, Monday to
        // Friday.
        return j == typeJour;
    case JOUR_TOUS:
        return j >= 1 && j <= 5;
    case JOUR_SAUF_MERCREDI:
        return j == 1 || j == 2 || j == 4 || j == 5;
    default:
        return false;
    }
}

int TTarifsGarderies::DonneGroupeScan(int famille)
{
    // Families of one group compete for the same reading in TrouveTarif; the undefined family
    // competes with the childcare ones.
    switch (famille) {
    case FAMILLE_INDEFINIE:
    case FAMILLE_GARDERIE_MATIN:
    case FAMILLE_GARDERIE_SOIR:
    case FAMILLE_GARDERIE_MERCREDI:
    case FAMILLE_GARDERIE_MIDI:
        return GROUPE_SCAN_GARDERIE;
    case FAMILLE_ETUDE:
        return GROUPE_SCAN_ETUDE;
    case FAMILLE_REPAS:
        return GROUPE_SCAN_AUCUN;
    case FAMILLE_SOUPE:
        return GROUPE_SCAN_SOUPE;
    default:
        // A family no table knows belongs to no group a reading is searched in.
        return -1;
    }
}

// ------------------------------------------------------------ band finding

int TTarifsGarderies::TrouveTarif(int groupe, int &scanKind, const QDate &date, THeure entree,
                                  THeure sortie, TTarifGarderie *&tarif) const
{
    // The return value alone says whether a band was found. tarif is not reset here, and both
    // outputs may still describe the entry's band when the exit then brings the result back to 0.
    scanKind = 0;
    int resultat = 0;
    TTarifGarderie *candidat = nullptr;
    const int n = Count();
    auto estCandidat = [&](const TTarifGarderie *t) {
        return DonneGroupeScan(t->TYPE_FAMILLE) == groupe && EstJourTarif(t->TYPE_JOUR, date);
    };
    auto choisit = [&](TTarifGarderie *t) {
        resultat = t->TYPE_FAMILLE;
        tarif = t;
        scanKind = t->TYPE_SCAN;
    };

    if (entree > THeure()) {
        // The latest start at or before the entry; a later band must start strictly later.
        THeure meilleurDebut;
        // With bands 7:00-8:30 and 15:30-18:00, an entry at 16:00 takes the second; one at 9:00
        // finds 7:00 as the latest start, lies past 8:30 and gives 0.
        for (int i = 0; i < n; ++i) {
            TTarifGarderie *t = Item(i);
            if (estCandidat(t) && t->HEURE_DEBUT_SCAN <= entree && t->HEURE_DEBUT_SCAN > meilleurDebut) {
                candidat = t;
                meilleurDebut = t->HEURE_DEBUT_SCAN;
            }
        }
        if (candidat) {
            if (entree > candidat->HEURE_DEBUT_SCAN && entree > candidat->HEURE_FIN_SCAN)
                resultat = 0; // the entry lies after the band: it stays the running candidate
            else
                choisit(candidat);
        }
    }
    if (sortie > THeure()) {
        // The earliest end at or after the exit; a later band must end strictly earlier.
        THeure meilleureFin = MINUIT_FIN;
        TTarifGarderie *parSortie = nullptr;
        // The exit can pick a narrower band than the entry did. With 15:30-18:00 and 15:30-17:00
        // of one family and day type, an entry at 15:40 takes the one ending at 18:00, first in
        // the list; an exit at 16:50 then takes the one ending at 17:00.
        for (int i = 0; i < n; ++i) {
            TTarifGarderie *t = Item(i);
            if (estCandidat(t) && t->HEURE_FIN_SCAN >= sortie && t->HEURE_FIN_SCAN < meilleureFin) {
                parSortie = t;
                meilleureFin = t->HEURE_FIN_SCAN;
            }
        }
        if (parSortie)
            candidat = parSortie;
        if (candidat) {
            // The exit falls in a gap. With 7:00-8:30 and 15:30-18:00, an exit at 12:00 finds the
            // end 18:00 but comes before 15:30, so an entry's match is cancelled too.
            if (sortie < candidat->HEURE_DEBUT_SCAN)
                resultat = 0;
            else
                choisit(candidat); // the exit decides over the entry
        }
    }
    return resultat;
}

bool TTarifsGarderies::ExisteTarif(int groupe, const QDate &date, THeure entree, THeure sortie) const
{
    int scan = 0;
    TTarifGarderie *tarif = nullptr;
    return TrouveTarif(groupe, scan, date, entree, sortie, tarif) != 0;
}

// ------------------------------------------------------------ family limits

THeure TTarifsGarderies::DonneDebutFamille(int famille) const
{
    // This starting value is also what comes back when the family has no band. It must not be
    // earlier than a real start, or the minimum would miss it.
    THeure debut = DEBUT_FAMILLE_AUCUNE;
    for (int i = 0; i < Count(); ++i) {
        const TTarifGarderie *t = Item(i);
        if (t->TYPE_FAMILLE == famille && t->HEURE_DEBUT_SCAN < debut)
            debut = t->HEURE_DEBUT_SCAN;
    }
    return debut;
}

THeure TTarifsGarderies::DonneFinFamille(int famille) const
{
    // Stays zero when the family has no band; CalculCoutPresence then sees no exit and charges
    // nothing.
    THeure fin;
    for (int i = 0; i < Count(); ++i) {
        const TTarifGarderie *t = Item(i);
        if (t->TYPE_FAMILLE == famille && t->HEURE_FIN_SCAN > fin)
            fin = t->HEURE_FIN_SCAN;
    }
    return fin;
}

THeure TTarifsGarderies::DonneFinBande(int famille, THeure heure) const
{
    THeure fin;
    for (int i = 0; i < Count(); ++i) {
        const TTarifGarderie *t = Item(i);
        // Both ends count, and the last match in the list wins. With 17:00-18:00 listed before
        // 15:30-17:00, as the load order puts them for one day type, the time 17:00 matches both
        // and the end returned is 17:00.
        if (t->TYPE_FAMILLE == famille && t->HEURE_DEBUT_SCAN <= heure && heure <= t->HEURE_FIN_SCAN)
            fin = t->HEURE_FIN_SCAN;
    }
    return fin;
}

// ------------------------------------------------------------------ pricing

TMoney TTarifsGarderies::CalculCoutDuree(int unite, THeure de, THeure a, TMoney prix)
{
    std::int64_t ticks = a.Units() - de.Units();
    if (ticks < 0)
        ticks = -ticks;
    switch (unite) {
    case FORFAIT_PERIODE:
        return prix;
    case FORFAIT_HEURE:
        // Whole minutes first, then started hours.
        return prix * divisionHaut(ticks / THeure::ParMinute, 60);
    // Unlike the hour, these units count from the raw difference: 30 minutes and 1 second make two
    // half-hours, while 60 minutes and 59 seconds make one hour.
    case FORFAIT_DEMI_HEURE:
        return prix * divisionHaut(ticks, 30 * THeure::ParMinute);
    case FORFAIT_QUART_HEURE:
        return prix * divisionHaut(ticks, 15 * THeure::ParMinute);
    // Minutes are rounded, not counted once started: 2 minutes 30 seconds cost 2 minutes, 3
    // minutes 30 seconds cost 4.
    case FORFAIT_MINUTE:
        return prix * THeure::FromUnits(ticks).MinutesRoundedHalfEven();
    default:
        return {};
    }
}

TMoney TTarifsGarderies::CalculCoutPresence(int famille, int scanKind, THeure entree, THeure sortie,
                                            bool secondEnfant) const
{
    // Zero means no reading. A presence scan has one reading, used for both ends. An exit scan
    // without entry runs from the family's first start, and an entry scan without exit to its last
    // end: entry 16:00 with bands up to 18:00 gives 16:00-18:00.
    const THeure zero;
    if (entree == zero) {
        if (scanKind == SCAN_PRESENCE)
            entree = sortie;
        else if (scanKind == SCAN_SORTIE)
            entree = DonneDebutFamille(famille);
    } else if (sortie == zero) {
        if (scanKind == SCAN_PRESENCE)
            sortie = entree;
        else if (scanKind == SCAN_ENTREE)
            sortie = DonneFinFamille(famille);
    } else if (entree < zero || sortie < zero) {
        return {};
    }
    // Without an exit the exit walk would charge from midnight: such a reading
    // costs nothing. A missing entry is walked as it is: with E = 0 every band
    // before the exit is charged whole, none from midnight.
    if (entree < zero || sortie <= zero)
        return {};
    return CalculCoutBandes(famille, secondEnfant, scanKind, entree, sortie);
}

TMoney TTarifsGarderies::CalculCoutBandes(int famille, bool secondEnfant, int scanKind, THeure entree,
                                          THeure sortie) const
{
    // The family's bands of every day type, in chronological order of their
    // start in hours and minutes; bands of equal start keep the list order.
    // One list reused from call to call: the walk runs once per reading priced.
    thread_local std::vector<const TTarifGarderie *> bandes;
    // The list still holds the pointers of the previous call on this thread, perhaps to records
    // since gone; emptying it keeps its memory for reuse.
    bandes.clear();
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        const TTarifGarderie *t = Item(i);
        if (t->TYPE_FAMILLE == famille)
            bandes.push_back(t);
    }
    // Insertion sort: stable, and without the allocation of a library sort
    // for a list of a few bands.
    auto cle = [](const TTarifGarderie *t) { return t->HEURE_DEBUT_SCAN.Hours() * 60 + t->HEURE_DEBUT_SCAN.Minutes(); };
    for (std::size_t i = 1; i < bandes.size(); ++i) {
        const TTarifGarderie *courante = bandes[i];
        const int c = cle(courante);
        std::size_t j = i;
        // Strictly greater: with >= two bands of equal start would change places.
        while (j > 0 && cle(bandes[j - 1]) > c) {
            bandes[j] = bandes[j - 1];
            --j;
        }
        bandes[j] = courante;
    }

    const THeure E = entree;
    const THeure X = sortie;
    TMoney total;
    // Chronological order is what allows each break: once the exit lies at or before a band's end,
    // no later band is paid.
    for (const TTarifGarderie *b : bandes) {
        const THeure S = b->HEURE_DEBUT_SCAN;
        const THeure F = b->HEURE_FIN_SCAN;
        const TMoney prix = secondEnfant ? b->COUT_2E_ENFANT : b->COUT;
        const int unite = b->TYPE_FORFAIT;
        // Example in half-hour units, bands 15:30-17:00 and 17:00-18:00, stay 16:15-17:20: the
        // first band counts 45 minutes, two units, and the second 20 minutes, one unit, so three
        // times the price.
        if (scanKind == SCAN_SORTIE) {
            // The time actually spent in each band; the exit band up to the exit.
            if (S <= E && X <= F) {
                total += CalculCoutDuree(unite, E, X, prix);
                break;
            }
            if (S <= E && E < F && X > F) {
                total += CalculCoutDuree(unite, E, F, prix);
                continue;
            }
            if (E < S && X > F) {
                total += CalculCoutDuree(unite, S, F, prix);
                continue;
            }
            if (E < S && X <= F) {
                // An exit exactly on the start lasts no time; the added second turns it into one
                // started half-hour or quarter-hour. Hour and minute units still count 0, as one
                // second makes no whole minute, and a flat price is due either way.
                total += CalculCoutDuree(unite, S, X == S ? X + UNE_SECONDE : X, prix);
                break;
            }
            continue; // E >= F: the band is over before the entry
        }
        // Entry and presence scans pay every band they touch to its end.
        if (S <= E && X <= F) {
            total += CalculCoutDuree(unite, E, F, prix);
            break;
        }
        if (S <= E && E < F && X > F) {
            total += CalculCoutDuree(unite, E, F, prix);
            continue;
        }
        if (E < S && X <= F) {
            // F takes the place of X: the stay 16:15-17:20 of the example pays 45 minutes in the
            // first band and then all of 17:00-18:00, two units each, so four times the price
            // instead of three.
            total += CalculCoutDuree(unite, S, F, prix);
            break;
        }
        if (E < S && X > F) {
            total += CalculCoutDuree(unite, S, F, prix);
            continue;
        }
        // E >= F: nothing.
    }
    return total;
}
