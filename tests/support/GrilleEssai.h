#pragma once
// The rows of a list as the user reads them: one text per row, its cells joined by "|".
#include <QStringList>
#include <QTreeWidget>

inline QStringList rangees(const QTreeWidget *g)
{
    QStringList l;
    for (int i = 0; i < g->topLevelItemCount(); ++i) {
        QStringList c;
        for (int k = 0; k < g->columnCount(); ++k)
            c << g->topLevelItem(i)->text(k);
        l << c.join(QLatin1Char('|'));
    }
    return l;
}
