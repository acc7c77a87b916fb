#pragma once
// Shared helpers every screen uses: showing dates, times and amounts, the date
// literals of SQL text, the compact date and time texts of the attendance
// files, splitting and cleaning texts, and the date ranges of the school
// calendar (school year N runs from 1 September N to 30 June N + 1: its months
// September to December lie in year N, January to August in year N + 1).
//
// Dates are QDate; an invalid (null) QDate is "no date" (0) and is shown empty.
// Times are THeure. Month and day names are French whatever the locale of the
// workstation. No widget here: this unit belongs to the core library.
#include "core/model/Heure.h"
#include "core/model/Money.h"
#include "core/platform/Exceptions.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// A text that should hold a date or a time does not.
class EConversion : public EScolaro
{
public:
    using EScolaro::EScolaro;
};

// ------------------------------------------------------------------ names

// 1 to 12: "janvier" ... "décembre"; empty outside.
QString FrenchMonthName(int mois);
// The same with a capital: "Septembre" (as the school months are shown).
QString FrenchMonthNameCapitalized(int mois);
// 1 (Monday) to 7 (Sunday), as QDate::dayOfWeek: "lundi" ... "dimanche".
QString FrenchDayName(int jourSemaine);

// ------------------------------------------------------------- formatting

// Decimal text; empty for 0.
QString IntToStrOrEmpty(qint64 nombre);
// "dd/mm/yyyy"; empty for no date.
QString DateToStrOrEmpty(const QDate &date);
// hh"h"nn (08h30); empty for 0.
QString TimeToHourStrOrEmpty(THeure heure);
// "hh:nn"; empty for 0.
QString TimeToStrOrEmpty(THeure heure);
// The amount as the workstations of the school show money: "." between
// thousands, "," and two decimals, then " €" ("1.234,56 €", "-3,50 €").
QString FormatMoney(TMoney montant);
// The same without the currency sign ("1.234,56"), for screens that show the
// sign in a label beside the amount.
QString FormatMoneyNoSign(TMoney montant);
// "d mmmm yyyy" (1 mars 2016); empty for no date.
QString FormatDateLong(const QDate &date);
// "dddd d mmmm yyyy" (mardi 1 mars 2016); empty for no date.
QString FormatDateLongWithWeekday(const QDate &date);
// "dddd d mmmm" (mardi 1 mars); empty for no date.
QString FormatDayMonthWithWeekday(const QDate &date);
// "mm/dd/yyyy", as Firebird reads a date literal; empty for no date.
QString DateToSqlText(const QDate &date);
// The same text in single quotes (any quote doubled), for SQL text that cannot
// take a bound value. Prefer a bound QDate.
QString DateToSqlLiteral(const QDate &date);
// Eight digits yyyymmdd; empty for no date.
QString FormatDateCompact(const QDate &date);

// ---------------------------------------------------------------- parsing

// yyyymmdd (characters 1-4 the year, 5-6 the month, 7-8 the day; the rest is
// ignored). Throws EConversion for a text that is not such a date.
QDate ParseDateCompact(const QString &texte);
// hhnn (characters 1-2 the hours, 3-4 the minutes; the rest is ignored). Throws
// EConversion for a text that is not such a time.
THeure ParseTimeCompact(const QString &texte);
// day/month/year, each part trimmed: "3/ 7 /2016". No date (null QDate) when a
// part is missing or not a number, when the date does not exist or is before
// 30 December 1899.
QDate ParseDateSlash(const QString &texte);
// The same with "-".
QDate ParseDateDash(const QString &texte);
// An amount written the Belgian way in a file: an optional sign, "," as the
// decimal mark, "." only between groups of three digits of the whole part
// ("1.234,56", "-25,00", "1.234"), blanks between groups of three as typed
// amounts allow. Never read by the workstation's locale: "12.50" is refused,
// not read as 1250 nor as 12,50. No value for anything else.
std::optional<TMoney> ParseMontantFrBE(const QString &texte);
// A date typed by the user, day/month/year with "/", "-" or "." between the
// parts (blanks around them allowed), read the same whatever the locale of
// the workstation. A year of one or two digits lies in the hundred years that
// end with the year of today: in 2025, "16" is 2016 and "26" is 1926. No date
// (null QDate) for any other text.
QDate ParseTypedDate(const QString &texte, const QDate &aujourdhui);
// True when the text converts to a 32-bit integer (leading blanks, a sign, and
// hexadecimal written "$1F" or "0x1F" are accepted, as the original conversion did).
bool IsInteger(const QString &texte);
// True when the trimmed text is not empty and every character of the text
// itself is a digit 0-9 (surrounding blanks make it false).
bool IsDigitsOnly(const QString &texte);

// ------------------------------------------------------------------ texts

// Replaces the first occurrence, then searches again from the start of the
// result, until none is left; an empty replacement deletes. A replacement
// that contains the searched text is applied once per original occurrence
// instead of looping for ever.
QString ReplaceAll(const QString &texte, const QString &cherche, const QString &remplace);
// Every CR LF pair becomes one blank.
QString LineBreaksToSpaces(const QString &texte);
// The marker NextTokenKeepEmpty gives for an empty field.
inline const QString TokenVide = QStringLiteral("\r\n");
// Skips separators from position (1-based), returns the characters up to the
// next separator or the end, and moves position just past that separator.
QString NextToken(const QString &texte, QChar separateur, int &position);
// NextToken from position 1 while the position is not past the end: consecutive
// separators give no empty field, but two or more trailing ones add one empty token.
void SplitTokens(const QString &texte, QChar separateur, QStringList &liste);
// As NextToken, but a separator at the position gives the marker TokenVide and
// moves one character on.
QString NextTokenKeepEmpty(const QString &texte, QChar separateur, int &position);
// Every empty field between two separators (and a leading one) is the marker
// TokenVide; nothing is added after a final separator.
void SplitKeepEmpty(const QString &texte, QChar separateur, QStringList &liste);
// Position of the value, -1 when absent.
int IndexOfInteger(int valeur, const QVector<int> &entiers);
int IndexInIntegerArray(const QVector<int> &entiers, int valeur);
// The positions of the texts in the order a French reader lists them: case
// and accents do not put "Élodie" after "Zoé"; equal texts keep their order.
QList<int> OrdreFrancais(const QStringList &textes);
// The key a row of a list is sorted on: the text of one column, a back-quote,
// then the texts of every cell, one a line.
QString CleDeTri(const QStringList &cellules, int colonne);

// The temporary folder: TEMP, else TMP, else USERPROFILE (each skipped when
// blank after trimming), else the system's temporary folder.
QString GetTempFolder();

// ------------------------------------------------------- school calendar

// The calendar year of school month m (1-12) in school year N.
int CalendarYearOfSchoolMonth(int mois, int anneeScolaire);
// First and last day of school month m in school year N; no dates for m outside 1-12.
void MonthRange(int mois, int anneeScolaire, QDate &debut, QDate &fin);
// 1 September N and 30 June N + 1.
void SchoolYearRange(int anneeScolaire, QDate &debut, QDate &fin);
// The ten school months are listed "Septembre" ... "Juin": the position of the
// month of a date in that list (0 to 3 for September to December, 4 to 9 for
// January to June), -1 in July and August.
int SchoolMonthIndex(const QDate &date);
// The month (9 to 12, 1 to 6) at a position of that list; 0 outside 0 to 9.
int MonthOfSchoolMonthIndex(int index);
bool IsWholeSchoolYear(int anneeScolaire, const QDate &debut, const QDate &fin);
// The first m from 1 to 12 whose MonthRange in N is exactly the period; 0 when none.
int WholeMonthOfPeriod(int anneeScolaire, const QDate &debut, const QDate &fin);
// m above 0 and the month's whole range lies inside the period.
bool MonthWithinPeriod(int mois, int anneeScolaire, const QDate &debut, const QDate &fin);
// m above 0 and the month's first day lies inside the period.
bool MonthStartsWithinPeriod(int mois, int anneeScolaire, const QDate &debut, const QDate &fin);
// 1 for January-March ... 4 for October-December; 0 for no date.
int QuarterOf(const QDate &date);
// The quarter's first and last days; no dates for q outside 1-4.
void QuarterRange(int trimestre, int annee, QDate &debut, QDate &fin);

// ------------------------------------------------ day counts of old files

// Files written by the former program hold dates as a count of days since
// 30 December 1899 (0 = no date).
QDate DateFromDayCount(qint64 jours);
qint64 DayCountOfDate(const QDate &date);
