#pragma once
// A grid of cells whose screen may refuse that the current row changes, by the
// mouse or by any key that moves the current cell, and which reports a click
// in a cell (left button pressed and released on it) even when the row change
// of that press was refused: the screen decides what the click does.
#include <QPersistentModelIndex>
#include <QTableWidget>
#include <functional>

class TGrilleCellules : public QTableWidget
{
    Q_OBJECT
public:
    explicit TGrilleCellules(QWidget *parent = nullptr);

    // Asked with the current row and the row about to become current; false
    // keeps the current row. Rows set by the program are not asked.
    std::function<bool(int ligneActuelle, int nouvelleLigne)> ChangementLigne;

signals:
    void CelluleCliquee(int ligne, int colonne);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modificateurs) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool accepte(int nouvelleLigne);

    QPersistentModelIndex m_appui;
    bool m_appuiRefuse = false;
};
