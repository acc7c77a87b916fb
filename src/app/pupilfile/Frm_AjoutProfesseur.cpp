/*
 * Builds a two-field form and lets it close as accepted only once a name has been typed. Valider
 * goes through valide, which either warns and leaves the dialog open or accepts; Annuler rejects
 * directly. Nom and Prenom read the fields live, so nothing is copied on acceptance.
 */
#include "app/pupilfile/Frm_AjoutProfesseur.h"

#include "app/ui/DialogHelpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAjoutProfesseur::TFrmAjoutProfesseur(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAjoutProfesseur"));
    setWindowTitle(QStringLiteral("Ajout d'un professeur"));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(218, 228, 243));
    setPalette(p);
    setAutoFillBackground(true);

    auto *l = new QVBoxLayout(this);
    auto *champs = new QFormLayout;
    edNom = new QLineEdit(this);
    edNom->setObjectName(QStringLiteral("edNom"));
    edPrenom = new QLineEdit(this);
    edPrenom->setObjectName(QStringLiteral("edPrenom"));
    champs->addRow(QStringLiteral("Nom :"), edNom);
    champs->addRow(QStringLiteral("Prénom :"), edPrenom);
    l->addLayout(champs);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    btnOk = new QPushButton(QStringLiteral("Valider"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // Enter in either field triggers Valider, and so the same name check as a click.
    btnOk->setDefault(true);
    btnAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    btnAnnuler->setObjectName(QStringLiteral("btnAnnuler"));
    boutons->addWidget(btnOk);
    boutons->addWidget(btnAnnuler);
    l->addLayout(boutons);
    connect(btnOk, &QPushButton::clicked, this, &TFrmAjoutProfesseur::valide);
    connect(btnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

// Returned as typed: valide trims only its own copy for the test, so " Durand" keeps its leading
// space here.
QString TFrmAjoutProfesseur::Nom() const { return edNom->text(); }
QString TFrmAjoutProfesseur::Prenom() const { return edPrenom->text(); }

void TFrmAjoutProfesseur::valide()
{
    // A teacher without a name cannot be told apart in the tree.
    if (edNom->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Un nom est obligatoire"));
        return;
    }
    accept();
}
