#include "core/model/Classe_Extrait.h"


QString MajusculesAZ(const QString &texte)
{
    QString r = texte;
    for (QChar &c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return r;
}

bool ExtraitsIdentiques(const TExtrait &a, const TExtrait &b)
{
    return a.MONTANT == b.MONTANT && a.DATE_VIREMENT == b.DATE_VIREMENT
           && MajusculesAZ(a.DONNEUR_ORDRE) == MajusculesAZ(b.DONNEUR_ORDRE)
           && MajusculesAZ(a.COMMUNICATION) == MajusculesAZ(b.COMMUNICATION)
           && MajusculesAZ(a.NUM_CPT_DONNEUR) == MajusculesAZ(b.NUM_CPT_DONNEUR);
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

TExtrait *TExtraits::TrouveAnneePrecedente(const TExtrait &ligne)
{
    if (!m_precedents)
        m_precedents = std::make_unique<TExtraits>(AnneeScolaire - 1, Database());
    TExtrait *trouve = m_precedents->TrouveIdentique(ligne);
    if (trouve)
        trouve->VuAnneePrecedente = true;
    return trouve;
}

bool TExtraits::DonnePeriode(QDate &premier, QDate &dernier) const
{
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
    Detach(ligne);
    m_detaches.emplace_back(ligne);
}

void TExtraits::DefineSQL()
{
    SelectSQL = QStringLiteral("SELECT * FROM EXTRAITS WHERE ANNEE_SCOLAIRE = ? ORDER BY EXTRAIT_ID");
    SelectParams = {AnneeScolaire};
    KeyField = QStringLiteral("EXTRAIT_ID");
    CounterName = QStringLiteral("EXTRAITS");
    TableName = QStringLiteral("EXTRAITS");
}

void TExtraits::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader r(query);
    const int cExtraitId = r.Column("EXTRAIT_ID");
    const int cDonneurOrdre = r.Column("DONNEUR_ORDRE");
    const int cDateVirement = r.Column("DATE_VIREMENT");
    const int cMontant = r.Column("MONTANT");
    const int cCommunication = r.Column("COMMUNICATION");
    const int cNumCptDonneur = r.Column("NUM_CPT_DONNEUR");
    const int cFlgIgnore = r.Column("FLG_IGNORE");
    const int cTypeResponsable = r.Column("TYPE_RESPONSABLE");
    while (query.next()) {
        auto *e = new TExtrait;
        e->ID = r.Int(cExtraitId);
        e->DONNEUR_ORDRE = r.Text(cDonneurOrdre);
        e->DATE_VIREMENT = r.Date(cDateVirement);
        e->MONTANT = r.Money(cMontant);
        e->COMMUNICATION = r.Text(cCommunication);
        e->NUM_CPT_DONNEUR = r.Text(cNumCptDonneur);
        e->FLG_IGNORE = r.Flag(cFlgIgnore);
        e->TYPE_RESPONSABLE = r.Int(cTypeResponsable);
        AppendLoaded(e);
    }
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
    row.SetInt(QStringLiteral("ANNEE_SCOLAIRE"), AnneeScolaire);
    row.SetInt(QStringLiteral("TYPE_RESPONSABLE"), e->TYPE_RESPONSABLE);
}

// ------------------------------------------------------ TCarteExtraitsEleves

int TCarteExtraitsEleves::TrouveEleveExtrait(int extraitId)
{
    if (ExtraitsPerimes) {
        m_eleveParExtrait.clear();
        TQueryInternal q = m_dbFixee ? TQueryInternal(m_db) : TQueryInternal();
        q.setForwardOnly(true);
        q.Execute(QStringLiteral("SELECT ELEVE_ID, EXTRAIT_ID FROM FRAIS_ELEVE WHERE EXTRAIT_ID > 0 "
                                 "ORDER BY FRAIS_ELEVE_ID"));
        while (q.next()) {
            const int extrait = q.value(1).toInt();
            if (!m_eleveParExtrait.contains(extrait))
                m_eleveParExtrait.insert(extrait, q.value(0).toInt());
        }
        q.finish();
        ExtraitsPerimes = false;
    }
    return m_eleveParExtrait.value(extraitId, 0);
}

int RemplitComptesPayeurs(int anneeScolaire, int eleveId, QStringList &comptes, QStringList &payeurs,
                          const QSqlDatabase &db)
{
    comptes.clear();
    payeurs.clear();
    TQueryInternal q = db.isValid() ? TQueryInternal(db) : TQueryInternal();
    q.setForwardOnly(true);
    q.Execute(QStringLiteral("SELECT NUM_CPT_DONNEUR, DONNEUR_ORDRE FROM FRAIS_ELEVE, EXTRAITS "
                             "WHERE FRAIS_ELEVE.ANNEE_SCOLAIRE = ? "
                             "AND FRAIS_ELEVE.EXTRAIT_ID = EXTRAITS.EXTRAIT_ID "
                             "AND ELEVE_ID = ? "
                             "GROUP BY NUM_CPT_DONNEUR, DONNEUR_ORDRE"),
              {anneeScolaire, eleveId});
    while (q.next()) {
        comptes << q.value(0).toString();
        payeurs << q.value(1).toString();
    }
    q.finish();
    return 0;
}
