/*
 * Makes three radio buttons that exclude one another because they share a parent, and translates
 * between the checked button and a payment type.
 */
#include "app/ui/ChoixTypePaiement.h"

#include "core/model/Classe_FraisEleve.h"

#include <QHBoxLayout>
#include <QRadioButton>

TChoixTypePaiement TChoixTypePaiement::Cree(QWidget *parent)
{
    TChoixTypePaiement c;
    auto bouton = [parent](const QString &texte, const QString &nom) {
        auto *b = new QRadioButton(texte, parent);
        b->setObjectName(nom);
        return b;
    };
    c.General = bouton(QStringLiteral("Général"), QStringLiteral("rbTPGeneral"));
    c.Frais = bouton(QStringLiteral("Frais"), QStringLiteral("rbTPFrais"));
    c.Service = bouton(QStringLiteral("Services"), QStringLiteral("rbTPService"));
    c.General->setChecked(true);
    // The row has no parent yet: the caller must put it into a layout or widget, which then owns
    // it.
    c.Ligne = new QHBoxLayout;
    for (QRadioButton *b : {c.General, c.Frais, c.Service})
        c.Ligne->addWidget(b);
    c.Ligne->addStretch();
    return c;
}

int TChoixTypePaiement::Type() const
{
    if (Service->isChecked())
        return VERSEMENT_SERVICES;
    if (Frais->isChecked())
        return VERSEMENT_FRAIS;
    // Also the answer when no button is checked.
    return VERSEMENT_GENERAL;
}

void TChoixTypePaiement::Fixe(int type) const
{
    // A type that is neither fees nor services selects the general button.
    if (type == VERSEMENT_FRAIS)
        Frais->setChecked(true);
    else if (type == VERSEMENT_SERVICES)
        Service->setChecked(true);
    else
        General->setChecked(true);
}
