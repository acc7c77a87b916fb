// SIEL pupil exports: the first byte chooses the layout (bit 0) and whether a
// site filter is set (bit 1), the other bytes are the file, written to a
// temporary file because the reader takes a path. Any file gives either the
// reader's own exception naming the file, or the rows kept by the filters;
// of these each row is either a pupil that can be stored whole or left out
// with a message naming the file, never both, never neither.
#include "FuzzCommun.h"

#include "core/finance/ImportEleves.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
// Both are set once by LLVMFuzzerInitialize; the file at this path is then rewritten for each
// input.
QTemporaryDir *dossier = nullptr;
QString chemin;
// The reader gets this name as part of the path, and verifieMessage looks for it in every message.
const QString NOM = QStringLiteral("siel.csv");
const QString FILTRE = QStringLiteral("A");

// The widths of the columns the import writes, as the database defines them.
const TLargeursColonnes LARGEURS{
    {QStringLiteral("ELEVES.NOM"), 100},
    {QStringLiteral("ELEVES.PRENOM"), 100},
    {QStringLiteral("ELEVES.MATRICULE"), 40},
    {QStringLiteral("ELEVES.NOM_RESPONSABLE"), 50},
    {QStringLiteral("ELEVES.PRENOM_RESPONSABLE"), 50},
    {QStringLiteral("ELEVES.ADRESSE"), 200},
    {QStringLiteral("ELEVES.NUMERO"), 40},
    {QStringLiteral("ELEVES.LOCALITE"), 100},
    {QStringLiteral("ELEVES.NOM_RESPONSABLE2"), 50},
    {QStringLiteral("ELEVES.PRENOM_RESPONSABLE2"), 50},
    {QStringLiteral("ELEVES.ADRESSE2"), 200},
    {QStringLiteral("ELEVES.NUMERO2"), 40},
    {QStringLiteral("ELEVES.LOCALITE2"), 100},
    {QStringLiteral("ELEVES_CLASSES.CLASSE"), 40},
    {QStringLiteral("ELEVES_CLASSES.SOUS_CLASSE"), 20},
    {QStringLiteral("ELEVES_CLASSES.CODE_IMPLANTATION"), 20},
};

// A message must name the file, whether it comes from an exception or from the list of anomalies.
void verifieMessage(const QString &message)
{
    if (!message.contains(NOM))
        Fuzz::Echec("message qui ne nomme pas le fichier", message);
}

// Column numbers count from 1. In a row of three fields, 3 gives the last one, while 0 or 4 gives
// an empty text instead of an index out of range.
QString champ(const TLigneCsv &l, int numero)
{
    return numero >= 1 && numero <= l.Champs.size() ? l.Champs.at(numero - 1) : QString();
}

void verifieLargeur(const QString &colonne, const QString &texte)
{
    // The default of -1 tells a column missing from LARGEURS from one that has a width, so a
    // misspelt key stops the run instead of passing unchecked.
    const int largeur = LARGEURS.value(colonne, -1);
    if (largeur < 0)
        Fuzz::Echec("colonne sans largeur", colonne);
    if (texte.size() > largeur)
        Fuzz::Echec("texte plus long que sa colonne", colonne + QStringLiteral(" : ") + texte);
}

// Checks that a pupil can be stored whole: a matricule, a real birth date, postal codes that are
// not negative, and each text within its column. Failures report the line of the file, except for
// widths, which report the column and the text.
void verifieEleve(const TEleveSiel &e)
{
    const QString ligne = QString::number(e.Ligne);
    if (e.MATRICULE.isEmpty())
        Fuzz::Echec("élève sans matricule", ligne);
    if (!e.DATE_NAISSANCE.isValid())
        Fuzz::Echec("élève sans date de naissance", ligne);
    if (e.CODE_POSTAL < 0 || e.CODE_POSTAL2 < 0)
        Fuzz::Echec("code postal négatif", ligne);
    // Pairs each column with a pointer into e, so the list is valid only as long as e is. A text
    // added to the import needs an entry both here and in LARGEURS.
    const QList<QPair<QString, const QString *>> textes{
        {QStringLiteral("ELEVES.MATRICULE"), &e.MATRICULE},
        {QStringLiteral("ELEVES.NOM"), &e.NOM},
        {QStringLiteral("ELEVES.PRENOM"), &e.PRENOM},
        {QStringLiteral("ELEVES.ADRESSE"), &e.ADRESSE},
        {QStringLiteral("ELEVES.NUMERO"), &e.NUMERO},
        {QStringLiteral("ELEVES.LOCALITE"), &e.LOCALITE},
        {QStringLiteral("ELEVES.NOM_RESPONSABLE"), &e.NOM_RESPONSABLE},
        {QStringLiteral("ELEVES.PRENOM_RESPONSABLE"), &e.PRENOM_RESPONSABLE},
        {QStringLiteral("ELEVES.NOM_RESPONSABLE2"), &e.NOM_RESPONSABLE2},
        {QStringLiteral("ELEVES.PRENOM_RESPONSABLE2"), &e.PRENOM_RESPONSABLE2},
        {QStringLiteral("ELEVES.ADRESSE2"), &e.ADRESSE2},
        {QStringLiteral("ELEVES.NUMERO2"), &e.NUMERO2},
        {QStringLiteral("ELEVES.LOCALITE2"), &e.LOCALITE2},
        {QStringLiteral("ELEVES_CLASSES.CLASSE"), &e.CLASSE},
        {QStringLiteral("ELEVES_CLASSES.SOUS_CLASSE"), &e.SOUS_CLASSE},
        {QStringLiteral("ELEVES_CLASSES.CODE_IMPLANTATION"), &e.CODE_IMPLANTATION},
    };
    for (const auto &[colonne, texte] : textes)
        verifieLargeur(colonne, *texte);
}

// Checks the rows kept by ChargeFichierSiel against the same layout and filter it was given,
// before LitElevesSiel turns them into pupils.
void verifieFichier(const TFichierSiel &f, TDispositionSiel disposition, const QString &filtre)
{
    const TChampsSiel &c = ChampsSiel(disposition);
    int precedente = 1; // the header starts on line 1
    for (const TLigneCsv &l : f.Lignes) {
        const QString ligne = QString::number(l.Ligne);
        if (l.Ligne <= precedente)
            Fuzz::Echec("ligne hors d'ordre", ligne);
        precedente = l.Ligne;
        // Only a row of one blank field counts as an empty line; a row of several empty fields
        // passes this check.
        if (l.Champs.size() == 1 && l.Champs.first().trimmed().isEmpty())
            Fuzz::Echec("ligne vide gardée", ligne);
        const QString site = champ(l, c.Filtre);
        // A row without a site is accepted even when a filter is set; only a different, non-empty
        // site is an error.
        if (!filtre.isEmpty() && !site.isEmpty() && site != filtre)
            Fuzz::Echec("ligne d'une autre implantation gardée", ligne);
        // A Marqueur of 0 means that the layout has no such column, and the check is skipped.
        if (c.Marqueur && !champ(l, c.Marqueur).contains(QLatin1String(" M")))
            Fuzz::Echec("ligne sans \" M\" gardée", ligne);
    }
}
} // namespace

// libFuzzer calls this once before the first input, so the folder exists by the time a file is
// written.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    dossier = new QTemporaryDir;
    if (!dossier->isValid())
        Fuzz::Echec("pas de dossier temporaire", dossier->errorString());
    chemin = dossier->filePath(NOM);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t taille)
{
    // Without a first byte there is nothing to choose the options from, and taille - 1 below would
    // wrap round.
    if (taille == 0)
        return 0;
    // A first byte of 0 gives layout A without a filter, 3 gives layout B with the filter; the six
    // higher bits have no effect.
    const TDispositionSiel disposition = data[0] & 1 ? TDispositionSiel::B : TDispositionSiel::A;
    const QString filtre = data[0] & 2 ? FILTRE : QString();
    {
        // The inner block closes the file, and so flushes it, before the reader opens it by path.
        // Truncate removes what a longer earlier input left behind.
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(reinterpret_cast<const char *>(data + 1), qint64(taille - 1)) != qint64(taille - 1))
            Fuzz::Echec("le fichier d'essai ne peut pas être écrit", f.errorString());
    }
    TFichierSiel fichier;
    // A refusal of the whole file ends the input here, since there are no rows to check. Other
    // exceptions are not caught and count as crashes.
    try {
        fichier = ChargeFichierSiel(chemin, disposition, filtre);
    } catch (const EFichierCsv &e) {
        verifieMessage(e.Message());
        return 0;
    }
    verifieFichier(fichier, disposition, filtre);

    QStringList anomalies;
    const std::vector<TEleveSiel> eleves = LitElevesSiel(fichier, disposition, LARGEURS, anomalies);
    for (const QString &a : anomalies)
        verifieMessage(a);
    for (const TEleveSiel &e : eleves)
        verifieEleve(e);
    // A row is taken or refused with at least one message.
    const qsizetype refusees = fichier.Lignes.size() - qsizetype(eleves.size());
    // With 5 rows and 3 pupils, 2 rows were refused and at least 2 messages are due, as one row
    // may give several. With no row refused the list must be empty, and more pupils than rows is
    // an error.
    if (refusees < 0 || (refusees == 0) != anomalies.isEmpty() || anomalies.size() < refusees)
        Fuzz::Echec("élèves et anomalies ne rendent pas compte des lignes",
                    QStringLiteral("%1 lignes, %2 élèves, %3 anomalies")
                        .arg(fichier.Lignes.size())
                        .arg(eleves.size())
                        .arg(anomalies.size()));

    try {
        const std::optional<QDate> d = DateControleAnnee(fichier, disposition);
        // The 1 added stands for the header line. A date must come back exactly when the total
        // reaches the minimum, and none below it.
        if (d.has_value() != (fichier.Lignes.size() + 1 >= LIGNES_MIN_CONTROLE_ANNEE))
            Fuzz::Echec("contrôle de l'année fait ou omis à tort", QString::number(fichier.Lignes.size()));
        if (d && !d->isValid())
            Fuzz::Echec("date de contrôle non valable", QString());
    } catch (const EImportEleves &e) {
        verifieMessage(e.Message());
    }
    return 0;
}
