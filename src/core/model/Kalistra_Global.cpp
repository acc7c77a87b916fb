/*
 * Loads a school year and puts it into the program's shared state. The settings come first, then
 * the childcare tariffs, because building a year reads both from that state. The build fills a
 * separate result and leaves the shared state alone, so a failure at any table or setting loses
 * nothing already loaded. A final step moves the finished result in. The collections refer to one
 * another by plain pointers, while the shared state or the result owns them.
 */
#include "core/model/Kalistra_Global.h"

#include "core/model/Classe_Activite.h"
#include "core/model/Classe_ActiviteEleve.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Frais.h"
#include "core/model/Classe_GroupeFrais.h"
#include "core/model/Classe_Paiement.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Classe_PresenceParticuliere.h"
#include "core/model/Classe_TarifGarderie.h"
#include "core/model/Distributor.h"
#include "core/model/Money.h"

#include <QDate>

// The single instance is created on the first call, and C++ guarantees that this happens once even
// with several threads.
TGlobalVar &GlobalVar()
{
    static TGlobalVar g;
    return g;
}

// Before the settings are loaded, or after LibereCollections, this gives an empty string. A switch
// then reads as off and an amount as 0, but the school year is refused.
QString TGlobalVar::Parametre(int numero) const
{
    return Parametres ? Parametres->DonneValeur(numero) : QString();
}

void TGlobalVar::LibereCollections()
{
    // The current pupil and class are cleared first, so that they do not outlast the collections
    // being freed.
    EleveCourant = nullptr;
    ClasseCourante = nullptr;
    // The pupils go before the attendance, payments, fees and enrolments they point to. Likewise
    // the attendance goes before the tariffs handed to it, and the enrolments before the
    // activities they were built on.
    Eleves.reset();
    Presences.reset();
    PresencesParticulieres.reset();
    Parametres.reset();
    ListeFrais.reset();
    TarifsGarderies.reset();
    ActivitesEleves.reset();
    Activites.reset();
    Paiements.reset();
    GroupesFrais.reset();
    Extraits.reset();
    ExtraitsPrecedents.reset();
    ElevesPrecedents.reset();
    PaiementsPrecedents.reset();
    PresencesPrecedentes.reset();
    PresencesParticulieresPrecedentes.reset();
    ListeFraisPrecedente.reset();
}

QString LibelleAnneeScolaire(int annee)
{
    return QStringLiteral("Année scolaire %1 - %2").arg(annee).arg(annee + 1);
}

namespace {
QString enTete(int annee)
{
    return QStringLiteral("Impossible de charger l'année scolaire %1 - %2 : ").arg(annee).arg(annee + 1);
}

// Runs one step of the load; a failure names the table read: the one the
// failing collection names itself (the pupils read their class assignments
// and sites first), else the step's.
template<typename F>
auto lit(int annee, const char *table, F &&f) -> decltype(f())
{
    // Builds the message from the year, the table and the cause on its own line. For 2024 and
    // PAIEMENTS it reads "Impossible de charger l'année scolaire 2024 - 2025 : la table PAIEMENTS
    // n'a pas pu être lue.", followed by the text of the original exception, taken as UTF-8.
    auto echec = [annee](const QString &nom, const char *texte) {
        return EChargementAnnee(enTete(annee) + QStringLiteral("la table %1 n'a pas pu être lue.\n").arg(nom)
                                + QString::fromUtf8(texte));
    };
    // Only EDistributor can name its own table, so it has its own handler ahead of the general
    // one. Both rethrow as EChargementAnnee, which leaves callers one type to catch for a failed
    // read.
    try {
        return f();
    } catch (const EDistributor &e) {
        throw echec(e.Table().isEmpty() ? QLatin1String(table) : e.Table(), e.what());
    } catch (const std::exception &e) {
        throw echec(QLatin1String(table), e.what());
    }
}

// A setting that must hold an amount; empty means 0.
TMoney montantParametre(const TGlobalVar &g, int annee, int numero, const QString &nom)
{
    const QString texte = g.Parametre(numero);
    if (texte.trimmed().isEmpty())
        return TMoney();
    QString erreur;
    const std::optional<TMoney> m = TMoney::Parse(texte, &erreur);
    if (!m)
        throw EChargementAnnee(enTete(annee)
                               + QStringLiteral("le paramètre %1 (%2) n'est pas un montant accepté.\n%3\n"
                                                "Corrigez-le dans les paramètres.")
                                     .arg(numero)
                                     .arg(nom, erreur));
    return *m;
}

// A setting that must hold a whole number; empty means 0.
int entierParametre(const TGlobalVar &g, int annee, int numero, const QString &nom)
{
    const QString texte = g.Parametre(numero).trimmed();
    if (texte.isEmpty())
        return 0;
    bool ok = false;
    const int n = texte.toInt(&ok);
    // Text such as "1.5" or a number too large for an int fails here instead of being read as 0.
    // The name and the text are substituted in a single call, so a "%1" typed into the setting is
    // shown as it is.
    if (!ok)
        throw EChargementAnnee(enTete(annee)
                               + QStringLiteral("le paramètre %1 (%2) contient « %3 », qui n'est pas un nombre entier.")
                                     .arg(numero)
                                     .arg(nom, texte));
    return n;
}
} // namespace

void ChargeParametresGlobaux(TGlobalVar &g, const QSqlDatabase &db)
{
    // isValid() tells whether the connection has a driver, not whether it is open. Without one,
    // the constructor that takes no database is used, as for the other collections loaded below.
    g.Parametres = db.isValid() ? std::make_unique<TParametres>(db) : std::make_unique<TParametres>();
    g.FiltreImport = g.Parametre(PARAM_FILTRE_IMPORT);
}

int AnneeScolaireDesParametres(const TGlobalVar &g)
{
    // Unlike the amounts and whole numbers above, an empty year is an error: there is no sensible
    // default, and toInt refuses empty text.
    const QString texte = g.Parametre(PARAM_ANNEE_SCOLAIRE);
    bool ok = false;
    const int annee = texte.trimmed().toInt(&ok);
    if (!ok)
        throw EChargementAnnee(QStringLiteral("Le paramètre %1 (année scolaire en cours) contient « %2 », "
                                              "qui n'est pas une valeur entière correcte.")
                                   .arg(PARAM_ANNEE_SCOLAIRE)
                                   .arg(texte));
    return annee;
}

// Must run before ConstruitAnneeScolaire, which passes the address of this object to the
// attendance collection.
void ChargeTarifsGlobaux(TGlobalVar &g, const QSqlDatabase &db)
{
    g.TarifsGarderies = db.isValid() ? std::make_unique<TTarifsGarderies>(db) : std::make_unique<TTarifsGarderies>();
}

// Everything is held in local owners until the end, so an exception at any step frees what was
// built so far. The pupils are read first because their year decides what the other collections
// load.
TAnneeScolaireChargee ConstruitAnneeScolaire(const TGlobalVar &g, int annee, const QSqlDatabase &db)
{
    const bool base = db.isValid();
    TAnneeScolaireChargee a;
    a.Annee = annee;
    // Switches are on only for the exact text "1"; a missing or different value means off.
    const bool etude = g.Parametre(PARAM_ETUDE_PUIS_GARDERIE) == QLatin1String("1");

    std::unique_ptr<TEleves> eleves = lit(annee, "ELEVES", [&] {
        return base ? std::make_unique<TEleves>(annee, db) : std::make_unique<TEleves>(annee);
    });
    // Each collection carries the year of the pupils it goes with.
    const int n = eleves->AnneeScolaire;

    // For 2024 the attendance runs from 1 September 2024 to 30 June 2025.
    const QDate debut(n, 9, 1);
    const QDate fin(n + 1, 6, 30);
    std::unique_ptr<TPresences> presences = lit(annee, "PRESENCES", [&] {
        return base ? std::make_unique<TPresences>(db, etude, debut, fin)
                    : std::make_unique<TPresences>(etude, debut, fin);
    });
    std::unique_ptr<TPresencesParticulieres> marques = lit(annee, "PRESENCES_PARTICULIERES", [&] {
        return base ? std::make_unique<TPresencesParticulieres>(db, n) : std::make_unique<TPresencesParticulieres>(n);
    });
    std::unique_ptr<TPaiements> paiements = lit(annee, "PAIEMENTS", [&] {
        return base ? std::make_unique<TPaiements>(n, db) : std::make_unique<TPaiements>(n);
    });
    std::unique_ptr<TListeFrais> listeFrais = lit(annee, "LISTE_FRAIS", [&] {
        return base ? std::make_unique<TListeFrais>(n, db) : std::make_unique<TListeFrais>(n);
    });
    // Plain pointers, not ownership. They stay good when the owners are moved into the result
    // below, since moving a unique_ptr does not move the object it holds.
    eleves->ListeFrais = listeFrais.get();
    eleves->Paiements = paiements.get();
    std::unique_ptr<TActivites> activites = lit(annee, "ACTIVITES", [&] {
        return base ? std::make_unique<TActivites>(db, n) : std::make_unique<TActivites>(n);
    });
    std::unique_ptr<TActivitesEleves> inscriptions = lit(annee, "ACTIVITES_ELEVES", [&] {
        return base ? std::make_unique<TActivitesEleves>(db, activites.get())
                    : std::make_unique<TActivitesEleves>(activites.get());
    });
    std::unique_ptr<TGroupesFrais> groupes = lit(annee, "GROUPE_FRAIS", [&] {
        return base ? std::make_unique<TGroupesFrais>(db) : std::make_unique<TGroupesFrais>();
    });

    eleves->ModeProvision = g.Parametre(PARAM_MODE_PROVISION) == QLatin1String("1");
    const QString mode = g.Parametre(PARAM_MODE_ACTIVITES);
    // With any other text the mode and its label keep their initial values in the result.
    if (mode == QLatin1String("1") || mode == QLatin1String("2")) {
        a.ModeActivites = mode.toInt();
        a.LibelleActivites = QStringLiteral("Activités extérieures");
    }
    a.LibelleGarderieSoir = g.Parametre(PARAM_LIBELLE_ETUDE) == QLatin1String("1")
                                ? QStringLiteral("Garderies du soir / études")
                                : QStringLiteral("Garderies du soir");
    a.ForfaitGarderieJour = g.Parametre(PARAM_FORFAIT_GARDERIE_JOUR) == QLatin1String("1") ? 1 : 0;

    // The tariffs stay owned by g, so the attendance built here depends on g keeping them.
    presences->FixeTarifs(g.TarifsGarderies.get());
    presences->PrixRepasMaternel =
        montantParametre(g, annee, PARAM_PRIX_REPAS_MATERNEL, QStringLiteral("prix du repas en maternelle"));
    presences->PrixRepasPrimaire =
        montantParametre(g, annee, PARAM_PRIX_REPAS_PRIMAIRE, QStringLiteral("prix du repas en primaire"));
    presences->PrixRepasProfesseur =
        montantParametre(g, annee, PARAM_PRIX_REPAS_PROFESSEUR, QStringLiteral("prix du repas des professeurs"));
    // The deposits asked are read by the deposit letter; a text that is no
    // amount stops the load here, where the settings can be put right, rather
    // than in the middle of a letter.
    montantParametre(g, annee, PARAM_PROVISION_SERVICES, QStringLiteral("provision demandée pour les services"));
    montantParametre(g, annee, PARAM_PROVISION_FRAIS, QStringLiteral("provision demandée pour les frais"));
    presences->ModeReduction = entierParametre(g, annee, PARAM_MODE_REDUCTION_ACTIVITE,
                                               QStringLiteral("mode de réduction des activités"));
    eleves->Presences = presences.get();
    eleves->ActivitesEleves = inscriptions.get();
    a.Presences = std::move(presences);
    a.PresencesParticulieres = std::move(marques);
    a.Activites = std::move(activites);
    a.ActivitesEleves = std::move(inscriptions);
    a.Paiements = std::move(paiements);
    a.ListeFrais = std::move(listeFrais);
    a.GroupesFrais = std::move(groupes);
    a.Eleves = std::move(eleves);
    return a;
}

// Takes over the collections of a finished build and leaves the argument's owners empty. The
// tariffs and settings in g are not replaced, nor are the pupils, payments, attendance and fees of
// the preceding year.
void InstalleAnneeScolaire(TGlobalVar &g, TAnneeScolaireChargee &&a)
{
    g.EleveCourant = nullptr;
    g.ClasseCourante = nullptr;
    // The new year goes in before the old one is freed, which happens as each
    // field lets go of it: nobody ever sees a half-loaded year.
    g.Eleves = std::move(a.Eleves);
    g.Presences = std::move(a.Presences);
    g.PresencesParticulieres = std::move(a.PresencesParticulieres);
    g.Paiements = std::move(a.Paiements);
    g.ListeFrais = std::move(a.ListeFrais);
    g.Activites = std::move(a.Activites);
    g.ActivitesEleves = std::move(a.ActivitesEleves);
    g.GroupesFrais = std::move(a.GroupesFrais);
    // Extracts are not part of a built year, so those of the replaced one are dropped.
    g.Extraits.reset();
    g.ExtraitsPrecedents.reset();
    // Mode 0 leaves the mode and label already in g untouched.
    if (a.ModeActivites != 0) {
        g.ModeActivites = a.ModeActivites;
        g.LibelleActivites = a.LibelleActivites;
    }
    g.LibelleGarderieSoir = a.LibelleGarderieSoir;
    // This variable stands outside g, so LibereCollections does not reset it.
    ForfaitGarderieJour = a.ForfaitGarderieJour;
    // The mode is taken from g rather than from the argument, because g may have kept an earlier
    // one just above.
    if (g.Eleves)
        g.Eleves->ModeActivites = g.ModeActivites;
}
