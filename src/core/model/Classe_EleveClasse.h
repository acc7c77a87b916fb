#pragma once
// Class assignments: for each school year, the class, sub-class and site of a
// pupil. The pupil collection of a year owns the assignments of that year and
// builds its in-memory classes from them.
#include "core/model/Distributor.h"
#include "core/model/IndexPremier.h"

#include <QSqlDatabase>
#include <QString>

class TMemoryTable;

class TEleveClasse : public TBaseObject
{
public:
    int ELEVE_ID = 0;
    QString CLASSE;
    QString SOUS_CLASSE;
    QString CODE_IMPLANTATION;
    int ANNEE_SCOLAIRE = 0;
};

class TElevesClasses : public TDistributorOf<TEleveClasse>
{
public:
    // The assignments of a school year (0: every year) from the database, or,
    // when a table is given, from the tablet's class table (ELEVE_ID, CLASSE,
    // SOUS_CLASSE): those have no key, no site and year 0, and cannot be saved.
    explicit TElevesClasses(int anneeScolaire, const TMemoryTable *classes = nullptr,
                            const QSqlDatabase &db = QSqlDatabase());

    const int AnneeScolaire;
    const bool HorsLigne;

    TEleveClasse *DonneEleveClasse(int position) const { return Item(position); }
    // Adds an assignment; in a collection of one year it takes that year.
    TEleveClasse *AjouteEleveClasse(TEleveClasse *affectation);

    // The first assignment of a pupil in list order, nullptr when none. Constant time.
    TEleveClasse *DonneAffectation(int eleveId) const;
    // Its class, sub-class and site code; empty text when the pupil has none.
    QString DonneClasse(int eleveId) const;
    QString DonneSousClasse(int eleveId) const;
    QString DonneImplantation(int eleveId) const;

    // Records the pupil's class of a school year and saves at once. The year
    // used to find the assignment is the one it is stored with (the collection's
    // year when it holds one year), so a pupil never gets a second assignment
    // in a year. Returns the assignment.
    TEleveClasse *AffecteClasse(int eleveId, const QString &classe, const QString &sousClasse,
                                const QString &codeImplantation, int anneeScolaire);

protected:
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;
    void LoadFromDataSet() override;
    void WriteItem(int index, TRowBuffer &row) override;

private:
    TIndexPremier<TEleveClasse, int> m_parEleve;
};
