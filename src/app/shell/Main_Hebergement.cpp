// Hosting of the working screens from the ribbon commands, and the
// quick-access bar whose commands are broadcast to them.
#include "app/shell/Main.h"

#include "app/shell/CommandesRuban.h"
#include "app/shell/DataRessources.h"
#include "app/shell/Ribbon.h"
#include "app/ui/ControlHelpers.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Exceptions.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

// A command is possible when its button exists, a screen is registered for it, the button was not
// put aside by DesactiveCommande and, if it needs a year, one is loaded. An m_anneeChargee of 0
// stands for no year.
bool TFrmMain::CommandePossible(const TCommandeRuban &c) const
{
    auto *b = Ribbon->findChild<QToolButton *>(c.Bouton);
    return b && EcranEnregistre(c.Bouton) != nullptr && !m_desactivees.contains(b)
           && (!c.AnneeRequise || m_anneeChargee != 0);
}

// To be called after a change of m_anneeChargee, as the buttons do not follow it by themselves.
// Commands without a button on the ribbon are skipped.
void TFrmMain::ActualiseCommandes()
{
    for (const TCommandeRuban &c : CommandesRuban())
        if (auto *b = Ribbon->findChild<QToolButton *>(c.Bouton))
            b->setEnabled(CommandePossible(c));
}

void TFrmMain::DesactiveCommande(QToolButton *bouton)
{
    // The set is what makes this last: disabling the button alone would be undone by the next
    // ActualiseCommandes.
    m_desactivees.insert(bouton);
    bouton->setEnabled(false);
}

void TFrmMain::ExecuteCommande(const QString &bouton)
{
    const TCommandeRuban *commande = TrouveCommande(bouton);
    const TEcranEnregistre *inscrit = EcranEnregistre(bouton);
    // Also when asked by the start-up (teacher and tablet modes): a screen of
    // the school year is not opened without one.
    if (!commande || !inscrit || (commande->AnneeRequise && m_anneeChargee == 0))
        return;
    // A copy, so that the factory and the follow-up stay usable whatever becomes of the registered
    // entry while the screen opens and events run.
    const TEcranEnregistre ecran = *inscrit;
    try {
        // The tablet and offline modes hide the tree even for a command that wants it: with
        // ArbreVisible true and HorsLigne true, sansArbre is true.
        const bool sansArbre = !commande->ArbreVisible || GlobalVar().Tablette || GlobalVar().HorsLigne;
        ShowChildForm(*ecran.Classe, ecran.Fabrique, m_ecran, PanMain, this, sansArbre, PanTree);
        if (commande->Masque != MASQUE_GARDE)
            AfficheBarreAcces(commande->Masque);
        // Done once the screen is hosted: a message broadcast earlier would miss it, and the new
        // screen would not learn the current pupil.
        switch (commande->Apres) {
        case TApresCommande::DiffuseEleve:
            BroadcastMessage(MSG_ELEVE_CHANGE);
            break;
        case TApresCommande::Activation:
            if (m_ecran)
                m_ecran->FormActivate();
            break;
        case TApresCommande::Synchronise:
            QCoreApplication::processEvents();
            break;
        case TApresCommande::Rien:
            break;
        }
        // Tested again because the step above may run events or handlers that close the screen.
        if (ecran.Suite && m_ecran)
            ecran.Suite(*m_ecran);
    } catch (const EScolaro &e) {
        montreErreur(e.Message());
    } catch (const std::exception &e) {
        montreErreur(QString::fromUtf8(e.what()));
    }
}

// The field outside the screen is written first, while the screen and the data it shows are still
// there. ChoisitAnnee relies on this before it replaces the year.
void TFrmMain::FermeEcranCourant()
{
    ecritChampHorsEcran();
    LibereEcranHeberge(PanMain, true);
}

void TFrmMain::ecritChampHorsEcran()
{
    // A field of the hosted screen is written by the screen's own closing:
    // told twice, its exit handler would run (and warn) twice.
    TFrmTravail *ecran = EcranHeberge(PanMain);
    // focusWidget gives the window's own focus child, even when the window is not the active one.
    QWidget *f = focusWidget();
    if (ecran && f && ecran->isAncestorOf(f))
        return;
    ControlHelpers::SendExitNotification(this);
}

void TFrmMain::construitBarreAcces()
{
    AdvQuickAccessToolBar1 = new QFrame(this);
    AdvQuickAccessToolBar1->setObjectName(QStringLiteral("AdvQuickAccessToolBar1"));
    auto *l = new QHBoxLayout(AdvQuickAccessToolBar1);
    l->setContentsMargins(2, 1, 2, 1);
    l->setSpacing(1);
    // Each button starts hidden and is shown by AfficheBarreAcces when a command's mask asks for
    // it.
    auto bouton = [this, l](const char *nom, const QString &titre, const QString &texte, const char *image) {
        auto *b = new QToolButton(AdvQuickAccessToolBar1);
        b->setObjectName(QLatin1String(nom));
        b->setAutoRaise(true);
        TDataRessources *r = TDataRessources::Instance();
        if (r)
            b->setIcon(r->PngImageList16.Icon(QLatin1String(image)));
        // Without its image the button would show as an empty square: its title says what it does.
        if (b->icon().isNull())
            b->setText(titre);
        // The hint is HTML, so both texts are escaped; the two properties below keep them as they
        // are.
        b->setToolTip(QStringLiteral("<b>%1</b><br>%2").arg(titre.toHtmlEscaped(), texte.toHtmlEscaped()));
        b->setProperty("TitreBulle", titre);
        b->setProperty("TexteBulle", texte);
        b->hide();
        l->addWidget(b);
        return b;
    };
    btnSave = bouton("btnSave", QStringLiteral("Mémoriser"),
                     QStringLiteral("Vous permet de mémoriser les modifications ou les ajouts d'information dans le module actuellement affiché."),
                     "enregistrer");
    btnPrint = bouton("btnPrint", QStringLiteral("Imprimer"),
                      QStringLiteral("Vous permet d'imprimer un ou plusieurs documents en relation avec le module actuellement affiché."),
                      "imprimer");
    btnNew = bouton("btnNew", QStringLiteral("Ajouter"),
                    QStringLiteral("Vous permet d'ajouter une nouvelle information dans le module actuellement affiché."),
                    "ajouter");
    btnEdit = bouton("btnEdit", QStringLiteral("Modifier"),
                     QStringLiteral("Vous permet de modifier l'information sélectionnée dans la liste affichée à l'écran."),
                     "modifier");
    btnDelete = bouton("btnDelete", QStringLiteral("Supprimer"),
                       QStringLiteral("Vous permet de supprimer l'information actuellement sélectionnée en surbrillance dans la liste."),
                       "supprimer");
    btnMail = bouton("btnMail", QStringLiteral("Envoi mail"),
                     QStringLiteral("Vous permet d'envoyer un document par mail"), "mail");
    // Nothing is sent by e-mail: the button shows greyed and gives no command.
    btnMail->setEnabled(false);
    // Takes up the free width so that the buttons shown stay together on the left.
    l->addStretch();
    connect(btnSave, &QToolButton::clicked, this, &TFrmMain::btnSaveClick);
    connect(btnPrint, &QToolButton::clicked, this, &TFrmMain::btnPrintClick);
    connect(btnNew, &QToolButton::clicked, this, &TFrmMain::btnNewClick);
    connect(btnEdit, &QToolButton::clicked, this, &TFrmMain::btnEditClick);
    connect(btnDelete, &QToolButton::clicked, this, &TFrmMain::btnDeleteClick);
}

// Bits 1 to 6 each stand for one button and bit 0 for none. A mask of 26 (2 + 8 + 16) shows
// btnPrint, btnSave and btnNew and hides the other three, whatever was shown before.
// ExecuteCommande does not call this for MASQUE_GARDE, so the bar then stays as it is.
void TFrmMain::AfficheBarreAcces(int masque)
{
    btnPrint->setVisible(masque & (1 << 1));
    btnMail->setVisible(masque & (1 << 2));
    btnSave->setVisible(masque & (1 << 3));
    btnNew->setVisible(masque & (1 << 4));
    btnEdit->setVisible(masque & (1 << 5));
    btnDelete->setVisible(masque & (1 << 6));
}

// The window does none of the work itself: the hosted screen that answers the message does it.
void TFrmMain::btnSaveClick() { BroadcastMessage(MSG_ENREGISTRER); }
void TFrmMain::btnNewClick() { BroadcastMessage(MSG_NOUVEAU); }
void TFrmMain::btnEditClick() { BroadcastMessage(MSG_MODIFIER); }
void TFrmMain::btnDeleteClick() { BroadcastMessage(MSG_SUPPRIMER); }

void TFrmMain::btnPrintClick()
{
    // A tool button does not take the focus on a mouse click, so the field being edited would not
    // be left by itself. It is told first, so that its exit handler has run before the screens
    // receive the print message.
    ControlHelpers::SendExitNotification(this);
    BroadcastMessage(MSG_IMPRIMER);
}
