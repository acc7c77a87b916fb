/*
 * Edits one free payment line: FixeSaisie loads a TSaisieLigneLibre into the widgets and Saisie
 * gathers the widgets into one. The amount is parsed by DonneMontant both in done, which keeps the
 * dialog open on unreadable text, and in Saisie, so the value checked is the value returned.
 * Months and groups are held as combo box positions and translated on the way in and out.
 */
#include "app/pupilfile/Frm_Paiement.h"

#include "app/ui/DialogHelpers.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Classe_GroupeFrais.h"
#include "core/model/Kalistra_Global.h"
#include "core/toolbox/ToolBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

QString TexteMontantSaisie(TMoney montant)
{
    // 12.50 equals itself rounded to two decimals and takes the currency form; 12.3456 rounds to
    // 12.35, differs, and is written with four decimals.
    if (montant.Rounded(2) == montant)
        return FormatMoney(montant);
    return montant.Format(4);
}

TFrmPaiement::TFrmPaiement(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPaiement"));
    setWindowTitle(QStringLiteral("Ajout d'un paiement"));
    FixeFondDialogue(*this);

    auto *l = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    l->addLayout(f);

    edLibelle = new QLineEdit(QStringLiteral("Paiement"), this);
    edLibelle->setObjectName(QStringLiteral("edLibelle"));
    f->addRow(QStringLiteral("Libellé du paiement:"), edLibelle);

    edMontant = new QLineEdit(this);
    edMontant->setObjectName(QStringLiteral("edMontant"));
    auto *montant = new QHBoxLayout;
    montant->addWidget(edMontant);
    montant->addWidget(new QLabel(QStringLiteral("euros"), this));
    f->addRow(QStringLiteral("Montant du paiement:"), montant);

    cmbMois = new QComboBox(this);
    cmbMois->setObjectName(QStringLiteral("cmbMois"));
    // The blank item takes position 0 and means no month, so the ten months sit at positions 1 to
    // 10, the numbers given to MoisDuChoix.
    cmbMois->addItem(QString());
    for (int i = 1; i <= 10; ++i)
        cmbMois->addItem(NomMoisReleve(MoisDuChoix(i)));
    cmbMois->setCurrentIndex(0);
    f->addRow(QStringLiteral("Imputé au mois de:"), cmbMois);

    m_types = TChoixTypePaiement::Cree(this);
    rbTPGeneral = m_types.General;
    rbTPFrais = m_types.Frais;
    rbTPService = m_types.Service;
    f->addRow(QStringLiteral("Type de paiement:"), m_types.Ligne);

    cmbGroupePaiement = new QComboBox(this);
    cmbGroupePaiement->setObjectName(QStringLiteral("cmbGroupePaiement"));
    if (const TGroupesFrais *groupes = GlobalVar().GroupesFrais.get()) {
        TListeNommee<TGroupeFrais> liste;
        groupes->RemplitListe(liste);
        // Each item carries its group's address, not a copy. DonneGroupePaiementId reads through
        // it, so the groups must outlive their use here.
        for (const auto &[libelle, groupe] : liste)
            cmbGroupePaiement->addItem(libelle, QVariant::fromValue(static_cast<void *>(groupe)));
    }
    // The first item added was selected automatically; clearing it makes no group the starting
    // state.
    cmbGroupePaiement->setCurrentIndex(-1);
    f->addRow(QStringLiteral("Groupe de paiement:"), cmbGroupePaiement);

    l->addLayout(BoutonsValiderAnnuler(*this, btnValider, btnAnnuler));
    resize(420, sizeHint().height());
}

void TFrmPaiement::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edMontant->setFocus();
    edMontant->selectAll();
}

void TFrmPaiement::done(int resultat)
{
    // accept and reject both end in done, so the check covers the button and the Enter key alike.
    // Cancelling skips it, so a bad amount does not block leaving.
    if (resultat != QDialog::Rejected) {
        QString raison;
        if (!DonneMontant(&raison)) {
            TaskDialog(tdkWarning, QStringLiteral("Attention"), QStringLiteral("Le montant introduit est incorrect !"),
                       raison, {}, {QStringLiteral("Ok")});
            edMontant->setFocus();
            edMontant->selectAll();
            // Returning without calling QDialog::done is what keeps the dialog open.
            return;
        }
    }
    QDialog::done(resultat);
}

int TFrmPaiement::DonneTypePaiement() const { return m_types.Type(); }

void TFrmPaiement::FixeTypePaiement(int type) { m_types.Fixe(type); }

int TFrmPaiement::DonneGroupePaiementId() const
{
    // With no item chosen, currentData is an invalid variant that yields a null pointer, hence 0.
    const auto *groupe = static_cast<const TGroupeFrais *>(cmbGroupePaiement->currentData().value<void *>());
    return groupe ? groupe->ID : 0;
}

void TFrmPaiement::FixeGroupePaiement(const TGroupeFrais *groupe)
{
    // Stays -1 for a null group or one not listed, which clears the choice. Groups are matched by
    // address, not by ID.
    int index = -1;
    for (int i = 0; groupe && i < cmbGroupePaiement->count(); ++i)
        if (cmbGroupePaiement->itemData(i).value<void *>() == groupe)
            index = i;
    cmbGroupePaiement->setCurrentIndex(index);
}

int TFrmPaiement::DonneMois() const { return MoisDuChoix(cmbMois->currentIndex()); }

void TFrmPaiement::FixeMois(int mois) { cmbMois->setCurrentIndex(ChoixDuMois(mois)); }

std::optional<TMoney> TFrmPaiement::DonneMontant(QString *erreur) const
{
    return TMoney::Parse(edMontant->text(), erreur);
}

TSaisieLigneLibre TFrmPaiement::Saisie() const
{
    // An unreadable amount becomes a default TMoney here without any error, so read this after
    // done has let the dialog close as accepted.
    return {edLibelle->text(), DonneMontant().value_or(TMoney()), DonneMois(), DonneTypePaiement(),
            DonneGroupePaiementId()};
}

void TFrmPaiement::FixeSaisie(const TSaisieLigneLibre &saisie)
{
    setWindowTitle(QStringLiteral("Modification d'un paiement"));
    edLibelle->setText(saisie.Libelle);
    edMontant->setText(TexteMontantSaisie(saisie.Montant));
    FixeMois(saisie.Mois);
    FixeTypePaiement(saisie.Famille);
    const TGroupesFrais *groupes = GlobalVar().GroupesFrais.get();
    // A GroupeId of 0, as DonneGroupePaiementId returns for no group, is not looked up and leaves
    // the list without a choice.
    FixeGroupePaiement(groupes && saisie.GroupeId > 0 ? groupes->TrouveGroupe(saisie.GroupeId) : nullptr);
}
