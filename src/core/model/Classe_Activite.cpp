#include "core/model/Classe_Activite.h"


TActivites::TActivites(int anneeScolaire) : m_annee(anneeScolaire) { Create(); }

TActivites::TActivites(const QSqlDatabase &db, int anneeScolaire) : m_annee(anneeScolaire) { Create(db); }

TActivites::TActivites(TSansChargement, int anneeScolaire) : m_annee(anneeScolaire) { DefineSQL(); }

std::unique_ptr<TActivites> TActivites::Vide(int anneeScolaire)
{
    return std::unique_ptr<TActivites>(new TActivites(TSansChargement{}, anneeScolaire));
}

void TActivites::DefineSQL()
{
    // Ordered by key so that the list order is the same on every run.
    SelectSQL = QStringLiteral("SELECT * FROM ACTIVITES WHERE ANNEE_SCOLAIRE = ? ORDER BY ACTIVITE_ID");
    SelectParams = {QVariant(m_annee)};
    KeyField = QStringLiteral("ACTIVITE_ID");
    CounterName = QStringLiteral("ACTIVITES");
    TableName = QStringLiteral("ACTIVITES");
}

void TActivites::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader l(query);
    const int cId = l.Column("ACTIVITE_ID");
    const int cLibelle = l.Column("LIBELLE");
    const int cHDebut = l.Column("HEURE_DEBUT");
    const int cHFin = l.Column("HEURE_FIN");
    const int cDDebut = l.Column("DATE_DEBUT");
    const int cDFin = l.Column("DATE_FIN");
    while (query.next()) {
        auto *a = new TActivite;
        a->ID = l.Int(cId);
        a->LIBELLE = l.Text(cLibelle);
        a->HEURE_DEBUT = l.Heure(cHDebut);
        a->HEURE_FIN = l.Heure(cHFin);
        a->DATE_DEBUT = l.Date(cDDebut);
        a->DATE_FIN = l.Date(cDFin);
        AppendLoaded(a);
    }
}

void TActivites::WriteItem(int index, TRowBuffer &row)
{
    const TActivite *a = Item(index);
    row.SetText(QStringLiteral("LIBELLE"), a->LIBELLE);
    row.SetInt(QStringLiteral("ANNEE_SCOLAIRE"), m_annee);
    row.SetTime(QStringLiteral("HEURE_DEBUT"), a->HEURE_DEBUT);
    row.SetTime(QStringLiteral("HEURE_FIN"), a->HEURE_FIN);
    row.SetDate(QStringLiteral("DATE_DEBUT"), a->DATE_DEBUT);
    row.SetDate(QStringLiteral("DATE_FIN"), a->DATE_FIN);
}
