#pragma once
// Asks the date by which an invoice is to be paid; it proposes a week from
// today. The caller shows it modally and reads dtDatePaiement once accepted.
#include <QDate>
#include <QDialog>

class QDateEdit;
class QPushButton;

class TFrmDatePaiement : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDatePaiement(QWidget *parent = nullptr);

    QDate DatePaiement() const;

    QDateEdit *dtDatePaiement = nullptr;
    QPushButton *btnValider = nullptr;
    QPushButton *btnAnnuler = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
