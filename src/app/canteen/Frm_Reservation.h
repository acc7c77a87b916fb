#pragma once
// The meal-order screens: one pupil of the chosen class per row, one meal
// choice per column, for one day. A click in a meal cell stores the pupil's
// order at once, with the day's ticket it uses or releases. The older screen
// (TFrmReservation) shows eight columns and the pupils' tickets; the current
// one (TFrmReservation2, in its own unit) shows three and checks the pupil's
// meal account. Both print the blank meal-choice sheet of the class.
#include "app/shell/Frm_Travail.h"
#include "core/model/ReglesReservation.h"

#include <QDate>
#include <QHash>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class TBandeauTitre;
class TClasse;
class TEleve;
class TGrilleCellules;

class TFrmReservationCommune : public TFrmTravail
{
    Q_OBJECT
public:
    TFrmReservationCommune(TVarianteReservation variante, QWidget *parent);

    TVarianteReservation Variante() const { return m_variante; }
    const QDate &Jour() const { return m_jour; }
    TClasse *ClasseAffichee() const { return m_classe; }
    // Set when leaving an incomplete row was refused (older screen): clicks on
    // other rows are then ignored until a click on the current row is handled.
    bool VerrouClic() const { return m_verrou; }

    // The pupil of a grid row (0 is the class's first pupil); nullptr when none.
    TEleve *EleveDeLigne(int ligne) const;

    // Handlers.
    void FormShow();
    void cmbClasseChange();
    void grdEleveClickCell(int ligne, int colonne);
    void grdEleveSelectCell(int ligne, int colonne);
    bool grdEleveRowChanging(int ligneActuelle, int nouvelleLigne);
    void btnReculeDateClick();
    void btnAvanceDateClick();
    void MsgImprimer() override;

    TBandeauTitre *AdvSmoothLabel2 = nullptr;
    QComboBox *cmbClasse = nullptr;
    TGrilleCellules *grdEleve = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *lblClasse = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblTitreSandwich = nullptr;
    QLabel *lblRepasChaud = nullptr;
    QLabel *lblSandwich = nullptr;
    QLabel *lblSansRepas = nullptr;
    QPushButton *btnReculeDate = nullptr;
    QPushButton *btnAvanceDate = nullptr;
    QFrame *PanEleve = nullptr;
    QLabel *lblNomEleve = nullptr;
    QLabel *lblTicket = nullptr;
    // Why the canteen cannot work here (offline); hidden otherwise.
    QLabel *lblIndisponible = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void construit();
    void ecritEntetes();
    void afficheClasse();
    void actualiseCompteurs();
    void afficheLigneEleve(int ligne);
    // The ticks of a row as its pupil's order of the day holds them.
    void ecritCoches(int ligne);
    void apparenceLigne(int ligne);
    // After a failed click: the pupil's orders and tickets as the database
    // holds them, shown again.
    void relitEleve(TEleve *eleve);
    bool cocheeALEcran(int ligne, int colonne) const;
    // The ticket balance of a pupil; none when its tickets cannot be read (the
    // user has been told).
    std::optional<int> soldeTickets(TEleve *eleve);

    const TVarianteReservation m_variante;
    QDate m_jour;
    TClasse *m_classe = nullptr;
    bool m_verrou = false;
    QHash<const TEleve *, int> m_soldesTickets;
};

class TFrmReservation : public TFrmReservationCommune
{
    Q_OBJECT
public:
    explicit TFrmReservation(QWidget *parent = nullptr);
};
