/*
 * Builds, finds, reads and writes the text lines that record meals, holding no state between
 * calls. The barcode check belongs before the line is built, because the builder joins the barcode
 * as given. A change to the file starts from the full list read from it, since writing replaces
 * the whole content with the list passed in.
 */
#include "core/model/RepasTablette.h"

#include "core/model/Classe_Eleve.h"
#include "core/toolbox/ToolBox.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

QString LigneRepasTablette(const QString &codeBarre, const QDate &jour)
{
    return codeBarre + QStringLiteral(";2;") + FormatDateCompact(jour) + QStringLiteral(";120000000;1");
}

QString RefusCodeBarreTablette(const TEleve &eleve)
{
    const QString code = eleve.DonneMatriculeSansTiret();
    bool correct = !code.isEmpty();
    // Line and paragraph separators have Unicode categories of their own, so the control test,
    // which covers CR, LF and tab, does not catch them.
    for (const QChar c : code)
        if (c == u';' || c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            correct = false;
    if (correct)
        return {};
    return QStringLiteral("Le repas de %1 %2 ne peut pas être noté : son matricule « %3 » est vide ou contient un "
                          "point-virgule ou un caractère de contrôle. Corrigez le matricule dans la fiche de l'élève, "
                          "puis synchronisez la tablette.")
        .arg(eleve.NOM, eleve.PRENOM, eleve.MATRICULE);
}

QStringList LignesDuTexte(const QString &texte)
{
    QStringList lignes;
    qsizetype debut = 0;
    const qsizetype n = texte.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texte.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lignes << texte.mid(debut, i - debut);
        // CR LF counts as one end: in "a\r\nb" the CR at 1 closes "a", the LF is skipped and the
        // next line starts at 3. Without the skip an empty line would appear between them.
        // "a\n\nb" does keep its empty middle line.
        if (c == u'\r' && i + 1 < n && texte.at(i + 1) == u'\n')
            ++i;
        debut = i + 1;
    }
    if (debut < n)
        lignes << texte.mid(debut);
    return lignes;
}

QStringList LitFichierRepasTablette(const QString &fichier)
{
    QFile f(fichier);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        throw EFichierRepasTablette(QStringLiteral("Le fichier des repas « %1 » ne peut pas être lu : %2")
                                        .arg(QDir::toNativeSeparators(fichier), f.errorString()));
    const QByteArray octets = f.readAll();
    // readAll has no failure result of its own, so a read cut short shows only here; a partial
    // list written back later would drop the missing lines.
    if (f.error() != QFileDevice::NoError)
        throw EFichierRepasTablette(QStringLiteral("Le fichier des repas « %1 » ne peut pas être lu : %2")
                                        .arg(QDir::toNativeSeparators(fichier), f.errorString()));
    return LignesDuTexte(QString::fromUtf8(octets));
}

void EcritFichierRepasTablette(const QString &fichier, const QStringList &lignes)
{
    QSaveFile f(fichier);
    if (!f.open(QIODevice::WriteOnly))
        throw EFichierRepasTablette(QStringLiteral("Le fichier des repas « %1 » ne peut pas être écrit : %2")
                                        .arg(QDir::toNativeSeparators(fichier), f.errorString()));
    QByteArray octets;
    for (const QString &l : lignes)
        octets += l.toUtf8() + QByteArrayLiteral("\r\n");
    // A failed write is remembered by QSaveFile and makes commit return false, so the one test
    // below covers both.
    f.write(octets);
    if (!f.commit())
        throw EFichierRepasTablette(QStringLiteral("Le fichier des repas « %1 » ne peut pas être écrit : %2. "
                                                   "Le repas n'a pas été noté.")
                                        .arg(QDir::toNativeSeparators(fichier), f.errorString()));
}

int ChercheLigneRepas(const QStringList &lignes, const QString &ligne)
{
    // With duplicates the first position is returned.
    for (int i = 0; i < lignes.size(); ++i)
        if (lignes.at(i).compare(ligne, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
