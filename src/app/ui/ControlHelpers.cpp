/*
 * Gives the screens common operations on Qt controls: emptying or locking a whole form, checking
 * and searching trees and lists, and filling, searching and sorting grids. The form operations
 * walk a container's direct children, choose an action by widget class and call themselves again
 * for nested containers, with the tag deciding what is left alone. Trees and grids link an item to
 * a program object by keeping its address under one private data role, which the searches compare.
 */
#include "app/ui/ControlHelpers.h"

#include "core/toolbox/ToolBox.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>

namespace {
constexpr int kRoleObjet = Qt::UserRole + 77;

QList<QWidget *> enfantsDirects(QWidget *container)
{
    // Direct children only: the callers decide which containers to enter, so skipping a tagged
    // container also spares what it holds, and the inner line edit of a combo box is not taken for
    // a field.
    return container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

// The pages of a page control are walked as its children.
QList<QWidget *> pages(QWidget *w)
{
    // A tab widget keeps its pages in an inner stack, so a search of its direct children would not
    // find them.
    QList<QWidget *> r;
    if (auto *t = qobject_cast<QTabWidget *>(w))
        for (int i = 0; i < t->count(); ++i)
            r << t->widget(i);
    if (auto *s = qobject_cast<QStackedWidget *>(w))
        for (int i = 0; i < s->count(); ++i)
            r << s->widget(i);
    return r;
}

bool estPanneauSimple(const QWidget *w)
{
    // The exact class is compared, not the ancestry: a QLabel is also a QFrame and would pass a
    // cast, but it is no panel.
    return w->metaObject() == &QFrame::staticMetaObject || w->metaObject() == &QWidget::staticMetaObject;
}

void colore(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

int niveau(const QTreeWidgetItem *n)
{
    // A top-level node is at level 0, its child at level 1.
    int i = 0;
    for (const QTreeWidgetItem *p = n->parent(); p; p = p->parent())
        ++i;
    return i;
}

bool coche(const QTreeWidgetItem *n) { return n->checkState(0) == Qt::Checked; }
void fixeCoche(QTreeWidgetItem *n, bool state) { n->setCheckState(0, state ? Qt::Checked : Qt::Unchecked); }

void cocheTout(QTreeWidget *tree, bool state)
{
    if (!tree)
        return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        fixeCoche(*it, state);
}

void cocheListe(QListWidget *list, bool state)
{
    if (!list)
        return;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(state ? Qt::Checked : Qt::Unchecked);
}
} // namespace

namespace ControlHelpers {
// A null widget and a widget without the property both give 0.
int Tag(const QWidget *w) { return w ? w->property("Tag").toInt() : 0; }
void SetTag(QWidget *w, int tag) { w->setProperty("Tag", tag); }

void SetNodeObject(QTreeWidgetItem *node, const void *object)
{
    // Just the address is kept, as an integer. The node does not own the object, which must
    // outlive any use of the pointer read back.
    node->setData(0, kRoleObjet, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
}

const void *NodeObject(const QTreeWidgetItem *node)
{
    return node ? reinterpret_cast<const void *>(node->data(0, kRoleObjet).value<quintptr>()) : nullptr;
}

void SetCellObject(QTableWidget *grid, int row, int column, const void *object)
{
    QTableWidgetItem *item = grid->item(row, column);
    // A cell never filled has no item to carry the data, so one is made; the grid then owns it.
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setData(kRoleObjet, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
}

const void *CellObject(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? reinterpret_cast<const void *>(item->data(kRoleObjet).value<quintptr>()) : nullptr;
}

QColor CouleurVcl(quint32 valeur)
{
    // Red is in the low byte and blue in the third: 0x00DFB99D gives 157, 185, 223. The top byte
    // is ignored.
    return QColor(int(valeur & 0xFF), int((valeur >> 8) & 0xFF), int((valeur >> 16) & 0xFF));
}

void SendExitNotification(QWidget *window)
{
    // A window remembers its focus child even while it is not active, so the control found here
    // may not hold the real focus.
    QWidget *f = window ? window->focusWidget() : QApplication::focusWidget();
    if (!f)
        return;
    // The control keeps the focus: it only learns that its edit is over, as
    // when the user leaves it, and its own handler writes the value.
    const bool avaitLeFocus = f->hasFocus();
    QFocusEvent sortie(QEvent::FocusOut, Qt::OtherFocusReason);
    // The event is delivered at once: the control's handler has run before this call returns.
    QCoreApplication::sendEvent(f, &sortie);
    // A control that really had the focus is told it has it back, so that it does not go on
    // looking and acting as if it had been left.
    if (avaitLeFocus) {
        QFocusEvent retour(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(f, &retour);
    }
}
} // namespace ControlHelpers

using ControlHelpers::Tag;

void ClearControls(QWidget *container)
{
    if (!container)
        return;
    // Group boxes and page controls are entered; other containers are not, so fields inside a
    // plain panel keep their values.
    for (QWidget *w : enfantsDirects(container)) {
        if (Tag(w) == ControlHelpers::kTagIntouchable)
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->clear();
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // Leaves nothing selected; the entries themselves stay.
            c->setCurrentIndex(-1);
        } else if (auto *b = qobject_cast<QCheckBox *>(w)) {
            b->setCheckState(Qt::Unchecked);
        } else if (qobject_cast<QGroupBox *>(w)) {
            ClearControls(w);
        } else if (qobject_cast<QTabWidget *>(w) || qobject_cast<QStackedWidget *>(w)) {
            for (QWidget *p : pages(w))
                if (Tag(p) != ControlHelpers::kTagIntouchable)
                    ClearControls(p);
        }
    }
}

void SetControlsReadOnly(QWidget *container, bool readOnly)
{
    if (!container)
        return;
    // Locked fields take the palette's button colour, editable ones white.
    const QColor c = readOnly ? QApplication::palette().color(QPalette::Button) : QColor(Qt::white);
    for (QWidget *w : enfantsDirects(container)) {
        if (Tag(w) == ControlHelpers::kTagIntouchable)
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->setReadOnly(readOnly);
            colore(w, c);
        } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
            // QPlainTextEdit does not derive from QTextEdit, so each needs its own branch.
            t->setReadOnly(readOnly);
            colore(w, c);
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            p->setReadOnly(readOnly);
            colore(w, c);
        } else if (qobject_cast<QComboBox *>(w) || qobject_cast<QDateTimeEdit *>(w)) {
            // This test must come before the spin box one: a QDateTimeEdit is also a
            // QAbstractSpinBox and would otherwise be disabled without being coloured.
            w->setEnabled(!readOnly);
            colore(w, c);
        } else if (qobject_cast<QSlider *>(w) || qobject_cast<QAbstractButton *>(w)
                   || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QListWidget *>(w)) {
            w->setEnabled(!readOnly);
        } else if (qobject_cast<QTreeWidget *>(w)) {
            // A tree stays enabled, so it can still be scrolled and expanded while locked.
            colore(w, c);
        } else if (qobject_cast<QTabWidget *>(w) || qobject_cast<QStackedWidget *>(w)) {
            for (QWidget *pg : pages(w))
                if (Tag(pg) != ControlHelpers::kTagIntouchable)
                    SetControlsReadOnly(pg, readOnly);
        } else if (estPanneauSimple(w) && Tag(w) == ControlHelpers::kTagPanneauVerrouillable) {
            // Disabling the panel disables all it contains, so there is no need to enter it. A
            // plain panel without this tag is left as it is, contents included.
            w->setEnabled(!readOnly);
        }
    }
}

void CheckAllListItems(QListWidget *list, bool state) { cocheListe(list, state); }
void CheckAllListBoxItems(QListWidget *list, bool state) { cocheListe(list, state); }
void CheckAllTreeNodes(QTreeWidget *tree, bool state) { cocheTout(tree, state); }
void CheckAllTreeGridNodes(QTreeWidget *tree, bool state) { cocheTout(tree, state); }

bool IsTreeNodeChecked(const QTreeWidgetItem *node) { return node && coche(node); }
void CheckTreeNode(QTreeWidgetItem *node) { if (node) fixeCoche(node, true); }
void UncheckTreeNode(QTreeWidgetItem *node) { if (node) fixeCoche(node, false); }

void CheckChildNodes(QTreeWidgetItem *node, bool state)
{
    if (!node)
        return;
    // One level only: grandchildren are not set here.
    for (int i = 0; i < node->childCount(); ++i)
        fixeCoche(node->child(i), state);
}

bool AllChildrenChecked(const QTreeWidgetItem *node)
{
    // No node, like a node without children, counts as complete; callers that want real parents
    // must test childCount themselves.
    if (!node)
        return true;
    for (int i = 0; i < node->childCount(); ++i)
        if (!coche(node->child(i)))
            return false;
    return true;
}

void CheckCompleteParents(QTreeWidget *tree)
{
    if (!tree)
        return;
    // Leaves are passed over, since AllChildrenChecked is true for them. Parents come before their
    // children in this walk, and a parent with an unchecked child keeps its state.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->childCount() > 0 && AllChildrenChecked(*it))
            fixeCoche(*it, true);
}

QTreeWidgetItem *FindNodeByData(QTreeWidget *tree, const void *object)
{
    if (!tree)
        return nullptr;
    // The first match in tree order wins. A null object matches the first node that has no object
    // attached.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (ControlHelpers::NodeObject(*it) == object)
            return *it;
    return nullptr;
}

QTreeWidgetItem *FindTreeNodeByLevelText(QTreeWidget *tree, const QString &text, int level)
{
    if (!tree)
        return nullptr;
    // The level must match exactly, 0 being the top; letter case is ignored.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (niveau(*it) == level && (*it)->text(0).compare(text, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

QTreeWidgetItem *FindTreeNodeByText(QTreeWidget *tree, const QString &text, bool makeVisible)
{
    if (!tree)
        return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0).compare(text, Qt::CaseInsensitive) != 0)
            continue;
        // Opens every ancestor and scrolls to the node, without changing the selection.
        if (makeVisible) {
            for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
                p->setExpanded(true);
            tree->scrollToItem(*it);
        }
        return *it;
    }
    return nullptr;
}

QTreeWidgetItem *FindTreeNodeByData(const void *object, QTreeWidget *tree)
{
    return FindNodeByData(tree, object);
}

void FillComboBox(QComboBox *combo, const QStringList &texts)
{
    combo->clear();
    combo->addItems(texts);
}

void ClearGrid(QTableWidget *grid, bool removeAll)
{
    // Deletes the cell items, and with them the object addresses they carried. Header items
    // survive this, so their texts are blanked one by one below.
    grid->clearContents();
    for (int c = 0; c < grid->columnCount(); ++c)
        if (QTableWidgetItem *h = grid->horizontalHeaderItem(c))
            h->setText(QString());
    // Unless all rows are to go, one blank row remains, even if the grid had none.
    grid->setRowCount(removeAll ? 0 : 1);
}

bool FindGridRowByObject(QTableWidget *grid, int column, const void *object, bool select)
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        // A cell without an item reads as null, so searching for a null object stops at the first
        // such cell.
        if (ControlHelpers::CellObject(grid, r, column) != object)
            continue;
        if (select)
            grid->setCurrentCell(r, column);
        return true;
    }
    return false;
}

void SortGridByColumn(QTableWidget *grid, int column)
{
    const int lignes = grid->rowCount();
    if (lignes <= 1)
        return;
    const int colonnes = grid->columnCount();
    struct Ligne
    {
        QString cle;
        QList<QTableWidgetItem *> cellules;
    };
    QList<Ligne> tri;
    tri.reserve(lignes);
    for (int r = 0; r < lignes; ++r) {
        Ligne l;
        QStringList textes;
        for (int c = 0; c < colonnes; ++c) {
            QTableWidgetItem *it = grid->item(r, c);
            // An empty cell still adds an empty text, so that the position in the list stays equal
            // to the column number.
            textes << (it ? it->text() : QString());
        }
        l.cle = CleDeTri(textes, column);
        tri.append(l);
    }
    QStringList cles;
    cles.reserve(lignes);
    for (const Ligne &l : tri)
        cles << l.cle;
    // Entry r is the old row that moves to row r: with 1, 2, 0 the old row 1 comes first and the
    // old row 0 last.
    const QList<int> indices = OrdreFrancais(cles);
    // Whole rows move, objects of every cell included.
    const bool triActif = grid->isSortingEnabled();
    // With sorting on, the grid could move a row as soon as one of its cells is set, and the
    // following cells would land in the wrong row.
    grid->setSortingEnabled(false);
    // Every item is taken out before any is put back, because setItem deletes the item it
    // replaces. An empty cell is taken as null and stays empty in its new row.
    for (int r = 0; r < lignes; ++r)
        for (int c = 0; c < colonnes; ++c)
            tri[r].cellules << grid->takeItem(r, c);
    for (int r = 0; r < lignes; ++r)
        for (int c = 0; c < colonnes; ++c)
            grid->setItem(r, c, tri.at(indices.at(r)).cellules.at(c));
    grid->setSortingEnabled(triActif);
}

// The parent owns the button; connecting its click and placing it in a layout are left to the
// caller.
QToolButton *BoutonEtape(QWidget *parent, const char *nom, const QString &texte)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(nom));
    b->setText(texte);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumHeight(32);
    return b;
}
