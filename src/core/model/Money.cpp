/*
 * Implements the fixed-point amount: conversion from doubles, database values and typed text,
 * rounding, products and quotients, and the text forms. Every rounded product or quotient goes
 * through roundDiv, so an intermediate result is rounded once and on integers. Typed text goes
 * through Parse, which lists the possible readings with litChiffres, turns each into units with
 * unitesDe, and accepts the text only if a single reading remains. The text forms are made from
 * the integer, never from a double.
 */
#include "core/model/Money.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// num / den rounded as asked; den > 0. Done in 128 bits so that products of
// two amounts stay exact before their one rounding.
std::int64_t roundDiv(__int128 num, __int128 den, TArrondi arrondi)
{
    // Division truncates, so each case only decides whether to step one unit away from zero, in
    // the direction of sens. For 12350 / 100, q is 123 and r is 50: DemiEloigne and DemiPair both
    // give 124. For 12250 / 100, DemiPair stays at 122 because q is even, while DemiEloigne gives
    // 123.
    __int128 q = num / den; // truncated towards zero
    const __int128 r = num % den;
    if (r == 0)
        return static_cast<std::int64_t>(q);
    const int sens = num < 0 ? -1 : 1;
    const __int128 r2 = 2 * (r < 0 ? -r : r);
    switch (arrondi) {
    case TArrondi::DemiEloigne:
        if (r2 >= den)
            q += sens;
        break;
    case TArrondi::DemiPair:
        if (r2 > den || (r2 == den && (q % 2) != 0))
            q += sens;
        break;
    // A negative quotient truncated towards zero is already its ceiling, so only positive values
    // move: 12301 / 100 gives 124, -12301 / 100 gives -123.
    case TArrondi::VersLeHaut:
        if (sens > 0)
            q += 1;
        break;
    case TArrondi::Tronque:
        break;
    }
    return static_cast<std::int64_t>(q);
}
} // namespace

TMoney TMoney::FromDouble(double valeur, TArrondi arrondi)
{
    const double x = valeur * double(Echelle);
    if (!std::isfinite(x))
        return {};
    switch (arrondi) {
    case TArrondi::DemiPair:
        // nearbyint follows the current floating-point rounding mode, which by default takes
        // halves to the even neighbour; llround below takes them away from zero whatever the mode.
        return FromUnits(static_cast<std::int64_t>(std::nearbyint(x)));
    case TArrondi::VersLeHaut:
        return FromUnits(static_cast<std::int64_t>(std::ceil(x)));
    case TArrondi::Tronque:
        return FromUnits(static_cast<std::int64_t>(std::trunc(x)));
    case TArrondi::DemiEloigne:
        break;
    }
    return FromUnits(std::llround(x));
}

TMoney TMoney::FromSql(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        // An integer column counts whole euros, not units: 12 becomes 120000 units.
        return FromEuros(v.toLongLong());
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // Text that Parse refuses reads as 0, like NULL.
        const auto p = Parse(v.toString());
        return p ? *p : TMoney();
    }
    default:
        // Exact for every |value| < 10^6, which DECIMAL(10,4) cannot exceed.
        return FromDouble(v.toDouble());
    }
}

// The four decimals matter when this text is read back through Parse: a last group of four digits
// cannot be a thousands group, so "1.2340" has one reading where "1.234" has two.
QVariant TMoney::ToSql() const { return QVariant(ToPlainText()); }

namespace {
bool estBlanc(QChar c) { return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F); }
// Only ASCII digits pass, unlike QChar::isDigit, which also accepts the digits of other scripts.
bool estChiffre(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// One reading of the digits and separators of a typed amount (no sign, no
// currency): the decimal mark at `marque` (-1: none), every other separator a
// thousands separator of one kind between groups of three digits. Gives the
// integer and fraction digits, nothing when the text cannot be read so.
std::optional<std::pair<QString, QString>> litChiffres(const QString &corps, int marque)
{
    const QString avant = marque >= 0 ? corps.left(marque) : corps;
    const QString fraction = marque >= 0 ? corps.mid(marque + 1) : QString();
    for (QChar c : fraction)
        if (!estChiffre(c))
            return std::nullopt;
    // A comma is a thousands separator only before a decimal point: alone, it
    // is the decimal mark.
    const QChar marqueCar = marque >= 0 ? corps.at(marque) : QLatin1Char(',');
    // Starts with one empty group; each separator opens another. The group sizes are checked only
    // once the whole integer part has been read.
    QStringList groupes{QString()};
    QChar separateur;
    for (QChar c : avant) {
        if (estChiffre(c)) {
            groupes.last().append(c);
            continue;
        }
        // The three blanks count as one kind, so mixing them in one amount is accepted.
        const QChar sorte = estBlanc(c) ? QLatin1Char(' ') : c;
        if (sorte != QLatin1Char(' ') && sorte != QLatin1Char('.') && sorte != QLatin1Char(','))
            return std::nullopt;
        // Refuses the decimal mark used again as a thousands separator, and two kinds of separator
        // together: "1.234 567,8" has no reading.
        if (sorte == marqueCar || (!separateur.isNull() && sorte != separateur))
            return std::nullopt;
        separateur = sorte;
        groupes.append(QString());
    }
    // The first group needs one to three digits and no leading zero. This keeps "0.123"
    // unambiguous: it cannot be a thousands form, so only 0,123 remains.
    if (groupes.size() > 1) {
        const QString &premier = groupes.first();
        if (premier.isEmpty() || premier.size() > 3 || premier.at(0) == QLatin1Char('0'))
            return std::nullopt;
        for (int i = 1; i < groupes.size(); ++i)
            if (groupes.at(i).size() != 3)
                return std::nullopt;
    }
    const QString entier = groupes.join(QString());
    // One side may be empty, so ",5" and "5," are amounts, but a lone "," is not.
    if (entier.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    return std::make_pair(entier, fraction);
}

// Units of the digits read, rounded to 1/10000 half away from zero; nothing
// beyond what DECIMAL(10,4) holds once rounded.
std::optional<std::int64_t> unitesDe(const QString &entierLu, const QString &fraction)
{
    QString entier = entierLu;
    // Leading zeros go first so that the length test counts only digits that matter; that test
    // also keeps toLongLong within range.
    while (entier.size() > 1 && entier.at(0) == QLatin1Char('0'))
        entier.remove(0, 1);
    if (entier.size() > 6)
        return std::nullopt;
    std::int64_t unites = entier.isEmpty() ? 0 : entier.toLongLong() * TMoney::Echelle;
    // Pads to four decimals so the digits are units directly: "5" becomes 5000. The fifth decimal
    // alone decides the rounding: "0,00005" gives 1 unit.
    QString f = fraction.left(4);
    f += QString(4 - f.size(), QLatin1Char('0'));
    unites += f.toLongLong();
    if (fraction.size() > 4 && fraction.at(4) >= QLatin1Char('5'))
        unites += 1;
    // Tested after rounding: 999999,99995 rounds up to 10000000000 units, one more than the
    // maximum, and is refused.
    if (unites > TMoney::MontantMaximum.Units())
        return std::nullopt;
    return unites;
}
} // namespace

std::optional<TMoney> TMoney::Parse(const QString &texte, QString *erreur)
{
    auto refuse = [&](const QString &message) -> std::optional<TMoney> {
        if (erreur)
            *erreur = message;
        return std::nullopt;
    };
    const QString tape = texte.trimmed();
    const QString invalide =
        QStringLiteral("« %1 » n'est pas un montant : tapez par exemple 1234,56 ou 1 234,56.").arg(tape);
    QString s = tape;
    if (s.endsWith(QChar(0x20AC))) { // a trailing €
        s.chop(1);
        s = s.trimmed();
    }
    if (s.isEmpty())
        return refuse(tape.isEmpty() ? QStringLiteral("Aucun montant n'a été tapé.") : invalide);
    bool negatif = false;
    if (s.at(0) == QLatin1Char('-') || s.at(0) == QLatin1Char('+')) {
        negatif = s.at(0) == QLatin1Char('-');
        s.remove(0, 1);
    }
    // Every way the text reads: its last "," or "." as the decimal mark, or
    // every separator a thousands separator.
    const int derniere = std::max(s.lastIndexOf(QLatin1Char(',')), s.lastIndexOf(QLatin1Char('.')));
    std::vector<std::pair<QString, QString>> lectures;
    if (derniere >= 0)
        if (auto l = litChiffres(s, derniere))
            lectures.push_back(*l);
    if (auto l = litChiffres(s, -1))
        lectures.push_back(*l);
    if (lectures.empty())
        return refuse(invalide);
    std::vector<std::optional<std::int64_t>> montants;
    for (const auto &[entier, fraction] : lectures)
        montants.push_back(unitesDe(entier, fraction));
    // When two readings exist, index 0 is the decimal one and index 1 the thousands one. "1.234"
    // gives 12340 and 12340000 units, so the message offers 1,234 and 1234.
    if (lectures.size() == 2 && montants[0] != montants[1]) {
        // "1.234": a decimal point or a thousands point. Nothing says which was meant.
        auto texteLecture = [&](std::size_t i) {
            const auto &[entier, fraction] = lectures[i];
            QString t = QString::number(entier.toLongLong());
            QString f = fraction;
            while (f.endsWith(QLatin1Char('0')))
                f.chop(1);
            if (!f.isEmpty())
                t += QLatin1Char(',') + f;
            return negatif ? QLatin1Char('-') + t : t;
        };
        return refuse(QStringLiteral("« %1 » peut se lire %2 € ou %3 € : tapez %2 (virgule pour les décimales) "
                                     "ou %3 (sans point pour les milliers).")
                          .arg(tape, texteLecture(0), texteLecture(1)));
    }
    // Only one reading is left here, and it lacks a value only when it exceeds the maximum.
    if (!montants[0])
        return refuse(QStringLiteral("« %1 » dépasse le plus grand montant accepté (%2 €).")
                          .arg(tape, MontantMaximum.ToText(4)));
    return FromUnits(negatif ? -*montants[0] : *montants[0]);
}

TMoney TMoney::Rounded(int decimales, TArrondi arrondi) const
{
    decimales = std::clamp(decimales, 0, 4);
    std::int64_t pas = 1;
    // The step is the number of units in the last decimal kept: 100 for two decimals, 1 for four,
    // which changes nothing.
    for (int i = decimales; i < 4; ++i)
        pas *= 10;
    return FromUnits(roundDiv(m_unites, pas, arrondi) * pas);
}

TMoney TMoney::MulUnits(std::int64_t quantiteUnites, TArrondi arrondi) const
{
    // Both factors are scaled by 10000, so one division by Echelle restores the scale: 2,5 times
    // 1,5 is 25000 * 15000 / 10000 = 37500 units, or 3,75. The widening must come before the
    // product.
    return FromUnits(roundDiv(static_cast<__int128>(m_unites) * quantiteUnites, Echelle, arrondi));
}

TMoney TMoney::Div(std::int64_t diviseur, TArrondi arrondi) const
{
    if (diviseur == 0)
        return {};
    __int128 num = m_unites;
    __int128 den = diviseur;
    // roundDiv needs a positive divisor, so the sign moves to the numerator.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return FromUnits(roundDiv(num, den, arrondi));
}

QString TMoney::ToText(int decimales) const
{
    decimales = std::clamp(decimales, 0, 4);
    // Rounding comes before the sign is read, so -0,001 with two decimals shows "0,00" and not
    // "-0,00".
    const TMoney r = Rounded(decimales);
    std::int64_t u = r.m_unites;
    const bool negatif = u < 0;
    if (negatif)
        u = -u;
    QString texte = QString::number(u / Echelle);
    if (decimales > 0) {
        std::int64_t frac = u % Echelle;
        for (int i = decimales; i < 4; ++i)
            frac /= 10;
        // Zero padding keeps 0,05 from showing as "0,5".
        texte += QLatin1Char(',') + QStringLiteral("%1").arg(frac, decimales, 10, QLatin1Char('0'));
    }
    return negatif ? QLatin1Char('-') + texte : texte;
}

QString TMoney::Format(int decimales) const { return ToText(decimales) + QStringLiteral(" €"); }

QString TMoney::ToPlainText() const
{
    // The sign is handled apart because the integer part of -0,5 is 0 and would lose it.
    std::int64_t u = m_unites;
    const bool negatif = u < 0;
    if (negatif)
        u = -u;
    const QString texte = QStringLiteral("%1.%2").arg(u / Echelle).arg(u % Echelle, 4, 10, QLatin1Char('0'));
    return negatif ? QLatin1Char('-') + texte : texte;
}

QString TMoney::ToShortText() const
{
    QString texte = ToText(4);
    // ToText(4) always contains a comma, which stops the chopping: "100,0000" becomes "100", not
    // "1".
    while (texte.endsWith(QLatin1Char('0')))
        texte.chop(1);
    if (texte.endsWith(QLatin1Char(',')))
        texte.chop(1);
    return texte;
}
