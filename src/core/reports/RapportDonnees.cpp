/*
 * Keeps the records a document prints as a tree of nodes and answers field names from it. Ajoute
 * and Fixe, or ChargeTable for a grid, fill the tree; TDonneesRapport::Valeur then reads it, going
 * from the variables to the column names of table mode, the node itself and two of its neighbours.
 * The parts agree that empty text means no value: Fixe does not store it and the look-up moves on
 * past it. In table mode the place of an entry in its list is its column number, so the order of
 * the lists matters.
 */
#include "core/reports/RapportDonnees.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {
// Names of fields and variables match without case, as templates write them
// ("[nomeleve]" finds "NomEleve").
bool memeNom(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool memeNom(const QString &a, QLatin1String b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
} // namespace

QString TValeursNoeud::Valeur(const QString &nom) const
{
    for (const auto &p : m_paires)
        if (memeNom(p.first, nom))
            return p.second;
    return QString();
}

bool TValeursNoeud::Contient(const QString &nom) const
{
    for (const auto &p : m_paires)
        if (memeNom(p.first, nom))
            return true;
    return false;
}

// A name already in the list keeps its place when its text changes, which table mode needs because
// it reads entries by position. Empty text for an absent name does nothing.
void TValeursNoeud::Fixe(const QString &nom, const QString &valeur)
{
    for (qsizetype i = 0; i < m_paires.size(); ++i) {
        if (memeNom(m_paires[i].first, nom)) {
            if (valeur.isEmpty())
                m_paires.removeAt(i);
            else
                m_paires[i].second = valeur;
            return;
        }
    }
    if (!valeur.isEmpty())
        m_paires.append({nom, valeur});
}

TNoeudRapport::TNoeudRapport(QString texte, TNoeudRapport *parent)
    : m_texte(std::move(texte)), m_parent(parent), m_valeurs(std::make_shared<TValeursNoeud>())
{
}

int TNoeudRapport::Niveau() const
{
    // The invisible root of a TArbreRapport has no parent; its children are level 0.
    int niveau = -1;
    for (const TNoeudRapport *n = m_parent; n; n = n->m_parent)
        ++niveau;
    return niveau;
}

// The child is owned by this node and has its own heap block, so the returned pointer stays good
// while siblings are added, until Retire or the end of the parent.
TNoeudRapport *TNoeudRapport::Ajoute(const QString &texte)
{
    m_enfants.push_back(std::make_unique<TNoeudRapport>(texte, this));
    return m_enfants.back().get();
}

// Destroys the child with its whole subtree, so pointers into it must be dropped first. A pointer
// that is not a direct child is ignored.
void TNoeudRapport::Retire(TNoeudRapport *enfant)
{
    auto it = std::find_if(m_enfants.begin(), m_enfants.end(),
                           [enfant](const auto &e) { return e.get() == enfant; });
    if (it != m_enfants.end())
        m_enfants.erase(it);
}

void TNoeudRapport::TrieEnfants(bool recursif)
{
    // Alphabetical as a French reader expects it, whatever the workstation's
    // locale: accents and case do not set a name apart ("Émile" with "E").
    QCollator ordre{QLocale(QLocale::French, QLocale::Belgium)};
    ordre.setCaseSensitivity(Qt::CaseInsensitive);
    // The sort is stable: children whose texts the collator holds equal stay in the order they
    // were added.
    std::stable_sort(m_enfants.begin(), m_enfants.end(),
                     [&ordre](const auto &a, const auto &b) { return ordre.compare(a->m_texte, b->m_texte) < 0; });
    if (recursif)
        for (auto &e : m_enfants)
            e->TrieEnfants(true);
}

void TArbreRapport::Vide()
{
    // Taking the last root first avoids shifting the remaining ones at each erase.
    while (m_racine.NombreEnfants() > 0)
        m_racine.Retire(m_racine.Enfant(m_racine.NombreEnfants() - 1));
}

// The source must be another tree, since this one is emptied first. The nodes are new but their
// lists are not, so a later FixeValeur on one copy shows in the other.
void TArbreRapport::CopieDe(const TArbreRapport &source)
{
    Vide();
    for (int i = 0; i < source.NombreRacines(); ++i) {
        const TNoeudRapport *r = source.Racine(i);
        TNoeudRapport *r2 = AjouteRacine(r->Texte());
        r2->PartageValeurs(r->ValeursPartagees());
        for (int j = 0; j < r->NombreEnfants(); ++j) {
            const TNoeudRapport *d = r->Enfant(j);
            TNoeudRapport *d2 = r2->Ajoute(d->Texte());
            d2->PartageValeurs(d->ValeursPartagees());
            for (int k = 0; k < d->NombreEnfants(); ++k) {
                const TNoeudRapport *s = d->Enfant(k);
                TNoeudRapport *s2 = d2->Ajoute(s->Texte());
                s2->PartageValeurs(s->ValeursPartagees());
            }
        }
    }
}

void TDonneesRapport::FixeVariable(const QString &nom, const QString &valeur)
{
    m_variables.Fixe(nom, valeur);
}

QString TDonneesRapport::Variable(const QString &nom) const { return m_variables.Valeur(nom); }
bool TDonneesRapport::AVariable(const QString &nom) const { return m_variables.Contient(nom); }

// Each row becomes a root with the entries COL0, COL1 and so on. Short rows are filled up with
// blanks and long ones are cut at the column count. The earlier tree is dropped, while the report
// variables stay.
void TDonneesRapport::ChargeTable(const QList<TColonneRapport> &colonnes, const QList<QStringList> &lignes)
{
    m_modeTable = true;
    m_colonnes = colonnes.mid(0, MaxColonnes);
    m_arbre.Vide();
    const int n = int(m_colonnes.size());
    for (const QStringList &ligne : lignes) {
        TNoeudRapport *noeud = m_arbre.AjouteRacine(ligne.value(0));
        for (int c = 0; c < n; ++c) {
            QString texte = ligne.value(c);
            // Fixe would drop an empty text and move the later entries up: with the cells "a", ""
            // and "c", COL2 would sit at position 1 and be read as column 1.
            noeud->FixeValeur(QStringLiteral("COL") + QString::number(c), texte.isEmpty() ? QStringLiteral(" ") : texte);
        }
    }
}

QString TDonneesRapport::ValeurNoeud(const TNoeudRapport *noeud, const QString &nom)
{
    return noeud ? noeud->Valeur(nom) : QString();
}

QString TDonneesRapport::Valeur(const QString &nom, const TContexteValeur &ctx) const
{
    if (m_variables.Contient(nom))
        return m_variables.Valeur(nom);
    const TNoeudRapport *n = ctx.Noeud;
    if (m_modeTable) {
        auto entree = [n](int position) {
            return n && position >= 0 && position < n->Valeurs().Nombre() ? n->Valeurs().ValeurA(position) : QString();
        };
        // Colonne leaves out the reference column, so 1 means entry 2. At -1 the result is entry
        // 0: COL then gives the reference text, while COLWIDTH and COLTITLE give nothing.
        const int c = ctx.Colonne + 1;
        if (memeNom(nom, QLatin1String("COLREF")))
            return entree(0);
        if (memeNom(nom, QLatin1String("COL")))
            return entree(c);
        if (memeNom(nom, QLatin1String("COLWIDTH")))
            return c >= 1 && c < m_colonnes.size() ? QString::number(m_colonnes[c].Largeur) : QString();
        if (memeNom(nom, QLatin1String("COLREFWIDTH")))
            return m_colonnes.isEmpty() ? QString() : QString::number(m_colonnes[0].Largeur);
        if (memeNom(nom, QLatin1String("COLTITLE")))
            return c >= 1 && c < m_colonnes.size() ? m_colonnes[c].Titre : QString();
        if (memeNom(nom, QLatin1String("COLREFTITLE")))
            return m_colonnes.isEmpty() ? QString() : m_colonnes[0].Titre;
    }
    if (!n)
        return QString();
    QString v = n->Valeur(nom);
    if (!v.isEmpty())
        return v;
    // The first neighbour wins over the second, so a detail prefers its parent's value to that of
    // its first child. Going down, the search follows first children and does not see a value set
    // on a second detail.
    const TNoeudRapport *a = nullptr, *b = nullptr;
    switch (n->Niveau()) {
    case 0:
        a = n->PremierEnfant();
        b = a ? a->PremierEnfant() : nullptr;
        break;
    case 1:
        a = n->Parent();
        b = n->PremierEnfant();
        break;
    default:
        a = n->Parent();
        b = a ? a->Parent() : nullptr;
        break;
    }
    v = ValeurNoeud(a, nom);
    if (v.isEmpty())
        v = ValeurNoeud(b, nom);
    return v;
}
