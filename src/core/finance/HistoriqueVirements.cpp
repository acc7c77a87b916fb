/*
 * Builds the list of bank statement lines held in m_g.Extraits and applies the page's commands to
 * them. Construit finds the pupil of each line and fills m_rangs, so it has to run before a
 * command can find a row. The commands then change the statement line first and patch the row and
 * the counts in place, without building the list again. Rows hold plain pointers to the TExtrait
 * objects of m_g.Extraits, so those objects must outlive the list. The counts describe the last
 * full list, because filtered builds leave them alone.
 */
#include "core/finance/HistoriqueVirements.h"

#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Extrait.h"
#include "core/model/Kalistra_Global.h"
#include "core/toolbox/ToolBox.h"

TFiltreHistorique FiltreDesBoutons(bool comptabilises, bool inconnus)
{
    if (comptabilises && inconnus)
        return TFiltreHistorique::Tous;
    if (comptabilises)
        return TFiltreHistorique::Comptabilises;
    if (inconnus)
        return TFiltreHistorique::Inconnus;
    return TFiltreHistorique::Aucun;
}

THistoriqueVirements::THistoriqueVirements(TGlobalVar &g, TImportVirements &import) : m_g(g), m_import(import) {}

// Fills name, class and mark from the pupils loaded in m_g.Eleves, so r.Extrait must be set before
// the call. A row with Eleve 812, when 812 is not among the loaded pupils, counts as booked in
// Construit but gets no name and MARQUE_INCONNU.
void THistoriqueVirements::afficheEleve(int eleveId, TRangHistorique &r) const
{
    TEleve *eleve = eleveId > 0 && m_g.Eleves ? m_g.Eleves->TrouveEleve(eleveId) : nullptr;
    if (eleve) {
        r.NomEleve = eleve->DonneNomPrenom();
        r.Classe = eleve->DonneLibelleClasse();
        r.Marque = MARQUE_COMPTABILISE;
    } else {
        // Booked to a pupil of another year, or not booked: no name to show.
        r.NomEleve.clear();
        r.Classe.clear();
        r.Marque = MARQUE_INCONNU;
    }
    // Tested last so that the hidden mark replaces whichever mark was chosen above.
    if (r.Extrait && r.Extrait->FLG_IGNORE)
        r.Marque = MARQUE_CACHE;
}

void THistoriqueVirements::Construit(TFiltreHistorique filtre)
{
    // Emptied before the early return, so that the Aucun filter gives an empty list and not the
    // previous one.
    m_rangs.clear();
    if (filtre == TFiltreHistorique::Aucun || !m_g.Extraits || !m_g.Eleves)
        return;
    TExtraits &ex = *m_g.Extraits;
    TEleves &eleves = *m_g.Eleves;
    int comptabilises = 0;
    int inconnus = 0;
    m_rangs.reserve(std::size_t(ex.Count()));
    for (int i = 0; i < ex.Count(); ++i) {
        TExtrait *l = ex.DonneExtrait(i);
        if (l->FLG_IGNORE && !AfficheCaches)
            continue;
        // A line without a stored ID cannot have been booked, so the pupils are not searched for
        // it and it counts as unknown.
        const int eleve = l->ID > 0 ? eleves.TrouveEleveExtrait(l->ID) : 0;
        if ((filtre == TFiltreHistorique::Comptabilises && eleve <= 0)
            || (filtre == TFiltreHistorique::Inconnus && eleve > 0))
            continue;
        TRangHistorique r;
        r.Extrait = l;
        r.Eleve = eleve;
        afficheEleve(eleve, r);
        if (filtre == TFiltreHistorique::Tous && l->TYPE_RESPONSABLE > 0)
            r.Resp = QString::number(l->TYPE_RESPONSABLE);
        (eleve > 0 ? comptabilises : inconnus) += 1;
        m_rangs.push_back(std::move(r));
    }
    if (filtre == TFiltreHistorique::Tous) {
        NbComptabilises = comptabilises;
        NbInconnus = inconnus;
    }
}

QString THistoriqueVirements::TitreRecapitulatif() const
{
    QDate premier;
    QDate dernier;
    if (m_g.Extraits)
        m_g.Extraits->DonnePeriode(premier, dernier);
    if (!premier.isValid() || !dernier.isValid())
        return QStringLiteral("Récapitulatif ");
    // Day/month/year whatever the workstation's locale.
    return QStringLiteral("Récapitulatif du ") + DateToStrOrEmpty(premier) + QStringLiteral(" au ")
           + DateToStrOrEmpty(dernier);
}

// Refuses booked lines, and leaves a line that is already hidden as it is without a message.
QString THistoriqueVirements::CacheMouvement(int rang)
{
    if (!valide(rang) || !m_g.Extraits)
        return {};
    TRangHistorique &r = m_rangs[std::size_t(rang)];
    if (r.Eleve > 0)
        return QStringLiteral("Vous ne pouvez pas cacher un mouvement comptabilisé !");
    TExtrait *l = r.Extrait;
    if (l->FLG_IGNORE)
        return {};
    l->FLG_IGNORE = true;
    try {
        m_g.Extraits->AjouteExtrait(l);
        m_g.Extraits->Save();
    } catch (...) {
        // Not stored: the line stays as the database holds it.
        l->FLG_IGNORE = false;
        throw;
    }
    // When hidden lines are shown the row stays and still counts as unknown, as in Construit.
    // Otherwise it leaves both the list and the count, and the indexes of the rows after it drop
    // by one.
    if (AfficheCaches) {
        afficheEleve(r.Eleve, r);
    } else {
        m_rangs.erase(m_rangs.begin() + rang);
        --NbInconnus;
    }
    return {};
}

QString THistoriqueVirements::ChangeAnnee(int rang, int decalage)
{
    if (!valide(rang) || !m_g.Extraits || !m_g.Eleves)
        return {};
    // A copy, not a reference: r.Eleve is still needed after the erase below has destroyed the
    // row.
    const TRangHistorique r = m_rangs[std::size_t(rang)];
    m_g.Extraits->ChangeAnnee(r.Extrait, m_g.Eleves->AnneeScolaire + decalage);
    m_import.OublieExtrait(r.Extrait);
    m_rangs.erase(m_rangs.begin() + rang);
    if (r.Eleve > 0)
        --NbComptabilises;
    else
        --NbInconnus;
    return {};
}

// Stores the number on the statement line and shows it in the row only once Save has succeeded; on
// an exception the line gets its former value back.
QString THistoriqueVirements::FixeResponsable(int rang, int n)
{
    if (!valide(rang) || !m_g.Extraits)
        return {};
    TRangHistorique &r = m_rangs[std::size_t(rang)];
    const int avant = r.Extrait->TYPE_RESPONSABLE;
    r.Extrait->TYPE_RESPONSABLE = n;
    try {
        m_g.Extraits->AjouteExtrait(r.Extrait);
        m_g.Extraits->Save();
    } catch (...) {
        r.Extrait->TYPE_RESPONSABLE = avant;
        throw;
    }
    r.Resp = QString::number(n);
    return {};
}

int THistoriqueVirements::EleveDeLExtrait(const TExtrait *ligne) const
{
    return ligne && ligne->ID > 0 ? m_import.EleveDeLExtrait(ligne->ID) : 0;
}

// CreePaiementEleve answers with the pupil who holds the line afterwards. For a request for pupil
// 12, an answer of 12 is a success, 15 means that pupil 15 already holds it, and 0 or less means
// that nothing was booked.
QString THistoriqueVirements::AttribueManuellement(int rang, int eleveId, int mois, int groupeId,
                                                   const QString &remarque, int typePaiement)
{
    if (!valide(rang) || !m_g.Eleves)
        return {};
    TRangHistorique &r = m_rangs[std::size_t(rang)];
    int titulaire = 0;
    {
        // Whatever happens, the map is read again before it answers next.
        struct TPerime
        {
            TEleves &E;
            // The destructor sets the flag on every way out of the block, an exception included.
            ~TPerime() { E.ExtraitsPerimes = true; }
        } perime{*m_g.Eleves};
        titulaire = m_import.CreePaiementEleve(eleveId, mois, r.Extrait, groupeId, remarque, typePaiement);
    }
    if (titulaire > 0 && titulaire != eleveId) {
        TEleve *autre = m_g.Eleves->TrouveEleve(titulaire);
        const QString nom = autre ? autre->DonneNomPrenom() : QStringLiteral("n° %1").arg(titulaire);
        return QStringLiteral("Ce mouvement est déjà attribué à l'élève %1 : il n'a pas été attribué une seconde fois.")
            .arg(nom);
    }
    if (titulaire <= 0)
        return QStringLiteral("Ce mouvement n'a pas pu être attribué : il n'est plus enregistré pour cette année "
                              "scolaire ou l'élève n'en fait pas partie.");
    ++NbComptabilises;
    --NbInconnus;
    // The row keeps its place even in a list built for Inconnus; it leaves only when Construit
    // runs again.
    r.Eleve = eleveId;
    afficheEleve(eleveId, r);
    return {};
}
