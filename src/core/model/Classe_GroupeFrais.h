#pragma once
// Payment groups (GROUPE_FRAIS): named groups a pupil's fee lines can be
// attached to, so that the payments collected for one purpose can be listed
// per pupil. They belong to no school year.
#include "core/model/Distributor.h"
#include "core/model/Money.h"

#include <QPair>
#include <QVector>
#include <memory>
#include <vector>

// One fee line attached to a group, as the statistics list it.
class TGroupeFraisDetailPaiement
{
public:
    int ELEVE_ID = 0;
    QString REMARQUE;
    TMoney MONTANT_VERSE;
};

// A list of texts each naming an object (REMARQUE -> detail, LIBELLE -> group ...).
template<typename T>
using TListeNommee = QVector<QPair<QString, T *>>;

class TGroupesFrais;

class TGroupeFrais : public TBaseObject
{
public:
    QString LIBELLE;

    // The pupil's details in this group (REMARQUE -> detail), in the order the
    // rows were read; returns their number. Every fee line of the group is read
    // once, all school years, and kept until VideCache.
    int ChargeDetailsEleve(TListeNommee<const TGroupeFraisDetailPaiement> &liste, int eleveId);
    TMoney CalculTotalVerseEleve(int eleveId);
    void VideCache();
    bool CacheValide() const { return m_cacheValide; }

    TListeNommee<const TGroupeFraisDetailPaiement> Details;
    TGroupesFrais *Owner = nullptr;

private:
    void chargeCache();

    bool m_cacheValide = false;
    std::vector<std::unique_ptr<TGroupeFraisDetailPaiement>> m_details;
};

class TGroupesFrais : public TDistributorOf<TGroupeFrais>
{
public:
    TGroupesFrais();
    explicit TGroupesFrais(const QSqlDatabase &db);

    TGroupeFrais *DonneGroupe(int i) const { return Item(i); }
    TGroupeFrais *TrouveGroupe(int id) const { return FindById(id); }
    TGroupeFrais *AjouteGroupe(TGroupeFrais *groupe);
    void SupprimeGroupe(TGroupeFrais *groupe) { Remove(groupe); }
    // Every group in collection order, LIBELLE -> group; returns 0.
    int RemplitListe(TListeNommee<TGroupeFrais> &liste) const;
    void VideCaches();

    QSqlDatabase Base() const { return Database(); }

protected:
    void WriteItem(int index, TRowBuffer &row) override;
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;
};
