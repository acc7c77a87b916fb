#pragma once
// Bank statement lines (EXTRAITS) of one school year: who paid, when, how much,
// with which communication and from which account. The import tests each new
// line against this year's and the previous year's lines before storing it.
#include "core/model/Distributor.h"
#include "core/model/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>
#include <vector>

enum : int { RESPONSABLE_AUCUN = 0, RESPONSABLE_1 = 1, RESPONSABLE_2 = 2 };

class TExtrait : public TBaseObject
{
public:
    QString DONNEUR_ORDRE;
    QDate DATE_VIREMENT;
    TMoney MONTANT;
    QString COMMUNICATION;
    QString NUM_CPT_DONNEUR;
    bool FLG_IGNORE = false;
    bool VuAnneePrecedente = false; // in memory only
    int TYPE_RESPONSABLE = RESPONSABLE_AUCUN;
};

// Upper-cases the letters a to z only; accented letters and every other
// character are left as they are, so that "é" and "É" stay different.
QString MajusculesAZ(const QString &texte);
// The duplicate test: same payer, date, amount, communication and account, the
// three texts compared after MajusculesAZ.
bool ExtraitsIdentiques(const TExtrait &a, const TExtrait &b);

// The key of the duplicate test: two lines are identical exactly when their keys are equal.
QString CleExtrait(const TExtrait &ligne);

class TExtraits;

// The duplicate test of a whole file against stored lines, in one pass: each
// stored line matches at most one row, so that the n-th of several identical
// rows of a file is matched with the n-th identical stored line and two real,
// identical payments of one day are never taken for one when exports overlap.
// The stored lines are indexed once: a row costs the same however many lines
// the year holds.
class TRapprochementExtraits
{
public:
    explicit TRapprochementExtraits(const TExtraits &lignes);
    // The next stored line identical to the given one not matched yet; nullptr when none.
    TExtrait *Prend(const TExtrait &ligne);

private:
    QHash<QString, QList<TExtrait *>> m_parCle;
    QHash<QString, int> m_pris;
};

class TExtraits : public TDistributorOf<TExtrait>
{
public:
    explicit TExtraits(int anneeScolaire);
    TExtraits(int anneeScolaire, const QSqlDatabase &db);
    ~TExtraits() override;

    const int AnneeScolaire;
    QSqlDatabase Base() const { return Database(); }

    TExtrait *DonneExtrait(int i) const { return Item(i); }
    TExtrait *TrouveExtrait(int id) const { return FindById(id); }
    TExtrait *AjouteExtrait(TExtrait *ligne) { return Add(ligne); }

    // First line of this year identical to the given one, nullptr when none.
    TExtrait *TrouveIdentique(const TExtrait &ligne) const;
    // The same among the lines of the previous school year (loaded on the first
    // call and kept); the line found is marked VuAnneePrecedente.
    TExtrait *TrouveAnneePrecedente(const TExtrait &ligne);
    TExtraits *ExtraitsPrecedents() const { return m_precedents.get(); }
    // The lines of the previous school year, loaded on the first call and kept.
    TExtraits &DonneExtraitsPrecedents();
    // The lines of the next school year (those moved there from this one),
    // loaded on the first call and kept.
    TExtraits &DonneExtraitsSuivants();

    // How many lines of this year identical to the given one the database
    // holds now (read inside the transaction open on the connection, if any).
    int CompteIdentiquesEnBase(const TExtrait &ligne) const;

    // Earliest and latest transfer date; both invalid when there is no line.
    bool DonnePeriode(QDate &premier, QDate &dernier) const;

    // Moves a line to another school year at once, then takes it out of this
    // collection without deleting its row. The line object stays valid (kept
    // aside by the collection) until the collection is freed; its ID is -1.
    // The other years' lines are read again on their next use.
    void ChangeAnnee(TExtrait *ligne, int annee);

protected:
    void WriteItem(int index, TRowBuffer &row) override;
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;

private:
    std::unique_ptr<TExtraits> m_precedents;
    std::unique_ptr<TExtraits> m_suivants;
    std::vector<std::unique_ptr<TExtrait>> m_detaches;
};
