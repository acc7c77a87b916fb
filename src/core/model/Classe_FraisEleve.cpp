/*
 * Holds the fee lines of one pupil for one school year and works out what is due, what was paid
 * and the balance, for the year, a period or a month. A line stores only the id of its fee; cost,
 * month and flags are looked up in the catalogue through its Owner each time, so a change in the
 * catalogue shows at once in the totals. TEleve::DonneFrais creates the collection on first use
 * and rebinds it when the pupil receives its key. The totals walk the lines in memory, including
 * those not saved yet.
 */
#include "core/model/Classe_FraisEleve.h"

#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Frais.h"
#include "core/toolbox/ToolBox.h"

namespace {
// The range of school month m of year N contains [debut, fin].
bool moisContient(int mois, int annee, const QDate &debut, const QDate &fin)
{
    QDate d, f;
    MonthRange(mois, annee, d, f);
    // The whole period must lie inside the month: 5 to 20 October fits October, but 20 October to
    // 5 November fits neither month. The validity test rejects a month for which MonthRange gives
    // no range.
    return d.isValid() && d <= debut && fin <= f;
}
} // namespace

const QStringList &LibellesFamillesVersement()
{
    static const QStringList l{QStringLiteral("Général"), QStringLiteral("Frais"), QStringLiteral("Services")};
    return l;
}

// ------------------------------------------------------------- TFraisEleve

const TFrais *TFraisEleve::Frais() const
{
    // Without an Owner or a catalogue there is nowhere to look the fee up, so such a line answers
    // like a free one in all the methods below: month 0, empty label, flags false, cost zero. The
    // pointer returned belongs to the catalogue.
    if (LISTEFRAIS_ID < 1 || !Owner || !Owner->Catalogue)
        return nullptr;
    return Owner->Catalogue->TrouveFrais(LISTEFRAIS_ID);
}

int TFraisEleve::DonneMoisFrais() const
{
    const TFrais *f = Frais();
    return f ? f->MOIS : 0;
}

QString TFraisEleve::DonneLibelleFrais() const
{
    const TFrais *f = Frais();
    return f ? f->LIBELLE : QString();
}

bool TFraisEleve::EstPrevisionnel() const
{
    const TFrais *f = Frais();
    return f && f->FLG_PREVISIONNEL;
}

bool TFraisEleve::EstNonObligatoire() const
{
    const TFrais *f = Frais();
    return f && f->FLG_NON_OBLIGATOIRE;
}

bool TFraisEleve::EstService() const
{
    const TFrais *f = Frais();
    return f && f->FLG_SERVICE;
}

TMoney TFraisEleve::DonneCoutFrais() const
{
    const TFrais *f = Frais();
    return f ? f->COUT : TMoney();
}

// ---------------------------------------------------------- TAllFraisEleve

TAllFraisEleve::TAllFraisEleve(int eleveId, int anneeScolaire, const TListeFrais *catalogue)
    : EleveID(eleveId), AnneeScolaire(anneeScolaire), Catalogue(catalogue)
{
    Create();
}

TAllFraisEleve::TAllFraisEleve(int eleveId, int anneeScolaire, const TListeFrais *catalogue,
                               const QSqlDatabase &db)
    : EleveID(eleveId), AnneeScolaire(anneeScolaire), Catalogue(catalogue)
{
    // An invalid connection means "none given": TEleve::DonneFrais passes one for a pupil without
    // owner, and the default Create is then used.
    if (db.isValid())
        Create(db);
    else
        Create();
}

// ------------------------------------------------------------------ TEleve

TAllFraisEleve *TEleve::DonneFrais()
{
    // Asked before the pupil was stored, the lines were read for no key: once
    // the pupil has its key they are read for it, and lines already made for
    // it are written under that key rather than under none.
    auto *enCache = static_cast<TAllFraisEleve *>(FraisEnCache.get());
    if (enCache && enCache->EleveID != ID) {
        // An empty collection is dropped only if no deletion is pending, as that would be lost
        // with it. One made under key -1 that holds lines is kept and rebound: when the pupil
        // becomes 42, its lines will be written with ELEVE_ID 42. Dropping it invalidates pointers
        // obtained from earlier calls.
        if (enCache->Count() == 0 && enCache->Deleted().empty())
            FraisEnCache.reset();
        else if (enCache->EleveID == -1)
            enCache->FixeEleve(ID);
    }
    // A pupil without owner gets year 0 and no catalogue, so none of its lines can find a fee and
    // the amounts due are zero.
    if (!FraisEnCache)
        FraisEnCache = std::make_unique<TAllFraisEleve>(ID, Owner ? Owner->AnneeScolaire : 0,
                                                        Owner ? Owner->ListeFrais : nullptr,
                                                        Owner ? Owner->Base() : QSqlDatabase());
    return static_cast<TAllFraisEleve *>(FraisEnCache.get());
}

void TAllFraisEleve::FixeEleve(int eleveId)
{
    EleveID = eleveId;
    // SelectParams holds a copy of the pupil's key, so it must be rebuilt or a later read would
    // still ask for the old one. The lines need no change, since WriteItem takes the key from the
    // collection.
    DefineSQL();
}

TFraisEleve *TAllFraisEleve::AjouteLigne(TFraisEleve *ligne)
{
    if (ligne)
        ligne->Owner = this;
    return Add(ligne);
}

// Returns the first match in collection order if a fee is charged twice. Pass a real fee id: 0
// would match a free line whose LISTEFRAIS_ID is 0.
TFraisEleve *TAllFraisEleve::TrouveParFrais(int fraisId) const
{
    for (int i = 0; i < Count(); ++i)
        if (Item(i)->LISTEFRAIS_ID == fraisId)
            return Item(i);
    return nullptr;
}

// Looks only at this pupil's lines of this year. The id must be that of a real statement line,
// because 0 is what lines without one carry.
bool TAllFraisEleve::UtiliseExtrait(int extraitId) const
{
    for (int i = 0; i < Count(); ++i)
        if (Item(i)->EXTRAIT_ID == extraitId)
            return true;
    return false;
}

int TAllFraisEleve::RemplitLignesLibres(TListeNommee<TFraisEleve> &liste) const
{
    // The list is refilled from scratch and points to lines the collection still holds, so it must
    // not be used after one of them is removed.
    liste.clear();
    for (int i = 0; i < Count(); ++i)
        if (Item(i)->EstLigneLibre())
            liste.append({Item(i)->REMARQUE, Item(i)});
    return int(liste.size());
}

// Optional fees are included, provisional and service fees are not. This total is the sum of the
// two that follow: with fees of 100 mandatory, 30 optional, 20 service and 50 provisional it gives
// 130, split into 100 and 30.
TMoney TAllFraisEleve::CalculTotalDu() const
{
    TMoney total;
    for (int i = 0; i < Count(); ++i) {
        const TFrais *f = Item(i)->Frais();
        if (f && !f->FLG_PREVISIONNEL && !f->FLG_SERVICE)
            total += f->COUT;
    }
    return total;
}

TMoney TAllFraisEleve::CalculTotalObligatoire() const
{
    TMoney total;
    for (int i = 0; i < Count(); ++i) {
        const TFrais *f = Item(i)->Frais();
        if (f && !f->FLG_PREVISIONNEL && !f->FLG_NON_OBLIGATOIRE && !f->FLG_SERVICE)
            total += f->COUT;
    }
    return total;
}

TMoney TAllFraisEleve::CalculTotalNonObligatoire() const
{
    TMoney total;
    for (int i = 0; i < Count(); ++i) {
        const TFrais *f = Item(i)->Frais();
        if (f && f->FLG_NON_OBLIGATOIRE && !f->FLG_PREVISIONNEL && !f->FLG_SERVICE)
            total += f->COUT;
    }
    return total;
}

// Only payments on provisional fees are left out. Free lines have no fee, so EstPrevisionnel is
// false for them and their amounts count, as do payments on services.
TMoney TAllFraisEleve::CalculTotalVerse() const
{
    TMoney total;
    for (int i = 0; i < Count(); ++i)
        if (!Item(i)->EstPrevisionnel())
            total += Item(i)->MONTANT_VERSE;
    return total;
}

TMoney TAllFraisEleve::sommeDuPeriode(const QDate &debut, const QDate &fin, bool servicesSeulement) const
{
    TMoney total;
    for (int i = 0; i < Count(); ++i) {
        const TFrais *f = Item(i)->Frais();
        // Service fees are kept when servicesSeulement is false, so CalculDuPeriode includes them,
        // unlike CalculTotalDu and CalculDuMois.
        if (!f || f->FLG_PREVISIONNEL || (servicesSeulement && !f->FLG_SERVICE))
            continue;
        if (MonthWithinPeriod(f->MOIS, AnneeScolaire, debut, fin))
            total += f->COUT;
    }
    return total;
}

TMoney TAllFraisEleve::CalculDuPeriode(const QDate &debut, const QDate &fin) const
{
    return sommeDuPeriode(debut, fin, false);
}

TMoney TAllFraisEleve::CalculServicesPeriode(const QDate &debut, const QDate &fin) const
{
    return sommeDuPeriode(debut, fin, true);
}

// Counts a fee when the period lies inside the fee's month, so the period must not cross a month's
// end: one running over two months fits no fee and gives zero. Optional fees are included.
TMoney TAllFraisEleve::CalculDuMois(const QDate &debut, const QDate &fin) const
{
    TMoney total;
    for (int i = 0; i < Count(); ++i) {
        const TFrais *f = Item(i)->Frais();
        if (f && !f->FLG_PREVISIONNEL && !f->FLG_SERVICE
            && moisContient(f->MOIS, AnneeScolaire, debut, fin))
            total += f->COUT;
    }
    return total;
}

TMoney TAllFraisEleve::CalculVerseMois(const QDate &debut, const QDate &fin) const
{
    TMoney total;
    for (int i = 0; i < Count(); ++i) {
        const TFraisEleve *l = Item(i);
        if (l->EstPrevisionnel())
            continue;
        // A catalogue line counts in its fee's month, a free line in its own.
        if (moisContient(l->DonneMoisFrais(), AnneeScolaire, debut, fin))
            total += l->MONTANT_VERSE;
        if (moisContient(l->MOIS, AnneeScolaire, debut, fin))
            total += l->MONTANT_VERSE;
    }
    return total;
}

// Paid minus due, so a negative result is money still owed: 30 paid on 50 due gives -20. annee
// should be this collection's AnneeScolaire, because moisContient places the lines' months in that
// year and a range taken from another would match none of them.
TMoney TAllFraisEleve::CalculSoldeMois(int mois, int annee) const
{
    QDate debut, fin;
    MonthRange(mois, annee, debut, fin);
    if (!debut.isValid())
        return {};
    return CalculVerseMois(debut, fin) - CalculDuMois(debut, fin);
}

TMoney TAllFraisEleve::CalculVersementsLibresPeriode(const QDate &debut, const QDate &fin) const
{
    TMoney total;
    for (int i = 0; i < Count(); ++i) {
        const TFraisEleve *l = Item(i);
        // A free line booked to no month is left out here, although CalculTotalVerse counts it.
        if (l->EstLigneLibre() && l->MOIS > 0
            && MonthStartsWithinPeriod(l->MOIS, AnneeScolaire, debut, fin))
            total += l->MONTANT_VERSE;
    }
    return total;
}

TMoney TAllFraisEleve::CalculCumulVerse(int annee, const QDate &date) const
{
    // School order, not calendar order: the break below relies on each month starting later than
    // the one before. Amounts booked to July or August are not part of this sum.
    static constexpr int moisScolaires[] = {9, 10, 11, 12, 1, 2, 3, 4, 5, 6};
    TMoney total;
    for (int m : moisScolaires) {
        QDate debut, fin;
        MonthRange(m, annee, debut, fin);
        // For 15 November, September, October and November start on or before the date and are
        // added; December starts after it and ends the loop. Months are added whole, by the month
        // booked and not by DATE_VERSEMENT.
        if (debut > date)
            break;
        total += CalculVerseMois(debut, fin);
    }
    return total;
}

void TAllFraisEleve::DefineSQL()
{
    // Lines in the order they were made. The sort key is an expression so that
    // the engine sorts the pupil's few rows found by the (year, pupil) index
    // instead of walking the primary key over every pupil's rows.
    SelectSQL = QStringLiteral("SELECT * FROM FRAIS_ELEVE WHERE ELEVE_ID = ? AND ANNEE_SCOLAIRE = ? "
                               "ORDER BY FRAIS_ELEVE_ID + 0");
    // Same order as the two placeholders: pupil, then year.
    SelectParams = {EleveID, AnneeScolaire};
    KeyField = QStringLiteral("FRAIS_ELEVE_ID");
    CounterName = QStringLiteral("FRAIS_ELEVE");
    TableName = QStringLiteral("FRAIS_ELEVE");
}

namespace {

// Positions of the columns, looked up once per query.
struct TColonnesAllFraisEleve
{
    explicit TColonnesAllFraisEleve(const TRowReader &r)
        : cFraisEleveId(r.Column("FRAIS_ELEVE_ID")),
          cListefraisId(r.Column("LISTEFRAIS_ID")),
          cRemarque(r.Column("REMARQUE")),
          cMontantVerse(r.Column("MONTANT_VERSE")),
          cDateVersement(r.Column("DATE_VERSEMENT")),
          cMois(r.Column("MOIS")),
          cExtraitId(r.Column("EXTRAIT_ID")),
          cTypeFamilleFrais(r.Column("TYPE_FAMILLE_FRAIS")),
          cGroupeFraisId(r.Column("GROUPE_FRAIS_ID"))
    {
    }
    int cFraisEleveId, cListefraisId, cRemarque, cMontantVerse, cDateVersement, cMois, cExtraitId,
        cTypeFamilleFrais, cGroupeFraisId;
};

// ELEVE_ID and ANNEE_SCOLAIRE are not read back, since the query already fixes both to the
// collection's values.
void litAllFraisEleve(const TRowReader &r, const TColonnesAllFraisEleve &c, TFraisEleve &l)
{
    l.ID = r.Int(c.cFraisEleveId);
    l.LISTEFRAIS_ID = r.Int(c.cListefraisId);
    l.REMARQUE = r.Text(c.cRemarque);
    l.MONTANT_VERSE = r.Money(c.cMontantVerse);
    l.DATE_VERSEMENT = r.Date(c.cDateVersement);
    l.MOIS = r.Int(c.cMois);
    l.EXTRAIT_ID = r.Int(c.cExtraitId);
    l.TYPE_FAMILLE_FRAIS = r.Int(c.cTypeFamilleFrais);
    l.GROUPE_FRAIS_ID = r.Int(c.cGroupeFraisId);
}

} // namespace

void TAllFraisEleve::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader r(query);
    const TColonnesAllFraisEleve c(r);
    while (query.next()) {
        auto *l = new TFraisEleve(this);
        litAllFraisEleve(r, c, *l);
        AppendLoaded(l);
    }
}

// Refreshes a line in place from the query's current row; its Owner stays as it is.
void TAllFraisEleve::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    const TRowReader r(query);
    litAllFraisEleve(r, TColonnesAllFraisEleve(r), *static_cast<TFraisEleve *>(record));
}

void TAllFraisEleve::WriteItem(int index, TRowBuffer &row)
{
    const TFraisEleve *l = Item(index);
    row.SetInt(QStringLiteral("ELEVE_ID"), EleveID);
    row.SetInt(QStringLiteral("ANNEE_SCOLAIRE"), AnneeScolaire);
    // A free line is stored with NULL rather than 0 or a negative id. GROUPE_FRAIS_ID follows the
    // same rule below, while EXTRAIT_ID keeps its 0.
    if (l->LISTEFRAIS_ID < 1)
        row.SetNullInt(QStringLiteral("LISTEFRAIS_ID"));
    else
        row.SetInt(QStringLiteral("LISTEFRAIS_ID"), l->LISTEFRAIS_ID);
    row.SetText(QStringLiteral("REMARQUE"), l->REMARQUE);
    row.SetMoney(QStringLiteral("MONTANT_VERSE"), l->MONTANT_VERSE);
    row.SetDateOrNull(QStringLiteral("DATE_VERSEMENT"), l->DATE_VERSEMENT);
    row.SetInt(QStringLiteral("MOIS"), l->MOIS);
    row.SetInt(QStringLiteral("EXTRAIT_ID"), l->EXTRAIT_ID);
    row.SetInt(QStringLiteral("TYPE_FAMILLE_FRAIS"), l->TYPE_FAMILLE_FRAIS);
    if (l->GROUPE_FRAIS_ID < 1)
        row.SetNullInt(QStringLiteral("GROUPE_FRAIS_ID"));
    else
        row.SetInt(QStringLiteral("GROUPE_FRAIS_ID"), l->GROUPE_FRAIS_ID);
}
