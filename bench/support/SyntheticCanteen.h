#pragma once
// The canteen of a synthetic school: meal orders and the tickets they use, on
// the school days of several school years, for the school's pupils.
// Deterministic for a given seed, and drawn from its own sequence so that the
// rest of the school stays as it is. Rows are written in one transaction with
// keys above the counters, and the counters are moved past them, so that a
// later call adds other years to the same canteen.
#include "SyntheticSchool.h"

#include <QDate>
#include <QSqlDatabase>
#include <cstdint>

struct TCantineSynthetiqueParametres
{
    int PremiereAnnee = 2013;
    int DerniereAnnee = 2015;
    // No order from this day on (the days a benchmark enters itself); invalid: none left out.
    QDate Jusquau;
    std::uint64_t Graine = 20150902;
};

struct TCantineSynthetique
{
    int NbCommandes = 0;
    int NbTickets = 0;
};

// Throws std::runtime_error on a database error.
TCantineSynthetique EcritCantineSynthetique(const QSqlDatabase &db, const TEcoleSynthetique &ecole,
                                            const TCantineSynthetiqueParametres &p);

// Meal-account deposits of the school's pupils over school years, on school
// days: mostly cash deposits counted in notes and coins, each with its
// breakdown, and some transfers, online, card and kiosk payments without one.
struct TDepotsSynthetiquesParametres
{
    int PremiereAnnee = 2013;
    int DerniereAnnee = 2015;
    std::uint64_t Graine = 20150903;
};

struct TDepotsSynthetiques
{
    int NbPaiements = 0;
    int NbDetails = 0;
};

// Throws std::runtime_error on a database error.
TDepotsSynthetiques EcritDepotsSynthetiques(const QSqlDatabase &db, const TEcoleSynthetique &ecole,
                                            const TDepotsSynthetiquesParametres &p);
