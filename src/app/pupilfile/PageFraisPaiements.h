#pragma once
// The page "Relevé des frais et des paiements" of the pupil record: what the
// current pupil is charged and what was received in the loaded school year
// (TReleveFraisPaiements), one line per fee, month of services and free line,
// then Total and Balance. A press on the "Payé" cell of a fee or a month marks
// it paid or unpaid; the buttons add a payment (a free line) or delete a fee
// or free line; a double click changes a free line. Every change is stored at
// once; nothing typed in the grid is.
#include "app/pupilfile/PageSignaletique.h"
#include "core/model/ReleveFraisPaiements.h"

#include <functional>

class QTableWidget;
class QToolButton;
class TFrmPaiement;

class TPageFraisPaiements : public TPageSignaletique
{
    Q_OBJECT
public:
    explicit TPageFraisPaiements(TFrmSignaletique &ecran);

    // The columns of the grid.
    enum : int { ColLibelle = 0, ColMois, ColCout, ColRecu, ColPaye, NbColonnes };

    int Rang() const override { return 2; }
    QString Titre() const override;
    void AfficheEleve(TEleve *eleve) override;
    void ServicesModifies() override;
    void PageActivee() override;
    void FormClose() override;

    // Builds the grid again for the pupil (none: one empty line).
    void AfficheFraisPaiements(TEleve *eleve);
    // Frees the payments of the months not paid that the grid shows.
    void LiberePaiementsTemporaires();
    // A press on a cell: on "Payé" of a fee or a month, the paid toggle.
    void grdListeFraisMouseDown(int ligne, int colonne);
    // Changes the free line of the current line through the payment dialog.
    void ModifiePaiement();
    // "Ajouter un paiement", "Supprimer un paiement ou un frais".
    void SpeedButton1Click();
    void SpeedButton2Click();

    const TReleveFraisPaiements &Releve() const { return m_releve; }

    // What the user answers the payment dialog, replaced by the tests.
    std::function<int(TFrmPaiement &)> ExecutePaiement;

    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QTableWidget *grdListeFrais = nullptr;

private:
    // The pupil shown, while it is the current one; nullptr otherwise.
    TEleve *eleveCourant() const;
    void afficheGrille();
    void afficheLigne(int index);
    void afficheTotaux();
    // Total and Balance never become the current line.
    void SelectionCelluleFrais(int ligne, int colonne, int ancienneLigne, int ancienneColonne);

    TReleveFraisPaiements m_releve;
    TEleve *m_eleve = nullptr;
    bool m_selectionSurveillee = false;
};
