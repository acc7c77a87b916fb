#pragma once
// The pupil record: the working screen that shows and edits the current
// pupil of the shared state (GlobalVar().EleveCourant), hosted by "Élèves"
// beside the pupil tree, which announces every selection with 6029. There is
// no save step: a field is written when the user leaves it after changing it,
// a box or radio button when it is clicked; storing a pupil is always
// TEleves::AjouteEleve on the shared pupils, then their Save.
//
// How a page plugs in
//   The identity page "Signalétique" belongs to the screen. Every other page
//   is a TPageSignaletique (PageSignaletique.h) in a unit of its own, created
//   by one line in the constructor of the screen:
//       AjoutePage(new TPageServices(*this));
//   The screen orders the tabs by the pages' Rang() (1 services of the month,
//   2 fees and payments, 3 activities), whatever the order of those lines, and
//   calls each page, in that order:
//     FormShow(), then EstVisible()   when the screen is shown (EstVisible
//                                     false hides its tab);
//     AfficheEleve(pupil)             at every pupil load, after the identity
//                                     page (nullptr once no pupil is current);
//     ServicesModifies()              after a stored change that moves the care
//                                     amounts ("Gratuité des services", "2e
//                                     enfant"); a page that makes such a change
//                                     (an activity weekday) calls the screen's
//                                     ServicesModifies(), which tells them all;
//     PageActivee()                   when its tab becomes the current one;
//     FormClose()                     when the screen closes.
//   What pages and documents share lives here: MoisChoisi (the school month
//   chosen on the services page: 9 to 12 or 1 to 6, 0 for none; set at
//   creation from today, none in July and August; the services page keeps it
//   up to date), DateCalendrier and TypeCalendrier (the readings calendar),
//   the six settings read at show, FixeValeurNoeud. State a page or document
//   unit keeps for the life of the screen (the label engine) lives in a child
//   object of the screen, found again with findChild.
//
// How a document plugs in
//   Print (6032) offers the screen's documents to the print wizard; its
//   answer (6034) runs the builder of the chosen one with the chosen pupils
//   (those chosen, then every pupil of each chosen class in the order of the
//   shared pupils, struck-off pupils included) and the chosen period. A unit
//   of documents adds its own with one line in the constructor of the screen,
//   e.g. AjouteDocumentsIdentification(*this), a function of that unit that
//   calls AjouteDocument(title, builder) for each document, the title one of
//   the print list's (DocumentsSignaletique.h), which gives its place and
//   whether it takes a period. Documents are offered in the order of their
//   places; the answer is dispatched on the chosen title, so a title without
//   a builder (or unknown) does nothing; with no document at all the print
//   command does nothing.
//   A builder works in a TConstructionDocument (ConstructionDocument.h): the
//   template, the data tree, the variables, the preview, all freed on every
//   path. The preview goes through AfficheApercu, which the tests replace.
#include "app/shell/Frm_Travail.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TBandeauTitre;
class TEleve;
class TFrmAttributionCompte;
class TFrmSignaletique;
class TNoeudRapport;
class TPageSignaletique;

class TRapport;

// What builds a document: the screen, the chosen pupils, the chosen period.
using TConstructeurDocument = std::function<void(TFrmSignaletique &ecran, const QList<TEleve *> &eleves,
                                                 const QDate &debut, const QDate &fin)>;

// A document of the print list and what builds it.
struct TDocumentSignaletique
{
    int Place = 0;        // position in the full list, 0 to 15
    QString Titre;
    bool Periode = false; // offered with a period
    TConstructeurDocument Construit;
};

class TFrmSignaletique : public TFrmTravail
{
    Q_OBJECT
public:
    explicit TFrmSignaletique(QWidget *parent = nullptr);
    ~TFrmSignaletique() override;

    // ---- pages and documents (see above)
    void AjoutePage(TPageSignaletique *page);
    void AjouteDocument(TDocumentSignaletique document);
    // A document of the print list by its title (its place and period from the
    // list); a title given again replaces its builder.
    void AjouteDocument(const QString &titre, TConstructeurDocument construit);
    // Tells every page that the care amounts may have changed.
    void ServicesModifies();
    const std::vector<TPageSignaletique *> &Pages() const { return m_pages; }
    // The pupils a wizard answer names, in the builders' order.
    QList<TEleve *> ElevesDuResultat(const TPrintWizardResult &resultat) const;
    // Sets a name=value pair of a document's data node; an empty value removes it.
    static void FixeValeurNoeud(TNoeudRapport *noeud, const QString &nom, const QString &valeur);

    // ---- state shared with the pages and documents
    QStringList TitresDocuments; // titles last offered to the print wizard
    bool Chargement = false;     // true while a pupil is being loaded
    int MoisChoisi = 0;          // school month of the services page; 0 none
    QDate DateCalendrier;        // month last shown by the readings calendar; none at creation
    int TypeCalendrier = -1;     // kind last chosen in the readings calendar
    // Settings read when the screen is shown.
    bool FactureEtatCompte = false;      // 107
    bool FactureRepas = false;           // 108
    bool CommunicationSansAnnee = false; // 114
    bool FactureVirement = false;        // 110
    bool AttestationAsbl = false;        // 111
    bool FactureSansActivites = false;   // 112

    // ---- messages
    void MsgEleveChange() override;
    void MsgImprimer() override;

    // ---- identity page
    void FormShow();
    void lblDateNaissanceExit();
    void edNumCompteExit();
    void edNomTitulaireCompteExit();
    void edNomResponsableExit();
    void edPrenomResponsableExit();
    void edAdresseExit();
    void edNumeroExit();
    void edCodePostalExit();
    void edLocaliteExit();
    void cb3eEnfantClick();
    void cb2eEnfantClick();
    void cbFactureDetailClick();
    void cbEleveRadieClick();
    void cbParentSepareClick();
    void rbAttestationResponsable1Click();
    void rbAttestationResponsable2Click();
    void AdvGlowButton1Click();
    void Image1Click();
    void Effacerlaphoto1Click();

    // What the user answers, replaced by the tests: the account picker (its
    // result), the photo file (empty when none chosen).
    std::function<int(TFrmAttributionCompte &)> ExecuteAttributionCompte;
    std::function<QString()> ChoisitFichierPhoto;
    // Shows a built document (by default its preview, which returns when closed).
    std::function<void(TRapport &)> AfficheApercu;

    TBandeauTitre *Bandeau = nullptr;
    QTabWidget *AdvOfficePager1 = nullptr;
    QWidget *AdvOfficePager11 = nullptr; // "Signalétique"
    QGroupBox *grpDonneesGenerales = nullptr;
    QLabel *lblNom = nullptr;
    QLabel *lblPrenom = nullptr;
    QLabel *lblClasse = nullptr;
    QLabel *lblMatricule = nullptr;
    QLineEdit *lblDateNaissance = nullptr;
    QLineEdit *edNumCompte = nullptr;
    QLineEdit *edNomTitulaireCompte = nullptr;
    QToolButton *AdvGlowButton1 = nullptr;
    QCheckBox *cb3eEnfant = nullptr;
    QCheckBox *cb2eEnfant = nullptr;
    QCheckBox *cbFactureDetail = nullptr;
    QCheckBox *cbEleveRadie = nullptr;
    QCheckBox *cbParentSepare = nullptr;
    QGroupBox *grpResponsable = nullptr;
    QLineEdit *edNomResponsable = nullptr;
    QLineEdit *edPrenomResponsable = nullptr;
    QLineEdit *edAdresse = nullptr;
    QLineEdit *edNumero = nullptr;
    QLineEdit *edCodePostal = nullptr;
    QLineEdit *edLocalite = nullptr;
    QRadioButton *rbAttestationResponsable1 = nullptr;
    QGroupBox *grpResponsable2 = nullptr;
    QLabel *lblNomResponsable2 = nullptr;
    QLabel *lblPrenomResponsable2 = nullptr;
    QLabel *lblAdresse2 = nullptr;
    QLabel *lblNumero2 = nullptr;
    QLabel *lblCodePostal2 = nullptr;
    QLabel *lblLocalite2 = nullptr;
    QRadioButton *rbAttestationResponsable2 = nullptr;
    QGroupBox *grpPhoto = nullptr;
    QLabel *Image1 = nullptr;
    QMenu *PopupPhoto = nullptr;
    QAction *Effacerlaphoto1 = nullptr;

protected:
    void FormClose() override;
    void TraiteResultatImpression(const TPrintWizardResult &resultat) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void construitIdentite();
    void remplitIdentite(const TEleve &e);
    void videIdentite();
    void affichePhoto(TEleve *e);
    // The pupil the fields show, when it is still the current one; nullptr otherwise.
    TEleve *eleveEdite() const;
    // The same for a click: without one, "Veuillez sélectionner un élève".
    TEleve *eleveClic() const;
    // Marks the pupil modified and saves the pupils; the error box on failure.
    bool enregistre(TEleve *e);
    // True when the text was changed since the field was filled or last written.
    bool aChange(const QLineEdit *champ) const;
    void marqueEcrit(QLineEdit *champ);
    void ecritTexte(QLineEdit *champ, QString TEleve::*colonne);
    void caseCliquee(QCheckBox *caseACocher, bool TEleve::*drapeau);
    // The tax certificate goes to the second responsible or not.
    void choisitAttestation(bool second);
    void fixeComptes(TEleve *e, const QString &compte, const QString &titulaire);

    std::vector<TPageSignaletique *> m_pages;
    std::vector<TDocumentSignaletique> m_documents;
    TEleve *m_eleve = nullptr; // the pupil the fields show
    bool m_dansSortie = false;
};
