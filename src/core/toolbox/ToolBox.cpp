/*
 * Converts dates, amounts, times and numbers to and from French text, cuts and replaces texts, and
 * works out the months of a school year running from September to June. The functions keep no
 * state between calls; they share only the constant name tables, the origin date and a few strict
 * digit readers. Formatters give an empty text for an invalid date, while readers differ on bad
 * input: the compact ones throw EConversion, the others return an invalid date or no value. The
 * token functions are driven by a position that the caller keeps and that counts from 1.
 */
#include "core/toolbox/ToolBox.h"

#include <QCollator>
#include <QDir>
#include <QLocale>
#include <QtGlobal>
#include <algorithm>
#include <limits>

namespace {

// UTF-8 bytes, to be read with fromUtf8; January is at index 0, so a month number is lowered by
// one.
const char *const kMois[12] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                               "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
// Monday comes first, in step with QDate::dayOfWeek, where Monday is 1.
const char *const kJours[7] = {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};

// The first day a date of the former program could hold.
const QDate kOrigine(1899, 12, 30);

// Pads to two digits but never cuts: 5 gives "05", 123 stays "123".
QString deux(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Accepts ASCII digits only, unlike QChar::isDigit, and refuses an empty text; callers rely on
// this before converting.
bool toutChiffres(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// An integer as the original conversion read it: leading blanks, a sign,
// decimal digits or a "$"/"0x" hexadecimal number, nothing after.
bool litEntier(const QString &texte, qint64 &valeur)
{
    int i = 0;
    const int n = texte.size();
    while (i < n && texte.at(i).isSpace())
        ++i;
    bool negatif = false;
    if (i < n && (texte.at(i) == QLatin1Char('-') || texte.at(i) == QLatin1Char('+'))) {
        negatif = texte.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && texte.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && texte.at(i) == QLatin1Char('0')
               && (texte.at(i + 1) == QLatin1Char('x') || texte.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // A sign or a prefix with nothing behind it, such as "-" or "0x", is not a number.
    if (i >= n)
        return false;
    qint64 v = 0;
    for (; i < n; ++i) {
        const ushort u = texte.at(i).unicode();
        int chiffre = -1;
        if (u >= '0' && u <= '9')
            chiffre = u - '0';
        else if (base == 16 && u >= 'a' && u <= 'f')
            chiffre = 10 + (u - 'a');
        else if (base == 16 && u >= 'A' && u <= 'F')
            chiffre = 10 + (u - 'A');
        if (chiffre < 0)
            return false;
        v = v * base + chiffre;
        // Checked after each digit, so the next multiplication starts from at most 2^32 and cannot
        // overflow 64 bits, even in base 16.
        if (v > (qint64(1) << 32))
            return false;
    }
    // Written only on success; after a refusal the caller's variable is unchanged.
    valeur = negatif ? -v : v;
    return true;
}

// Reads day, month, year in that order. The year is taken literally: "5/3/24" means the year 24,
// which lies before kOrigine and is refused, so ParseTypedDate completes short years before
// calling.
QDate dateEnTroisParties(const QString &texte, QChar separateur)
{
    const QStringList parties = texte.split(separateur);
    if (parties.size() != 3)
        return {};
    int valeurs[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        qint64 v = 0;
        const QString p = parties.at(k).trimmed();
        // The digit test comes first because litEntier alone would also accept a sign or a
        // hexadecimal number.
        if (!toutChiffres(p) || !litEntier(p, v) || v > 9999)
            return {};
        valeurs[k] = int(v);
    }
    const QDate d(valeurs[2], valeurs[1], valeurs[0]);
    if (!d.isValid() || d < kOrigine)
        return {};
    return d;
}

} // namespace

// ------------------------------------------------------------------ names

QString FrenchMonthName(int mois)
{
    return mois >= 1 && mois <= 12 ? QString::fromUtf8(kMois[mois - 1]) : QString();
}

QString FrenchMonthNameCapitalized(int mois)
{
    QString s = FrenchMonthName(mois);
    // Month numbers outside 1 to 12 give an empty name, which has no first letter to change.
    if (!s.isEmpty())
        s[0] = s.at(0).toUpper();
    return s;
}

QString FrenchDayName(int jourSemaine)
{
    return jourSemaine >= 1 && jourSemaine <= 7 ? QString::fromUtf8(kJours[jourSemaine - 1]) : QString();
}

// ------------------------------------------------------------- formatting

QString IntToStrOrEmpty(qint64 nombre) { return nombre == 0 ? QString() : QString::number(nombre); }

// Day and month are padded, the year is not: 5 March 2024 gives "05/03/2024".
QString DateToStrOrEmpty(const QDate &date)
{
    if (!date.isValid())
        return {};
    return deux(date.day()) + QLatin1Char('/') + deux(date.month()) + QLatin1Char('/')
           + QString::number(date.year());
}

QString TimeToHourStrOrEmpty(THeure heure) { return heure.IsZero() ? QString() : heure.ToHourText(); }

QString TimeToStrOrEmpty(THeure heure) { return heure.IsZero() ? QString() : heure.ToText(); }

QString FormatMoney(TMoney montant) { return FormatMoneyNoSign(montant) + QStringLiteral(" €"); }

// The sign left out is the euro sign; a minus is kept. "-1234567,89" becomes "-1.234.567,89". The
// text from ToText must hold a comma, since both halves are cut at it.
QString FormatMoneyNoSign(TMoney montant)
{
    // TMoney::ToText rounds to two decimals (halves away from zero) and gives "-1234,56".
    QString texte = montant.ToText(2);
    // Taken off before grouping, otherwise "-123" would count as four characters and become
    // "-.123".
    const bool negatif = texte.startsWith(QLatin1Char('-'));
    if (negatif)
        texte.remove(0, 1);
    const int virgule = texte.indexOf(QLatin1Char(','));
    QString entier = texte.left(virgule);
    // Works from the right, so a point already inserted does not shift the places still to come:
    // 1234567, then 1234.567, then 1.234.567.
    for (int i = entier.size() - 3; i > 0; i -= 3)
        entier.insert(i, QLatin1Char('.'));
    texte = entier + texte.mid(virgule);
    return (negatif ? QStringLiteral("-") : QString()) + texte;
}

// The day is not padded: "5 mars 2024".
QString FormatDateLong(const QDate &date)
{
    if (!date.isValid())
        return {};
    return QString::number(date.day()) + QLatin1Char(' ') + FrenchMonthName(date.month()) + QLatin1Char(' ')
           + QString::number(date.year());
}

QString FormatDateLongWithWeekday(const QDate &date)
{
    if (!date.isValid())
        return {};
    return FrenchDayName(date.dayOfWeek()) + QLatin1Char(' ') + FormatDateLong(date);
}

QString FormatDayMonthWithWeekday(const QDate &date)
{
    if (!date.isValid())
        return {};
    return FrenchDayName(date.dayOfWeek()) + QLatin1Char(' ') + QString::number(date.day()) + QLatin1Char(' ')
           + FrenchMonthName(date.month());
}

// Month first, unlike DateToStrOrEmpty: 5 March 2024 gives "03/05/2024".
QString DateToSqlText(const QDate &date)
{
    if (!date.isValid())
        return {};
    return deux(date.month()) + QLatin1Char('/') + deux(date.day()) + QLatin1Char('/')
           + QString::number(date.year());
}

// An invalid date gives the empty literal '' and not NULL.
QString DateToSqlLiteral(const QDate &date)
{
    QString texte = DateToSqlText(date);
    texte.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + texte + QLatin1Char('\'');
}

// Year, month, day without separators, as in "20240305"; ParseDateCompact reads it back when the
// year has four digits.
QString FormatDateCompact(const QDate &date)
{
    if (!date.isValid())
        return {};
    return QString::number(date.year()) + deux(date.month()) + deux(date.day());
}

// ---------------------------------------------------------------- parsing

QDate ParseDateCompact(const QString &texte)
{
    // Cut at fixed places, so whatever follows the eighth character is ignored. A full
    // two-character day also proves that the year and month are complete.
    const QString a = texte.mid(0, 4), m = texte.mid(4, 2), j = texte.mid(6, 2);
    if (j.size() != 2 || !toutChiffres(a) || !toutChiffres(m) || !toutChiffres(j))
        throw EConversion(QStringLiteral("'%1' n'est pas une date valide").arg(texte));
    const QDate d(a.toInt(), m.toInt(), j.toInt());
    if (!d.isValid())
        throw EConversion(QStringLiteral("'%1' n'est pas une date valide").arg(texte));
    return d;
}

THeure ParseTimeCompact(const QString &texte)
{
    // Two digits of hours, then two of minutes: "0830" is 8:30. "08:30" is refused because its
    // minutes would be ":3", and "2400" because hours stop at 23.
    const QString h = texte.mid(0, 2), m = texte.mid(2, 2);
    if (h.size() != 2 || m.size() != 2 || !toutChiffres(h) || !toutChiffres(m) || h.toInt() > 23
        || m.toInt() > 59)
        throw EConversion(QStringLiteral("'%1' n'est pas une heure valide").arg(texte));
    return THeure::FromHMS(h.toInt(), m.toInt());
}

QDate ParseDateSlash(const QString &texte) { return dateEnTroisParties(texte, QLatin1Char('/')); }

QDate ParseDateDash(const QString &texte) { return dateEnTroisParties(texte, QLatin1Char('-')); }

std::optional<TMoney> ParseMontantFrBE(const QString &texte)
{
    QString s = texte.trimmed();
    const int virgule = s.indexOf(QLatin1Char(','));
    const QString entier = virgule < 0 ? s : s.left(virgule);
    // A point after the comma, as in "1,234.50", is refused rather than guessed at.
    if (virgule >= 0 && s.indexOf(QLatin1Char('.'), virgule) >= 0)
        return std::nullopt;
    if (entier.contains(QLatin1Char('.'))) {
        // Thousands points: a first group of one to three digits (after the
        // sign), then groups of exactly three.
        QString chiffres = entier;
        // Only the copy being checked loses its sign; s keeps it for TMoney::Parse.
        if (!chiffres.isEmpty() && (chiffres.at(0) == QLatin1Char('-') || chiffres.at(0) == QLatin1Char('+')))
            chiffres.remove(0, 1);
        const QStringList groupes = chiffres.split(QLatin1Char('.'));
        for (int i = 0; i < groupes.size(); ++i) {
            const QString &g = groupes.at(i);
            // "1.234,50" passes with the groups 1 and 234; "12.34" fails on its last group and
            // "1234.567" on its first.
            const bool tailleValide = i == 0 ? (g.size() >= 1 && g.size() <= 3) : g.size() == 3;
            if (!tailleValide || !toutChiffres(g))
                return std::nullopt;
        }
        // Any point left in s is a thousands point, as one after the comma has already been
        // refused.
        s.remove(QLatin1Char('.'));
    }
    // Only "," can be the decimal mark now: the typed-amount reader has one
    // reading left and does the rounding and the limit.
    return TMoney::Parse(s);
}

// The first "/", "-" or "." met is taken as the separator for the whole text, so a mixed
// "5/3-2024" splits into two parts and gives an invalid date.
QDate ParseTypedDate(const QString &texte, const QDate &aujourdhui)
{
    QChar separateur;
    for (QChar c : texte)
        if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            separateur = c;
            break;
        }
    if (separateur.isNull())
        return {};
    QStringList parties = texte.split(separateur);
    if (parties.size() != 3)
        return {};
    const QString annee = parties.at(2).trimmed();
    if (!annee.isEmpty() && annee.size() <= 2 && toutChiffres(annee)) {
        // The last year of the hundred that ends this year with these two digits.
        const int fin = aujourdhui.year();
        // With today in 2025, "24" gives 2024 and "25" gives 2025, while "30" first gives 2030,
        // which is past this year and drops to 1930.
        int complete = fin - fin % 100 + annee.toInt();
        if (complete > fin)
            complete -= 100;
        parties[2] = QString::number(complete);
    }
    // Joined again with "/", so one reader serves all three separators. A year of three or more
    // digits arrives here as typed.
    return dateEnTroisParties(parties.join(QLatin1Char('/')), QLatin1Char('/'));
}

// Follows litEntier: " 12" and "$FF" are integers, "12 " is not. That reader lets values through
// up to 2^32, hence the 32-bit range test after it.
bool IsInteger(const QString &texte)
{
    qint64 v = 0;
    if (!litEntier(texte, v))
        return false;
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

// The trimmed copy serves only the emptiness test; a blank before, after or between the digits
// still gives false.
bool IsDigitsOnly(const QString &texte)
{
    if (texte.trimmed().isEmpty())
        return false;
    return toutChiffres(texte);
}

// ------------------------------------------------------------------ texts

QString ReplaceAll(const QString &texte, const QString &cherche, const QString &remplace)
{
    if (cherche.isEmpty())
        return texte;
    QString resultat = texte;
    if (remplace.contains(cherche)) {
        // Searching again from the start would never end.
        return resultat.replace(cherche, remplace);
    }
    // Searching from the start again also catches matches formed by a replacement: with two blanks
    // replaced by one, a run of four shrinks to three, two, then one, where a single pass would
    // leave two.
    for (int i = resultat.indexOf(cherche); i >= 0; i = resultat.indexOf(cherche))
        resultat.replace(i, cherche.size(), remplace);
    return resultat;
}

QString LineBreaksToSpaces(const QString &texte)
{
    // Only the CR LF pair is replaced; a CR or LF on its own stays, and ChampCsv deals with those
    // itself.
    QString s = texte;
    return s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

// Skips the separators at the position, reads up to the next one and steps past it. On "a;;b" the
// first call returns "a" and leaves position at 3; the second skips the separator there, returns
// "b" and leaves 5, one past the end, which stops SplitTokens.
QString NextToken(const QString &texte, QChar separateur, int &position)
{
    const int n = texte.size();
    if (position < 1)
        position = 1;
    while (position <= n && texte.at(position - 1) == separateur)
        ++position;
    const int debut = position;
    while (position <= n && texte.at(position - 1) != separateur)
        ++position;
    const QString token = texte.mid(debut - 1, position - debut);
    if (position <= n)
        ++position;
    return token;
}

// Appends to the list without clearing it, so earlier entries remain.
void SplitTokens(const QString &texte, QChar separateur, QStringList &liste)
{
    int position = 1;
    while (position <= texte.size())
        liste.append(NextToken(texte, separateur, position));
}

QString NextTokenKeepEmpty(const QString &texte, QChar separateur, int &position)
{
    // A separator right at the position means an empty token, marked with TokenVide, and only that
    // separator is consumed. "a;;b" gives "a", TokenVide, "b", where NextToken alone would give
    // "a" and "b".
    if (position >= 1 && position <= texte.size() && texte.at(position - 1) == separateur) {
        ++position;
        return TokenVide;
    }
    return NextToken(texte, separateur, position);
}

void SplitKeepEmpty(const QString &texte, QChar separateur, QStringList &liste)
{
    int position = 1;
    while (position <= texte.size())
        liste.append(NextTokenKeepEmpty(texte, separateur, position));
}

// Gives the first match, or -1 when the value is absent.
int IndexOfInteger(int valeur, const QVector<int> &entiers) { return int(entiers.indexOf(valeur)); }

int IndexInIntegerArray(const QVector<int> &entiers, int valeur) { return IndexOfInteger(valeur, entiers); }

QString GetTempFolder()
{
    // The first variable that is not blank wins, in this order, and is returned as it stands;
    // whether the folder exists is not tested.
    for (const char *nom : {"TEMP", "TMP", "USERPROFILE"}) {
        const QString v = qEnvironmentVariable(nom);
        if (!v.trimmed().isEmpty())
            return v;
    }
    return QDir::tempPath();
}

// ------------------------------------------------------- school calendar

int CalendarYearOfSchoolMonth(int mois, int anneeScolaire) { return mois >= 9 ? anneeScolaire : anneeScolaire + 1; }

// Months 9 to 12 fall in anneeScolaire, months 1 to 8 in the year after: month 2 of 2023 runs from
// 1 to 29 February 2024. Another month number makes both dates invalid.
void MonthRange(int mois, int anneeScolaire, QDate &debut, QDate &fin)
{
    if (mois < 1 || mois > 12) {
        debut = fin = QDate();
        return;
    }
    debut = QDate(CalendarYearOfSchoolMonth(mois, anneeScolaire), mois, 1);
    // One day before the next month's first, which gets leap years and the turn of the year right.
    fin = debut.addMonths(1).addDays(-1);
}

// July and August lie outside this range, although MonthRange accepts them.
void SchoolYearRange(int anneeScolaire, QDate &debut, QDate &fin)
{
    debut = QDate(anneeScolaire, 9, 1);
    fin = QDate(anneeScolaire + 1, 6, 30);
}

// September is 0, December 3, January 4 and June 9; July, August and an invalid date give -1. The
// year plays no part.
int SchoolMonthIndex(const QDate &date)
{
    if (!date.isValid())
        return -1;
    const int m = date.month();
    if (m >= 9)
        return m - 9;
    if (m <= 6)
        return m + 3;
    return -1;
}

// The inverse of SchoolMonthIndex: 3 gives 12 and 4 gives 1. An index outside 0 to 9, so also its
// -1, gives 0, which is no month.
int MonthOfSchoolMonthIndex(int index)
{
    if (index < 0 || index > 9)
        return 0;
    return index <= 3 ? index + 9 : index - 3;
}

bool IsWholeSchoolYear(int anneeScolaire, const QDate &debut, const QDate &fin)
{
    QDate d, f;
    SchoolYearRange(anneeScolaire, d, f);
    return debut == d && fin == f;
}

// Both ends must match exactly: for 2023, 1 to 29 February 2024 gives 2, but 1 to 28 February
// gives 0.
int WholeMonthOfPeriod(int anneeScolaire, const QDate &debut, const QDate &fin)
{
    for (int m = 1; m <= 12; ++m) {
        QDate d, f;
        MonthRange(m, anneeScolaire, d, f);
        if (d == debut && f == fin)
            return m;
    }
    return 0;
}

bool MonthWithinPeriod(int mois, int anneeScolaire, const QDate &debut, const QDate &fin)
{
    if (mois <= 0)
        return false;
    QDate d, f;
    MonthRange(mois, anneeScolaire, d, f);
    // The whole month must fit. The validity test matters for a month above 12: its invalid dates
    // would otherwise compare as equal to those of a period with no dates.
    return d.isValid() && d >= debut && f <= fin;
}

bool MonthStartsWithinPeriod(int mois, int anneeScolaire, const QDate &debut, const QDate &fin)
{
    if (mois <= 0)
        return false;
    QDate d, f;
    MonthRange(mois, anneeScolaire, d, f);
    // Only the first day has to fall inside: a period from 1 September to 15 October includes
    // October here, but not in MonthWithinPeriod.
    return d.isValid() && d >= debut && d <= fin;
}

int QuarterOf(const QDate &date)
{
    if (!date.isValid())
        return 0;
    // Integer division groups the months by three: February gives 1/3 + 1 = 1, December 11/3 + 1 =
    // 4.
    return (date.month() - 1) / 3 + 1;
}

// Quarters belong to the calendar year, not the school year: quarter 4 starts in month 3 * 3 + 1 =
// 10 and ends on 31 December of annee.
void QuarterRange(int trimestre, int annee, QDate &debut, QDate &fin)
{
    if (trimestre < 1 || trimestre > 4) {
        debut = fin = QDate();
        return;
    }
    debut = QDate(annee, (trimestre - 1) * 3 + 1, 1);
    fin = debut.addMonths(3).addDays(-1);
}

// ------------------------------------------------ day counts of old files

QDate DateFromDayCount(qint64 jours) { return jours == 0 ? QDate() : kOrigine.addDays(jours); }

// Days since kOrigine: 1 January 1900 gives 2. As 0 stands for no date, kOrigine itself reads back
// through DateFromDayCount as invalid.
qint64 DayCountOfDate(const QDate &date) { return date.isValid() ? kOrigine.daysTo(date) : 0; }

// Returns positions, not texts: entry k is the index in textes of the text that comes k-th, so
// "b", "a" gives 1, 0. Callers can thus reorder rows kept beside the texts.
QList<int> OrdreFrancais(const QStringList &textes)
{
    // The locale is named so that the order does not follow the workstation's settings.
    QCollator ordre{QLocale(QLocale::French, QLocale::Belgium)};
    ordre.setCaseSensitivity(Qt::CaseInsensitive);
    QList<int> indices(textes.size());
    for (int i = 0; i < textes.size(); ++i)
        indices[i] = i;
    // Stable, so texts that compare equal, such as two differing only in case, keep their given
    // order.
    std::stable_sort(indices.begin(), indices.end(),
                     [&](int a, int b) { return ordre.compare(textes.at(a), textes.at(b)) < 0; });
    return indices;
}

// The chosen cell leads and the whole row follows, so rows alike in that column are told apart by
// their other cells. "Dupont", "Ann" with column 1 gives "Ann`Dupont", a line feed, then "Ann"; a
// column outside the row counts as an empty cell.
QString CleDeTri(const QStringList &cellules, int colonne)
{
    return cellules.value(colonne) + QLatin1Char('`') + cellules.join(QLatin1Char('\n'));
}
