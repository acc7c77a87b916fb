#pragma once
// The payment-type choice of the payment dialogs: "Général", "Frais",
// "Services" as three radio buttons in a row, read and set as the fee line's
// type (VERSEMENT_GENERAL, VERSEMENT_FRAIS, VERSEMENT_SERVICES).
class QHBoxLayout;
class QRadioButton;
class QWidget;

struct TChoixTypePaiement
{
    QRadioButton *General = nullptr; // "rbTPGeneral", checked at first
    QRadioButton *Frais = nullptr;   // "rbTPFrais"
    QRadioButton *Service = nullptr; // "rbTPService"
    QHBoxLayout *Ligne = nullptr;    // the three, then a stretch

    // The buttons made on parent; the row is for the caller's form.
    static TChoixTypePaiement Cree(QWidget *parent);
    int Type() const;
    void Fixe(int type) const;
};
