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
        Details.append({d->REMARQUE, d.get()});
        m_details.push_back(std::move(d));
    }
    // The rows are in memory: the cursor is released at once rather than held
    // open (with its transaction) as the mark of a valid cache.
    q->finish();
    m_cacheValide = true;
}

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

void TGroupesFrais::VideCaches()
{
    for (int i = 0; i < Count(); ++i)
        Item(i)->VideCache();
}

void TGroupesFrais::DefineSQL()
{
    SelectSQL = QStringLiteral("SELECT * FROM GROUPE_FRAIS ORDER BY GROUPE_FRAIS_ID");
    SelectParams.clear();
    KeyField = QStringLiteral("GROUPE_FRAIS_ID");
    CounterName = QStringLiteral("GROUPE_FRAIS");
    TableName = QStringLiteral("GROUPE_FRAIS");
}

void TGroupesFrais::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader r(query);
    const int cGroupeFraisId = r.Column("GROUPE_FRAIS_ID");
    const int cLibelle = r.Column("LIBELLE");
    while (query.next()) {
        auto *g = new TGroupeFrais;
        g->Owner = this;
        g->ID = r.Int(cGroupeFraisId);
        g->LIBELLE = r.Text(cLibelle);
        AppendLoaded(g);
    }
}

void TGroupesFrais::WriteItem(int index, TRowBuffer &row)
{
    row.SetText(QStringLiteral("LIBELLE"), Item(index)->LIBELLE);
}
