#pragma once
// The working screen "Frais": the fee catalogue of the loaded school year in a
// grid above an edit panel, and beside it the tree of classes and pupils to
// which the fee shown is charged, paid or not. New, Edit, Save and Delete come
// from the quick-access bar; the panels can be changed only while a fee is
// being created or edited.
#include "app/shell/Frm_Travail.h"
#include "core/model/Money.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStatusBar;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TEleve;
class TFrais;
struct TEleveCoche;

class TFrmListeFrais : public TFrmTravail
{
    Q_OBJECT
public:
    enum : quint8 { MODE_NOUVEAU = 1, MODE_MODIFICATION = 2, MODE_CONSULTATION = 3 };
    // Columns of the grid.
    enum : int { ColLibelle = 0, ColMontant = 1, ColMois = 2, ColEleves = 3, NbColonnes = 4 };

    explicit TFrmListeFrais(QWidget *parent = nullptr);
    ~TFrmListeFrais() override;

    // The eleven entries of the month box and the month each stands for.
    static const QStringList &LibellesMois();
    static int MoisDeLEntree(int index);
    static int EntreeDuMois(int mois);
    // An amount as the grid and the amount box show it: no trailing zeros,
    // the workstation's decimal mark.
    static QString TexteMontant(const TMoney &montant);
    // What the amount box holds, read with the workstation's decimal mark;
    // an empty box is 0; nothing when it is not an amount a fee can hold
    // (erreur then says why).
    static std::optional<TMoney> LitMontant(const QString &texte, QString *erreur = nullptr);

    void MsgEnregistrer() override;
    void MsgSupprimer() override;
    void MsgModifier() override;
    void MsgNouveau() override;

    void FormShow();
    void grdListeFraisEnterCell(int ligne);
    void tvEleveCheckBoxClick(QTreeWidgetItem *noeud, bool coche);
    void btnFraisPayeClick();

    void RemplitGrille();
    void AfficheFraisGrille(TFrais *frais);
    void TrieGrille();
    void AfficheFrais(TFrais *frais);
    void AfficheElevesFrais(TFrais *frais);
    void EffaceCoches();
    void MarqueEnfants(QTreeWidgetItem *noeud, bool marque);
    void MarqueParentsPayes();
    bool EnfantsTousPayes(const QTreeWidgetItem *noeud) const;
    bool EstMarquePaye(const TEleve *eleve) const;
    QList<TEleve *> DonneElevesARetirer(TFrais *frais, const QList<TEleve *> &coches);
    bool AffecteFrais(TFrais *frais, const QList<TEleveCoche> &ajouts, const QList<TEleve *> &retraits);

    // The paid mark of a node: its state (a pupil checked as paid, or a node
    // checked in paid mode) and its picture (the icon shown).
    static bool EtatPaye(const QTreeWidgetItem *noeud);
    static bool ImagePaye(const QTreeWidgetItem *noeud);

    quint8 Mode() const { return m_mode; }
    TFrais *FraisCourant() const { return m_fraisCourant; }
    bool ModeFraisPayes() const { return m_modeFraisPayes; }
    bool ArbreEnLecture() const { return m_arbreLecture; }
    // The fee of a grid row, nullptr for an empty row.
    TFrais *FraisDeLaLigne(int ligne) const;

    // The Yes/No question before a deletion; replaced by the program's tests.
    std::function<bool(const QString &question)> ConfirmeSuppression;

    QTableWidget *grdListeFrais = nullptr;
    QWidget *PanBottom = nullptr;
    QLineEdit *edLibelle = nullptr;
    QLineEdit *edCout = nullptr;
    QComboBox *cmbMois = nullptr;
    QCheckBox *cbFraisPrevisionnel = nullptr;
    QCheckBox *cbFraisNonObligatoire = nullptr;
    QCheckBox *cbService = nullptr;
    QToolButton *btnFraisPaye = nullptr;
    QLabel *lblConcerne = nullptr;
    QComboBox *cmbConcerne = nullptr;
    QWidget *Panel2 = nullptr;
    QTreeWidget *tvEleve = nullptr;
    QStatusBar *AdvOfficeStatusBar1 = nullptr;
    QLabel *lblStatut = nullptr;
    QProgressBar *pbStatut = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    class TProgramme;
    void rendEditable(bool editable);
    void montrePanneaux();
    void fixeMarque(QTreeWidgetItem *noeud, bool etat, bool image);
    void fixeImage(QTreeWidgetItem *noeud, bool image);
    void afficheLigne(int ligne, TFrais *frais);
    void selectionneLigne(int ligne);
    void remplitArbre();
    void quitteEdition();

    TFrais *m_fraisCourant = nullptr;
    quint8 m_mode = MODE_CONSULTATION;
    bool m_modeFraisPayes = false;
    bool m_arbreLecture = true;
    bool m_montre = false;
    // Changes made by the program (checks, marks, rows): not the user's clicks.
    int m_programme = 0;
    QHash<const TEleve *, QTreeWidgetItem *> m_noeudsEleves;
};
