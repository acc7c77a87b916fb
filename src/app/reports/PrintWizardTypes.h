#pragma once
// What a screen asks of the print wizard (message 6033) and what the wizard
// answers to that screen alone (message 6034).
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QObject>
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

// A chosen period covers whole days: from the first day at 00:00 up to, and
// including, the whole last day.
struct TPeriodeJours
{
    QDate Debut, Fin;
    bool EstVide() const { return !Debut.isValid() && !Fin.isValid(); }
    QDateTime DebutInclus() const { return Debut.startOfDay(); }
    // The first instant after the period: compare with "<".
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
    QList<int> Pupils;           // IDs of the chosen pupils, in the wizard's order
    QStringList Classes;         // keys of the chosen classes, in the wizard's order
    QDate PeriodStart, PeriodEnd; // dates only; invalid when no period was chosen
    TPeriodeJours Periode() const { return {PeriodStart, PeriodEnd}; }
};
Q_DECLARE_METATYPE(TPrintWizardResult)

// The pupils and classes the wizard offers, taken from the loaded school year.
struct TPrintWizardEleve
{
    int Id = -1;
    QString Nom;          // name and first name
    QString Classe;       // class label
    QString Implantation; // site label
    QString CleClasse;    // key of its class
};

struct TPrintWizardClasse
{
    QString Cle;          // key handed back in the result
    QString Libelle;
    QString Implantation;
};

struct TPrintWizardDonnees
{
    int AnneeScolaire = 0;
    QList<TPrintWizardEleve> Eleves;
    QList<TPrintWizardClasse> Classes;
    int EleveCourant = -1;  // ID, -1 when none
    QString ClasseCourante; // key, empty when none
};
