#pragma once
// The manual assignment of statement lines: one line at a time, the user picks
// the pupil, the label, the payment type and group, and books it; "Précédent"
// and "Suivant" walk the history list of the screen behind. The dialog knows
// that screen only through TEcranAttribution, so it can be driven alone.
#include "app/ui/ChoixTypePaiement.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TExtrait;
class TGroupesFrais;
class TEleves;

class TEcranAttribution
{
public:
    virtual ~TEcranAttribution() = default;
    // Move the selection of the history list one row up or down; the line of
    // the row now selected, nullptr (selection unchanged) at either end.
    virtual TExtrait *LignePrecedente() = 0;
    virtual TExtrait *LigneSuivante() = 0;
    // Pupil name and class shown on the selected row, both empty when none.
    virtual void DonneEleveLigne(QString &nom, QString &classe) = 0;
    virtual void AttribueManuellement(int eleveId, int mois, TExtrait *ligne, int groupeId, const QString &remarque,
                                      int typePaiement) = 0;
    // The pupil holding the line, read from the database now; 0 when none.
    virtual int EleveDeLExtrait(const TExtrait *ligne) = 0;
};

class TFrmAttributionVirement : public QDialog
{
    Q_OBJECT
public:
    TFrmAttributionVirement(TEcranAttribution &ecran, TEleves *eleves, const TGroupesFrais *groupes,
                            QWidget *parent = nullptr);

    void FormCreate();
    void FormShow();
    void LUCombo1Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void btnAjoutLibelleClick();

    void AfficheExtrait(TExtrait *ligne);
    void RemplitEleves();
    void RemplitGroupes();
    void Attribue();
    int DonneTypePaiement() const;
    int DonneGroupe() const;

    TExtrait *Extrait = nullptr;

    QLabel *lblTitre = nullptr;
    QLabel *lblDonneurOrdre = nullptr;
    QLabel *lblMontant = nullptr;
    QLabel *lblDateVirement = nullptr;
    QLabel *lblCommunication = nullptr;
    QLabel *lblClasse = nullptr;
    QComboBox *LUCombo1 = nullptr;
    QLabel *imgValide = nullptr;
    QLineEdit *edLibellePaiement = nullptr;
    QRadioButton *rbTPGeneral = nullptr;
    QRadioButton *rbTPFrais = nullptr;
    QRadioButton *rbTPService = nullptr;
    // The three above, made and read together.
    TChoixTypePaiement m_types;
    QComboBox *cmbGroupePaiement = nullptr;
    QToolButton *btnAjoutLibelle = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TEcranAttribution &m_ecran;
    TEleves *m_eleves;
    const TGroupesFrais *m_groupes;
};
