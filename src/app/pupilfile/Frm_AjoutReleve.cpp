/*
 * Collects a reading's date, type, two times and site, and turns the widgets' contents into model
 * values. The text of a time field passes through TexteHeure, which turns blanks into spaces, then
 * through litHeure, which parses it; the check in valide and the getters share this path.
 * ModeCorrection has to be set before the dialog is shown, because showEvent uses it to choose the
 * focused field. The site list is filled from the global pupils object at the first display that
 * needs it.
 */
#include "app/pupilfile/Frm_AjoutReleve.h"

#include "app/ui/DialogHelpers.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Implantation.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// What TexteHeure gives for an untouched field. It must stay in step with the mask in champHeure,
// since emptiness is tested by comparing with it.
const QString VIDE = QStringLiteral("  :  ");

// "hh:mm" with hours 0 to 23 and minutes 0 to 59, both digits of each typed.
std::optional<THeure> litHeure(const QString &texte)
{
    // Tested first so that the at() calls below stay inside the text: "8:30" has four characters
    // and is refused here, while " 8:30" gets through and fails on its first character.
    if (texte.size() != 5 || texte.at(2) != QLatin1Char(':'))
        return std::nullopt;
    for (int i : {0, 1, 3, 4})
        if (!texte.at(i).isDigit())
            return std::nullopt;
    const int h = texte.left(2).toInt();
    const int m = texte.mid(3, 2).toInt();
    // Both numbers come from two digits, so they cannot be negative and only the upper bounds need
    // a test: "23:59" passes, "24:00" does not.
    if (h > 23 || m > 59)
        return std::nullopt;
    return THeure::FromHMS(h, m);
}

QLineEdit *champHeure(QWidget *parent, const char *nom)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nom));
    // The mask holds the colon in place and shows each position not yet typed as an underscore. It
    // does not bound the numbers: 29:75 can be typed and is caught by litHeure.
    e->setInputMask(QStringLiteral("99:99;_"));
    e->setMaximumWidth(60);
    return e;
}
} // namespace

TFrmAjoutReleve::TFrmAjoutReleve(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAjoutReleve"));
    setWindowTitle(QStringLiteral("Ajout de relevé"));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(218, 228, 243));
    setPalette(p);
    setAutoFillBackground(true);

    auto *l = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    dtDebut = new QDateEdit(this);
    dtDebut->setObjectName(QStringLiteral("dtDebut"));
    dtDebut->setCalendarPopup(true);
    dtDebut->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->addItems({QStringLiteral("Garderie"), QStringLiteral("Repas"), QStringLiteral("Soupe"),
                       QStringLiteral("Etude")});
    cmbType->setCurrentIndex(-1);
    MaskEdit1 = champHeure(this, "MaskEdit1");
    MaskEdit2 = champHeure(this, "MaskEdit2");
    cmbImplantation = new QComboBox(this);
    cmbImplantation->setObjectName(QStringLiteral("cmbImplantation"));
    lblImplantation = new QLabel(QStringLiteral("Implantation:"), this);
    g->addWidget(new QLabel(QStringLiteral("Date du relevé:"), this), 0, 0);
    g->addWidget(dtDebut, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Type de relevé:"), this), 1, 0);
    g->addWidget(cmbType, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Heure de début:"), this), 2, 0);
    g->addWidget(MaskEdit1, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Heure de fin :"), this), 3, 0);
    g->addWidget(MaskEdit2, 3, 1);
    g->addWidget(lblImplantation, 4, 0);
    g->addWidget(cmbImplantation, 4, 1);
    l->addLayout(g);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("Valider"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Annuler"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    boutons->addWidget(BitBtn1);
    boutons->addWidget(BitBtn2);
    l->addLayout(boutons);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmAjoutReleve::valide);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmAjoutReleve::multiSites() const
{
    return GlobalVar().Parametre(PARAM_MULTI_IMPLANTATION) == QLatin1String("1");
}

void TFrmAjoutReleve::InitialiseReleve(int type, const QDate &date, THeure debut, THeure fin)
{
    // Types count from 1 and items from 0: type 2 selects item 1, "Repas". TypeReleve makes the
    // reverse shift.
    cmbType->setCurrentIndex(type >= 1 && type <= 4 ? type - 1 : -1);
    dtDebut->setDate(date);
    // A start at midnight therefore appears as an empty field; valide writes 00:00 into it, so the
    // value survives the round trip.
    MaskEdit1->setText(debut > THeure() ? debut.ToText() : QString());
    MaskEdit2->setText(fin > THeure() ? fin.ToText() : QString());
}

QString TFrmAjoutReleve::TexteHeure(const QLineEdit *champ)
{
    // text() would leave out the positions not typed. With only the minutes 30 entered,
    // displayText gives "__:30", which becomes "  :30" and keeps its five characters.
    QString t = champ->displayText();
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return t;
}

void TFrmAjoutReleve::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const bool sites = multiSites();
    lblImplantation->setVisible(sites);
    cmbImplantation->setVisible(sites);
    // Filled only while empty, so showing the dialog again neither duplicates the sites nor loses
    // the choice made.
    if (sites && cmbImplantation->count() == 0) {
        const TEleves *eleves = GlobalVar().Eleves.get();
        if (const TImplantations *liste = eleves ? eleves->Implantations() : nullptr)
            for (int i = 0; i < liste->Count(); ++i)
                cmbImplantation->addItem(liste->DonneImplantation(i)->LIBELLE_COURT,
                                         QVariant::fromValue<void *>(liste->DonneImplantation(i)));
        // Adding the first item to an empty combo box selects it. This undoes that, so the site
        // has to be chosen by the user and valide can detect that it was not.
        cmbImplantation->setCurrentIndex(-1);
    }
    // The height needed depends on whether the site row is visible, so this comes after the
    // visibility is set.
    adjustSize();
    PlaceFocus();
}

void TFrmAjoutReleve::PlaceFocus()
{
    if (ModeCorrection != 1) {
        dtDebut->setFocus();
        return;
    }
    // In a correction the first enabled field still empty gets the focus, start before end, so
    // that the missing time can be typed at once. With none to fill, the focus goes to the type.
    for (QLineEdit *champ : {MaskEdit1, MaskEdit2})
        if (champ->isEnabled() && TexteHeure(champ) == VIDE) {
            champ->setFocus();
            return;
        }
    cmbType->setFocus();
}

int TFrmAjoutReleve::TypeReleve() const
{
    const int i = cmbType->currentIndex();
    return i >= 0 && i <= 3 ? i + 1 : 0;
}

QDate TFrmAjoutReleve::DateReleve() const { return dtDebut->date(); }

// Empty, partial and out-of-range texts all give the zero time; only valide tells them apart.
THeure TFrmAjoutReleve::HeureDebut() const { return litHeure(TexteHeure(MaskEdit1)).value_or(THeure()); }

THeure TFrmAjoutReleve::HeureFin() const { return litHeure(TexteHeure(MaskEdit2)).value_or(THeure()); }

const TImplantation *TFrmAjoutReleve::Implantation() const
{
    if (cmbImplantation->currentIndex() < 0)
        return nullptr;
    // The item holds the site's address, stored by showEvent, so the site must still exist when
    // the result is used.
    return static_cast<const TImplantation *>(cmbImplantation->currentData().value<void *>());
}

void TFrmAjoutReleve::valide()
{
    // Done before the check, because litHeure refuses blanks and would report an empty field as a
    // wrong time. A partly typed "08:  " differs from VIDE, so it is left alone and refused below.
    for (QLineEdit *champ : {MaskEdit1, MaskEdit2})
        if (TexteHeure(champ) == VIDE)
            champ->setText(QStringLiteral("00:00"));
    const std::pair<QLineEdit *, const char *> champs[] = {{MaskEdit1, "L'heure de début"},
                                                           {MaskEdit2, "L'heure de fin"}};
    // Stops at the first bad field, so the message and the focus concern the same one.
    for (const auto &[champ, nom] : champs)
        if (!litHeure(TexteHeure(champ))) {
            ShowWarning(QStringLiteral("%1 « %2 » n'est pas une heure valable : écrivez-la hh:mm, de 00:00 à 23:59.")
                            .arg(QString::fromUtf8(nom), TexteHeure(champ)));
            champ->setFocus();
            return;
        }
    if (multiSites() && cmbImplantation->currentIndex() < 0) {
        ShowWarning(QStringLiteral("Vous devez indiquer l'implantation où le relevé s'est effectué."));
        return;
    }
    accept();
}
