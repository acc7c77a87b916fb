/*
 * Turns a double or an exact amount into short decimal text. Both public functions reduce their
 * value to a sign, a string of at most 15 significant digits and the power of ten of the first
 * digit, and a shared writer places the comma or the exponent. Zero, and for doubles NaN and the
 * infinities, return before that step.
 */
#include "core/model/FormatGeneral.h"

#include <cmath>

namespace {

constexpr int kChiffres = 15;

// chiffres: the significant digits (at most 15, the first one not 0);
// exposant: the power of ten of the first digit.
QString ecrit(bool negatif, QString chiffres, int exposant)
{
    while (chiffres.size() > 1 && chiffres.endsWith(QLatin1Char('0')))
        chiffres.chop(1);
    if (chiffres == QLatin1String("0"))
        return QStringLiteral("0");
    QString texte;
    // With digits "15", exponent 15 gives "1,5E15", 1 gives "15", 0 gives "1,5" and -3 gives
    // "0,0015".
    if (exposant >= kChiffres || exposant < -5) {
        texte = chiffres.left(1);
        if (chiffres.size() > 1)
            texte += QLatin1Char(',') + chiffres.mid(1);
        texte += QLatin1Char('E') + QString::number(exposant);
    } else if (exposant >= 0) {
        if (chiffres.size() <= exposant + 1)
            texte = chiffres + QString(exposant + 1 - chiffres.size(), QLatin1Char('0'));
        else
            texte = chiffres.left(exposant + 1) + QLatin1Char(',') + chiffres.mid(exposant + 1);
    } else {
        texte = QStringLiteral("0,") + QString(-exposant - 1, QLatin1Char('0')) + chiffres;
    }
    return negatif ? QLatin1Char('-') + texte : texte;
}

} // namespace

QString FormatGeneral(double valeur)
{
    if (std::isnan(valeur))
        return QStringLiteral("NAN");
    if (std::isinf(valeur))
        return valeur < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (valeur == 0)
        return QStringLiteral("0");
    // The value rounded to 15 significant digits, in the C locale whatever the
    // default locale: "d.dddddddddddddde+XX".
    const QString e = QString::number(std::fabs(valeur), 'e', kChiffres - 1);
    const qsizetype marque = e.indexOf(QLatin1Char('e'));
    QString chiffres = e.left(marque);
    chiffres.remove(QLatin1Char('.'));
    return ecrit(valeur < 0, chiffres, e.mid(marque + 1).toInt());
}

QString FormatGeneral(TMoney montant)
{
    const std::int64_t u = montant.Units();
    if (u == 0)
        return QStringLiteral("0");
    const bool negatif = u < 0;
    // Adding 1 before negating keeps the lowest 64-bit value from overflowing.
    const quint64 absolu = negatif ? quint64(-(u + 1)) + 1 : quint64(u);
    QString chiffres = QString::number(absolu);
    // 12,5 is 125000 units: six digits, so exponent 1, and "125" is written "12,5".
    int exposant = int(chiffres.size()) - 1 - 4; // 1/10000
    if (chiffres.size() > kChiffres) {
        // Rounded half away from zero at the fifteenth digit.
        const bool plus = chiffres.at(kChiffres) >= QLatin1Char('5');
        chiffres.truncate(kChiffres);
        if (plus) {
            int i = kChiffres - 1;
            // The carry runs left through the nines. If all fifteen are nines, 999999999999,9995
            // becomes "1" and fourteen zeros, and the exponent goes from 11 to 12.
            while (i >= 0 && chiffres.at(i) == QLatin1Char('9'))
                chiffres[i--] = QLatin1Char('0');
            if (i < 0) {
                chiffres.prepend(QLatin1Char('1'));
                chiffres.chop(1);
                ++exposant;
            } else {
                chiffres[i] = QChar(chiffres.at(i).unicode() + 1);
            }
        }
    }
    return ecrit(negatif, chiffres, exposant);
}
