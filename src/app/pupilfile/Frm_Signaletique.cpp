/*
 * Shows and edits the current pupil's identity, and hosts the other pupil pages and the printable
 * documents that plug into it. MsgEleveChange copies GlobalVar().EleveCourant into m_eleve and
 * fills the widgets; an edit is accepted only while the two still match. Text fields are written
 * when focus leaves them and their text differs from the one last written, boxes and radio buttons
 * when clicked, and these edits are saved through enregistre. Pages added by AjoutePage are told
 * of each pupil change, show and close. For printing, MsgImprimer broadcasts the document titles
 * and TraiteResultatImpression later finds the builder by the chosen title.
 */
#include "app/pupilfile/Frm_Signaletique.h"

#include "app/pupilfile/DocumentsFacture.h"
#include "app/pupilfile/DocumentsIdentification.h"
#include "app/pupilfile/DocumentsSignaletique.h"
#include "app/pupilfile/Frm_AttributionCompte.h"
#include "app/pupilfile/PageFraisPaiements.h"
#include "app/pupilfile/PageServices.h"
#include "app/pupilfile/PageSignaletique.h"
#include "app/reports/Rapport.h"
#include "app/shell/DataRessources.h"
#include "app/shell/LiaisonAssistant.h"
#include "app/shell/Messages.h"
#include "app/ui/BandeauTitre.h"
#include "app/ui/DialogHelpers.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Classe_Presence.h"
#include "core/model/HorodatagePhotos.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Horloge.h"
#include "core/platform/Interaction.h"
#include "core/reports/RapportDonnees.h"
#include "core/toolbox/ToolBox.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kLargeurPhoto = 95;
constexpr int kHauteurPhoto = 110;
// The text a field showed when it was filled or last written.
const char *const kTexteEcrit = "texteEcrit";

const QString kSelectionnezEleve = QStringLiteral("Veuillez sélectionner un élève");

// Builds a value that can be read and copied with the mouse but not edited, unlike the fields made
// by champ.
QLabel *valeur(QWidget *parent, const char *nom)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(nom));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLineEdit *champ(QWidget *parent, const char *nom)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nom));
    return e;
}

QCheckBox *caseACocher(QWidget *parent, const char *nom, const QString &texte)
{
    auto *c = new QCheckBox(texte, parent);
    c->setObjectName(QLatin1String(nom));
    return c;
}

void erreur(const EScolaro &e) { Interaction::Courante().Erreur(e.Message()); }
} // namespace

TFrmSignaletique::TFrmSignaletique(QWidget *parent) : TFrmTravail(parent)
{
    setObjectName(QStringLiteral("FrmSignaletique"));
    // The steps that open a window go through replaceable functions; these are the defaults.
    // AdvGlowButton1Click calls ExecuteAttributionCompte without testing it, so it must stay set,
    // while an empty ChoisitFichierPhoto counts as no file chosen.
    ExecuteAttributionCompte = [](TFrmAttributionCompte &f) { return f.exec(); };
    AfficheApercu = [](TRapport &rapport) { rapport.Affiche(); };
    ChoisitFichierPhoto = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Photo de l'élève"), QString(),
                                            QStringLiteral("JPG (*.jpg);;JPEG (*.jpeg)"));
    };

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    TDataRessources *r = TDataRessources::Instance();
    Bandeau = new TBandeauTitre(QStringLiteral("Élèves"), r ? r->PngImageList32.Icon(QStringLiteral("eleves")) : QIcon(),
                                this);
    l->addWidget(Bandeau);
    AdvOfficePager1 = new QTabWidget(this);
    AdvOfficePager1->setObjectName(QStringLiteral("AdvOfficePager1"));
    l->addWidget(AdvOfficePager1, 1);
    // Must come before the first AjoutePage, which counts on the identity tab being at index 0.
    construitIdentite();
    connect(AdvOfficePager1, &QTabWidget::currentChanged, this, [this](int index) {
        // The identity tab is a plain QWidget, so the cast gives null for it and only the added
        // pages are told they became active.
        if (auto *page = qobject_cast<TPageSignaletique *>(AdvOfficePager1->widget(index)))
            page->PageActivee();
    });

    // Creation: the calendar remembers nothing yet; the services page opens
    // on the school month of today (none in July and August).
    DateCalendrier = QDate();
    TypeCalendrier = -1;
    TitresDocuments.clear();
    MoisChoisi = MonthOfSchoolMonthIndex(SchoolMonthIndex(Horloge::Aujourdhui()));
    // Presences may not be loaded yet, in which case the default services are simply not
    // installed.
    if (GlobalVar().Presences)
        GlobalVar().Presences->InstalleServicesDefaut();

    // The other pages and the documents, each from its own unit:
    AjoutePage(new TPageServices(*this));
    AjoutePage(new TPageFraisPaiements(*this));
    AjouteDocumentsIdentification(*this);
    AjouteDocumentsFacture(*this);
}

TFrmSignaletique::~TFrmSignaletique() { QuitteListeFormes(); }

// ------------------------------------------------------------ pages, documents

void TFrmSignaletique::AjoutePage(TPageSignaletique *page)
{
    if (!page)
        return;
    // Keeps m_pages sorted by Rang; a page of equal rank goes after those already there. With
    // ranks 1 and 3 present, a page of rank 2 gets position 1 and, behind the identity tab, tab
    // index 2.
    auto apres = std::upper_bound(m_pages.begin(), m_pages.end(), page,
                                  [](const TPageSignaletique *a, const TPageSignaletique *b) { return a->Rang() < b->Rang(); });
    // Taken before the insertion, which may invalidate the iterator.
    const int position = int(apres - m_pages.begin());
    m_pages.insert(apres, page);
    // The identity page stays first.
    AdvOfficePager1->insertTab(position + 1, page, page->Titre());
}

// Keeps m_documents sorted by Place, which is also the order of the titles offered by MsgImprimer.
// The old builder of the same title is erased first, because erasing after the search would
// invalidate the insertion point.
void TFrmSignaletique::AjouteDocument(TDocumentSignaletique document)
{
    // A title has one builder: the last one given.
    std::erase_if(m_documents, [&document](const TDocumentSignaletique &d) { return d.Titre == document.Titre; });
    auto apres = std::upper_bound(m_documents.begin(), m_documents.end(), document.Place,
                                  [](int place, const TDocumentSignaletique &d) { return place < d.Place; });
    m_documents.insert(apres, std::move(document));
}

void TFrmSignaletique::AjouteDocument(const QString &titre, TConstructeurDocument construit)
{
    // The title must match an entry of the known documents; a negative place means it does not,
    // and the document is dropped without a message. Otherwise the place also gives the entry that
    // tells whether a period is needed.
    const int place = DocumentSignaletique::Place(titre);
    if (place < 0)
        return;
    AjouteDocument({place, titre, DocumentSignaletique::Liste().at(place).Periode, std::move(construit)});
}

// Passes on to the added pages that something the services depend on has changed, such as the two
// fee boxes of the identity page.
void TFrmSignaletique::ServicesModifies()
{
    for (TPageSignaletique *p : m_pages)
        p->ServicesModifies();
}

// Accepts a null node, so callers can pass on the result of a search without testing it.
void TFrmSignaletique::FixeValeurNoeud(TNoeudRapport *noeud, const QString &nom, const QString &valeur)
{
    if (noeud)
        noeud->FixeValeur(nom, valeur);
}

// Turns the wizard's choice into pupils: first those named by ID, in the order given, then those
// of each chosen class in the order of the global list. IDs and class keys that are no longer
// found are skipped, and without a pupil list the result is empty.
QList<TEleve *> TFrmSignaletique::ElevesDuResultat(const TPrintWizardResult &resultat) const
{
    QList<TEleve *> liste;
    TEleves *eleves = GlobalVar().Eleves.get();
    if (!eleves)
        return liste;
    for (int id : resultat.Pupils)
        if (TEleve *e = eleves->TrouveEleve(id))
            liste << e;
    for (const QString &cle : resultat.Classes) {
        const TClasse *classe = TrouveClasseParCle(cle);
        if (!classe)
            continue;
        // Membership is decided by comparing pointers, so TrouveClasseParCle has to return the
        // very object the pupils refer to, not a copy of the class.
        for (int i = 0; i < eleves->Count(); ++i)
            if (TEleve *e = eleves->DonneEleve(i); e->Classe == classe)
                liste << e;
    }
    return liste;
}

void TFrmSignaletique::MsgImprimer()
{
    // Cleared even when there is nothing to offer, so that a result arriving later cannot match
    // the titles of an earlier request.
    TitresDocuments.clear();
    if (m_documents.empty())
        return;
    TPrintWizardRequest requete;
    requete.Msg = MSG_ASSISTANT_IMPRESSION;
    requete.WhoPage = 1;
    requete.PeriodPage = 1;
    // Titles and NeedsPeriod are parallel lists: entry i of one belongs to entry i of the other,
    // so both must be filled in the same pass.
    for (const TDocumentSignaletique &d : m_documents) {
        TitresDocuments << d.Titre;
        requete.NeedsPeriod << d.Periode;
    }
    requete.Titles = TitresDocuments;
    requete.Requester = this;
    BroadcastMessageRecord(requete);
}

void TFrmSignaletique::TraiteResultatImpression(const TPrintWizardResult &resultat)
{
    // The chosen title, as offered, names the builder: never its position
    // among the documents built so far.
    if (resultat.DocumentIndex < 0 || resultat.DocumentIndex >= TitresDocuments.size())
        return;
    // With the titles A and B offered, index 1 means B, even if another document has since been
    // inserted before it in m_documents.
    const QString &titre = TitresDocuments.at(resultat.DocumentIndex);
    auto document = std::find_if(m_documents.begin(), m_documents.end(),
                                 [&titre](const TDocumentSignaletique &d) { return d.Titre == titre; });
    if (document == m_documents.end() || !document->Construit)
        return;
    // A copy, because the builder could lead to AjouteDocument, which may move or erase the entry
    // while it is still running.
    const TConstructeurDocument construit = document->Construit;
    try {
        construit(*this, ElevesDuResultat(resultat), resultat.PeriodStart, resultat.PeriodEnd);
    } catch (const EScolaro &e) {
        erreur(e);
    }
}

// -------------------------------------------------------------- show, close

void TFrmSignaletique::showEvent(QShowEvent *event)
{
    TFrmTravail::showEvent(event);
    // A spontaneous event comes from the window system, for example when the window is restored
    // after being minimised. Parameters and pages are reloaded only when the program itself shows
    // the window.
    if (!event->spontaneous())
        FormShow();
}

// Reads the printing options again at each show, so a changed parameter takes effect the next time
// the window is shown. An option is on only when its parameter is exactly "1"; an empty or other
// value turns it off.
void TFrmSignaletique::FormShow()
{
    const TGlobalVar &g = GlobalVar();
    auto drapeau = [&g](int numero) { return g.Parametre(numero) == QLatin1String("1"); };
    FactureEtatCompte = drapeau(PARAM_FACTURE_ETAT_COMPTE);
    FactureRepas = drapeau(PARAM_FACTURE_REPAS);
    CommunicationSansAnnee = drapeau(PARAM_COMMUNICATION_SANS_ANNEE);
    FactureVirement = drapeau(PARAM_FACTURE_VIREMENT);
    AttestationAsbl = drapeau(PARAM_ATTESTATION_ASBL);
    FactureSansActivites = drapeau(PARAM_FACTURE_SANS_ACTIVITES);
    // The pages come after the flags, so they can rely on the fresh options. EstVisible is asked
    // after the page's own FormShow, which may have changed the answer.
    for (TPageSignaletique *p : m_pages) {
        p->FormShow();
        AdvOfficePager1->setTabVisible(AdvOfficePager1->indexOf(p), p->EstVisible());
    }
}

// Once the titles are cleared, a print result that arrives after closing fails the bounds check in
// TraiteResultatImpression and is ignored.
void TFrmSignaletique::FormClose()
{
    for (TPageSignaletique *p : m_pages)
        p->FormClose();
    TitresDocuments.clear();
}

// ------------------------------------------------------------ identity page

void TFrmSignaletique::construitIdentite()
{
    AdvOfficePager11 = new QWidget(AdvOfficePager1);
    AdvOfficePager11->setObjectName(QStringLiteral("AdvOfficePager11"));
    // Some styles paint tab pages in a colour of their own; the window's palette together with the
    // filled background keeps this page in the window's colour.
    AdvOfficePager11->setPalette(palette());
    AdvOfficePager11->setAutoFillBackground(true);
    AdvOfficePager1->addTab(AdvOfficePager11, QStringLiteral("Signalétique"));
    auto *page = new QGridLayout(AdvOfficePager11);
    page->setContentsMargins(8, 8, 8, 8);
    page->setHorizontalSpacing(10);
    page->setVerticalSpacing(10);

    // "Données Générales"
    grpDonneesGenerales = new QGroupBox(QStringLiteral("Données Générales"), AdvOfficePager11);
    grpDonneesGenerales->setObjectName(QStringLiteral("grpDonneesGenerales"));
    auto *g = new QGridLayout(grpDonneesGenerales);
    lblNom = valeur(grpDonneesGenerales, "lblNom");
    lblPrenom = valeur(grpDonneesGenerales, "lblPrenom");
    lblClasse = valeur(grpDonneesGenerales, "lblClasse");
    lblMatricule = valeur(grpDonneesGenerales, "lblMatricule");
    lblDateNaissance = champ(grpDonneesGenerales, "lblDateNaissance");
    lblDateNaissance->setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
    edNumCompte = champ(grpDonneesGenerales, "edNumCompte");
    edNomTitulaireCompte = champ(grpDonneesGenerales, "edNomTitulaireCompte");
    AdvGlowButton1 = new QToolButton(grpDonneesGenerales);
    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
    AdvGlowButton1->setToolTip(QStringLiteral("Insérer une communication structurée"));
    // With the default button style an icon takes the place of the text, so the dots are seen only
    // when no icon was found.
    AdvGlowButton1->setText(QStringLiteral("…"));
    if (TDataRessources *r = TDataRessources::Instance()) {
        const QIcon icone = r->PngImageList16.Icon(QStringLiteral("virements"));
        if (!icone.isNull())
            AdvGlowButton1->setIcon(icone);
    }
    int ligne = 0;
    // Lays out one labelled row and moves to the next. A widget alone spans columns 1 and 2; with
    // a second widget each takes one column. The row counter is captured by reference, so the
    // boxes below continue where the last row ended.
    auto rangee = [g, &ligne](const QString &libelle, QWidget *w, QWidget *apres = nullptr) {
        g->addWidget(new QLabel(libelle, w->parentWidget()), ligne, 0);
        if (apres) {
            g->addWidget(w, ligne, 1);
            g->addWidget(apres, ligne, 2);
        } else {
            g->addWidget(w, ligne, 1, 1, 2);
        }
        ++ligne;
    };
    rangee(QStringLiteral("Nom :"), lblNom);
    rangee(QStringLiteral("Prénom :"), lblPrenom);
    rangee(QStringLiteral("Classe :"), lblClasse);
    rangee(QStringLiteral("Matricule :"), lblMatricule);
    rangee(QStringLiteral("Date de naissance:"), lblDateNaissance);
    rangee(QStringLiteral("N° compte :"), edNumCompte, AdvGlowButton1);
    rangee(QStringLiteral("Nom du titulaire :"), edNomTitulaireCompte);
    cb3eEnfant = caseACocher(grpDonneesGenerales, "cb3eEnfant", QStringLiteral("Gratuité des services"));
    cb2eEnfant = caseACocher(grpDonneesGenerales, "cb2eEnfant", QStringLiteral("2e enfant"));
    cbFactureDetail = caseACocher(grpDonneesGenerales, "cbFactureDetail", QStringLiteral("Facture détaillée"));
    cbEleveRadie = caseACocher(grpDonneesGenerales, "cbEleveRadie", QStringLiteral("Élève radié"));
    cbParentSepare = caseACocher(grpDonneesGenerales, "cbParentSepare", QStringLiteral("Parents séparés"));
    // The seven rows above leave ligne at 7. The boxes share rows 7 and 8 in pairs, the increment
    // being on the second of each pair; the last one takes row 9, and the empty row 10 absorbs the
    // spare height.
    g->addWidget(cb3eEnfant, ligne, 1);
    g->addWidget(cb2eEnfant, ligne++, 2);
    g->addWidget(cbFactureDetail, ligne, 1);
    g->addWidget(cbEleveRadie, ligne++, 2);
    g->addWidget(cbParentSepare, ligne++, 1);
    g->setColumnStretch(1, 1);
    g->setRowStretch(ligne, 1);

    // "Photo"
    grpPhoto = new QGroupBox(QStringLiteral("Photo"), AdvOfficePager11);
    grpPhoto->setObjectName(QStringLiteral("grpPhoto"));
    auto *p = new QVBoxLayout(grpPhoto);
    Image1 = new QLabel(grpPhoto);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(kLargeurPhoto, kHauteurPhoto);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setWordWrap(true);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setFrameShape(QFrame::Box);
    // The selector names the label because style sheets reach child widgets too, and the photo
    // menu is a child of Image1.
    Image1->setStyleSheet(QStringLiteral("QLabel#Image1 { color: grey; background: white; }"));
    // A QLabel has no click signal, so the left click is recognised in eventFilter.
    Image1->installEventFilter(this);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupPhoto = new QMenu(Image1);
    Effacerlaphoto1 = PopupPhoto->addAction(QStringLiteral("Effacer la photo"));
    Effacerlaphoto1->setObjectName(QStringLiteral("Effacerlaphoto1"));
    connect(Effacerlaphoto1, &QAction::triggered, this, &TFrmSignaletique::Effacerlaphoto1Click);
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupPhoto->popup(Image1->mapToGlobal(pos)); });
    p->addWidget(Image1, 0, Qt::AlignHCenter | Qt::AlignTop);
    p->addStretch();

    // "Responsable"
    grpResponsable = new QGroupBox(QStringLiteral("Responsable"), AdvOfficePager11);
    grpResponsable->setObjectName(QStringLiteral("grpResponsable"));
    auto *rl = new QGridLayout(grpResponsable);
    edNomResponsable = champ(grpResponsable, "edNomResponsable");
    edPrenomResponsable = champ(grpResponsable, "edPrenomResponsable");
    edAdresse = champ(grpResponsable, "edAdresse");
    edNumero = champ(grpResponsable, "edNumero");
    edCodePostal = champ(grpResponsable, "edCodePostal");
    edLocalite = champ(grpResponsable, "edLocalite");
    rbAttestationResponsable1 = new QRadioButton(QStringLiteral("Reçoit l'attestation fiscale"), grpResponsable);
    rbAttestationResponsable1->setObjectName(QStringLiteral("rbAttestationResponsable1"));

    // "Responsable 2": shown only, filled by the pupil import.
    grpResponsable2 = new QGroupBox(QStringLiteral("Responsable 2"), AdvOfficePager11);
    grpResponsable2->setObjectName(QStringLiteral("grpResponsable2"));
    auto *rl2 = new QGridLayout(grpResponsable2);
    lblNomResponsable2 = valeur(grpResponsable2, "lblNomResponsable2");
    lblPrenomResponsable2 = valeur(grpResponsable2, "lblPrenomResponsable2");
    lblAdresse2 = valeur(grpResponsable2, "lblAdresse2");
    lblNumero2 = valeur(grpResponsable2, "lblNumero2");
    lblCodePostal2 = valeur(grpResponsable2, "lblCodePostal2");
    lblLocalite2 = valeur(grpResponsable2, "lblLocalite2");
    rbAttestationResponsable2 = new QRadioButton(QStringLiteral("Reçoit l'attestation fiscale"), grpResponsable2);
    rbAttestationResponsable2->setObjectName(QStringLiteral("rbAttestationResponsable2"));
    // The two buttons sit in different groups: their handlers make them exclusive.
    rbAttestationResponsable1->setAutoExclusive(false);
    rbAttestationResponsable2->setAutoExclusive(false);

    // The three lists run in parallel: index i gives the caption, the editable field and the
    // read-only value of row i. With six captions, the radio buttons come in row 6 and the stretch
    // in row 7. A new entry has to be added to all three.
    const QStringList libelles{QStringLiteral("Nom :"),     QStringLiteral("Prénom :"),
                               QStringLiteral("Adresse :"), QStringLiteral("N°:"),
                               QStringLiteral("Code postal:"), QStringLiteral("Localité :")};
    const QList<QWidget *> champs1{edNomResponsable, edPrenomResponsable, edAdresse, edNumero, edCodePostal, edLocalite};
    const QList<QWidget *> champs2{lblNomResponsable2, lblPrenomResponsable2, lblAdresse2,
                                   lblNumero2,         lblCodePostal2,        lblLocalite2};
    for (int i = 0; i < libelles.size(); ++i) {
        rl->addWidget(new QLabel(libelles.at(i), grpResponsable), i, 0);
        rl->addWidget(champs1.at(i), i, 1);
        rl2->addWidget(new QLabel(libelles.at(i), grpResponsable2), i, 0);
        rl2->addWidget(champs2.at(i), i, 1);
    }
    rl->addWidget(rbAttestationResponsable1, int(libelles.size()), 1);
    rl2->addWidget(rbAttestationResponsable2, int(libelles.size()), 1);
    rl->setColumnStretch(1, 1);
    rl2->setColumnStretch(1, 1);
    rl->setRowStretch(int(libelles.size()) + 1, 1);
    rl2->setRowStretch(int(libelles.size()) + 1, 1);

    page->addWidget(grpDonneesGenerales, 0, 0);
    page->addWidget(grpPhoto, 0, 1);
    page->addWidget(grpResponsable, 1, 0);
    page->addWidget(grpResponsable2, 1, 1);
    page->setColumnStretch(0, 3);
    page->setColumnStretch(1, 2);
    page->setRowStretch(2, 1);

    // These are the fields whose loss of focus stores them. A field added here also needs its
    // branch in eventFilter, otherwise leaving it does nothing.
    for (QLineEdit *e : {lblDateNaissance, edNumCompte, edNomTitulaireCompte, edNomResponsable, edPrenomResponsable,
                         edAdresse, edNumero, edCodePostal, edLocalite})
        e->installEventFilter(this);
    // The clicked signal is used rather than toggled because setChecked does not emit it: filling
    // the page for another pupil must not save anything.
    connect(cb3eEnfant, &QCheckBox::clicked, this, &TFrmSignaletique::cb3eEnfantClick);
    connect(cb2eEnfant, &QCheckBox::clicked, this, &TFrmSignaletique::cb2eEnfantClick);
    connect(cbFactureDetail, &QCheckBox::clicked, this, &TFrmSignaletique::cbFactureDetailClick);
    connect(cbEleveRadie, &QCheckBox::clicked, this, &TFrmSignaletique::cbEleveRadieClick);
    connect(cbParentSepare, &QCheckBox::clicked, this, &TFrmSignaletique::cbParentSepareClick);
    connect(rbAttestationResponsable1, &QRadioButton::clicked, this,
            &TFrmSignaletique::rbAttestationResponsable1Click);
    connect(rbAttestationResponsable2, &QRadioButton::clicked, this,
            &TFrmSignaletique::rbAttestationResponsable2Click);
    connect(AdvGlowButton1, &QToolButton::clicked, this, &TFrmSignaletique::AdvGlowButton1Click);
    // Comes last because it touches all the widgets created above. It also records the empty text
    // as written, so the fields do not count as changed before a pupil is shown.
    videIdentite();
}

// Catches the two events the identity page needs from its widgets: a field losing focus and a
// click on the photo. The event is always passed on to the base class, so the widgets still handle
// it themselves.
bool TFrmSignaletique::eventFilter(QObject *objet, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !m_dansSortie) {
        // Leaving for another window (a dialog, a menu, another program) is
        // not the end of the edit.
        const Qt::FocusReason raison = static_cast<QFocusEvent *>(event)->reason();
        if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason) {
            // An exit handler may open a warning, which moves the focus and can send another
            // FocusOut before the first is finished. The flag keeps that one from running a
            // handler again.
            m_dansSortie = true;
            if (objet == lblDateNaissance)
                lblDateNaissanceExit();
            else if (objet == edNumCompte)
                edNumCompteExit();
            else if (objet == edNomTitulaireCompte)
                edNomTitulaireCompteExit();
            else if (objet == edNomResponsable)
                edNomResponsableExit();
            else if (objet == edPrenomResponsable)
                edPrenomResponsableExit();
            else if (objet == edAdresse)
                edAdresseExit();
            else if (objet == edNumero)
                edNumeroExit();
            else if (objet == edCodePostal)
                edCodePostalExit();
            else if (objet == edLocalite)
                edLocaliteExit();
            m_dansSortie = false;
        }
    } else if (objet == Image1 && event->type() == QEvent::MouseButtonRelease) {
        // As with a button, the click counts only if the left button is released inside the label.
        // Releasing at x = 100 on this label 95 wide cancels it.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
            && Image1->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            Image1Click();
    }
    return TFrmTravail::eventFilter(objet, event);
}

// Makes the page follow the current pupil. The identity is filled first and the added pages are
// told last, so they find m_eleve and the common fields already up to date.
void TFrmSignaletique::MsgEleveChange()
{
    TEleve *e = GlobalVar().EleveCourant;
    if (!e) {
        // The pupil shown may be gone (a teacher removed): nothing of it stays.
        if (m_eleve) {
            // Forgotten before the widgets are cleared, so no later edit can be tied to the pupil
            // that is gone. The pages get null and have to cope with it.
            m_eleve = nullptr;
            videIdentite();
            for (TPageSignaletique *p : m_pages)
                p->AfficheEleve(nullptr);
        }
        return;
    }
    m_eleve = e;
    // While this is set, choisitAttestation returns at once, so filling the radio buttons cannot
    // be taken for a choice by the user.
    Chargement = true;
    remplitIdentite(*e);
    Chargement = false;
    affichePhoto(e);
    for (TPageSignaletique *p : m_pages)
        p->AfficheEleve(e);
}

// Copies the pupil into the widgets without storing anything. The second responsible person is
// shown in labels, except for the tax certificate button, which can be clicked.
void TFrmSignaletique::remplitIdentite(const TEleve &e)
{
    Bandeau->FixeTitre(e.DonneNomPrenom());
    lblNom->setText(e.NOM);
    lblPrenom->setText(e.PRENOM);
    lblClasse->setText(e.DonneLibelleClasse());
    lblMatricule->setText(e.MATRICULE);
    const QList<QPair<QLineEdit *, QString>> champs{
        {lblDateNaissance, DateToStrOrEmpty(e.DATE_NAISSANCE)},
        {edNumCompte, e.NUM_COMPTE},
        {edNomTitulaireCompte, e.NOM_TITULAIRE_COMPTE},
        {edNomResponsable, e.NOM_RESPONSABLE},
        {edPrenomResponsable, e.PRENOM_RESPONSABLE},
        {edAdresse, e.ADRESSE},
        {edNumero, e.NUMERO},
        {edCodePostal, IntToStrOrEmpty(e.CODE_POSTAL)},
        {edLocalite, e.LOCALITE},
    };
    // Each text is marked as written straight after it is set. Without that, the first exit from
    // an untouched field would see a difference from the previous pupil's text and store it.
    for (const auto &[c, texte] : champs) {
        c->setText(texte);
        marqueEcrit(c);
    }
    cb3eEnfant->setChecked(e.FLG_3E_ENFANT);
    cb2eEnfant->setChecked(e.FLG_2E_ENFANT);
    cbFactureDetail->setChecked(e.FLG_FACTURE_DETAIL);
    cbEleveRadie->setChecked(e.FLG_RADIE);
    cbParentSepare->setChecked(e.FLG_PARENT_SEPARE);
    lblNomResponsable2->setText(e.NOM_RESPONSABLE2);
    lblPrenomResponsable2->setText(e.PRENOM_RESPONSABLE2);
    lblAdresse2->setText(e.ADRESSE2);
    lblNumero2->setText(e.NUMERO2);
    lblCodePostal2->setText(IntToStrOrEmpty(e.CODE_POSTAL2));
    lblLocalite2->setText(e.LOCALITE2);
    rbAttestationResponsable2->setChecked(e.FLG_IMPOT_RESPONS2);
    // Derived from the other button, so that with a pupil shown exactly one of the two is checked.
    rbAttestationResponsable1->setChecked(!rbAttestationResponsable2->isChecked());
}

// Returns the page to the state without a pupil. Here neither certificate button is checked, and
// the cleared texts are marked as written so that leaving a field stores nothing.
void TFrmSignaletique::videIdentite()
{
    Bandeau->FixeTitre(QStringLiteral("Élèves"));
    for (QLabel *l : {lblNom, lblPrenom, lblClasse, lblMatricule, lblNomResponsable2, lblPrenomResponsable2,
                      lblAdresse2, lblNumero2, lblCodePostal2, lblLocalite2})
        l->clear();
    for (QLineEdit *c : {lblDateNaissance, edNumCompte, edNomTitulaireCompte, edNomResponsable, edPrenomResponsable,
                         edAdresse, edNumero, edCodePostal, edLocalite}) {
        c->clear();
        marqueEcrit(c);
    }
    for (QCheckBox *c : {cb3eEnfant, cb2eEnfant, cbFactureDetail, cbEleveRadie, cbParentSepare})
        c->setChecked(false);
    rbAttestationResponsable1->setChecked(false);
    rbAttestationResponsable2->setChecked(false);
    affichePhoto(nullptr);
}

// Shows the pupil's photo or, for a null pupil, a missing photo or one that cannot be read, the
// invitation to add one. A read error is reported first and then treated like a missing photo.
void TFrmSignaletique::affichePhoto(TEleve *e)
{
    QImage photo;
    if (e) {
        try {
            photo = e->DonnePhoto();
        } catch (const EScolaro &x) {
            erreur(x);
        }
    }
    if (photo.isNull()) {
        Image1->clear();
        Image1->setText(QStringLiteral("Cliquez ici pour ajouter une photo"));
    } else {
        Image1->setPixmap(QPixmap::fromImage(photo));
    }
}

// Gives the pupil that may be edited, or null. The current pupil can change before MsgEleveChange
// has refilled the page; the widgets then still show the former one, and writing them would put
// his data on the new pupil.
TEleve *TFrmSignaletique::eleveEdite() const
{
    TEleve *e = GlobalVar().EleveCourant;
    return e && e == m_eleve ? e : nullptr;
}

// The same test for clicks, where the user expects a reaction and is told to select a pupil. Field
// exits use eleveEdite, so that merely leaving a field shows no message.
TEleve *TFrmSignaletique::eleveClic() const
{
    TEleve *e = eleveEdite();
    if (!e)
        Interaction::Courante().Message(kSelectionnezEleve);
    return e;
}

// Hands the pupil to the global list and saves that list. Returns false when no list is loaded, or
// when saving failed and the error has been shown.
bool TFrmSignaletique::enregistre(TEleve *e)
{
    TEleves *eleves = GlobalVar().Eleves.get();
    if (!eleves)
        return false;
    try {
        eleves->AjouteEleve(e);
        eleves->Save();
        return true;
    } catch (const EScolaro &x) {
        erreur(x);
        return false;
    }
}

// Compares with the text kept on the widget, not with the pupil: typing over a value and restoring
// it before leaving counts as no change.
bool TFrmSignaletique::aChange(const QLineEdit *c) const
{
    return c->text() != c->property(kTexteEcrit).toString();
}

void TFrmSignaletique::marqueEcrit(QLineEdit *c) { c->setProperty(kTexteEcrit, c->text()); }

// ------------------------------------------------------------- field exits
//
// A field is written only when its text was changed: leaving an untouched
// field stores nothing, so that passing through the page never overwrites
// what another workstation wrote meanwhile.

void TFrmSignaletique::ecritTexte(QLineEdit *c, QString TEleve::*colonne)
{
    // Common path of the plain text fields: the column is given as a pointer to member, and the
    // text is stored exactly as typed, spaces included.
    TEleve *e = eleveEdite();
    if (!e || !aChange(c))
        return;
    e->*colonne = c->text();
    marqueEcrit(c);
    enregistre(e);
}

void TFrmSignaletique::lblDateNaissanceExit()
{
    TEleve *e = eleveEdite();
    if (!e || !aChange(lblDateNaissance))
        return;
    const QDate date = ParseTypedDate(lblDateNaissance->text(), Horloge::Aujourdhui());
    // On a wrong date the pupil keeps the old one and the text is not marked as written, so the
    // typed text stays for correction and is checked again at the next exit.
    if (!date.isValid()) {
        ShowWarning(QStringLiteral("La date de naissance introduite est incorrecte."));
        return;
    }
    e->DATE_NAISSANCE = date;
    // Shown as it was read (a two-digit year with its century).
    lblDateNaissance->setText(DateToStrOrEmpty(date));
    // Marked after the text was rewritten, so the reformatted date becomes the reference; the
    // other order would make the field look changed at the next exit.
    marqueEcrit(lblDateNaissance);
    enregistre(e);
}

void TFrmSignaletique::edNumCompteExit() { ecritTexte(edNumCompte, &TEleve::NUM_COMPTE); }
void TFrmSignaletique::edNomTitulaireCompteExit() { ecritTexte(edNomTitulaireCompte, &TEleve::NOM_TITULAIRE_COMPTE); }
void TFrmSignaletique::edNomResponsableExit() { ecritTexte(edNomResponsable, &TEleve::NOM_RESPONSABLE); }
void TFrmSignaletique::edPrenomResponsableExit() { ecritTexte(edPrenomResponsable, &TEleve::PRENOM_RESPONSABLE); }
void TFrmSignaletique::edAdresseExit() { ecritTexte(edAdresse, &TEleve::ADRESSE); }
void TFrmSignaletique::edNumeroExit() { ecritTexte(edNumero, &TEleve::NUMERO); }
void TFrmSignaletique::edLocaliteExit() { ecritTexte(edLocalite, &TEleve::LOCALITE); }

// Stores the postal code as a number. An empty field, or one holding only spaces, is stored as 0.
void TFrmSignaletique::edCodePostalExit()
{
    TEleve *e = eleveEdite();
    if (!e || !aChange(edCodePostal))
        return;
    const QString texte = edCodePostal->text().trimmed();
    int code = 0;
    if (!texte.isEmpty()) {
        // Nine digits at most: 999999999 still fits in an int, whose limit is 2147483647, so the
        // conversion cannot overflow. " 4000 " is trimmed and accepted, while "B-4000" is refused.
        bool ok = IsDigitsOnly(texte) && texte.size() <= 9;
        code = ok ? texte.toInt(&ok) : 0;
        if (!ok) {
            ShowWarning(QStringLiteral("Le code postal introduit est incorrect : « %1 » n'est pas un nombre.")
                            .arg(edCodePostal->text()));
            // Leaves before anything is marked as written, so the wrong text stays visible and is
            // checked again at the next exit.
            return;
        }
    }
    e->CODE_POSTAL = code;
    // Shows the number as stored rather than as typed, since spaces and leading zeros are lost:
    // "04000" is kept as 4000.
    edCodePostal->setText(IntToStrOrEmpty(code));
    marqueEcrit(edCodePostal);
    enregistre(e);
}

// ------------------------------------------------------------ boxes, radios

void TFrmSignaletique::caseCliquee(QCheckBox *c, bool TEleve::*drapeau)
{
    TEleve *e = eleveClic();
    if (!e) {
        // The click has already switched the box, so without a pupil it is switched back.
        // setChecked emits no clicked signal and does not come back here.
        c->setChecked(!c->isChecked());
        return;
    }
    e->*drapeau = c->isChecked();
    enregistre(e);
}

void TFrmSignaletique::cb3eEnfantClick()
{
    // The flag is set before the pages are told, so they recompute with the new value. Without a
    // pupil the box was switched back and there is nothing to recompute.
    caseCliquee(cb3eEnfant, &TEleve::FLG_3E_ENFANT);
    if (eleveEdite())
        ServicesModifies();
}

void TFrmSignaletique::cb2eEnfantClick()
{
    caseCliquee(cb2eEnfant, &TEleve::FLG_2E_ENFANT);
    if (eleveEdite())
        ServicesModifies();
}

void TFrmSignaletique::cbFactureDetailClick() { caseCliquee(cbFactureDetail, &TEleve::FLG_FACTURE_DETAIL); }
void TFrmSignaletique::cbParentSepareClick() { caseCliquee(cbParentSepare, &TEleve::FLG_PARENT_SEPARE); }

void TFrmSignaletique::cbEleveRadieClick()
{
    caseCliquee(cbEleveRadie, &TEleve::FLG_RADIE);
    // Sent after the flag has been set and the save attempted, so the receivers already find the
    // pupil's new state.
    if (eleveEdite())
        BroadcastMessage(MSG_ELEVE_RADIE);
}

void TFrmSignaletique::rbAttestationResponsable1Click() { choisitAttestation(false); }
void TFrmSignaletique::rbAttestationResponsable2Click() { choisitAttestation(true); }

// Chooses which responsible person receives the tax certificate: true for the second. A single
// flag on the pupil holds the choice, and the two buttons are kept opposite by hand.
void TFrmSignaletique::choisitAttestation(bool second)
{
    if (Chargement)
        return;
    QRadioButton *clique = second ? rbAttestationResponsable2 : rbAttestationResponsable1;
    QRadioButton *autre = second ? rbAttestationResponsable1 : rbAttestationResponsable2;
    TEleve *e = eleveClic();
    if (!e) {
        clique->setChecked(false);
        return;
    }
    // Without automatic exclusion, a click on the button already checked unchecks it; checking it
    // again here keeps one of the two chosen.
    clique->setChecked(true);
    autre->setChecked(false);
    // Clicking the choice already in force saves nothing, in line with the fields, which are
    // stored only when changed.
    if (e->FLG_IMPOT_RESPONS2 != second) {
        e->FLG_IMPOT_RESPONS2 = second;
        enregistre(e);
    }
}

// ----------------------------------------------------- account, photo

void TFrmSignaletique::fixeComptes(TEleve *e, const QString &compte, const QString &titulaire)
{
    // Replaces number and holder together and saves once. Both fields are marked as written, so
    // losing focus afterwards does not store them a second time.
    edNumCompte->setText(compte);
    edNomTitulaireCompte->setText(titulaire);
    marqueEcrit(edNumCompte);
    marqueEcrit(edNomTitulaireCompte);
    e->NUM_COMPTE = compte;
    e->NOM_TITULAIRE_COMPTE = titulaire;
    enregistre(e);
}

void TFrmSignaletique::AdvGlowButton1Click()
{
    TEleve *e = eleveEdite();
    TEleves *eleves = GlobalVar().Eleves.get();
    if (!e || !eleves)
        return;
    // Filled side by side: the payer at position i goes with the account at position i.
    QStringList comptes, payeurs;
    try {
        eleves->RemplitComptesPayeurs(e->ID, comptes, payeurs);
    } catch (const EScolaro &x) {
        erreur(x);
        return;
    }
    if (comptes.isEmpty()) {
        ShowInfo(QStringLiteral("Aucun numéro de compte n'a été trouvé pour cet élève"));
        return;
    }
    // A single account is taken without asking. If its payer is missing from the list, value(0)
    // gives an empty string and the holder is cleared.
    if (comptes.size() == 1) {
        fixeComptes(e, comptes.first(), payeurs.value(0));
        return;
    }
    TFrmAttributionCompte choix(this);
    choix.RemplitComptes(comptes, payeurs);
    // The dialog is a local object, so the chosen account and holder are read from it here, and
    // only if it was accepted; cancelling leaves the fields as they are.
    if (ExecuteAttributionCompte(choix) == QDialog::Accepted)
        fixeComptes(e, choix.Compte, choix.Titulaire);
}

void TFrmSignaletique::Image1Click()
{
    TEleve *e = eleveEdite();
    if (!e)
        return;
    // Cancelling the file dialog gives an empty name, and the current photo is left alone.
    const QString fichier = ChoisitFichierPhoto ? ChoisitFichierPhoto() : QString();
    if (fichier.isEmpty())
        return;
    // Hidden while the file is loaded and stored; the error path and the normal end must both show
    // the label again.
    Image1->hide();
    try {
        // A file that is not a readable JPEG, or too large, is refused
        // before anything is stored.
        const QImage image = TEleve::ChargePhotoFichier(fichier);
        // The photo timestamp is renewed only when the photo is reported as stored and the
        // parameters are loaded.
        if (e->EnregistrePhoto(image) && GlobalVar().Parametres)
            HorodatePhotos(*GlobalVar().Parametres);
    } catch (const EScolaro &x) {
        // The label still holds its former content, so after a refused file the previous photo
        // reappears.
        Image1->show();
        erreur(x);
        return;
    }
    affichePhoto(e);
    Image1->show();
}

void TFrmSignaletique::Effacerlaphoto1Click()
{
    TEleve *e = eleveEdite();
    if (!e)
        return;
    if (!Confirm(QStringLiteral("Voulez-vous effacer cette photo ?")))
        return;
    try {
        // Deleted before the timestamp is renewed: if the deletion fails, the exception skips the
        // timestamp.
        e->SupprimePhoto();
        // The tablet files must drop the photo at the next synchronisation.
        if (GlobalVar().Parametres)
            HorodatePhotos(*GlobalVar().Parametres);
    } catch (const EScolaro &x) {
        erreur(x);
    }
    // Reads the photo again instead of just clearing the label, so after a failed deletion the
    // photo still stored is shown.
    affichePhoto(e);
}
