/*
 * Holds the steps the canteen screens have in common: testing whether the database can be used,
 * filling the class list and printing the meal-choice sheet. A screen calls OuvreListeClasses when
 * it opens, reads the selection with ClasseChoisie and hands that class to ImprimeChoixRepas. The
 * list items carry plain pointers to the classes of the loaded year.
 */
#include "app/canteen/CantineCommun.h"

#include "app/reports/Rapport.h"
#include "app/ui/DialogHelpers.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"
#include "core/toolbox/ToolBox.h"

#include <QComboBox>
#include <QLabel>

namespace Cantine {

QString RaisonIndisponible()
{
    const TGlobalVar &g = GlobalVar();
    // Offline is tested first, from either flag, so that an offline workstation gets that reason
    // even when no year is loaded.
    if (g.HorsLigne || (g.Eleves && g.Eleves->HorsLigne))
        return QStringLiteral("La cantine a besoin de la base de données : les commandes de repas et les comptes "
                              "des élèves ne sont pas disponibles sur ce poste hors ligne.");
    // The null test must come before Base(), which is called on the loaded year.
    if (!g.Eleves || !g.Eleves->Base().isOpen())
        return QStringLiteral("La cantine a besoin de la base de données : aucune année scolaire n'en a été "
                              "chargée.");
    return QString();
}

QLabel *Etiquette(const QString &texte, QWidget *parent, bool gras)
{
    auto *l = new QLabel(texte, parent);
    if (gras) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QLabel *CreeLigneIndisponible(QWidget *parent)
{
    QLabel *l = Etiquette(QString(), parent, true);
    l->setObjectName(QStringLiteral("lblIndisponible"));
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: rgb(193, 0, 0);"));
    l->hide();
    return l;
}

void OuvreListeClasses(QComboBox *combo, QLabel *indisponible)
{
    const QString raison = RaisonIndisponible();
    indisponible->setText(raison);
    indisponible->setVisible(!raison.isEmpty());
    combo->setEnabled(raison.isEmpty());
    if (raison.isEmpty())
        RemplitClasses(combo);
    else
        combo->clear();
}

void RemplitClasses(QComboBox *combo)
{
    combo->clear();
    combo->addItem(QStringLiteral("Choisissez votre classe"));
    if (const TEleves *eleves = GlobalVar().Eleves.get())
        for (int i = 0; i < eleves->DonneNbClasses(); ++i) {
            TClasse *c = eleves->DonneClasse(i);
            // The item does not own the class: the list has to be refilled whenever the loaded
            // year is replaced, or ClasseChoisie would return a dangling pointer.
            combo->addItem(c->DonneLibelle(), QVariant::fromValue(static_cast<void *>(c)));
        }
    combo->setMaxVisibleItems(std::max(1, combo->count()));
    combo->setCurrentIndex(0);
}

TClasse *ClasseChoisie(const QComboBox *combo)
{
    // The index is -1 after OuvreListeClasses has emptied the list and 0 on the prompt; neither
    // stands for a class.
    if (!combo || combo->currentIndex() <= 0)
        return nullptr;
    return static_cast<TClasse *>(combo->currentData().value<void *>());
}

std::unique_ptr<TRapport> ChoixRepas(const TClasse &classe, const QDate &jour, const QString &nomEcole)
{
    auto rapport = TRapport::DepuisRessource(QStringLiteral("Choix de repas"), QStringLiteral("ChoixRepas"));
    TArbreRapport arbre;
    for (const TEleve *e : classe.Eleves())
        arbre.AjouteRacine(e->DonneNomPrenom())->FixeValeur(QStringLiteral("NomEleve"), e->DonneNomPrenom());
    rapport->FixeVariable(QStringLiteral("Classe"), classe.DonneLibelle());
    rapport->FixeVariable(QStringLiteral("DateJour"), FormatDateLongWithWeekday(jour));
    rapport->FixeVariable(QStringLiteral("NomEcole"), nomEcole);
    rapport->ChargeArbre(arbre);
    return rapport;
}

void ImprimeChoixRepas(const TClasse *classe, const QDate &jour)
{
    if (!classe) {
        ShowInfo(QStringLiteral("Veuillez choisir une classe dans la liste"));
        return;
    }
    // The report is a temporary, destroyed when this statement ends. Exceptions from building it
    // are not caught here, so the calling screen has to handle them.
    ChoixRepas(*classe, jour, GlobalVar().Parametre(PARAM_ECOLE_NOM))->Affiche();
}

} // namespace Cantine
