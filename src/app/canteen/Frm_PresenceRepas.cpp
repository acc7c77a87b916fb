/*
 * Shows a touch screen where a grade, then a class, then pupils' photos are picked, and a tap on a
 * photo adds or removes that pupil's meal line for today. FormShow loads the pupils and the meal
 * lines from local files when offline; the grade buttons lead to class buttons, and those to photo
 * tiles. The lines are held twice, as an ordered list that is written to the file and as a
 * lower-case set that answers whether a pupil is present. A tap goes through CadreMouseDown to
 * MarquePresence or EffacePresence, and ecrit replaces the lines in memory only after the file is
 * written.
 */
#include "app/canteen/Frm_PresenceRepas.h"

#include "app/canteen/CadrePhoto.h"
#include "app/shell/DataRessources.h"
#include "core/model/Classe_Eleve.h"
#include "core/finance/ImportPresences.h"
#include "core/model/FichiersTablette.h"
#include "core/model/Kalistra_Global.h"
#include "core/model/RepasTablette.h"
#include "core/platform/ConfigInstallation.h"
#include "core/platform/FichierTablette.h"
#include "core/platform/Horloge.h"
#include "core/platform/Interaction.h"
#include "core/reports/RapportPolices.h"
#include "core/toolbox/ToolBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QColor kFond(218, 228, 243);
constexpr int kLargeurBouton = 180;
constexpr int kHauteurBouton = 40;
const char *const kProprieteGroupe = "groupeBoutons";

// The font module is initialised before the family is asked for. The size is in pixels, like the
// fixed pixel sizes of the buttons and panels that hold the text.
QFont tahomaGras(int pixels)
{
    Polices::Initialise();
    QFont f(Polices::Famille(QStringLiteral("Tahoma")));
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}

// A child widget does not paint its own Window colour by default, so the palette change shows only
// with autoFillBackground on.
void fond(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// A list of buttons placed by position, scrolled when it is longer than the panel.
QScrollArea *listeBoutons(QWidget *&contenu)
{
    // The returned area is the page to place in the layout; contenu receives the inner widget,
    // which the area owns and which becomes the parent of the buttons. As the content is not
    // resizable by the area, its height stays at 100 until ajusteHauteur sets it, and without that
    // call lower buttons could not be scrolled to.
    auto *zone = new QScrollArea;
    zone->setFrameShape(QFrame::NoFrame);
    zone->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contenu = new QWidget;
    fond(contenu, kFond);
    contenu->resize(265, 100);
    zone->setWidget(contenu);
    zone->setWidgetResizable(false);
    fond(zone, kFond);
    return zone;
}

// Gives the content the height of its lowest direct child plus a margin, and at least 100. One
// button at top 20 and 40 high has its bottom at 59, so 79 is raised to 100; a second one at top
// 70 ends at 109 and gives 129.
void ajusteHauteur(QWidget *contenu)
{
    int bas = 0;
    for (QWidget *w : contenu->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        bas = std::max(bas, w->geometry().bottom() + 20);
    contenu->resize(contenu->width(), std::max(bas, 100));
}

// From the program's image module; drawn from the resources outside it (tests).
QIcon icone32(const QString &nom)
{
    if (TDataRessources *r = TDataRessources::Instance())
        return r->PngImageList32.Icon(nom);
    return QIcon(QStringLiteral(":/app/icons/%1.svg").arg(nom));
}

// Paints at once, then lets pending events run so that the screen follows during a long build.
// User input is left in the queue: a tap handled here could start another build inside the current
// one.
void repeint(QWidget *w)
{
    w->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

TFrmPresenceRepas::TFrmPresenceRepas(QWidget *parent) : TFrmTravail(parent)
{
    fond(this, kFond);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto *panDate = new QWidget;
    panDate->setObjectName(QStringLiteral("PanDate"));
    panDate->setFixedHeight(45);
    fond(panDate, kFond);
    auto *ligneDate = new QHBoxLayout(panDate);
    ligneDate->setContentsMargins(8, 4, 8, 4);
    m_image1 = new QLabel;
    m_image1->setFixedSize(32, 32);
    m_image1->setPixmap(icone32(QStringLiteral("reservation")).pixmap(32, 32));
    m_lblDate = new QLabel;
    m_lblDate->setObjectName(QStringLiteral("lblDate"));
    m_lblDate->setFont(tahomaGras(15));
    m_lblClasse = new QLabel;
    m_lblClasse->setObjectName(QStringLiteral("lblClasse"));
    m_lblClasse->setFont(tahomaGras(15));
    m_lblClasse->setTextFormat(Qt::PlainText);
    ligneDate->addWidget(m_image1);
    ligneDate->addSpacing(8);
    ligneDate->addWidget(m_lblDate);
    ligneDate->addSpacing(40);
    ligneDate->addWidget(m_lblClasse, 1);
    colonne->addWidget(panDate);

    auto *corps = new QHBoxLayout;
    corps->setContentsMargins(0, 0, 0, 0);
    corps->setSpacing(0);
    m_panClasse = new QStackedWidget;
    m_panClasse->setObjectName(QStringLiteral("PanClasse"));
    m_panClasse->setFixedWidth(265);
    // The order of these two pages sets their indexes: 0 is the grade list and 1 the class list,
    // as CreeBoutonsClasses and BoutonRetourClick expect.
    m_panClasse->addWidget(listeBoutons(m_scrollAnnee));
    m_panClasse->addWidget(listeBoutons(m_scrollClasse));
    m_scrollAnnee->setObjectName(QStringLiteral("scrollAnnee"));
    m_scrollClasse->setObjectName(QStringLiteral("scrollClasse"));
    corps->addWidget(m_panClasse);

    m_scrollBox1 = new QScrollArea;
    m_scrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollBox1->setFrameShape(QFrame::NoFrame);
    m_zoneCadres = new QWidget;
    fond(m_zoneCadres, kFond);
    m_scrollBox1->setWidget(m_zoneCadres);
    // The area leaves the size of the tile zone alone; RangeCadres sets it from the viewport width
    // and the lowest tile.
    m_scrollBox1->setWidgetResizable(false);
    fond(m_scrollBox1, kFond);
    corps->addWidget(m_scrollBox1, 1);
    colonne->addLayout(corps, 1);
}

// Needed because C++ destroys the members, m_eleves among them, before the QWidget base deletes
// its remaining children. Left to the base class, the tiles would outlive their pupils.
TFrmPresenceRepas::~TFrmPresenceRepas()
{
    // The tiles point at pupils of the register: they go first.
    VideCadres();
}

QString TFrmPresenceRepas::Dossier() { return ConfigInstallation::DossierPresences(); }

QString TFrmPresenceRepas::FichierRepas() { return QDir(Dossier()).filePath(FICHIER_TABLETTE); }

// Loads on the first show only; showing the screen again keeps the class and tiles already built.
void TFrmPresenceRepas::showEvent(QShowEvent *event)
{
    TFrmTravail::showEvent(event);
    if (!m_montre) {
        m_montre = true;
        FormShow();
    }
}

// The positions of the tiles depend on the width available, so they are computed again at each
// resize.
void TFrmPresenceRepas::resizeEvent(QResizeEvent *event)
{
    TFrmTravail::resizeEvent(event);
    RangeCadres();
}

// Starts from an empty, writable list, then loads the pupils before the meal lines. A failure on
// the pupils ends the loading, while a failure on the lines still lets the classes be browsed,
// with no status shown and taps refused.
void TFrmPresenceRepas::FormShow()
{
    fixeLignes({});
    m_lignesLisibles = true;
    const QDir dossier(Dossier());
    // Online, the tablet's files may be stale: the screen stays empty.
    if (!GlobalVar().HorsLigne || !QFile::exists(dossier.filePath(FICHIER_TABLETTE_ELEVES)))
        return;
    QString avertissement;
    try {
        m_eleves = ChargeElevesTablette(dossier.path(), GlobalVar().AnneeScolaire, &avertissement);
    } catch (const EScolaro &e) {
        m_eleves.reset();
        Interaction::Courante().Erreur(e.Message());
        return;
    }
    // A warning does not stop the loading: the pupils were read and the screen goes on with them.
    if (!avertissement.isEmpty())
        Interaction::Courante().Avertissement(avertissement);
    try {
        fixeLignes(LitFichierRepasTablette(FichierRepas()));
    } catch (const EFichierRepasTablette &e) {
        // Writing an empty list back would lose the meals already noted.
        m_lignesLisibles = false;
        Interaction::Courante().Erreur(e.Message() + QStringLiteral("\nLes repas ne peuvent pas être notés tant que "
                                                                    "ce fichier n'est pas lisible."));
    }
    m_lblDate->setText(FormatDateLongWithWeekday(Horloge::Aujourdhui()));
    repeint(this);
    CreeBoutonsAnnees();
    repeint(this);
}

void TFrmPresenceRepas::FormClose() { fixeLignes({}); }

// The one place that changes m_lignes, so that the list and its lower-case set stay in step. The
// set merges repeated lines, whereas the list keeps them and their order for the file.
void TFrmPresenceRepas::fixeLignes(QStringList lignes)
{
    m_lignes = std::move(lignes);
    m_lignesMinuscules.clear();
    m_lignesMinuscules.reserve(m_lignes.size());
    for (const QString &l : m_lignes)
        m_lignesMinuscules.insert(l.toLower());
}

// The explicit show is needed because a child created under a parent that is already visible stays
// hidden.
QPushButton *TFrmPresenceRepas::nouveauBouton(QWidget *parent, const QString &texte, int top)
{
    auto *b = new QPushButton(texte, parent);
    b->setGeometry(30, top, kLargeurBouton, kHauteurBouton);
    b->setFont(tahomaGras(13));
    b->setProperty(kProprieteGroupe, true);
    b->show();
    return b;
}

QList<QPushButton *> TFrmPresenceRepas::BoutonsAnnees() const
{
    return m_scrollAnnee->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
}

QList<QPushButton *> TFrmPresenceRepas::BoutonsClasses() const
{
    return m_scrollClasse->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
}

// The content's parent is the scroll area's viewport, and the viewport's parent is the scroll area
// itself, which is the page of the stack.
bool TFrmPresenceRepas::ListeClassesDevant() const
{
    return m_panClasse->currentWidget() == m_scrollClasse->parentWidget()->parentWidget();
}

// Makes one button per run of classes with the same CLASSE, so the classes must come grouped by
// grade. Grades A, A, B give two buttons, at 20 and 70: n advances only when a button is made.
// Buttons are added to those present, so the list is expected to be empty.
void TFrmPresenceRepas::CreeBoutonsAnnees()
{
    if (!m_eleves)
        return;
    QString derniere;
    int n = 0;
    for (int i = 0; i < m_eleves->DonneNbClasses(); ++i) {
        const TClasse *c = m_eleves->DonneClasse(i);
        if (c->CLASSE == derniere)
            continue;
        derniere = c->CLASSE;
        QPushButton *b = nouveauBouton(m_scrollAnnee, c->CLASSE, 20 + 50 * n++);
        const QString annee = c->CLASSE;
        connect(b, &QPushButton::clicked, this, [this, annee] { BoutonAnneeClick(annee); });
    }
    ajusteHauteur(m_scrollAnnee);
}

void TFrmPresenceRepas::BoutonAnneeClick(const QString &annee) { CreeBoutonsClasses(annee); }

// Deletes at once, RETOUR included, so it must not run from the click of one of these buttons. Its
// caller here is reached from a grade button, which lives in the other list.
void TFrmPresenceRepas::VideBoutonsClasses() { qDeleteAll(BoutonsClasses()); }

void TFrmPresenceRepas::CreeBoutonsClasses(const QString &annee)
{
    repeint(this);
    VideBoutonsClasses();
    int k = 0;
    for (int i = 0; m_eleves && i < m_eleves->DonneNbClasses(); ++i) {
        const TClasse *c = m_eleves->DonneClasse(i);
        if (c->CLASSE != annee)
            continue;
        // The click carries the label, not the class pointer; AfficheClasse looks the classes up
        // again by that label.
        const QString libelle = c->DonneLibelle();
        QPushButton *b = nouveauBouton(m_scrollClasse, libelle, 20 + 50 * k++);
        connect(b, &QPushButton::clicked, this, [this, libelle] { BoutonClasseClick(libelle); });
    }
    // RETOUR stands 20 pixels lower than the next regular place: after three classes at 20, 70 and
    // 120 it goes to 190 instead of 170. It is added even when no class matches, so there is a way
    // back.
    QPushButton *retour = nouveauBouton(m_scrollClasse, QStringLiteral("RETOUR"), 40 + 50 * k);
    retour->setObjectName(QStringLiteral("btnRetour"));
    retour->setIcon(icone32(QStringLiteral("retour")));
    retour->setIconSize(QSize(32, 32));
    connect(retour, &QPushButton::clicked, this, &TFrmPresenceRepas::BoutonRetourClick);
    ajusteHauteur(m_scrollClasse);
    m_panClasse->setCurrentIndex(1);
    repeint(this);
}

// The class buttons are left in place until the next grade is picked, since RETOUR is one of them
// and is still handling its click.
void TFrmPresenceRepas::BoutonRetourClick()
{
    m_panClasse->setCurrentIndex(0);
    VideCadres();
}

void TFrmPresenceRepas::VideCadres()
{
    qDeleteAll(m_cadres);
    m_cadres.clear();
    if (m_lblClasse)
        m_lblClasse->clear();
}

// Lays the tiles out a second time once the area is visible again, as its vertical scroll bar may
// have narrowed the viewport since the first layout.
void TFrmPresenceRepas::BoutonClasseClick(const QString &libelle)
{
    AfficheClasse(libelle);
    RangeCadres();
}

// The area is hidden while the tiles are built, so they appear together. VideCadres also clears
// the class label, which is why the label is set after it. The date is read once, so all tiles are
// compared with the same day.
void TFrmPresenceRepas::AfficheClasse(const QString &libelle)
{
    m_scrollBox1->hide();
    repeint(this);
    VideCadres();
    m_lblClasse->setText(libelle);
    const QDate aujourdhui = Horloge::Aujourdhui();
    for (int i = 0; m_eleves && i < m_eleves->DonneNbClasses(); ++i) {
        TClasse *c = m_eleves->DonneClasse(i);
        if (c->DonneLibelle() != libelle)
            continue;
        for (int j = 0; j < c->DonneNbEleves(); ++j) {
            TEleve *e = c->DonneEleve(j);
            auto *cadre = new TCadrePhoto(m_zoneCadres);
            cadre->Eleve = e;
            cadre->SetGlobalColor(kFond);
            cadre->SetPhotoBitmap(e->DonnePhoto());
            cadre->SetCaption(e->NOM);
            cadre->SetCaption2(e->PRENOM);
            if (EstPresent(*e, aujourdhui))
                AfficheStatut(cadre, true);
            connect(cadre, &TCadrePhoto::MouseDown, this, [this](TCadrePhoto *t) { CadreMouseDown(t); });
            cadre->show();
            m_cadres << cadre;
        }
    }
    RangeCadres();
    m_scrollBox1->show();
    repeint(m_scrollBox1);
}

// Moves the existing tiles without rebuilding them, and relies on PositionsCadres giving one
// position per tile. The zone ends 20 pixels below the lowest tile; with no tile its height is 0.
// The check on the area covers a resize that comes before it is built.
void TFrmPresenceRepas::RangeCadres()
{
    if (!m_scrollBox1)
        return;
    const int largeur = m_scrollBox1->viewport()->width();
    const QList<QPoint> positions = PositionsCadres(int(m_cadres.size()), largeur);
    int bas = 0;
    for (int i = 0; i < m_cadres.size(); ++i) {
        m_cadres.at(i)->move(positions.at(i));
        bas = std::max(bas, positions.at(i).y() + TCadrePhoto::Hauteur + 20);
    }
    m_zoneCadres->resize(largeur, bas);
}

void TFrmPresenceRepas::CadreMouseDown(TCadrePhoto *cadre)
{
    if (!GlobalVar().HorsLigne || !cadre || !cadre->Eleve)
        return;
    const TEleve &eleve = *static_cast<const TEleve *>(cadre->Eleve);
    // Checked before any change because a write replaces the whole file with m_lignes, which is
    // empty after a failed read.
    if (!m_lignesLisibles) {
        Interaction::Courante().Erreur(
            QStringLiteral("Le fichier des repas « %1 » n'a pas pu être lu : aucun repas ne peut être noté.")
                .arg(QDir::toNativeSeparators(FichierRepas())));
        return;
    }
    const QString refus = RefusCodeBarreTablette(eleve);
    if (!refus.isEmpty()) {
        Interaction::Courante().Erreur(refus);
        return;
    }
    // Today at each tap: a screen left open past midnight notes the new day.
    if (EstPresent(eleve, Horloge::Aujourdhui()))
        EffacePresence(eleve, Horloge::Aujourdhui());
    else
        MarquePresence(eleve, Horloge::Aujourdhui());
    // The status is read back from the list rather than inverted, so a write that failed leaves
    // the tile as it was.
    AfficheStatut(cadre, EstPresent(eleve, Horloge::Aujourdhui()));
}

// Gives the position in m_lignes, which a removal needs, or a negative number when the line is
// absent.
int TFrmPresenceRepas::ChercheLigne(const TEleve &eleve, const QDate &jour) const
{
    return ChercheLigneRepas(m_lignes, LigneRepasTablette(eleve.DonneMatriculeSansTiret(), jour));
}

// Compares whole lines in lower case on both sides, so a difference of case between the file and
// the line built here does not hide a meal.
bool TFrmPresenceRepas::EstPresent(const TEleve &eleve, const QDate &jour) const
{
    return m_lignesMinuscules.contains(LigneRepasTablette(eleve.DonneMatriculeSansTiret(), jour).toLower());
}

// Writes first and adopts the lines afterwards: on an error the message is shown and memory keeps
// the previous list.
bool TFrmPresenceRepas::ecrit(const QStringList &lignes)
{
    try {
        EcritFichierRepasTablette(FichierRepas(), lignes);
    } catch (const EFichierRepasTablette &e) {
        Interaction::Courante().Erreur(e.Message());
        return false;
    }
    fixeLignes(lignes);
    return true;
}

// Works on a copy and does not look for an existing line; CadreMouseDown calls it only when
// EstPresent is false.
bool TFrmPresenceRepas::MarquePresence(const TEleve &eleve, const QDate &jour)
{
    QStringList lignes = m_lignes;
    lignes << LigneRepasTablette(eleve.DonneMatriculeSansTiret(), jour);
    return ecrit(lignes);
}

// An absent line counts as success and writes nothing. One line is removed per call: if the file
// held it twice, the pupil would still count as present and the next tap would remove the other.
bool TFrmPresenceRepas::EffacePresence(const TEleve &eleve, const QDate &jour)
{
    const int i = ChercheLigne(eleve, jour);
    if (i < 0)
        return true;
    QStringList lignes = m_lignes;
    lignes.removeAt(i);
    return ecrit(lignes);
}

void TFrmPresenceRepas::AfficheStatut(TCadrePhoto *cadre, bool present)
{
    cadre->SetStatus(present ? QStringLiteral("Repas complet") : QString());
    cadre->SetStatusVisible(present);
}
