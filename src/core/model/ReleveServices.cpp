#include "core/model/ReleveServices.h"

#include "core/model/CalculCouts.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Classe_TarifGarderie.h"
#include "core/toolbox/ToolBox.h"

#include <memory>

namespace {
// The care reading that goes with a meal or a soup under the daily flat rate
// enters one ten-thousandth of a day after it: 8,64 s.
constexpr THeure DECALAGE_FORFAIT = THeure::FromUnits(THeure::ParJour / 10000);

enum class TNoirQuand { MontantNonNul, LignesPresentes };

TServiceReleve service(const QString &libelle, TMoney montant, const TListeDetail &detail, bool repas,
                       TNoirQuand noir)
{
    TServiceReleve s;
    s.Libelle = libelle;
    s.Montant = montant;
    s.Lignes.reserve(detail.size());
    for (const TLigneDetail &d : detail) {
        const TPresence *r = d.Releve;
        TLigneService l;
        l.Releve = d.Releve;
        l.Total = d.Texte;
        if (r) {
            l.Date = FormatDayMonthWithWeekday(r->DATE_RELEVE);
            // A meal or a soup shows its entry even at 00:00: it is the time it was taken.
            l.Entree = repas ? r->HEURE_ENTREE.ToText() : TimeToStrOrEmpty(r->HEURE_ENTREE);
            l.Sortie = TimeToStrOrEmpty(r->HEURE_SORTIE);
        }
        s.Lignes.push_back(std::move(l));
    }
    s.Noir = noir == TNoirQuand::MontantNonNul ? !montant.IsZero() : !s.Lignes.empty();
    return s;
}

// What a save changed, to put memory back when it fails.
class TModification
{
public:
    explicit TModification(TPresences &p) : m_p(p) {}

    // The reading added or merged into, nullptr when refused (it stays in releve).
    TPresence *Ajoute(std::unique_ptr<TPresence> &releve)
    {
        const TPresence *nouveau = releve.get();
        TPresence *r = m_p.AjoutePresence(releve);
        if (r && r == nouveau)
            m_nouveaux.push_back(r);
        else if (r)
            m_relus.push_back(r);
        return r;
    }
    void Supprime(TPresence *r)
    {
        m_p.SupprimePresence(r);
        m_relus.push_back(r);
    }
    void Sauve()
    {
        try {
            m_p.Save();
        } catch (...) {
            annule();
            throw;
        }
    }

private:
    void annule()
    {
        for (TPresence *r : m_nouveaux)
            if (m_p.Contains(r) && r->State == STATE_NEW) {
                m_p.Detach(r);
                delete r;
            }
        for (TPresence *r : m_relus) {
            try {
                m_p.Reread(r);
            } catch (...) {
                // The database cannot be read either: the save's error is what the user is told.
            }
        }
    }

    TPresences &m_p;
    std::vector<TPresence *> m_nouveaux;
    std::vector<TPresence *> m_relus;
};

// Why the add rules refuse a reading, from the reading the collection holds.
QString motifRefus(const TPresences &p, const TPresence &r)
{
    const QString jour = DateToStrOrEmpty(r.DATE_RELEVE);
    if (p.TrouveIdentique(r.ELEVE_ID, r.DATE_RELEVE, r.HEURE_ENTREE, r.HEURE_SORTIE))
        return QStringLiteral("Un relevé identique existe déjà le %1 : le relevé n'a pas été ajouté.").arg(jour);
    return QStringLiteral("Un relevé du même service existe déjà le %1 (un seul est compté par jour) : le relevé "
                          "n'a pas été ajouté.")
        .arg(jour);
}

std::unique_ptr<TPresence> releve(int eleve, int type, const QDate &jour, THeure entree, THeure sortie,
                                  const QString &site)
{
    auto r = std::make_unique<TPresence>();
    r->ELEVE_ID = eleve;
    r->TYPE_PRESENCE = type;
    r->DATE_RELEVE = jour;
    r->HEURE_ENTREE = entree;
    r->HEURE_SORTIE = sortie;
    r->CODE_IMPLANTATION = site;
    return r;
}
} // namespace

QString TServiceReleve::TexteMontant() const { return TexteDecimal(Montant) + QStringLiteral("€"); }

TReleveServices ConstruitReleveServices(const TPresences &p, const TEleve *eleve, int mois, int annee,
                                        int modeActivites, const TActivitesEleves *inscriptions)
{
    TReleveServices releve;
    QDate debut, fin;
    MonthRange(mois, annee, debut, fin);
    if (!eleve || !debut.isValid())
        return releve;
    const TEleveTarification e = TarificationDe(*eleve);
    const bool gratuit = eleve->FLG_3E_ENFANT;
    TListeDetail detail;
    auto garderie = [&](const QString &libelle, TNoirQuand noir, auto calcul) {
        detail.clear();
        // Free services: the care calculators are not asked at all.
        const TMoney montant = gratuit ? TMoney() : calcul(&detail);
        releve.Services.push_back(service(libelle, montant, detail, false, noir));
    };
    garderie(QStringLiteral("Garderie du matin"), TNoirQuand::MontantNonNul,
             [&](TListeDetail *d) { return p.CalculGarderieMatin(e.ID, annee, e.SecondEnfant, d, debut, fin); });
    garderie(QStringLiteral("Garderie du midi"), TNoirQuand::LignesPresentes,
             [&](TListeDetail *d) { return p.CalculGarderieMidi(e.ID, annee, e.SecondEnfant, d, debut, fin); });
    garderie(QStringLiteral("Garderie du soir"), TNoirQuand::LignesPresentes, [&](TListeDetail *d) {
        return p.CalculGarderieSoir(e.ID, annee, modeActivites, inscriptions, e.SecondEnfant, d, debut, fin);
    });
    garderie(QStringLiteral("Garderie mercredi"), TNoirQuand::LignesPresentes, [&](TListeDetail *d) {
        return p.CalculGarderieMercredi(e.ID, annee, modeActivites, inscriptions, e.SecondEnfant, d, debut, fin);
    });
    garderie(QStringLiteral("Etudes"), TNoirQuand::MontantNonNul,
             [&](TListeDetail *d) { return p.CalculEtude(e.ID, annee, e.SecondEnfant, d, debut, fin); });
    detail.clear();
    TMoney montant = p.CalculRepas(e.ID, annee, e.Niveau, &detail, debut, fin);
    releve.Services.push_back(service(QStringLiteral("Repas"), montant, detail, true, TNoirQuand::MontantNonNul));
    detail.clear();
    montant = p.CalculSoupe(e.ID, annee, e.Niveau, &detail, debut, fin);
    releve.Services.push_back(service(QStringLiteral("Soupes"), montant, detail, true, TNoirQuand::MontantNonNul));
    for (const TServiceReleve &s : releve.Services)
        releve.Total += s.Montant;
    return releve;
}

std::optional<QString> RefusHorsAnnee(const TPresences &p, const QDate &jour)
{
    if (jour.isValid() && jour >= p.DateDebut && jour <= p.DateFin)
        return std::nullopt;
    return QStringLiteral("Le %1 est hors de l'année scolaire chargée : le relevé ne peut pas y être placé.")
        .arg(DateToStrOrEmpty(jour));
}

std::optional<QString> EnregistreReleveSaisi(TPresences &p, int eleve, const TReleveSaisi &s, bool forfait)
{
    if (s.Type < RELEVE_GARDERIE || s.Type > RELEVE_ETUDE)
        return std::nullopt;
    // A day the loaded readings do not cover could be neither shown, priced
    // nor deleted here, and the identical-reading test would not see it.
    if (auto refus = RefusHorsAnnee(p, s.Date))
        return refus;
    TModification m(p);
    auto principal = releve(eleve, s.Type, s.Date, s.Entree, s.Sortie, s.CodeImplantation);
    if (!m.Ajoute(principal))
        return motifRefus(p, *principal);
    if (forfait && (s.Type == RELEVE_REPAS || s.Type == RELEVE_SOUPE)) {
        // The care of the flat rate belongs to that meal: refused, it is simply
        // not there (another care reading of that day already counts).
        auto garde = releve(eleve, RELEVE_GARDERIE, s.Date, s.Entree + DECALAGE_FORFAIT, s.Sortie, QString());
        m.Ajoute(garde);
    }
    m.Sauve();
    return std::nullopt;
}

THeure EntreeCalendrier(const TTarifsGarderies *tarifs, int genre)
{
    const int famille = genre == CALENDRIER_ETUDES ? FAMILLE_ETUDE : FAMILLE_REPAS;
    const THeure debut = tarifs ? tarifs->DonneDebutFamille(famille) : DEBUT_FAMILLE_AUCUNE;
    // Without a band there is no start to take: the reading enters at 00:00.
    return debut == DEBUT_FAMILLE_AUCUNE ? THeure() : debut;
}

bool EnregistreReleveCalendrier(TPresences &p, int eleve, int genre, const QDate &jour,
                                const TTarifsGarderies *tarifs)
{
    if ((genre != CALENDRIER_ETUDES && genre != CALENDRIER_REPAS) || RefusHorsAnnee(p, jour))
        return false;
    const int type = genre == CALENDRIER_ETUDES ? RELEVE_ETUDE : RELEVE_REPAS;
    TModification m(p);
    auto r = releve(eleve, type, jour, EntreeCalendrier(tarifs, genre), THeure(), QString());
    if (!m.Ajoute(r))
        return false;
    m.Sauve();
    return true;
}

void SupprimeReleve(TPresences &p, TPresence *releve)
{
    if (!releve || !p.Contains(releve))
        return;
    TModification m(p);
    m.Supprime(releve);
    m.Sauve();
}
