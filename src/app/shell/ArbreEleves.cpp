/*
 * Builds the tree of sites, classes and pupils from the loaded school year and reads back what a
 * node stands for. FillPupilTree assembles the nodes outside the widget, sorts them level by level
 * and hands them over at the end. A node holds its kind and an untyped pointer, so the lookup
 * functions check the kind before casting. The tree does not own these objects and has to be
 * refilled when they are replaced.
 */
#include "app/shell/ArbreEleves.h"

#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Implantation.h"
#include "core/model/Kalistra_Global.h"
#include "app/ui/ControlHelpers.h"

#include <QApplication>
#include <QCollator>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

namespace {
constexpr int kRoleType = Qt::UserRole + 20;
constexpr int kRoleEtat = Qt::UserRole + 21;

QTreeWidgetItem *noeud(const QString &texte, int type, const void *objet)
{
    auto *n = new QTreeWidgetItem(QStringList{texte});
    n->setData(0, kRoleType, type);
    ControlHelpers::SetNodeObject(n, objet);
    return n;
}

// Alphabetical as the school reads names: accents and case do not split the
// list (É sorts with E), whatever the workstation's language.
void trie(QTreeWidgetItem *parent, const QCollator &c)
{
    // The children are detached, sorted and put back; equal texts keep their original order. For
    // instance "Zoé", "émile", "Eric" become "émile", "Eric", "Zoé".
    QList<QTreeWidgetItem *> enfants = parent->takeChildren();
    std::stable_sort(enfants.begin(), enfants.end(), [&c](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        return c.compare(a->text(0), b->text(0)) < 0;
    });
    parent->addChildren(enfants);
    for (QTreeWidgetItem *e : enfants)
        trie(e, c);
}
} // namespace

void FillPupilTree(QTreeWidget *tree, int pupilsFlag, bool struckOffFlag)
{
    if (!tree)
        return;
    // Emptied before the check on the pupils, so that without a loaded year no old node remains.
    tree->clear();
    TEleves *eleves = GlobalVar().Eleves.get();
    if (!eleves)
        return;
    const bool plusieursSites = eleves->EstMultiImplantation();
    QList<QTreeWidgetItem *> hauts;
    for (TClasse *classe : eleves->Classes()) {
        QTreeWidgetItem *site = nullptr;
        if (plusieursSites) {
            const QString code = classe->CODE_IMPLANTATION;
            // With several sites, a class without a site code is left out together with its
            // pupils.
            if (code.trimmed().isEmpty())
                continue;
            TImplantation *implantation = eleves->Implantations()->TrouveImplantation(code);
            const QString texte = implantation ? implantation->LIBELLE_COURT : code;
            // Sites are matched on the displayed text, not on the code: two codes labelled
            // "Centre" and "CENTRE" share one node, which keeps the text and object of the first.
            for (QTreeWidgetItem *h : hauts)
                if (h->text(0).compare(texte, Qt::CaseInsensitive) == 0) {
                    site = h;
                    break;
                }
            if (!site) {
                site = noeud(texte, NOEUD_IMPLANTATION, implantation);
                hauts << site;
            }
        }
        QTreeWidgetItem *n = noeud(classe->DonneLibelle(), NOEUD_CLASSE, classe);
        if (site)
            site->addChild(n);
        else
            hauts << n;
        if (pupilsFlag != 1)
            continue;
        for (TEleve *e : classe->Eleves()) {
            if (e->FLG_RADIE && !struckOffFlag)
                continue;
            QTreeWidgetItem *p = noeud(e->DonneNomPrenom(), NOEUD_ELEVE, e);
            n->addChild(p);
            if (e->FLG_RADIE)
                FixeEtatNoeud(p, ETAT_RADIE);
        }
    }
    QCollator c{QLocale(QLocale::French, QLocale::Belgium)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // A temporary root lets trie sort the top level like the others. Its children must be taken
    // out before it is deleted, since deleting an item deletes its children.
    auto *racine = new QTreeWidgetItem;
    racine->addChildren(hauts);
    trie(racine, c);
    tree->addTopLevelItems(racine->takeChildren());
    delete racine;
}

int TypeNoeud(const QTreeWidgetItem *node)
{
    // A null node gives -1, which matches no kind, so the three lookups below return null for it.
    return node ? node->data(0, kRoleType).toInt() : -1;
}

TEleve *EleveDuNoeud(const QTreeWidgetItem *node)
{
    return TypeNoeud(node) == NOEUD_ELEVE
               ? static_cast<TEleve *>(const_cast<void *>(ControlHelpers::NodeObject(node)))
               : nullptr;
}

TClasse *ClasseDuNoeud(const QTreeWidgetItem *node)
{
    return TypeNoeud(node) == NOEUD_CLASSE
               ? static_cast<TClasse *>(const_cast<void *>(ControlHelpers::NodeObject(node)))
               : nullptr;
}

TImplantation *ImplantationDuNoeud(const QTreeWidgetItem *node)
{
    return TypeNoeud(node) == NOEUD_IMPLANTATION
               ? static_cast<TImplantation *>(const_cast<void *>(ControlHelpers::NodeObject(node)))
               : nullptr;
}

int EtatNoeud(const QTreeWidgetItem *node)
{
    if (!node)
        return ETAT_AUCUN;
    const QVariant v = node->data(0, kRoleEtat);
    // The validity test matters: toInt on a missing value would give 0, not ETAT_AUCUN, which is
    // -1.
    return v.isValid() ? v.toInt() : ETAT_AUCUN;
}

void FixeEtatNoeud(QTreeWidgetItem *node, int etat)
{
    if (!node)
        return;
    if (etat == ETAT_RADIE) {
        node->setData(0, kRoleEtat, etat);
        node->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton));
    } else {
        // A state other than ETAT_RADIE is erased rather than stored: after setting 5, EtatNoeud
        // gives -1.
        node->setData(0, kRoleEtat, QVariant());
        node->setIcon(0, QIcon());
    }
}
