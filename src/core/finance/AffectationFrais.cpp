/*
 * Charges a catalogue fee to pupils, takes it off them, and deletes a fee together with its lines.
 * Changes are made on the pupil's fee lines in memory and then written by Save; when a save fails,
 * the helpers read the lines again from the database before the exception goes on. AffecteFrais
 * saves pupil by pupil, so earlier pupils stay stored when a later one fails.
 * SupprimeFraisEtLignes works in one transaction instead and keeps hold of the removed lines, to
 * restore them all together.
 */
#include "core/finance/AffectationFrais.h"

#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Frais.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Transaction.h"

#include <QSet>
#include <vector>

namespace {

// Integer division rounds down: 1 of 3 gives 33. A total of 0 gives 100 and avoids a division by
// zero.
int pourcent(int fait, int total) { return total > 0 ? fait * 100 / total : 100; }

void annonce(const TProgressionFrais &progression, const QString &texte, int fait, int total)
{
    if (progression)
        progression(texte, pourcent(fait, total));
}

// Gathers the pointers before anything is removed, so that a removal cannot upset the walk by
// index. The lines still belong to the collection.
std::vector<TFraisEleve *> lignesDuFrais(const TAllFraisEleve &lignes, int fraisId)
{
    std::vector<TFraisEleve *> r;
    for (int i = 0; i < lignes.Count(); ++i)
        if (lignes.DonneLigne(i)->LISTEFRAIS_ID == fraisId)
            r.push_back(lignes.DonneLigne(i));
    return r;
}

// Lines whose removal was not stored wait again for deletion: they come back
// as the database holds them, so that no later save deletes them.
void rendLignes(TAllFraisEleve &lignes, const std::vector<TFraisEleve *> &retirees)
{
    for (TFraisEleve *l : retirees) {
        // One try per line: a line that cannot be read again does not keep the next ones from
        // being restored.
        try {
            lignes.Reread(l);
        } catch (const EScolaro &) {
            // Read again at the next load of the pupil's lines.
        }
    }
}

// Every line of the pupil for the fee removed; saved unless the caller's
// transaction holds the save. The lines removed, for a caller that must put
// them back.
std::vector<TFraisEleve *> retireLignes(TAllFraisEleve &lignes, int fraisId)
{
    const std::vector<TFraisEleve *> retirees = lignesDuFrais(lignes, fraisId);
    if (retirees.empty())
        return retirees;
    for (TFraisEleve *l : retirees)
        lignes.SupprimeLigne(l);
    return retirees;
}

// Charges one pupil; false when the new line got no key.
bool chargeEleve(TFrais &frais, TEleve &eleve, bool paye)
{
    TAllFraisEleve *lignes = eleve.DonneFrais();
    TFraisEleve *ligne = lignes->TrouveParFrais(frais.ID);
    const TMoney verse = paye ? frais.COUT : TMoney();
    // The amount alone is not enough: a line with the right amount but a change still pending has
    // to go through Save.
    if (ligne && ligne->MONTANT_VERSE == verse && ligne->State == STATE_UNCHANGED)
        return true; // already so in the database: nothing to write
    // Noted before ligne is set, because the clean-up after Save differs for a line created here
    // and one the pupil already had.
    const bool nouvelle = ligne == nullptr;
    if (nouvelle) {
        ligne = new TFraisEleve(lignes);
        ligne->LISTEFRAIS_ID = frais.ID;
    }
    ligne->MONTANT_VERSE = verse;
    lignes->AjouteLigne(ligne);
    try {
        lignes->Save();
    } catch (const EScolaro &) {
        if (nouvelle) {
            // A key still at -1 means the new line was never stored. It leaves the collection
            // before it is deleted, so that no dangling pointer stays there.
            if (lignes->Contains(ligne) && ligne->ID == -1) {
                lignes->Remove(ligne);
                delete ligne;
            }
        } else {
            // A failed reread is swallowed here, so that the caller gets the error of the save
            // itself.
            try {
                lignes->Reread(ligne);
            } catch (const EScolaro &) {
            }
        }
        throw;
    }
    if (nouvelle && ligne->ID == -1) {
        // The counter gave no key and said so: no line half made stays behind.
        lignes->Remove(ligne);
        delete ligne;
        return false;
    }
    return true;
}

// Same removal as in a fee deletion, but saved at once for this pupil alone; a pupil without a
// line for the fee costs no save.
void decharge(TFrais &frais, TEleve &eleve)
{
    TAllFraisEleve *lignes = eleve.DonneFrais();
    const std::vector<TFraisEleve *> retirees = retireLignes(*lignes, frais.ID);
    if (retirees.empty())
        return;
    try {
        lignes->Save();
    } catch (const EScolaro &) {
        rendLignes(*lignes, retirees);
        throw;
    }
}

} // namespace

QList<TEleve *> ElevesDuFrais(TFrais &frais, const TEleves &eleves)
{
    QList<TEleve *> r;
    // The set only filters repeats, for a pupil with several lines; the list keeps the order of
    // the lines.
    QSet<const TEleve *> vus;
    for (const QString &id : frais.DonneEleves()) {
        TEleve *e = eleves.TrouveEleve(id.toInt());
        if (e && !vus.contains(e)) {
            vus.insert(e);
            r << e;
        }
    }
    return r;
}

// An empty montre counts every pupil as shown. With lines for A, B and C, A checked and C not
// shown, only B is returned.
QList<TEleve *> ElevesARetirer(TFrais &frais, const TEleves &eleves, const QList<TEleve *> &coches,
                               const std::function<bool(const TEleve *)> &montre)
{
    const QSet<const TEleve *> gardes(coches.cbegin(), coches.cend());
    QList<TEleve *> r;
    for (TEleve *e : ElevesDuFrais(frais, eleves))
        if (!gardes.contains(e) && (!montre || montre(e)))
            r << e;
    return r;
}

// Additions come first, so a false return leaves every removal undone. A pupil present in both
// lists ends up without the fee.
bool AffecteFrais(TFrais &frais, const QList<TEleveCoche> &ajouts, const QList<TEleve *> &retraits,
                  const TProgressionFrais &progression)
{
    for (int i = 0; i < ajouts.size(); ++i) {
        TEleve *e = ajouts.at(i).Eleve;
        if (!e)
            continue;
        // Told before the work, with i + 1: for four pupils the bar shows 25, 50, 75, then 100
        // while the last one is still being saved.
        annonce(progression, QStringLiteral("Ajout du frais à : ") + e->DonneNomPrenom(), i + 1, int(ajouts.size()));
        if (!chargeEleve(frais, *e, ajouts.at(i).Paye))
            return false;
    }
    for (int i = 0; i < retraits.size(); ++i) {
        TEleve *e = retraits.at(i);
        if (!e)
            continue;
        annonce(progression, QStringLiteral("Suppresion du frais chez : ") + e->DonneNomPrenom(), i + 1,
                int(retraits.size()));
        decharge(frais, *e);
    }
    return true;
}

void SupprimeFraisEtLignes(TListeFrais &catalogue, TFrais *frais, const QList<TEleve *> &eleves,
                           const TProgressionFrais &progression)
{
    if (!frais)
        return;
    const QSqlDatabase db = catalogue.Base();
    std::vector<std::pair<TAllFraisEleve *, std::vector<TFraisEleve *>>> retirees;
    // Puts memory back after the transaction is undone. The fee itself is read again only if the
    // catalogue no longer holds it, that is, when the failure came after its removal.
    auto rendTout = [&] {
        for (auto &[lignes, l] : retirees)
            rendLignes(*lignes, l);
        if (!catalogue.Contains(frais)) {
            try {
                catalogue.Reread(frais);
            } catch (const EScolaro &) {
            }
        }
    };
    try {
        // Declared inside the try, so it is already destroyed when a handler below starts
        // rereading.
        TTransaction transaction(db);
        for (int i = 0; i < eleves.size(); ++i) {
            TEleve *e = eleves.at(i);
            if (!e)
                continue;
            annonce(progression, QStringLiteral("Suppresion du frais chez : ") + e->DonneNomPrenom(), i + 1,
                    int(eleves.size()));
            TAllFraisEleve *lignes = e->DonneFrais();
            std::vector<TFraisEleve *> l = retireLignes(*lignes, frais->ID);
            if (l.empty())
                continue;
            // Recorded before the save, so that rendTout also restores the lines of the pupil
            // whose save fails.
            retirees.emplace_back(lignes, std::move(l));
            lignes->Save();
        }
        // Lines of other school years, or added meanwhile by another
        // workstation, still count the fee: it stays, and so do its lines.
        TQueryInternal q(db);
        // Counted after the saves and inside the transaction, so the lines just removed no longer
        // count. If the fee had 12 lines and 10 were removed, 2 remain and the deletion is
        // refused.
        q.Execute(QStringLiteral("SELECT COUNT(*) FROM FRAIS_ELEVE WHERE LISTEFRAIS_ID = ?"), {frais->ID});
        const int restantes = q.next() ? q.value(0).toInt() : 0;
        // Releases the result before the rollback or commit, which some database drivers refuse
        // while a query is still active.
        q.finish();
        if (restantes > 0) {
            // Rolled back explicitly because rendTout runs while the transaction object is still
            // alive, and must read the restored rows.
            transaction.Rollback();
            rendTout();
            throw ESuppressionFrais(
                QStringLiteral("Le frais « %1 » n'a pas été supprimé : %2 ligne(s) de frais d'élèves absents de "
                               "l'année scolaire chargée (ou ajoutées entre-temps par un autre poste) y font "
                               "encore référence. Rien n'a été supprimé.")
                    .arg(frais->LIBELLE)
                    .arg(restantes));
        }
        catalogue.SupprimeFrais(frais);
        catalogue.Enregistre();
        transaction.Commit();
    } catch (const ESuppressionFrais &) {
        // This class derives from EScolaro, so it must be caught first; memory was already
        // restored before the throw.
        throw;
    } catch (const EScolaro &) {
        rendTout();
        throw;
    }
}
