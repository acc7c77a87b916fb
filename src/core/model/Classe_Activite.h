#pragma once
// Extra-curricular activities of a school year (ACTIVITES): set hours over a
// range of dates. On a day a pupil attends one, evening and Wednesday care are
// reduced.
#include "core/model/Distributor.h"
#include "core/model/Heure.h"

#include <QDate>
#include <memory>

class TActivite : public TBaseObject
{
public:
    QString LIBELLE;
    THeure HEURE_DEBUT;
    THeure HEURE_FIN;
    QDate DATE_DEBUT; // first day it runs
    QDate DATE_FIN;   // last day it runs
};

class TActivites : public TDistributorOf<TActivite>
{
public:
    explicit TActivites(int anneeScolaire);
    TActivites(const QSqlDatabase &db, int anneeScolaire);
    static std::unique_ptr<TActivites> Vide(int anneeScolaire);

    int AnneeScolaire() const { return m_annee; }
    TActivite *DonneActivite(int index) const { return Item(index); }
    // The first activity with that identifier, nullptr when absent.
    TActivite *TrouveActivite(int id) const { return FindById(id); }
    TActivite *AjouteActivite(TActivite *activite) { return Add(activite); }
    // Its enrolments are left as they are: they stop matching.
    void SupprimeActivite(TActivite *activite) { Remove(activite); }

protected:
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;
    void WriteItem(int index, TRowBuffer &row) override;

private:
    struct TSansChargement {};
    TActivites(TSansChargement, int anneeScolaire);
    int m_annee = 0;
};
