/*
 * Converts between the cash desk's boxes, the breakdown object and the display texts, without
 * keeping any state; amounts pass through FormatGeneral, so the texts all write them alike.
 */
#include "core/model/CaisseRepas.h"

#include "core/model/FormatGeneral.h"
#include "core/toolbox/ToolBox.h"

namespace CaisseRepas {

int LitNombre(const QString &texte)
{
    // The length test also keeps n at 9999 at most, so the sum below cannot overflow.
    if (texte.isEmpty() || texte.size() > kChiffresNombre)
        return 0;
    int n = 0;
    for (const QChar c : texte) {
        // Latin digits only: toInt() would also take "+3" or " 3".
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

void FixeNombres(TDetailPaiementLiquide &detail, const TNombres &nombres)
{
    const auto &coupures = TDetailPaiementLiquide::Coupures();
    // Position is the only link between a count and its denomination, so nombres must follow the
    // order of Coupures(); Nombres() reads back in that same order.
    for (std::size_t i = 0; i < coupures.size(); ++i)
        detail.*coupures[i].Nombre = nombres[i];
}

TNombres Nombres(const TDetailPaiementLiquide &detail)
{
    TNombres n{};
    const auto &coupures = TDetailPaiementLiquide::Coupures();
    for (std::size_t i = 0; i < coupures.size(); ++i)
        n[i] = detail.*coupures[i].Nombre;
    return n;
}

QString TexteMontant(double montant) { return FormatGeneral(montant) + QStringLiteral(" €"); }

QString TexteCompte(TMoney total, TMoney aujourdhui)
{
    QString texte = FormatGeneral(total) + QStringLiteral(" €");
    if (!aujourdhui.IsZero())
        texte += QStringLiteral("  (+") + FormatGeneral(aujourdhui) + QLatin1Char(')');
    return texte;
}

QString TitreCompteClasse(const QDate &jour) { return QStringLiteral("Compte classe du ") + FormatDateLong(jour); }

QString TexteTotalClasse(TMoney total)
{
    return QStringLiteral("Total reçu ce jour : ") + FormatGeneral(total) + QStringLiteral(" €");
}

} // namespace CaisseRepas
