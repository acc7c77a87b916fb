/*
 * Lets the user book bank transfers to pupils by hand, one statement line at a time. The calling
 * screen, m_ecran, supplies the previous and next lines and does the booking; this dialog shows a
 * line through AfficheExtrait and sends the chosen values back through Attribue. Extrait is the
 * line on show and stays null until AfficheExtrait first receives one. The enabled state of
 * LUCombo1 also tells whether the line can still be booked: AfficheExtrait sets it and
 * Button3Click reads it.
 */
#include "app/finance/Frm_AttributionVersement.h"

#include "app/shell/DataRessources.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Extrait.h"
#include "core/model/Classe_GroupeFrais.h"
#include "core/toolbox/ToolBox.h"

#include <QCollator>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Bank texts and pupil names are shown as typed: nothing in them is markup.
QLabel *labelTexte(QWidget *parent, const char *nom)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

// Builds the form and fills both lists, but shows no line: the caller has to pass one to
// AfficheExtrait. The pupils and groups are only pointed to, and either pointer may be null, which
// leaves its list empty.
TFrmAttributionVirement::TFrmAttributionVirement(TEcranAttribution &ecran, TEleves *eleves,
                                                 const TGroupesFrais *groupes, QWidget *parent)
    : QDialog(parent), m_ecran(ecran), m_eleves(eleves), m_groupes(groupes)
{
    setObjectName(QStringLiteral("FrmAttributionVirement"));
    setWindowTitle(QStringLiteral("Attribution manuelle des paiements"));
    auto *l = new QVBoxLayout(this);
    lblTitre = new QLabel(QStringLiteral("Attribution manuelle des paiements aux élèves"), this);
    lblTitre->setTextFormat(Qt::PlainText);
    QFont f = lblTitre->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lblTitre->setFont(f);
    l->addWidget(lblTitre);

    auto *form = new QFormLayout;
    auto legende = [this](const QString &texte) {
        auto *x = new QLabel(texte, this);
        x->setTextFormat(Qt::PlainText);
        return x;
    };
    lblDonneurOrdre = labelTexte(this, "lblDonneurOrdre");
    lblMontant = labelTexte(this, "lblMontant");
    lblDateVirement = labelTexte(this, "lblDateVirement");
    lblCommunication = labelTexte(this, "lblCommunication");
    lblClasse = labelTexte(this, "lblClasse");
    form->addRow(legende(QStringLiteral("Nom du donneur d'ordre :")), lblDonneurOrdre);
    form->addRow(legende(QStringLiteral("Montant :")), lblMontant);
    form->addRow(legende(QStringLiteral("Date du virement :")), lblDateVirement);
    form->addRow(legende(QStringLiteral("Communication :")), lblCommunication);

    auto *ligneEleve = new QHBoxLayout;
    LUCombo1 = new QComboBox(this);
    LUCombo1->setObjectName(QStringLiteral("LUCombo1"));
    LUCombo1->setMinimumWidth(260);
    LUCombo1->setVisible(false); // shown with the dialog, once filled
    imgValide = new QLabel(this);
    imgValide->setObjectName(QStringLiteral("imgValide"));
    imgValide->setTextFormat(Qt::PlainText);
    // Without the shared resources the mark has no picture; a booked line can still be told by its
    // disabled fields.
    if (const TDataRessources *r = TDataRessources::Instance())
        imgValide->setPixmap(r->PngImageList16.Icon(QStringLiteral("paye")).pixmap(16, 16));
    imgValide->setVisible(false);
    ligneEleve->addWidget(LUCombo1, 1);
    ligneEleve->addWidget(imgValide);
    form->addRow(legende(QStringLiteral("Attribué à l'élève :")), ligneEleve);
    form->addRow(legende(QStringLiteral("Classe de l'élève:")), lblClasse);

    edLibellePaiement = new QLineEdit(this);
    edLibellePaiement->setObjectName(QStringLiteral("edLibellePaiement"));
    form->addRow(legende(QStringLiteral("Libellé du paiement:")), edLibellePaiement);

    // The three radio buttons are created together by m_types; the rb members are further pointers
    // to the same buttons, and the choice is read back through m_types.
    m_types = TChoixTypePaiement::Cree(this);
    rbTPGeneral = m_types.General;
    rbTPFrais = m_types.Frais;
    rbTPService = m_types.Service;
    form->addRow(legende(QStringLiteral("Type de paiement:")), m_types.Ligne);

    auto *groupe = new QHBoxLayout;
    cmbGroupePaiement = new QComboBox(this);
    cmbGroupePaiement->setObjectName(QStringLiteral("cmbGroupePaiement"));
    cmbGroupePaiement->setMaxVisibleItems(11);
    btnAjoutLibelle = new QToolButton(this);
    btnAjoutLibelle->setObjectName(QStringLiteral("btnAjoutLibelle"));
    btnAjoutLibelle->setText(QStringLiteral("…"));
    btnAjoutLibelle->setToolTip(QStringLiteral("Insérer une communication structurée"));
    groupe->addWidget(cmbGroupePaiement, 1);
    groupe->addWidget(btnAjoutLibelle);
    form->addRow(legende(QStringLiteral("Groupe de paiement:")), groupe);
    l->addLayout(form);

    auto *boutons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Précédent"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Suivant"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("Attribuer"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4 = new QPushButton(QStringLiteral("Fermer"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    // Enter books (default button); Escape closes (the dialog's rejection).
    for (QPushButton *b : {Button1, Button2, Button4})
        b->setAutoDefault(false);
    // Push buttons in a dialog are auto-default, so Enter would press whichever of them has the
    // focus. With that turned off for the others, Enter on "Suivant" still books.
    Button3->setDefault(true);
    boutons->addWidget(Button1);
    boutons->addWidget(Button2);
    boutons->addStretch();
    boutons->addWidget(Button3);
    boutons->addWidget(Button4);
    l->addLayout(boutons);

    connect(LUCombo1, &QComboBox::currentIndexChanged, this, &TFrmAttributionVirement::LUCombo1Change);
    connect(Button1, &QPushButton::clicked, this, &TFrmAttributionVirement::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFrmAttributionVirement::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFrmAttributionVirement::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFrmAttributionVirement::Button4Click);
    connect(btnAjoutLibelle, &QToolButton::clicked, this, &TFrmAttributionVirement::btnAjoutLibelleClick);
    // Comes last because it fills widgets created above.
    FormCreate();
}

void TFrmAttributionVirement::FormCreate()
{
    Extrait = nullptr;
    RemplitGroupes();
    RemplitEleves();
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored; skipping them keeps the focus where the user left it.
void TFrmAttributionVirement::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmAttributionVirement::FormShow()
{
    LUCombo1->setVisible(true);
    layout()->activate(); // place the combo now, before the first paint
    // The combo is disabled when the line is already booked and then cannot take the focus.
    // AfficheExtrait cannot set it for a line given before the dialog is shown, since it requires
    // a visible combo.
    if (LUCombo1->isEnabled())
        LUCombo1->setFocus();
}

// Each entry carries its pupil's pointer, which LUCombo1Change and Attribue use later, so the
// pupils must outlive their entries in this list.
void TFrmAttributionVirement::RemplitEleves()
{
    // Filled once, with the dialog (before a line is shown, so that the line
    // can select its pupil); sorted as a French reader expects.
    LUCombo1->blockSignals(true);
    LUCombo1->clear();
    QVector<QPair<QString, TEleve *>> liste;
    if (m_eleves) {
        liste.reserve(m_eleves->Count());
        for (int i = 0; i < m_eleves->Count(); ++i)
            liste.append({m_eleves->DonneEleve(i)->DonneNomPrenom(), m_eleves->DonneEleve(i)});
    }
    // Compares by French rules instead of character codes: "Émile" comes before "Fabre", not after
    // "Zoé", and capitals make no difference.
    QCollator c(QLocale(QLocale::French, QLocale::Belgium));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so pupils whose names compare as equal keep the order of the school's list.
    std::stable_sort(liste.begin(), liste.end(),
                     [&](const auto &a, const auto &b) { return c.compare(a.first, b.first) < 0; });
    // Stored as void * and to be read back as exactly that type; asking the QVariant for another
    // pointer type would give null.
    for (const auto &p : liste)
        LUCombo1->addItem(p.first, QVariant::fromValue(static_cast<void *>(p.second)));
    // Adding to an empty combo selects its first entry; this removes the selection, so that no
    // pupil is proposed by accident. Signals are still blocked, so the class label is left alone.
    LUCombo1->setCurrentIndex(-1);
    LUCombo1->blockSignals(false);
}

// Keeps only the ID of each group with its name; DonneGroupe returns that ID. No group is selected
// at first, which DonneGroupe reports as 0.
void TFrmAttributionVirement::RemplitGroupes()
{
    cmbGroupePaiement->clear();
    if (m_groupes) {
        TListeNommee<TGroupeFrais> liste;
        m_groupes->RemplitListe(liste);
        for (const auto &p : liste)
            cmbGroupePaiement->addItem(p.first, p.second->ID);
    }
    cmbGroupePaiement->setCurrentIndex(-1);
}

// Ignores null, which is what lets the navigation buttons pass on the screen's answer unchecked:
// when there is no further line, the present one stays on show with its entries.
void TFrmAttributionVirement::AfficheExtrait(TExtrait *ligne)
{
    if (!ligne)
        return;
    Extrait = ligne;
    // Type and group go back to their starting state, so that a choice made for the previous line
    // is not booked with this one.
    rbTPGeneral->setChecked(true);
    cmbGroupePaiement->setCurrentIndex(-1);
    lblDonneurOrdre->setText(ligne->DONNEUR_ORDRE);
    lblMontant->setText(FormatMoney(ligne->MONTANT));
    lblDateVirement->setText(DateToStrOrEmpty(ligne->DATE_VIREMENT));
    lblCommunication->setText(ligne->COMMUNICATION);
    edLibellePaiement->setText(QStringLiteral("Votre virement du ") + DateToStrOrEmpty(ligne->DATE_VIREMENT));

    QString nom;
    QString classe;
    // Takes no line as argument: the answer concerns the screen's own current line, so the line
    // shown here has to be that one.
    m_ecran.DonneEleveLigne(nom, classe);
    LUCombo1->blockSignals(true);
    // No name, or a name not in the list, gives -1 and so no selection. With the signals blocked
    // LUCombo1Change does not run, and the class label is set just below.
    LUCombo1->setCurrentIndex(nom.isEmpty() ? -1 : LUCombo1->findText(nom, Qt::MatchExactly));
    LUCombo1->blockSignals(false);
    lblClasse->setText(nom.isEmpty() ? QString() : classe);

    // Read now, not from the screen's map: a line booked a moment ago, here
    // or on another workstation, shows as booked.
    const bool attribue = m_ecran.EleveDeLExtrait(ligne) > 0;
    imgValide->setVisible(attribue);
    for (QWidget *w : std::initializer_list<QWidget *>{LUCombo1, edLibellePaiement, rbTPGeneral, rbTPFrais,
                                                       rbTPService})
        w->setEnabled(!attribue);
    // Puts the user straight on the pupil when stepping through open lines; before the first
    // display FormShow does this instead.
    if (!attribue && LUCombo1->isVisible())
        LUCombo1->setFocus();
}

// With no selection the entry's data is an invalid QVariant, which converts to a null pointer and
// clears the class.
void TFrmAttributionVirement::LUCombo1Change()
{
    auto *eleve = static_cast<TEleve *>(LUCombo1->currentData().value<void *>());
    lblClasse->setText(eleve ? eleve->DonneLibelleClasse() : QString());
}

// Appends the group's name in brackets unless the wording already contains it: with the group
// "Garderie", "Virement" becomes "Virement (Garderie)", and a second click changes nothing. The
// test looks for the text anywhere, so "Repas" is not added to a wording that holds "Repas
// chauds".
void TFrmAttributionVirement::btnAjoutLibelleClick()
{
    if (cmbGroupePaiement->currentIndex() < 0)
        return;
    const QString nom = cmbGroupePaiement->currentText();
    if (!edLibellePaiement->text().contains(nom))
        edLibellePaiement->setText(edLibellePaiement->text() + QStringLiteral(" (") + nom + QStringLiteral(")"));
}

int TFrmAttributionVirement::DonneTypePaiement() const { return m_types.Type(); }

// Returns the group's ID, or 0 when none is selected.
int TFrmAttributionVirement::DonneGroupe() const
{
    return cmbGroupePaiement->currentIndex() < 0 ? 0 : cmbGroupePaiement->currentData().toInt();
}

// Collects the values as they stand in the fields and leaves the booking to the screen. Without a
// chosen pupil or a line on show it books nothing.
void TFrmAttributionVirement::Attribue()
{
    auto *eleve = static_cast<TEleve *>(LUCombo1->currentData().value<void *>());
    if (!eleve || !Extrait)
        return;
    m_ecran.AttribueManuellement(eleve->ID, 0, Extrait, DonneGroupe(), edLibellePaiement->text(),
                                 DonneTypePaiement());
}

void TFrmAttributionVirement::Button3Click()
{
    // Noted before anything else is shown, because AfficheExtrait sets the combo's state again for
    // the next line. On a line already booked the button therefore only moves on.
    const bool attribuable = LUCombo1->isEnabled();
    if (attribuable)
        Attribue();
    TExtrait *suivante = m_ecran.LigneSuivante();
    // After the last line there is no next one: the same line is shown again, its booking is read
    // anew, and once it is found booked its fields are disabled, so pressing Enter again does not
    // book it twice.
    if (suivante)
        AfficheExtrait(suivante);
    else if (attribuable && Extrait)
        AfficheExtrait(Extrait); // the last line stays, now shown as it is stored
}

// Stepping back or forward books nothing: what was typed for the line on show is replaced by the
// values of the line reached.
void TFrmAttributionVirement::Button1Click()
{
    AfficheExtrait(m_ecran.LignePrecedente());
}

void TFrmAttributionVirement::Button2Click()
{
    AfficheExtrait(m_ecran.LigneSuivante());
}

// Takes the same way out as Escape; lines booked earlier were handed to the screen at once and are
// not undone here.
void TFrmAttributionVirement::Button4Click()
{
    reject();
}
