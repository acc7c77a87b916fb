#pragma once
// The tablet's own attendance file: the meal readings a supervisor taps on
// the tablet meal screen, one line per pupil and day, read later by the
// attendance import at the synchronisation. A pupil counts as eating on a day
// when exactly its line (compared whole, without case) is in the file.
#include "core/platform/Exceptions.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TEleve;

// A tablet attendance file that could not be read or written; the message
// names the file.
class EFichierRepasTablette : public EScolaro
{
public:
    using EScolaro::EScolaro;
};

// The meal line of a pupil's barcode for a day: barcode;2;yyyymmdd;120000000;1
// (a meal reading at noon, an entry).
QString LigneRepasTablette(const QString &codeBarre, const QDate &jour);

// Empty when the pupil's barcode (MATRICULE without "-") can stand in a line;
// else the French message, naming the pupil, that refuses the tap: an empty
// barcode, or one holding ";" or a control character, would break the file.
QString RefusCodeBarreTablette(const TEleve &eleve);

// The lines of the file's text: ended by CR LF, LF or CR; a final line end
// makes no line.
QStringList LignesDuTexte(const QString &texte);

// The file's lines; a missing file has none. A file there but unreadable
// throws EFichierRepasTablette.
QStringList LitFichierRepasTablette(const QString &fichier);

// Writes the lines, CR LF after each, to a temporary file of the same folder
// renamed over the file once complete: the file is replaced whole or left as
// it was. Throws EFichierRepasTablette naming the file.
void EcritFichierRepasTablette(const QString &fichier, const QStringList &lignes);

// Position of the line in the list, compared whole without case; -1 when absent.
int ChercheLigneRepas(const QStringList &lignes, const QString &ligne);
