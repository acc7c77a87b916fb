// The pupil tree of the main window: selection announced to the screens,
// the messages that change it, and the search box under it.
#include "app/shell/Main.h"

#include "app/shell/ArbreEleves.h"
#include "app/ui/ControlHelpers.h"
#include "app/ui/DialogHelpers.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Implantation.h"
#include "core/model/Kalistra_Global.h"

#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// Needs PanArbre with its layout, edSearch and btnRecherche to exist already, since the tree is
// added to the first and signals are connected to the others.
void TFrmMain::construitArbre()
{
    tvEleve = new QTreeWidget(PanArbre);
    tvEleve->setObjectName(QStringLiteral("tvEleve"));
    tvEleve->setHeaderHidden(true);
    tvEleve->setColumnCount(1);
    tvEleve->setSelectionMode(QAbstractItemView::SingleSelection);
    tvEleve->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvEleve->setAllColumnsShowFocus(true);
    PanArbre->layout()->addWidget(tvEleve);
    // Qt emits currentItemChanged for mouse, keyboard and setCurrentItem alike, so a node chosen
    // by selectionne or by the search passes through tvEleveChange just like a click.
    connect(tvEleve, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *courant, QTreeWidgetItem *) { tvEleveChange(courant); });

    MenuArbre = new QMenu(tvEleve);
    Ajouterunprofesseur1 = MenuArbre->addAction(QStringLiteral("Ajouter un professeur"));
    Ajouterunprofesseur1->setObjectName(QStringLiteral("Ajouterunprofesseur1"));
    Supprimerunprofesseur1 = MenuArbre->addAction(QStringLiteral("Supprimer un professeur"));
    Supprimerunprofesseur1->setObjectName(QStringLiteral("Supprimerunprofesseur1"));
    connect(Ajouterunprofesseur1, &QAction::triggered, this, &TFrmMain::Ajouterunprofesseur1Click);
    connect(Supprimerunprofesseur1, &QAction::triggered, this, &TFrmMain::Supprimerunprofesseur1Click);
    tvEleve->setContextMenuPolicy(Qt::CustomContextMenu);
    // An item view gives the menu position in viewport coordinates, so it is mapped through the
    // viewport and not through the tree itself.
    connect(tvEleve, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { MenuArbre->popup(tvEleve->viewport()->mapToGlobal(p)); });

    edSearch->installEventFilter(this);
    connect(edSearch, &QLineEdit::textChanged, this, &TFrmMain::edSearchChange);
    connect(btnRecherche, &QToolButton::clicked, this, &TFrmMain::btnRechercheClick);
}

void TFrmMain::tvEleveChange(QTreeWidgetItem *node)
{
    // While a year loads the tree is emptied and refilled, and an emptied tree has no current
    // node: neither case is a choice to announce.
    if (ChargementEnCours || !node)
        return;
    // Sent before the current pupil or class moves, so an exit handler still finds the previous
    // selection in GlobalVar().
    ControlHelpers::SendExitNotification(this);
    if (TEleve *e = EleveDuNoeud(node)) {
        GlobalVar().EleveCourant = e;
        GlobalVar().ClasseCourante = e->Classe;
        BroadcastMessage(MSG_ELEVE_CHANGE);
    } else if (TClasse *c = ClasseDuNoeud(node)) {
        // A class node leaves EleveCourant as it was. A node that is neither pupil nor class
        // changes nothing and sends no message.
        GlobalVar().ClasseCourante = c;
        BroadcastMessage(MSG_CLASSE_CHANGE);
    }
}

void TFrmMain::selectionne(QTreeWidgetItem *node)
{
    if (!node)
        return;
    tvEleve->setCurrentItem(node);
    tvEleve->scrollToItem(node);
}

// If the message comes from tvEleveChange itself, the pupil's node is already current, so
// setCurrentItem emits nothing and the exchange ends there. A pupil without a node gives null,
// which selectionne ignores.
void TFrmMain::MsgEleveChange()
{
    TEleve *e = GlobalVar().EleveCourant;
    if (!e)
        return;
    // When the selection really changes (the message came from a screen),
    // the tree's own selection handling runs again.
    selectionne(FindTreeNodeByData(e, tvEleve));
}

void TFrmMain::MsgEleveRadie()
{
    TEleve *e = GlobalVar().EleveCourant;
    QTreeWidgetItem *n = tvEleve->currentItem();
    if (!e || !n)
        return;
    // Set in both directions: a pupil whose FLG_RADIE is cleared loses the mark.
    FixeEtatNoeud(n, e->FLG_RADIE ? ETAT_RADIE : ETAT_AUCUN);
}

void TFrmMain::MsgImplantationsChange()
{
    for (QTreeWidgetItemIterator it(tvEleve); *it; ++it)
        if (TImplantation *site = ImplantationDuNoeud(*it))
            (*it)->setText(0, site->LIBELLE_COURT);
}

bool TFrmMain::edSearchKeyPress(QChar c)
{
    // Characters kept out of the search box. The result is true for an accepted one, and
    // eventFilter swallows the key when it is false.
    static const QString refuses = QStringLiteral("*+-./0123456789");
    return !refuses.contains(c);
}

// True means the key is used up and the box does not see it. Home empties the box instead of
// moving the cursor; the selection stays, because edSearchChange ignores an empty text.
bool TFrmMain::edSearchKeyDown(int key)
{
    if (key == Qt::Key_Home) {
        edSearch->clear();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        btnRechercheClick();
        return true;
    }
    return false;
}

bool TFrmMain::eventFilter(QObject *objet, QEvent *event)
{
    if (objet == edSearch && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (edSearchKeyDown(k->key()))
            return true;
        // Arrows and other keys without a character give an empty text and go on to the box.
        const QString texte = k->text();
        if (texte.size() == 1 && !edSearchKeyPress(texte.at(0)))
            return true;
    }
    return QMainWindow::eventFilter(objet, event);
}

void TFrmMain::edSearchChange()
{
    // An empty prefix matches any label, so without this test clearing the box would jump to the
    // first node.
    if (edSearch->text().trimmed().isEmpty())
        return;
    // Each change searches again from the top, so adding a letter can keep the node already
    // selected if it still matches.
    chercheDepuis(tvEleve->topLevelItem(0));
}

namespace {
// The node after n in absolute order, whether or not its parents are expanded.
QTreeWidgetItem *suivant(QTreeWidgetItem *n)
{
    // Past the last node the iterator gives null, which chercheDepuis takes as nothing found.
    QTreeWidgetItemIterator it(n);
    ++it;
    return *it;
}
} // namespace

// Tests depart itself first, then the nodes after it down to the end, without wrapping round. Both
// sides are put in upper case, so "du" finds "Dupont".
bool TFrmMain::chercheDepuis(QTreeWidgetItem *depart)
{
    if (!depart)
        return false;
    const QString cherche = edSearch->text().toUpper();
    for (QTreeWidgetItemIterator it(depart); *it; ++it)
        if ((*it)->text(0).toUpper().startsWith(cherche)) {
            selectionne(*it);
            return true;
        }
    return false;
}

// Starts after the current node so that repeated clicks go from match to match. With matches at
// nodes 3 and 7 and node 3 current, the search starts at 4 and selects 7; the next one starts at
// 8, finds nothing and asks whether to begin again.
void TFrmMain::btnRechercheClick()
{
    QTreeWidgetItem *courant = tvEleve->currentItem();
    QTreeWidgetItem *depart = courant ? suivant(courant) : tvEleve->topLevelItem(0);
    if (chercheDepuis(depart))
        return;
    if (!Confirm(QStringLiteral("Vous avez atteint la fin de la liste. Voulez-vous recommencer depuis le début ?")))
        return;
    QTreeWidgetItem *premier = tvEleve->topLevelItem(0);
    if (!premier)
        return;
    // The first node becomes current without being compared, and the search goes on from the
    // second. If nothing matches, the selection stays on the first node.
    selectionne(premier);
    chercheDepuis(suivant(premier));
}
