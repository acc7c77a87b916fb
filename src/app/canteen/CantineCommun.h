#pragma once
// What the canteen screens share: whether the canteen can work on this
// workstation, the class list they open with, and the blank meal-choice sheet
// ("Choix de repas") they all print.
#include <QDate>
#include <QString>
#include <memory>

class QComboBox;
class QLabel;
class QWidget;
class TClasse;
class TRapport;

namespace Cantine {

// The orders, tickets and meal accounts live in the database: empty text when
// the loaded year can use it, else the French reason (an offline start, no
// school year loaded).
QString RaisonIndisponible();

// The red line that says why the canteen cannot work here; hidden at first.
QLabel *CreeLigneIndisponible(QWidget *parent);
// At each opening: the reason shown (or hidden) and the class list filled,
// or emptied and disabled when the canteen cannot work here.
void OuvreListeClasses(QComboBox *combo, QLabel *indisponible);
// A label of the canteen screens, bold when asked.
QLabel *Etiquette(const QString &texte, QWidget *parent, bool gras = false);

// "Choisissez votre classe" first, then every class of the loaded year in its
// order, each item holding its class; the list shows every line; item 0 is
// selected.
void RemplitClasses(QComboBox *combo);
// The class of the selected item; nullptr for item 0.
TClasse *ClasseChoisie(const QComboBox *combo);

// The blank sheet of a class: one line per pupil in the class's order, the
// class, the day as "dddd d mmmm yyyy" and the school name (setting 1) as
// typed. Throws ERapport when the template cannot be read.
std::unique_ptr<TRapport> ChoixRepas(const TClasse &classe, const QDate &jour, const QString &nomEcole);
// The print command of the canteen screens: without class the information
// "Veuillez choisir une classe dans la liste", else the sheet in the preview.
void ImprimeChoixRepas(const TClasse *classe, const QDate &jour);

} // namespace Cantine
