#pragma once
// The add-teacher dialog: the teacher's name and first name, Valider and Annuler.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class TFrmAjoutProfesseur : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAjoutProfesseur(QWidget *parent = nullptr);

    QString Nom() const;
    QString Prenom() const;

    QLineEdit *edNom = nullptr;
    QLineEdit *edPrenom = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnAnnuler = nullptr;

private:
    void valide();
};
