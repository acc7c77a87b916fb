#pragma once
// The money side of a synthetic school year: a fee catalogue, every pupil's fee
// lines (catalogue fees, free payment lines paid by statement lines, provisions),
// the monthly services payments and the bank statement lines. Deterministic for
// a given seed. Rows are written in one transaction with keys above the
// counters, and the counters are moved past them.
#include <QSqlDatabase>
#include <QVector>

struct TFraisSynthetiques
{
    int NbFrais = 0;
    int NbLignes = 0;
    int NbPaiements = 0;
    int NbExtraits = 0;
};

TFraisSynthetiques GenereFraisSynthetiques(const QSqlDatabase &db, int anneeScolaire, const QVector<int> &eleves,
                                           unsigned graine = 1);
