#pragma once
// The bank-account picker: the payer accounts found on the bank statements
// that paid for a pupil, each with the payer's name; the user picks the one
// that becomes the pupil's account.
#include <QDialog>
#include <QString>
#include <QStringList>

class QPushButton;
class QTreeWidget;
class TBandeauTitre;

class TFrmAttributionCompte : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAttributionCompte(QWidget *parent = nullptr);

    // Clears the result and lists one row per account (the payer beside it),
    // from the two parallel lists.
    void RemplitComptes(const QStringList &comptes, const QStringList &titulaires);

    // The chosen row, set when the dialog closes with "Sélectionner".
    QString Compte;
    QString Titulaire;

    TBandeauTitre *Bandeau = nullptr;
    QTreeWidget *ListView1 = nullptr; // "Numéro de compte", "Donneur d'ordre"
    QPushButton *btnSelectionner = nullptr;
    QPushButton *btnAnnuler = nullptr;

private:
    void selectionne();
};
