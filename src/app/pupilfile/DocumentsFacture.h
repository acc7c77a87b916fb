#pragma once
// "Facture" of the pupil record's print list: the invoice selector, which
// chooses the invoice family of the school when it runs (settings 107, 25 and
// 108), and the classic invoice with its payment date (setting 32).
//
//   setting 107 "1": the invoice with account state, then the detailed
//                    statements of the pupils flagged "Facture détaillée";
//   setting 25 "1":  the deposit-mode services invoice, the detailed
//                    statements, then (without setting 108) the deposit-mode
//                    activities invoice;
//   otherwise:       the classic invoice, then the detailed statements.
//
// The account-state and deposit-mode invoices and the detailed statements
// are not built yet: each says so in a message and prints nothing.
#include <QDate>
#include <QList>

class TEleve;
class TFrmSignaletique;

// Plugs "Facture" into the screen's print list.
void AjouteDocumentsFacture(TFrmSignaletique &ecran);

void ImprimeFacture(TFrmSignaletique &ecran, const QList<TEleve *> &eleves, const QDate &debut, const QDate &fin);
// False when the user cancelled the payment date: then nothing else is printed.
bool ImprimeFactureClassique(TFrmSignaletique &ecran, const QList<TEleve *> &eleves, const QDate &debut,
                             const QDate &fin);
// The detailed statements of the flagged pupils (struck-off pupils left out
// when the list holds more than one).
void ImprimeDetailsFactureDetaillee(TFrmSignaletique &ecran, const QList<TEleve *> &eleves, const QDate &debut,
                                    const QDate &fin);
void ImprimeFactureEtatCompte(TFrmSignaletique &ecran, const QList<TEleve *> &eleves, const QDate &debut,
                              const QDate &fin);
void ImprimeFactureProvisionServices(TFrmSignaletique &ecran, const QList<TEleve *> &eleves, const QDate &debut,
                                     const QDate &fin);
void ImprimeFactureProvisionActivites(TFrmSignaletique &ecran, const QList<TEleve *> &eleves, const QDate &debut,
                                      const QDate &fin);
