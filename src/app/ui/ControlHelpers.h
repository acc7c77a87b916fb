#pragma once
// Ways of clearing, locking and checking the controls of a screen, the same
// everywhere.
//
// How the screens' controls map here:
// - Tag: the dynamic property "Tag" (int) of a widget. Tag 9999: left alone by
//   ClearControls and SetControlsReadOnly. Tag 999 on a plain panel (a QFrame or
//   plain QWidget): enabled or disabled by SetControlsReadOnly.
// - Containers walked: group boxes (QGroupBox), page controls (QTabWidget) and
//   their pages; a plain panel is not walked.
// - Lists: QListWidget with checkable items; trees: QTreeWidget with checkable
//   items in column 0; a node's object is kept with SetNodeObject.
// - Grids: QTableWidget. The title row is the horizontal header; the data rows
//   are the table's rows. A cell's object is kept with SetCellObject.
#include <QColor>
#include <QStringList>

class QComboBox;
class QListWidget;
class QTableWidget;
class QTreeWidget;
class QToolButton;
class QTreeWidgetItem;
class QWidget;

namespace ControlHelpers {
constexpr int kTagIntouchable = 9999;
constexpr int kTagPanneauVerrouillable = 999;
int Tag(const QWidget *w);
void SetTag(QWidget *w, int tag);

// Objects carried by tree nodes and grid cells (not owned).
void SetNodeObject(QTreeWidgetItem *node, const void *object);
const void *NodeObject(const QTreeWidgetItem *node);
void SetCellObject(QTableWidget *grid, int row, int column, const void *object);
const void *CellObject(const QTableWidget *grid, int row, int column);

// A colour value of the original screens (blue, green, red from the high byte down).
QColor CouleurVcl(quint32 valeur);

// Sends the exit notification (focus lost) to the focused control of the
// window, so that the field being edited is written by its own handler.
void SendExitNotification(QWidget *window);
} // namespace ControlHelpers

void ClearControls(QWidget *container);
void SetControlsReadOnly(QWidget *container, bool readOnly);

void CheckAllListItems(QListWidget *list, bool state);
void CheckAllListBoxItems(QListWidget *list, bool state);
void CheckAllTreeNodes(QTreeWidget *tree, bool state);
void CheckAllTreeGridNodes(QTreeWidget *tree, bool state);
bool IsTreeNodeChecked(const QTreeWidgetItem *node);
void CheckTreeNode(QTreeWidgetItem *node);
void UncheckTreeNode(QTreeWidgetItem *node);
void CheckChildNodes(QTreeWidgetItem *node, bool state);
bool AllChildrenChecked(const QTreeWidgetItem *node);
// One pass in absolute order: a node with children all checked gets checked;
// a parent completed only later in the pass is not revisited.
void CheckCompleteParents(QTreeWidget *tree);
QTreeWidgetItem *FindNodeByData(QTreeWidget *tree, const void *object);
QTreeWidgetItem *FindTreeNodeByLevelText(QTreeWidget *tree, const QString &text, int level);
QTreeWidgetItem *FindTreeNodeByText(QTreeWidget *tree, const QString &text, bool makeVisible);
QTreeWidgetItem *FindTreeNodeByData(const void *object, QTreeWidget *tree);

void FillComboBox(QComboBox *combo, const QStringList &texts);
// Empties every cell and the column titles; then no row when removeAll, else one empty row.
void ClearGrid(QTableWidget *grid, bool removeAll);
bool FindGridRowByObject(QTableWidget *grid, int column, const void *object, bool select);
// Sorts the rows by the text of one column, case-insensitively, then by the whole row.
void SortGridByColumn(QTableWidget *grid, int column);

// A step button of the import screens ("Etape n°1 : …"): its text only, tall
// enough to be found at a glance.
QToolButton *BoutonEtape(QWidget *parent, const char *nom, const QString &texte);
