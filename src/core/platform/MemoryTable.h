#pragma once
// A small in-memory table (named columns, rows of values): the offline form of
// the tablet's local pupil, class and photo tables.
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TMemoryTable
{
public:
    TMemoryTable() = default;
    explicit TMemoryTable(QStringList colonnes);

    const QStringList &Colonnes() const { return m_colonnes; }
    int IndexColonne(const QString &nom) const { return m_index.value(nom.toUpper(), -1); }
    int NombreLignes() const { return m_lignes.size(); }
    void AjouteLigne(QVector<QVariant> valeurs);
    // The value of a column in a row; an invalid QVariant when the column is unknown.
    QVariant Valeur(int ligne, const QString &colonne) const;
    QVariant Valeur(int ligne, int colonne) const;
    void Vide() { m_lignes.clear(); }

private:
    QStringList m_colonnes;
    QHash<QString, int> m_index;
    QVector<QVector<QVariant>> m_lignes;
};
