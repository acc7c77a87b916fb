/*
 * Holds pupils' enrolments in activities and answers which one applies to a pupil on a given day.
 * The finders go through inscriptionsEleve, which files the list by pupil on first use and again
 * when it finds the filing out of date. They then filter that pupil's enrolments by activity, by
 * weekday flag or by the activity's dates. List order matters, since some finders return the first
 * match and one returns the last.
 */
#include "core/model/Classe_ActiviteEleve.h"

#include "core/model/Classe_Activite.h"


// Qt numbers weekdays from 1 for Monday to 7 for Sunday, so a Wednesday gives 3 and reads
// FLG_MERCREDI. An invalid date becomes 0 and ends in the default branch with the weekend.
bool TActiviteEleve::EstInscritJour(const QDate &date) const
{
    switch (date.isValid() ? date.dayOfWeek() : 0) {
    case 1:
        return FLG_LUNDI;
    case 2:
        return FLG_MARDI;
    case 3:
        return FLG_MERCREDI;
    case 4:
        return FLG_JEUDI;
    case 5:
        return FLG_VENDREDI;
    default:
        return false;
    }
}

// The activities are kept as a plain pointer and are not owned, so they must outlive this
// collection. A null pointer is accepted: TrouveActiviteJour then finds nothing.
TActivitesEleves::TActivitesEleves(const TActivites *activites) : m_activites(activites) { Create(); }

TActivitesEleves::TActivitesEleves(const QSqlDatabase &db, const TActivites *activites) : m_activites(activites)
{
    Create(db);
}

TActivitesEleves::TActivitesEleves(TSansChargement, const TActivites *activites) : m_activites(activites)
{
    DefineSQL();
}

std::unique_ptr<TActivitesEleves> TActivitesEleves::Vide(const TActivites *activites)
{
    return std::unique_ptr<TActivitesEleves>(new TActivitesEleves(TSansChargement{}, activites));
}

void TActivitesEleves::DefineSQL()
{
    // Ordered by key: "first" and "last" enrolment must mean the same on every run.
    SelectSQL = QStringLiteral("SELECT * FROM ACTIVITES_ELEVES ORDER BY ACTIVITE_ELEVE_ID");
    // The query has no placeholder, so no parameter may remain.
    SelectParams.clear();
    KeyField = QStringLiteral("ACTIVITE_ELEVE_ID");
    CounterName = QStringLiteral("ACTIVITES_ELEVES");
    TableName = QStringLiteral("ACTIVITES_ELEVES");
}

namespace {

// Positions of the columns, looked up once per query.
struct TColonnesActivitesEleves
{
    explicit TColonnesActivitesEleves(const TRowReader &r)
        : cId(r.Column("ACTIVITE_ELEVE_ID")),
          cEleve(r.Column("ELEVE_ID")),
          cActivite(r.Column("ACTIVITE_ID")),
          cLu(r.Column("FLG_LUNDI")),
          cMa(r.Column("FLG_MARDI")),
          cMe(r.Column("FLG_MERCREDI")),
          cJe(r.Column("FLG_JEUDI")),
          cVe(r.Column("FLG_VENDREDI"))
    {
    }
    int cId, cEleve, cActivite, cLu, cMa, cMe, cJe, cVe;
};

void litActivitesEleves(const TRowReader &l, const TColonnesActivitesEleves &c, TActiviteEleve &e)
{
    e.ID = l.Int(c.cId);
    e.ELEVE_ID = l.Int(c.cEleve);
    e.ACTIVITE_ID = l.Int(c.cActivite);
    e.FLG_LUNDI = l.Flag(c.cLu);
    e.FLG_MARDI = l.Flag(c.cMa);
    e.FLG_MERCREDI = l.Flag(c.cMe);
    e.FLG_JEUDI = l.Flag(c.cJe);
    e.FLG_VENDREDI = l.Flag(c.cVe);
}

} // namespace

void TActivitesEleves::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader l(query);
    const TColonnesActivitesEleves c(l);
    while (query.next()) {
        auto *e = new TActiviteEleve;
        litActivitesEleves(l, c, *e);
        AppendLoaded(e);
    }
}

void TActivitesEleves::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    const TRowReader l(query);
    litActivitesEleves(l, TColonnesActivitesEleves(l), *static_cast<TActiviteEleve *>(record));
}

void TActivitesEleves::WriteItem(int index, TRowBuffer &row)
{
    const TActiviteEleve *e = Item(index);
    row.SetInt(QStringLiteral("ELEVE_ID"), e->ELEVE_ID);
    row.SetInt(QStringLiteral("ACTIVITE_ID"), e->ACTIVITE_ID);
    row.SetFlag(QStringLiteral("FLG_LUNDI"), e->FLG_LUNDI);
    row.SetFlag(QStringLiteral("FLG_MARDI"), e->FLG_MARDI);
    row.SetFlag(QStringLiteral("FLG_MERCREDI"), e->FLG_MERCREDI);
    row.SetFlag(QStringLiteral("FLG_JEUDI"), e->FLG_JEUDI);
    row.SetFlag(QStringLiteral("FLG_VENDREDI"), e->FLG_VENDREDI);
}

// Returns a reference into m_parEleve, so it is good only until the next rebuild. A caller must
// not keep it across a change of the list followed by another lookup.
const std::vector<TActiviteEleve *> &TActivitesEleves::inscriptionsEleve(int eleve) const
{
    // Static, so that a pupil without enrolments also gets a reference that outlives the call.
    static const std::vector<TActiviteEleve *> aucune;
    // Size and removals together: a record removed and added back leaves the
    // size and even the last record as they were.
    bool aJour = m_nbIndexes == Count() && m_retraits == Retraits();
    if (aJour) {
        const auto it = m_parEleve.constFind(eleve);
        // A record changed in place since it was filed forces a rebuild.
        if (it != m_parEleve.constEnd())
            for (const TActiviteEleve *e : it.value())
                if (e->ELEVE_ID != eleve)
                    aJour = false;
    }
    if (!aJour) {
        // Emptied first, or the enrolments already filed would appear twice. Filling by rising
        // index keeps list order within each pupil, which the first and last matches depend on.
        m_parEleve.clear();
        for (int i = 0; i < Count(); ++i)
            m_parEleve[Item(i)->ELEVE_ID].push_back(Item(i));
        // Recorded after the fill, for the comparison at the next call. The count starts at -1,
        // which no list size equals, so the first call builds the index even when the list is
        // empty.
        m_nbIndexes = Count();
        m_retraits = Retraits();
    }
    const auto it = m_parEleve.constFind(eleve);
    return it == m_parEleve.constEnd() ? aucune : it.value();
}

TActiviteEleve *TActivitesEleves::TrouveParEleve(int eleve) const
{
    const auto &liste = inscriptionsEleve(eleve);
    return liste.empty() ? nullptr : liste.front();
}

TActiviteEleve *TActivitesEleves::TrouveParEleveActivite(int eleve, int activite) const
{
    for (TActiviteEleve *e : inscriptionsEleve(eleve))
        if (e->ACTIVITE_ID == activite)
            return e;
    return nullptr;
}

// The loop has no early exit, so a later match replaces an earlier one: if a pupil's second and
// fourth enrolments are both flagged for Monday, a Monday returns the fourth.
TActiviteEleve *TActivitesEleves::TrouveInscriptionJour(int eleve, const QDate &date) const
{
    TActiviteEleve *trouvee = nullptr;
    for (TActiviteEleve *e : inscriptionsEleve(eleve))
        if (e->EstInscritJour(date))
            trouvee = e;
    return trouvee;
}

TActiviteEleve *TActivitesEleves::TrouveActiviteJour(int eleve, const QDate &date, TActivite *&activite) const
{
    // Cleared before any return, so the caller gets a null activity whenever the result is null.
    activite = nullptr;
    if (!m_activites)
        return nullptr;
    for (TActiviteEleve *e : inscriptionsEleve(eleve)) {
        if (!e->EstInscritJour(date))
            continue;
        TActivite *a = m_activites->TrouveActivite(e->ACTIVITE_ID);
        // An activity that is not in the collection, or not running that day, does not end the
        // search: the next enrolment is tried. Both bounds are included, so an activity that
        // starts and ends on the same day matches on that day.
        if (a && a->DATE_DEBUT <= date && date <= a->DATE_FIN) {
            activite = a;
            return e;
        }
    }
    return nullptr;
}
