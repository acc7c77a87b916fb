#pragma once
// The hourglass over the whole program while a long operation runs; the
// previous cursor comes back when the object goes out of scope, also when the
// operation throws.
#include <QGuiApplication>

class TSablier
{
public:
    TSablier() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TSablier() { QGuiApplication::restoreOverrideCursor(); }
    TSablier(const TSablier &) = delete;
    TSablier &operator=(const TSablier &) = delete;
};
