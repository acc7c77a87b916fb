/*
 * Manages the fee groups and, for each group, a cache of the payments recorded on the fee lines
 * that carry its id. The first question about a pupil loads the group's rows for all pupils and
 * years in one query; later questions only filter them in memory. The cache does not follow
 * changes to FRAIS_ELEVE, so VideCache or VideCaches must be called after lines are saved for new
 * amounts to appear.
 */
#include "core/model/Classe_GroupeFrais.h"


// ------------------------------------------------------------ TGroupeFrais

void TGroupeFrais::chargeCache()
{
    auto q = Owner ? std::make_unique<TQueryInternal>(Owner->Base()) : std::make_unique<TQueryInternal>();
    q->setForwardOnly(true);
    q->Execute(QStringLiteral("SELECT ELEVE_ID, REMARQUE, MONTANT_VERSE FROM FRAIS_ELEVE "
                              "WHERE GROUPE_FRAIS_ID = ? ORDER BY FRAIS_ELEVE_ID + 0"),
               {ID});
    while (q->next()) {
        auto d = std::make_unique<TGroupeFraisDetailPaiement>();
        d->ELEVE_ID = q->value(0).toInt();
        d->REMARQUE = q->value(1).isNull() ? QString() : q->value(1).toString();
        d->MONTANT_VERSE = TMoney::FromSql(q->value(2));
        // Details holds plain pointers to objects owned by m_details. Moving the unique_ptr on the
        // next line does not move the object, so the pointer stays good while the vector grows.
        Details.append({d->REMARQUE, d.get()});
        m_details.push_back(std::move(d));
    }
    // The rows are in memory: the cursor is released at once rather than held
    // open (with its transaction) as the mark of a valid cache.
    q->finish();
    // Set last, once all rows are in; a group without payments is also marked valid and is not
    // queried again.
    m_cacheValide = true;
}

// The entries point into the cache, so the list must not be used after VideCache.
int TGroupeFrais::ChargeDetailsEleve(TListeNommee<const TGroupeFraisDetailPaiement> &liste, int eleveId)
{
    liste.clear();
    if (!m_cacheValide)
        chargeCache();
    for (const auto &e : Details)
        if (e.second->ELEVE_ID == eleveId)
            liste.append(e);
    return int(liste.size());
}

// Adds the amounts of one pupil in this group: rows of 40 and 25 for the pupil and 60 for another
// give 65. A pupil without rows gets zero.
TMoney TGroupeFrais::CalculTotalVerseEleve(int eleveId)
{
    TListeNommee<const TGroupeFraisDetailPaiement> liste;
    ChargeDetailsEleve(liste, eleveId);
    TMoney total;
    for (const auto &e : liste)
        total += e.second->MONTANT_VERSE;
    return total;
}

void TGroupeFrais::VideCache()
{
    // The pointers go before the objects they point to, so that Details never refers to freed
    // rows.
    Details.clear();
    m_details.clear();
    m_cacheValide = false;
}

// ----------------------------------------------------------- TGroupesFrais

TGroupesFrais::TGroupesFrais() { Create(); }

TGroupesFrais::TGroupesFrais(const QSqlDatabase &db) { Create(db); }

TGroupeFrais *TGroupesFrais::AjouteGroupe(TGroupeFrais *groupe)
{
    if (groupe)
        groupe->Owner = this;
    return Add(groupe);
}

int TGroupesFrais::RemplitListe(TListeNommee<TGroupeFrais> &liste) const
{
    liste.clear();
    for (int i = 0; i < Count(); ++i)
        liste.append({Item(i)->LIBELLE, Item(i)});
    return 0;
}

// Costs no query: each group reads its rows again only when next asked.
void TGroupesFrais::VideCaches()
{
    for (int i = 0; i < Count(); ++i)
        Item(i)->VideCache();
}

void TGroupesFrais::DefineSQL()
{
    SelectSQL = QStringLiteral("SELECT * FROM GROUPE_FRAIS ORDER BY GROUPE_FRAIS_ID");
    // Groups belong to no school year, so the query has no parameter.
    SelectParams.clear();
    KeyField = QStringLiteral("GROUPE_FRAIS_ID");
    CounterName = QStringLiteral("GROUPE_FRAIS");
    TableName = QStringLiteral("GROUPE_FRAIS");
}

namespace {

// Positions of the columns, looked up once per query.
struct TColonnesGroupesFrais
{
    explicit TColonnesGroupesFrais(const TRowReader &r)
        : cGroupeFraisId(r.Column("GROUPE_FRAIS_ID")), cLibelle(r.Column("LIBELLE"))
    {
    }
    int cGroupeFraisId, cLibelle;
};

void litGroupesFrais(const TRowReader &r, const TColonnesGroupesFrais &c, TGroupeFrais &g)
{
    g.ID = r.Int(c.cGroupeFraisId);
    g.LIBELLE = r.Text(c.cLibelle);
}

} // namespace

void TGroupesFrais::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader r(query);
    const TColonnesGroupesFrais c(r);
    while (query.next()) {
        auto *g = new TGroupeFrais;
        // Gives the group the collection's connection, which chargeCache uses for its own query.
        g->Owner = this;
        litGroupesFrais(r, c, *g);
        AppendLoaded(g);
    }
}

void TGroupesFrais::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    const TRowReader r(query);
    litGroupesFrais(r, TColonnesGroupesFrais(r), *static_cast<TGroupeFrais *>(record));
}

void TGroupesFrais::WriteItem(int index, TRowBuffer &row)
{
    // The label is all a group stores; its payments are tied to it from the other side, by
    // GROUPE_FRAIS_ID on the fee lines.
    row.SetText(QStringLiteral("LIBELLE"), Item(index)->LIBELLE);
}
