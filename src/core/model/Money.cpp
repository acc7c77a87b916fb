#include "core/model/Money.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {
// num / den rounded as asked; den > 0. Done in 128 bits so that products of
// two amounts stay exact before their one rounding.
std::int64_t roundDiv(__int128 num, __int128 den, TArrondi arrondi)
{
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
        return FromEuros(v.toLongLong());
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const auto p = Parse(v.toString());
        return p ? *p : TMoney();
    }
    default:
        // Exact for every |value| < 10^6, which DECIMAL(10,4) cannot exceed.
        return FromDouble(v.toDouble());
    }
}

QVariant TMoney::ToSql() const { return QVariant(ToPlainText()); }

std::optional<TMoney> TMoney::Parse(const QString &texte)
{
    QString s = texte;
    s.remove(QChar(0x20AC)); // €
    s.remove(QRegularExpression(QStringLiteral("[\\s\\x{00A0}\\x{202F}]")));
    if (s.isEmpty())
        return std::nullopt;
    bool negatif = false;
    if (s.startsWith(QLatin1Char('-'))) {
        negatif = true;
        s.remove(0, 1);
    } else if (s.startsWith(QLatin1Char('+'))) {
        s.remove(0, 1);
    }
    if (s.isEmpty())
        return std::nullopt;
    // The decimal mark is the last "," or "."; with both, the earlier ones are
    // thousands separators. A lone "." followed by exactly three digits in a text
    // that also has more dots is a separator too ("1.234.567").
    const int virgule = s.lastIndexOf(QLatin1Char(','));
    const int point = s.lastIndexOf(QLatin1Char('.'));
    int marque = -1;
    if (virgule >= 0 && point >= 0) {
        marque = std::max(virgule, point);
    } else if (virgule >= 0) {
        marque = s.count(QLatin1Char(',')) == 1 ? virgule : -2;
    } else if (point >= 0) {
        if (s.count(QLatin1Char('.')) == 1)
            marque = point;
        else
            marque = -1; // several dots: thousands separators only
    }
    if (marque == -2)
        return std::nullopt;
    QString entier = marque >= 0 ? s.left(marque) : s;
    QString fraction = marque >= 0 ? s.mid(marque + 1) : QString();
    const QChar sep = marque >= 0 ? (s.at(marque) == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','))
                                  : QLatin1Char('.');
    if (entier.contains(sep)) {
        // Thousands groups must be of three digits.
        const QStringList groupes = entier.split(sep);
        for (int i = 1; i < groupes.size(); ++i)
            if (groupes.at(i).size() != 3)
                return std::nullopt;
        entier.remove(sep);
    }
    if (entier.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    for (QChar c : entier)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    for (QChar c : fraction)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    if (entier.size() > 14)
        return std::nullopt;
    std::int64_t unites = entier.isEmpty() ? 0 : entier.toLongLong() * Echelle;
    // Beyond four decimals the amount is rounded half away from zero.
    std::int64_t frac = 0;
    QString f = fraction;
    if (f.size() > 4) {
        const QString reste = f.mid(4);
        f = f.left(4);
        frac = f.toLongLong();
        if (reste.at(0) >= QLatin1Char('5'))
            frac += 1;
    } else {
        frac = (f + QString(4 - f.size(), QLatin1Char('0'))).toLongLong();
    }
    unites += frac;
    return FromUnits(negatif ? -unites : unites);
}

TMoney TMoney::Rounded(int decimales, TArrondi arrondi) const
{
    decimales = std::clamp(decimales, 0, 4);
    std::int64_t pas = 1;
    for (int i = decimales; i < 4; ++i)
        pas *= 10;
    return FromUnits(roundDiv(m_unites, pas, arrondi) * pas);
}

TMoney TMoney::MulUnits(std::int64_t quantiteUnites, TArrondi arrondi) const
{
    return FromUnits(roundDiv(static_cast<__int128>(m_unites) * quantiteUnites, Echelle, arrondi));
}

TMoney TMoney::Div(std::int64_t diviseur, TArrondi arrondi) const
{
    if (diviseur == 0)
        return {};
    __int128 num = m_unites;
    __int128 den = diviseur;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return FromUnits(roundDiv(num, den, arrondi));
}

QString TMoney::ToText(int decimales) const
{
    decimales = std::clamp(decimales, 0, 4);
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
        texte += QLatin1Char(',') + QStringLiteral("%1").arg(frac, decimales, 10, QLatin1Char('0'));
    }
    return negatif ? QLatin1Char('-') + texte : texte;
}

QString TMoney::Format(int decimales) const { return ToText(decimales) + QStringLiteral(" €"); }

QString TMoney::ToPlainText() const
{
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
    while (texte.endsWith(QLatin1Char('0')))
        texte.chop(1);
    if (texte.endsWith(QLatin1Char(',')))
        texte.chop(1);
    return texte;
}
