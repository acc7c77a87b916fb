#pragma once
// The fee catalogue of a school year (LISTE_FRAIS): what the school charges,
// to whom, in which month, and whether a fee is provisional, optional or a
// service. Each fee is charged to pupils through their fee lines.
#include "core/model/Distributor.h"
#include "core/model/Money.h"

#include <QStringList>

// Whom a fee concerns (TYPE_FRAIS).
enum : quint8 { CIBLE_ECOLE = 0, CIBLE_CLASSE = 1, CIBLE_ELEVE = 2 };

// Labels of the three targets for the fee editor, indexed by the code.
const QStringList &LibellesCiblesFrais();   // the choice list
const QStringList &SingulierCiblesFrais();  // "l'école", "classe", "élève"
const QStringList &PlurielCiblesFrais();    // "l'école", "classes", "élèves"

class TListeFrais;

class TFrais : public TBaseObject
{
public:
    QString LIBELLE;
    bool FLG_RECURENT = false; // kept and stored, read by no computation
    TMoney COUT;
    int MOIS = 0; // 1..12, 0 = none
    quint8 TYPE_FRAIS = CIBLE_ECOLE;
    bool FLG_PREVISIONNEL = false;
    bool FLG_NON_OBLIGATOIRE = false;
    bool FLG_SERVICE = false;

    // Number of fee lines charging this fee, all school years, read each time.
    int CalculNbEleves() const;
    // ELEVE_ID of every fee line of this fee (as texts, duplicates kept), read
    // once and kept until InvalideEleves.
    const QStringList &DonneEleves();
    void InvalideEleves() { ElevesPerimes = true; }
    // Expected total: 0 for a provisional fee, else count of lines x cost.
    TMoney CalculTotal() const;

    QStringList Eleves;
    bool ElevesPerimes = true;
    TListeFrais *Owner = nullptr; // the catalogue holding the fee (its connection)

private:
    std::unique_ptr<TQueryInternal> requete() const;
};

class TListeFrais : public TDistributorOf<TFrais>
{
public:
    explicit TListeFrais(int anneeScolaire);
    TListeFrais(int anneeScolaire, const QSqlDatabase &db);

    const int AnneeScolaire;

    TFrais *DonneFrais(int i) const { return Item(i); }
    TFrais *TrouveFrais(int id) const { return FindById(id); }
    TFrais *AjouteFrais(TFrais *frais);
    void SupprimeFrais(TFrais *frais) { Remove(frais); }
    // Writes every change; true once written (a failure raises EDistributor).
    bool Enregistre() { return Save(); }

    QSqlDatabase Base() const { return Database(); }

protected:
    void WriteItem(int index, TRowBuffer &row) override;
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;
};
