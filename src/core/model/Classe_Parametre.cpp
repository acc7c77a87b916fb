/*
 * Gives access to the school's settings by number, as texts, flags or protected texts. All the
 * typed accessors end in DonneValeur and FixeValeur, so the value in memory is the single source
 * for readers, and the database follows at the next save. The setting number is itself the row
 * key, which is why a new record is checked against the table before it is saved. Protected values
 * pass through Secret on the way in and out, and a failure there is shown to the user.
 */
#include "core/model/Classe_Parametre.h"

#include "core/platform/Interaction.h"
#include "core/platform/Secret.h"

#include <QSqlRecord>

namespace {

// The column is fixed-width: what it returns is padded with blanks. Only those
// go; a tab or a line break at the end belongs to the value.
QString sansBlancsFinaux(const QString &texte)
{
    // "Rue A" followed by three blanks becomes "Rue A", and a text made only of blanks becomes
    // empty.
    qsizetype n = texte.size();
    while (n > 0 && texte.at(n - 1) == QLatin1Char(' '))
        --n;
    return texte.left(n);
}

QString illisible(int numero, const QString &raison)
{
    // The number is filled in before the reason, so a percent sign followed by a digit inside the
    // reason is not taken for a place to fill.
    return numero == PARAM_FTP_MOT_DE_PASSE
               ? QStringLiteral("Le mot de passe FTP enregistré ne peut pas être utilisé. %1 "
                                "Veuillez le saisir à nouveau dans les paramètres.")
                     .arg(raison)
               : QStringLiteral("La valeur enregistrée du paramètre %1 ne peut pas être utilisée. %2 "
                                "Veuillez la saisir à nouveau.")
                     .arg(numero)
                     .arg(raison);
}

QString nonEnregistre(int numero)
{
    return numero == PARAM_FTP_MOT_DE_PASSE
               ? QStringLiteral("Le mot de passe FTP n'a pas été enregistré.")
               : QStringLiteral("La valeur du paramètre %1 n'a pas été enregistrée.").arg(numero);
}

} // namespace

TParametres::TParametres() { Create(); }

TParametres::TParametres(const QSqlDatabase &db) { Create(db); }

void TParametres::DefineSQL()
{
    SelectSQL = QStringLiteral("SELECT * FROM PARAMETRE");
    KeyField = QStringLiteral("PARAMETRE_ID");
    // "*" means that no counter hands out keys: AjouteParametre sets the ID before the record is
    // added.
    CounterName = QStringLiteral("*");
    TableName = QStringLiteral("PARAMETRE");
}

void TParametres::LoadFromQuery(QSqlQuery &query)
{
    const QSqlRecord r = query.record();
    const int cId = r.indexOf(QStringLiteral("PARAMETRE_ID"));
    const int cValeur = r.indexOf(QStringLiteral("VALEUR"));
    while (query.next()) {
        auto *p = new TParametre;
        p->ID = query.value(cId).toInt();
        p->VALEUR = sansBlancsFinaux(query.value(cValeur).toString());
        AppendLoaded(p);
    }
}

void TParametres::ReadItem(const QSqlQuery &query, TBaseObject *record)
{
    // Only the value is refreshed; the record keeps its ID.
    static_cast<TParametre *>(record)->VALEUR =
        sansBlancsFinaux(query.value(query.record().indexOf(QStringLiteral("VALEUR"))).toString());
}

void TParametres::WriteItem(int index, TRowBuffer &row)
{
    row.SetText(QStringLiteral("VALEUR"), Item(index)->VALEUR);
}

bool TParametres::PositionRecord(TBaseObject *record)
{
    // The key is the setting number: another workstation may have created the
    // row since this one loaded. Inserting it again would fail on its key at
    // every save, so the value is written over that row.
    if (record->State == STATE_NEW && record->ID != -1) {
        TQueryInternal q(Database());
        q.setForwardOnly(true);
        q.Execute(QStringLiteral("SELECT COUNT(*) FROM PARAMETRE WHERE PARAMETRE_ID = ?"), {record->ID});
        const bool existe = q.next() && q.value(0).toInt() > 0;
        q.finish();
        // The row is only counted, not read, so a value stored meanwhile by another workstation is
        // replaced by this one.
        if (existe)
            record->State = STATE_MODIFIED;
    }
    return TDistributor::PositionRecord(record);
}

TParametre *TParametres::TrouveParametre(int numero) const { return FindById(numero); }

QString TParametres::DonneValeur(int numero) const
{
    const TParametre *p = TrouveParametre(numero);
    // An absent setting and an empty one look the same to the caller; TrouveParametre tells them
    // apart.
    return p ? p->VALEUR : QString();
}

TParametre *TParametres::AjouteParametre(int numero, TParametre *parametre)
{
    parametre->ID = numero;
    return Add(parametre);
}

void TParametres::FixeValeur(int numero, const QString &valeur)
{
    TParametre *p = TrouveParametre(numero);
    if (!p)
        p = new TParametre;
    // Trimming here keeps the value in memory equal to what a later load would return.
    p->VALEUR = sansBlancsFinaux(valeur);
    AjouteParametre(numero, p);
}

bool TParametres::DonneDrapeau(int numero) const { return DonneValeur(numero) == QLatin1String("1"); }

void TParametres::FixeDrapeau(int numero, bool actif)
{
    // Off must be stored as "0" and not as an empty text, since PARAM_MODULE_REPAS counts as on
    // for any text but "0".
    FixeValeur(numero, actif ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TParametres::DonneValeurProtegee(int numero) const
{
    const QString stocke = DonneValeur(numero);
    QString erreur;
    const std::optional<QString> clair = Secret::Devoile(stocke, &erreur);
    // The stored value is left as it is on failure. The caller gets the same empty text as for an
    // empty setting, and only the message tells the difference.
    if (!clair) {
        Interaction::Courante().Message(illisible(numero, erreur));
        return QString();
    }
    return *clair;
}

bool TParametres::FixeValeurProtegee(int numero, const QString &clair)
{
    QString erreur;
    const std::optional<QString> protege = Secret::Protege(clair, &erreur);
    // Returning before FixeValeur keeps the previous value in place when the protected form cannot
    // be made.
    if (!protege) {
        Interaction::Courante().Message(nonEnregistre(numero) + QLatin1Char(' ') + erreur);
        return false;
    }
    FixeValeur(numero, *protege);
    return true;
}
