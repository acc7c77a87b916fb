#pragma once
// An index "key -> first record in list order" beside a collection, for the
// lookups that screens and imports make for every pupil or scanned badge.
// The collection is not told when its list changes, so the index keeps a
// signature of the list (its size and its count of removals) and is rebuilt
// when it no longer matches; a hit is checked against the record's current
// key, so a key edited in place is found again.
#include "core/model/Distributor.h"

#include <QHash>

template<typename T, typename Cle>
class TIndexPremier
{
public:
    // cleDe(record) gives a record's current key. When reconstruireSiAbsent is
    // set, a miss rebuilds the index once before answering (for keys that may
    // be edited in place after the record was added).
    template<typename FnCle>
    T *Trouve(const TDistributor &collection, const Cle &cle, FnCle cleDe, bool reconstruireSiAbsent) const
    {
        if (!aJour(collection))
            metAJour(collection, cleDe);
        auto chercher = [&]() -> T * {
            const auto it = m_index.constFind(cle);
            if (it == m_index.constEnd())
                return nullptr;
            T *r = it.value();
            return collection.Contains(r) && cleDe(r) == cle ? r : nullptr;
        };
        if (T *r = chercher())
            return r;
        if (m_index.contains(cle) || reconstruireSiAbsent) {
            reconstruit(collection, cleDe);
            return chercher();
        }
        return nullptr;
    }

    void Invalide() { m_compte = -1; }

private:
    bool aJour(const TDistributor &c) const
    {
        return m_compte == c.Count() && m_retraits == c.Retraits();
    }

    // Records only appended since the last build (an import adding pupils one
    // by one) are indexed alone; any other change rebuilds the whole index.
    template<typename FnCle>
    void metAJour(const TDistributor &c, FnCle cleDe) const
    {
        const bool ajoutsSeuls = m_compte > 0 && c.Count() > m_compte && m_retraits == c.Retraits();
        if (!ajoutsSeuls) {
            reconstruit(c, cleDe);
            return;
        }
        indexe(c, m_compte, cleDe);
    }

    template<typename FnCle>
    void reconstruit(const TDistributor &c, FnCle cleDe) const
    {
        m_index.clear();
        m_index.reserve(c.Count());
        indexe(c, 0, cleDe);
    }

    template<typename FnCle>
    void indexe(const TDistributor &c, int depuis, FnCle cleDe) const
    {
        for (int i = depuis; i < c.Count(); ++i) {
            T *r = static_cast<T *>(c.Item(i));
            const Cle k = cleDe(r);
            if (!m_index.contains(k))
                m_index.insert(k, r);
        }
        m_compte = c.Count();
        m_retraits = c.Retraits();
    }

    mutable QHash<Cle, T *> m_index;
    mutable int m_compte = -1;
    mutable quint64 m_retraits = 0;
};
