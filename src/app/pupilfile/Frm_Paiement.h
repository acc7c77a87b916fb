#pragma once
// The payment dialog: the label, amount, month, payment family and payment
// group of a free line of a pupil ("Ajout d'un paiement", or "Modification
// d'un paiement" for a line already there).
#include "core/model/Money.h"
#include "core/model/ReleveFraisPaiements.h"

#include "app/ui/ChoixTypePaiement.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TGroupeFrais;

class TFrmPaiement : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPaiement(QWidget *parent = nullptr);

    // The payment family chosen: 2 "Services", 1 "Frais", else 0 "Général".
    int DonneTypePaiement() const;
    // "Frais" for 1, "Services" for 2, "Général" for anything else.
    void FixeTypePaiement(int type);
    // The key of the chosen payment group, 0 when none.
    int DonneGroupePaiementId() const;
    // Chooses the item of the group; no item for none.
    void FixeGroupePaiement(const TGroupeFrais *groupe);
    // The month of the chosen item, 0 for none.
    int DonneMois() const;
    void FixeMois(int mois);
    // The amount typed, read as it is stored; none when it cannot be.
    std::optional<TMoney> DonneMontant(QString *erreur = nullptr) const;
    // What the dialog holds, once accepted (the amount read).
    TSaisieLigneLibre Saisie() const;
    // Shows a line to be changed (the caption becomes "Modification d'un paiement").
    void FixeSaisie(const TSaisieLigneLibre &saisie);

    QLineEdit *edLibelle = nullptr;
    QLineEdit *edMontant = nullptr;
    QComboBox *cmbMois = nullptr;
    QRadioButton *rbTPGeneral = nullptr;
    QRadioButton *rbTPFrais = nullptr;
    QRadioButton *rbTPService = nullptr;
    // The three above, made and read together.
    TChoixTypePaiement m_types;
    QComboBox *cmbGroupePaiement = nullptr;
    QPushButton *btnValider = nullptr;
    QPushButton *btnAnnuler = nullptr;

    // Closing with any result but cancel needs an amount that can be stored:
    // otherwise "Le montant introduit est incorrect !" and the dialog stays open.
    void done(int resultat) override;

protected:
    void showEvent(QShowEvent *event) override;
};

// An amount as the dialog shows it for a change: the currency form, with its
// four decimals when it has more than two, so that it is stored back unchanged.
QString TexteMontantSaisie(TMoney montant);
