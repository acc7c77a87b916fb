#pragma once
// The page "Relevé mensuel des services" of the pupil record: for the current
// pupil and the school month chosen in cmbMois, every service with its amount
// and, under it, the readings its calculator counted (ReleveServices.h), then
// the month's total. From here the user adds a reading through the reading
// dialog, deletes the selected reading, records studies or meals day by day
// on the readings calendar, and prints the month's out-of-school care sheet.
// Every change is stored at once and the grid is built again from what the
// shared readings hold.
#include "app/pupilfile/PageSignaletique.h"

#include <functional>

class QComboBox;
class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFrmAjoutReleve;
class TFrmReleveCalendrier;
class TPresence;

class TPageServices : public TPageSignaletique
{
    Q_OBJECT
public:
    explicit TPageServices(TFrmSignaletique &ecran);

    enum : int { ColCategorie = 0, ColDate, ColEntree, ColSortie, ColTotal, NbColonnes };

    int Rang() const override { return 1; }
    QString Titre() const override;
    void AfficheEleve(TEleve *eleve) override;
    void ServicesModifies() override;

    // Builds the grid again for the pupil shown and the chosen month; with
    // neither it stays empty (and the total as it was).
    void AfficheReleveServices();
    void cmbMoisChange(int index);
    void btnAjoutFaitClick();
    void btnDeleteFaitClick();
    void PngSpeedButton1Click();
    void SpeedButton3Click();
    // The reading a row of the grid holds; nullptr for a service row.
    static TPresence *ReleveDe(const QTreeWidgetItem *item);

    // What the user answers the dialogs, replaced by the tests.
    std::function<int(TFrmAjoutReleve &)> ExecuteAjoutReleve;
    std::function<int(TFrmReleveCalendrier &)> ExecuteCalendrier;

    QComboBox *cmbMois = nullptr;
    QToolButton *btnAjoutFait = nullptr;
    QToolButton *btnDeleteFait = nullptr;
    QToolButton *PngSpeedButton1 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QTreeWidget *DCTreeGrid1 = nullptr;
    QLabel *lblTotal = nullptr;

private:
    // The pupil shown, while it is the current one; nullptr otherwise.
    TEleve *eleveCourant() const;
    // The same for a button: without one, "Veuillez sélectionner un élève".
    TEleve *eleveClic() const;

    TEleve *m_eleve = nullptr;
};
