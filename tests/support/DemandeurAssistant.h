#pragma once
// A screen that asks the print wizard for a document: it keeps every result
// the wizard hands back to it.
#include "app/reports/PrintWizardTypes.h"

#include <QList>
#include <QObject>

class TDemandeur : public QObject
{
    Q_OBJECT
public:
    QList<TPrintWizardResult> Recus;
public slots:
    void MsgResultatImpression(TPrintWizardResult r) { Recus.append(r); }
};
