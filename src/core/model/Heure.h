#pragma once
// A time of day (or a span of time): an exact integer count of 1/10000 second,
// the resolution of Firebird's TIME. Never a fraction of a day in floating
// point: two readings taken at the same instant compare equal, and a span of
// thirty minutes is thirty minutes, not a hair more.
// THeure() (0) means "no time" where a column allows none; it is also midnight.
#include <QString>
#include <QTime>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

class THeure
{
public:
    static constexpr std::int64_t ParSeconde = 10000;
    static constexpr std::int64_t ParMinute = 60 * ParSeconde;
    static constexpr std::int64_t ParHeure = 60 * ParMinute;
    static constexpr std::int64_t ParJour = 24 * ParHeure;

    constexpr THeure() = default;
    static constexpr THeure FromUnits(std::int64_t unites) { THeure h; h.m_unites = unites; return h; }
    static constexpr THeure FromHMS(int heures, int minutes, int secondes = 0, int dixMilliemes = 0)
    {
        return FromUnits(heures * ParHeure + minutes * ParMinute + secondes * ParSeconde + dixMilliemes);
    }
    static constexpr THeure FromSeconds(std::int64_t secondes) { return FromUnits(secondes * ParSeconde); }
    static constexpr THeure FromMinutes(std::int64_t minutes) { return FromUnits(minutes * ParMinute); }
    // An invalid QTime gives 0.
    static THeure FromQTime(const QTime &t);
    // The time part of the program's clock (Horloge), so that tests can fix it.
    static THeure Maintenant();

    // Value of a TIME (or TIMESTAMP: its time part) column; NULL reads as 0.
    // The Qt driver passes milliseconds, so stored values keep that precision.
    static THeure FromSql(const QVariant &v);
    // The value to bind to a TIME column (a QTime). 0 is written as 00:00, as the
    // program always did for a missing time.
    QVariant ToSql() const;
    // A NULL when the time is 0, for the columns that store "no time" as NULL.
    QVariant ToSqlOrNull() const;

    // Wrapped into one day for QTime (spans of more than a day lose the days).
    QTime ToQTime() const;

    constexpr std::int64_t Units() const { return m_unites; }
    constexpr bool IsZero() const { return m_unites == 0; }
    // Parts of the time of day (a span over 24 h gives hours above 23).
    constexpr int Hours() const { return int(absolu() / ParHeure); }
    constexpr int Minutes() const { return int(absolu() / ParMinute % 60); }
    constexpr int Seconds() const { return int(absolu() / ParSeconde % 60); }
    constexpr int TenThousandths() const { return int(absolu() % ParSeconde); }
    // Whole seconds and minutes, truncated towards zero.
    constexpr std::int64_t TotalSeconds() const { return m_unites / ParSeconde; }
    constexpr std::int64_t TotalMinutes() const { return m_unites / ParMinute; }
    // The span rounded to the nearest whole minute, halves to the even neighbour.
    std::int64_t MinutesRoundedHalfEven() const;

    // "hh:nn", "hh:nn:ss" and hh"h"nn (08h30). Negative spans get a leading "-".
    QString ToText() const;
    QString ToTextWithSeconds() const;
    QString ToHourText() const;
    // "hh:nn", "hh:nn:ss", "h:nn", "hhnn" or "hh" with hours 0-23, minutes and seconds 0-59;
    // no value for anything else.
    static std::optional<THeure> Parse(const QString &texte);

    constexpr THeure operator+(THeure o) const { return FromUnits(m_unites + o.m_unites); }
    constexpr THeure operator-(THeure o) const { return FromUnits(m_unites - o.m_unites); }
    constexpr THeure operator-() const { return FromUnits(-m_unites); }
    constexpr THeure &operator+=(THeure o) { m_unites += o.m_unites; return *this; }
    constexpr THeure &operator-=(THeure o) { m_unites -= o.m_unites; return *this; }
    constexpr THeure AddSeconds(std::int64_t s) const { return FromUnits(m_unites + s * ParSeconde); }
    constexpr THeure AddMinutes(std::int64_t m) const { return FromUnits(m_unites + m * ParMinute); }
    constexpr THeure Abs() const { return FromUnits(absolu()); }
    // The absolute span between two times.
    static constexpr THeure Span(THeure a, THeure b) { return (a - b).Abs(); }

    constexpr auto operator<=>(const THeure &) const = default;

private:
    constexpr std::int64_t absolu() const { return m_unites < 0 ? -m_unites : m_unites; }
    std::int64_t m_unites = 0;
};

Q_DECLARE_METATYPE(THeure)
