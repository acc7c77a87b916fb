#pragma once
// The pupils of the loaded school year as a tree: sites when the school has
// several, classes, pupils, sorted by text at every level. Each node keeps
// the object it stands for and its kind; a struck-off pupil carries state
// image 1.
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class TClasse;
class TEleve;
class TImplantation;

enum TTypeNoeud { NOEUD_IMPLANTATION = 0, NOEUD_CLASSE = 1, NOEUD_ELEVE = 2 };
inline constexpr int ETAT_RADIE = 1; // state image of a struck-off pupil
inline constexpr int ETAT_AUCUN = -1;

// Fills any tree from the shared pupils. pupilsFlag 1 adds the pupils (any
// other value gives sites and classes only); struck-off pupils are shown with
// state image 1 when struckOffFlag is true, left out when it is false.
void FillPupilTree(QTreeWidget *tree, int pupilsFlag, bool struckOffFlag);

int TypeNoeud(const QTreeWidgetItem *node);
TEleve *EleveDuNoeud(const QTreeWidgetItem *node);
TClasse *ClasseDuNoeud(const QTreeWidgetItem *node);
TImplantation *ImplantationDuNoeud(const QTreeWidgetItem *node);
int EtatNoeud(const QTreeWidgetItem *node);
void FixeEtatNoeud(QTreeWidgetItem *node, int etat);
