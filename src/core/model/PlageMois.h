#pragma once
// School months: month m of school year N lies in calendar year N from
// September on, in N + 1 before.
#include <QDate>

namespace PlageMois {
inline QDate Debut(int mois, int annee)
{
    if (mois < 1 || mois > 12)
        return {};
    return QDate(mois >= 9 ? annee : annee + 1, mois, 1);
}
inline QDate Fin(int mois, int annee)
{
    const QDate d = Debut(mois, annee);
    return d.isValid() ? d.addMonths(1).addDays(-1) : QDate();
}
// The month's range contains [debut, fin].
inline bool Contient(int mois, int annee, const QDate &debut, const QDate &fin)
{
    return mois >= 1 && mois <= 12 && Debut(mois, annee) <= debut && fin <= Fin(mois, annee);
}
// The month's whole range lies inside [debut, fin].
inline bool DansPeriode(int mois, int annee, const QDate &debut, const QDate &fin)
{
    return mois >= 1 && mois <= 12 && debut <= Debut(mois, annee) && Fin(mois, annee) <= fin;
}
// The month's first day lies inside [debut, fin].
inline bool CommenceDansPeriode(int mois, int annee, const QDate &debut, const QDate &fin)
{
    return mois >= 1 && mois <= 12 && debut <= Debut(mois, annee) && Debut(mois, annee) <= fin;
}
} // namespace PlageMois
