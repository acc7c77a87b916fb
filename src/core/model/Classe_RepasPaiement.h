#pragma once
// Payments into the pupils' meal accounts (REPAS_PAIEMENT). The amount is held
// in floating point, as the cash desk adds up notes and coins, and stored
// rounded to the 1/10000; an account total is the floating-point sum of the
// payments, rounded once.
#include "core/model/Classe_DetailPaiementLiquide.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <memory>
#include <vector>

// Kinds of payment into a meal account.
enum TTypeDepot : quint8 {
    DEPOT_LIQUIDE = 0,     // "Paiement liquide"
    DEPOT_VIREMENT = 1,    // "Virement"
    DEPOT_EN_LIGNE = 2,    // "Paiement en ligne"
    DEPOT_BANCONTACT = 3,  // "Bancontact"
    DEPOT_BORNE = 4,       // "Borne"
};
QString LibelleTypeDepot(quint8 type);

class TRepasPaiements;

class TRepasPaiement : public TBaseObject
{
public:
    TRepasPaiements *Owner = nullptr;
    int ELEVE_ID = 0;
    double MONTANT = 0;
    quint8 TYPE_PAIEMENT = DEPOT_LIQUIDE;
    QDate DATE_PAIEMENT;
    QString REMARQUE;
    int EXTRAIT_ID = 0;
    int PERSONNEL_ID = 0;

    // Gives the breakdown this payment's key and stores it. Refused (false,
    // nothing stored) while the payment has no key. When it is not stored, a
    // new breakdown is not kept: the caller owns it again.
    bool AttacheDetailLiquide(TDetailPaiementLiquide *detail);
    TDetailPaiementLiquide *DonneDetailLiquide() const;
    void CopieValeurs(const TRepasPaiement &autre);
};

// All pupils' payments of a window widened by 500 days on each side, and every
// cash breakdown.
class TRepasPaiements : public TDistributorRestaurable<TRepasPaiement>
{
public:
    TRepasPaiements(const QDate &debut, const QDate &fin);

    // The window of school year N: 1 August N to 30 June N+1.
    static QPair<QDate, QDate> FenetreAnnee(int anneeScolaire);
    static std::unique_ptr<TRepasPaiements> PourAnneeScolaire(int anneeScolaire);
    // The days an account total of school year N counts: 1 September N-1 to 30 June N+2.
    static QPair<QDate, QDate> PeriodeTotal(int anneeScolaire);

    const QDate DateDebut;
    const QDate DateFin;
    TDetailPaiementsLiquides &DetailsLiquides() const { return *m_details; }

    TRepasPaiement *DonnePaiement(int index) const { return Item(index); }
    TRepasPaiement *AjoutePaiement(TRepasPaiement *paiement);
    // Adds the breakdown to DetailsLiquides and saves them. Refused (false,
    // nothing stored) for a breakdown of no payment (key -1); false too when
    // it could not get its own key. A new breakdown that was not stored is
    // not kept (the caller owns it again), also when the database refuses it.
    bool EnregistreDetailLiquide(TDetailPaiementLiquide *detail);

    // Stores a payment and its breakdown in one transaction: both or neither.
    // On failure the records in memory are as stored: a new payment or
    // breakdown is out of its collection again (the caller owns it), a stored
    // one takes back its row's values. False when a key could not be taken
    // (the user has been told); throws EDistributor on a database failure.
    bool EnregistrePaiementLiquide(TRepasPaiement *paiement, TDetailPaiementLiquide *detail);

    // A pupil's account total for school year N.
    TMoney CalculTotalPaiementsRepas(int eleveId, int anneeScolaire) const;
    // A pupil's payments dated from debut to fin, both included.
    TMoney CalculPaiementsRepasPeriode(int eleveId, const QDate &debut, const QDate &fin) const;
    // The first payment of the pupil dated exactly that day.
    TRepasPaiement *TrouvePaiementRepasJour(int eleveId, const QDate &date) const;
    // The first cash payment (kind 0) of the pupil dated exactly that day: the
    // one the cash desk may change; a payment of another kind is never its.
    TRepasPaiement *TrouvePaiementLiquideJour(int eleveId, const QDate &date) const;
    // A payment whose pupil, day or amount is changed in place outside this
    // collection's writes is found and summed anew only after this (nothing
    // in the program does so; added, removed and written payments are
    // followed by themselves).
    void InvalideIndex() const { m_compteIndexe = -1; }

    // Whether an amount fits MONTANT (DECIMAL(10,4)) once rounded; else the
    // French reason.
    static QString ControleMontant(double montant);

protected:
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;
    void WriteItem(int index, TRowBuffer &row) override;

    void AfterItemSaved(int index) override;

private:
    // A pupil's payments in list order, and the same by day, so that sums and
    // lookups walk the pupil's few payments, not the whole window, and still
    // add and find in the list's order; the account total is kept once
    // summed, until one of the pupil's payments is added or written. Rebuilt
    // when the list did more than grow at its end.
    struct TIndexEleve
    {
        std::vector<TRepasPaiement *> Paiements;
        bool TotalConnu = false;
        int AnneeTotal = 0;
        TMoney Total;
    };
    void metAJourIndex() const;
    const TIndexEleve *indexEleve(int eleveId) const;
    const std::vector<TRepasPaiement *> &paiementsJour(int eleveId, const QDate &date) const;
    void oublieTotal(int eleveId) const;
    static quint64 cleJour(int eleveId, const QDate &date);

    std::unique_ptr<TDetailPaiementsLiquides> m_details;
    mutable QHash<int, TIndexEleve> m_parEleve;
    mutable QHash<quint64, std::vector<TRepasPaiement *>> m_parEleveJour;
    mutable int m_compteIndexe = -1;
    mutable quint64 m_retraitsIndexes = 0;
};
