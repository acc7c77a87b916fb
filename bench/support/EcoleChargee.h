#pragma once
// A synthetic school in its own database with its year loaded into a global
// state of its own, which a benchmark swaps into GlobalVar() while it
// measures that school: several sizes can then be measured in turn, round
// after round, so that a slow spell of the shared machine falls on all alike.
// For benchmarks that only read (keys are taken from the first database
// opened).
#include "TestDatabase.h"

#include "core/model/Kalistra_Global.h"

#include <memory>

struct TEcoleChargee
{
    std::unique_ptr<TestDatabase> base;
    TGlobalVar g;
};

// Writes the school of nbEleves pupils (with its fee lines, payments and
// statement lines when avecFrais), sets its year and meal prices, and loads
// the year into e.g.
void ChargeEcole(TEcoleChargee &e, int nbEleves, bool avecFrais);
