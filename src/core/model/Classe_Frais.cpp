/*
 * Loads, rereads and writes the fees of one school year, and answers from the database how many
 * pupil lines charge a fee and what they should bring in. Rows become TFrais objects through one
 * reader, litListeFrais, shared by the full load and the rereading of a single record. A fee keeps
 * a pointer to its catalogue so that its own queries run on the catalogue's connection. Those
 * queries see stored FRAIS_ELEVE rows, not lines still waiting in memory to be saved.
 */
#include "core/model/Classe_Frais.h"


#include <QSqlError>

const QStringList &LibellesCiblesFrais()
{
    // The order must follow the CIBLE_ codes, since TYPE_FRAIS is the index: 1 (CIBLE_CLASSE)
    // gives "une ou plusieurs classes". The two lists below keep the same order.
    static const QStringList l{QStringLiteral("toute l'école"), QStringLiteral("une ou plusieurs classes"),
                               QStringLiteral("un ou plusieurs élèves")};
    return l;
}

const QStringList &SingulierCiblesFrais()
{
    static const QStringList l{QStringLiteral("l'école"), QStringLiteral("classe"), QStringLiteral("élève")};
    return l;
}

const QStringList &PlurielCiblesFrais()
{
    static const QStringList l{QStringLiteral("l'école"), QStringLiteral("classes"), QStringLiteral("élèves")};
    return l;
}

// ---------------------------------------------------------------- TFrais

std::unique_ptr<TQueryInternal> TFrais::requete() const
{
    // A fee not yet put in a catalogue has no Owner and falls back to a default-constructed query.
    return Owner ? std::make_unique<TQueryInternal>(Owner->Base()) : std::make_unique<TQueryInternal>();
}

int TFrais::CalculNbEleves() const
{
    auto q = requete();
    q->Execute(QStringLiteral("SELECT COUNT(*) FROM FRAIS_ELEVE WHERE LISTEFRAIS_ID = ?"), {ID});
    const int n = q->next() ? q->value(0).toInt() : 0;
    q->finish();
    return n;
}

const QStringList &TFrais::DonneEleves()
{
    // The list is emptied before reading and the flag drops only after the last row, so a read cut
    // short by an exception is started afresh by the next call instead of leaving half a list
    // marked as current.
    if (ElevesPerimes) {
        Eleves.clear();
        auto q = requete();
        q->setForwardOnly(true);
        // Sorted on an expression: the fee's rows come through its index, not a walk of the whole table.
        q->Execute(QStringLiteral("SELECT ELEVE_ID FROM FRAIS_ELEVE WHERE LISTEFRAIS_ID = ? ORDER BY FRAIS_ELEVE_ID + 0"),
                   {ID});
        while (q->next())
            Eleves << QString::number(q->value(0).toInt());
        q->finish();
        ElevesPerimes = false;
    }
    return Eleves;
}

// Multiplies the cost held in memory by the count of stored lines: a COUT of 25.00 charged on 12
// lines gives 300.00. A provisional fee returns zero before any query is run; otherwise each call
// costs one COUNT.
TMoney TFrais::CalculTotal() const
{
    if (FLG_PREVISIONNEL)
        return {};
    return COUT * CalculNbEleves();
}

// ------------------------------------------------------------ TListeFrais

TListeFrais::TListeFrais(int anneeScolaire) : AnneeScolaire(anneeScolaire)
{
    Create();
}

TListeFrais::TListeFrais(int anneeScolaire, const QSqlDatabase &db) : AnneeScolaire(anneeScolaire)
{
    Create(db);
}

TFrais *TListeFrais::AjouteFrais(TFrais *frais)
{
    // The owner is set before the fee enters the collection, so that its queries use this
    // catalogue's connection from then on.
    if (frais)
        frais->Owner = this;
    return Add(frais);
}

void TListeFrais::DefineSQL()
{
    SelectSQL = QStringLiteral("SELECT * FROM LISTE_FRAIS WHERE ANNEE_SCOLAIRE = ? ORDER BY LISTEFRAIS_ID");
    SelectParams = {AnneeScolaire};
    KeyField = QStringLiteral("LISTEFRAIS_ID");
    CounterName = QStringLiteral("LISTE_FRAIS");
    TableName = QStringLiteral("LISTE_FRAIS");
}

namespace {

// Positions of the columns, looked up once per query.
struct TColonnesListeFrais
{
    explicit TColonnesListeFrais(const TRowReader &r)
        : cListefraisId(r.Column("LISTEFRAIS_ID")),
          cLibelle(r.Column("LIBELLE")),
          cCout(r.Column("COUT")),
          cTypeFrais(r.Column("TYPE_FRAIS")),
          cFlgRecurent(r.Column("FLG_RECURENT")),
          cMois(r.Column("MOIS")),
          cFlgPrevisionnel(r.Column("FLG_PREVISIONNEL")),
          cFlgNonObligatoire(r.Column("FLG_NON_OBLIGATOIRE")),
          cFlgService(r.Column("FLG_SERVICE"))
    {
    }
    int cListefraisId, cLibelle, cCout, cTypeFrais, cFlgRecurent, cMois, cFlgPrevisionnel,
        cFlgNonObligatoire, cFlgService;
};

void litListeFrais(const TRowReader &r, const TColonnesListeFrais &c, TFrais &f)
{
    f.ID = r.Int(c.cListefraisId);
    f.LIBELLE = r.Text(c.cLibelle);
    f.COUT = r.Money(c.cCout);
    // A NULL target leaves the field untouched: a new object keeps its CIBLE_ECOLE default, while
    // a record being reread keeps the value it had.
    if (!r.IsNull(c.cTypeFrais))
        f.TYPE_FRAIS = quint8(r.Int(c.cTypeFrais));
    f.FLG_RECURENT = r.Flag(c.cFlgRecurent);
    f.MOIS = r.Int(c.cMois);
    f.FLG_PREVISIONNEL = r.Flag(c.cFlgPrevisionnel);
    f.FLG_NON_OBLIGATOIRE = r.Flag(c.cFlgNonObligatoire);
    f.FLG_SERVICE = r.Flag(c.cFlgService);
}

} // namespace

void TListeFrais::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader r(query);
    const TColonnesListeFrais c(r);
    while (query.next()) {
        auto *f = new TFrais;
        f->Owner = this;
        litListeFrais(r, c, *f);
        AppendLoaded(f);
    }
}

// Rereads one record in place. The query must already stand on its row, as next() is not called
// here; Owner and the cached pupil list are left as they were.
void TListeFrais::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    const TRowReader r(query);
    litListeFrais(r, TColonnesListeFrais(r), *static_cast<TFrais *>(record));
}

void TListeFrais::WriteItem(int index, TRowBuffer &row)
{
    const TFrais *f = Item(index);
    row.SetText(QStringLiteral("LIBELLE"), f->LIBELLE);
    row.SetInt(QStringLiteral("TYPE_FRAIS"), f->TYPE_FRAIS);
    row.SetMoney(QStringLiteral("COUT"), f->COUT);
    // Unlike the other yes/no columns, this one is stored 1 or 0.
    row.SetInt(QStringLiteral("FLG_RECURENT"), f->FLG_RECURENT ? 1 : 0);
    row.SetInt(QStringLiteral("MOIS"), f->MOIS);
    row.SetFlag(QStringLiteral("FLG_PREVISIONNEL"), f->FLG_PREVISIONNEL);
    row.SetFlag(QStringLiteral("FLG_NON_OBLIGATOIRE"), f->FLG_NON_OBLIGATOIRE);
    row.SetFlag(QStringLiteral("FLG_SERVICE"), f->FLG_SERVICE);
    // The year comes from the collection, not from the fee: a fee is stored under the year of the
    // catalogue that holds it.
    row.SetInt(QStringLiteral("ANNEE_SCOLAIRE"), AnneeScolaire);
}
