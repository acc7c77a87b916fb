#include "app/finance/Frm_Virement.h"

#include "app/shell/DataRessources.h"
#include "app/ui/BandeauTitre.h"
#include "app/ui/ControlHelpers.h"
#include "app/ui/Sablier.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_GroupeFrais.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Interaction.h"
#include "core/toolbox/ToolBox.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QMenu>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum Colonne : int {
    COL_DONNEUR = 0,
    COL_DATE,
    COL_MONTANT,
    COL_COMMUNICATION,
    COL_COMPTE,
    COL_ELEVE,
    COL_CLASSE,
    COL_FIN,
};

// The two lists of movements: flat, read-only, whole rows selected; the
// last column is the page's own.
QTreeWidget *grilleMouvements(QWidget *page, const char *nom, const QString &derniere)
{
    auto *g = new QTreeWidget(page);
    g->setObjectName(QString::fromLatin1(nom));
    g->setColumnCount(COL_FIN + 1);
    g->setHeaderLabels({QStringLiteral("Nom du donneur d'ordre"), QStringLiteral("Date du virement"),
                        QStringLiteral("Montant"), QStringLiteral("Communication"), QStringLiteral("N° de compte"),
                        QStringLiteral("Nom de l'élève"), QStringLiteral("Classe"), derniere});
    g->setRootIsDecorated(false);
    g->setItemsExpandable(false);
    g->setUniformRowHeights(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setAlternatingRowColors(true);
    return g;
}

} // namespace

TFrmVirement::TFrmVirement(QWidget *parent)
    : TFrmTravail(parent), m_import(std::make_unique<TImportVirements>(GlobalVar())),
      m_historique(std::make_unique<THistoriqueVirements>(GlobalVar(), *m_import))
{
    setObjectName(QStringLiteral("FrmVirement"));
    ChoisitFichier = [this] {
        // No filter: banks name their exports as they like.
        return QFileDialog::getOpenFileName(this, QStringLiteral("Importer vos virements"), m_dossier);
    };

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new TBandeauTitre(QStringLiteral("Virements"), TDataRessources::Instance() ? TDataRessources::Instance()->PngImageList32.Icon(QStringLiteral("virements")) : QIcon(), this));

    AdvOfficePager1 = new QTabWidget(this);
    AdvOfficePager1->setObjectName(QStringLiteral("AdvOfficePager1"));
    pgImpaye = new QWidget(AdvOfficePager1);
    pgImpaye->setObjectName(QStringLiteral("pgImpaye"));
    pgDetailEntree = new QWidget(AdvOfficePager1);
    pgDetailEntree->setObjectName(QStringLiteral("pgDetailEntree"));
    AdvOfficePager1->addTab(pgImpaye, QStringLiteral("Importation des virements"));
    AdvOfficePager1->addTab(pgDetailEntree, QStringLiteral("Historique des virements"));
    l->addWidget(AdvOfficePager1, 1);

    auto *page = new QVBoxLayout(pgImpaye);
    auto *haut = new QHBoxLayout;
    auto *etapes = new QVBoxLayout;
    btnEtape1 = BoutonEtape(pgImpaye, "btnEtape1", QStringLiteral("Etape n°1 : Importer vos virements"));
    btnEtape2 = BoutonEtape(pgImpaye, "btnEtape2", QStringLiteral("Etape n°2 : Mémoriser les mouvements"));
    btnEtape2->setEnabled(false);
    for (QToolButton *b : {btnEtape1, btnEtape2}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        etapes->addWidget(b);
    }
    lblProgress = new QLabel(QStringLiteral("Progression de l'opération :"), pgImpaye);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    pbar = new QProgressBar(pgImpaye);
    pbar->setObjectName(QStringLiteral("pbar"));
    lblProgress->hide();
    pbar->hide();
    etapes->addWidget(lblProgress);
    etapes->addWidget(pbar);
    etapes->addStretch();
    haut->addLayout(etapes, 1);

    grpRecapitulatif = new QGroupBox(QStringLiteral("Récapitulatif"), pgImpaye);
    grpRecapitulatif->setObjectName(QStringLiteral("grpRecapitulatif"));
    auto *recap = new QVBoxLayout(grpRecapitulatif);
    memStatus = new QPlainTextEdit(grpRecapitulatif);
    memStatus->setObjectName(QStringLiteral("memStatus"));
    memStatus->setReadOnly(true);
    memStatus->setFixedHeight(120);
    recap->addWidget(memStatus);
    haut->addWidget(grpRecapitulatif, 2);
    page->addLayout(haut);

    DCTreeGrid2 = grilleMouvements(pgImpaye, "DCTreeGrid2", QString());
    page->addWidget(DCTreeGrid2, 1);

    connect(btnEtape1, &QToolButton::clicked, this, &TFrmVirement::btnEtape1Click);
    connect(btnEtape2, &QToolButton::clicked, this, &TFrmVirement::btnEtape2Click);
    construitPageHistorique();
    MontreAttribution = [](TFrmAttributionVirement &d) { d.exec(); };
}

void TFrmVirement::construitPageHistorique()
{
    auto *page = new QVBoxLayout(pgDetailEntree);
    auto *haut = new QHBoxLayout;
    const TDataRessources *r = TDataRessources::Instance();
    auto bascule = [&](const char *nom, const QString &texte, const QString &image) {
        auto *b = new QToolButton(pgDetailEntree);
        b->setObjectName(QString::fromLatin1(nom));
        b->setText(texte);
        b->setCheckable(true);
        b->setChecked(true);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        if (r)
            b->setIcon(r->PngImageList16.Icon(image));
        haut->addWidget(b);
        return b;
    };
    btnComptabilise = bascule("btnComptabilise", QStringLiteral("Comptabilisés"), QStringLiteral("paye"));
    btnInconnu = bascule("btnInconnu", QStringLiteral("Inconnus"), QStringLiteral("inconnu"));
    haut->addStretch(1);

    grpRecapitulatifHistorique = new QGroupBox(QStringLiteral("Récapitulatif "), pgDetailEntree);
    grpRecapitulatifHistorique->setObjectName(QStringLiteral("grpRecapitulatifHistorique"));
    auto *g = new QGridLayout(grpRecapitulatifHistorique);
    auto compteur = [&](int rang, const QString &legende, const char *nom) {
        g->addWidget(new QLabel(legende, grpRecapitulatifHistorique), rang, 0);
        auto *l = new QLabel(QStringLiteral("0"), grpRecapitulatifHistorique);
        l->setObjectName(QString::fromLatin1(nom));
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(l, rang, 1);
        return l;
    };
    lblCompta = compteur(0, QStringLiteral("Total de mouvements comptabilisés :"), "lblCompta");
    lblInconnu = compteur(1, QStringLiteral("Total de mouvements inconnus :"), "lblInconnu");
    lblTotal = compteur(2, QStringLiteral("Nombre total de mouvements:"), "lblTotal");
    haut->addWidget(grpRecapitulatifHistorique);
    page->addLayout(haut);

    DCTreeGrid1 = grilleMouvements(pgDetailEntree, "DCTreeGrid1", QStringLiteral("Resp."));
    DCTreeGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    page->addWidget(DCTreeGrid1, 1);

    AdvPopupMenu1 = new QMenu(this);
    AdvPopupMenu1->setObjectName(QStringLiteral("AdvPopupMenu1"));
    auto entree = [&](const char *nom, const QString &texte, void (TFrmVirement::*slot)()) {
        QAction *a = AdvPopupMenu1->addAction(texte);
        a->setObjectName(QString::fromLatin1(nom));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    Attribuerlannescolaireprcdente1 = entree("Attribuerlannescolaireprcdente1",
                                             QStringLiteral("Attribuer à l'année scolaire précédente"),
                                             &TFrmVirement::Attribuerlannescolaireprcdente1Click);
    Attribuerlannescolairesuivante1 = entree("Attribuerlannescolairesuivante1",
                                             QStringLiteral("Attribuer à l'année scolaire suivante"),
                                             &TFrmVirement::Attribuerlannescolairesuivante1Click);
    AdvPopupMenu1->addSeparator();
    Supprimerlextrait1 = entree("Supprimerlextrait1", QStringLiteral("Cacher le mouvement"),
                                &TFrmVirement::Supprimerlextrait1Click);
    AdvPopupMenu1->addSeparator();
    mnuAfficheMouvement = entree("mnuAfficheMouvement", QStringLiteral("Inclure tous les mouvements cachés"),
                                 &TFrmVirement::mnuAfficheMouvementClick);
    mnuAfficheMouvement->setCheckable(true);
    AdvPopupMenu1->addSeparator();
    Compteresponsable11 = entree("Compteresponsable11", QStringLiteral("Compte responsable 1"),
                                 &TFrmVirement::Compteresponsable11Click);
    Compteresponsable21 = entree("Compteresponsable21", QStringLiteral("Compte responsable 2"),
                                 &TFrmVirement::Compteresponsable21Click);

    connect(DCTreeGrid1, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { AdvPopupMenu1->popup(DCTreeGrid1->viewport()->mapToGlobal(p)); });
    connect(DCTreeGrid1, &QTreeWidget::itemDoubleClicked, this, [this] { DCTreeGrid1DblClick(); });
    connect(btnComptabilise, &QToolButton::clicked, this, &TFrmVirement::btnComptabiliseClick);
    connect(btnInconnu, &QToolButton::clicked, this, &TFrmVirement::btnInconnuClick);
}

TFrmVirement::~TFrmVirement() = default;

QIcon TFrmVirement::IconeMarque(int marque)
{
    const TDataRessources *r = TDataRessources::Instance();
    if (!r)
        return {};
    switch (marque) {
    case MARQUE_COMPTABILISE:
        return r->PngImageList16.Icon(QStringLiteral("paye"));
    case MARQUE_INCONNU:
        return r->PngImageList16.Icon(QStringLiteral("inconnu"));
    case MARQUE_CACHE:
        return r->PngImageList16.Icon(QStringLiteral("cache"));
    case MARQUE_ANNEE_PRECEDENTE:
        return r->PngImageList16.Icon(QStringLiteral("anneeprecedente"));
    default:
        return {};
    }
}

void TFrmVirement::showEvent(QShowEvent *event)
{
    TFrmTravail::showEvent(event);
    if (m_montre)
        return;
    m_montre = true;
    FormShow();
}

void TFrmVirement::FormShow()
{
    NbComptabilises = 0;
    NbInconnus = 0;
    AfficheCaches = false;
    m_historique->NbComptabilises = 0;
    m_historique->NbInconnus = 0;
    m_historique->AfficheCaches = false;
    mnuAfficheMouvement->setChecked(false);
    btnComptabilise->setChecked(true);
    btnInconnu->setChecked(true);
    try {
        m_import->Ouvre();
    } catch (const EScolaro &e) {
        Interaction::Courante().Erreur(e.Message());
    }
    AnneeCouranteForcee = m_import->AnneeCouranteForcee();
    AfficheHistorique();
}

// ------------------------------------------------------------------ views

void TFrmVirement::afficheRang(int ligne)
{
    QTreeWidgetItem *item = DCTreeGrid2->topLevelItem(ligne);
    if (!item || ligne >= int(m_import->Rangs().size()))
        return;
    const TRangImport &r = *m_import->Rangs().at(std::size_t(ligne));
    item->setText(COL_ELEVE, r.NomEleve);
    item->setText(COL_CLASSE, r.Classe);
    item->setIcon(COL_DONNEUR, IconeMarque(r.Marque));
}

void TFrmVirement::afficheListe()
{
    DCTreeGrid2->clear();
    QList<QTreeWidgetItem *> items;
    for (const auto &r : m_import->Rangs()) {
        const TMouvement &m = r->Mouvement;
        // Texts from the bank stay plain text: nothing in them is markup.
        auto *item = new QTreeWidgetItem(QStringList{m.Donneur, DateToStrOrEmpty(m.Date), m.Montant.ToShortText(),
                                                     m.Communication, m.Compte, r->NomEleve, r->Classe, QString()});
        item->setTextAlignment(COL_MONTANT, Qt::AlignRight | Qt::AlignVCenter);
        item->setIcon(COL_DONNEUR, IconeMarque(r->Marque));
        items << item;
    }
    DCTreeGrid2->addTopLevelItems(items);
    for (int c = 0; c < COL_FIN; ++c)
        DCTreeGrid2->resizeColumnToContents(c);
}

void TFrmVirement::afficheStatus()
{
    memStatus->setPlainText(m_import->Status().join(QLatin1Char('\n')));
}

void TFrmVirement::AfficheEleveLigne(int eleveId, int ligne)
{
    if (ligne < 0 || ligne >= int(m_import->Rangs().size()))
        return;
    m_import->AfficheEleveLigne(eleveId, *m_import->Rangs().at(std::size_t(ligne)));
    afficheRang(ligne);
}

int TFrmVirement::CreePaiementEleve(int eleveId, int mois, TExtrait *ligne, int groupeId, const QString &remarque,
                                    int typePaiement)
{
    return m_import->CreePaiementEleve(eleveId, mois, ligne, groupeId, remarque, typePaiement);
}

// ------------------------------------------------------------------ steps

void TFrmVirement::btnEtape1Click()
{
    memStatus->clear();
    DCTreeGrid2->clear();
    btnEtape2->setEnabled(false);
    QString erreur;
    {
        TSablier sablier;
        const QString fichier = ChoisitFichier ? ChoisitFichier() : QString();
        repaint();
        if (fichier.isEmpty()) {
            m_import->Etape1Annulee();
        } else {
            m_dossier = QFileInfo(fichier).absolutePath();
            try {
                m_import->Etape1(fichier);
            } catch (const EScolaro &e) {
                erreur = e.Message();
            }
        }
        afficheListe();
        afficheStatus();
        repaint();
    }
    if (!erreur.isEmpty())
        Interaction::Courante().Erreur(erreur);
    btnEtape2->setEnabled(m_import->Etape2Possible());
}

void TFrmVirement::btnEtape2Click()
{
    const int n = int(m_import->Rangs().size());
    pbar->setRange(0, std::max(1, 2 * n));
    pbar->setValue(0);
    pbar->show();
    lblProgress->show();
    QString erreur;
    {
        TSablier sablier;
        try {
            m_import->Etape2([this] {
                pbar->setValue(pbar->value() + 1);
                pbar->repaint();
            });
        } catch (const EScolaro &e) {
            erreur = e.Message();
        }
    }
    if (!erreur.isEmpty())
        Interaction::Courante().Erreur(erreur);
    for (int i = 0; i < n; ++i)
        afficheRang(i);
    afficheStatus();
    AfficheHistorique();
    pbar->hide();
    lblProgress->hide();
    btnEtape2->setEnabled(m_import->Etape2Possible());
}

// ---------------------------------------------------------------- history

void TFrmVirement::afficheRangHistorique(int rang)
{
    QTreeWidgetItem *item = DCTreeGrid1->topLevelItem(rang);
    if (!item || rang >= int(m_historique->Rangs().size()))
        return;
    const TRangHistorique &r = m_historique->Rangs().at(std::size_t(rang));
    item->setText(COL_ELEVE, r.NomEleve);
    item->setText(COL_CLASSE, r.Classe);
    item->setText(COL_FIN, r.Resp);
    item->setIcon(COL_DONNEUR, IconeMarque(r.Marque));
}

void TFrmVirement::afficheCompteurs()
{
    NbComptabilises = m_historique->NbComptabilises;
    NbInconnus = m_historique->NbInconnus;
    AfficheCaches = m_historique->AfficheCaches;
    lblCompta->setText(QString::number(NbComptabilises));
    lblInconnu->setText(QString::number(NbInconnus));
    lblTotal->setText(QString::number(DCTreeGrid1->topLevelItemCount()));
}

void TFrmVirement::afficheHistorique(TFiltreHistorique filtre)
{
    DCTreeGrid1->setUpdatesEnabled(false);
    DCTreeGrid1->clear();
    try {
        m_historique->Construit(filtre);
    } catch (const EScolaro &e) {
        DCTreeGrid1->setUpdatesEnabled(true);
        Interaction::Courante().Erreur(e.Message());
        return;
    }
    QList<QTreeWidgetItem *> items;
    items.reserve(int(m_historique->Rangs().size()));
    for (const TRangHistorique &r : m_historique->Rangs()) {
        const TExtrait &l = *r.Extrait;
        // Tree items never read markup: bank texts show as typed.
        auto *item = new QTreeWidgetItem(QStringList{l.DONNEUR_ORDRE, DateToStrOrEmpty(l.DATE_VIREMENT),
                                                     l.MONTANT.ToShortText(), l.COMMUNICATION, l.NUM_CPT_DONNEUR,
                                                     r.NomEleve, r.Classe, r.Resp});
        item->setTextAlignment(COL_MONTANT, Qt::AlignRight | Qt::AlignVCenter);
        item->setIcon(COL_DONNEUR, IconeMarque(r.Marque));
        items << item;
    }
    DCTreeGrid1->addTopLevelItems(items);
    if (!items.isEmpty()) {
        for (int c = 0; c < COL_FIN; ++c)
            DCTreeGrid1->resizeColumnToContents(c);
    }
    DCTreeGrid1->setUpdatesEnabled(true);
    if (filtre == TFiltreHistorique::Tous) {
        afficheCompteurs();
        grpRecapitulatifHistorique->setTitle(m_historique->TitreRecapitulatif());
    }
}

void TFrmVirement::AfficheHistorique()
{
    afficheHistorique(TFiltreHistorique::Tous);
}

void TFrmVirement::AfficheComptabilises()
{
    afficheHistorique(TFiltreHistorique::Comptabilises);
}

void TFrmVirement::AfficheInconnus()
{
    afficheHistorique(TFiltreHistorique::Inconnus);
}

void TFrmVirement::afficheFiltre()
{
    switch (FiltreDesBoutons(btnComptabilise->isChecked(), btnInconnu->isChecked())) {
    case TFiltreHistorique::Tous:
        AfficheHistorique();
        break;
    case TFiltreHistorique::Comptabilises:
        AfficheComptabilises();
        break;
    case TFiltreHistorique::Inconnus:
        AfficheInconnus();
        break;
    case TFiltreHistorique::Aucun:
        afficheHistorique(TFiltreHistorique::Aucun);
        break;
    }
}

void TFrmVirement::btnComptabiliseClick()
{
    afficheFiltre();
}

void TFrmVirement::btnInconnuClick()
{
    afficheFiltre();
}

int TFrmVirement::RangHistoriqueSelectionne() const
{
    const QList<QTreeWidgetItem *> s = DCTreeGrid1->selectedItems();
    return s.isEmpty() ? -1 : DCTreeGrid1->indexOfTopLevelItem(s.first());
}

void TFrmVirement::selectionneRang(int rang)
{
    QTreeWidgetItem *item = DCTreeGrid1->topLevelItem(rang);
    if (!item)
        return;
    DCTreeGrid1->setCurrentItem(item);
    DCTreeGrid1->scrollToItem(item);
}

void TFrmVirement::commande(const std::function<QString()> &action)
{
    QString message;
    try {
        message = action();
    } catch (const EScolaro &e) {
        message = e.Message();
    }
    if (!message.isEmpty())
        Interaction::Courante().Message(message);
}

void TFrmVirement::CacheMouvement()
{
    const int rang = RangHistoriqueSelectionne();
    if (rang < 0)
        return;
    commande([&] {
        const std::size_t avant = m_historique->Rangs().size();
        const QString m = m_historique->CacheMouvement(rang);
        if (m_historique->Rangs().size() < avant)
            delete DCTreeGrid1->takeTopLevelItem(rang);
        else
            afficheRangHistorique(rang);
        if (m.isEmpty())
            afficheCompteurs();
        return m;
    });
}

void TFrmVirement::ChangeAnnee(int decalage)
{
    const int rang = RangHistoriqueSelectionne();
    if (rang < 0)
        return;
    commande([&] {
        const QString m = m_historique->ChangeAnnee(rang, decalage);
        delete DCTreeGrid1->takeTopLevelItem(rang);
        afficheCompteurs();
        return m;
    });
}

void TFrmVirement::FixeResponsable(int n)
{
    const int rang = RangHistoriqueSelectionne();
    if (rang < 0)
        return;
    commande([&] {
        const QString m = m_historique->FixeResponsable(rang, n);
        afficheRangHistorique(rang);
        return m;
    });
}

void TFrmVirement::Supprimerlextrait1Click()
{
    CacheMouvement();
}

void TFrmVirement::mnuAfficheMouvementClick()
{
    m_historique->AfficheCaches = !m_historique->AfficheCaches;
    AfficheCaches = m_historique->AfficheCaches;
    mnuAfficheMouvement->setChecked(AfficheCaches);
    AfficheHistorique();
}

void TFrmVirement::Attribuerlannescolaireprcdente1Click()
{
    ChangeAnnee(-1);
}

void TFrmVirement::Attribuerlannescolairesuivante1Click()
{
    ChangeAnnee(+1);
}

void TFrmVirement::Compteresponsable11Click()
{
    FixeResponsable(RESPONSABLE_1);
}

void TFrmVirement::Compteresponsable21Click()
{
    FixeResponsable(RESPONSABLE_2);
}

void TFrmVirement::DCTreeGrid1DblClick()
{
    OuvreAttributionManuelle();
}

void TFrmVirement::OuvreAttributionManuelle()
{
    const int rang = RangHistoriqueSelectionne();
    if (rang < 0)
        return;
    TGlobalVar &g = GlobalVar();
    {
        TFrmAttributionVirement dialogue(*this, g.Eleves.get(), g.GroupesFrais.get(), this);
        dialogue.AfficheExtrait(m_historique->Rangs().at(std::size_t(rang)).Extrait);
        if (MontreAttribution)
            MontreAttribution(dialogue);
    }
    if (g.Eleves)
        g.Eleves->ExtraitsPerimes = true;
}

TExtrait *TFrmVirement::LignePrecedente()
{
    const int rang = RangHistoriqueSelectionne();
    if (rang <= 0)
        return nullptr;
    selectionneRang(rang - 1);
    return m_historique->Rangs().at(std::size_t(rang - 1)).Extrait;
}

TExtrait *TFrmVirement::LigneSuivante()
{
    const int rang = RangHistoriqueSelectionne();
    if (rang < 0 || rang + 1 >= int(m_historique->Rangs().size()))
        return nullptr;
    selectionneRang(rang + 1);
    return m_historique->Rangs().at(std::size_t(rang + 1)).Extrait;
}

void TFrmVirement::DonneEleveLigne(QString &nom, QString &classe)
{
    const int rang = RangHistoriqueSelectionne();
    nom.clear();
    classe.clear();
    if (rang < 0)
        return;
    const TRangHistorique &r = m_historique->Rangs().at(std::size_t(rang));
    nom = r.NomEleve;
    classe = r.Classe;
}

void TFrmVirement::AttribueManuellement(int eleveId, int mois, TExtrait *ligne, int groupeId,
                                        const QString &remarque, int typePaiement)
{
    int rang = RangHistoriqueSelectionne();
    const auto &rangs = m_historique->Rangs();
    if (rang < 0 || rangs.at(std::size_t(rang)).Extrait != ligne) {
        rang = -1;
        for (std::size_t i = 0; i < rangs.size(); ++i) {
            if (rangs[i].Extrait == ligne)
                rang = int(i);
        }
    }
    if (rang < 0)
        return;
    commande([&] {
        const QString m =
            m_historique->AttribueManuellement(rang, eleveId, mois, groupeId, remarque, typePaiement);
        afficheRangHistorique(rang);
        afficheCompteurs();
        return m;
    });
}

int TFrmVirement::EleveDeLExtrait(const TExtrait *ligne)
{
    try {
        return m_historique->EleveDeLExtrait(ligne);
    } catch (const EScolaro &e) {
        Interaction::Courante().Erreur(e.Message());
        return 0;
    }
}
