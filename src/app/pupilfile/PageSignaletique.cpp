/*
 * Gives each page of the pupil record its link to the screen and a common way to make tool
 * buttons.
 */
#include "app/pupilfile/PageSignaletique.h"

#include "app/pupilfile/Frm_Signaletique.h"
#include "app/shell/DataRessources.h"

#include <QBoxLayout>
#include <QToolButton>

// The screen is also the Qt parent, so it deletes the page along with its other children.
TPageSignaletique::TPageSignaletique(TFrmSignaletique &ecran) : QWidget(&ecran), Ecran(ecran) {}

QToolButton *TPageSignaletique::AjouteBouton(QBoxLayout *barre, const char *nom, const QString &bulle,
                                             const char *image, const QString &texte)
{
    auto *b = new QToolButton(this);
    b->setObjectName(QLatin1String(nom));
    b->setToolTip(bulle);
    b->setText(texte);
    if (TDataRessources *r = TDataRessources::Instance())
        b->setIcon(r->PngImageList16.Icon(QLatin1String(image)));
    b->setAutoRaise(true);
    barre->addWidget(b);
    return b;
}
