#pragma once
// What a pupil is charged and what was received in the loaded school year,
// line by line, as the pupil record lists it under "Relevé des frais et des
// paiements": the catalogue fees charged to the pupil (sorted), the services
// of each school month that costs something, the free lines, then a Total and
// a Balance line. Amounts come from the pupil's balances (CalculSolde.h).
//
// From the list the user marks a fee or a month paid or unpaid, adds, changes
// and deletes free lines and deletes fee lines; each change is stored at once.
// A month not paid is shown with an unsaved payment (type 0) that belongs to
// the list: freed when the list is built again or freed; marking the month
// paid hands it to the shared payments.
#include "core/model/Money.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TEleve;
class TFraisEleve;
class TPaiement;

enum class TGenreLigneReleveFrais {
    Vide,     // the first line when the pupil has no catalogue fee
    Frais,    // a fee line charging a fee of the catalogue
    Services, // the services of a school month
    Libre,    // a free line: no catalogue fee, or one missing from the catalogue
    Total,
    Balance,
};

enum class TMarquePaye { Aucune, NonPaye, Paye };

struct TLigneReleveFrais
{
    TGenreLigneReleveFrais Genre = TGenreLigneReleveFrais::Vide;
    TFraisEleve *Ligne = nullptr; // Frais, Libre
    TPaiement *Paiement = nullptr; // Services: the stored payment or the unsaved one
    QString Libelle;               // "Libellé des frais"
    QString Mois;                  // "Mois"
    std::optional<TMoney> Cout;    // "Coût", none = empty
    std::optional<TMoney> Recu;    // "Reçu", none = empty
    TMarquePaye Marque = TMarquePaye::Aucune;
    bool Previsionnel = false; // a provisional catalogue fee (shown grey)
    int Famille = -1;          // TYPE_FAMILLE_FRAIS of a fee or free line, -1 for the others

    // The texts of the five columns ("Payé" is an image: empty).
    QStringList Textes() const;
};

// "Septembre" ... "Juin" for months 9 to 12 and 1 to 6; empty for any other.
QString NomMoisReleve(int mois);
// "du mois de septembre" ... "du mois de juin" (with "du mois février").
QString PhraseMoisReleve(int mois);

// The month box of the payment dialog: an empty item, then "Septembre" to
// "Juin". The month of an item (0 for the empty one or outside the box) and
// the item of a month (0 for none or a month outside the school year).
int MoisDuChoix(int index);
int ChoixDuMois(int mois);

// What the payment dialog gives for a free line.
struct TSaisieLigneLibre
{
    QString Libelle;
    TMoney Montant;
    int Mois = 0;
    int Famille = 0;  // TYPE_FAMILLE_FRAIS
    int GroupeId = 0; // 0 = no payment group
};

class TReleveFraisPaiements
{
public:
    TReleveFraisPaiements();
    ~TReleveFraisPaiements();
    TReleveFraisPaiements(const TReleveFraisPaiements &) = delete;
    TReleveFraisPaiements &operator=(const TReleveFraisPaiements &) = delete;

    // Builds the lines of the pupil (of a loaded year); nullptr: no line.
    void Construit(TEleve *eleve);
    // Frees the unsaved payments and empties the list.
    void Libere();

    TEleve *Eleve() const { return m_eleve; }
    const std::vector<TLigneReleveFrais> &Lignes() const { return m_lignes; }
    int NbLignes() const { return int(m_lignes.size()); }
    // The pupil's year balance, as the Balance line shows it.
    TMoney Solde() const { return m_solde; }
    // A line above Total (the ones the user works on).
    bool EstLigneDeDonnees(int index) const;

    // Marks the fee or the month of a line paid or unpaid and stores it; the
    // line, Total and Balance are rewritten in place (the others keep their
    // places). False when the line has no paid mark (free, Total, Balance).
    // - a catalogue fee paid is cleared (and the bank statement line that paid
    //   it released, so that it can be booked again), otherwise marked paid at
    //   its cost;
    // - a month paid is marked unpaid (its payment deleted), otherwise marked
    //   paid at what it costs now.
    // A failed save throws EDistributor; memory is then as before.
    bool BasculePaye(int index);

    // The fee or free line of a line that can be deleted; nullptr otherwise.
    TFraisEleve *LigneSupprimable(int index) const;
    // The question asked before the line is deleted.
    QString QuestionSuppression(int index) const;
    // Deletes the line's fee line, stores it and builds the list again.
    // Throws EDistributor on a failed save (the line is then kept).
    void Supprime(int index);

    // The free line a line holds (the one the payment dialog changes); nullptr otherwise.
    TFraisEleve *LigneLibre(int index) const;
    // Adds a free line to the pupil, stores it and builds the list again.
    // Throws EDistributor on a failed save (nothing is then kept).
    void AjouteLigneLibre(const TSaisieLigneLibre &saisie);
    // Writes the values into a free line of the pupil, stores it and builds the
    // list again. Throws EDistributor on a failed save (the line as before).
    void ModifieLigneLibre(TFraisEleve *ligne, const TSaisieLigneLibre &saisie);
    // What the payment dialog shows of a free line.
    static TSaisieLigneLibre SaisieDe(const TFraisEleve &ligne);

private:
    void ecritTotaux();
    TLigneReleveFrais ligneFrais(TFraisEleve *ligne) const;
    TLigneReleveFrais ligneLibre(TFraisEleve *ligne) const;
    bool basculeFrais(TLigneReleveFrais &l);
    bool basculeServices(TLigneReleveFrais &l);
    TMoney duServices(int mois) const;
    void rendTemporaire(TPaiement *paiement);
    std::unique_ptr<TPaiement> prendTemporaire(TPaiement *paiement);

    TEleve *m_eleve = nullptr;
    std::vector<TLigneReleveFrais> m_lignes;
    std::vector<std::unique_ptr<TPaiement>> m_temporaires;
    TMoney m_solde;
};
