/*
 * Hosts the working screens in a panel one at a time and has a screen's edited field written
 * before it closes. ShowChildForm either brings back the hosted screen or goes through
 * LibereEcranHeberge, whose close() leads to closeEvent, then EcritChampEnCours, then FormClose.
 * No separate record of the hosted screen is consulted: the host's direct children tell which one
 * is there.
 */
#include "app/shell/Frm_Travail.h"

#include "app/ui/ControlHelpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QPalette>

TFrmTravail::TFrmTravail(QWidget *parent) : QWidget(parent)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(218, 228, 243));
    setPalette(p);
    setAutoFillBackground(true);
}

TFrmTravail::~TFrmTravail() { QuitteListeFormes(); }

void TFrmTravail::EcritChampEnCours()
{
    QWidget *f = focusWidget();
    if (f && isAncestorOf(f) && f->hasFocus()) {
        // The control really loses the focus: told once here, it is not told
        // again when the screen is hidden.
        f->clearFocus();
    } else if (f && isAncestorOf(f)) {
        // The control is remembered but lacks the real focus, for instance in an inactive window:
        // clearFocus() would trigger nothing there, so the notification is sent explicitly.
        ControlHelpers::SendExitNotification(this);
    }
}

void TFrmTravail::MsgResultatImpression(const TPrintWizardResult &resultat)
{
    TraiteResultatImpression(resultat);
}

void TFrmTravail::closeEvent(QCloseEvent *event)
{
    // m_ferme is never reset, so a second close neither writes the field nor runs FormClose again.
    if (!m_ferme) {
        m_ferme = true;
        EcritChampEnCours();
        FormClose();
    }
    QWidget::closeEvent(event);
}

TFrmTravail *EcranHeberge(QWidget *hote)
{
    if (!hote)
        return nullptr;
    for (QObject *o : hote->children())
        if (auto *f = qobject_cast<TFrmTravail *>(o))
            return f;
    return nullptr;
}

void LibereEcranHeberge(QWidget *hote, bool fermer)
{
    TFrmTravail *f = EcranHeberge(hote);
    if (!f)
        return;
    if (fermer)
        f->close();
    delete f;
}

bool ShowChildForm(const QMetaObject &classe, const TFabriqueEcran &fabrique,
                   QPointer<TFrmTravail> &instance, QWidget *hote, QWidget *owner,
                   bool masqueArbre, QWidget *panArbre)
{
    QCoreApplication::processEvents();
    if (TFrmTravail *actuel = EcranHeberge(hote)) {
        // Only the exact class counts as the same screen; one of a derived class is closed and
        // replaced.
        if (actuel->metaObject() == &classe) {
            actuel->show();
            actuel->raise();
            instance = actuel;
            return true;
        }
        LibereEcranHeberge(hote, true);
    }
    TFrmTravail *f = fabrique(hote);
    instance = f;
    if (!f)
        return false;
    // Makes the screen a direct child of the host even if the factory ignored its argument:
    // EcranHeberge looks nowhere else.
    f->setParent(hote);
    f->setProperty("Owner", QVariant::fromValue(static_cast<QObject *>(owner)));
    f->move(0, 0);
    if (hote->layout())
        hote->layout()->addWidget(f);
    else
        f->resize(hote->size());
    f->show();
    if (panArbre)
        panArbre->setVisible(!masqueArbre);
    return true;
}
