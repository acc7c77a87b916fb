// Teachers: pupils of class PROFESSEURS, added and removed whole. A teacher
// is never stored without its class assignment, and its removal takes the
// data of its meal account with it; each is one transaction.
#include "core/model/Classe_Eleve.h"

#include "core/model/Classe_EleveClasse.h"
#include "core/model/Transaction.h"

TEleve *TEleves::AjouteProfesseur(const QString &nom, const QString &prenom, int anneeScolaire)
{
    auto *professeur = new TEleve;
    professeur->NOM = nom;
    professeur->PRENOM = prenom;
    // Declared before the transaction, which refers to it until it ends.
    TElevesClasses affectations(anneeScolaire, nullptr, Database());
    auto oublie = [&] {
        // Nothing was kept: the teacher leaves the collection, which is as before.
        if (Contains(professeur))
            Detach(professeur);
        delete professeur;
    };
    try {
        TTransaction transaction(Database());
        transaction.Enrole(*this);
        transaction.Enrole(affectations);
        AjouteEleve(professeur);
        Save();
        if (professeur->ID < 1) {
            // The counter gave no key (the user has been told).
            transaction.Rollback();
            oublie();
            return nullptr;
        }
        auto *affectation = new TEleveClasse;
        affectation->ELEVE_ID = professeur->ID;
        affectation->CLASSE = CLASSE_PROFESSEURS;
        affectations.AjouteEleveClasse(affectation);
        affectations.Save();
        if (affectation->ID < 1) {
            transaction.Rollback();
            oublie();
            return nullptr;
        }
        professeur->MATRICULE = QStringLiteral("000") + QString::number(professeur->ID);
        AjouteEleve(professeur);
        Save();
        transaction.Commit();
    } catch (...) {
        oublie();
        throw;
    }
    return professeur;
}

bool TEleves::SupprimeProfesseur(TEleve *professeur)
{
    if (!professeur || !Contains(professeur) || professeur->ID < 1 || !professeur->Classe
        || professeur->Classe->CLASSE != CLASSE_PROFESSEURS)
        return false;
    const int id = professeur->ID;
    {
        // Every row of the teacher, or none: a failure leaves all of them.
        TTransaction transaction(Database());
        TQueryInternal q(Database());
        q.Execute(QStringLiteral("DELETE FROM DETAIL_PAIEMENT_LIQUIDE WHERE REPAS_PAIEMENT_ID IN "
                                 "(SELECT REPAS_PAIEMENT_ID FROM REPAS_PAIEMENT WHERE ELEVE_ID = ?)"),
                  {id});
        for (const char *table : {"REPAS_PAIEMENT", "TICKET", "COMMANDE", "ELEVES_CLASSES", "ELEVES"})
            q.Execute(QStringLiteral("DELETE FROM %1 WHERE ELEVE_ID = ?").arg(QLatin1String(table)), {id});
        transaction.Commit();
    }
    // Memory follows the database: the teacher leaves its class and the
    // collection, and the register's orders and meal payments, which held
    // its rows, are read again at next use.
    if (TElevesClasses *a = ElevesClasses()) {
        while (TEleveClasse *affectation = a->DonneAffectation(id)) {
            a->Detach(affectation);
            delete affectation;
        }
    }
    professeur->Classe->RetireEleve(professeur);
    professeur->Classe = nullptr;
    Detach(professeur);
    delete professeur;
    LibereTicketsCommandes();
    RepasPaiementsEnCache.reset();
    return true;
}
