/*
 * Keeps the school's sites in memory and moves them between the IMPLANTATION table and
 * TImplantation objects. One list of column names drives the SELECT, the reading and the writing,
 * and champTexte pairs each name with its field by position. The constructor loads the rows in
 * code order; adding a site first looks for another one with the same code, ignoring case, and the
 * searches walk the collection from its start.
 */
#include "core/model/Classe_Implantation.h"


namespace {
const QStringList kColonnesTexte = {
    QStringLiteral("CODE_IMPLANTATION"), QStringLiteral("LIBELLE_COURT"),
    QStringLiteral("LIBELLE_LONG"),      QStringLiteral("ADRESSE"),
    QStringLiteral("CODE_POSTAL"),       QStringLiteral("LOCALITE"),
    QStringLiteral("TELEPHONE"),         QStringLiteral("FAX"),
    QStringLiteral("RESPONSABLE"),       QStringLiteral("RESPONSABLE_PRENOM"),
};

// The fields stand in the same order as kColonnesTexte. A column added, removed or moved in one
// list must change in the other too, otherwise values are read from and saved to the wrong column.
// The index is not checked.
QString *champTexte(TImplantation &s, int i)
{
    QString *champs[] = {&s.CODE_IMPLANTATION, &s.LIBELLE_COURT, &s.LIBELLE_LONG, &s.ADRESSE,
                         &s.CODE_POSTAL,       &s.LOCALITE,      &s.TELEPHONE,    &s.FAX,
                         &s.RESPONSABLE,       &s.RESPONSABLE_PRENOM};
    return champs[i];
}
} // namespace

QString TImplantation::DonneAdresse() const
{
    return ADRESSE + QStringLiteral(" - ") + CODE_POSTAL + QLatin1Char(' ') + LOCALITE;
}

TImplantations::TImplantations(const QSqlDatabase &db)
{
    if (db.isValid())
        Create(db);
    else
        Create();
}

void TImplantations::DefineSQL()
{
    SelectSQL = QStringLiteral("SELECT IMPLANTATION_ID, ") + kColonnesTexte.join(QStringLiteral(", "))
                + QStringLiteral(", OBSOLETE FROM IMPLANTATION ORDER BY CODE_IMPLANTATION");
    SelectParams.clear();
    KeyField = QStringLiteral("IMPLANTATION_ID");
    CounterName = QStringLiteral("IMPLANTATION");
    TableName = QStringLiteral("IMPLANTATION");
}

namespace {
// The columns in the order of the SELECT.
void litImplantation(const TRowReader &r, TImplantation &s)
{
    s.ID = r.Int(0);
    for (int i = 0; i < kColonnesTexte.size(); ++i)
        *champTexte(s, i) = r.Text(i + 1);
    // The SELECT puts the key at 0, the ten texts at 1 to 10 and OBSOLETE at 11, hence size + 1. A
    // flag text other than "1" reads as false.
    s.OBSOLETE = r.Text(kColonnesTexte.size() + 1) == QLatin1String("1");
}
} // namespace

void TImplantations::LoadFromQuery(QSqlQuery &query)
{
    const TRowReader r(query);
    while (query.next()) {
        auto *s = new TImplantation;
        litImplantation(r, *s);
        AppendLoaded(s);
    }
}

void TImplantations::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    litImplantation(TRowReader(query), *static_cast<TImplantation *>(record));
}

void TImplantations::WriteItem(int index, TRowBuffer &row)
{
    TImplantation *s = Item(index);
    for (int i = 0; i < kColonnesTexte.size(); ++i)
        row.SetText(kColonnesTexte.at(i), *champTexte(*s, i));
    row.SetFlag(QStringLiteral("OBSOLETE"), s->OBSOLETE);
}

TImplantation *TImplantations::AjouteImplantation(TImplantation *site)
{
    if (!site || site->CODE_IMPLANTATION.isEmpty())
        return site;
    // The site itself is left out of the search, so giving back a held site after an edit does not
    // clash with its own code.
    if (TrouveImplantationAutre(site->CODE_IMPLANTATION, site))
        throw EImplantationExist();
    return Add(site);
}

TImplantation *TImplantations::TrouveImplantation(const QString &code) const
{
    return TrouveImplantationAutre(code, nullptr);
}

TImplantation *TImplantations::TrouveImplantationAutre(const QString &code,
                                                       const TImplantation *ignore) const
{
    // Only the given code is trimmed: " a1 " finds a site stored as "A1".
    const QString cherche = code.trimmed().toUpper();
    for (int i = 0; i < Count(); ++i) {
        TImplantation *s = Item(i);
        if (s != ignore && s->CODE_IMPLANTATION.toUpper() == cherche)
            return s;
    }
    return nullptr;
}

TImplantation *TImplantations::TrouveImplantationCodeLibre(const QString &code) const
{
    // The stored code is trimmed as well here, so "a1" also finds a site stored as "A1 ".
    const QString cherche = code.trimmed();
    for (int i = 0; i < Count(); ++i) {
        TImplantation *s = Item(i);
        if (s->CODE_IMPLANTATION.trimmed().compare(cherche, Qt::CaseInsensitive) == 0)
            return s;
    }
    return nullptr;
}
