/*
 * Keeps rows of values in memory and reads them by position or by column name.
 */
#include "core/platform/MemoryTable.h"

TMemoryTable::TMemoryTable(QStringList colonnes) : m_colonnes(std::move(colonnes))
{
    // Of two names that differ only in case, the later one wins the lookup by name.
    for (int i = 0; i < m_colonnes.size(); ++i)
        m_index.insert(m_colonnes.at(i).toUpper(), i);
}

void TMemoryTable::AjouteLigne(QVector<QVariant> valeurs)
{
    // A row is padded or cut to one value per column, so Valeur need not check the row's own
    // length.
    valeurs.resize(m_colonnes.size());
    m_lignes.append(std::move(valeurs));
}

QVariant TMemoryTable::Valeur(int ligne, const QString &colonne) const
{
    return Valeur(ligne, IndexColonne(colonne));
}

QVariant TMemoryTable::Valeur(int ligne, int colonne) const
{
    if (ligne < 0 || ligne >= m_lignes.size() || colonne < 0 || colonne >= m_colonnes.size())
        return {};
    return m_lignes.at(ligne).at(colonne);
}
