/*
 * Converts times between the integer count of 1/10000 second and Qt times, database values and
 * text. Database values arrive as a QTime, a QDateTime or text; the text goes through the same
 * strict parser as typed input, then gets its fraction added. Going out, a value is folded into
 * one day for QTime, whereas the text forms keep the sign and the hours beyond 23.
 */
#include "core/model/Heure.h"

#include "core/platform/Horloge.h"

#include <QDateTime>

namespace {
QString deuxChiffres(std::int64_t n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

bool chiffres(const QString &s, int &valeur)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // toInt gives 0 on overflow and this still returns true, so callers must bound the length
    // themselves.
    valeur = s.toInt();
    return true;
}
} // namespace

THeure THeure::FromQTime(const QTime &t)
{
    if (!t.isValid())
        return {};
    return FromUnits(std::int64_t(t.msecsSinceStartOfDay()) * (ParSeconde / 1000));
}

THeure THeure::Maintenant() { return FromQTime(Horloge::Maintenant().time()); }

THeure THeure::FromSql(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QTime:
        return FromQTime(v.toTime());
    case QMetaType::QDateTime:
        return FromQTime(v.toDateTime().time());
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // "hh:mm:ss.ffff" as Firebird writes a TIME cast to text.
        const QString s = v.toString().trimmed();
        const int point = s.indexOf(QLatin1Char('.'));
        const auto base = Parse(point >= 0 ? s.left(point) : s);
        if (!base)
            return {};
        std::int64_t frac = 0;
        if (point >= 0) {
            // The fraction is cut or padded to four digits: ".25" becomes "2500", a quarter of a
            // second. An unreadable fraction is dropped and the whole seconds are kept.
            QString f = s.mid(point + 1).left(4);
            int n = 0;
            if (!chiffres(f, n))
                return *base;
            f += QString(4 - f.size(), QLatin1Char('0'));
            frac = f.toLongLong();
        }
        return FromUnits(base->m_unites + frac);
    }
    default:
        return FromQTime(v.toTime());
    }
}

QTime THeure::ToQTime() const
{
    // The remainder takes the sign of the dividend, so minus thirty minutes needs a day added and
    // gives 23:30.
    std::int64_t u = m_unites % ParJour;
    if (u < 0)
        u += ParJour;
    return QTime::fromMSecsSinceStartOfDay(int(u / (ParSeconde / 1000)));
}

QVariant THeure::ToSql() const { return QVariant(ToQTime()); }

QVariant THeure::ToSqlOrNull() const
{
    // The null keeps the QTime type for the binding. Midnight is also 0 and therefore becomes NULL
    // here.
    return IsZero() ? QVariant(QMetaType::fromType<QTime>()) : ToSql();
}

std::int64_t THeure::MinutesRoundedHalfEven() const
{
    const std::int64_t q = m_unites / ParMinute;
    const std::int64_t r = m_unites % ParMinute;
    const std::int64_t r2 = 2 * (r < 0 ? -r : r);
    // The direction comes from the whole value, since the quotient is 0 for a span such as -40 s,
    // which must give -1. On exact halves 2 min 30 s stays 2, while 3 min 30 s becomes 4.
    const std::int64_t sens = m_unites < 0 ? -1 : 1;
    if (r2 > ParMinute || (r2 == ParMinute && (q % 2) != 0))
        return q + sens;
    return q;
}

QString THeure::ToText() const
{
    const QString s = deuxChiffres(Hours()) + QLatin1Char(':') + deuxChiffres(Minutes());
    return m_unites < 0 ? QLatin1Char('-') + s : s;
}

QString THeure::ToTextWithSeconds() const
{
    const QString s = deuxChiffres(Hours()) + QLatin1Char(':') + deuxChiffres(Minutes()) + QLatin1Char(':')
                      + deuxChiffres(Seconds());
    return m_unites < 0 ? QLatin1Char('-') + s : s;
}

QString THeure::ToHourText() const
{
    const QString s = deuxChiffres(Hours()) + QLatin1Char('h') + deuxChiffres(Minutes());
    return m_unites < 0 ? QLatin1Char('-') + s : s;
}

std::optional<THeure> THeure::Parse(const QString &texte)
{
    const QString s = texte.trimmed();
    int h = 0, m = 0, sec = 0;
    if (s.contains(QLatin1Char(':'))) {
        const QStringList parts = s.split(QLatin1Char(':'));
        if (parts.size() > 3)
            return std::nullopt;
        if (!chiffres(parts.at(0), h) || parts.at(0).size() > 2)
            return std::nullopt;
        if (!chiffres(parts.at(1), m) || parts.at(1).size() != 2)
            return std::nullopt;
        if (parts.size() == 3 && (!chiffres(parts.at(2), sec) || parts.at(2).size() != 2))
            return std::nullopt;
    } else if (s.size() == 4 && chiffres(s, h)) {
        h = s.left(2).toInt();
        m = s.mid(2).toInt();
    } else if (s.size() <= 2 && chiffres(s, h)) {
        m = 0;
    } else {
        return std::nullopt;
    }
    if (h > 23 || m > 59 || sec > 59)
        return std::nullopt;
    return FromHMS(h, m, sec);
}
