// The tree's teacher commands: a teacher is a pupil of class PROFESSEURS,
// added through its dialog and removed from the tree's menu.
#include "app/shell/Main.h"

#include "app/pupilfile/Frm_AjoutProfesseur.h"
#include "app/shell/ArbreEleves.h"
#include "app/ui/DialogHelpers.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_EleveClasse.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Exceptions.h"
#include "core/platform/Interaction.h"

#include <QSignalBlocker>
#include <QTreeWidget>

void TFrmMain::Ajouterunprofesseur1Click() { AjouteProfesseur(); }

void TFrmMain::AjouteProfesseur()
{
    TEleves *eleves = GlobalVar().Eleves.get();
    if (!eleves) {
        // Said before the dialog opens, so that nothing typed is lost.
        Interaction::Courante().Message(QStringLiteral(
            "Aucune année scolaire n'est chargée : un professeur ne peut pas être ajouté. "
            "Chargez d'abord une année scolaire."));
        return;
    }
    if (GlobalVar().AnneeScolaire <= 0) {
        // The start-up could not read it: a year chosen from the menu is not
        // the current one a teacher belongs to.
        Interaction::Courante().Message(QStringLiteral(
            "L'année scolaire en cours (paramètre 27) n'a pas pu être lue au démarrage : un professeur ne "
            "peut pas être ajouté. Corrigez ce paramètre, puis redémarrez le programme."));
        return;
    }
    TFrmAjoutProfesseur dialogue(this);
    const int r = ExecuteAjoutProfesseur ? ExecuteAjoutProfesseur(dialogue) : dialogue.exec();
    if (r != QDialog::Accepted)
        return;
    // A teacher belongs to the current school year, whichever year is shown.
    const int annee = GlobalVar().AnneeScolaire;
    try {
        if (!eleves->AjouteProfesseur(dialogue.Nom(), dialogue.Prenom(), annee))
            return; // no key: the user has been told, nothing is stored
    } catch (const EScolaro &ex) {
        montreErreur(ex.Message());
        return;
    }
    if (eleves->AnneeScolaire != annee)
        Interaction::Courante().Message(
            QStringLiteral("Le professeur a été ajouté à l'année scolaire en cours, %1 - %2, "
                           "qui est maintenant chargée à la place de l'année %3 - %4.")
                .arg(annee)
                .arg(annee + 1)
                .arg(eleves->AnneeScolaire)
                .arg(eleves->AnneeScolaire + 1));
    // The hosted screen writes its field and goes before the pupils it may
    // show are replaced.
    FermeEcranCourant();
    ChargeAnneeScolaire(annee);
}

void TFrmMain::Supprimerunprofesseur1Click()
{
    QTreeWidgetItem *n = tvEleve->currentItem();
    TEleve *e = EleveDuNoeud(n);
    if (!e || !e->Classe || e->Classe->CLASSE != CLASSE_PROFESSEURS)
        return;
    if (!Confirm(QStringLiteral("Souhaitez-vous supprimer définitivement ce professeurs et les données de son compte ?")))
        return;
    TEleves *eleves = GlobalVar().Eleves.get();
    if (!eleves || !eleves->Contains(e))
        return;
    const bool etaitCourant = GlobalVar().EleveCourant == e;
    try {
        // Nothing in memory changes unless every row has gone.
        if (!eleves->SupprimeProfesseur(e))
            return;
    } catch (const EScolaro &ex) {
        montreErreur(ex.Message());
        // The tree and the pupils show again what the database holds; the
        // hosted screen goes first, as it may point at the pupils replaced.
        const int annee = eleves->AnneeScolaire;
        FermeEcranCourant();
        ChargeAnneeScolaire(annee);
        return;
    }
    // The record is freed: nothing may still point at it.
    if (etaitCourant)
        GlobalVar().EleveCourant = nullptr;
    {
        QSignalBlocker b(tvEleve);
        delete n;
        tvEleve->setCurrentItem(nullptr);
    }
    if (etaitCourant)
        BroadcastMessage(MSG_ELEVE_CHANGE);
}
