#pragma once
// The records of the print wizard's messages: the request a screen broadcasts
// (6033) and the result the wizard hands back to that screen alone (6034).
// They belong to the print wizard's unit; until that unit is in the tree the
// shell defines the same records here, with the same layout.
#if __has_include("core/reports/PrintWizardTypes.h")
#include "core/reports/PrintWizardTypes.h"
#else
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

inline constexpr int MSG_ASSISTANT_IMPRESSION = 6033;
inline constexpr int MSG_RESULTAT_IMPRESSION = 6034;

struct TPrintWizardRequest
{
    int Msg = MSG_ASSISTANT_IMPRESSION;
    int WhoPage = 0;             // above 0: pupils or classes are chosen
    QStringList Titles;          // the documents offered, in order
    QList<bool> NeedsPeriod;     // per title: the document needs a period
    int PeriodPage = 0;          // 1: the period page is offered (for documents that need one)
    QPointer<QObject> Requester; // the screen that receives the answer
};

// A chosen period covers whole days, the last one included.
struct TPeriodeJours
{
    QDate Debut, Fin;
    bool EstVide() const { return !Debut.isValid() && !Fin.isValid(); }
    QDateTime DebutInclus() const { return Debut.startOfDay(); }
    QDateTime FinExclue() const { return Fin.addDays(1).startOfDay(); }
    bool Contient(const QDate &jour) const { return jour.isValid() && jour >= Debut && jour <= Fin; }
    bool Contient(const QDateTime &instant) const
    {
        return instant.isValid() && instant >= DebutInclus() && instant < FinExclue();
    }
};

struct TPrintWizardResult
{
    int Msg = MSG_RESULTAT_IMPRESSION;
    int DocumentIndex = 0;
    QList<int> Pupils;            // IDs of the chosen pupils, in the wizard's order
    QStringList Classes;          // keys of the chosen classes, in the wizard's order
    QDate PeriodStart, PeriodEnd; // invalid when no period was chosen
    TPeriodeJours Periode() const { return {PeriodStart, PeriodEnd}; }
};
Q_DECLARE_METATYPE(TPrintWizardResult)
#endif
