/*
 * Reads a SIEL export of pupils, checks it, writes the pupils with their classes to the database,
 * and closes a school year. ChargeFichierSiel keeps the wanted rows, LitElevesSiel turns them into
 * checked TEleveSiel records, and ImporteElevesSiel stores these. DateControleAnnee and
 * AppartientAnneeSuivante tell whether the file belongs to a later school year, the case in which
 * ClotureAnneeScolaire writes the balances and moves the current year on. Field numbers come from
 * ChampsSiel, so one file must be handled with the same disposition from loading to reading.
 */
#include "core/finance/ImportEleves.h"

#include "core/model/CalculSolde.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_EleveClasse.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"
#include "core/model/Transaction.h"
#include "core/toolbox/ToolBox.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>

// Only the exact text "2" selects layout B; an empty value or " 2" gives layout A.
TDispositionSiel DispositionDuParametre(const QString &valeur)
{
    return valeur == QLatin1String("2") ? TDispositionSiel::B : TDispositionSiel::A;
}

// Field numbers count from 1, as champ expects. Each table is built once, on first use, and lives
// until the program ends, so callers may keep the reference.
const TChampsSiel &ChampsSiel(TDispositionSiel disposition)
{
    static const TChampsSiel a = [] {
        TChampsSiel c;
        c.Implantation = 2;
        // In layout A the same field serves as site filter and as CODE_IMPLANTATION; layout B has
        // two separate fields for them.
        c.Filtre = 2;
        c.DateControle = 17;
        c.Matricule = 3;
        c.Nom = 4;
        c.Prenom = 5;
        c.DateNaissance = 7;
        c.Adresse = 13;
        c.Numero = 14;
        c.CodePostal = 15;
        c.Localite = 16;
        c.Classe = 18;
        c.SousClasse = 19;
        c.NomResponsable = 23;
        c.PrenomResponsable = 24;
        c.NomResponsable2 = 35;
        c.PrenomResponsable2 = 36;
        c.Adresse2 = 42;
        c.Numero2 = 43;
        c.CodePostal2 = 44;
        c.Localite2 = 45;
        c.NumerosNettoyes = true;
        return c;
    }();
    static const TChampsSiel b = [] {
        TChampsSiel c;
        c.Filtre = 2;
        c.Implantation = 3;
        // This number makes ChargeFichierSiel drop the rows whose field 23 does not contain " M".
        c.Marqueur = 23;
        c.DateControle = 24;
        c.Matricule = 4;
        c.DateNaissance = 7;
        c.Nom = 11;
        c.Prenom = 12;
        c.Adresse = 14;
        c.Numero = 15;
        c.CodePostal = 17;
        c.Localite = 18;
        c.Classe = 27;
        c.SousClasse = 28;
        c.NomResponsable = 29;
        c.PrenomResponsable = 30;
        c.NomResponsable2 = 36;
        c.PrenomResponsable2 = 37;
        // Layout B gives no field numbers for a second address, and LitElevesSiel then leaves
        // AvecAdresse2 false.
        c.ClasseNettoyee = true;
        return c;
    }();
    return disposition == TDispositionSiel::B ? b : a;
}

namespace {
// A field the row does not reach reads as empty, as a short line of the
// export shows empty cells.
QString champ(const TLigneCsv &ligne, int numero)
{
    return numero >= 1 && numero <= ligne.Champs.size() ? ligne.Champs.at(numero - 1) : QString();
}

// Undoes the spreadsheet notation that forces a cell to be text: ="12" becomes 12.
QString sansEgalNiGuillemets(QString texte)
{
    texte.remove(QLatin1Char('"'));
    texte.remove(QLatin1Char('='));
    return texte;
}

QString nomFichier(const QString &chemin) { return QFileInfo(chemin).fileName(); }

QString lieu(const QString &chemin, int ligne, int numero, const QString &colonne)
{
    return QStringLiteral("Fichier « %1 », ligne %2, champ %3 (%4)")
        .arg(nomFichier(chemin))
        .arg(ligne)
        .arg(numero)
        .arg(colonne);
}

// A postcode is digits only, blanks around them allowed.
std::optional<int> codePostal(const QString &texte)
{
    // Nine digits at most, since 999999999 fits in a 32-bit int while a ten-digit number may not.
    const QString t = texte.trimmed();
    if (!IsDigitsOnly(t) || t.size() > 9)
        return std::nullopt;
    return t.toInt();
}
} // namespace

// Takes the first line as the header and filters the others. An unreadable or empty result from
// LitFichierCsv gives a file with only its path set. The kept rows still carry their own line
// number, so later messages point to the right place in the file even after rows were skipped.
TFichierSiel ChargeFichierSiel(const QString &chemin, TDispositionSiel disposition, const QString &filtre)
{
    TFichierSiel f;
    f.Chemin = chemin;
    QList<TLigneCsv> lignes = LitFichierCsv(chemin);
    if (lignes.isEmpty())
        return f;
    f.Entete = lignes.takeFirst().Champs;
    const TChampsSiel &c = ChampsSiel(disposition);
    f.Lignes.reserve(lignes.size());
    for (TLigneCsv &l : lignes) {
        // A blank line (often left at the end by a spreadsheet) holds no pupil.
        if (l.Champs.size() == 1 && l.Champs.first().trimmed().isEmpty())
            continue;
        // A row with an empty site passes any filter, and an empty filter lets every site through.
        const QString site = champ(l, c.Filtre);
        if (!filtre.isEmpty() && !site.isEmpty() && site != filtre)
            continue;
        if (c.Marqueur && !champ(l, c.Marqueur).contains(QLatin1String(" M")))
            continue;
        f.Lignes.append(std::move(l));
    }
    return f;
}

// Gives the width in characters of the text columns, under keys such as "ELEVES.NOM". Columns
// without a character length, such as numbers and dates, are left out, and LitElevesSiel does not
// check a column it cannot find here.
TLargeursColonnes LargeursColonnesEleves(const QSqlDatabase &db)
{
    TLargeursColonnes largeurs;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The names are trimmed because Firebird pads them with blanks in its system tables, and a
    // padded name would never match the keys looked up later.
    if (!q.exec(QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH "
                               "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                               "WHERE RF.RDB$RELATION_NAME IN ('ELEVES', 'ELEVES_CLASSES') "
                               "AND F.RDB$CHARACTER_LENGTH IS NOT NULL")))
        throw EImportEleves(QStringLiteral("La description des tables des élèves n'a pas pu être lue : ")
                            + q.lastError().text());
    while (q.next())
        largeurs.insert(q.value(0).toString() + QLatin1Char('.') + q.value(1).toString(), q.value(2).toInt());
    return largeurs;
}

// Turns "2024/09/01" into "01/09/2024" by moving the pieces. A text whose first slash is not at
// index 4, such as "01/09/2024", comes back unchanged; nothing here checks that the result is a
// real date.
QString ConvertitDate(const QString &texte)
{
    if (texte.size() == 10 && texte.indexOf(QLatin1Char('/')) == 4)
        return texte.mid(8, 2) + QLatin1Char('/') + texte.mid(5, 2) + QLatin1Char('/') + texte.left(4);
    return texte;
}

// Tries the compact form first, as in 20150903, and reads the text as 03/09/2015 only when
// ParseDateCompact throws.
QDate LitDateNaissance(const QString &texte)
{
    try {
        return ParseDateCompact(texte);
    } catch (const EScolaro &) {
        return ParseDateSlash(texte);
    }
}

// Returns only the rows without a fault and adds one message to anomalies for each fault found. A
// row is read to its end even after a fault, so that the user sees all its problems in one go. The
// caller has to look at anomalies to know that rows were left out.
std::vector<TEleveSiel> LitElevesSiel(const TFichierSiel &fichier, TDispositionSiel disposition,
                                      const TLargeursColonnes &largeurs, QStringList &anomalies)
{
    const TChampsSiel &c = ChampsSiel(disposition);
    std::vector<TEleveSiel> eleves;
    eleves.reserve(std::size_t(fichier.Lignes.size()));
    for (const TLigneCsv &l : fichier.Lignes) {
        bool bonne = true;
        // Reports the fault and marks the row as bad without leaving the loop; the row is dropped
        // at the end.
        auto refuse = [&](int numero, const QString &colonne, const QString &motif) {
            anomalies << lieu(fichier.Chemin, l.Ligne, numero, colonne) + QStringLiteral(" : ") + motif;
            bonne = false;
        };
        // A text of the row, checked against the width of the column it goes to.
        auto texte = [&](int numero, const QString &table, const QString &colonne, bool nettoye = false) {
            QString t = champ(l, numero);
            // Cleaned before it is measured, so that the quotes and equals sign do not count:
            // ="12" is two characters long, not five.
            if (nettoye)
                t = sansEgalNiGuillemets(t);
            // -1 stands for a column of unknown width, which skips the check. A text that is too
            // long is refused and never cut.
            const int largeur = largeurs.value(table + QLatin1Char('.') + colonne, -1);
            if (largeur >= 0 && t.size() > largeur)
                refuse(numero, colonne,
                       QStringLiteral("le texte a %1 caractères, la colonne %2 n'en admet que %3.")
                           .arg(t.size())
                           .arg(colonne)
                           .arg(largeur));
            return t;
        };
        const QString tableEleves = QStringLiteral("ELEVES");
        const QString classes = QStringLiteral("ELEVES_CLASSES");
        TEleveSiel e;
        e.Ligne = l.Ligne;
        e.MATRICULE = texte(c.Matricule, tableEleves, QStringLiteral("MATRICULE"));
        if (e.MATRICULE.isEmpty())
            refuse(c.Matricule, QStringLiteral("MATRICULE"), QStringLiteral("le matricule est vide."));
        e.NOM = texte(c.Nom, tableEleves, QStringLiteral("NOM"));
        e.PRENOM = texte(c.Prenom, tableEleves, QStringLiteral("PRENOM"));
        const QString naissance = champ(l, c.DateNaissance);
        e.DATE_NAISSANCE = LitDateNaissance(naissance);
        if (!e.DATE_NAISSANCE.isValid())
            refuse(c.DateNaissance, QStringLiteral("DATE_NAISSANCE"),
                   QStringLiteral("« %1 » n'est pas une date de naissance (aaaammjj ou jj/mm/aaaa).").arg(naissance));
        e.ADRESSE = texte(c.Adresse, tableEleves, QStringLiteral("ADRESSE"));
        e.NUMERO = texte(c.Numero, tableEleves, QStringLiteral("NUMERO"), c.NumerosNettoyes);
        const QString cp = champ(l, c.CodePostal);
        // An empty postcode and an unreadable one are both refused, each with its own message.
        // This is stricter than for the second address, where either becomes 0.
        if (const std::optional<int> v = codePostal(cp))
            e.CODE_POSTAL = *v;
        else if (cp.trimmed().isEmpty())
            refuse(c.CodePostal, QStringLiteral("CODE_POSTAL"), QStringLiteral("le code postal est vide."));
        else
            refuse(c.CodePostal, QStringLiteral("CODE_POSTAL"),
                   QStringLiteral("« %1 » n'est pas un code postal (un nombre entier).").arg(cp));
        e.LOCALITE = texte(c.Localite, tableEleves, QStringLiteral("LOCALITE"));
        e.NOM_RESPONSABLE = texte(c.NomResponsable, tableEleves, QStringLiteral("NOM_RESPONSABLE"));
        e.PRENOM_RESPONSABLE = texte(c.PrenomResponsable, tableEleves, QStringLiteral("PRENOM_RESPONSABLE"));
        e.NOM_RESPONSABLE2 = texte(c.NomResponsable2, tableEleves, QStringLiteral("NOM_RESPONSABLE2"));
        e.PRENOM_RESPONSABLE2 = texte(c.PrenomResponsable2, tableEleves, QStringLiteral("PRENOM_RESPONSABLE2"));
        // Tells ImporteElevesSiel whether the layout has a second address at all, which is
        // different from having one that is blank.
        e.AvecAdresse2 = c.Adresse2 != 0;
        if (e.AvecAdresse2) {
            e.ADRESSE2 = texte(c.Adresse2, tableEleves, QStringLiteral("ADRESSE2"));
            e.NUMERO2 = texte(c.Numero2, tableEleves, QStringLiteral("NUMERO2"), c.NumerosNettoyes);
            // The second postcode is often left blank or written as a text:
            // it then counts as none.
            e.CODE_POSTAL2 = codePostal(champ(l, c.CodePostal2)).value_or(0);
            e.LOCALITE2 = texte(c.Localite2, tableEleves, QStringLiteral("LOCALITE2"));
        }
        e.CLASSE = texte(c.Classe, classes, QStringLiteral("CLASSE"), c.ClasseNettoyee);
        e.SOUS_CLASSE = texte(c.SousClasse, classes, QStringLiteral("SOUS_CLASSE"));
        e.CODE_IMPLANTATION = texte(c.Implantation, classes, QStringLiteral("CODE_IMPLANTATION"));
        if (bonne)
            eleves.push_back(std::move(e));
    }
    return eleves;
}

// Reads the date of the first kept row only, as a sample for the whole file. No value means that
// the file is too short to judge; a date that cannot be read throws, so that the year check is not
// skipped unnoticed.
std::optional<QDate> DateControleAnnee(const TFichierSiel &fichier, TDispositionSiel disposition)
{
    // The added 1 counts the header, which ChargeFichierSiel has taken off: 9 kept rows count as
    // 10 lines.
    if (fichier.Lignes.size() + 1 < LIGNES_MIN_CONTROLE_ANNEE)
        return std::nullopt;
    const TChampsSiel &c = ChampsSiel(disposition);
    const TLigneCsv &premiere = fichier.Lignes.first();
    const QString texte = champ(premiere, c.DateControle);
    const QDate d = ParseDateSlash(ConvertitDate(texte));
    if (!d.isValid())
        throw EImportEleves(lieu(fichier.Chemin, premiere.Ligne, c.DateControle, QStringLiteral("date"))
                            + QStringLiteral(" : « %1 » n'est pas une date (aaaa/mm/jj ou jj/mm/aaaa) ; "
                                             "l'année scolaire du fichier ne peut pas être vérifiée.")
                                  .arg(texte));
    return d;
}

// A school year is named by its first calendar year and runs to 30 June of the next. For 2024, 30
// June 2025 still belongs to it and 1 July 2025 does not.
bool AppartientAnneeSuivante(const QDate &date, int anneeScolaire)
{
    return date > QDate(anneeScolaire + 1, 6, 30);
}

QString QuestionCloture(int anneeScolaire)
{
    return QStringLiteral("Votre fichiel SIEL contient des élèves d'une nouvelle année scolaire.\n"
                          "Voulez-vous clôturer l'année scolaire %1-%2 ?")
        .arg(anneeScolaire)
        .arg(anneeScolaire + 1);
}

QString RefusClotureAutreAnnee(int anneeCourante, int anneeChargee)
{
    return QStringLiteral("Votre fichier SIEL contient des élèves d'une nouvelle année scolaire, mais l'année "
                          "chargée est %1-%2.\nChargez l'année scolaire en cours (%3-%4) pour pouvoir la clôturer, "
                          "puis recommencez l'étape 1.")
        .arg(anneeChargee)
        .arg(anneeChargee + 1)
        .arg(anneeCourante)
        .arg(anneeCourante + 1);
}

// Works out three balances for each loaded pupil: fees alone, services alone, and both together.
// The two flags of CalculSolde select fees and services, in that order. Without loaded pupils the
// result is empty.
std::vector<TBalanceEleve> CalculeBalances(TGlobalVar &g)
{
    std::vector<TBalanceEleve> balances;
    if (!g.Eleves)
        return balances;
    TEleves &eleves = *g.Eleves;
    balances.reserve(std::size_t(eleves.Count()));
    for (int i = 0; i < eleves.Count(); ++i) {
        TEleve *e = eleves.DonneEleve(i);
        const TSoldeEleve solde = SoldeEleve(*e);
        TBalanceEleve b;
        b.EleveId = e->ID;
        b.TotFrais = solde.CalculSolde(true, false);
        b.TotService = solde.CalculSolde(false, true);
        b.Total = solde.CalculSolde(true, true);
        balances.push_back(b);
    }
    return balances;
}

namespace {
QString echecCloture(int annee)
{
    return QStringLiteral("L'année scolaire %1-%2 n'a pas été clôturée : ").arg(annee).arg(annee + 1);
}
} // namespace

// Writes one BALANCE row per loaded pupil and raises the school year setting by one in the same
// transaction, so that neither is stored without the other. The balances come from the pupils in
// memory, which is why the loaded year must be the current one. Failures handled here reach the
// caller as EClotureAnnee, with memory put back to the old year.
void ClotureAnneeScolaire(TGlobalVar &g, const QSqlDatabase &db)
{
    const int annee = g.AnneeScolaire;
    const int chargee = g.Eleves ? g.Eleves->AnneeScolaire : 0;
    if (chargee != annee)
        throw EClotureAnnee(RefusClotureAutreAnnee(annee, chargee));
    if (!g.Parametres)
        throw EClotureAnnee(echecCloture(annee) + QStringLiteral("les paramètres ne sont pas chargés."));

    // The balances read the pupils' fee lines: all of them are computed
    // before the transaction begins, which then only writes.
    const std::vector<TBalanceEleve> balances = CalculeBalances(g);

    int premiereCle = 0;
    // Without pupils no key is asked for and no row is written, but the year still moves on.
    if (!balances.empty()) {
        const int derniere = GetNextCounters(QStringLiteral("BALANCE"), int(balances.size()));
        // The counter has told the user why.
        if (derniere < 0)
            throw EClotureAnnee(echecCloture(annee)
                                + QStringLiteral("le compteur BALANCE n'a pas donné de numéro."));
        // The counter gives the last number of the reserved block. For 3 balances and an answer of
        // 12, the keys are 10, 11 and 12.
        premiereCle = derniere - int(balances.size()) + 1;
    }

    TParametres &parametres = *g.Parametres;
    // The setting's text and state are copied before anything changes, because the handler below
    // needs them. Whether it existed is noted too, since FixeValeur may have to create it.
    TParametre *reglage = parametres.TrouveParametre(PARAM_ANNEE_SCOLAIRE);
    const bool existait = reglage != nullptr;
    const QString ancienneValeur = existait ? reglage->VALEUR : QString();
    const quint8 ancienEtat = existait ? reglage->State : STATE_UNCHANGED;
    const QString nouvelleValeur = QString::number(annee + 1);
    try {
        // Declared inside the try block, so that its destructor has already run when the handler
        // starts to repair the memory.
        TTransaction transaction(db);
        TQueryInternal insertion(db);
        if (!insertion.prepare(QStringLiteral("INSERT INTO BALANCE (BALANCE_ID, ELEVE_ID, ANNEE_SCOLAIRE, "
                                              "TOT_SERVICE, TOT_FRAIS, TOTAL) VALUES (?, ?, ?, ?, ?, ?)")))
            throw EDistributor(insertion.lastError().text());
        for (std::size_t i = 0; i < balances.size(); ++i) {
            const TBalanceEleve &b = balances[i];
            insertion.bindValue(0, premiereCle + int(i));
            insertion.bindValue(1, b.EleveId);
            insertion.bindValue(2, annee);
            insertion.bindValue(3, b.TotService.ToSql());
            insertion.bindValue(4, b.TotFrais.ToSql());
            insertion.bindValue(5, b.Total.ToSql());
            if (!insertion.exec()) {
                const QSqlError e = insertion.lastError();
                // Firebird's code for a duplicate key. It gets its own message because the likely
                // cause is that the year was already closed elsewhere.
                if (e.nativeErrorCode() == QLatin1String("-803"))
                    throw EDistributor(QStringLiteral("l'élève n° %1 a déjà une balance pour cette année (la "
                                                      "clôture a-t-elle déjà été faite sur un autre poste ?).")
                                           .arg(b.EleveId));
                throw EDistributor(e.text());
            }
        }
        insertion.finish();
        parametres.FixeValeur(PARAM_ANNEE_SCOLAIRE, nouvelleValeur);
        parametres.Save();
        transaction.Commit();
    } catch (const EScolaro &e) {
        // The rollback has put the setting's bookkeeping back; its text and
        // state go back too, so that memory shows the stored year.
        if (TParametre *p = parametres.TrouveParametre(PARAM_ANNEE_SCOLAIRE)) {
            if (existait) {
                p->VALEUR = ancienneValeur;
                p->State = ancienEtat;
            } else {
                parametres.Detach(p);
                delete p;
            }
        }
        parametres.ReleaseStatements();
        // A conflict on saving means that another workstation changed the setting first, so the
        // message says so before giving the detail.
        if (dynamic_cast<const EConflit *>(&e))
            throw EClotureAnnee(echecCloture(annee)
                                + QStringLiteral("l'année scolaire en cours a été changée sur un autre poste. ")
                                + e.Message());
        throw EClotureAnnee(echecCloture(annee) + e.Message());
    }
    parametres.ReleaseStatements();
    // Changed only after the commit. The loaded pupils stay on the old year, so a second call is
    // refused until those of the new year are loaded: after closing 2024, the current year is 2025
    // and the loaded one still 2024.
    g.AnneeScolaire = annee + 1;
}

// Matches each record to a stored pupil by MATRICULE, updates or creates that pupil, then assigns
// the class for annee. Pupils are saved one by one, because the class assignment needs the pupil's
// ID. The first failure stops the import with a message naming the line, and the counts are then
// not returned.
TResultatImportEleves ImporteElevesSiel(const std::vector<TEleveSiel> &eleves, int annee, const QSqlDatabase &db,
                                        const std::function<void(int)> &progression)
{
    TResultatImportEleves resultat;
    // Every pupil of every year with every class assignment: a pupil comes
    // back from an earlier year under the same MATRICULE.
    TEleves tous(0, db);
    QHash<QString, TEleve *> parMatricule;
    parMatricule.reserve(tous.Count() + int(eleves.size()));
    for (int i = 0; i < tous.Count(); ++i) {
        TEleve *e = tous.DonneEleve(i);
        // If several stored pupils share a MATRICULE, the first one in the collection is the one
        // updated.
        if (!parMatricule.contains(e->MATRICULE))
            parMatricule.insert(e->MATRICULE, e);
    }
    int faits = 0;
    for (const TEleveSiel &s : eleves) {
        auto echec = [&](const QString &motif) {
            return EImportEleves(QStringLiteral("L'élève de la ligne %1 (matricule « %2 ») n'a pas été enregistré : %3")
                                     .arg(s.Ligne)
                                     .arg(s.MATRICULE, motif));
        };
        TEleve *e = parMatricule.value(s.MATRICULE);
        const bool nouveau = e == nullptr;
        // Owns a new pupil until AjouteEleve takes it over; e stays a plain pointer to the same
        // object and is still used after the release.
        std::unique_ptr<TEleve> cree;
        if (nouveau) {
            cree = std::make_unique<TEleve>();
            e = cree.get();
        }
        e->MATRICULE = s.MATRICULE;
        e->NOM = s.NOM;
        e->PRENOM = s.PRENOM;
        e->DATE_NAISSANCE = s.DATE_NAISSANCE;
        e->ADRESSE = s.ADRESSE;
        e->NUMERO = s.NUMERO;
        e->CODE_POSTAL = s.CODE_POSTAL;
        e->LOCALITE = s.LOCALITE;
        e->NOM_RESPONSABLE = s.NOM_RESPONSABLE;
        e->PRENOM_RESPONSABLE = s.PRENOM_RESPONSABLE;
        e->NOM_RESPONSABLE2 = s.NOM_RESPONSABLE2;
        e->PRENOM_RESPONSABLE2 = s.PRENOM_RESPONSABLE2;
        // With a layout that has no second address, the one already stored is kept. With a layout
        // that has one, blank fields do overwrite it.
        if (s.AvecAdresse2) {
            e->ADRESSE2 = s.ADRESSE2;
            e->NUMERO2 = s.NUMERO2;
            e->CODE_POSTAL2 = s.CODE_POSTAL2;
            e->LOCALITE2 = s.LOCALITE2;
        }
        // The pupil's own class columns follow the latest import, so that the
        // same file imported again writes the same row.
        e->CLASSE = s.CLASSE;
        e->SOUS_CLASSE = s.SOUS_CLASSE;
        e->CODE_IMPLANTATION = s.CODE_IMPLANTATION;
        tous.AjouteEleve(cree ? cree.release() : e);
        try {
            tous.Save();
        } catch (const EScolaro &x) {
            throw echec(x.Message());
        }
        // No key from the counter (the user has been told): nothing was stored.
        if (e->ID < 1)
            throw echec(QStringLiteral("le compteur ELEVES n'a pas donné de numéro."));
        if (nouveau) {
            // Added at once, so that a second row with the same MATRICULE updates this pupil
            // instead of creating another, and counts under MisAJour.
            parMatricule.insert(e->MATRICULE, e);
            ++resultat.Crees;
        } else {
            ++resultat.MisAJour;
        }
        try {
            const TEleveClasse *a = tous.AffecteClasse(e->ID, s.CLASSE, s.SOUS_CLASSE, s.CODE_IMPLANTATION, annee);
            if (!a || a->ID < 1)
                throw echec(QStringLiteral("le compteur ELEVES_CLASSES n'a pas donné de numéro pour sa classe."));
        } catch (const EImportEleves &) {
            throw;
        } catch (const EScolaro &x) {
            throw echec(QStringLiteral("sa classe : ") + x.Message());
        }
        // Counted only once both the pupil and the class are stored, so progression receives 1, 2,
        // 3 and so on up to the number of records. The callback may be left empty.
        ++faits;
        if (progression)
            progression(faits);
    }
    return resultat;
}
