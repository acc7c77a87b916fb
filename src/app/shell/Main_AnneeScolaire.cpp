// School years: the load that builds a year aside before it replaces the
// loaded one, and the year menu.
#include "app/shell/Main.h"

#include "app/shell/ArbreEleves.h"
#include "core/db/DatabaseConnector.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Exceptions.h"
#include "core/toolbox/ToolBox.h"

#include <QActionGroup>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

bool TFrmMain::ChargeAnneeScolaire(int annee)
{
    if (CrochetsDemarrage().ChargeAnneeScolaire) {
        CrochetsDemarrage().ChargeAnneeScolaire(*this, annee);
        m_anneeChargee = annee;
        ActualiseCommandes();
        return true;
    }
    ChargementEnCours = true;
    bool reussi = false;
    try {
        // Everything of the new year is built before anything of the loaded
        // one is let go: a failure leaves the previous year loaded and shown.
        TAnneeScolaireChargee nouvelle = ConstruitAnneeScolaire(GlobalVar(), annee, m_module.Database());
        tvEleve->setUpdatesEnabled(false);
        {
            QSignalBlocker b(tvEleve);
            tvEleve->clear();
            InstalleAnneeScolaire(GlobalVar(), std::move(nouvelle));
            btnAnneeScolaire->setText(LibelleAnneeScolaire(annee));
            FillPupilTree(tvEleve, 1, true);
        }
        tvEleve->setUpdatesEnabled(true);
        for (int a = 2015; a <= 2018; ++a)
            ActionAnnee(a)->setChecked(a == annee);
        m_anneeChargee = annee;
        reussi = true;
    } catch (const EScolaro &e) {
        tvEleve->setUpdatesEnabled(true);
        montreErreur(e.Message());
    } catch (const std::exception &e) {
        tvEleve->setUpdatesEnabled(true);
        montreErreur(QString::fromUtf8(e.what()));
    }
    ChargementEnCours = false;
    ActualiseCommandes();
    emit AnneeScolaireChargee();
    return reussi;
}

void TFrmMain::construitMenuAnnee()
{
    MenuAnnee = new QMenu(btnAnneeScolaire);
    MenuAnnee->setObjectName(QStringLiteral("MenuAnnee"));
    auto ajoute = [this](int annee, const char *nom) {
        QAction *a = MenuAnnee->addAction(QStringLiteral("%1 - %2").arg(annee).arg(annee + 1));
        a->setObjectName(QLatin1String(nom));
        a->setCheckable(true);
        return a;
    };
    mnu2018 = ajoute(2018, "mnu2018");
    mnu2017 = ajoute(2017, "mnu2017");
    mnu2016 = ajoute(2016, "mnu2016");
    mnu2015 = ajoute(2015, "mnu2015");
    auto *radio = new QActionGroup(MenuAnnee);
    radio->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction *a : {mnu2017, mnu2016, mnu2015})
        radio->addAction(a);
    connect(mnu2018, &QAction::triggered, this, &TFrmMain::mnu2018Click);
    connect(mnu2017, &QAction::triggered, this, &TFrmMain::mnu2017Click);
    connect(mnu2016, &QAction::triggered, this, &TFrmMain::mnu2016Click);
    connect(mnu2015, &QAction::triggered, this, &TFrmMain::mnu2015Click);
    btnAnneeScolaire->setMenu(MenuAnnee);
}

QAction *TFrmMain::ActionAnnee(int annee) const
{
    switch (annee) {
    case 2018: return mnu2018;
    case 2017: return mnu2017;
    case 2016: return mnu2016;
    case 2015: return mnu2015;
    default: return nullptr;
    }
}

void TFrmMain::mnu2018Click() { ChoisitAnnee(2018); }
void TFrmMain::mnu2017Click() { ChoisitAnnee(2017); }
void TFrmMain::mnu2016Click() { ChoisitAnnee(2016); }
void TFrmMain::mnu2015Click() { ChoisitAnnee(2015); }

void TFrmMain::ChoisitAnnee(int annee)
{
    // The hosted screen may hold a field being edited and pupils of the year
    // about to be replaced: it writes and closes first.
    FermeEcranCourant();
    if (!ChargeAnneeScolaire(annee)) {
        // The previous year stays: so does its entry's mark.
        const int chargee = GlobalVar().Eleves ? GlobalVar().Eleves->AnneeScolaire : 0;
        for (int a = 2015; a <= 2018; ++a)
            ActionAnnee(a)->setChecked(a == chargee);
    }
}
