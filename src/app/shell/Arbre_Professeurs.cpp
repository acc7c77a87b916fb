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

#include <QSignalBlocker>
#include <QTreeWidget>

void TFrmMain::Ajouterunprofesseur1Click() { AjouteProfesseur(); }

void TFrmMain::AjouteProfesseur()
{
    TFrmAjoutProfesseur dialogue(this);
    const int r = ExecuteAjoutProfesseur ? ExecuteAjoutProfesseur(dialogue) : dialogue.exec();
    if (r != QDialog::Accepted)
        return;
    TEleves *eleves = GlobalVar().Eleves.get();
    if (!eleves)
        return;
    auto *e = new TEleve;
    e->NOM = dialogue.Nom();
    e->PRENOM = dialogue.Prenom();
    try {
        eleves->AjouteEleve(e);
        eleves->Save();
        if (e->ID < 1) {
            // The counter gave no key (the user has been told): no row, and
            // no pupil left behind to be stored by a later save.
            eleves->Remove(e);
            delete e;
            return;
        }
        eleves->AffecteClasse(e->ID, CLASSE_PROFESSEURS, QString(), QString(), GlobalVar().AnneeScolaire);
        e->MATRICULE = QStringLiteral("000") + QString::number(e->ID);
        eleves->AjouteEleve(e);
        eleves->Save();
    } catch (const EScolaro &ex) {
        if (eleves->Contains(e) && e->State == STATE_NEW) {
            eleves->Remove(e);
            delete e;
        }
        montreErreur(ex.Message());
        return;
    }
    // The hosted screen writes its field and goes before the pupils it may
    // show are replaced.
    FermeEcranCourant();
    ChargeAnneeScolaire(GlobalVar().AnneeScolaire);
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
    // Nothing may still point at the teacher once its record is freed by the save.
    const bool etaitCourant = GlobalVar().EleveCourant == e;
    if (etaitCourant)
        GlobalVar().EleveCourant = nullptr;
    {
        QSignalBlocker b(tvEleve);
        delete n;
        tvEleve->setCurrentItem(nullptr);
    }
    const int id = e->ID;
    try {
        eleves->SupprimeEleve(e);
        eleves->Save();
        TElevesClasses *affectations = eleves->ElevesClasses();
        if (TEleveClasse *a = affectations ? affectations->DonneAffectation(id) : nullptr) {
            affectations->Remove(a);
            affectations->Save();
        }
    } catch (const EScolaro &ex) {
        montreErreur(ex.Message());
        // The tree and the pupils show again what the database holds; the
        // hosted screen goes first, as it may point at the pupils replaced.
        const int annee = eleves->AnneeScolaire;
        FermeEcranCourant();
        ChargeAnneeScolaire(annee);
    }
    if (etaitCourant)
        BroadcastMessage(MSG_ELEVE_CHANGE);
}
