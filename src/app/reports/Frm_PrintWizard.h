#pragma once
// The print wizard: which document, which pupils or classes, which period. It
// produces nothing itself; the requesting screen builds the chosen document when
// the result reaches it, and the wizard stays open for the next document.
#include "app/reports/PrintWizardTypes.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

class TFrmPrintWizard : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPrintWizard(QWidget *parent = nullptr);

    // The pupils and classes of the loaded school year; refills both lists (their
    // check marks are lost, since they named the previous year's pupils).
    // Called once per school-year load only: between two loads the user's
    // marks stay from one request to the next.
    void ChargeDonnees(const TPrintWizardDonnees &donnees);
    // The current pupil (ID, -1 for none) and class (key, empty for none) at
    // the moment of a request; the lists are left as they are.
    void FixeCourants(int eleve, const QString &classe);

    // Message 6033: prepares the pages and shows the wizard modally.
    void MsgAssistantImpression(const TPrintWizardRequest &requete);
    // The same preparation without showing (tests, and MsgAssistantImpression).
    void Prepare(const TPrintWizardRequest &requete);

    // Warnings, through the program's warning dialog; a test may record them
    // instead.
    std::function<void(const QString &)> Avertissement;

    // Finish button ("&Imprimer"): checks the choice and delivers the result to
    // the requester (its slot MsgResultatImpression(TPrintWizardResult), then the
    // signal). Returns false when the choice was refused.
    bool KWizard1FinishButtonClick();

    // Widgets reachable by tests.
    enum TPage { wpListeRapport = 0, wpWho = 1, wpDate = 2 };
    int PageActive() const;
    bool PageActivee(TPage page) const { return m_pagesActives[page]; }
    void AllerA(TPage page);
    QList<QRadioButton *> BoutonsDocuments() const { return m_boutonsDocuments; }
    QRadioButton *RbEleve, *rbClasse, *rbEleves, *rbClasses;
    QRadioButton *rbMois, *rbPeriode, *rbAnnee;
    QLabel *lblEleve, *lblClasse;
    QTreeWidget *LstEleve, *LstClasse;
    QComboBox *cmbMois;
    QDateEdit *dtDebut, *dtFin;
    QPushButton *btnPrecedent, *btnSuivant, *btnImprimer, *btnAnnuler;
    QToolButton *btnToutSelectionner, *btnRienSelectionner;
    QLabel *imgEntete; // the header picture

signals:
    void ResultatLivre(QObject *demandeur, const TPrintWizardResult &resultat);

private:
    void ChoixRapportClick();
    void ChoixPersonneClick();
    void ChoixPeriodeClick();
    void MetAJourBoutons();
    void Suivant();
    void Precedent();
    void CocheTout(bool coche);
    void RemplitMois();
    QWidget *CreePageDocuments();
    QWidget *CreePagePersonnes();
    QWidget *CreePagePeriode();

    QStackedWidget *m_pages;
    QWidget *m_zoneDocuments;
    QVBoxLayout *m_listeDocuments;
    QButtonGroup *m_groupeDocuments;
    QList<QRadioButton *> m_boutonsDocuments;
    QLabel *m_dateAu;
    bool m_pagesActives[3] = {false, false, false};
    TPrintWizardRequest m_requete;
    TPrintWizardDonnees m_donnees;
    bool m_periodePermise = false;
    TPrintWizardResult m_resultat; // kept until the next finish
};
