#pragma once
// The readings calendar of the current pupil: the days of the loaded school
// year holding a counted study or meal reading are marked, and a double
// click on a school day (not a Wednesday) stores a reading of the chosen
// kind for that day. The caller hands it the month and kind to show and reads
// them back once it is closed, so that the next opening shows the same.
#include <QColor>
#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QPushButton;
class TBandeauTitre;

class TFrmReleveCalendrier : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmReleveCalendrier(QWidget *parent = nullptr);

    // Set before showing, read back after closing.
    QDate DateAffichee; // a day of the month shown; none: today's month
    int TypeReleve = -1; // 0 studies, 1 meals, -1 none

    // Marker colours of the two kinds.
    static QColor CouleurGenre(int genre);

    // At show: the pupil's name, the year's bounds, the month, the kind and its marks.
    void Initialise();
    // Marks the days of the chosen kind (clears them all first).
    void AfficheReleves();
    void cmbTypeReleveChange(int index);
    // A double click on a day: a reading of the chosen kind for that day.
    void AjouteReleveJour(const QDate &jour);
    // Keeps the month shown in DateAffichee.
    void MemoriseDate();
    // The marker colour of a day, invalid when it is not marked.
    QColor Marque(const QDate &jour) const;

    TBandeauTitre *Bandeau = nullptr;
    QLabel *lblNom = nullptr;
    QComboBox *cmbTypeReleve = nullptr;
    QCalendarWidget *PlannerCalendar1 = nullptr;
    QPushButton *btnFermer = nullptr;

    void done(int resultat) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void marque(const QDate &jour, int genre);
    bool m_initialise = false;
};
