#pragma once
// A page of the pupil record after its identity page (services of the month,
// fees and payments, activities): a widget of its own, created by the screen
// and told what happens to it. See Frm_Signaletique.h for how a page plugs in.
#include <QString>
#include <QWidget>

class QBoxLayout;
class QToolButton;
class TEleve;
class TFrmSignaletique;

class TPageSignaletique : public QWidget
{
    Q_OBJECT
public:
    explicit TPageSignaletique(TFrmSignaletique &ecran);

    // Where the page stands among the pages: 1 services of the month, 2 fees
    // and payments, 3 activities (the identity page is always first).
    virtual int Rang() const = 0;
    // The caption of its tab.
    virtual QString Titre() const = 0;
    // Asked when the screen is shown, after FormShow: false hides the tab.
    virtual bool EstVisible() const { return true; }

    // The screen is shown (its cached settings are read).
    virtual void FormShow() {}
    // A pupil was loaded into the identity page: the page shows that pupil.
    // nullptr when no pupil is current any more: the page shows nothing.
    virtual void AfficheEleve(TEleve *eleve) = 0;
    // Something that changes the pupil's care amounts was stored.
    virtual void ServicesModifies() {}
    // Its tab became the current one.
    virtual void PageActivee() {}
    // The screen closes (after the field being edited was written).
    virtual void FormClose() {}

protected:
    // A flat button of the page's tool row: its name, hint, image of the
    // 16-pixel list and the text shown when the image is missing.
    QToolButton *AjouteBouton(QBoxLayout *barre, const char *nom, const QString &bulle, const char *image,
                              const QString &texte);

    TFrmSignaletique &Ecran;
};
