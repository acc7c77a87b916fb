/*
 * Loads the payments of a date window, stores them and adds them up per pupil. The collection also
 * owns the cash breakdowns, and each payment points back to its collection to reach its own one. A
 * payment is saved before its breakdown, because the breakdown carries the payment's key. Sums and
 * day lookups read two indexes of raw pointers, refreshed at the start of each read; a change to a
 * held payment must drop the pupil's kept total or the whole index.
 */
#include "core/model/Classe_RepasPaiement.h"

#include "core/model/FormatGeneral.h"
#include "core/platform/Interaction.h"
#include "core/toolbox/ToolBox.h"

#include <cmath>

QString LibelleTypeDepot(quint8 type)
{
    switch (type) {
    case DEPOT_LIQUIDE:
        return QStringLiteral("Paiement liquide");
    case DEPOT_VIREMENT:
        return QStringLiteral("Virement");
    case DEPOT_EN_LIGNE:
        return QStringLiteral("Paiement en ligne");
    case DEPOT_BANCONTACT:
        return QStringLiteral("Bancontact");
    case DEPOT_BORNE:
        return QStringLiteral("Borne");
    default:
        return QString();
    }
}

// ------------------------------------------------------------ TRepasPaiement

bool TRepasPaiement::AttacheDetailLiquide(TDetailPaiementLiquide *detail)
{
    // A breakdown must never point at a payment that was not stored.
    if (!detail || !Owner || ID == -1)
        return false;
    // The breakdown collection looks breakdowns up by payment key, so giving a held one another
    // key makes its index stale.
    if (detail->REPAS_PAIEMENT_ID != ID && Owner->DetailsLiquides().Contains(detail))
        Owner->DetailsLiquides().InvalideIndex();
    detail->REPAS_PAIEMENT_ID = ID;
    return Owner->EnregistreDetailLiquide(detail);
}

TDetailPaiementLiquide *TRepasPaiement::DonneDetailLiquide() const
{
    if (!Owner || ID == -1)
        return nullptr;
    return Owner->DetailsLiquides().TrouveDetailPaiement(ID);
}

// ID is left alone, so the target keeps its own row, and copying Owner does not add it to that
// collection. If the target is already held, InvalideIndex must follow a change of pupil, day or
// amount.
void TRepasPaiement::CopieValeurs(const TRepasPaiement &autre)
{
    Owner = autre.Owner;
    ELEVE_ID = autre.ELEVE_ID;
    MONTANT = autre.MONTANT;
    TYPE_PAIEMENT = autre.TYPE_PAIEMENT;
    DATE_PAIEMENT = autre.DATE_PAIEMENT;
    REMARQUE = autre.REMARQUE;
    EXTRAIT_ID = autre.EXTRAIT_ID;
    PERSONNEL_ID = autre.PERSONNEL_ID;
}

// ----------------------------------------------------------- TRepasPaiements

namespace {

// Both ends of the window are widened so that payments dated a little outside
// the school year are still in memory.
constexpr int kElargissementJours = 500;

struct TColonnesPaiement
{
    explicit TColonnesPaiement(const TRowReader &r)
        : Id(r.Column("REPAS_PAIEMENT_ID")), Eleve(r.Column("ELEVE_ID")), Montant(r.Column("MONTANT")),
          Type(r.Column("TYPE_PAIEMENT")), Date(r.Column("DATE_PAIEMENT")), Remarque(r.Column("REMARQUE")),
          Extrait(r.Column("EXTRAIT_ID")), Personnel(r.Column("PERSONNEL_ID"))
    {
    }
    int Id, Eleve, Montant, Type, Date, Remarque, Extrait, Personnel;
};

void litPaiement(const TRowReader &r, const TColonnesPaiement &c, TRepasPaiement &p)
{
    p.ID = r.Int(c.Id);
    p.ELEVE_ID = r.Int(c.Eleve);
    // The amount is a floating-point number in memory.
    p.MONTANT = r.Double(c.Montant);
    p.TYPE_PAIEMENT = quint8(r.Int(c.Type));
    p.DATE_PAIEMENT = r.Date(c.Date);
    p.REMARQUE = r.Text(c.Remarque);
    p.EXTRAIT_ID = r.Int(c.Extrait);
    p.PERSONNEL_ID = r.Int(c.Personnel);
}

} // namespace

TRepasPaiements::TRepasPaiements(const QDate &debut, const QDate &fin) : DateDebut(debut), DateFin(fin)
{
    // Years of payments are held and the desk writes one at a time: a save
    // looks only at what was handed to it.
    SuiviEcritures = true;
    Create();
    m_details = std::make_unique<TDetailPaiementsLiquides>();
}

QPair<QDate, QDate> TRepasPaiements::FenetreAnnee(int anneeScolaire)
{
    QDate debut, fin;
    SchoolYearRange(anneeScolaire, debut, fin);
    // The window opens in August, a month before the school year.
    return {QDate(anneeScolaire, 8, 1), fin};
}

std::unique_ptr<TRepasPaiements> TRepasPaiements::PourAnneeScolaire(int anneeScolaire)
{
    const auto fenetre = FenetreAnnee(anneeScolaire);
    return std::make_unique<TRepasPaiements>(fenetre.first, fenetre.second);
}

QPair<QDate, QDate> TRepasPaiements::PeriodeTotal(int anneeScolaire)
{
    // From the start of the year before to the end of the year after.
    QDate debut, fin, inutile;
    SchoolYearRange(anneeScolaire - 1, debut, inutile);
    SchoolYearRange(anneeScolaire + 1, inutile, fin);
    return {debut, fin};
}

void TRepasPaiements::DefineSQL()
{
    SelectSQL = QStringLiteral("SELECT * FROM REPAS_PAIEMENT WHERE DATE_PAIEMENT >= ? AND DATE_PAIEMENT <= ?");
    // The widening has to cover PeriodeTotal, or account totals would miss payments. For 2024 the
    // window runs from 1 August 2024 to 30 June 2025, so rows from 20 March 2023 to 12 November
    // 2026 are read; the total needs 1 September 2023 to 30 June 2026. A row without a date is not
    // loaded.
    SelectParams = {QVariant(DateDebut.addDays(-kElargissementJours)), QVariant(DateFin.addDays(kElargissementJours))};
    KeyField = QStringLiteral("REPAS_PAIEMENT_ID");
    CounterName = QStringLiteral("REPAS_PAIEMENT");
    TableName = QStringLiteral("REPAS_PAIEMENT");
}

void TRepasPaiements::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader r(query);
    const TColonnesPaiement c(r);
    while (query.next()) {
        auto *p = new TRepasPaiement;
        litPaiement(r, c, *p);
        p->Owner = this;
        AppendLoaded(p);
    }
}

void TRepasPaiements::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    auto &rec = *static_cast<TRepasPaiement *>(record);
    const TRowReader r(query);
    litPaiement(r, TColonnesPaiement(r), rec);
    rec.Owner = this;
}

void TRepasPaiements::WriteItem(int index, TRowBuffer &row)
{
    TRepasPaiement *p = Item(index);
    // Stored to the 1/10000: 0.50 + 0.20 + 0.10 added in floating point gives
    // 0.7999999..., which must be kept as 0.8000. Memory follows what is stored.
    const TMoney montant = TMoney::FromDouble(p->MONTANT);
    p->MONTANT = montant.ToDouble();
    row.SetInt(QStringLiteral("ELEVE_ID"), p->ELEVE_ID);
    row.SetMoney(QStringLiteral("MONTANT"), montant);
    row.SetInt(QStringLiteral("TYPE_PAIEMENT"), p->TYPE_PAIEMENT);
    row.SetDate(QStringLiteral("DATE_PAIEMENT"), p->DATE_PAIEMENT);
    row.SetText(QStringLiteral("REMARQUE"), p->REMARQUE);
    row.SetInt(QStringLiteral("EXTRAIT_ID"), p->EXTRAIT_ID);
    row.SetInt(QStringLiteral("PERSONNEL_ID"), p->PERSONNEL_ID);
}

TRepasPaiement *TRepasPaiements::AjoutePaiement(TRepasPaiement *paiement)
{
    if (!paiement)
        return nullptr;
    // A new payment makes the list grow, which the index notices by itself. A payment handed in
    // again with another amount does not, so its pupil's total is dropped here.
    oublieTotal(paiement->ELEVE_ID);
    Add(paiement);
    paiement->Owner = this;
    return paiement;
}

bool TRepasPaiements::EnregistreDetailLiquide(TDetailPaiementLiquide *detail)
{
    // A breakdown must never point at a payment that was not stored.
    if (!detail || detail->REPAS_PAIEMENT_ID == -1)
        return false;
    // Read before the add, which would hide whether the breakdown was held already. Only one that
    // this call brought in may be taken out again.
    const bool dejaMembre = m_details->Contains(detail);
    m_details->AjouteDetail(detail);
    // A breakdown that was not stored does not stay pending: it would be tried
    // again, and fail again, at every later save of the session.
    auto retire = [&] {
        if (!dejaMembre && detail->ID == -1)
            m_details->Remove(detail);
    };
    try {
        // False when the breakdown could not get its key: nothing was stored.
        if (m_details->SauveTout())
            return true;
    } catch (...) {
        retire();
        throw;
    }
    retire();
    return false;
}

// Works in a fixed order: check the amount, note the state in memory, save the payment, pass its
// key to the breakdown, save that, commit. A failed save goes through remetEnMemoire.
bool TRepasPaiements::EnregistrePaiementLiquide(TRepasPaiement *paiement, TDetailPaiementLiquide *detail)
{
    if (!paiement || !detail)
        return false;
    // An amount the column cannot hold is refused before anything changes.
    const QString refus = ControleMontant(paiement->MONTANT);
    if (!refus.isEmpty()) {
        Interaction::Courante().Message(refus);
        return false;
    }
    // The caller may have changed a held payment's amount: summed anew.
    oublieTotal(paiement->ELEVE_ID);
    // Taken before the first change: after a failed save, nothing else would tell a new record
    // from one already held.
    const bool paiementMembre = Contains(paiement);
    const int paiementId = paiement->ID;
    const bool detailMembre = m_details->Contains(detail);
    const int detailId = detail->ID;
    const TEtatsEnAttente paiementsAvant = EtatsEnAttente();
    const TEtatsEnAttente detailsAvant = m_details->EtatsEnAttente();
    auto remetEnMemoire = [&] {
        RestaureEtats(paiementsAvant);
        RendEnregistrement(paiement, paiementMembre, paiementId);
        m_details->RestaureEtats(detailsAvant);
        m_details->RendEnregistrement(detail, detailMembre, detailId);
        // The breakdown may have been given another payment's key, so its index is dropped. A new
        // one also loses the key, which would otherwise name a payment that was rolled back.
        m_details->InvalideIndex();
        if (!detailMembre)
            detail->REPAS_PAIEMENT_ID = -1;
    };

    try {
        // Declared inside the try block, so an exception destroys the transaction before the
        // handler puts memory back.
        TTransaction transaction(Database());
        transaction.Enrole(*this);
        transaction.Enrole(*m_details);
        AjoutePaiement(paiement);
        bool complet = SauveTout() && paiement->ID != -1;
        if (complet) {
            if (detailMembre && detail->REPAS_PAIEMENT_ID != paiement->ID)
                m_details->InvalideIndex();
            detail->REPAS_PAIEMENT_ID = paiement->ID;
            m_details->AjouteDetail(detail);
            complet = m_details->SauveTout();
        }
        if (!complet) {
            transaction.Rollback();
            remetEnMemoire();
            return false;
        }
        // Still inside the try block: a commit that throws also puts memory back.
        transaction.Commit();
    } catch (...) {
        remetEnMemoire();
        throw;
    }
    return true;
}

namespace {

// The floating-point sum turned into a fixed-point amount: one rounding, to the
// nearest 1/10000, ties to even.
TMoney versMonnaie(double somme) { return TMoney::FromUnits(std::int64_t(std::nearbyint(somme * 10000.0))); }

} // namespace

quint64 TRepasPaiements::cleJour(int eleveId, const QDate &date)
{
    // Pupil in the upper 32 bits, Julian day in the lower. Pupil 7 on 1 January 2000 (day 2451545)
    // gives 7 * 2^32 + 2451545 = 30067222617.
    return (quint64(quint32(eleveId)) << 32) | quint32(date.toJulianDay());
}

void TRepasPaiements::metAJourIndex() const
{
    // Indexed entries stay good only if the list just grew at its end. The count alone cannot
    // prove it: 100 indexed, one removed and one added gives 100 again, and only Retraits()
    // differs.
    const bool ajoutsSeuls = m_compteIndexe >= 0 && Count() >= m_compteIndexe && m_retraitsIndexes == Retraits();
    if (!ajoutsSeuls) {
        m_parEleve.clear();
        m_parEleveJour.clear();
        m_compteIndexe = 0;
        m_retraitsIndexes = Retraits();
    }
    // Only the tail is indexed: with 100 done and 102 held, items 100 and 101. Each one cancels
    // its pupil's kept total.
    for (int i = m_compteIndexe; i < Count(); ++i) {
        auto *p = static_cast<TRepasPaiement *>(Item(i));
        TIndexEleve &e = m_parEleve[p->ELEVE_ID];
        e.Paiements.push_back(p);
        e.TotalConnu = false;
        m_parEleveJour[cleJour(p->ELEVE_ID, p->DATE_PAIEMENT)].push_back(p);
    }
    m_compteIndexe = Count();
}

const TRepasPaiements::TIndexEleve *TRepasPaiements::indexEleve(int eleveId) const
{
    // The returned pointer leads into the hash, so it must not be kept across a later addition or
    // rebuild. Null means the pupil has no payment in the list.
    metAJourIndex();
    const auto it = m_parEleve.constFind(eleveId);
    return it == m_parEleve.constEnd() ? nullptr : &it.value();
}

const std::vector<TRepasPaiement *> &TRepasPaiements::paiementsJour(int eleveId, const QDate &date) const
{
    metAJourIndex();
    static const std::vector<TRepasPaiement *> aucun;
    const auto it = m_parEleveJour.constFind(cleJour(eleveId, date));
    return it == m_parEleveJour.constEnd() ? aucun : it.value();
}

void TRepasPaiements::oublieTotal(int eleveId) const
{
    const auto it = m_parEleve.find(eleveId);
    if (it != m_parEleve.end())
        it->TotalConnu = false;
}

void TRepasPaiements::AfterItemSaved(int index)
{
    // Written, the amount is the one rounded to the 1/10000.
    oublieTotal(Item(index)->ELEVE_ID);
}

TMoney TRepasPaiements::CalculPaiementsRepasPeriode(int eleveId, const QDate &debut, const QDate &fin) const
{
    double somme = 0;
    // One day reads the day index; a longer span walks the pupil's list. With debut after fin no
    // payment passes the test and the sum is zero.
    if (debut == fin) {
        // Pupil and day are tested again because a payment may have changed since it was indexed
        // under this key.
        for (const TRepasPaiement *p : paiementsJour(eleveId, debut))
            if (p->ELEVE_ID == eleveId && p->DATE_PAIEMENT == debut)
                somme += p->MONTANT;
        return versMonnaie(somme);
    }
    if (const TIndexEleve *e = indexEleve(eleveId))
        for (const TRepasPaiement *p : e->Paiements)
            if (p->ELEVE_ID == eleveId && debut <= p->DATE_PAIEMENT && p->DATE_PAIEMENT <= fin)
                somme += p->MONTANT;
    // Rounding waits until the end: three payments of 0.10 sum to 0.30000000000000004, which
    // becomes 3000 units, so 0.3000.
    return versMonnaie(somme);
}

TMoney TRepasPaiements::CalculTotalPaiementsRepas(int eleveId, int anneeScolaire) const
{
    const TIndexEleve *e = indexEleve(eleveId);
    if (!e)
        return TMoney();
    // One total is kept per pupil, with its year: asking for another year sums anew and replaces
    // it.
    if (e->TotalConnu && e->AnneeTotal == anneeScolaire)
        return e->Total;
    const auto periode = PeriodeTotal(anneeScolaire);
    const TMoney total = CalculPaiementsRepasPeriode(eleveId, periode.first, periode.second);
    TIndexEleve &modifiable = m_parEleve[eleveId];
    modifiable.TotalConnu = true;
    modifiable.AnneeTotal = anneeScolaire;
    modifiable.Total = total;
    return total;
}

TRepasPaiement *TRepasPaiements::TrouvePaiementRepasJour(int eleveId, const QDate &date) const
{
    for (TRepasPaiement *p : paiementsJour(eleveId, date))
        if (p->ELEVE_ID == eleveId && p->DATE_PAIEMENT == date)
            return p;
    return nullptr;
}

TRepasPaiement *TRepasPaiements::TrouvePaiementLiquideJour(int eleveId, const QDate &date) const
{
    // A transfer earlier in the list for the same day is passed over: TrouvePaiementRepasJour
    // would return it, this method goes on to the cash payment.
    for (TRepasPaiement *p : paiementsJour(eleveId, date))
        if (p->ELEVE_ID == eleveId && p->DATE_PAIEMENT == date && p->TYPE_PAIEMENT == DEPOT_LIQUIDE)
            return p;
    return nullptr;
}

QString TRepasPaiements::ControleMontant(double montant)
{
    // The order matters. NaN and infinities stop at the first test, and the second keeps the
    // amount within 64 bits before FromDouble sees it: 1e15 would be 1e19 units, beyond about
    // 9.22e18. An empty string means the amount is accepted.
    if (std::isfinite(montant) && std::fabs(montant) * 10000.0 < 9.2e18
        && TMoney::FromDouble(montant) <= TMoney::MontantMaximum && -TMoney::MontantMaximum <= TMoney::FromDouble(montant))
        return QString();
    return QStringLiteral("Le montant de %1 € ne peut pas être enregistré : un paiement ne peut pas dépasser %2.")
        .arg(FormatGeneral(montant), TMoney::MontantMaximum.Format(4));
}
