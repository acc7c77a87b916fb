#pragma once
// The data a document is printed from: a tree of up to three levels whose nodes
// each carry an ordered list of name=value texts (level 0 feeds the master band,
// level 1 the detail band, level 2 the sub-detail band), the report variables, and
// for table mode the columns of a grid. Field names are answered by
// TDonneesRapport::Valeur with the look-up rules every template relies on.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// An ordered name=value list; names match without case. Setting a name to
// empty text removes it, so that the look-up goes on to the neighbouring nodes.
class TValeursNoeud
{
public:
    QString Valeur(const QString &nom) const;
    bool Contient(const QString &nom) const;
    void Fixe(const QString &nom, const QString &valeur);
    int Nombre() const { return int(m_paires.size()); }
    const QString &Nom(int i) const { return m_paires[i].first; }
    const QString &ValeurA(int i) const { return m_paires[i].second; }

private:
    QList<QPair<QString, QString>> m_paires;
};

class TNoeudRapport
{
public:
    explicit TNoeudRapport(QString texte = QString(), TNoeudRapport *parent = nullptr);
    TNoeudRapport(const TNoeudRapport &) = delete;
    TNoeudRapport &operator=(const TNoeudRapport &) = delete;

    const QString &Texte() const { return m_texte; }
    void FixeTexte(const QString &texte) { m_texte = texte; }
    TNoeudRapport *Parent() const { return m_parent; }
    int Niveau() const;

    int NombreEnfants() const { return int(m_enfants.size()); }
    TNoeudRapport *Enfant(int i) const { return m_enfants[size_t(i)].get(); }
    TNoeudRapport *PremierEnfant() const { return m_enfants.empty() ? nullptr : m_enfants.front().get(); }
    TNoeudRapport *Ajoute(const QString &texte);
    void Retire(TNoeudRapport *enfant);
    // Sorts the children (and, when recursive, every level below) by their texts.
    void TrieEnfants(bool recursif);

    // The name=value list; copies of a tree share it with the original.
    TValeursNoeud &Valeurs() { return *m_valeurs; }
    const TValeursNoeud &Valeurs() const { return *m_valeurs; }
    std::shared_ptr<TValeursNoeud> ValeursPartagees() const { return m_valeurs; }
    void PartageValeurs(std::shared_ptr<TValeursNoeud> valeurs) { m_valeurs = std::move(valeurs); }

    QString Valeur(const QString &nom) const { return m_valeurs->Valeur(nom); }
    void FixeValeur(const QString &nom, const QString &valeur) { m_valeurs->Fixe(nom, valeur); }

private:
    QString m_texte;
    TNoeudRapport *m_parent;
    std::vector<std::unique_ptr<TNoeudRapport>> m_enfants;
    std::shared_ptr<TValeursNoeud> m_valeurs;
};

// The roots of a data tree (the tree itself has no visible root).
class TArbreRapport
{
public:
    int NombreRacines() const { return m_racine.NombreEnfants(); }
    TNoeudRapport *Racine(int i) const { return m_racine.Enfant(i); }
    TNoeudRapport *AjouteRacine(const QString &texte) { return m_racine.Ajoute(texte); }
    void Vide();
    void Trie() { m_racine.TrieEnfants(true); }
    // Copies levels 0 to 2 of another tree; the value lists are shared.
    void CopieDe(const TArbreRapport &source);
    TNoeudRapport &RacineInvisible() { return m_racine; }

private:
    TNoeudRapport m_racine;
};

// A column of table mode: its caption and its width on the screen (pixels).
struct TColonneRapport
{
    QString Titre;
    int Largeur = 0;
};

// Where the values of a band come from while it is printed.
struct TContexteValeur
{
    const TNoeudRapport *Noeud = nullptr; // the record being printed (tree mode and table rows)
    int Colonne = -1;                     // table mode: 0-based index among columns 1..n-1
    int Ligne = 0;                        // [Line#]: record number within its band, from 1
};

class TDonneesRapport
{
public:
    static constexpr int MaxColonnes = 50;

    TArbreRapport &Arbre() { return m_arbre; }
    const TArbreRapport &Arbre() const { return m_arbre; }

    // Report variables; an empty value removes the variable.
    void FixeVariable(const QString &nom, const QString &valeur);
    QString Variable(const QString &nom) const;
    bool AVariable(const QString &nom) const;

    // Table mode: the columns and one row of texts per record, in column order
    // (an empty cell is kept as one blank so that every entry stays in its place).
    void ChargeTable(const QList<TColonneRapport> &colonnes, const QList<QStringList> &lignes);
    bool ModeTable() const { return m_modeTable; }
    int NombreColonnes() const { return int(m_colonnes.size()); }
    const TColonneRapport &ColonneA(int i) const { return m_colonnes[i]; }

    // The value of a field in a context: the variables first, then in table mode the
    // COL* names, else the node and its neighbours (the first child and grandchild of
    // a master record, the parent and first child of a detail record, the parent and
    // grandparent of a sub-detail record), so that a value set on a class node is seen
    // while its pupils print and one set on the first detail is seen by the master band.
    QString Valeur(const QString &nom, const TContexteValeur &contexte) const;
    static QString ValeurNoeud(const TNoeudRapport *noeud, const QString &nom);

private:
    TArbreRapport m_arbre;
    TValeursNoeud m_variables;
    bool m_modeTable = false;
    QList<TColonneRapport> m_colonnes;
};
