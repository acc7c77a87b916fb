#include "core/model/Classe_PresenceParticuliere.h"


TPresencesParticulieres::TPresencesParticulieres(int anneeScolaire) : m_annee(anneeScolaire) { Create(); }

TPresencesParticulieres::TPresencesParticulieres(const QSqlDatabase &db, int anneeScolaire)
    : m_annee(anneeScolaire)
{
    Create(db);
}

TPresencesParticulieres::TPresencesParticulieres(TSansChargement, int anneeScolaire) : m_annee(anneeScolaire)
{
    DefineSQL();
}

std::unique_ptr<TPresencesParticulieres> TPresencesParticulieres::Vide(int anneeScolaire)
{
    return std::unique_ptr<TPresencesParticulieres>(new TPresencesParticulieres(TSansChargement{}, anneeScolaire));
}

void TPresencesParticulieres::DefineSQL()
{
    // July to December of N and January to June of N+1; the key closes the order.
    SelectSQL = QStringLiteral("SELECT * FROM PRESENCES_PARTICULIERES WHERE (ANNEE = ? AND MOIS > 6) "
                               "OR (ANNEE = ? AND MOIS < 7) ORDER BY MOIS, ANNEE, PRESENCEPARTICULIERE_ID");
    SelectParams = {QVariant(m_annee), QVariant(m_annee + 1)};
    KeyField = QStringLiteral("PRESENCEPARTICULIERE_ID");
    CounterName = QStringLiteral("PRESENCES_PARTICULIERES");
    TableName = QStringLiteral("PRESENCES_PARTICULIERES");
}

void TPresencesParticulieres::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader l(query);
    const int cId = l.Column("PRESENCEPARTICULIERE_ID");
    const int cEleve = l.Column("ELEVE_ID");
    const int cType = l.Column("TYPE_PRESENCE");
    const int cMois = l.Column("MOIS");
    const int cAnnee = l.Column("ANNEE");
    while (query.next()) {
        auto *m = new TPresenceParticuliere;
        m->ID = l.Int(cId);
        m->ELEVE_ID = l.Int(cEleve);
        m->TYPE_PRESENCE = l.Int(cType);
        m->MOIS = l.Int(cMois);
        m->ANNEE = l.Int(cAnnee);
        AppendLoaded(m);
    }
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

void TPresencesParticulieres::verifieIndex() const
{
    const TBaseObject *dernier = Count() > 0 ? Items().back() : nullptr;
    if (m_nbIndexes == Count() && m_dernier == dernier)
        return;
    m_index.clear();
    for (int i = 0; i < Count(); ++i) {
        TPresenceParticuliere *m = Item(i);
        const quint64 c = cle(m->ELEVE_ID, m->MOIS, m->TYPE_PRESENCE);
        if (!m_index.contains(c))
            m_index.insert(c, m);
    }
    m_nbIndexes = Count();
    m_dernier = dernier;
}

TPresenceParticuliere *TPresencesParticulieres::TrouveMarque(int eleve, int mois, int type) const
{
    verifieIndex();
    TPresenceParticuliere *m = m_index.value(cle(eleve, mois, type), nullptr);
    if (m && m->ELEVE_ID == eleve && m->MOIS == mois && m->TYPE_PRESENCE == type)
        return m;
    if (m) {
        // Changed in place since it was filed: look again the long way.
        m_nbIndexes = -1;
        for (int i = 0; i < Count(); ++i) {
            TPresenceParticuliere *x = Item(i);
            if (x->ELEVE_ID == eleve && x->MOIS == mois && x->TYPE_PRESENCE == type)
                return x;
        }
    }
    return nullptr;
}

void TPresencesParticulieres::Supprime(TPresenceParticuliere *marque)
{
    Remove(marque);
    m_nbIndexes = -1;
}

TPresenceParticuliere *TPresencesParticulieres::Ajoute(std::unique_ptr<TPresenceParticuliere> &marque)
{
    if (!marque)
        return nullptr;
    const int type = marque->TYPE_PRESENCE;
    if (type != MARQUE_MIDI_DOMICILE && type != MARQUE_ETUDE && type != MARQUE_FORFAIT)
        return nullptr;
    if (TrouveMarque(marque->ELEVE_ID, marque->MOIS, type))
        return nullptr;
    return Add(marque.release());
}
