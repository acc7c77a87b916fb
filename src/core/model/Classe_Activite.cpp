#include "core/model/Classe_Activite.h"

#include <QSqlRecord>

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
    const QSqlRecord r = query.record();
    const int cId = r.indexOf(QStringLiteral("ACTIVITE_ID"));
    const int cLibelle = r.indexOf(QStringLiteral("LIBELLE"));
    const int cHDebut = r.indexOf(QStringLiteral("HEURE_DEBUT"));
    const int cHFin = r.indexOf(QStringLiteral("HEURE_FIN"));
    const int cDDebut = r.indexOf(QStringLiteral("DATE_DEBUT"));
    const int cDFin = r.indexOf(QStringLiteral("DATE_FIN"));
    while (query.next()) {
        auto *a = new TActivite;
        a->ID = query.value(cId).toInt();
        a->LIBELLE = query.value(cLibelle).toString();
        a->HEURE_DEBUT = THeure::FromSql(query.value(cHDebut));
        a->HEURE_FIN = THeure::FromSql(query.value(cHFin));
        a->DATE_DEBUT = query.value(cDDebut).toDate();
        a->DATE_FIN = query.value(cDFin).toDate();
        AppendLoaded(a);
    }
}

void TActivites::WriteItem(int index, TRowBuffer &row)
{
    const TActivite *a = Item(index);
    row.SetText(QStringLiteral("LIBELLE"), a->LIBELLE);
    row.SetInt(QStringLiteral("ANNEE_SCOLAIRE"), m_annee);
    row.Set(QStringLiteral("HEURE_DEBUT"), a->HEURE_DEBUT.ToSql());
    row.Set(QStringLiteral("HEURE_FIN"), a->HEURE_FIN.ToSql());
    row.Set(QStringLiteral("DATE_DEBUT"), QVariant(a->DATE_DEBUT));
    row.Set(QStringLiteral("DATE_FIN"), QVariant(a->DATE_FIN));
}
