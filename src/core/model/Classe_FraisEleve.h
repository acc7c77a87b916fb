#pragma once
// A pupil's fee lines of one school year (FRAIS_ELEVE): lines charging a fee of
// the catalogue, with what was paid on them, and free lines (no catalogue fee)
// recording a payment, a deposit or another amount with their own text and
// month. The totals answered here feed balances, invoices and certificates.
#include "core/model/Classe_GroupeFrais.h" // TListeNommee
#include "core/model/Distributor.h"
#include "core/model/Money.h"

#include <QDate>

class TFrais;
class TListeFrais;
class TAllFraisEleve;

// Payment family of a line (TYPE_FAMILLE_FRAIS).
enum : int { VERSEMENT_GENERAL = 0, VERSEMENT_FRAIS = 1, VERSEMENT_SERVICES = 2 };
// "Type de paiement:" labels, indexed by the family.
const QStringList &LibellesFamillesVersement();

class TFraisEleve : public TBaseObject
{
public:
    explicit TFraisEleve(TAllFraisEleve *owner = nullptr) : Owner(owner) {}

    TAllFraisEleve *Owner;
    int LISTEFRAIS_ID = 0; // below 1 = free line
    QString REMARQUE;
    TMoney MONTANT_VERSE;
    QDate DATE_VERSEMENT; // invalid = none
    int MOIS = 0;         // month a free line is booked to, 0 = none
    int EXTRAIT_ID = 0;   // statement line that paid it, 0 = none
    int TYPE_FAMILLE_FRAIS = VERSEMENT_GENERAL;
    int GROUPE_FRAIS_ID = 0; // below 1 = none

    // The catalogue fee of the line; nullptr for a free line, a line without
    // owner or catalogue, or a fee missing from the catalogue.
    const TFrais *Frais() const;

    int DonneMoisFrais() const;
    QString DonneLibelleFrais() const;
    bool EstPrevisionnel() const;
    bool EstNonObligatoire() const;
    bool EstService() const;
    TMoney DonneCoutFrais() const;
    bool EstPaye() const { return MONTANT_VERSE == DonneCoutFrais(); }
    void EffacePaiement() { MONTANT_VERSE = TMoney(); }
    void MarquePaye() { MONTANT_VERSE = DonneCoutFrais(); }
    bool EstLigneLibre() const { return LISTEFRAIS_ID < 1; }
};

class TAllFraisEleve : public TDistributorOf<TFraisEleve>
{
public:
    TAllFraisEleve(int eleveId, int anneeScolaire, const TListeFrais *catalogue);
    TAllFraisEleve(int eleveId, int anneeScolaire, const TListeFrais *catalogue, const QSqlDatabase &db);

    int EleveID; // changed only by FixeEleve
    const int AnneeScolaire;
    const TListeFrais *const Catalogue; // not owned

    // Lines made for a pupil not yet stored: they belong to the key it got since.
    void FixeEleve(int eleveId);

    TFraisEleve *DonneLigne(int i) const { return Item(i); }
    TFraisEleve *AjouteLigne(TFraisEleve *ligne);
    void SupprimeLigne(TFraisEleve *ligne) { Remove(ligne); }

    TFraisEleve *TrouveParFrais(int fraisId) const;
    bool UtiliseExtrait(int extraitId) const;
    // Every free line in collection order, REMARQUE -> line; returns their number.
    int RemplitLignesLibres(TListeNommee<TFraisEleve> &liste) const;

    // Year totals.
    TMoney CalculTotalDu() const;
    TMoney CalculTotalObligatoire() const;
    TMoney CalculTotalNonObligatoire() const;
    TMoney CalculTotalVerse() const;
    TMoney CalculSolde() const { return CalculTotalVerse() - CalculTotalDu(); }

    // Period and month totals; bounds are inclusive, and a line's month is
    // always taken in this collection's school year.
    TMoney CalculDuPeriode(const QDate &debut, const QDate &fin) const;
    TMoney CalculServicesPeriode(const QDate &debut, const QDate &fin) const;
    TMoney CalculDuMois(const QDate &debut, const QDate &fin) const;
    TMoney CalculVerseMois(const QDate &debut, const QDate &fin) const;
    TMoney CalculSoldeMois(int mois, int annee) const;
    TMoney CalculVersementsLibresPeriode(const QDate &debut, const QDate &fin) const;
    // Paid from September up to and including the school month holding the date.
    TMoney CalculCumulVerse(int annee, const QDate &date) const;

protected:
    void WriteItem(int index, TRowBuffer &row) override;
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;

private:
    TMoney sommeDuPeriode(const QDate &debut, const QDate &fin, bool servicesSeulement) const;
};
