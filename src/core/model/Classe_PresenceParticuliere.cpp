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

TPresenceParticuliere *TPresencesParticulieres::TrouveMarque(int eleve, int mois, int type) const
{
    return m_index.Trouve(*this, cle(eleve, mois, type),
                          [](const TPresenceParticuliere *m) { return cle(m->ELEVE_ID, m->MOIS, m->TYPE_PRESENCE); },
                          false);
}

void TPresencesParticulieres::Supprime(TPresenceParticuliere *marque)
{
    Remove(marque);
    m_index.Invalide();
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
