#pragma once
// The Belgian structured payment communication ("communication structurée")
// that the family copies into its bank transfer, so that the bank statement
// import can tell which pupil paid, and for what. Twelve digits printed as
// "+++ddd/dddd/ddddd+++"; the last two are the modulo-97 check of the first ten.
//
// Two layouts of the ten digits:
//   pupil-first: pupil number (5) + month (2) + year (2) + type (1)
//     written by the classic and deposit-mode invoices (type 1 services,
//     type 2 activities);
//   type-first:  type (1) + "0" + pupil number (5) + "0" + year (2)
//     written by the deposit request letter and the invoice with account
//     state (types 0, 1 and 3).
// Setting 107 tells the bank import which of the two it reads; the reading
// side (what a bank export makes of a communication, and the decoders) is at
// the end of this file.
//
// A pupil number needs at most five digits: a larger one has no
// communication, and the user is warned every time one is asked for.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

class TEleve;

namespace Communication {
// Type digits of the pupil-first layout.
constexpr int TYPE_FACTURE_SERVICES = 1;
constexpr int TYPE_FACTURE_ACTIVITES = 2;

// Shown (as a warning) when a pupil's number does not fit in five digits.
QString MessageIdentifiantTropGrand();

// The check digits of a ten-digit base: base modulo 97, 97 when that is 0.
// Computed on 64 bits: ten digits do not fit in 32.
int CleModulo97(qint64 base);

// The twelve digits of a ten-digit base followed by its check, or an empty
// text when the base is not exactly ten decimal digits.
QString ChiffresAvecCle(const QString &base);

// "+++ddd/dddd/ddddd+++" from twelve digits; empty when the text is not
// exactly twelve decimal digits.
QString EncadreCommunication(const QString &douzeChiffres);

// Characters 3-4 of the decimal year (2015 gives "15"), padded to two digits.
QString ChiffresAnnee(int annee);

// Pupil-first communication for any type digit 0 to 9. Empty for no pupil,
// an unstored pupil (no number yet), a month outside 1-12 or a type above 9;
// empty with the warning for a pupil number above 99999.
QString CommunicationEleveAvant(const TEleve *eleve, int mois, int annee, int type);
} // namespace Communication

// Pupil-first, type 1: the classic and deposit-mode services invoices.
// month: calendar month of the invoiced month (1-12); year: the loaded school
// year (its last two digits are written, also for January to June).
QString DonneCommunicationFacture(const TEleve *eleve, int mois, int annee);
// Pupil-first, type 2: the deposit-mode activities invoice.
QString DonneCommunicationActivites(const TEleve *eleve, int mois, int annee);
// Type-first: type digit 0 to 9 (a larger one gives an empty text), the
// current school year, or "00" for the year when sansAnnee (setting 114).
QString DonneCommunicationProvision(const TEleve *eleve, int type, int anneeScolaire, bool sansAnnee);

// ------------------------------------------------------------ reading side

// Without "+" and "/", exactly twelve digits whose first ten, modulo 97, give
// the last two ("97" and "00" both stand for a remainder of 0).
bool EstCommunicationStructuree(const QString &texte);
// A communication as a bank export gives it, rewritten in the framed form
// "+++123/4567/89012+++" when it is a valid structured one written with
// slashes only, as twelve bare digits or framed without slashes. A text of 20
// characters (once "++++++" became "+++") is taken as it is, without the
// check. Any other text stays as it is.
QString NormaliseCommunication(const QString &texte);
void NormaliseCommunications(QStringList &communications);
// The 14 characters between the first "+++" and the next one; empty when
// there is no "+++" or when what is found is not 14 characters long.
QString ExtraitCommunication(const QString &texte);

// Pupil-first layout: pupil 1-5, month 6-7, year 8-9, type digit 10, check 11-12.
struct TCommunicationEleve
{
    int Eleve = 0;
    int Mois = 0;
    int Annee = 0; // two digits
    int Type = 0;
};
// Type-first layout: type digit 1, "0", pupil 3-7, "0", year 9-10, check 11-12.
struct TCommunicationType
{
    int Type = 0;
    int Eleve = 0;
    int Annee = 0; // two digits
};
// The content given by ExtraitCommunication, its two "/" removed; no value
// when the places read do not all hold digits.
std::optional<TCommunicationEleve> DecodeCommunication(const QString &contenu);
std::optional<TCommunicationType> DecodeCommunicationType(const QString &contenu);
