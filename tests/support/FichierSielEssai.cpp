/*
 * Builds a semicolon-separated export from pupil rows in stages: Champs places the values of one
 * row, Texte adds the header and line ends, Octets encodes the text and Ecrit puts the bytes on
 * disk. A test can stop at any stage, for instance to alter the text before encoding it. The
 * layout passed in must be the same throughout, since it decides both the field positions and the
 * row length.
 */
#include "FichierSielEssai.h"

#include "core/toolbox/FichierCsv.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace FichierSielEssai {

// Filtre stays null here, so layout B repeats the site in field 2 until the caller sets another
// value.
TRangee Eleve(const QString &matricule, const QString &nom, const QString &prenom, const QString &classe,
              const QString &sousClasse, const QString &site)
{
    TRangee r;
    r.Matricule = matricule;
    r.Nom = nom;
    r.Prenom = prenom;
    r.Classe = classe;
    r.SousClasse = sousClasse;
    r.Site = site;
    return r;
}

QStringList Champs(const TRangee &r, TDisposition d)
{
    QStringList c;
    // Grows the row up to the wanted field with fillers, then overwrites that field. On an empty
    // row, met(45, v) first makes x1 to x45, then replaces x45 with v. Fields that are not set
    // keep their filler, so an import reading field 6 of layout A gets "x6" and not a plausible
    // empty value.
    auto met = [&c](int numero, const QString &valeur) {
        while (c.size() < numero)
            c << QStringLiteral("x%1").arg(c.size() + 1);
        c[numero - 1] = valeur;
    };
    if (d == TDisposition::A) {
        // The highest field comes first and gives the row its full 45 fields at once; the later
        // calls only replace fillers.
        met(45, r.Localite2);
        met(2, r.Site);
        met(3, r.Matricule);
        met(4, r.Nom);
        met(5, r.Prenom);
        met(7, r.Naissance);
        met(13, r.Adresse);
        met(14, r.Numero);
        met(15, r.CodePostal);
        met(16, r.Localite);
        met(17, r.DateControle);
        met(18, r.Classe);
        met(19, r.SousClasse);
        met(23, r.NomResponsable);
        met(24, r.PrenomResponsable);
        met(35, r.NomResponsable2);
        met(36, r.PrenomResponsable2);
        met(42, r.Adresse2);
        met(43, r.Numero2);
        met(44, r.CodePostal2);
    } else {
        met(37, r.PrenomResponsable2);
        // The test is for null, not for empty: a Filtre set to an empty text writes an empty
        // field, while an unset one falls back to the site.
        met(2, r.Filtre.isNull() ? r.Site : r.Filtre);
        met(3, r.Site);
        met(4, r.Matricule);
        met(7, r.Naissance);
        met(11, r.Nom);
        met(12, r.Prenom);
        met(14, r.Adresse);
        met(15, r.Numero);
        met(17, r.CodePostal);
        met(18, r.Localite);
        met(23, r.Marqueur);
        met(24, r.DateControle);
        met(27, r.Classe);
        met(28, r.SousClasse);
        met(29, r.NomResponsable);
        met(30, r.PrenomResponsable);
        met(36, r.NomResponsable2);
    }
    return c;
}

QString Texte(const QList<TRangee> &rangees, TDisposition d)
{
    // These widths must follow the highest field number set in Champs, or the header and the rows
    // would differ in length.
    const int n = d == TDisposition::A ? 45 : 37;
    QStringList entete;
    for (int k = 1; k <= n; ++k)
        entete << QStringLiteral("COL%1").arg(k);
    QString t = entete.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    // Values are joined without quoting, so a semicolon inside an unquoted value shifts every
    // later field of that row by one.
    for (const TRangee &r : rangees)
        t += Champs(r, d).join(QLatin1Char(';')) + QStringLiteral("\r\n");
    return t;
}

QByteArray Octets(const QList<TRangee> &rangees, TDisposition d, bool utf8Bom)
{
    const QString t = Texte(rangees, d);
    return utf8Bom ? QByteArrayLiteral("\xEF\xBB\xBF") + t.toUtf8() : EnWindows1252(t);
}

QString Ecrit(const QString &dossier, const QString &nom, const QByteArray &octets)
{
    const QString chemin = QDir(dossier).filePath(nom);
    QFile f(chemin);
    // A partial write counts as a failure too. qFatal ends the whole test program, so no test goes
    // on with a truncated export.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(octets) != octets.size())
        qFatal("cannot write %s", qPrintable(chemin));
    return chemin;
}

} // namespace FichierSielEssai
