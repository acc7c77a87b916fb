#pragma once
// Several collections written as one: an explicit transaction of the shared
// connection, and what is needed to put the records in memory back as they
// were stored when it is rolled back, so that a screen never shows a change
// that the database does not hold.
#include "core/model/Distributor.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <memory>
#include <unordered_set>
#include <vector>

// Begins at construction; rolls back at destruction unless committed. Keys taken
// from COUNTERS meanwhile stay taken (they come from their own connection).
// Every collection saved on the connection while it is open writes inside it
// (TDistributor::Save finds it): a rollback puts their records back as they
// were before their saves, and reads again the rows found changed elsewhere.
class TTransaction
{
public:
    // Throws EDistributor when the transaction cannot begin.
    explicit TTransaction(const QSqlDatabase &db);
    ~TTransaction();
    TTransaction(const TTransaction &) = delete;
    TTransaction &operator=(const TTransaction &) = delete;

    // The transaction open on this connection, nullptr when none.
    static TTransaction *Active(const QSqlDatabase &db);

    // A collection whose statements run inside (saving it inside enrols it
    // too): its prepared statements are dropped once the transaction has
    // ended, and its records follow the commit or the rollback.
    void Enrole(TDistributor &collection);
    // A collection freed before the end.
    void Retire(TDistributor &collection);
    // Throws EDistributor when the commit fails (everything is rolled back
    // then), and when a save inside was refused: such a transaction can only
    // be rolled back.
    void Commit();
    void Rollback();
    bool EstActive() const { return m_active; }
    // Marks it as to be rolled back: a save inside it failed.
    void Condamne() { m_condamnee = true; }
    // The engine's number of the transaction: the version of every row it writes.
    qint64 Numero();

private:
    void termine(bool validee);

    QSqlDatabase m_db;
    QString m_nomConnexion;
    bool m_active = false;
    bool m_condamnee = false;
    qint64 m_numero = 0;
    std::vector<TDistributor *> m_collections;
};

// The key and state of the records waiting to be written, as a failed save
// leaves them changed (keys given, states cleared) although nothing was kept.
struct TEtatsEnAttente
{
    struct TLigne
    {
        TBaseObject *Record;
        quint8 State;
        int ID;
        qint64 Version;
    };
    std::vector<TLigne> Lignes;
    int ItemIndex = -1;
};

// A collection whose records can be put back after a rollback. T provides
// CopieValeurs(const T &), which copies its own fields (not the state or key).
template<typename T>
class TDistributorRestaurable : public TDistributorOf<T>
{
public:
    // Every record with its values, in list order, and those waiting for deletion.
    struct TInstantane
    {
        struct TLigne
        {
            T *Record;
            std::unique_ptr<T> Valeurs;
            quint8 State;
            int ID;
            qint64 Version;
        };
        std::vector<TLigne> Lignes;
        std::vector<TLigne> Supprimes;
        int ItemIndex = -1;
    };

    TInstantane Photographie() const
    {
        TInstantane inst;
        auto ligne = [](TBaseObject *b) {
            T *r = static_cast<T *>(b);
            auto v = std::make_unique<T>();
            v->CopieValeurs(*r);
            return typename TInstantane::TLigne{r, std::move(v), r->State, r->ID, TDistributor::VersionOf(r)};
        };
        inst.Lignes.reserve(this->Items().size());
        for (TBaseObject *b : this->Items())
            inst.Lignes.push_back(ligne(b));
        for (TBaseObject *b : this->Deleted())
            inst.Supprimes.push_back(ligne(b));
        inst.ItemIndex = this->ItemIndex;
        return inst;
    }

    // Puts the collection back as photographed: same records where they still
    // exist (pointers held by a screen stay valid), same order, values, keys and
    // states; records added since are freed.
    void Restaure(const TInstantane &inst)
    {
        std::vector<TBaseObject *> attente(this->Deleted().begin(), this->Deleted().end());
        for (TBaseObject *b : attente)
            TDistributor::Add(b);
        std::unordered_set<T *> libres;
        const std::vector<TBaseObject *> presents(this->Items().begin(), this->Items().end());
        for (TBaseObject *b : presents) {
            this->Detach(b);
            libres.insert(static_cast<T *>(b));
        }
        auto remet = [&](const typename TInstantane::TLigne &l) {
            T *r = libres.erase(l.Record) ? l.Record : new T;
            r->CopieValeurs(*l.Valeurs);
            r->ID = l.ID;
            TDistributor::SetVersion(r, l.Version);
            this->AppendLoaded(r);
            return r;
        };
        for (const auto &l : inst.Lignes)
            remet(l)->State = l.State;
        for (const auto &l : inst.Supprimes) {
            T *r = remet(l);
            r->State = l.State;
            TDistributor::Remove(r);
            r->State = l.State;
        }
        for (T *r : libres)
            delete r;
        this->ItemIndex = inst.ItemIndex;
        this->Reindex();
        // What another workstation changed stays as the database holds it.
        this->RereadConflicts();
    }

    TEtatsEnAttente EtatsEnAttente() const
    {
        TEtatsEnAttente e;
        for (TBaseObject *b : this->Items())
            if (b->State != STATE_UNCHANGED)
                e.Lignes.push_back({b, b->State, b->ID, TDistributor::VersionOf(b)});
        e.ItemIndex = this->ItemIndex;
        return e;
    }

    void RestaureEtats(const TEtatsEnAttente &e)
    {
        for (const auto &l : e.Lignes) {
            if (!this->Contains(l.Record))
                continue;
            l.Record->State = l.State;
            l.Record->ID = l.ID;
            TDistributor::SetVersion(l.Record, l.Version);
        }
        this->ItemIndex = e.ItemIndex;
        this->Reindex();
        this->RereadConflicts();
    }

    // Reads a record's row again by its key, as it stands in the database.
    // False when the row is not there (the record has then left the list).
    bool Relit(T *record) { return this->Reread(record); }

    // After a failed write of a record the caller handed in: a record that was
    // not in the collection leaves it again (the caller owns it, key -1); one
    // that was stored takes back its row's values.
    void RendEnregistrement(T *record, bool etaitMembre, int ancienId)
    {
        if (!record)
            return;
        if (!etaitMembre) {
            this->Detach(record);
            record->State = STATE_NEW;
            return;
        }
        if (ancienId != -1 && this->Contains(record)) {
            record->ID = ancienId;
            Relit(record);
            this->Reindex();
        }
    }

    // Save, for a write that must be whole: false when a new record got no key
    // (the user has been told); EConflit, EDoublon or EDistributor as Save.
    bool SauveTout()
    {
        this->Save();
        for (TBaseObject *b : this->Items())
            if (b->State != STATE_UNCHANGED && b->ID == -1)
                return false;
        return true;
    }
};
