/*
 * Holds the attendance readings of a date range and decides which scans of a pupil's day are kept.
 * Two indexes, by pupil and by pupil and day, follow the collection; look-ups check them before
 * use and rebuild them when they no longer match. The price bands in Tarifs sort each reading into
 * a family, and adding a reading keeps one per family and day. Tarifs is null after construction,
 * so it must be set before readings are added if families are to be told apart. The collection
 * also carries the service slots and can save many new readings with one request for keys.
 */
#include "core/model/Classe_Presence.h"

#include "core/model/Classe_TarifGarderie.h"

#include <algorithm>

int ForfaitGarderieJour = 0;

namespace {
// Both hours are parsed without a check, so the texts must be valid hours such as "07:00". The
// table below is built this way when the program starts.
TParametreService service(const char *libelle, const char *debut, const char *fin, int prix, int plafond)
{
    TParametreService s;
    s.Libelle = QString::fromUtf8(libelle);
    s.HeureDebut = QString::fromLatin1(debut);
    s.HeureFin = QString::fromLatin1(fin);
    s.Debut = *THeure::Parse(s.HeureDebut);
    s.Fin = *THeure::Parse(s.HeureFin);
    s.PrixJour = prix;
    s.PlafondMois = plafond;
    return s;
}

constexpr THeure DIX_HEURES = THeure::FromHMS(10, 0);

} // namespace

const std::array<TParametreService, NB_SERVICES> SERVICES_DEFAUT = {
    service("Garderie du matin", "07:00", "08:00", 2, 18),
    service("Garderie du soir 1", "16:00", "17:00", 2, 18),
    service("Garderie du soir 2", "17:00", "18:00", 2, 18),
    service("Garderie du mercredi 1", "12:30", "14:00", 2, 18),
    service("Garderie du mercredi 2", "12:30", "18:00", 8, 18),
};

// Gives the scan group under which FamilleReleve looks for a price band. Meals and soups have none
// and fall under GROUPE_SCAN_AUCUN, like unknown types.
int GroupeScanDuType(int type)
{
    switch (type) {
    case RELEVE_GARDERIE:
        return GROUPE_SCAN_GARDERIE;
    case RELEVE_ETUDE:
        return GROUPE_SCAN_ETUDE;
    default:
        return GROUPE_SCAN_AUCUN;
    }
}

QString LibelleTypeReleve(int type)
{
    switch (type) {
    case RELEVE_GARDERIE:
        return QStringLiteral("Garderie");
    case RELEVE_REPAS:
        return QStringLiteral("Repas");
    case RELEVE_SOUPE:
        return QStringLiteral("Soupe");
    case RELEVE_ETUDE:
        return QStringLiteral("Etude");
    default:
        return QString();
    }
}

// ------------------------------------------------------------ construction

void TPresences::initialise(bool etudePuisGarderie, const QDate &debut, const QDate &fin)
{
    // The dates must be set before Create or DefineSQL runs, because the SELECT binds them as its
    // parameters.
    EtudePuisGarderie = etudePuisGarderie;
    DateDebut = debut;
    DateFin = fin;
    Tarifs = nullptr;
    // The slots are always the built-in ones; the screens that price install
    // them again, which changes nothing.
    InstalleServicesDefaut();
}

TPresences::TPresences(bool etudePuisGarderie, const QDate &debut, const QDate &fin)
{
    initialise(etudePuisGarderie, debut, fin);
    Create();
}

TPresences::TPresences(const QSqlDatabase &db, bool etudePuisGarderie, const QDate &debut, const QDate &fin)
{
    initialise(etudePuisGarderie, debut, fin);
    Create(db);
}

TPresences::TPresences(TSansChargement, bool etudePuisGarderie, const QDate &debut, const QDate &fin)
{
    initialise(etudePuisGarderie, debut, fin);
    // Nothing is loaded on this path, so DefineSQL is called directly: the table, key and counter
    // names must be there for readings that are added and saved later.
    DefineSQL();
}

// The constructor that skips loading is reached with new, and its result goes straight into the
// unique_ptr, so the caller owns the empty collection.
std::unique_ptr<TPresences> TPresences::Vide(bool etudePuisGarderie, const QDate &debut, const QDate &fin)
{
    return std::unique_ptr<TPresences>(new TPresences(TSansChargement{}, etudePuisGarderie, debut, fin));
}

void TPresences::DefineSQL()
{
    // The key closes the order: readings of one day and entry time always come
    // in the same order, and the first of them is the one that counts.
    SelectSQL = QStringLiteral("SELECT * FROM PRESENCES WHERE DATE_RELEVE >= ? AND DATE_RELEVE <= ? "
                               "ORDER BY DATE_RELEVE, HEURE_ENTREE, PRESENCE_ID");
    SelectParams = {QVariant(DateDebut), QVariant(DateFin)};
    KeyField = QStringLiteral("PRESENCE_ID");
    CounterName = QStringLiteral("PRESENCES");
    TableName = QStringLiteral("PRESENCES");
}

namespace {

// Positions of the columns, looked up once per query.
struct TColonnesPresences
{
    explicit TColonnesPresences(const TRowReader &r)
        : cId(r.Column("PRESENCE_ID")),
          cEleve(r.Column("ELEVE_ID")),
          cType(r.Column("TYPE_PRESENCE")),
          cDate(r.Column("DATE_RELEVE")),
          cEntree(r.Column("HEURE_ENTREE")),
          cSortie(r.Column("HEURE_SORTIE")),
          cSite(r.ColumnOrNone(QStringLiteral("CODE_IMPLANTATION")))
    {
    }
    int cId, cEleve, cType, cDate, cEntree, cSortie, cSite;
};

void litPresences(const TRowReader &l, const TColonnesPresences &c, TPresence &p)
{
    p.ID = l.Int(c.cId);
    p.ELEVE_ID = l.Int(c.cEleve);
    p.TYPE_PRESENCE = l.Int(c.cType);
    p.DATE_RELEVE = l.Date(c.cDate);
    p.HEURE_ENTREE = l.Heure(c.cEntree);
    p.HEURE_SORTIE = l.Heure(c.cSortie);
    // The site column may be absent from the result; its position is then negative and the reading
    // keeps its default code.
    if (c.cSite >= 0)
        p.CODE_IMPLANTATION = l.Text(c.cSite);
}

} // namespace

void TPresences::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader l(query);
    const TColonnesPresences c(l);
    while (query.next()) {
        auto *p = new TPresence;
        litPresences(l, c, *p);
        AppendLoaded(p);
        // Each row is indexed right after it joins the list, so the index lists keep the order of
        // the SELECT and "first reading" means the same in both.
        indexe(p);
    }
}

void TPresences::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    const TRowReader l(query);
    litPresences(l, TColonnesPresences(l), *static_cast<TPresence *>(record));
}

void TPresences::WriteItem(int index, TRowBuffer &row)
{
    const TPresence *p = Item(index);
    row.SetInt(QStringLiteral("ELEVE_ID"), p->ELEVE_ID);
    row.SetInt(QStringLiteral("TYPE_PRESENCE"), p->TYPE_PRESENCE);
    row.SetDate(QStringLiteral("DATE_RELEVE"), p->DATE_RELEVE);
    row.SetTime(QStringLiteral("HEURE_ENTREE"), p->HEURE_ENTREE);
    row.SetTime(QStringLiteral("HEURE_SORTIE"), p->HEURE_SORTIE);
    row.SetText(QStringLiteral("CODE_IMPLANTATION"), p->CODE_IMPLANTATION);
}

// ------------------------------------------------------------------- index

void TPresences::indexe(TPresence *r) const
{
    // The pupil and day used for filing are remembered on the reading itself. They allow it to be
    // taken out of the right lists after its fields have changed, and allow look-ups to notice
    // such a change. An invalid date is filed under day 0.
    r->m_indexEleve = r->ELEVE_ID;
    r->m_indexJour = r->DATE_RELEVE.isValid() ? r->DATE_RELEVE.toJulianDay() : 0;
    m_parEleve[r->m_indexEleve].push_back(r);
    m_parEleveJour[cleJour(r->m_indexEleve, r->m_indexJour)].push_back(r);
    // A negative count stands for an index not yet built and is taken as 0 before adding one.
    m_nbIndexes = (m_nbIndexes < 0 ? 0 : m_nbIndexes) + 1;
    m_dernierIndexe = r;
}

void TPresences::desindexe(TPresence *r) const
{
    // The order of the remaining readings is kept, since look-ups return the first match.
    auto enleve = [r](std::vector<TPresence *> &v) {
        const auto it = std::find(v.begin(), v.end(), r);
        if (it != v.end())
            v.erase(it);
    };
    if (auto it = m_parEleve.find(r->m_indexEleve); it != m_parEleve.end())
        enleve(it->second);
    if (auto it = m_parEleveJour.find(cleJour(r->m_indexEleve, r->m_indexJour)); it != m_parEleveJour.end())
        enleve(it->second);
    --m_nbIndexes;
    // This runs after the base class has removed the reading, so the last list item is already the
    // new one; verifieIndex would otherwise rebuild for nothing.
    m_dernierIndexe = Count() > 0 ? Items().back() : nullptr;
}

void TPresences::reconstruitIndex() const
{
    m_parEleve.clear();
    m_parEleveJour.clear();
    m_nbIndexes = 0;
    m_dernierIndexe = nullptr;
    for (TBaseObject *o : Items())
        indexe(static_cast<TPresence *>(o));
}

void TPresences::verifieIndex() const
{
    // Records added or removed behind the collection's back (through the base
    // class) show in the count or in the last record.
    const TBaseObject *dernier = Count() > 0 ? Items().back() : nullptr;
    if (m_nbIndexes != Count() || m_dernierIndexe != dernier)
        reconstruitIndex();
}

// Returns null when the pupil has no list for that day. The returned list belongs to the index and
// stays usable only until the collection or the index changes.
const std::vector<TPresence *> *TPresences::releveJour(int eleve, const QDate &date) const
{
    verifieIndex();
    const qint64 jour = date.isValid() ? date.toJulianDay() : 0;
    // If a reading in the list was changed in place, the index is rebuilt and the search made once
    // more. After a rebuild the remembered keys equal the fields, so the second pass either
    // succeeds or finds no list.
    for (int essai = 0; essai < 2; ++essai) {
        const auto it = m_parEleveJour.find(cleJour(eleve, jour));
        if (it == m_parEleveJour.end())
            return nullptr;
        const bool juste = std::all_of(it->second.begin(), it->second.end(), [](const TPresence *p) {
            return p->ELEVE_ID == p->m_indexEleve
                && (p->DATE_RELEVE.isValid() ? p->DATE_RELEVE.toJulianDay() : 0) == p->m_indexJour;
        });
        if (juste)
            return &it->second;
        reconstruitIndex();
    }
    return nullptr;
}

// Same two-pass search as releveJour, but only the pupil is compared: a changed date does not move
// a reading out of its pupil's list.
const std::vector<TPresence *> *TPresences::relevesEleve(int eleve) const
{
    verifieIndex();
    for (int essai = 0; essai < 2; ++essai) {
        const auto it = m_parEleve.find(eleve);
        if (it == m_parEleve.end())
            return nullptr;
        const bool juste = std::all_of(it->second.begin(), it->second.end(),
                                       [](const TPresence *p) { return p->ELEVE_ID == p->m_indexEleve; });
        if (juste)
            return &it->second;
        reconstruitIndex();
    }
    return nullptr;
}

TPresence *TPresences::Add(TPresence *releve)
{
    if (!releve)
        return nullptr;
    // The index is brought in line before the list changes, so that indexing the one new reading
    // afterwards is enough.
    verifieIndex();
    // This must be asked before the base Add, after which the answer would be yes in both cases. A
    // held reading must not be indexed a second time.
    const bool tenu = Contains(releve);
    TDistributorOf<TPresence>::Add(releve);
    if (!tenu) {
        indexe(releve);
    } else if (releve->ELEVE_ID != releve->m_indexEleve
               || (releve->DATE_RELEVE.isValid() ? releve->DATE_RELEVE.toJulianDay() : 0) != releve->m_indexJour) {
        // Changed in place: filed again where its list position puts it.
        reconstruitIndex();
    }
    return releve;
}

void TPresences::Remove(TPresence *releve)
{
    // A reading that is not held is ignored; taking it out of the index would lower the count
    // wrongly.
    if (!releve || !Contains(releve))
        return;
    verifieIndex();
    TDistributorOf<TPresence>::Remove(releve);
    // The reading is still read here, through its remembered keys, so it must outlive the base
    // Remove.
    desindexe(releve);
}

void TPresences::Detach(TPresence *releve)
{
    if (!releve || !Contains(releve))
        return;
    verifieIndex();
    TDistributor::Detach(releve);
    desindexe(releve);
}

// ---------------------------------------------------------------- look-ups

int TPresences::FamilleReleve(const TPresence &releve) const
{
    // Without tariffs every reading gets the same family, so AjoutePresence keeps just one reading
    // per pupil and day, apart from exact repeats, which it refuses earlier.
    if (!Tarifs)
        return FAMILLE_INDEFINIE;
    int scan = 0;
    TTarifGarderie *tarif = nullptr;
    return Tarifs->TrouveTarif(GroupeScanDuType(releve.TYPE_PRESENCE), scan, releve.DATE_RELEVE, releve.HEURE_ENTREE,
                               releve.HEURE_SORTIE, tarif);
}

TPresence *TPresences::TrouveIdentique(int eleve, const QDate &date, THeure entree, THeure sortie) const
{
    // The type is not compared: a meal at 12:00 and a care entry at 12:00 the
    // same day are the same scan.
    if (const auto *jour = releveJour(eleve, date))
        for (TPresence *p : *jour)
            if (p->HEURE_ENTREE == entree && p->HEURE_SORTIE == sortie)
                return p;
    return nullptr;
}

// Returns the first reading of the family in collection order. The one passed as sauf is skipped,
// so that a reading can be compared with the others of its day; null skips none.
TPresence *TPresences::TrouveFamilleJour(int eleve, const TPresence *sauf, int famille, const QDate &date) const
{
    if (const auto *jour = releveJour(eleve, date))
        for (TPresence *p : *jour)
            if (p != sauf && FamilleReleve(*p) == famille)
                return p;
    return nullptr;
}

bool TPresences::ExisteFamilleJour(int eleve, const TPresence *sauf, int famille, const QDate &date) const
{
    return TrouveFamilleJour(eleve, sauf, famille, date) != nullptr;
}

bool TPresences::TrouveEtudeJour(int eleve, const QDate &date, THeure &heure) const
{
    // The hour is cleared first, so a caller gets zero when the result is false.
    heure = THeure();
    if (const auto *jour = releveJour(eleve, date))
        for (const TPresence *p : *jour)
            if (p->TYPE_PRESENCE == RELEVE_ETUDE) {
                // A zero entry hour means that only the exit was scanned; the exit hour is then
                // given instead.
                heure = p->HEURE_ENTREE.IsZero() ? p->HEURE_SORTIE : p->HEURE_ENTREE;
                return true;
            }
    return false;
}

// The entry must lie strictly between 00:00 and 10:00: 09:59 counts, 10:00 does not, and a zero
// hour means no entry was scanned.
bool TPresences::ExisteArriveeMatin(int eleve, const QDate &date) const
{
    if (const auto *jour = releveJour(eleve, date))
        for (const TPresence *p : *jour)
            if (p->TYPE_PRESENCE == RELEVE_GARDERIE && p->HEURE_ENTREE > THeure() && p->HEURE_ENTREE < DIX_HEURES)
                return true;
    return false;
}

void TPresences::RemplitPresencesEleve(int eleve, std::vector<TPresence *> &liste, const QDate &debut,
                                       const QDate &fin) const
{
    // The previous content of the list is dropped even when the pupil has no readings. Both end
    // dates are included, and the pointers still belong to the collection.
    liste.clear();
    if (const auto *tous = relevesEleve(eleve))
        for (TPresence *p : *tous)
            if (p->DATE_RELEVE >= debut && p->DATE_RELEVE <= fin)
                liste.push_back(p);
}

// ------------------------------------------------------------------ adding

TPresence *TPresences::AjoutePresence(std::unique_ptr<TPresence> &releve)
{
    // Ownership tells the caller what happened: the pointer is emptied when the collection takes
    // the reading or already held it. On refusal, or when only an existing exit hour is moved, the
    // caller still owns its object.
    if (!releve)
        return nullptr;
    if (Contains(releve.get())) {
        // Already held: given back after a change.
        return Add(releve.release());
    }
    TPresence &nouveau = *releve;
    // Exact repeats are refused before any family is worked out, whatever their type.
    if (TrouveIdentique(nouveau.ELEVE_ID, nouveau.DATE_RELEVE, nouveau.HEURE_ENTREE, nouveau.HEURE_SORTIE))
        return nullptr;
    const int famille = FamilleReleve(nouveau);
    // Per pupil and day the first reading of each family survives; family 0
    // (no band) counts as one family.
    TPresence *existant = TrouveFamilleJour(nouveau.ELEVE_ID, nullptr, famille, nouveau.DATE_RELEVE);
    if (!existant)
        return Add(releve.release());
    // Repeated evening exit scans leave the latest exit.
    if (nouveau.TYPE_PRESENCE == RELEVE_GARDERIE && famille == FAMILLE_GARDERIE_SOIR && existant->HEURE_ENTREE.IsZero()
        && existant->HEURE_SORTIE < nouveau.HEURE_SORTIE) {
        // With an exit at 16:30 held, a scan at 17:45 in the same family moves the held exit to
        // 17:45; a later scan at 17:10 then changes nothing. Add marks the held reading as changed
        // and returns it instead of the new one.
        existant->HEURE_SORTIE = nouveau.HEURE_SORTIE;
        return Add(existant);
    }
    return nullptr;
}

void TPresences::SauveEnBloc()
{
    // Only new readings without a key are collected; one that already has an ID keeps it.
    std::vector<TBaseObject *> sansCle;
    for (TBaseObject *r : Items())
        if (r->State == STATE_NEW && r->ID == -1)
            sansCle.push_back(r);
    const int dernier = sansCle.empty() ? -1 : GetNextCounters(CounterName, int(sansCle.size()));
    if (dernier < 0) {
        // Nothing new, or the keys could not be taken (the user has been told):
        // the readings are saved as any collection is.
        Save();
        return;
    }
    // The counter returns the last key of the block: with 120 for three readings, they get 118,
    // 119 and 120 in list order.
    int cle = dernier - int(sansCle.size()) + 1;
    for (TBaseObject *r : sansCle)
        r->ID = cle++;
    // The keys are given: the save must not ask the counter again.
    const QString compteur = CounterName;
    // "*" turns the counter off for this save only, so the real name must be put back on both the
    // normal and the failing path.
    CounterName = QStringLiteral("*");
    try {
        Save();
    } catch (...) {
        CounterName = compteur;
        // The save rolled back: those readings are still to store, and the
        // keys taken for them stay unused.
        for (TBaseObject *r : sansCle)
            if (Contains(r) && r->State == STATE_NEW)
                r->ID = -1;
        Reindex();
        throw;
    }
    CounterName = compteur;
}

// ------------------------------------------------------------------- slots

void TPresences::FixeParametreService(int slot, const TParametreService &s)
{
    // A slot out of range is ignored silently, whereas a bad hour throws.
    if (slot < 0 || slot >= NB_SERVICES)
        return;
    const auto debut = THeure::Parse(s.HeureDebut);
    const auto fin = THeure::Parse(s.HeureFin);
    if (!debut)
        throw EScolaro(QStringLiteral("'%1' n'est pas une heure correcte").arg(s.HeureDebut));
    if (!fin)
        throw EScolaro(QStringLiteral("'%1' n'est pas une heure correcte").arg(s.HeureFin));
    // Both hours are parsed before the slot is touched, so a throw leaves it as it was. Debut and
    // Fin are taken from the texts, whatever the caller had put in them.
    TParametreService copie = s;
    copie.Debut = *debut;
    copie.Fin = *fin;
    Services[std::size_t(slot)] = copie;
}

TParametreService TPresences::DonneParametreService(int slot) const
{
    if (slot < 0 || slot >= NB_SERVICES)
        return {};
    return Services[std::size_t(slot)];
}

void TPresences::InstalleServicesDefaut()
{
    for (int i = 0; i < NB_SERVICES; ++i)
        FixeParametreService(i, SERVICES_DEFAUT[std::size_t(i)]);
}

THeure TPresences::DonneFinTarif(int famille) const
{
    // Only the morning and midday families have an end hour here; the others give a zero hour, as
    // does a collection without tariffs.
    if (famille != FAMILLE_GARDERIE_MATIN && famille != FAMILLE_GARDERIE_MIDI)
        return {};
    return Tarifs ? Tarifs->DonneFinFamille(famille) : THeure();
}

THeure TPresences::DonneDebutTarif(int famille) const
{
    // The counterpart for families that start at a given hour. A family outside these three gives
    // zero, but missing tariffs give DEBUT_FAMILLE_AUCUNE, so a caller must tell the two results
    // apart.
    if (famille != FAMILLE_GARDERIE_SOIR && famille != FAMILLE_GARDERIE_MERCREDI && famille != FAMILLE_ETUDE)
        return {};
    return Tarifs ? Tarifs->DonneDebutFamille(famille) : DEBUT_FAMILLE_AUCUNE;
}
