#pragma once
// Enrolments in activities (ACTIVITES_ELEVES): a pupil attends an activity on
// chosen weekdays. Every enrolment of every year is loaded; activities are
// looked up in the year's collection, so another year's enrolment never
// matches.
#include "core/model/Distributor.h"

#include <QDate>
#include <QHash>
#include <memory>
#include <vector>

class TActivite;
class TActivites;

class TActiviteEleve : public TBaseObject
{
public:
    int ELEVE_ID = 0;
    int ACTIVITE_ID = 0;
    bool FLG_LUNDI = false;
    bool FLG_MARDI = false;
    bool FLG_MERCREDI = false;
    bool FLG_JEUDI = false;
    bool FLG_VENDREDI = false;

    // The flag of the date's weekday; false on Saturday and Sunday.
    bool EstInscritJour(const QDate &date) const;
};

class TActivitesEleves : public TDistributorOf<TActiviteEleve>
{
public:
    explicit TActivitesEleves(const TActivites *activites);
    TActivitesEleves(const QSqlDatabase &db, const TActivites *activites);
    static std::unique_ptr<TActivitesEleves> Vide(const TActivites *activites);

    const TActivites *Activites() const { return m_activites; }
    TActiviteEleve *DonneInscription(int index) const { return Item(index); }
    TActiviteEleve *AjouteInscription(TActiviteEleve *inscription) { return Add(inscription); }

    TActiviteEleve *TrouveParEleve(int eleve) const;
    TActiviteEleve *TrouveParEleveActivite(int eleve, int activite) const;
    // The last of the pupil's enrolments flagged for the date's weekday; the
    // activity's dates are not looked at. nullptr on Saturday and Sunday.
    TActiviteEleve *TrouveInscriptionJour(int eleve, const QDate &date) const;
    // The first of the pupil's enrolments whose activity runs that day and is
    // flagged for its weekday, with that activity.
    TActiviteEleve *TrouveActiviteJour(int eleve, const QDate &date, TActivite *&activite) const;

protected:
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;
    void WriteItem(int index, TRowBuffer &row) override;

private:
    struct TSansChargement {};
    TActivitesEleves(TSansChargement, const TActivites *activites);
    // The pupil's enrolments in list order, rebuilt when the list changed.
    const std::vector<TActiviteEleve *> &inscriptionsEleve(int eleve) const;

    const TActivites *m_activites = nullptr;
    mutable QHash<int, std::vector<TActiviteEleve *>> m_parEleve;
    mutable int m_nbIndexes = -1;
    mutable quint64 m_retraits = 0;
};
