/*
 * Works out what pupils owe or have in credit, prepares the titles and CSV rows of those lists,
 * and carries balances into the next school year. A negative balance is money owed; the lists hold
 * positive amounts in both cases. SoldeImpayes gives one pupil's balance for the chosen period,
 * ListeImpayes gathers the debtors, and the exports turn a finished list into rows. ReporteSoldes
 * is the part that writes to the database: two opposite lines per pupil, in one transaction for
 * each pupil.
 */
#include "core/model/Recapitulatif.h"

#include "core/model/CalculSolde.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Transaction.h"
#include "core/toolbox/FichierCsv.h"
#include "core/toolbox/ToolBox.h"

#include <memory>

// The months in school order, September to June, without July and August. An IndexMois is a
// position in this list and not a month number: index 4 is January. The label lists follow the
// same order, so one index serves them all.
const QVector<int> &MoisRecapitulatif()
{
    static const QVector<int> mois{9, 10, 11, 12, 1, 2, 3, 4, 5, 6};
    return mois;
}

QStringList LibellesMoisRecapitulatif()
{
    QStringList l;
    for (int m : MoisRecapitulatif())
        l << FrenchMonthNameCapitalized(m);
    return l;
}

QStringList LibellesJusquauMois()
{
    QStringList l;
    for (int m : MoisRecapitulatif())
        l << QStringLiteral("1er ") + FrenchMonthName(m);
    return l;
}

// An invalid date gives -1, which indexValide refuses.
int IndexMoisDuJour(const QDate &aujourdhui)
{
    return aujourdhui.isValid() ? IndexOfInteger(aujourdhui.month(), MoisRecapitulatif()) : -1;
}

namespace {
// Must be checked before MoisRecapitulatif().at(), which requires an index inside the list.
bool indexValide(int i) { return i >= 0 && i < MoisRecapitulatif().size(); }
} // namespace

// The result keeps the sign of the balance, so a debt is negative. A period with an index outside
// the months gives 0. A pupil without an Owner is computed with year 0 and without provision mode.
TMoney SoldeImpayes(TEleve &eleve, const TOptionsImpayes &o)
{
    const int annee = eleve.Owner ? eleve.Owner->AnneeScolaire : 0;
    const bool provision = eleve.Owner && eleve.Owner->ModeProvision;
    switch (o.Periode) {
    case TPeriodeImpayes::AnneeScolaire:
        return SoldeEleve(eleve).CalculSolde(o.Frais, o.Services);
    case TPeriodeImpayes::JusquAu: {
        if (!indexValide(o.IndexMois))
            return {};
        const TSoldeEleve s = SoldeEleve(eleve);
        // The year balance less every month from the chosen one to June: what
        // stands before the 1st of the chosen month.
        TMoney b = s.CalculSolde(o.Frais, o.Services);
        // The chosen month itself is subtracted too. With index 4, January to June are removed: a
        // year balance of -100 whose months from January on add up to -60 leaves -40 due before 1
        // January.
        for (int k = o.IndexMois; k < MoisRecapitulatif().size(); ++k)
            b -= s.CalculSoldeMois(MoisRecapitulatif().at(k), annee, o.Frais, o.Services);
        return b;
    }
    case TPeriodeImpayes::MoisDe:
        if (!indexValide(o.IndexMois))
            return {};
        // In provision mode the balance is not split by month: the chosen month must be valid, but
        // the result is the whole year's balance.
        if (provision)
            return SoldeEleve(eleve).CalculSolde(o.Frais, o.Services);
        return SoldeEleve(eleve).CalculSoldeMois(MoisRecapitulatif().at(o.IndexMois), annee, o.Frais, o.Services);
    }
    return {};
}

TListeSoldes ListeImpayes(TEleves &eleves, const TOptionsImpayes &options)
{
    TListeSoldes liste;
    // The index counts only for the two monthly periods; the annual list ignores it. A wrong index
    // gives an empty list without going through the pupils.
    if (options.Periode != TPeriodeImpayes::AnneeScolaire && !indexValide(options.IndexMois))
        return liste;
    for (int i = 0; i < eleves.Count(); ++i) {
        TEleve *e = eleves.DonneEleve(i);
        const TMoney b = SoldeImpayes(*e, options);
        // Strictly negative, so a settled pupil is left out. The sign is turned here: a balance of
        // -25 is listed and totalled as 25. The line keeps a pointer to the pupil, so the list
        // must not outlive eleves.
        if (b < TMoney()) {
            liste.Lignes.push_back({e, -b});
            liste.Total += -b;
        }
    }
    return liste;
}

// Always works on the whole year, with no period to choose. A balance of 0 appears neither here
// nor among the unpaid ones.
TListeSoldes ListeBalancesPositives(TEleves &eleves, bool frais, bool services)
{
    TListeSoldes liste;
    for (int i = 0; i < eleves.Count(); ++i) {
        TEleve *e = eleves.DonneEleve(i);
        const TMoney b = SoldeEleve(*e).CalculSolde(frais, services);
        if (b > TMoney()) {
            liste.Lignes.push_back({e, b});
            liste.Total += b;
        }
    }
    return liste;
}

QString MontantRecapitulatif(TMoney montant) { return FormatMoneyNoSign(montant); }

namespace {
QString textePartie(bool frais, bool services)
{
    if (frais && services)
        return QStringLiteral("services et frais");
    if (frais)
        return QStringLiteral("frais");
    if (services)
        return QStringLiteral("services");
    return QString();
}
} // namespace

QString TitreImpayes(bool frais, bool services)
{
    QString titre = QStringLiteral("Liste des ");
    if (frais || services)
        titre += textePartie(frais, services) + QStringLiteral(" impayés");
    return titre;
}

QString SousTitreImpayes(const TOptionsImpayes &o)
{
    switch (o.Periode) {
    case TPeriodeImpayes::MoisDe:
        if (!indexValide(o.IndexMois))
            return QStringLiteral("Relevé ");
        return QStringLiteral("Relevé du mois de ") + FrenchMonthName(MoisRecapitulatif().at(o.IndexMois));
    case TPeriodeImpayes::AnneeScolaire:
        return QStringLiteral("Relevé annuel");
    case TPeriodeImpayes::JusquAu:
        // Names only what is claimed, fees or services or both; the cut-off month is not part of
        // this text.
        return textePartie(o.Frais, o.Services);
    }
    return QString();
}

QString TitreBalancesPositives() { return QStringLiteral("Liste des balances positives"); }

// The settings are read through the callback, so the result depends only on what the caller
// supplies. The site name is added in brackets only when it is set, and a loaded year of 2023
// gives "2023-2024".
QList<QPair<QString, QString>> VariablesRapportStatistiques(const std::function<QString(int)> &parametre,
                                                            int anneeChargee)
{
    QString ecole = parametre(PARAM_ECOLE_NOM);
    const QString implantation = parametre(PARAM_IMPLANTATION_NOM);
    if (!implantation.isEmpty())
        ecole += QStringLiteral(" (") + implantation + QLatin1Char(')');
    return {
        {QStringLiteral("NomEcole"), ecole},
        {QStringLiteral("AnneeScolaire"), QStringLiteral("%1-%2").arg(anneeChargee).arg(anneeChargee + 1)},
        {QStringLiteral("AdresseEcole"), parametre(PARAM_ECOLE_ADRESSE)},
        {QStringLiteral("CPEcole"), parametre(PARAM_ECOLE_CODE_POSTAL)},
        {QStringLiteral("LocaliteEcole"), parametre(PARAM_ECOLE_LOCALITE)},
        {QStringLiteral("TelEcole"), parametre(PARAM_ECOLE_TELEPHONE)},
    };
}

// ------------------------------------------------------------------ exports

namespace {
// Name, first name, address, postal code and town of the person responsible:
// the first one unless that one's name is blank.
QStringList responsable(const TEleve &e)
{
    // All five fields come from the same person, so a first person with a name but no address does
    // not borrow the second one's. Both branches must return five fields in this order to stay
    // under their headings.
    if (!e.NOM_RESPONSABLE.trimmed().isEmpty())
        return {e.NOM_RESPONSABLE, e.PRENOM_RESPONSABLE, e.ADRESSE, QString::number(e.CODE_POSTAL), e.LOCALITE};
    return {e.NOM_RESPONSABLE2, e.PRENOM_RESPONSABLE2, e.ADRESSE2, QString::number(e.CODE_POSTAL2), e.LOCALITE2};
}

QList<QStringList> lignesExport(const TListeSoldes &liste, bool avecCompte)
{
    QList<QStringList> lignes;
    // The headings and the rows below are built separately and must keep the same order. With
    // avecCompte, the account number is the sixth column in both, between the amount and the
    // person responsible.
    lignes << (avecCompte ? QStringList{QStringLiteral("Matricule"), QStringLiteral("Nom"), QStringLiteral("Prénom"),
                                         QStringLiteral("Classe"), QStringLiteral("Montant"),
                                         QStringLiteral("Numéro de compte"), QStringLiteral("Nom du responsable"),
                                         QStringLiteral("Prénom du responsable"), QStringLiteral("Adresse"),
                                         QStringLiteral("Code postal"), QStringLiteral("Localite")}
                          : QStringList{QStringLiteral("Matricule"), QStringLiteral("Nom"), QStringLiteral("Prénom"),
                                        QStringLiteral("Classe"), QStringLiteral("Montant"),
                                        QStringLiteral("Nom du responsable"), QStringLiteral("Prénom du responsable"),
                                        QStringLiteral("Adresse"), QStringLiteral("Code postal"),
                                        QStringLiteral("Localite")});
    for (const TLigneSolde &l : liste.Lignes) {
        const TEleve &e = *l.Eleve;
        QStringList champs{e.MATRICULE, e.NOM, e.PRENOM, e.CLASSE, MontantRecapitulatif(l.Montant)};
        if (avecCompte)
            champs << e.NUM_COMPTE;
        champs << responsable(e);
        lignes << champs;
    }
    return lignes;
}
} // namespace

QList<QStringList> LignesExportImpayes(const TListeSoldes &liste) { return lignesExport(liste, false); }
QList<QStringList> LignesExportBalancesPositives(const TListeSoldes &liste) { return lignesExport(liste, true); }

void ExporteImpayes(const QString &fichier, const TListeSoldes &liste)
{
    EcritFichierCsv(fichier, LignesExportImpayes(liste));
}

void ExporteBalancesPositives(const QString &fichier, const TListeSoldes &liste)
{
    EcritFichierCsv(fichier, LignesExportBalancesPositives(liste));
}

// --------------------------------------------------------------- carry-over

namespace {
// The stored lines of a pupil as this workstation read them: their number and sum.
struct TEmpreinte
{
    int Nombre = 0;
    TMoney Somme;
    // Both values must agree: the number alone would miss a changed amount, and the sum alone
    // would miss added lines that cancel each other out.
    bool operator==(const TEmpreinte &) const = default;
};

TEmpreinte empreinteMemoire(const TAllFraisEleve &frais)
{
    TEmpreinte e;
    // A line with ID -1 has never been stored, so the database cannot count it. Deleted lines that
    // have a key are counted because the collection still holds them as removals to be saved.
    // Three stored lines, one of them deleted here, plus one new line still count as 3.
    auto compte = [&e](const TBaseObject *b) {
        if (b->ID == -1)
            return;
        ++e.Nombre;
        e.Somme += static_cast<const TFraisEleve *>(b)->MONTANT_VERSE;
    };
    for (const TBaseObject *b : frais.Items())
        compte(b);
    for (const TBaseObject *b : frais.Deleted())
        compte(b);
    return e;
}

TEmpreinte empreinteBase(const QSqlDatabase &db, int eleveId, int annee)
{
    TQueryInternal q(db);
    q.Execute(QStringLiteral("SELECT COUNT(*), SUM(MONTANT_VERSE) FROM FRAIS_ELEVE "
                             "WHERE ELEVE_ID = ? AND ANNEE_SCOLAIRE = ?"),
              {eleveId, annee});
    TEmpreinte e;
    // With no matching row, COUNT gives 0 and SUM gives NULL, which FromSql reads as 0; this
    // equals the fingerprint of an empty collection.
    if (q.next()) {
        e.Nombre = q.value(0).toInt();
        e.Somme = TMoney::FromSql(q.value(1));
    }
    return e;
}

// A line tied to no catalogue fee and no payment group (both ids are 0), so the remark is what
// tells where the amount comes from. The caller receives a bare pointer and must hand it to a
// collection.
TFraisEleve *ligneLibre(const QString &remarque, TMoney montant, int mois, int famille)
{
    auto *l = new TFraisEleve;
    l->LISTEFRAIS_ID = 0;
    l->GROUPE_FRAIS_ID = 0;
    l->REMARQUE = remarque;
    l->MONTANT_VERSE = montant;
    l->MOIS = mois;
    l->TYPE_FAMILLE_FRAIS = famille;
    return l;
}

// Takes a line back out of its collection and frees it, when it is still there.
void retire(TAllFraisEleve *frais, TFraisEleve *&ligne)
{
    // The pointer is null when the failure came before the line was added, and the line may
    // already have left the collection. Only a line still held is detached and then deleted, so it
    // is not freed twice; the caller's pointer is cleared in each case.
    if (frais && ligne && frais->Contains(ligne)) {
        frais->Detach(ligne);
        delete ligne;
    }
    ligne = nullptr;
}

QString annees(int n) { return QStringLiteral("%1-%2").arg(n).arg(n + 1); }
} // namespace

// Carries each pupil's full balance, fees and services, from year n to year n + 1. Pupils are
// independent: each has its own transaction, and the first failure ends the run with an exception
// while those already committed stay carried. The counts are returned only when the run reaches
// its end.
TResultatReport ReporteSoldes(TEleves &eleves, const std::vector<TEleve *> &aReporter, TSensReport sens,
                              int typePaiement)
{
    const int n = eleves.AnneeScolaire;
    const int g = n + 1;
    const QSqlDatabase db = eleves.Base();
    const bool positifs = sens == TSensReport::SoldesPositifs;
    const QString versG = (positifs ? QStringLiteral("Transfert de l'année scolaire ")
                                    : QStringLiteral("Report de l'année scolaire ")) + annees(n);
    const QString versN = (positifs ? QStringLiteral("Transfert vers l'année scolaire ")
                                    : QStringLiteral("Report vers l'année scolaire ")) + annees(g);

    TResultatReport resultat;
    // Lives for this call only: the pupils and fee lines of year g reached through it must not be
    // kept afterwards.
    TEleves suivants(g, db);
    for (TEleve *q : aReporter) {
        const TMoney b = SoldeEleve(*q).CalculSolde(true, true);
        // The test is strict in both directions, so a balance of 0 is ignored whichever way is
        // asked, as is a balance of the other sign.
        if (positifs ? !(b > TMoney()) : !(b < TMoney())) {
            ++resultat.Ignores;
            continue;
        }
        // The pupil is matched by ID in the next year. One who is not there is counted as absent
        // and nothing is written, not even in year n.
        TEleve *qg = suivants.TrouveEleve(q->ID);
        if (!qg) {
            ++resultat.Absents;
            continue;
        }
        TAllFraisEleve *fraisN = q->DonneFrais();
        TAllFraisEleve *fraisG = qg->DonneFrais();
        // Declared outside the try so that the catch block can still reach and remove them.
        TFraisEleve *ligneG = nullptr;
        TFraisEleve *ligneN = nullptr;
        const QString eleve = q->DonneNomPrenom();
        try {
            // Declared inside the try so that unwinding destroys it before the catch block runs;
            // the removal of the lines there relies on the rollback being done.
            TTransaction transaction(db);
            transaction.Enrole(*fraisN);
            transaction.Enrole(*fraisG);
            // The balance was worked out from the lines read when the year was
            // loaded: carried from lines another workstation has changed since
            // (a payment booked, the pupil already carried there), it would be wrong.
            if (!(empreinteBase(db, q->ID, n) == empreinteMemoire(*fraisN)))
                throw EDistributor(QStringLiteral(
                    "Les paiements de %1 ont été modifiés sur un autre poste depuis le chargement de l'année "
                    "scolaire. Veuillez recharger l'année scolaire puis relancer le transfert.")
                                       .arg(eleve));
            // The two lines mirror each other: a balance of -50 puts -50 in September, the first
            // month of year g, and +50 in June, the last listed month of year n. Both are saved
            // before the commit, so neither can be stored without the other.
            ligneG = fraisG->AjouteLigne(ligneLibre(versG, b, 9, typePaiement));
            fraisG->Save();
            ligneN = fraisN->AjouteLigne(ligneLibre(versN, -b, 6, typePaiement));
            fraisN->Save();
            // A line the counter gave no key to is still waiting: the pupil is not carried.
            for (const TFraisEleve *l : {ligneG, ligneN})
                if (l->ID == -1 || l->State != STATE_UNCHANGED)
                    throw EDistributor(QStringLiteral("Une ligne de frais n'a pas reçu de numéro."));
            // Comes last, once both lines have a key and are marked unchanged; anything thrown
            // earlier leaves the pupil as before.
            transaction.Commit();
        } catch (const std::exception &e) {
            // Rolled back when the transaction went out of scope: neither line
            // is stored, so neither stays in memory.
            retire(fraisG, ligneG);
            retire(fraisN, ligneN);
            // The program's own exceptions carry their text as a QString; for others, what() is
            // read as UTF-8.
            const auto *es = dynamic_cast<const EScolaro *>(&e);
            const QString cause = es ? es->Message() : QString::fromUtf8(e.what());
            throw EDistributor(QStringLiteral("Le transfert du solde de %1 n'a pas pu être enregistré : %2\n"
                                              "Les élèves précédents ont été transférés ; %1 ne l'a pas été. "
                                              "Un nouveau transfert reprendra les élèves restants.")
                                   .arg(eleve, cause));
        }
        // Reached only after the commit, so a pupil whose transfer failed is never counted.
        ++resultat.Reportes;
    }
    return resultat;
}
