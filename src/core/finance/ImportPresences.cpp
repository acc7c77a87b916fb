/*
 * Imports care, meal and study readings in two steps. Step 1 takes a ";"-separated file from a
 * barcode scanner, an FTP server or a chosen path, decodes it and sorts its lines into accepted
 * readings and anomalies; nothing is stored yet, and one unreadable line refuses the whole file.
 * CorrigeAnomalie may then move an anomaly to the accepted readings. Step 2, Memorise, runs once
 * per successful step 1: it hands the accepted readings to the loaded year, saves them in one
 * block, and archives the file or deletes it at its source only when each reading is found stored.
 * m_etape2 links the two steps.
 */
#include "core/finance/ImportPresences.h"

#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Implantation.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Classe_TarifGarderie.h"
#include "core/model/Kalistra_Global.h"
#include "core/model/ReleveServices.h"
#include "core/platform/ConfigInstallation.h"
#include "core/platform/Horloge.h"
#include "core/platform/Interaction.h"
#include "core/platform/RAPI.h"
#include "core/platform/RAPI2.h"
#include "core/toolbox/ToolBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace {

// A care reading scanned as an exit at or before this time is the pupil's arrival.
constexpr THeure ONZE_HEURES = THeure::FromHMS(11, 0);
// The flat-rate care reading enters one ten-thousandth of a day after its meal,
// so that it is not taken for the meal reading itself.
constexpr THeure DECALAGE_FORFAIT = THeure::FromUnits(THeure::ParJour / 10000);

// Fields needed on a line, in this order: pupil code, type, date, time, direction. Fields after
// the fifth are ignored.
constexpr int NB_CHAMPS = 5;

// Makes file content fit to be quoted in a message: a tab, for instance, comes out as \x09, and
// accented letters pass unchanged.
QString nomAffiche(const QString &texte)
{
    // Control characters shown as codes, so that a message stays on its line.
    QString r;
    for (const QChar c : texte)
        if (c.category() == QChar::Other_Control || c.unicode() == 0x7F)
            r += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            r += c;
    return r;
}

EImportPresences ligneIllisible(const TFichierPresences &f, int index, const QString &raison)
{
    return EImportPresences(QStringLiteral("Ligne %1 du fichier « %2 » illisible : %3")
                                .arg(QString::number(index + 1), QDir::toNativeSeparators(f.Chemin), raison));
}

// Accepts surrounding spaces and one leading sign, as in " 4" or "+2". An empty text, a sign alone
// or a number too large for an int returns false. Callers must not use valeur after a false.
bool litEntier(const QString &texte, int &valeur)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return false;
    for (int i = 0; i < t.size(); ++i)
        if (!t.at(i).isDigit() && !(i == 0 && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))))
            return false;
    bool ok = false;
    valeur = t.toInt(&ok, 10);
    return ok;
}

QString heureAffichee(THeure h) { return h.ToText(); }

// A range test: it holds only while the type constants from RELEVE_GARDERIE to RELEVE_ETUDE follow
// one another without a foreign value between them.
bool typeConnu(int type)
{
    return type >= RELEVE_GARDERIE && type <= RELEVE_ETUDE;
}


// Turns a reading into a display row. A zero time stands for "no time" and is left blank, unless
// entreeMemeNulle asks for the arrival to be shown even at midnight. A null eleve leaves the
// pupil's columns empty.
TLigneReleve ligneDuReleve(const TPresence &p, const TEleve *eleve, bool entreeMemeNulle)
{
    TLigneReleve l;
    if (eleve) {
        l.Nom = eleve->DonneNomPrenom();
        l.Classe = eleve->DonneLibelleClasse();
        l.Matricule = eleve->DonneMatriculeSansTiret();
    }
    l.Date = FormatDayMonthWithWeekday(p.DATE_RELEVE);
    l.Type = LibelleTypeReleve(p.TYPE_PRESENCE);
    if (entreeMemeNulle || p.HEURE_ENTREE > THeure())
        l.Entree = heureAffichee(p.HEURE_ENTREE);
    if (p.HEURE_SORTIE > THeure())
        l.Sortie = heureAffichee(p.HEURE_SORTIE);
    // The row only points at the reading and does not own it. The address stays good while the
    // reading's unique_ptr is moved from list to list, and CorrigeAnomalie later uses it to find
    // the owner. Rows whose reading will leave the analysis must have it reset to null.
    l.Releve = const_cast<TPresence *>(&p);
    return l;
}

// An anomaly row with no reading behind it: the time under the line's direction.
TLigneReleve ligneSansReleve(const TLignePresence &l, int index)
{
    TLigneReleve r;
    r.Date = FormatDayMonthWithWeekday(l.Jour);
    if (l.Direction == DIRECTION_ENTREE)
        r.Entree = heureAffichee(l.Heure);
    else if (l.Direction == DIRECTION_SORTIE)
        r.Sortie = heureAffichee(l.Heure);
    r.Ligne = index + 1;
    return r;
}

// Collects the messages the persistence base addresses to the user during one
// save, so that a counter missing for ten thousand readings is told once.
class TMessagesRegroupes final : public TInteraction
{
public:
    // The current handler is remembered before this one replaces it, and the destructor puts it
    // back. Objects of this class must therefore end in the reverse order of their creation, which
    // a local variable in a block ensures, also when an exception passes.
    TMessagesRegroupes() : m_precedente(&Interaction::Courante()) { Interaction::Installe(this); }
    ~TMessagesRegroupes() override { Interaction::Installe(m_precedente); }
    void Message(const QString &texte) override
    {
        if (!Messages.contains(texte))
            Messages << texte;
    }
    // Errors join the same list as messages, so their order of arrival is kept and a text sent
    // both ways appears once.
    void Erreur(const QString &texte) override { Message(texte); }
    QString Saisie(const QString &instruction, const QString &contenu, const QString &explication,
                   const QString &pied, const QString &texteInitial) override
    {
        // A question needs an answer at once, so it goes straight to the previous handler instead
        // of being collected.
        return m_precedente->Saisie(instruction, contenu, explication, pied, texteInitial);
    }
    void Termine() override { m_precedente->Termine(); }
    QStringList Messages;

private:
    TInteraction *m_precedente;
};

// Tells whether chemin lies under dossier and gives the part below it in reste, which is left
// untouched when the answer is false.
bool sousDossier(const QString &chemin, const QString &dossier, QString &reste)
{
    if (dossier.isEmpty())
        return false;
    // The closing "/" keeps a folder from matching a neighbour whose name merely starts the same:
    // "D:/Pres/" is no prefix of "D:/Presences/a.txt".
    const QString d = QDir::cleanPath(dossier) + QLatin1Char('/');
    const QString c = QDir::cleanPath(QDir::fromNativeSeparators(chemin));
    if (!c.startsWith(d))
        return false;
    reste = c.mid(d.size());
    return true;
}

} // namespace

// ------------------------------------------------------------------- file

TFichierPresences LitContenuPresences(const QByteArray &contenu, const QString &chemin)
{
    TFichierPresences f;
    f.Chemin = chemin;
    QByteArray octets = contenu;
    // The mark is removed before decoding: should the rest turn out not to be UTF-8, the
    // windows-1252 path would turn it into three characters stuck to the first pupil code.
    if (octets.startsWith("\xEF\xBB\xBF"))
        octets.remove(0, 3);
    QString texte;
    {
        // Stateless makes a sequence cut off at the end of the data count as an error, instead of
        // being kept for a next block that never comes. One invalid sequence is enough to decode
        // the whole file again as windows-1252.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        texte = utf8.decode(octets);
        if (utf8.hasError()) {
            // Files made on the school's Windows workstations.
            QStringDecoder ansi("windows-1252");
            texte = ansi.isValid() ? QString(ansi.decode(octets)) : QString::fromLatin1(octets);
        }
    }
    // Only the empty piece after the last line break is dropped: "a\nb\n" gives two lines. An
    // empty line in the middle stays, so that an index in Lignes plus one is still the line number
    // in the file. Empty content gives no lines at all.
    QStringList lignes = texte.split(QLatin1Char('\n'));
    // A final line break makes no line.
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    f.Lignes.reserve(lignes.size());
    for (QString &ligne : lignes) {
        if (ligne.endsWith(QLatin1Char('\r')))
            ligne.chop(1);
        QStringList cellules = ligne.split(QLatin1Char(';'));
        // Study readings are always exits.
        if (cellules.size() >= NB_CHAMPS && cellules.at(1) == QLatin1String("4"))
            cellules[4] = QStringLiteral("2");
        f.Lignes.append(std::move(cellules));
    }
    return f;
}

// Reads the whole file or throws EImportPresences. The size is tested before readAll, so an
// oversized file is never loaded into memory.
TFichierPresences ChargeFichier(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        throw EImportPresences(QStringLiteral("Le fichier « %1 » ne peut pas être ouvert : %2")
                                   .arg(QDir::toNativeSeparators(chemin), fichier.errorString()));
    if (fichier.size() > TAILLE_MAX_FICHIER_PRESENCES)
        throw EImportPresences(QStringLiteral("Le fichier « %1 » est trop volumineux (plus de %2 Mo) pour un "
                                              "fichier de présences.")
                                   .arg(QDir::toNativeSeparators(chemin),
                                        QString::number(TAILLE_MAX_FICHIER_PRESENCES / (1024 * 1024))));
    const QByteArray contenu = fichier.readAll();
    // readAll returns what it could read when it fails, so only error() tells a cut-off file from
    // a complete one.
    if (fichier.error() != QFileDevice::NoError)
        throw EImportPresences(QStringLiteral("Le fichier « %1 » ne peut pas être lu : %2")
                                   .arg(QDir::toNativeSeparators(chemin), fichier.errorString()));
    return LitContenuPresences(contenu, chemin);
}

// Converts one line to typed values, throwing at the first field that does not fit. index must be
// a valid position in f.Lignes.
TLignePresence LitLignePresence(const TFichierPresences &f, int index)
{
    const QStringList &c = f.Lignes.at(index);
    if (c.size() == 1 && c.at(0).trimmed().isEmpty())
        throw ligneIllisible(f, index, QStringLiteral("la ligne est vide."));
    if (c.size() < NB_CHAMPS)
        throw ligneIllisible(f, index,
                             QStringLiteral("%1 champs séparés par « ; » sont attendus, la ligne en a %2.")
                                 .arg(NB_CHAMPS)
                                 .arg(c.size()));
    TLignePresence l;
    // The code is neither trimmed nor required here: an empty or unknown one is no reading fault,
    // and AnalysePresences reports it as an anomaly while going on with the other lines.
    l.Code = c.at(0);
    auto vide = [&](int champ, const char *nom) {
        if (c.at(champ).trimmed().isEmpty())
            throw ligneIllisible(f, index, QString::fromUtf8(nom) + QStringLiteral(" est vide."));
    };
    vide(1, "le type");
    vide(2, "la date");
    vide(3, "l'heure");
    vide(4, "le sens");
    if (!litEntier(c.at(1), l.Type))
        throw ligneIllisible(f, index,
                             QStringLiteral("le type « %1 » n'est pas un nombre entier.").arg(nomAffiche(c.at(1))));
    // The conversion error is replaced by one that names the file and the line, which
    // ParseDateCompact is not given.
    try {
        l.Jour = ParseDateCompact(c.at(2).trimmed());
    } catch (const EConversion &) {
        throw ligneIllisible(f, index, QStringLiteral("la date « %1 » n'est pas une date aaaammjj valable.")
                                           .arg(nomAffiche(c.at(2))));
    }
    try {
        l.Heure = ParseTimeCompact(c.at(3).trimmed());
    } catch (const EConversion &) {
        throw ligneIllisible(f, index, QStringLiteral("l'heure « %1 » n'est pas une heure hhmm valable.")
                                           .arg(nomAffiche(c.at(3))));
    }
    if (!litEntier(c.at(4), l.Direction))
        throw ligneIllisible(f, index, QStringLiteral("le sens « %1 » n'est pas un nombre entier.")
                                           .arg(nomAffiche(c.at(4))));
    // Study readings are always exits, also when the type is written " 4".
    if (l.Type == RELEVE_ETUDE)
        l.Direction = DIRECTION_SORTIE;
    return l;
}

// --------------------------------------------------------------- analysis

int CompteHeures(const std::vector<TLigneReleve> &lignes)
{
    // Counts times, not rows: a row with both an arrival and a departure adds 2, a row with
    // neither adds 0.
    int n = 0;
    for (const TLigneReleve &l : lignes)
        n += (l.Entree.isEmpty() ? 0 : 1) + (l.Sortie.isEmpty() ? 0 : 1);
    return n;
}

// Gives each line one outcome: anomaly without a reading (unknown pupil or type), reading outside
// the loaded year, reading without a tariff, or accepted reading. It stores nothing and changes
// nothing in ctx. An exception from LitLignePresence passes through and drops the whole result.
TAnalysePresences AnalysePresences(const TFichierPresences &fichier, const QString &codeSite,
                                   const TContexteAnalyse &ctx)
{
    TAnalysePresences a;
    a.NbLignes = int(fichier.Lignes.size());
    const QString annee = QStringLiteral("%1 - %2").arg(ctx.Debut.year()).arg(ctx.Debut.year() + 1);
    // These run parallel to PresencesAcceptees and PresencesSansTarif: entry k is the file line of
    // reading k. Each push to one list needs its push to the other, or the rows built after the
    // loop show wrong line numbers.
    std::vector<int> lignesAcceptees, lignesSansTarif;
    for (int i = 0; i < fichier.Lignes.size(); ++i) {
        const TLignePresence l = LitLignePresence(fichier, i);
        const TEleve *eleve = l.Code.isEmpty() || !ctx.Eleves ? nullptr : ctx.Eleves->TrouveParMatriculeSansTiret(l.Code);
        if (!eleve) {
            TLigneReleve r = ligneSansReleve(l, i);
            r.Nom = QStringLiteral("Matricule inconnu (") + nomAffiche(l.Code) + QLatin1Char(')');
            r.Type = LibelleTypeReleve(l.Type);
            r.Motif = TMotifAnomalie::MatriculeInconnu;
            r.TexteMotif = QStringLiteral("Aucun élève n'a ce matricule");
            a.Anomalies.push_back(std::move(r));
            continue;
        }
        if (!typeConnu(l.Type)) {
            // Stored as it stands, such a reading would be priced by no calculator.
            TLigneReleve r = ligneSansReleve(l, i);
            r.Nom = eleve->DonneNomPrenom();
            r.Classe = eleve->DonneLibelleClasse();
            r.Matricule = eleve->DonneMatriculeSansTiret();
            r.Motif = TMotifAnomalie::TypeInconnu;
            r.TexteMotif = QStringLiteral("Type de relevé inconnu (%1)").arg(l.Type);
            a.Anomalies.push_back(std::move(r));
            continue;
        }
        auto p = std::make_unique<TPresence>();
        p->ELEVE_ID = eleve->ID;
        p->TYPE_PRESENCE = l.Type;
        p->DATE_RELEVE = l.Jour;
        p->CODE_IMPLANTATION = codeSite;
        // A care reading scanned as an exit at 08:10 or at exactly 11:00 is taken as an arrival;
        // at 11:01 it stays a departure. Meal, soup and study exits are not affected by the time.
        const bool entree = l.Direction == DIRECTION_ENTREE
                            || (l.Type == RELEVE_GARDERIE && l.Direction == DIRECTION_SORTIE && l.Heure <= ONZE_HEURES);
        if (entree)
            p->HEURE_ENTREE = l.Heure;
        else
            p->HEURE_SORTIE = l.Heure;

        // Both end dates belong to the year. The row is built before p is moved, and its pointer
        // stays good because the move changes the owner, not the address of the reading.
        if (l.Jour < ctx.Debut || l.Jour > ctx.Fin) {
            // The loaded year's readings are all the identical-reading test
            // sees: stored, this reading would be stored again at a re-import.
            TLigneReleve r = ligneDuReleve(*p, eleve, false);
            r.Motif = TMotifAnomalie::HorsAnnee;
            r.TexteMotif = QStringLiteral("Date hors de l'année scolaire chargée (%1)").arg(annee);
            r.Ligne = i + 1;
            a.Anomalies.push_back(std::move(r));
            a.PresencesHorsAnnee.push_back(std::move(p));
            continue;
        }

        const bool repas = l.Type == RELEVE_REPAS || l.Type == RELEVE_SOUPE;
        // Without a tariff table no reading passes this test, and all go to PresencesSansTarif.
        // Those get their anomaly rows only after the loop, so they are listed behind the
        // anomalies found during it.
        if (ctx.Tarifs && ctx.Tarifs->ExisteTarif(GroupeScanDuType(l.Type), p->DATE_RELEVE, p->HEURE_ENTREE, p->HEURE_SORTIE)) {
            a.PresencesAcceptees.push_back(std::move(p));
            lignesAcceptees.push_back(i + 1);
        } else {
            a.PresencesSansTarif.push_back(std::move(p));
            lignesSansTarif.push_back(i + 1);
        }

        // With the daily flat rate, a meal or soup also yields a care reading for the same pupil
        // and day. It is accepted without a tariff lookup, even when the meal itself found none. p
        // may have been moved from by now, so the values come from l and eleve.
        if (ctx.ForfaitJour && repas) {
            auto forfait = std::make_unique<TPresence>();
            forfait->ELEVE_ID = eleve->ID;
            forfait->TYPE_PRESENCE = RELEVE_GARDERIE;
            forfait->DATE_RELEVE = l.Jour;
            if (entree) {
                // A meal entered at 12:00:00 gives a care arrival about 8.6 seconds later, with no
                // departure.
                forfait->HEURE_ENTREE = l.Heure + DECALAGE_FORFAIT;
            } else {
                // For a meal recorded as an exit, the care reading starts and ends at the same
                // moment, a stay of zero length.
                forfait->HEURE_ENTREE = l.Heure;
                forfait->HEURE_SORTIE = l.Heure;
            }
            a.PresencesAcceptees.push_back(std::move(forfait));
            lignesAcceptees.push_back(i + 1);
        }
    }

    // Rows in list order, each with its pupil and line.
    auto eleveDe = [&](const TPresence &p) { return ctx.Eleves ? ctx.Eleves->TrouveEleve(p.ELEVE_ID) : nullptr; };
    // Rows are made after the loop from the final list, so row k of LignesAcceptees matches
    // reading k of PresencesAcceptees, flat-rate readings included.
    for (std::size_t k = 0; k < a.PresencesAcceptees.size(); ++k) {
        const TPresence &p = *a.PresencesAcceptees[k];
        TLigneReleve r = ligneDuReleve(p, eleveDe(p), false);
        r.Releve = nullptr; // accepted readings pass to the loaded year at step 2
        r.Ligne = lignesAcceptees[k];
        a.LignesAcceptees.push_back(std::move(r));
    }
    for (std::size_t k = 0; k < a.PresencesSansTarif.size(); ++k) {
        const TPresence &p = *a.PresencesSansTarif[k];
        // Unlike an accepted row, this one keeps its pointer to the reading: it is what makes the
        // anomaly correctable in CorrigeAnomalie.
        TLigneReleve r = ligneDuReleve(p, eleveDe(p), false);
        r.Motif = TMotifAnomalie::SansTarif;
        r.TexteMotif = QStringLiteral("Aucun tarif ne correspond à ce relevé");
        r.Ligne = lignesSansTarif[k];
        a.Anomalies.push_back(std::move(r));
    }
    return a;
}

QString SiteDuTexte(const TImplantations *sites, const QString &texte)
{
    if (!sites)
        return {};
    // Both sides are put in upper case, so a label "Nord" is found in "nord/mars.txt". The first
    // site in list order wins when several labels occur in the text.
    const QString t = texte.toUpper();
    for (int i = 0; i < sites->Count(); ++i) {
        const TImplantation *s = sites->DonneImplantation(i);
        const QString libelle = s->LIBELLE_COURT.trimmed().toUpper();
        // An empty label must be skipped, since each text contains it and its site would be chosen
        // for files that name none.
        if (!libelle.isEmpty() && t.contains(libelle))
            return s->CODE_IMPLANTATION;
    }
    return {};
}

// Numbers are not padded: 5 March 2024 at 09:07:03 gives "Presences-5.3.2024-9h7m3s.txt". Two
// archives made within the same second get the same name.
QString NomArchivePresences(const QDateTime &instant)
{
    const QDate d = instant.date();
    const QTime t = instant.time();
    return QStringLiteral("Presences-%1.%2.%3-%4h%5m%6s.txt")
        .arg(d.day())
        .arg(d.month())
        .arg(d.year())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

// ------------------------------------------------------------------ import

TImportPresences::TImportPresences(TGlobalVar &g) : m_g(g) {}

TImportPresences::~TImportPresences() = default;

// The values are kept and given to each FTP session opened later, the download of step 1 as well
// as the deletion of step 2. A session already open is not affected.
void TImportPresences::FixeDelaisFTP(int connexion, int reponse, int transfert)
{
    m_delais[0] = connexion;
    m_delais[1] = reponse;
    m_delais[2] = transfert;
}

// Forgets the previous import, including readings that were analysed but never stored. m_etape2
// falls first and only a successful analyse raises it, so a step 1 that fails leaves Memorise
// nothing to store.
void TImportPresences::DebuteEtape1(TSourcePresences source)
{
    m_source = source;
    m_etape2 = false;
    m_messages.clear();
    m_fichier = TFichierPresences{};
    m_analyse = TAnalysePresences{};
    m_compteurs = TCompteursImport{};
    m_nonMemorisees = 0;
}

QString TImportPresences::dossierTemp() const
{
    return m_g.DossierTemp.isEmpty() ? GetTempFolder() : m_g.DossierTemp;
}

// Returns no code unless the multi-site setting is exactly "1" and a year's pupils are loaded;
// readings are then created without a site.
QString TImportPresences::codeSite(const QString &texte) const
{
    if (m_g.Parametre(PARAM_MULTI_IMPLANTATION) != QLatin1String("1") || !m_g.Eleves)
        return {};
    return SiteDuTexte(m_g.Eleves->Implantations(), texte);
}

QString TImportPresences::texteSiteDuChemin(const QString &chemin) const
{
    // The program's own folders say nothing of the site.
    QString reste;
    // The folders are tried in this order and the first that contains the file is cut off:
    // "Nord/mars.txt" is left of a file in a subfolder. Otherwise a site label occurring in the
    // program's own path would match each file. A path outside these folders is searched whole.
    for (const QString &dossier :
         {ConfigInstallation::DossierTraitement(), ConfigInstallation::DossierPresences(), dossierTemp()})
        if (sousDossier(chemin, QDir(dossier).absolutePath(), reste))
            return reste;
    return chemin;
}

// The common end of step 1 for all sources. texteSite is the text in which a site label is looked
// for. Returns false after a message, and only a true return opens step 2.
bool TImportPresences::analyse(const QString &chemin, const QString &texteSite)
{
    if (!m_g.Eleves || !m_g.Presences) {
        message(TGenreMessage::Erreur, QStringLiteral("Aucune année scolaire n'est chargée : les présences ne "
                                                      "peuvent pas être importées."));
        return false;
    }
    try {
        // Work is done on local objects and moved to the members once both calls succeeded, so an
        // unreadable line leaves the members empty as DebuteEtape1 made them.
        TFichierPresences fichier = ChargeFichier(chemin);
        TContexteAnalyse ctx;
        ctx.Eleves = m_g.Eleves.get();
        ctx.Tarifs = m_g.TarifsGarderies.get();
        ctx.ForfaitJour = ForfaitGarderieJour == 1;
        ctx.Debut = m_g.Presences->DateDebut;
        ctx.Fin = m_g.Presences->DateFin;
        TAnalysePresences a = AnalysePresences(fichier, codeSite(texteSite), ctx);
        m_fichier = std::move(fichier);
        m_analyse = std::move(a);
    } catch (const EScolaro &e) {
        message(TGenreMessage::Erreur, e.Message());
        return false;
    }
    // Entree counts lines while the other counters count times, so they need not agree: one meal
    // exit at 12:10 with a tariff and the flat rate gives Entree 1 and Recapitulatif 3, one time
    // for the meal and two for the care reading.
    m_compteurs.Entree = m_analyse.NbLignes;
    m_compteurs.Recapitulatif = CompteHeures(m_analyse.LignesAcceptees);
    m_compteurs.Anomalies = CompteHeures(m_analyse.Anomalies);
    m_compteurs.Total = m_compteurs.Recapitulatif + m_compteurs.Anomalies;
    if (!m_analyse.Anomalies.empty())
        message(TGenreMessage::Avertissement, QStringLiteral("Des anomalies ont été détectées !"));
    m_etape2 = true;
    return true;
}

// ---------------------------------------------------------------- sources

bool TImportPresences::ImporteScanner()
{
    DebuteEtape1(TSourcePresences::Scanner);
    // Closes a connection that an earlier step 1 may have left open for a step 2 that never came.
    RAPI::CeRapiUnInit();
    if (RAPI::CeRapiInit() != 0) {
        RAPI::CeRapiUnInit();
        message(TGenreMessage::Information, QStringLiteral("Veuillez vérifier si votre lecteur de code à barre est "
                                                           "allumé et connecté à votre ordinateur."));
        return false;
    }
    // Memorise builds this same path again to archive the file, so folder and name must stay the
    // same in both places.
    const QString local = QDir(dossierTemp()).filePath(QStringLiteral("Presences.txt"));
    bool copie = false;
    for (const QString &source : {FICHIER_SCANNER, FICHIER_SCANNER_SECOURS}) {
        try {
            RAPI2::CopyFileFromDevice(local, source);
            copie = true;
            break;
        } catch (const ERAPI2Exception &e) {
            // Only "file absent" leads on to the second location. Another device error ends the
            // import, so that it is not mistaken for a scanner with nothing to collect.
            if (!e.Message().contains(QLatin1String(RAPI2::MessageFichierDistantAbsent))) {
                message(TGenreMessage::Message, QStringLiteral("L'erreur suivante s'est produite : ") + e.Message());
                RAPI::CeRapiUnInit();
                return false;
            }
        }
    }
    if (!copie) {
        RAPI::CeRapiUnInit();
        message(TGenreMessage::Message, QStringLiteral("Aucune donnée à récupérer"));
        return false;
    }
    if (!QFileInfo::exists(local)) {
        message(TGenreMessage::Information, QStringLiteral("Aucune données à récupérer !"));
        return false;
    }
    // The connection stays open for step 2, which deletes the device's file.
    if (!analyse(local, QString())) {
        RAPI::CeRapiUnInit();
        return false;
    }
    return true;
}

// Reads the settings afresh at each call, for the download and again for the deletion. An empty
// result means the reason has already been reported.
std::optional<TConnexionFTP> TImportPresences::connexionFTP()
{
    QString erreur;
    auto c = TConnexionFTP::DepuisParametre(m_g.Parametre(PARAM_FTP_SERVEUR), &erreur);
    if (!c) {
        message(TGenreMessage::Erreur, erreur);
        return std::nullopt;
    }
    c->Utilisateur = m_g.Parametre(PARAM_FTP_UTILISATEUR);
    if (m_g.Parametres) {
        // A password that cannot be opened is told, and no login is tried with an empty one.
        TMessagesRegroupes recueil;
        // A failure to open the password shows up as a message to the user rather than in the
        // returned value, hence the collector around this call. Any collected text stops the
        // connection.
        c->MotDePasse = m_g.Parametres->DonneValeurProtegee(PARAM_FTP_MOT_DE_PASSE);
        if (!recueil.Messages.isEmpty()) {
            for (const QString &m : recueil.Messages)
                message(TGenreMessage::Erreur, m);
            return std::nullopt;
        }
    }
    return c;
}

// Takes one file per call and leaves it on the server: only Memorise deletes it, once its readings
// are stored.
bool TImportPresences::ImporteFTP()
{
    DebuteEtape1(TSourcePresences::FTP);
    m_nomFTP.clear();
    m_cheminFTP.clear();
    m_autresFTP = 0;
    const std::optional<TConnexionFTP> connexion = connexionFTP();
    if (!connexion)
        return false;
    QString local;
    try {
        // One session for the whole step, closed on every path when it ends.
        TSessionFTP session(*connexion);
        session.FixeDelais(m_delais[0], m_delais[1], m_delais[2]);
        QStringList noms;
        for (const QString &nom : session.Liste()) {
            if (!nom.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
                continue;
            // The server's name becomes a local file name below, so it is checked before any path
            // is built from it. A refused file is reported and does not stop the others.
            if (!NomServeurAccepte(nom)) {
                message(TGenreMessage::Avertissement,
                        QStringLiteral("Le fichier « %1 » du serveur FTP n'est pas pris : son nom n'est pas celui "
                                       "d'un fichier de présences.")
                            .arg(nomAffiche(nom)));
                continue;
            }
            noms << nom;
        }
        // Sorting makes the choice independent of the order the server lists its files in. The
        // first name is taken and the rest are only counted: three names give m_autresFTP = 2.
        noms.sort();
        if (noms.isEmpty()) {
            message(TGenreMessage::Information, QStringLiteral("Toutes les informations ont été transférées."));
            return false;
        }
        const QString dossier = ConfigInstallation::DossierTraitement();
        if (!QDir().mkpath(dossier)) {
            message(TGenreMessage::Erreur,
                    QStringLiteral("Le dossier « %1 » ne peut pas être créé.").arg(QDir::toNativeSeparators(dossier)));
            return false;
        }
        local = QDir(dossier).filePath(noms.first());
        session.Telecharge(noms.first(), local);
        // Set only after the download returned without an exception, because Memorise archives and
        // deletes by these members.
        m_nomFTP = noms.first();
        m_cheminFTP = local;
        m_autresFTP = int(noms.size()) - 1;
    } catch (const EScolaro &e) {
        message(TGenreMessage::Erreur, e.Message());
        return false;
    }
    if (!QFileInfo::exists(local)) {
        message(TGenreMessage::Information, QStringLiteral("Une erreur s'est produite pendant l'ouverture du fichier"));
        return false;
    }
    // The site comes from the name the remote site gave its file.
    return analyse(local, m_nomFTP);
}

bool TImportPresences::ImporteFichier(const QString &chemin)
{
    DebuteEtape1(TSourcePresences::Fichier);
    return analyse(chemin, texteSiteDuChemin(chemin));
}

bool TImportPresences::ImporteFichierPresences(const QString &chemin)
{
    DebuteEtape1(TSourcePresences::Fichier);
    // The tablet always names its file the same: only the folder can tell a site.
    QString texte = texteSiteDuChemin(chemin);
    // The fixed file name is cut off so that a site label which happens to occur in it is not
    // matched: only the folder part is searched. A file under another name keeps its name in the
    // search.
    const QFileInfo info(texte);
    if (info.fileName().compare(FICHIER_TABLETTE, Qt::CaseInsensitive) == 0)
        texte.chop(info.fileName().size());
    return analyse(chemin, texte);
}

// ----------------------------------------------------------------- step 2

bool TImportPresences::archive(const QString &chemin, const QString &nom)
{
    // Moves the file into the readings folder, creating the folder if needed. Memorise and
    // MemoriseEtArchive ignore a false result: the readings are already stored by then, and the
    // file simply stays where it was.
    const QString dossier = ConfigInstallation::DossierPresences();
    if (!QDir().mkpath(dossier))
        return false;
    // A name already taken leaves the file where it is.
    return QFile::rename(chemin, QDir(dossier).filePath(nom));
}

// Returns true only when each accepted reading is stored and the clean-up of its source did not
// report an error. False can therefore also mean that the readings are stored but the server's
// file could not be deleted.
bool TImportPresences::Memorise()
{
    m_messages.clear();
    m_nonMemorisees = 0;
    if (!m_etape2 || !m_g.Presences)
        return false;
    // Cleared before any work, so a second call does nothing and CorrigeAnomalie refuses from here
    // on. After a failure the file has to be imported again.
    m_etape2 = false;
    TPresences &presences = *m_g.Presences;
    // The record each accepted reading ended in: itself, the evening reading
    // it extended, or the reading already there that made it refused.
    std::vector<TPresence *> suivis;
    suivis.reserve(m_analyse.PresencesAcceptees.size());
    for (std::unique_ptr<TPresence> &p : m_analyse.PresencesAcceptees) {
        // The unique_ptr itself is passed, and p still holding its reading after a null result
        // marks a refusal. The reading already present is then looked up, first by identical
        // times, then by pupil, family and day, so that the check below can tell whether that one
        // is stored.
        TPresence *r = presences.AjoutePresence(p);
        if (!r && p) {
            r = presences.TrouveIdentique(p->ELEVE_ID, p->DATE_RELEVE, p->HEURE_ENTREE, p->HEURE_SORTIE);
            if (!r)
                r = presences.TrouveFamilleJour(p->ELEVE_ID, nullptr, presences.FamilleReleve(*p), p->DATE_RELEVE);
        }
        suivis.push_back(r);
    }
    // Frees the refused readings, which p still owned. suivis points to records of the loaded
    // year, not to these.
    m_analyse.PresencesAcceptees.clear();
    QString erreur;
    QStringList messagesBase;
    {
        // The collector covers the save alone. Its list is copied out before the block ends, and
        // the messages are passed on once the previous handler is back.
        TMessagesRegroupes recueil;
        try {
            presences.SauveEnBloc();
        } catch (const EScolaro &e) {
            erreur = e.Message();
        }
        messagesBase = recueil.Messages;
    }
    for (const QString &m : messagesBase)
        message(TGenreMessage::Message, m);
    if (!erreur.isEmpty())
        message(TGenreMessage::Erreur, erreur);
    // A record counts as stored when it is still in the collection, has no pending change and has
    // a key. Contains comes first, so that a record no longer held is not read. Counting goes by
    // reading: two readings merged into one unsaved record count as 2.
    for (const TPresence *r : suivis)
        if (r && (!presences.Contains(r) || r->State != STATE_UNCHANGED || r->ID <= 0))
            ++m_nonMemorisees;
    // Returning here leaves the source as it was, because the file is the only other copy of the
    // readings that were not stored.
    if (m_nonMemorisees > 0) {
        message(TGenreMessage::Avertissement,
                (m_nonMemorisees == 1 ? QStringLiteral("1 présence n'a pas pu être mémorisée")
                                      : QStringLiteral("%1 présences n'ont pas pu être mémorisées").arg(m_nonMemorisees))
                    + QStringLiteral(" : le fichier est conservé, importez-le à nouveau une fois le problème réglé "
                                     "(les présences déjà mémorisées ne le seront pas deux fois)."));
        return false;
    }
    message(TGenreMessage::Information, QStringLiteral("Les présences ont été mémorisées."));
    const QString nomArchive = NomArchivePresences(Horloge::Maintenant());
    switch (m_source) {
    case TSourcePresences::Scanner:
        archive(QDir(dossierTemp()).filePath(QStringLiteral("Presences.txt")), nomArchive);
        for (const QString &source : {FICHIER_SCANNER, FICHIER_SCANNER_SECOURS}) {
            try {
                // Both locations are emptied, whichever one the file was copied from, and a
                // failure on one does not prevent the attempt on the other.
                RAPI2::DeleteDeviceFile(source);
            } catch (const ERAPI2Exception &) {
                // The file may be on one storage only.
            }
        }
        RAPI::CeRapiUnInit();
        break;
    case TSourcePresences::FTP: {
        // The local copy is archived under the server's name before the connection is tried, so it
        // is kept even when the deletion on the server fails.
        archive(m_cheminFTP, m_nomFTP);
        const std::optional<TConnexionFTP> connexion = connexionFTP();
        if (!connexion)
            return false;
        try {
            TSessionFTP session(*connexion);
            session.FixeDelais(m_delais[0], m_delais[1], m_delais[2]);
            session.Supprime(m_nomFTP);
        } catch (const EScolaro &e) {
            message(TGenreMessage::Erreur, e.Message());
            return false;
        }
        break;
    }
    case TSourcePresences::Fichier:
        // A file the user chose stays where it is.
        break;
    }
    return true;
}

// Stores the readings as if the file had been chosen by the user, which keeps Memorise away from
// the scanner and the server, then moves chemin to the archive under a dated name. The real source
// is put back afterwards.
bool TImportPresences::MemoriseEtArchive(const QString &chemin)
{
    const TSourcePresences source = m_source;
    m_source = TSourcePresences::Fichier;
    const bool ok = Memorise();
    m_source = source;
    if (ok)
        archive(chemin, NomArchivePresences(Horloge::Maintenant()));
    return ok;
}

// ------------------------------------------------------------- correction

std::optional<QString> TImportPresences::CorrigeAnomalie(int ligne, int type, const QDate &jour, THeure entree,
                                                         THeure sortie)
{
    // ligne is a position in Anomalies counted from 0, not a line of the file. Rows for an unknown
    // pupil or type have no reading behind them and cannot be corrected. Each refusal returns its
    // text before anything is changed; no value means success.
    if (ligne < 0 || ligne >= int(m_analyse.Anomalies.size()) || !m_analyse.Anomalies[std::size_t(ligne)].Releve)
        return QStringLiteral("La correction ne peut se faire que sur un élève existant");
    if (!m_etape2)
        return QStringLiteral("Les présences de ce fichier ont déjà été mémorisées : importez-le à nouveau pour "
                              "corriger ce relevé.");
    if (!m_g.Presences)
        return QStringLiteral("Aucune année scolaire n'est chargée : le relevé ne peut pas être placé.");
    if (auto refus = RefusHorsAnnee(*m_g.Presences, jour))
        return refus;
    TPresence *releve = m_analyse.Anomalies[std::size_t(ligne)].Releve;
    std::unique_ptr<TPresence> tenu;
    // The row holds only a plain pointer, so its owner is searched by address in the two lists
    // that keep anomalous readings. Moving it into tenu before erasing the list entry keeps the
    // reading alive.
    for (auto *liste : {&m_analyse.PresencesSansTarif, &m_analyse.PresencesHorsAnnee}) {
        const auto it = std::find_if(liste->begin(), liste->end(), [&](const auto &p) { return p.get() == releve; });
        if (it != liste->end()) {
            tenu = std::move(*it);
            liste->erase(it);
            break;
        }
    }
    if (!tenu)
        return QStringLiteral("La correction ne peut se faire que sur un élève existant");
    // The given values replace the old ones as they are: no tariff is looked up again and no
    // flat-rate care reading is added.
    tenu->TYPE_PRESENCE = type;
    tenu->DATE_RELEVE = jour;
    tenu->HEURE_ENTREE = entree;
    tenu->HEURE_SORTIE = sortie;
    const TEleve *eleve = m_g.Eleves ? m_g.Eleves->TrouveEleve(tenu->ELEVE_ID) : nullptr;
    TLigneReleve r = ligneDuReleve(*tenu, eleve, true);
    // The reading will pass to the loaded year in Memorise, so the accepted row must not keep a
    // pointer to it.
    r.Releve = nullptr;
    m_analyse.LignesAcceptees.push_back(std::move(r));
    // The rows behind this one move up by one, so positions the caller noted earlier are no longer
    // good: after correcting row 2, the former row 3 is row 2.
    m_analyse.Anomalies.erase(m_analyse.Anomalies.begin() + ligne);
    m_analyse.PresencesAcceptees.push_back(std::move(tenu));
    return std::nullopt;
}
