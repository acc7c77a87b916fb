#pragma once
// Base of the working screens hosted one at a time in the main window's host
// panel: a borderless panel in the screens' light blue that receives the form
// messages through its handlers, and that writes the field being edited
// before it closes.
#include "app/shell/Messages.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class TFrmTravail : public QWidget, public TRecepteurMessages
{
    Q_OBJECT
public:
    explicit TFrmTravail(QWidget *parent = nullptr);
    ~TFrmTravail() override;

    // The activation handler, run by the commands that ask for it after hosting.
    virtual void FormActivate() {}
    // Sends the exit notification to the screen's focused control, so that its
    // own handler writes the field being edited.
    void EcritChampEnCours();

public slots:
    // The print wizard hands its result to the requesting screen by this name.
    void MsgResultatImpression(const TPrintWizardResult &resultat) override;

protected:
    // The close handler: runs when the screen is closed, after the field being
    // edited has been written; not when the screen is freed without closing.
    virtual void FormClose() {}
    virtual void TraiteResultatImpression(const TPrintWizardResult &) {}
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_ferme = false;
};

using TFabriqueEcran = std::function<TFrmTravail *(QWidget *parent)>;

// The working screen shown in the host panel, nullptr when none.
TFrmTravail *EcranHeberge(QWidget *hote);
// Closes (close handler included) or only frees the hosted screen.
void LibereEcranHeberge(QWidget *hote, bool fermer);

// Hosting: brings back the screen when the host panel already shows one of
// exactly that class; otherwise closes and frees the one shown, creates the
// new one (stored in instance), fills the panel with it and shows it. The tree
// panel is hidden when masqueArbre is true, shown otherwise.
bool ShowChildForm(const QMetaObject &classe, const TFabriqueEcran &fabrique,
                   QPointer<TFrmTravail> &instance, QWidget *hote, QWidget *owner,
                   bool masqueArbre, QWidget *panArbre);
