#pragma once
// ";"-separated files for and from the spreadsheets of Windows workstations:
// Windows-1252 bytes, CR LF after every line, written whole or not at all; read
// back from the bank's and the school administration's exports.
#include "core/platform/Exceptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A file that could not be written; the message names it.
class EFichierCsv : public EScolaro
{
public:
    using EScolaro::EScolaro;
};

// The text in Windows-1252: one byte per character ("é" 0xE9, "€" 0x80); a
// character the code page cannot hold becomes "?".
QByteArray EnWindows1252(const QString &texte);

// One field as written between the separators. CR and LF become a blank (a
// CR LF pair one blank), so that a value never breaks its line; a value holding
// ";" or a double quote goes between double quotes with its quotes doubled;
// any other value stands as it is.
QString ChampCsv(const QString &valeur);

// Writes the lines (each a list of fields) through a temporary file that
// replaces the destination only once everything is written: an existing file
// of that name is left whole when anything fails. Throws EFichierCsv with a
// French message naming the file.
void EcritFichierCsv(const QString &fichier, const QList<QStringList> &lignes);

// ---------------------------------------------------------------- reading

// One row of a file read: its fields and the line (from 1) it starts on, so
// that a message about a field can name it.
struct TLigneCsv
{
    int Ligne = 0;
    QStringList Champs;
};

// The text of a file's bytes: UTF-8 (the mark dropped) when the bytes start with
// a UTF-8 byte-order mark, else Windows-1252, as the workstations' programs write.
QString DecodeTexteFichier(const QByteArray &octets);

// Splits the text into rows. A field that starts with a double quote runs to
// the closing quote ("" inside is one quote) and may hold separators and line
// breaks; a quote elsewhere in a field is an ordinary character. Lines end with
// CR LF or LF; a final line break makes no row; an empty line is a row of one
// empty field. A quote never closed throws EFichierCsv naming the file (fichier
// only names it) and the line the field starts on.
QList<TLigneCsv> AnalyseCsv(const QString &texte, const QString &fichier, QChar separateur = u';');

// Reads the whole file, decodes it and splits it as above; a file that cannot
// be read throws EFichierCsv naming it.
QList<TLigneCsv> LitFichierCsv(const QString &fichier, QChar separateur = u';');
