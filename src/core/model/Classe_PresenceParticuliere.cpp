/*
 * Loads, looks up, adds, removes and writes back a school year's monthly marks. The public
 * constructors store the year and then call Create, while Vide only calls DefineSQL. Rows pass
 * through one shared reader, and WriteItem puts the same five columns back. Ajoute and Supprime
 * both depend on the keyed look-up in TrouveMarque or its index: the first to refuse duplicates,
 * the second by resetting it after a removal.
 */
#include "core/model/Classe_PresenceParticuliere.h"


TPresencesParticulieres::TPresencesParticulieres(int anneeScolaire) : m_annee(anneeScolaire) { Create(); }

TPresencesParticulieres::TPresencesParticulieres(const QSqlDatabase &db, int anneeScolaire)
    : m_annee(anneeScolaire)
{
    // The year must already be stored here, since DefineSQL builds the query parameters from it.
    Create(db);
}

TPresencesParticulieres::TPresencesParticulieres(TSansChargement, int anneeScolaire) : m_annee(anneeScolaire)
{
    DefineSQL();
}

std::unique_ptr<TPresencesParticulieres> TPresencesParticulieres::Vide(int anneeScolaire)
{
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<TPresencesParticulieres>(new TPresencesParticulieres(TSansChargement{}, anneeScolaire));
}

void TPresencesParticulieres::DefineSQL()
{
    // July to December of N and January to June of N+1; the key closes the order.
    SelectSQL = QStringLiteral("SELECT * FROM PRESENCES_PARTICULIERES WHERE (ANNEE = ? AND MOIS > 6) "
                               "OR (ANNEE = ? AND MOIS < 7) ORDER BY MOIS, ANNEE, PRESENCEPARTICULIERE_ID");
    // Bound by position: for 2024, months 7 to 12 of 2024 and 1 to 6 of 2025. Sorting on MOIS
    // first puts January 2025 ahead of July 2024, so collection order is not school-year order.
    SelectParams = {QVariant(m_annee), QVariant(m_annee + 1)};
    KeyField = QStringLiteral("PRESENCEPARTICULIERE_ID");
    CounterName = QStringLiteral("PRESENCES_PARTICULIERES");
    TableName = QStringLiteral("PRESENCES_PARTICULIERES");
}

namespace {

// Positions of the columns, looked up once per query.
struct TColonnesPresencesParticulieres
{
    explicit TColonnesPresencesParticulieres(const TRowReader &r)
        : cId(r.Column("PRESENCEPARTICULIERE_ID")),
          cEleve(r.Column("ELEVE_ID")),
          cType(r.Column("TYPE_PRESENCE")),
          cMois(r.Column("MOIS")),
          cAnnee(r.Column("ANNEE"))
    {
    }
    int cId, cEleve, cType, cMois, cAnnee;
};

// Shared by the full load and ReadItem; a new column needs adding here, in the positions above and
// in WriteItem.
void litPresencesParticulieres(const TRowReader &l, const TColonnesPresencesParticulieres &c, TPresenceParticuliere &m)
{
    m.ID = l.Int(c.cId);
    m.ELEVE_ID = l.Int(c.cEleve);
    m.TYPE_PRESENCE = l.Int(c.cType);
    m.MOIS = l.Int(c.cMois);
    m.ANNEE = l.Int(c.cAnnee);
}

} // namespace

void TPresencesParticulieres::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader l(query);
    const TColonnesPresencesParticulieres c(l);
    while (query.next()) {
        auto *m = new TPresenceParticuliere;
        litPresencesParticulieres(l, c, *m);
        AppendLoaded(m);
    }
}

void TPresencesParticulieres::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    const TRowReader l(query);
    litPresencesParticulieres(l, TColonnesPresencesParticulieres(l), *static_cast<TPresenceParticuliere *>(record));
}

void TPresencesParticulieres::WriteItem(int index, TRowBuffer &row)
{
    const TPresenceParticuliere *m = Item(index);
    row.SetInt(QStringLiteral("PRESENCEPARTICULIERE_ID"), m->ID);
    row.SetInt(QStringLiteral("ELEVE_ID"), m->ELEVE_ID);
    row.SetInt(QStringLiteral("TYPE_PRESENCE"), m->TYPE_PRESENCE);
    row.SetInt(QStringLiteral("MOIS"), m->MOIS);
    row.SetInt(QStringLiteral("ANNEE"), m->ANNEE);
}

TPresenceParticuliere *TPresencesParticulieres::TrouveMarque(int eleve, int mois, int type) const
{
    // Pupil 5, month 9, type 2 gives 5 in the high 32 bits and 9 * 256 + 2 = 2306 in the low ones.
    return m_index.Trouve(*this, cle(eleve, mois, type),
                          [](const TPresenceParticuliere *m) { return cle(m->ELEVE_ID, m->MOIS, m->TYPE_PRESENCE); },
                          false);
}

void TPresencesParticulieres::Supprime(TPresenceParticuliere *marque)
{
    // The SupprimeMidi family passes nullptr when no mark is found, which ends here harmlessly.
    if (!marque || !Contains(marque))
        return;
    // A mark never saved (no key) leaves the collection in our hands: nobody
    // else holds it, so it is freed here. One with a key waits for the save.
    const bool sansCle = marque->ID == -1;
    Remove(marque);
    // Must precede the delete, or the index could keep a pointer to a freed mark.
    m_index.Invalide();
    if (sansCle)
        delete marque;
}

TPresenceParticuliere *TPresencesParticulieres::Ajoute(std::unique_ptr<TPresenceParticuliere> &marque)
{
    if (!marque)
        return nullptr;
    const int type = marque->TYPE_PRESENCE;
    if (type != MARQUE_MIDI_DOMICILE && type != MARQUE_ETUDE && type != MARQUE_FORFAIT)
        return nullptr;
    // ANNEE is not compared, so a mark differing only by year is refused as a duplicate.
    if (TrouveMarque(marque->ELEVE_ID, marque->MOIS, type))
        return nullptr;
    // Ownership is released only after every refusal, which leaves a rejected mark with the
    // caller.
    return Add(marque.release());
}
