#pragma once
// Money: a fixed-point amount counted in 1/10000 (DECIMAL(10,4) in the database).
// Never a double in memory; read from and bound to the database exactly.
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

// How a value that falls between two representable amounts is rounded.
// - DemiEloigne: halves away from zero, as amounts are shown and typed
//   ("0,005" shows as "0,01", "-0,005" as "-0,01").
// - DemiPair: halves to the even neighbour, as the former program's fixed-point
//   type did when it took a floating-point value or a product (meal-account
//   totals summed in floating point, rates times quantities).
// - VersLeHaut: towards +infinity, for "every started unit" charges.
// - Tronque: towards zero.
enum class TArrondi { DemiEloigne, DemiPair, VersLeHaut, Tronque };

class TMoney
{
public:
    static constexpr std::int64_t Echelle = 10000;

    constexpr TMoney() = default;
    static constexpr TMoney FromUnits(std::int64_t unites) { TMoney m; m.m_unites = unites; return m; }
    static constexpr TMoney FromCents(std::int64_t cents) { return FromUnits(cents * 100); }
    static constexpr TMoney FromEuros(std::int64_t euros) { return FromUnits(euros * Echelle); }
    // A floating-point value rounded to the nearest 1/10000, halves away from
    // zero unless told otherwise; not a number or an infinity gives 0.
    static TMoney FromDouble(double valeur, TArrondi arrondi = TArrondi::DemiEloigne);

    // Exact value of a DECIMAL(10,4) column as the Firebird driver returns it
    // (a double for every |value| < 10^6); a NULL reads as 0.
    static TMoney FromSql(const QVariant &v);
    // The value to bind: a C-locale decimal text made from the integer, which the
    // driver converts back exactly.
    QVariant ToSql() const;

    // The largest amount a DECIMAL(10,4) column holds: 999999,9999.
    static const TMoney MontantMaximum;

    // Typed amounts: "12,5", "12.50", "1.234,56", "1 234,56", "-3", "12,50 €".
    // A blank (also U+00A0 or U+202F) only separates thousands, in groups of
    // three digits; a comma alone is the decimal mark; a lone point before three
    // digits ("1.234") could be either and is refused; beyond four decimals the
    // amount is rounded half away from zero, and beyond MontantMaximum once
    // rounded it is refused. No value for anything else, and then `erreur`
    // (when given) receives a French message naming what was typed.
    static std::optional<TMoney> Parse(const QString &texte, QString *erreur = nullptr);

    constexpr std::int64_t Units() const { return m_unites; }
    double ToDouble() const { return double(m_unites) / double(Echelle); }
    constexpr bool IsZero() const { return m_unites == 0; }

    // Decimal text with a "," and the given number of decimals (rounded half
    // away from zero), no currency sign: "70,55".
    QString ToText(int decimales = 2) const;
    // A plain decimal number with "," and no trailing zeros: "2,5", "3", "0,0125".
    QString ToShortText() const;
    // With " €": "70,55 €".
    QString Format(int decimales = 2) const;
    // C-locale decimal text with four decimals: "70.5500".
    QString ToPlainText() const;

    // Rounds to the given number of decimals (0 to 4), halves away from zero
    // unless told otherwise.
    TMoney Rounded(int decimales, TArrondi arrondi = TArrondi::DemiEloigne) const;

    constexpr TMoney operator+(TMoney o) const { return FromUnits(m_unites + o.m_unites); }
    constexpr TMoney operator-(TMoney o) const { return FromUnits(m_unites - o.m_unites); }
    constexpr TMoney operator-() const { return FromUnits(-m_unites); }
    constexpr TMoney &operator+=(TMoney o) { m_unites += o.m_unites; return *this; }
    constexpr TMoney &operator-=(TMoney o) { m_unites -= o.m_unites; return *this; }
    constexpr TMoney operator*(std::int64_t n) const { return FromUnits(m_unites * n); }
    // Product with a quantity given in 1/10000 (e.g. hours), computed exactly
    // and rounded once to 1/10000, halves away from zero unless told otherwise.
    TMoney MulUnits(std::int64_t quantiteUnites, TArrondi arrondi = TArrondi::DemiEloigne) const;
    // Product of two amounts (a rate times a fixed-point factor), rounded once,
    // halves to even as the former fixed-point type did.
    TMoney Mul(TMoney facteur, TArrondi arrondi = TArrondi::DemiPair) const
    {
        return MulUnits(facteur.m_unites, arrondi);
    }
    // Quotient by a whole number, rounded once to 1/10000; a division by 0 gives 0.
    TMoney Div(std::int64_t diviseur, TArrondi arrondi = TArrondi::DemiEloigne) const;

    constexpr auto operator<=>(const TMoney &) const = default;

private:
    std::int64_t m_unites = 0;
};

inline constexpr TMoney TMoney::MontantMaximum = TMoney::FromUnits(9999999999);

Q_DECLARE_METATYPE(TMoney)
