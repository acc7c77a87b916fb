#pragma once
// A database a benchmark prepared once, kept closed in a file, from which each
// round that writes opens a fresh copy. Key counters are taken through the
// first database module of the process, so a benchmark that stores rows keeps
// a single database open while it measures; with one frozen file per school
// size, the sizes can still take turns round after round (a fresh copy each
// time), instead of being measured minutes apart, where a slow spell of a
// shared machine falls on one size only.
#include "TestDatabase.h"

#include <QString>
#include <memory>

class TBaseFigee
{
public:
    // Closes the prepared database, keeps a copy of its file and lets the
    // database go (nothing of it may be in use any more).
    explicit TBaseFigee(std::unique_ptr<TestDatabase> preparee);
    ~TBaseFigee();
    TBaseFigee(const TBaseFigee &) = delete;
    TBaseFigee &operator=(const TBaseFigee &) = delete;

    // A fresh copy, open; while it is the only database open, its own
    // counters hand out the keys.
    std::unique_ptr<TestDatabase> Copie() const;

private:
    QString m_fichier;
};
