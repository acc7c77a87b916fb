#pragma once
// The reading dialog: one attendance reading typed by hand (day, type, start
// and end times, site), or an imported reading corrected. "Valider" fills an
// empty time field with 00:00, checks both times and, with several sites, that
// one is chosen; whatever is wrong is told and the dialog stays open with what
// was typed.
#include "core/model/Heure.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TImplantation;

class TFrmAjoutReleve : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAjoutReleve(QWidget *parent = nullptr);

    // Type 1 to 4 selects its item (any other: none); a time above 0 is shown
    // "hh:mm", a time of 0 leaves its field empty.
    void InitialiseReleve(int type, const QDate &date, THeure debut, THeure fin);
    // 1 when the caller corrects an existing reading.
    int ModeCorrection = 0;

    // What the dialog holds (after an OK result: checked).
    int TypeReleve() const;    // 1 to 4, 0 when no type is chosen
    QDate DateReleve() const;
    THeure HeureDebut() const; // 0 for an empty field
    THeure HeureFin() const;
    const TImplantation *Implantation() const; // nullptr when none is chosen
    // The text of a time field with its blanks as spaces: "  :  " when empty.
    static QString TexteHeure(const QLineEdit *champ);

    QLabel *lblImplantation = nullptr;
    QDateEdit *dtDebut = nullptr;
    QComboBox *cmbType = nullptr;
    QLineEdit *MaskEdit1 = nullptr;
    QLineEdit *MaskEdit2 = nullptr;
    QComboBox *cmbImplantation = nullptr;
    QPushButton *BitBtn1 = nullptr; // "Valider"
    QPushButton *BitBtn2 = nullptr; // "Annuler"

protected:
    void showEvent(QShowEvent *event) override;

private:
    void PlaceFocus();
    void valide();
    bool multiSites() const;
};
