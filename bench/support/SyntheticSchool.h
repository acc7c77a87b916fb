#pragma once
// A synthetic school, the same for a given seed on every machine: pupils in
// classes over two sites, the care tariff bands, activities and enrolments,
// monthly marks and a school year of readings (morning and evening care, noon
// care, meals, soups, study, Wednesday care on school days). It lives in
// memory and is written into a database by bulk SQL (prepared inserts in one
// transaction). Benchmarks build on it; later ones add fees, payments and
// statement lines.
#include "SyntheticFees.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <vector>

struct TEcoleSynthetiqueParametres
{
    int NbEleves = 600;
    int AnneeScolaire = 2015;
    std::uint64_t Graine = 20150901;
};

class TEcoleSynthetique
{
public:
    struct Eleve
    {
        int ID = 0;
        QString Nom;
        QString Prenom;
        QString Matricule;
        QString Classe;
        QString SousClasse;
        QString Site;
        bool SecondEnfant = false;
        int Niveau = 0; // 1 nursery, 2 primary, 3 teacher
    };
    struct Bande
    {
        int ID = 0;
        int Famille = 0;
        int Jour = 0;
        int DebutMinutes = 0; // minutes after midnight
        int FinMinutes = 0;
        int Forfait = 0;
        std::int64_t Cout = 0; // 1/10000
        int Scan = 0;
        std::int64_t Cout2 = 0;
    };
    struct Activite
    {
        int ID = 0;
        QString Libelle;
        int DebutMinutes = 0;
        int FinMinutes = 0;
        QDate Du;
        QDate Au;
    };
    struct Inscription
    {
        int ID = 0;
        int Eleve = 0;
        int Activite = 0;
        bool Jours[5] = {}; // Monday to Friday
    };
    struct Marque
    {
        int ID = 0;
        int Eleve = 0;
        int Type = 0;
        int Mois = 0;
        int Annee = 0;
    };
    struct Releve
    {
        int ID = 0;
        int Eleve = 0;
        int Type = 0;
        QDate Jour;
        int EntreeSecondes = 0; // 0 = none
        int SortieSecondes = 0;
        QString Site;
    };

    explicit TEcoleSynthetique(const TEcoleSynthetiqueParametres &p = {});

    const TEcoleSynthetiqueParametres &Parametres() const { return m_p; }
    QDate Debut() const { return QDate(m_p.AnneeScolaire, 9, 1); }
    QDate Fin() const { return QDate(m_p.AnneeScolaire + 1, 6, 30); }
    // The school days of the year (Monday to Friday outside the holidays).
    const std::vector<QDate> &JoursDeClasse() const { return m_jours; }
    // The same for any school year.
    static std::vector<QDate> JoursDeClasseDe(int anneeScolaire);

    std::vector<Eleve> Eleves;
    std::vector<Bande> Bandes;
    std::vector<Activite> Activites;
    std::vector<Inscription> Inscriptions;
    std::vector<Marque> Marques;
    std::vector<Releve> Releves;

    // Writes everything into an empty database that has the full schema, in
    // one transaction, and moves the counters past the keys written. Throws
    // std::runtime_error on a database error.
    void Ecrit(const QSqlDatabase &db) const;
    // Adds the money side of the year (SyntheticFees.h): a fee catalogue, every
    // pupil's fee lines, monthly services payments and bank statement lines.
    TFraisSynthetiques EcritFrais(const QSqlDatabase &db) const;

private:
    void genereEleves();
    void genereBandes();
    void genereActivites();
    void genereReleves();

    TEcoleSynthetiqueParametres m_p;
    std::vector<QDate> m_jours;
    std::uint64_t m_etat = 0;
    std::uint64_t tire();
    // 0 to n-1.
    int entre(int n) { return int(tire() % std::uint64_t(n)); }
    bool chance(int pourCent) { return entre(100) < pourCent; }
};
