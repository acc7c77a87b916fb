/*
 * Loads, reads back and writes the ACTIVITES rows of one school year. The year is fixed at
 * construction and serves twice: DefineSQL binds it to the query, and WriteItem stamps it on the
 * row it fills. Loading a list and rereading one record both go through litActivites, so a new
 * column needs its position, its read and its write added together. Vide gives a collection that
 * has its SQL settings but no loaded rows.
 */
#include "core/model/Classe_Activite.h"


TActivites::TActivites(int anneeScolaire) : m_annee(anneeScolaire) { Create(); }

TActivites::TActivites(const QSqlDatabase &db, int anneeScolaire) : m_annee(anneeScolaire) { Create(db); }

TActivites::TActivites(TSansChargement, int anneeScolaire) : m_annee(anneeScolaire) { DefineSQL(); }

// Uses new because std::make_unique could not reach the private constructor.
std::unique_ptr<TActivites> TActivites::Vide(int anneeScolaire)
{
    return std::unique_ptr<TActivites>(new TActivites(TSansChargement{}, anneeScolaire));
}

void TActivites::DefineSQL()
{
    // Ordered by key so that the list order is the same on every run.
    SelectSQL = QStringLiteral("SELECT * FROM ACTIVITES WHERE ANNEE_SCOLAIRE = ? ORDER BY ACTIVITE_ID");
    // The year is copied into the parameter here, so m_annee has to be set before this runs; that
    // is why the constructors put it in their initialiser list.
    SelectParams = {QVariant(m_annee)};
    KeyField = QStringLiteral("ACTIVITE_ID");
    CounterName = QStringLiteral("ACTIVITES");
    TableName = QStringLiteral("ACTIVITES");
}

namespace {

// Positions of the columns, looked up once per query.
struct TColonnesActivites
{
    explicit TColonnesActivites(const TRowReader &r)
        : cId(r.Column("ACTIVITE_ID")),
          cLibelle(r.Column("LIBELLE")),
          cHDebut(r.Column("HEURE_DEBUT")),
          cHFin(r.Column("HEURE_FIN")),
          cDDebut(r.Column("DATE_DEBUT")),
          cDFin(r.Column("DATE_FIN"))
    {
    }
    int cId, cLibelle, cHDebut, cHFin, cDDebut, cDFin;
};

void litActivites(const TRowReader &l, const TColonnesActivites &c, TActivite &a)
{
    a.ID = l.Int(c.cId);
    a.LIBELLE = l.Text(c.cLibelle);
    a.HEURE_DEBUT = l.Heure(c.cHDebut);
    a.HEURE_FIN = l.Heure(c.cHFin);
    a.DATE_DEBUT = l.Date(c.cDDebut);
    a.DATE_FIN = l.Date(c.cDFin);
}

} // namespace

void TActivites::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader l(query);
    const TColonnesActivites c(l);
    while (query.next()) {
        auto *a = new TActivite;
        litActivites(l, c, *a);
        AppendLoaded(a);
    }
}

// The positions are looked up again because they belong to the query passed in. The cast needs
// record to be a TActivite.
void TActivites::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    const TRowReader l(query);
    litActivites(l, TColonnesActivites(l), *static_cast<TActivite *>(record));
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
