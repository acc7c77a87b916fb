/*
 * Filters changes of the current row before the base table applies them. Keys pass through
 * moveCursor and mouse presses through mousePressEvent; both ask accepte, which consults
 * ChangementLigne. A press also records its cell and whether it was refused, and the release uses
 * both to decide on CelluleCliquee before clearing them.
 */
#include "app/ui/GrilleCellules.h"

#include <QHeaderView>
#include <QMouseEvent>

TGrilleCellules::TGrilleCellules(QWidget *parent) : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
}

bool TGrilleCellules::accepte(int nouvelleLigne)
{
    const int actuelle = currentRow();
    // Nothing is asked when there is no current row, when the row stays the same or when no
    // function is set.
    if (actuelle < 0 || nouvelleLigne == actuelle || !ChangementLigne)
        return true;
    return ChangementLigne(actuelle, nouvelleLigne);
}

QModelIndex TGrilleCellules::moveCursor(CursorAction action, Qt::KeyboardModifiers modificateurs)
{
    const QModelIndex cible = QTableWidget::moveCursor(action, modificateurs);
    if (cible.isValid() && !accepte(cible.row()))
        return currentIndex();
    return cible;
}

void TGrilleCellules::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    m_appui = event->button() == Qt::LeftButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
    m_appuiRefuse = index.isValid() && !accepte(index.row());
    // The base class must not see a refused press, or it would change the current cell.
    if (m_appuiRefuse) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void TGrilleCellules::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool clic = event->button() == Qt::LeftButton && index.isValid() && QPersistentModelIndex(index) == m_appui;
    m_appui = QPersistentModelIndex();
    if (m_appuiRefuse)
        event->accept();
    else
        QTableWidget::mouseReleaseEvent(event);
    m_appuiRefuse = false;
    // Emitted last, once the press state is cleared, so a slot may open a dialog or start a new
    // interaction.
    if (clic)
        emit CelluleCliquee(index.row(), index.column());
}
