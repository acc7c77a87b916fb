/*
 * Builds care records in memory from short literals, with no database involved. H and M turn texts
 * into times and amounts for the other builders, which fill one record each and hand its ownership
 * to the caller. Tarifs is the exception: it fills a whole collection and can first put the bands
 * in the order a SELECT would give.
 */
#include "FixtureGarderie.h"

#include <algorithm>

namespace FixtureGarderie {

THeure H(const char *texte)
{
    const auto h = THeure::Parse(QString::fromLatin1(texte));
    // A mistyped literal stops a debug build here; with assertions disabled it becomes a default
    // time.
    Q_ASSERT(h);
    return h ? *h : THeure();
}

TMoney M(const char *texte)
{
    const auto m = TMoney::Parse(QString::fromLatin1(texte));
    Q_ASSERT(m);
    return m ? *m : TMoney();
}

std::unique_ptr<TTarifsGarderies> Tarifs(const std::vector<TBande> &bandes, bool ordreBase)
{
    std::vector<TBande> liste = bandes;
    // Code that takes the first matching band depends on this order. Of two bands alike in family
    // and day, one from 08:00 comes before one from 07:00. The stable sort keeps bands equal on
    // all four keys in the order given.
    if (ordreBase)
        std::stable_sort(liste.begin(), liste.end(), [](const TBande &a, const TBande &b) {
            if (a.Famille != b.Famille)
                return a.Famille > b.Famille;
            if (a.Jour != b.Jour)
                return a.Jour > b.Jour;
            // Debut and Fin are character pointers, so comparing them directly would compare
            // addresses; H makes it a comparison of times.
            if (H(a.Debut) != H(b.Debut))
                return H(a.Debut) > H(b.Debut);
            return H(a.Fin) > H(b.Fin);
        });
    auto tarifs = TTarifsGarderies::Vide();
    for (const TBande &b : liste) {
        auto *t = new TTarifGarderie;
        t->TYPE_FAMILLE = static_cast<TTypeFamille>(b.Famille);
        t->TYPE_JOUR = static_cast<TTypeJour>(b.Jour);
        t->HEURE_DEBUT_SCAN = H(b.Debut);
        t->HEURE_FIN_SCAN = H(b.Fin);
        t->TYPE_FORFAIT = static_cast<TTypeForfait>(b.Forfait);
        t->COUT = M(b.Cout);
        t->TYPE_SCAN = static_cast<TTypeScan>(b.Scan);
        t->COUT_2E_ENFANT = M(b.Cout2);
        tarifs->AjouteTarif(t);
    }
    return tarifs;
}

std::unique_ptr<TPresence> Releve(int eleve, int type, const QDate &date, const char *entree, const char *sortie,
                                  const QString &site)
{
    auto r = std::make_unique<TPresence>();
    r->ELEVE_ID = eleve;
    r->TYPE_PRESENCE = type;
    r->DATE_RELEVE = date;
    // A null pointer stands for a missing scan and leaves a default time, whereas "00:00" is
    // parsed as a given time.
    r->HEURE_ENTREE = entree ? H(entree) : THeure();
    r->HEURE_SORTIE = sortie ? H(sortie) : THeure();
    r->CODE_IMPLANTATION = site;
    return r;
}

std::unique_ptr<TActivite> Activite(int id, const char *debut, const char *fin, const QDate &du, const QDate &au)
{
    auto a = std::make_unique<TActivite>();
    a->ID = id;
    a->LIBELLE = QStringLiteral("Activité %1").arg(id);
    a->HEURE_DEBUT = H(debut);
    a->HEURE_FIN = H(fin);
    a->DATE_DEBUT = du;
    a->DATE_FIN = au;
    return a;
}

std::unique_ptr<TActiviteEleve> Inscription(int eleve, int activite, const QString &jours)
{
    auto e = std::make_unique<TActiviteEleve>();
    e->ELEVE_ID = eleve;
    e->ACTIVITE_ID = activite;
    // Only the presence of a capital letter counts, not its position: "LJ" and "JL" both give
    // Monday and Thursday. M is Tuesday and W Wednesday; other characters are ignored, and an
    // empty text enrols the pupil on no day.
    e->FLG_LUNDI = jours.contains(QLatin1Char('L'));
    e->FLG_MARDI = jours.contains(QLatin1Char('M'));
    e->FLG_MERCREDI = jours.contains(QLatin1Char('W'));
    e->FLG_JEUDI = jours.contains(QLatin1Char('J'));
    e->FLG_VENDREDI = jours.contains(QLatin1Char('V'));
    return e;
}

std::unique_ptr<TPresenceParticuliere> Marque(int eleve, int type, int mois, int annee)
{
    auto m = std::make_unique<TPresenceParticuliere>();
    m->ELEVE_ID = eleve;
    m->TYPE_PRESENCE = type;
    m->MOIS = mois;
    m->ANNEE = annee;
    return m;
}

} // namespace FixtureGarderie
