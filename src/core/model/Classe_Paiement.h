#pragma once
// Monthly services payments (PAIEMENTS): a row says that the services of one
// school month of a pupil are paid, with the amount due when it was marked.
// The system writes only type 7; the add rules of five older kinds are kept
// for rows the table may still hold.
#include "core/model/Distributor.h"
#include "core/model/Money.h"

#include <QHash>
#include <vector>

enum : int {
    PAIEMENT_NON_PAYE = 0,      // in-memory placeholder of an unpaid month, never stored
    PAIEMENT_SERVICES_MOIS = 7, // the services of month MOIS are paid
};

class TPaiement : public TBaseObject
{
public:
    int ELEVE_ID = 0;
    int TYPE_PAIEMENT = PAIEMENT_NON_PAYE;
    int MOIS = 0;  // calendar month of the school month
    int ANNEE = 0; // the school year for rows made by the system
    TMoney MONTANT;
};

class TPaiements : public TDistributorOf<TPaiement>
{
public:
    explicit TPaiements(int anneeScolaire);
    TPaiements(int anneeScolaire, const QSqlDatabase &db);

    const int AnneeScolaire;

    TPaiement *DonnePaiement(int i) const { return Item(i); }
    void SupprimePaiement(TPaiement *paiement);
    // Applies the add rule of the payment's type. Returns the payment kept: the
    // given one when added, the existing row when it took the new amount (the
    // given object is then freed), nullptr when nothing was added (the caller
    // keeps its object).
    TPaiement *AjoutePaiement(TPaiement *paiement);
    TPaiement *AjoutePaiementServices(TPaiement *paiement);
    TPaiement *TrouvePaiementServices(int eleveId, int mois) const;
    TMoney DonneMontantServices(int eleveId, int mois) const;
    TMoney CalculTotalServices(int eleveId) const;
    // Marks a month unpaid: the referenced row is removed (deleted at the next
    // save) and the reference points to an unsaved type-0 copy, owned by the caller.
    void RemplaceParCopie(TPaiement *&paiement);

    // The base operations, keeping the per-pupil index in step.
    TPaiement *Add(TPaiement *p) { m_indexPerime = true; return TDistributorOf::Add(p); }
    void Remove(TPaiement *p) { m_indexPerime = true; TDistributorOf::Remove(p); }
    void Detach(TPaiement *p) { m_indexPerime = true; TDistributor::Detach(p); }

protected:
    void WriteItem(int index, TRowBuffer &row) override;
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;
    void AfterItemReread(TBaseObject *record, bool present) override;
    // One services payment per pupil, month and school year is held by a
    // unique index: the month paid on another workstation is read in place
    // of the one refused.
    QString DuplicateMessage(const TBaseObject *record) const override;
    void AfterDuplicate(TBaseObject *record) override;

private:
    // The rows of each pupil, in collection order, so that one pupil's questions
    // never walk the other pupils' rows.
    const std::vector<TPaiement *> &lignesEleve(int eleveId) const;
    TPaiement *premier(int eleveId, int type, int mois, bool toutMois) const;

    mutable QHash<int, std::vector<TPaiement *>> m_parEleve;
    mutable bool m_indexPerime = true;
    mutable int m_nbIndexe = -1;
};
