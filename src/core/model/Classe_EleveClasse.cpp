/*
 * Fills the list of assignments from a database or from a memory table, then answers questions
 * about one pupil from it. Database rows come from the SELECT set in DefineSQL and are decoded by
 * litAffectation; table rows are decoded in LoadFromDataSet, and both paths end in AppendLoaded.
 * Lookups by pupil share DonneAffectation and its index. AffecteClasse scans the list instead,
 * because it needs pupil and year together, and then stores through AjouteEleveClasse and Save.
 */
#include "core/model/Classe_EleveClasse.h"

#include "core/platform/MemoryTable.h"

// Both constants are set in the initializer list because DefineSQL reads AnneeScolaire. Loading
// runs inside this constructor, so virtual calls reach the overrides of this class and not those
// of a class derived from it. A table takes precedence even when a database is also given.
TElevesClasses::TElevesClasses(int anneeScolaire, const TMemoryTable *classes, const QSqlDatabase &db)
    : AnneeScolaire(anneeScolaire), HorsLigne(classes != nullptr)
{
    if (classes)
        CreateFromDataSet(classes);
    else if (db.isValid())
        Create(db);
    else
        Create();
}

void TElevesClasses::DefineSQL()
{
    SelectSQL = QStringLiteral("SELECT ELEVE_CLASSE_ID, ELEVE_ID, CLASSE, SOUS_CLASSE, "
                               "CODE_IMPLANTATION, ANNEE_SCOLAIRE FROM ELEVES_CLASSES");
    SelectParams.clear();
    // Filter and parameter are added together so that the placeholder has its value; a year of 0
    // or less adds neither.
    if (AnneeScolaire > 0) {
        SelectSQL += QStringLiteral(" WHERE ANNEE_SCOLAIRE = ?");
        SelectParams << AnneeScolaire;
    }
    // "The first assignment of a pupil" must not depend on the engine's storage order.
    SelectSQL += QStringLiteral(" ORDER BY ELEVE_CLASSE_ID");
    KeyField = QStringLiteral("ELEVE_CLASSE_ID");
    CounterName = QStringLiteral("ELEVES_CLASSES");
    TableName = QStringLiteral("ELEVES_CLASSES");
}

namespace {
// The columns in the order of the SELECT.
void litAffectation(const TRowReader &r, TEleveClasse &a)
{
    // Positions are fixed numbers: a column inserted in the middle of the SELECT in DefineSQL
    // shifts the later ones here, for loading and for ReadItem alike.
    a.ID = r.Int(0);
    a.ELEVE_ID = r.Int(1);
    a.CLASSE = r.Text(2);
    a.SOUS_CLASSE = r.Text(3);
    a.CODE_IMPLANTATION = r.Text(4);
    a.ANNEE_SCOLAIRE = r.Int(5);
}
} // namespace

void TElevesClasses::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader r(query);
    while (query.next()) {
        auto *a = new TEleveClasse;
        litAffectation(r, *a);
        AppendLoaded(a);
    }
}

// The query must already stand on a row, since nothing here advances it, and the record must be a
// TEleveClasse for the cast to hold.
void TElevesClasses::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    litAffectation(TRowReader(query), *static_cast<TEleveClasse *>(record));
}

void TElevesClasses::LoadFromDataSet()
{
    const TMemoryTable *t = DataSet();
    const int colEleve = t->IndexColonne(QStringLiteral("ELEVE_ID"));
    const int colClasse = t->IndexColonne(QStringLiteral("CLASSE"));
    const int colSousClasse = t->IndexColonne(QStringLiteral("SOUS_CLASSE"));
    for (int i = 0; i < t->NombreLignes(); ++i) {
        auto *a = new TEleveClasse;
        a->ELEVE_ID = t->Valeur(i, colEleve).toInt();
        a->CLASSE = t->Valeur(i, colClasse).toString();
        a->SOUS_CLASSE = t->Valeur(i, colSousClasse).toString();
        AppendLoaded(a);
    }
}

void TElevesClasses::WriteItem(int index, TRowBuffer &row)
{
    const TEleveClasse *a = Item(index);
    row.SetInt(QStringLiteral("ELEVE_ID"), a->ELEVE_ID);
    row.SetInt(QStringLiteral("ANNEE_SCOLAIRE"), a->ANNEE_SCOLAIRE);
    row.SetText(QStringLiteral("CLASSE"), a->CLASSE);
    row.SetText(QStringLiteral("CODE_IMPLANTATION"), a->CODE_IMPLANTATION);
    row.SetText(QStringLiteral("SOUS_CLASSE"), a->SOUS_CLASSE);
}

TEleveClasse *TElevesClasses::AjouteEleveClasse(TEleveClasse *affectation)
{
    if (AnneeScolaire > 0)
        affectation->ANNEE_SCOLAIRE = AnneeScolaire;
    return Add(affectation);
}

TEleveClasse *TElevesClasses::DonneAffectation(int eleveId) const
{
    // ELEVE_ID is set before an assignment is added and never changed after,
    // so a miss is a pupil without assignment and needs no rebuild.
    return m_parEleve.Trouve(*this, eleveId, [](const TEleveClasse *a) { return a->ELEVE_ID; }, false);
}

// Empty text can also come from an assignment whose class is empty; call DonneAffectation to tell
// that from a pupil without one.
QString TElevesClasses::DonneClasse(int eleveId) const
{
    const TEleveClasse *a = DonneAffectation(eleveId);
    return a ? a->CLASSE : QString();
}

QString TElevesClasses::DonneSousClasse(int eleveId) const
{
    const TEleveClasse *a = DonneAffectation(eleveId);
    return a ? a->SOUS_CLASSE : QString();
}

QString TElevesClasses::DonneImplantation(int eleveId) const
{
    const TEleveClasse *a = DonneAffectation(eleveId);
    return a ? a->CODE_IMPLANTATION : QString();
}

TEleveClasse *TElevesClasses::AffecteClasse(int eleveId, const QString &classe, const QString &sousClasse,
                                            const QString &codeImplantation, int anneeScolaire)
{
    // A collection of one year stores every assignment with that year; the
    // search uses the same year, or a second row would appear beside the first.
    const int annee = AnneeScolaire > 0 ? AnneeScolaire : anneeScolaire;
    // DonneAffectation is not enough here: in a collection of every year, a pupil with rows for
    // 2023 and 2024 needs the row of the year asked for. A row found is reused and so keeps its
    // key.
    TEleveClasse *affectation = nullptr;
    for (int i = 0; i < Count(); ++i) {
        TEleveClasse *a = Item(i);
        if (a->ELEVE_ID == eleveId && a->ANNEE_SCOLAIRE == annee)
            affectation = a;
    }
    if (!affectation)
        affectation = new TEleveClasse;
    affectation->ELEVE_ID = eleveId;
    affectation->CLASSE = classe;
    affectation->SOUS_CLASSE = sousClasse;
    affectation->CODE_IMPLANTATION = codeImplantation;
    affectation->ANNEE_SCOLAIRE = annee;
    AjouteEleveClasse(affectation);
    Save();
    return affectation;
}
