#pragma once
// The statistics screen: the pupils who owe money over a chosen period and the
// pupils who are owed money, with their totals, their ";"-separated exports,
// their printed lists and the carrying of the loaded year's balances into the
// next school year. The lists and every rule behind them live in
// core/model/Recapitulatif; this window shows them and asks for files.
#include "app/shell/Frm_Travail.h"
#include "core/model/Recapitulatif.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TRapport;

class TFrmRecapitulatif : public TFrmTravail
{
    Q_OBJECT
public:
    explicit TFrmRecapitulatif(QWidget *parent = nullptr);
    ~TFrmRecapitulatif() override;

    bool DetailAffiche = false;   // the readings detail page was filled once
    bool ImpayesAffiches = false; // the unpaid page was filled once

    QTabWidget *AdvOfficePager1;
    // "Liste des impayés"
    QWidget *TabImpaye;
    QRadioButton *RadioButton2; // "le mois de"
    QComboBox *cmbMois;
    QRadioButton *rbAnnuel;
    QRadioButton *rbjusquauMois;
    QComboBox *cmbJusquauMois;
    QCheckBox *cbFrais;
    QCheckBox *cbServices;
    QTreeWidget *DCTreeGrid2;
    QToolButton *btnSelectAll;
    QToolButton *btnSelectNone;
    QToolButton *SpeedButton1;
    QLabel *lblTotaalEleve;
    QLabel *lblMontantImpaye;
    QGroupBox *AdvGroupBox13;
    QPushButton *AdvGlowButton1;
    // "Balances positives"
    QWidget *TabBalancePositive;
    QTreeWidget *DCTreeGrid6;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton4;
    QLabel *lblTotalElevePositif;
    QLabel *lblMontantRembourse;
    QGroupBox *grpTransfert;
    QPushButton *btnEtape1;

    // Where the export goes: the save dialog, or the tests' answer (empty: none chosen).
    std::function<QString()> DemandeFichierExport;
    // What a prepared list becomes: the preview, or what the tests do with it.
    std::function<void(TRapport &)> MontreRapport;

    // The options the unpaid list is built with, as the controls show them.
    TOptionsImpayes OptionsImpayes() const;
    const TListeSoldes &Impayes() const { return m_impayes; }
    const TListeSoldes &BalancesPositives() const { return m_positifs; }

    void FormActivate() override;
    void MsgImprimer() override;

    // Handlers.
    void FormShow();
    void AdvOfficePager1Change();
    void InitialiseTableParametreService();
    void cmbMoisChange();
    void RadioButton2Click();
    void rbAnnuelClick();
    void rbjusquauMoisClick();
    void cbFraisClick();
    void cbServicesClick();
    void btnSelectAllClick();
    void btnSelectNoneClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void btnEtape1Click();
    void AdvGlowButton1Click();

    // Operations.
    void AfficheImpayes();
    void AfficheBalancesPositives();
    // False when the file could not be written (the user has been told).
    bool ExporteImpayes(const QString &fichier);
    bool ExporteBalancesPositives(const QString &fichier);
    void ImprimeImpayes();
    void ImprimeBalancesPositives();
    void TransfereSoldesPositifs(int typePaiement);
    void ReporteSoldesNegatifs(int typePaiement);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void construitImpayes();
    void construitBalancesPositives();
    void remplitGrille(QTreeWidget *grille, const TListeSoldes &liste, bool avecCompte);
    void exporte(bool positifs);
    void imprime(const QString &titre, const QString &sousTitre, QTreeWidget *grille);
    void reporte(TSensReport sens, int typePaiement);
    QString fichierExport();

    // The pages of the other statistics plug in here.
    void initialisePagesStatistiques() {}
    void affichePageStatistiques(QWidget *) {}
    void imprimePageStatistiques(QWidget *) {}

    TListeSoldes m_impayes;
    TListeSoldes m_positifs;
};
