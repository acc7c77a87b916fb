#pragma once
// How a cash payment into a meal account was handed over: the number of notes
// and coins of each value (DETAIL_PAIEMENT_LIQUIDE, one row per payment at most).
#include "core/model/IndexPremier.h"
#include "core/model/Money.h"
#include "core/model/Transaction.h"

#include <array>

class TDetailPaiementLiquide : public TBaseObject
{
public:
    int REPAS_PAIEMENT_ID = -1;
    int TOT_100_EUROS = 0;
    int TOT_50_EUR = 0;
    int TOT_20_EUR = 0;
    int TOT_10_EUR = 0;
    int TOT_5_EUR = 0;
    int TOT_2_EUR = 0;
    int TOT_1_EUR = 0;
    int TOT_50_CNT = 0;
    int TOT_20_CNT = 0;
    int TOT_10_CNT = 0;
    int TOT_5_CNT = 0;
    int TOT_2_CNT = 0;
    int TOT_1_CNT = 0;

    // One denomination: its column, its count and its value in cents.
    struct TCoupure
    {
        const char *Colonne;
        int TDetailPaiementLiquide::*Nombre;
        int Cents;
    };
    // The thirteen denominations, from the 100 euro note to the 1 cent coin.
    static const std::array<TCoupure, 13> &Coupures();

    // The amount handed over as the cash desk adds it up: in floating point,
    // denomination by denomination from the largest.
    double CalculMontant() const;
    // The same amount, exact.
    TMoney Total() const;
    void CopieValeurs(const TDetailPaiementLiquide &autre);
};

// Every breakdown ever stored.
class TDetailPaiementsLiquides : public TDistributorRestaurable<TDetailPaiementLiquide>
{
public:
    TDetailPaiementsLiquides();

    TDetailPaiementLiquide *DonneDetail(int index) const { return Item(index); }
    TDetailPaiementLiquide *AjouteDetail(TDetailPaiementLiquide *detail) { return Add(detail); }
    // The first breakdown of a payment in list order; nullptr when none.
    // Through an index by payment: every breakdown ever stored is held.
    TDetailPaiementLiquide *TrouveDetailPaiement(int repasPaiementId) const;
    // A breakdown already held whose payment is changed in place is found
    // under the new payment only after this.
    void InvalideIndex() { m_parPaiement.Invalide(); }

protected:
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;
    void WriteItem(int index, TRowBuffer &row) override;

private:
    TIndexPremier<TDetailPaiementLiquide, int> m_parPaiement;
};
