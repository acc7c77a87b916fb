#pragma once
// SIEL exports written by the tests and benchmarks: one pupil per row, each
// datum placed in the field the export puts it in (numbers from 1, written
// out here rather than taken from the import, so that a wrong field in the
// import shows). Every value is written as raw CSV text: a test that wants a
// quoted field writes the quotes itself.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace FichierSielEssai {

enum class TDisposition { A, B };

struct TRangee
{
    QString Site = QStringLiteral("A");   // A: field 2; B: field 3
    QString Filtre;                        // B only: field 2 (default: the site)
    QString Marqueur = QStringLiteral("Elève M"); // B only: field 23
    QString DateControle = QStringLiteral("2025/09/01"); // A: 17, B: 24
    QString Matricule;
    QString Nom;
    QString Prenom;
    QString Naissance = QStringLiteral("20180312");
    QString Adresse;
    QString Numero;
    QString CodePostal = QStringLiteral("1000");
    QString Localite;
    QString NomResponsable;
    QString PrenomResponsable;
    QString NomResponsable2;
    QString PrenomResponsable2;
    QString Adresse2;   // A only
    QString Numero2;
    QString CodePostal2;
    QString Localite2;
    QString Classe = QStringLiteral("P1");
    QString SousClasse = QStringLiteral("A");
};

// A pupil with a name, a class and the defaults above.
TRangee Eleve(const QString &matricule, const QString &nom, const QString &prenom,
              const QString &classe = QStringLiteral("P1"), const QString &sousClasse = QStringLiteral("A"),
              const QString &site = QStringLiteral("A"));

// The fields of one row (45 in layout A, 37 in layout B).
QStringList Champs(const TRangee &r, TDisposition d);
// Header line plus one line per pupil, CR LF after each, as text.
QString Texte(const QList<TRangee> &rangees, TDisposition d);
// The same as the file's bytes: Windows-1252, or UTF-8 after a byte-order mark.
QByteArray Octets(const QList<TRangee> &rangees, TDisposition d, bool utf8Bom = false);
// Writes the file into the folder and returns its path.
QString Ecrit(const QString &dossier, const QString &nom, const QByteArray &octets);

} // namespace FichierSielEssai
