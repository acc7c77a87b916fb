/*
 * Stores how many notes and coins made up a cash payment and works out the amount. The table
 * returned by Coupures links each denomination's column, count and value in cents; totals,
 * copying, reading and writing all loop over it. The collection finds a breakdown by its payment
 * through an index, which InvalideIndex must reset when a held breakdown moves to another payment.
 */
#include "core/model/Classe_DetailPaiementLiquide.h"

using TDetail = TDetailPaiementLiquide;

// The order is part of the contract: CalculMontant pairs its factors with these entries by index,
// and so does TColonnesDetail with its positions. A denomination added or moved here must be
// matched there.
const std::array<TDetail::TCoupure, 13> &TDetail::Coupures()
{
    static const std::array<TCoupure, 13> coupures = {{
        {"TOT_100_EUROS", &TDetail::TOT_100_EUROS, 10000},
        {"TOT_50_EUR", &TDetail::TOT_50_EUR, 5000},
        {"TOT_20_EUR", &TDetail::TOT_20_EUR, 2000},
        {"TOT_10_EUR", &TDetail::TOT_10_EUR, 1000},
        {"TOT_5_EUR", &TDetail::TOT_5_EUR, 500},
        {"TOT_2_EUR", &TDetail::TOT_2_EUR, 200},
        {"TOT_1_EUR", &TDetail::TOT_1_EUR, 100},
        {"TOT_50_CNT", &TDetail::TOT_50_CNT, 50},
        {"TOT_20_CNT", &TDetail::TOT_20_CNT, 20},
        {"TOT_10_CNT", &TDetail::TOT_10_CNT, 10},
        {"TOT_5_CNT", &TDetail::TOT_5_CNT, 5},
        {"TOT_2_CNT", &TDetail::TOT_2_CNT, 2},
        {"TOT_1_CNT", &TDetail::TOT_1_CNT, 1},
    }};
    return coupures;
}

// Binary floating point cannot hold 0.1 exactly, so the result can differ from Total in its last
// digits: three 10 cent coins give slightly more than 0.3 here and exactly 30 cents there.
// Changing the order of the additions can change the rounding.
double TDetail::CalculMontant() const
{
    // The factors as the desk writes them (0.5, 0.2, ...), not cents / 100.
    static const double facteurs[13] = {100, 50, 20, 10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01};
    double montant = 0;
    for (std::size_t i = 0; i < Coupures().size(); ++i)
        montant += facteurs[i] * this->*Coupures()[i].Nombre;
    return montant;
}

TMoney TDetail::Total() const
{
    TMoney total;
    // Widened to 64 bits before the multiplication: 300000 notes of 100 euros make 3000000000
    // cents, more than a 32-bit int can hold.
    for (const TCoupure &c : Coupures())
        total += TMoney::FromCents(std::int64_t(c.Cents) * (this->*c.Nombre));
    return total;
}

// Copies the payment link and the counts but not the ID, so the target remains its own record.
void TDetail::CopieValeurs(const TDetail &autre)
{
    REPAS_PAIEMENT_ID = autre.REPAS_PAIEMENT_ID;
    for (const TCoupure &c : Coupures())
        this->*c.Nombre = autre.*c.Nombre;
}

namespace {

struct TColonnesDetail
{
    explicit TColonnesDetail(const TRowReader &r)
        : Id(r.Column("DETAIL_PAIEMENT_LIQUIDE_ID")), Paiement(r.Column("REPAS_PAIEMENT_ID"))
    {
        for (std::size_t i = 0; i < TDetail::Coupures().size(); ++i)
            Nombres[i] = r.Column(TDetail::Coupures()[i].Colonne);
    }
    int Id, Paiement;
    // One position per denomination, in the order of Coupures; the size has to follow that table.
    int Nombres[13];
};

void litDetail(const TRowReader &r, const TColonnesDetail &c, TDetail &d)
{
    d.ID = r.Int(c.Id);
    d.REPAS_PAIEMENT_ID = r.Int(c.Paiement);
    for (std::size_t i = 0; i < TDetail::Coupures().size(); ++i)
        d.*TDetail::Coupures()[i].Nombre = r.Int(c.Nombres[i]);
}

} // namespace

TDetailPaiementsLiquides::TDetailPaiementsLiquides()
{
    // Every breakdown ever stored is held, and they are written one at a time.
    SuiviEcritures = true;
    Create();
}

void TDetailPaiementsLiquides::DefineSQL()
{
    SelectSQL = QStringLiteral("SELECT * FROM DETAIL_PAIEMENT_LIQUIDE");
    SelectParams.clear();
    KeyField = QStringLiteral("DETAIL_PAIEMENT_LIQUIDE_ID");
    CounterName = QStringLiteral("DETAIL_PAIEMENT_LIQUIDE");
    TableName = QStringLiteral("DETAIL_PAIEMENT_LIQUIDE");
}

void TDetailPaiementsLiquides::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader r(query);
    const TColonnesDetail c(r);
    while (query.next()) {
        auto *d = new TDetail;
        litDetail(r, c, *d);
        AppendLoaded(d);
    }
}

// Overwrites the ID, the payment and the counts of the given record, which must be a TDetail. The
// index by payment is not reset here.
void TDetailPaiementsLiquides::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    auto &rec = *static_cast<TDetail *>(record);
    const TRowReader r(query);
    litDetail(r, TColonnesDetail(r), rec);
}

void TDetailPaiementsLiquides::WriteItem(int index, TRowBuffer &row)
{
    const TDetail *d = Item(index);
    row.SetInt(QStringLiteral("REPAS_PAIEMENT_ID"), d->REPAS_PAIEMENT_ID);
    for (const TDetail::TCoupure &c : TDetail::Coupures())
        row.SetInt(QLatin1String(c.Colonne), d->*c.Nombre);
}

TDetail *TDetailPaiementsLiquides::TrouveDetailPaiement(int repasPaiementId) const
{
    // A payment without breakdown (any kind but cash) is a plain miss: no
    // rebuild for it. A key changed in place is followed by InvalideIndex.
    return m_parPaiement.Trouve(*this, repasPaiementId, [](const TDetail *d) { return d->REPAS_PAIEMENT_ID; }, false);
}
