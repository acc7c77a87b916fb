/*
 * Keeps the statement lines of one school year and decides when two lines are the same transfer.
 * ExtraitsIdentiques and CleExtrait express that sameness on the same five fields, both through
 * MajusculesAZ, and must be changed together. TExtraits loads its own year, reads the neighbouring
 * years on demand, and moves a line to another year by updating its row and detaching it. The
 * TEleves methods at the end link lines to pupils through FRAIS_ELEVE.
 */
#include "core/model/Classe_Extrait.h"

#include "core/model/Classe_Eleve.h"


// Raises only the letters a to z and leaves accented ones alone, whatever the locale: "Café b"
// becomes "CAFé B". Two texts differing only in the case of an accented letter therefore stay
// different.
QString MajusculesAZ(const QString &texte)
{
    QString r = texte;
    for (QChar &c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return r;
}

// Key, ignore flag and type of payer take no part, so a line freshly read from a file can equal a
// stored one.
bool ExtraitsIdentiques(const TExtrait &a, const TExtrait &b)
{
    return a.MONTANT == b.MONTANT && a.DATE_VIREMENT == b.DATE_VIREMENT
           && MajusculesAZ(a.DONNEUR_ORDRE) == MajusculesAZ(b.DONNEUR_ORDRE)
           && MajusculesAZ(a.COMMUNICATION) == MajusculesAZ(b.COMMUNICATION)
           && MajusculesAZ(a.NUM_CPT_DONNEUR) == MajusculesAZ(b.NUM_CPT_DONNEUR);
}

QString CleExtrait(const TExtrait &ligne)
{
    // The unit separator cannot come out of a file line's fields in a way that
    // makes two different lines give one key: each text stands in its place.
    const QChar sep(0x1F);
    // Without separators, "AB" followed by "C" and "A" followed by "BC" would give the same key.
    // Date and amount are turned into whole numbers, so no display format affects the match.
    return MajusculesAZ(ligne.DONNEUR_ORDRE) + sep + MajusculesAZ(ligne.COMMUNICATION) + sep
           + MajusculesAZ(ligne.NUM_CPT_DONNEUR) + sep + QString::number(ligne.DATE_VIREMENT.toJulianDay()) + sep
           + QString::number(ligne.MONTANT.Units());
}

// Groups the lines by key in list order. Only pointers are kept, so the collection must outlive
// this object and keep its lines.
TRapprochementExtraits::TRapprochementExtraits(const TExtraits &lignes)
{
    m_parCle.reserve(lignes.Count());
    for (int i = 0; i < lignes.Count(); ++i)
        m_parCle[CleExtrait(*lignes.DonneExtrait(i))].append(lignes.DonneExtrait(i));
}

TExtrait *TRapprochementExtraits::Prend(const TExtrait &ligne)
{
    const QString cle = CleExtrait(ligne);
    const auto it = m_parCle.constFind(cle);
    if (it == m_parCle.constEnd())
        return nullptr;
    // Counts how many lines of this key were handed out, starting at 0. With two identical lines
    // stored, the first call returns one, the second the other, and a third returns nullptr, so
    // repeated transfers are matched one for one.
    int &pris = m_pris[cle];
    if (pris >= it->size())
        return nullptr;
    return it->at(pris++);
}

// ---------------------------------------------------------------- TExtraits

TExtraits::TExtraits(int anneeScolaire) : AnneeScolaire(anneeScolaire)
{
    Create();
}

TExtraits::TExtraits(int anneeScolaire, const QSqlDatabase &db) : AnneeScolaire(anneeScolaire)
{
    Create(db);
}

TExtraits::~TExtraits() = default;

TExtrait *TExtraits::TrouveIdentique(const TExtrait &ligne) const
{
    for (int i = 0; i < Count(); ++i)
        if (ExtraitsIdentiques(*Item(i), ligne))
            return Item(i);
    return nullptr;
}

// Read at first use, on the same database: for 2024 this loads 2023. The collection is kept until
// ChangeAnnee drops it, and references or lines taken from it end there.
TExtraits &TExtraits::DonneExtraitsPrecedents()
{
    if (!m_precedents)
        m_precedents = std::make_unique<TExtraits>(AnneeScolaire - 1, Database());
    return *m_precedents;
}

TExtraits &TExtraits::DonneExtraitsSuivants()
{
    if (!m_suivants)
        m_suivants = std::make_unique<TExtraits>(AnneeScolaire + 1, Database());
    return *m_suivants;
}

TExtrait *TExtraits::TrouveAnneePrecedente(const TExtrait &ligne)
{
    TExtrait *trouve = DonneExtraitsPrecedents().TrouveIdentique(ligne);
    // The mark is set on the line held by the previous year's collection in memory; WriteItem does
    // not store it, so it is lost when that collection is read again.
    if (trouve)
        trouve->VuAnneePrecedente = true;
    return trouve;
}

bool TExtraits::DonnePeriode(QDate &premier, QDate &dernier) const
{
    // Both dates are reset first, so a collection without lines leaves them null. Otherwise the
    // first line sets both and later ones only widen the period.
    premier = QDate();
    dernier = QDate();
    for (int i = 0; i < Count(); ++i) {
        const QDate d = Item(i)->DATE_VIREMENT;
        if (i == 0 || d < premier)
            premier = d;
        if (i == 0 || d > dernier)
            dernier = d;
    }
    return true;
}

void TExtraits::ChangeAnnee(TExtrait *ligne, int annee)
{
    if (!ligne || !Contains(ligne))
        return;
    TQueryInternal q(Database());
    q.Execute(QStringLiteral("UPDATE EXTRAITS SET ANNEE_SCOLAIRE = ? WHERE EXTRAIT_ID = ?"), {annee, ligne->ID});
    q.finish();
    // The line must leave this collection, because WriteItem writes the collection's year and a
    // later save would undo the move. It goes into m_detaches instead of being deleted, so the
    // caller's pointer remains usable.
    Detach(ligne);
    m_detaches.emplace_back(ligne);
    // The line now belongs to one of them.
    m_precedents.reset();
    m_suivants.reset();
}

void TExtraits::DefineSQL()
{
    // The order by key decides which of several identical lines TrouveIdentique and
    // TRapprochementExtraits return first.
    SelectSQL = QStringLiteral("SELECT * FROM EXTRAITS WHERE ANNEE_SCOLAIRE = ? ORDER BY EXTRAIT_ID");
    SelectParams = {AnneeScolaire};
    KeyField = QStringLiteral("EXTRAIT_ID");
    CounterName = QStringLiteral("EXTRAITS");
    TableName = QStringLiteral("EXTRAITS");
}

namespace {

// Positions of the columns, looked up once per query.
struct TColonnesExtraits
{
    // SELECT * promises no column order, so columns are found by name, before the loop rather than
    // for each row.
    explicit TColonnesExtraits(const TRowReader &r)
        : cExtraitId(r.Column("EXTRAIT_ID")),
          cDonneurOrdre(r.Column("DONNEUR_ORDRE")),
          cDateVirement(r.Column("DATE_VIREMENT")),
          cMontant(r.Column("MONTANT")),
          cCommunication(r.Column("COMMUNICATION")),
          cNumCptDonneur(r.Column("NUM_CPT_DONNEUR")),
          cFlgIgnore(r.Column("FLG_IGNORE")),
          cTypeResponsable(r.Column("TYPE_RESPONSABLE"))
    {
    }
    int cExtraitId, cDonneurOrdre, cDateVirement, cMontant, cCommunication, cNumCptDonneur, cFlgIgnore,
        cTypeResponsable;
};

void litExtraits(const TRowReader &r, const TColonnesExtraits &c, TExtrait &e)
{
    e.ID = r.Int(c.cExtraitId);
    e.DONNEUR_ORDRE = r.Text(c.cDonneurOrdre);
    e.DATE_VIREMENT = r.Date(c.cDateVirement);
    e.MONTANT = r.Money(c.cMontant);
    e.COMMUNICATION = r.Text(c.cCommunication);
    e.NUM_CPT_DONNEUR = r.Text(c.cNumCptDonneur);
    e.FLG_IGNORE = r.Flag(c.cFlgIgnore);
    e.TYPE_RESPONSABLE = r.Int(c.cTypeResponsable);
}

} // namespace

void TExtraits::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader r(query);
    const TColonnesExtraits c(r);
    while (query.next()) {
        auto *e = new TExtrait;
        litExtraits(r, c, *e);
        AppendLoaded(e);
    }
}

int TExtraits::CompteIdentiquesEnBase(const TExtrait &ligne) const
{
    int n = 0;
    TQueryInternal q(Database());
    q.setForwardOnly(true);
    // The query narrows by year, date and amount only; the texts are compared in memory so that
    // the case rule of MajusculesAZ applies. If three rows pass and one has another payer, the
    // count is 2. Rows are counted in the database, whatever this collection holds.
    q.Execute(QStringLiteral("SELECT * FROM EXTRAITS WHERE ANNEE_SCOLAIRE = ? AND DATE_VIREMENT = ? AND MONTANT = ?"),
              {AnneeScolaire, ligne.DATE_VIREMENT, ligne.MONTANT.ToSql()});
    const TRowReader r(q);
    const TColonnesExtraits c(r);
    // One object serves for all rows, because litExtraits overwrites each field that the
    // comparison reads.
    TExtrait lu;
    while (q.next()) {
        litExtraits(r, c, lu);
        if (ExtraitsIdentiques(lu, ligne))
            ++n;
    }
    return n;
}

void TExtraits::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    const TRowReader r(query);
    litExtraits(r, TColonnesExtraits(r), *static_cast<TExtrait *>(record));
}

void TExtraits::WriteItem(int index, TRowBuffer &row)
{
    const TExtrait *e = Item(index);
    row.SetText(QStringLiteral("DONNEUR_ORDRE"), e->DONNEUR_ORDRE);
    row.SetDateOrNull(QStringLiteral("DATE_VIREMENT"), e->DATE_VIREMENT);
    row.SetMoney(QStringLiteral("MONTANT"), e->MONTANT);
    row.SetText(QStringLiteral("COMMUNICATION"), e->COMMUNICATION);
    row.SetText(QStringLiteral("NUM_CPT_DONNEUR"), e->NUM_CPT_DONNEUR);
    row.SetFlag(QStringLiteral("FLG_IGNORE"), e->FLG_IGNORE);
    // The year comes from the collection, not from the line.
    row.SetInt(QStringLiteral("ANNEE_SCOLAIRE"), AnneeScolaire);
    row.SetInt(QStringLiteral("TYPE_RESPONSABLE"), e->TYPE_RESPONSABLE);
}

// ------------------------------------------------- statement lines and pupils

int TEleves::TrouveEleveExtrait(int extraitId)
{
    // Whoever changes the links in FRAIS_ELEVE must set this flag again, or the answers stay those
    // of the last read. It is cleared only after the whole read, so an exception on the way leaves
    // the reading to be done again.
    if (ExtraitsPerimes) {
        // Read once into memory: every later question is answered without
        // walking the rows or holding a cursor (and its transaction) open.
        ElevesParExtrait.clear();
        RequeteExtraits = Base().isValid() ? std::make_unique<TQueryInternal>(Base())
                                           : std::make_unique<TQueryInternal>();
        RequeteExtraits->setForwardOnly(true);
        RequeteExtraits->Execute(QStringLiteral("SELECT ELEVE_ID, EXTRAIT_ID FROM FRAIS_ELEVE WHERE EXTRAIT_ID > 0 "
                                                "ORDER BY FRAIS_ELEVE_ID"));
        while (RequeteExtraits->next()) {
            const int extrait = RequeteExtraits->value(1).toInt();
            if (!ElevesParExtrait.contains(extrait))
                ElevesParExtrait.insert(extrait, RequeteExtraits->value(0).toInt());
        }
        // Destroyed, not only finished: the driver ends a SELECT's own
        // transaction with the query.
        RequeteExtraits.reset();
        ExtraitsPerimes = false;
    }
    return ElevesParExtrait.value(extraitId, 0);
}

// The two lists run in parallel: the account at a position belongs to the payer at the same
// position. Grouping is by pair, so one account used under two payer names appears twice.
int TEleves::RemplitComptesPayeurs(int eleveId, QStringList &comptes, QStringList &payeurs) const
{
    comptes.clear();
    payeurs.clear();
    TQueryInternal q = Base().isValid() ? TQueryInternal(Base()) : TQueryInternal();
    q.setForwardOnly(true);
    q.Execute(QStringLiteral("SELECT NUM_CPT_DONNEUR, DONNEUR_ORDRE FROM FRAIS_ELEVE, EXTRAITS "
                             "WHERE FRAIS_ELEVE.ANNEE_SCOLAIRE = ? "
                             "AND FRAIS_ELEVE.EXTRAIT_ID = EXTRAITS.EXTRAIT_ID "
                             "AND ELEVE_ID = ? "
                             "GROUP BY NUM_CPT_DONNEUR, DONNEUR_ORDRE"),
              {AnneeScolaire, eleveId});
    while (q.next()) {
        comptes << q.value(0).toString();
        payeurs << q.value(1).toString();
    }
    q.finish();
    return 0;
}
