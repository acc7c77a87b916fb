#pragma once
// ";"-separated files for the spreadsheets of Windows workstations: Windows-1252
// bytes, CR LF after every line, written whole or not at all.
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
