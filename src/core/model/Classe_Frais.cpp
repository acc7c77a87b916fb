#include "core/model/Classe_Frais.h"


#include <QSqlError>

const QStringList &LibellesCiblesFrais()
{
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

void TListeFrais::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader r(query);
    const int cListefraisId = r.Column("LISTEFRAIS_ID");
    const int cLibelle = r.Column("LIBELLE");
    const int cCout = r.Column("COUT");
    const int cTypeFrais = r.Column("TYPE_FRAIS");
    const int cFlgRecurent = r.Column("FLG_RECURENT");
    const int cMois = r.Column("MOIS");
    const int cFlgPrevisionnel = r.Column("FLG_PREVISIONNEL");
    const int cFlgNonObligatoire = r.Column("FLG_NON_OBLIGATOIRE");
    const int cFlgService = r.Column("FLG_SERVICE");
    while (query.next()) {
        auto *f = new TFrais;
        f->Owner = this;
        f->ID = r.Int(cListefraisId);
        f->LIBELLE = r.Text(cLibelle);
        f->COUT = r.Money(cCout);
        if (!r.IsNull(cTypeFrais))
            f->TYPE_FRAIS = quint8(r.Int(cTypeFrais));
        f->FLG_RECURENT = r.Flag(cFlgRecurent);
        f->MOIS = r.Int(cMois);
        f->FLG_PREVISIONNEL = r.Flag(cFlgPrevisionnel);
        f->FLG_NON_OBLIGATOIRE = r.Flag(cFlgNonObligatoire);
        f->FLG_SERVICE = r.Flag(cFlgService);
        AppendLoaded(f);
    }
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
    row.SetInt(QStringLiteral("ANNEE_SCOLAIRE"), AnneeScolaire);
}
