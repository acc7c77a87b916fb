/*
 * Holds the payments of one school year and answers questions about one pupil's months. Rows are
 * loaded in key order, and a per-pupil index over them is rebuilt on the first question after a
 * change. Adding goes through a rule chosen by the payment's type, which decides whether the given
 * object is added, refused or merged into a held row. When the database refuses a services payment
 * as a duplicate, the refused record takes over the stored row. Changes made here must mark the
 * index stale, because it holds plain pointers to the rows.
 */
#include "core/model/Classe_Paiement.h"

#include "core/toolbox/ToolBox.h"

#include <algorithm>


TPaiements::TPaiements(int anneeScolaire) : AnneeScolaire(anneeScolaire)
{
    // Create runs in this body and not in a base constructor, so the overrides of this class are
    // already in force and AnneeScolaire, which DefineSQL binds, is set.
    Create();
}

TPaiements::TPaiements(int anneeScolaire, const QSqlDatabase &db) : AnneeScolaire(anneeScolaire)
{
    Create(db);
}

// The returned reference points into the index and holds only until the next rebuild, so a caller
// must not change the collection while walking it.
const std::vector<TPaiement *> &TPaiements::lignesEleve(int eleveId) const
{
    // The count is compared as well as the flag, so a row added or removed without setting the
    // flag still causes a rebuild. A change that leaves the count alone, such as a new ELEVE_ID,
    // needs the flag.
    if (m_indexPerime || m_nbIndexe != Count()) {
        m_parEleve.clear();
        for (int i = 0; i < Count(); ++i)
            m_parEleve[Item(i)->ELEVE_ID].push_back(Item(i));
        m_nbIndexe = Count();
        m_indexPerime = false;
    }
    // A pupil without payments gets this shared empty list, since a reference to a local one would
    // dangle.
    static const std::vector<TPaiement *> aucune;
    const auto it = m_parEleve.constFind(eleveId);
    return it == m_parEleve.constEnd() ? aucune : it.value();
}

// Gives the first match in collection order; with toutMois the month is ignored. ELEVE_ID is
// tested again because a row may have been changed since it was indexed.
TPaiement *TPaiements::premier(int eleveId, int type, int mois, bool toutMois) const
{
    for (TPaiement *p : lignesEleve(eleveId))
        if (p->ELEVE_ID == eleveId && p->TYPE_PAIEMENT == type && (toutMois || p->MOIS == mois))
            return p;
    return nullptr;
}

void TPaiements::SupprimePaiement(TPaiement *paiement)
{
    Remove(paiement);
    m_indexPerime = true;
}

TPaiement *TPaiements::AjoutePaiement(TPaiement *paiement)
{
    if (!paiement)
        return nullptr;
    const int eleve = paiement->ELEVE_ID;
    const int mois = paiement->MOIS;
    TPaiement *existant = nullptr;
    bool ajoute = false;
    // Types 1, 6 and 7 allow one row per pupil and month, and type 2 one per pupil whatever the
    // month; a second one is refused. Type 3 (per pupil) and type 5 (per month) give their new
    // amount to the held row. Any other type, including the placeholder 0, is refused.
    switch (paiement->TYPE_PAIEMENT) {
    case 1:
    case 6:
    case PAIEMENT_SERVICES_MOIS:
        ajoute = !premier(eleve, paiement->TYPE_PAIEMENT, mois, false);
        break;
    case 2:
        ajoute = !premier(eleve, 2, 0, true);
        break;
    case 3:
        existant = premier(eleve, 3, 0, true);
        ajoute = !existant;
        break;
    case 5:
        existant = premier(eleve, 5, mois, false);
        ajoute = !existant;
        break;
    default:
        return nullptr;
    }
    if (existant) {
        // The held row itself was given back: going on would delete an object the collection still
        // holds.
        if (existant == paiement)
            return existant;
        // For example, with a type 5 row of month 10 held at 40, a new one at 55 leaves the held
        // row at 55 and the given object is freed. The caller must go on with the returned
        // pointer.
        existant->MONTANT = paiement->MONTANT;
        Add(existant); // marks it modified
        delete paiement;
        return existant;
    }
    if (!ajoute)
        return nullptr;
    Add(paiement);
    m_indexPerime = true;
    return paiement;
}

TPaiement *TPaiements::AjoutePaiementServices(TPaiement *paiement)
{
    if (!paiement)
        return nullptr;
    // The type is set before the add rule runs, so a refused object comes back to its caller as
    // type 7.
    paiement->TYPE_PAIEMENT = PAIEMENT_SERVICES_MOIS;
    return AjoutePaiement(paiement);
}

TPaiement *TPaiements::TrouvePaiementServices(int eleveId, int mois) const
{
    return premier(eleveId, PAIEMENT_SERVICES_MOIS, mois, false);
}

TMoney TPaiements::DonneMontantServices(int eleveId, int mois) const
{
    TMoney montant;
    for (const TPaiement *p : lignesEleve(eleveId))
        if (p->ELEVE_ID == eleveId && p->TYPE_PAIEMENT == PAIEMENT_SERVICES_MOIS && p->MOIS == mois)
            montant = p->MONTANT; // the last one, should the table hold several
    return montant;
}

TMoney TPaiements::CalculTotalServices(int eleveId) const
{
    TMoney total;
    for (const TPaiement *p : lignesEleve(eleveId))
        if (p->ELEVE_ID == eleveId && p->TYPE_PAIEMENT == PAIEMENT_SERVICES_MOIS)
            total += p->MONTANT;
    return total;
}

void TPaiements::RemplaceParCopie(TPaiement *&paiement)
{
    if (!paiement)
        return;
    // The copy is made first because the old row may be freed below. It is not added to the
    // collection, and AjoutePaiement would refuse it as long as its type is 0.
    auto *copie = new TPaiement;
    copie->ELEVE_ID = paiement->ELEVE_ID;
    copie->MOIS = paiement->MOIS;
    copie->ANNEE = paiement->ANNEE;
    copie->MONTANT = paiement->MONTANT;
    copie->TYPE_PAIEMENT = PAIEMENT_NON_PAYE;
    TPaiement *ancien = paiement;
    SupprimePaiement(ancien);
    // A row never stored leaves the collection at once and is ours to free.
    if (!Contains(ancien) && std::find(Deleted().begin(), Deleted().end(), ancien) == Deleted().end())
        delete ancien;
    paiement = copie;
}

void TPaiements::DefineSQL()
{
    SelectSQL = QStringLiteral("SELECT * FROM PAIEMENTS WHERE ANNEE_SCOLAIRE = ? ORDER BY PAIEMENT_ID");
    SelectParams = {AnneeScolaire};
    KeyField = QStringLiteral("PAIEMENT_ID");
    CounterName = QStringLiteral("PAIEMENTS");
    TableName = QStringLiteral("PAIEMENTS");
}

namespace {

// Positions of the columns, looked up once per query.
struct TColonnesPaiements
{
    explicit TColonnesPaiements(const TRowReader &r)
        : cPaiementId(r.Column("PAIEMENT_ID")),
          cEleveId(r.Column("ELEVE_ID")),
          cTypePaiement(r.Column("TYPE_PAIEMENT")),
          cMois(r.Column("MOIS")),
          cAnnee(r.Column("ANNEE")),
          cMontant(r.Column("MONTANT"))
    {
    }
    int cPaiementId, cEleveId, cTypePaiement, cMois, cAnnee, cMontant;
};

void litPaiements(const TRowReader &r, const TColonnesPaiements &c, TPaiement &p)
{
    p.ID = r.Int(c.cPaiementId);
    p.ELEVE_ID = r.Int(c.cEleveId);
    p.TYPE_PAIEMENT = r.Int(c.cTypePaiement);
    p.MOIS = r.Int(c.cMois);
    p.ANNEE = r.Int(c.cAnnee);
    p.MONTANT = r.Money(c.cMontant);
}

} // namespace

void TPaiements::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader r(query);
    const TColonnesPaiements c(r);
    while (query.next()) {
        auto *p = new TPaiement;
        litPaiements(r, c, *p);
        AppendLoaded(p);
    }
    m_indexPerime = true;
}

void TPaiements::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    const TRowReader r(query);
    litPaiements(r, TColonnesPaiements(r), *static_cast<TPaiement *>(record));
}

void TPaiements::WriteItem(int index, TRowBuffer &row)
{
    const TPaiement *p = Item(index);
    row.SetInt(QStringLiteral("ELEVE_ID"), p->ELEVE_ID);
    row.SetInt(QStringLiteral("TYPE_PAIEMENT"), p->TYPE_PAIEMENT);
    row.SetInt(QStringLiteral("MOIS"), p->MOIS);
    row.SetInt(QStringLiteral("ANNEE"), p->ANNEE);
    row.SetMoney(QStringLiteral("MONTANT"), p->MONTANT);
    // The school year comes from the collection and not from the row's ANNEE; it is the column the
    // SELECT filters on, so a saved row is found again by the same year's collection.
    row.SetInt(QStringLiteral("ANNEE_SCOLAIRE"), AnneeScolaire);
}

// Rereading may change a row's pupil without changing the count, which lignesEleve could not
// notice without the flag.
void TPaiements::AfterItemReread(TBaseObject *, bool) { m_indexPerime = true; }

QString TPaiements::DuplicateMessage(const TBaseObject *record) const
{
    const auto *p = static_cast<const TPaiement *>(record);
    return QStringLiteral("Les services du mois « %1 » de cet élève ont déjà été payés sur un autre poste : "
                          "ce paiement a été relu et rien n'a été enregistré.")
        .arg(FrenchMonthName(p->MOIS));
}

void TPaiements::AfterDuplicate(TBaseObject *record)
{
    auto *p = static_cast<TPaiement *>(record);
    if (p->TYPE_PAIEMENT != PAIEMENT_SERVICES_MOIS || p->State != STATE_NEW)
        return;
    TQueryInternal q(Database());
    q.setForwardOnly(true);
    q.Execute(QStringLiteral("SELECT PAIEMENT_ID FROM PAIEMENTS WHERE TYPE_PAIEMENT = ? AND DOUBLON IS NULL "
                             "AND ELEVE_ID = ? AND MOIS = ? AND ANNEE_SCOLAIRE = ?"),
              {PAIEMENT_SERVICES_MOIS, p->ELEVE_ID, p->MOIS, AnneeScolaire});
    const int stocke = q.next() ? q.value(0).toInt() : -1;
    q.finish();
    // Nothing is taken over when no stored row is found, or when the collection already holds that
    // key: two objects would then stand for the same row.
    if (stocke == -1 || FindById(stocke))
        return;
    // The refused record becomes the payment stored elsewhere: whoever holds
    // it sees the month paid, with that payment's amount.
    p->ID = stocke;
    Reread(p);
    Reindex();
    m_indexPerime = true;
}
