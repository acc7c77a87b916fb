#pragma once
// The cash desk of the pupils' meal accounts: for a class, each pupil with
// the total of the account and what was paid in today, the class's receipts
// of the day, and a cash payment counted note by note and coin by coin. A
// pupil has one cash payment per day at most: once it exists, the same button
// changes it. Prints the blank meal-choice sheet of the class.
#include "app/shell/Frm_Travail.h"
#include "core/model/CaisseRepas.h"

#include <QDate>
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TBandeauTitre;
class TClasse;
class TEleve;
class TGrilleCellules;
class TRepasPaiement;

class TFrmCompteEleve : public TFrmTravail
{
    Q_OBJECT
public:
    explicit TFrmCompteEleve(QWidget *parent = nullptr);

    static constexpr int kNbCoupures = 13;

    const QDate &Jour() const { return m_jour; }
    TClasse *ClasseAffichee() const { return m_classe; }
    TEleve *EleveSelectionne() const { return m_eleve; }
    // Today's cash payment of the selected pupil, which confirming changes.
    TRepasPaiement *PaiementModifie() const { return m_paiement; }
    // The amount being entered, in euros, as the desk adds it up.
    double Montant() const { return m_montant; }
    bool SaisieEnCours() const;
    // The pupil of a grid row (0 is the class's first pupil); nullptr when none.
    TEleve *EleveDeLigne(int ligne) const;
    // Whether a denomination's button (0 = 100 euros) shows the highlight.
    bool EnSurbrillance(int coupure) const;

    // Handlers.
    void FormShow();
    void cmbClasseChange();
    void grdEleveSelectCell(int ligne, int colonne);
    void grdEleveClickCell(int ligne, int colonne);
    bool grdEleveRowChanging(int ligneActuelle, int nouvelleLigne);
    Qt::Alignment grdEleveGetAlignment(int ligne, int colonne) const;
    void btnAjouteArgentClick();
    // btn100euroClick to btn1centClick: one more of the denomination.
    void btnCoupureClick(int coupure);
    // ed100euroEnter to ed1centEnter: the box's button highlighted.
    void edCoupureEnter(int coupure);
    void ed100euroExit();
    // The change handler of all thirteen boxes.
    void ed50euroChange();
    void btnValiderClick();
    void btnAnnulerClick();
    void MsgImprimer() override;

    TBandeauTitre *AdvSmoothLabel2 = nullptr;
    QComboBox *cmbClasse = nullptr;
    // Why the canteen cannot work here (offline); hidden otherwise.
    QLabel *lblIndisponible = nullptr;
    TGrilleCellules *grdEleve = nullptr;
    QPushButton *btnAjouteArgent = nullptr;
    QFrame *PanArgent = nullptr;
    QPushButton *btn100euro = nullptr, *btn50euro = nullptr, *btn20euro = nullptr, *btn10euro = nullptr,
                *btn5euro = nullptr, *btn2euro = nullptr, *btn1euro = nullptr, *btn50cent = nullptr,
                *btn20cent = nullptr, *btn10cent = nullptr, *btn5cent = nullptr, *btn2cent = nullptr,
                *btn1cent = nullptr;
    QLineEdit *ed100euro = nullptr, *ed50euro = nullptr, *ed20euro = nullptr, *ed10euro = nullptr,
              *ed5euro = nullptr, *ed2euro = nullptr, *ed1euro = nullptr, *ed50cent = nullptr, *ed20cent = nullptr,
              *ed10cent = nullptr, *ed5cent = nullptr, *ed2cent = nullptr, *ed1cent = nullptr;
    // The same, in the panel's order (100 euros first).
    std::array<QPushButton *, kNbCoupures> BoutonsCoupures{};
    std::array<QLineEdit *, kNbCoupures> CasesCoupures{};
    QLabel *lblTotal = nullptr;
    QPushButton *btnValider = nullptr;
    QPushButton *btnAnnuler = nullptr;
    QFrame *PanCompteClase = nullptr;
    QLabel *lblTitreCompteClasse = nullptr;
    QLabel *lblTotalClasseRecu = nullptr;
    // Never shown: its two styles are those of a denomination button, plain and highlighted.
    QPushButton *btnModele = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void construit();
    QFrame *construitPanneauArgent();
    void afficheClasse();
    // The account cells and the class's receipts of the day, as held in memory.
    void ecritComptes();
    void choisitEleve(int ligne);
    CaisseRepas::TNombres nombresSaisis() const;
    void videCases();
    void reinitialiseCouleurs();

    QDate m_jour;
    TClasse *m_classe = nullptr;
    TEleve *m_eleve = nullptr;
    TRepasPaiement *m_paiement = nullptr;
    double m_montant = 0;
};
