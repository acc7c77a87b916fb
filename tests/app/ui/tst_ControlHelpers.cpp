/*
 * Checks the control helpers on small widget trees that are built on the spot and never shown. The
 * helpers change widgets in place, so a test sets up a known state, calls the helper and then
 * reads the same widgets back. Grid tests fill a table from rows of text and, for sorting, read a
 * whole column again to compare the order. Objects attached to cells and nodes are plain addresses
 * that serve only as identities. The tests share no state, and a slot ending in _data supplies the
 * rows for the test of the same name.
 */
#include "app/ui/ControlHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using ControlHelpers::SetTag;

namespace {
// The first row decides the number of columns; value(0) yields an empty row for an empty list, so
// no rows gives a 0 by 0 grid instead of an invalid access. The parent owns the grid and the grid
// owns its items, so callers delete nothing.
QTableWidget *grille(QWidget *parent, const QList<QStringList> &lignes)
{
    auto *g = new QTableWidget(int(lignes.size()), int(lignes.value(0).size()), parent);
    g->setHorizontalHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Classe")});
    for (int r = 0; r < lignes.size(); ++r)
        for (int c = 0; c < lignes.at(r).size(); ++c)
            g->setItem(r, c, new QTableWidgetItem(lignes.at(r).at(c)));
    return g;
}

// A cell without an item counts as an empty string, so the result has one entry per row and can be
// compared with a full list.
QStringList colonne(const QTableWidget *g, int c)
{
    QStringList r;
    for (int i = 0; i < g->rowCount(); ++i)
        r << (g->item(i, c) ? g->item(i, c)->text() : QString());
    return r;
}
} // namespace

class TestControlHelpers : public QObject
{
    Q_OBJECT
private slots:
    void clearControlsLeavesTag9999Alone()
    {
        QWidget ecran;
        auto *nom = new QLineEdit(QStringLiteral("Dupont"), &ecran);
        auto *cadre = new QGroupBox(&ecran);
        auto *prenom = new QLineEdit(QStringLiteral("Marie"), cadre);
        auto *garde = new QLineEdit(QStringLiteral("1234"), cadre);
        // The tagged field shares its group box with prenom, which shows that the tag spares one
        // field and not its whole container.
        SetTag(garde, 9999);
        auto *combo = new QComboBox(cadre);
        combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
        // Index 1 and the checked box below differ from the state expected after clearing, so a
        // helper that did nothing would fail.
        combo->setCurrentIndex(1);
        auto *coche = new QCheckBox(cadre);
        coche->setChecked(true);
        auto *pages = new QTabWidget(&ecran);
        auto *page = new QWidget;
        auto *surPage = new QLineEdit(QStringLiteral("p"), page);
        // addTab takes over the parentless page, which makes surPage a descendant of ecran and has
        // it deleted along with it.
        pages->addTab(page, QStringLiteral("P"));
        // A plain panel is not walked.
        auto *panneau = new QFrame(&ecran);
        auto *dansPanneau = new QLineEdit(QStringLiteral("reste"), panneau);

        ClearControls(&ecran);
        QCOMPARE(nom->text(), QString());
        QCOMPARE(prenom->text(), QString());
        QCOMPARE(garde->text(), QStringLiteral("1234"));
        // A cleared combo box has no selection at all (-1), rather than its first entry (0).
        QCOMPARE(combo->currentIndex(), -1);
        QVERIFY(!coche->isChecked());
        QCOMPARE(surPage->text(), QString());
        QCOMPARE(dansPanneau->text(), QStringLiteral("reste"));
    }

    void setControlsReadOnly()
    {
        QWidget ecran;
        auto *nom = new QLineEdit(&ecran);
        auto *garde = new QLineEdit(&ecran);
        SetTag(garde, 9999);
        auto *combo = new QComboBox(&ecran);
        auto *panneau = new QFrame(&ecran);
        auto *verrouillable = new QFrame(&ecran);
        // Tag 999 makes a frame lockable; the untagged panneau must stay enabled through the same
        // call.
        SetTag(verrouillable, 999);
        // A locked field takes the palette's Button colour as its Base colour, so the expected
        // grey comes from the application and is not a fixed value.
        const QColor gris = QApplication::palette().color(QPalette::Button);

        SetControlsReadOnly(&ecran, true);
        QVERIFY(nom->isReadOnly());
        QCOMPARE(nom->palette().color(QPalette::Base), gris);
        QVERIFY(!garde->isReadOnly());
        // The combo box is locked by disabling it, the line edit above through its read-only flag.
        QVERIFY(!combo->isEnabled());
        QVERIFY(panneau->isEnabled());
        QVERIFY(!verrouillable->isEnabled());

        SetControlsReadOnly(&ecran, false);
        QVERIFY(!nom->isReadOnly());
        // Unlocking must give plain white, whatever Base colour the palette has.
        QCOMPARE(nom->palette().color(QPalette::Base), QColor(Qt::white));
        QVERIFY(combo->isEnabled());
        QVERIFY(verrouillable->isEnabled());
    }

    void clearGrid_data()
    {
        QTest::addColumn<bool>("tout");
        QTest::addColumn<int>("lignes");
        // The flag is passed to ClearGrid and the number is the rows left out of three: false
        // keeps one, true keeps none.
        QTest::newRow("keep one empty row") << false << 1;
        QTest::newRow("remove all") << true << 0;
    }

    void clearGrid()
    {
        QFETCH(bool, tout);
        QFETCH(int, lignes);
        QWidget w;
        QTableWidget *g = grille(&w, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
        ClearGrid(g, tout);
        QCOMPARE(g->rowCount(), lignes);
        // The header item must still exist, since its text is read through the pointer; only the
        // label is emptied.
        QCOMPARE(g->horizontalHeaderItem(0)->text(), QString());
        // A remaining cell may have no item or an item with empty text; both count as cleared.
        // With no rows left the loop checks nothing.
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->columnCount(); ++c)
                QVERIFY(!g->item(r, c) || g->item(r, c)->text().isEmpty());
    }

    void sortGridByColumn_data()
    {
        QTest::addColumn<QStringList>("noms");
        QTest::addColumn<QStringList>("attendu");
        QTest::newRow("case ignored") << QStringList{"b", "A", "c"} << QStringList{"A", "b", "c"};
        // By code point É (U+00C9) would come after Z. Treated as an E, Émile precedes Eva because
        // m comes before v.
        QTest::newRow("accents with their letter") << QStringList{"Zoé", "Eva", "Émile"} << QStringList{"Émile", "Eva", "Zoé"};
        QTest::newRow("prefix first") << QStringList{"Martinez", "Martin"} << QStringList{"Martin", "Martinez"};
        QTest::newRow("one row") << QStringList{"x"} << QStringList{"x"};
    }

    // Rows move whole: the other cells and the row's object follow the name.
    void sortGridByColumn()
    {
        QFETCH(QStringList, noms);
        QFETCH(QStringList, attendu);
        QWidget w;
        QList<QStringList> lignes;
        for (const QString &n : noms)
            lignes << QStringList{n, QStringLiteral("classe de ") + n};
        QTableWidget *g = grille(&w, lignes);
        // The addresses of these elements are the row objects, so the list must not be resized
        // while the grid refers to them.
        QList<int> objets(noms.size());
        for (int r = 0; r < noms.size(); ++r)
            ControlHelpers::SetCellObject(g, r, 0, &objets[r]);
        SortGridByColumn(g, 0);
        QCOMPARE(colonne(g, 0), attendu);
        for (int r = 0; r < g->rowCount(); ++r) {
            QCOMPARE(g->item(r, 1)->text(), QStringLiteral("classe de ") + attendu.at(r));
            // indexOf gives the row where the name started, which requires distinct names. For
            // Zoé, Eva, Émile, sorted row 0 holds Émile from row 2, so its object must be
            // &objets[2].
            QCOMPARE(ControlHelpers::CellObject(g, r, 0), &objets[noms.indexOf(attendu.at(r))]);
        }
    }

    void findGridRowByObject()
    {
        QWidget w;
        QTableWidget *g = grille(&w, {{"a", "1"}, {"b", "2"}});
        // All three hold 0, so only a comparison of addresses can tell them apart.
        int x = 0, y = 0, absent = 0;
        ControlHelpers::SetCellObject(g, 0, 0, &x);
        ControlHelpers::SetCellObject(g, 1, 0, &y);
        QVERIFY(FindGridRowByObject(g, 0, &y, true));
        QCOMPARE(g->currentRow(), 1);
        // A failed search must leave the current row where the successful one put it.
        QVERIFY(!FindGridRowByObject(g, 0, &absent, true));
        QCOMPARE(g->currentRow(), 1);
    }

    void treeChecks()
    {
        QTreeWidget arbre;
        auto *classe1 = new QTreeWidgetItem(&arbre, {QStringLiteral("1A")});
        auto *classe2 = new QTreeWidgetItem(&arbre, {QStringLiteral("2B")});
        QList<QTreeWidgetItem *> eleves;
        for (const char *n : {"Alice", "Bruno"})
            eleves << new QTreeWidgetItem(classe1, {QString::fromLatin1(n)});
        eleves << new QTreeWidgetItem(classe2, {QStringLiteral("Chloé")});
        // Starts with nothing checked. With Alice alone 1A stays unchecked; once Bruno is checked
        // too it becomes checked, while 2B keeps its unchecked child and stays as it is.
        CheckAllTreeNodes(&arbre, false);
        CheckTreeNode(eleves.at(0));
        CheckCompleteParents(&arbre);
        QVERIFY(!IsTreeNodeChecked(classe1));
        CheckTreeNode(eleves.at(1));
        CheckCompleteParents(&arbre);
        QVERIFY(IsTreeNodeChecked(classe1));
        QVERIFY(!IsTreeNodeChecked(classe2));
        QVERIFY(!IsTreeNodeChecked(nullptr));
        CheckChildNodes(classe2, true);
        QVERIFY(AllChildrenChecked(classe2));

        // Any distinct address will do as the node's object; the tree's own is simply at hand.
        ControlHelpers::SetNodeObject(eleves.at(2), &arbre);
        QCOMPARE(FindNodeByData(&arbre, &arbre), eleves.at(2));
        QCOMPARE(FindTreeNodeByText(&arbre, QStringLiteral("chloé"), true), eleves.at(2));
        // The node found lies under classe2, which must be open by now so that the match is not
        // hidden in a collapsed branch.
        QVERIFY(classe2->isExpanded());
        QCOMPARE(FindTreeNodeByLevelText(&arbre, QStringLiteral("2b"), 0), classe2);
        // Levels count from 0 at the top, and 2B exists only there, so the same text at level 1
        // finds nothing.
        QCOMPARE(FindTreeNodeByLevelText(&arbre, QStringLiteral("2b"), 1), nullptr);
        QTreeWidget vide;
        QCOMPARE(FindTreeNodeByText(&vide, QStringLiteral("x"), true), nullptr);
    }

    void vclColourValues()
    {
        // The red byte is the lowest: 218 + 228 * 256 + 243 * 65536 = 15983834.
        QCOMPARE(ControlHelpers::CouleurVcl(15983834), QColor(218, 228, 243));
    }
};

QTEST_MAIN(TestControlHelpers)
#include "tst_ControlHelpers.moc"
