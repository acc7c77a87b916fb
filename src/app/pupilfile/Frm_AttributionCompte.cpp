/*
 * Shows payer accounts in a two-column list and keeps the row the user picks. RemplitComptes fills
 * the list and empties the result; selectionne, reached from the button or a double click, copies
 * the chosen row into Compte and Titulaire and accepts. Annuler leaves both as they are, so after
 * a fill they stay empty unless a row was confirmed.
 */
#include "app/pupilfile/Frm_AttributionCompte.h"

#include "app/ui/BandeauTitre.h"
#include "app/ui/DialogHelpers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFrmAttributionCompte::TFrmAttributionCompte(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAttributionCompte"));
    const QString titre = QStringLiteral("Attribution de compte bancaire sur base des virements");
    setWindowTitle(titre);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(218, 228, 243));
    setPalette(p);
    setAutoFillBackground(true);
    resize(640, 340);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 8);
    Bandeau = new TBandeauTitre(titre, QIcon(), this);
    l->addWidget(Bandeau);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("Numéro de compte"), QStringLiteral("Donneur d'ordre")});
    ListView1->setRootIsDecorated(false);
    // One row at most, so selectionne can take the first selected item as the whole answer.
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->header()->resizeSection(0, 220);
    auto *liste = new QHBoxLayout;
    liste->setContentsMargins(8, 0, 8, 0);
    liste->addWidget(ListView1);
    l->addLayout(liste, 1);

    auto *boutons = new QHBoxLayout;
    boutons->setContentsMargins(8, 0, 8, 0);
    boutons->addStretch();
    btnSelectionner = new QPushButton(QStringLiteral("Sélectionner"), this);
    btnSelectionner->setObjectName(QStringLiteral("btnSelectionner"));
    btnSelectionner->setDefault(true);
    btnAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    btnAnnuler->setObjectName(QStringLiteral("btnAnnuler"));
    boutons->addWidget(btnSelectionner);
    boutons->addWidget(btnAnnuler);
    l->addLayout(boutons);

    connect(btnSelectionner, &QPushButton::clicked, this, &TFrmAttributionCompte::selectionne);
    connect(btnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // The double click has already selected the row, so the item passed in is ignored and the
    // selection is read instead.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *) { selectionne(); });
}

void TFrmAttributionCompte::RemplitComptes(const QStringList &comptes, const QStringList &titulaires)
{
    Compte.clear();
    Titulaire.clear();
    ListView1->clear();
    // The accounts set the number of rows: value(i) gives an empty name when titulaires is
    // shorter, where at(i) would go out of range. The tree owns the items created here, and
    // clear() deletes those of an earlier fill.
    for (int i = 0; i < comptes.size(); ++i)
        new QTreeWidgetItem(ListView1, {comptes.at(i), titulaires.value(i)});
}

void TFrmAttributionCompte::selectionne()
{
    const QList<QTreeWidgetItem *> choix = ListView1->selectedItems();
    if (choix.isEmpty()) {
        ShowInfo(QStringLiteral("Veuillez sélectionner un numéro de compte"));
        return;
    }
    Compte = choix.first()->text(0);
    Titulaire = choix.first()->text(1);
    accept();
}
