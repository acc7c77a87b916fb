/*
 * Builds a whole school year in memory and then writes it to a database. The constructor works out
 * the school days and fills the public vectors in a fixed order, since activities and readings are
 * generated from the pupils; the draws come from one shared state, m_etat, so one more or one
 * fewer draw changes what follows. Ecrit only reads those vectors: it inserts them table by table
 * in one transaction and then sets the counters. Keys start at 1 and follow the vector order,
 * except for activities, and the counter values depend on that.
 */
#include "SyntheticSchool.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>
#include <stdexcept>

namespace {
// Belgian French-speaking school holidays, by weeks relative to the school year.
bool estVacances(const QDate &d, int n)
{
    // Both ends of the range count as holidays.
    auto dans = [&](QDate du, QDate au) { return d >= du && d <= au; };
    // All Saints week, Christmas, Carnival, Easter, and a few single days.
    const QDate toussaint = QDate(n, 11, 1).addDays((8 - QDate(n, 11, 1).dayOfWeek()) % 7);
    // toussaint is the first Monday on or after 1 November: in 2015 the 1st is a Sunday, (8 - 7) %
    // 7 = 1, so the week runs from Monday 2 to Friday 6. When the 1st is a Monday the offset is 0.
    // The other ranges are the same calendar dates every year.
    return dans(toussaint, toussaint.addDays(4)) || dans(QDate(n, 12, 21), QDate(n + 1, 1, 1))
           || dans(QDate(n + 1, 2, 8), QDate(n + 1, 2, 12)) || dans(QDate(n + 1, 3, 28), QDate(n + 1, 4, 8))
           || d == QDate(n, 11, 11) || d == QDate(n + 1, 5, 5) || d == QDate(n + 1, 5, 16);
}

// Reads v as base-12 digits, lowest first, one syllable per digit: v = 25 with n = 2 gives 1 then
// 2, hence "Rilo". n must be at least 1, because the first letter is then put in upper case.
QString lettres(std::uint64_t v, int n)
{
    static const char *syllabes[] = {"ma", "ri", "lo", "du", "be", "va", "ni", "so", "te", "ka", "ju", "po"};
    QString s;
    for (int i = 0; i < n; ++i) {
        s += QLatin1String(syllabes[v % 12]);
        v /= 12;
    }
    s[0] = s[0].toUpper();
    return s;
}

// Does not return: callers rely on the exception to leave the current step.
void echoue(const QSqlQuery &q, const char *quoi)
{
    throw std::runtime_error(std::string(quoi) + ": " + q.lastError().text().toStdString());
}

// 0 gives midnight, a valid time, so a reading without an entry or exit is stored as 00:00:00 and
// not as NULL.
QTime heure(int secondes) { return QTime::fromMSecsSinceStartOfDay(secondes * 1000); }

// A prepared insert bound row after row.
class Insertion
{
public:
    Insertion(const QSqlDatabase &db, const QString &sql) : m_q(db)
    {
        if (!m_q.prepare(sql))
            echoue(m_q, "prepare");
    }
    // Each call overwrites the values bound for the previous row, so the list needs one value per
    // placeholder, in order; a shorter list would leave old values in place.
    void ligne(const QVariantList &valeurs)
    {
        for (int i = 0; i < valeurs.size(); ++i)
            m_q.bindValue(i, valeurs.at(i));
        if (!m_q.exec())
            echoue(m_q, "insert");
    }

private:
    QSqlQuery m_q;
};
} // namespace

// Depends on the year alone, with no random draw, so other generators can ask for any year without
// disturbing the school. The days come out in ascending order; for 2015 the first is Tuesday 1
// September.
std::vector<QDate> TEcoleSynthetique::JoursDeClasseDe(int anneeScolaire)
{
    std::vector<QDate> jours;
    for (QDate d(anneeScolaire, 9, 1); d <= QDate(anneeScolaire + 1, 6, 30); d = d.addDays(1))
        if (d.dayOfWeek() <= 5 && !estVacances(d, anneeScolaire))
            jours.push_back(d);
    return jours;
}

TEcoleSynthetique::TEcoleSynthetique(const TEcoleSynthetiqueParametres &p)
    : m_p(p), m_jours(JoursDeClasseDe(p.AnneeScolaire)), m_etat(p.Graine)
{
    // The order matters: enrolments, marks and readings loop over Eleves, and each step continues
    // the random sequence where the previous one stopped. genereBandes draws nothing.
    genereEleves();
    genereBandes();
    genereActivites();
    genereReleves();
}

// Moves the state on by a constant and scrambles a copy of it. The unsigned arithmetic is meant to
// wrap at 64 bits, and a seed of 0 works like any other. entre and chance each cost exactly one
// call, even when the outcome is certain, as with chance(0).
std::uint64_t TEcoleSynthetique::tire()
{
    // splitmix64: the same sequence on every platform and library.
    std::uint64_t z = (m_etat += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

void TEcoleSynthetique::genereEleves()
{
    static const char *classes[] = {"M1", "M2", "M3", "P1", "P2", "P3", "P4", "P5", "P6"};
    // The last 3 percent of the list are teachers, and at least one: 600 entries give 18 teachers
    // after 582 pupils, while 20 entries give 0, raised to 1.
    const int professeurs = std::max(1, m_p.NbEleves * 3 / 100);
    for (int i = 0; i < m_p.NbEleves; ++i) {
        Eleve e;
        e.ID = i + 1;
        // Three syllables allow 1728 surnames and two allow 144 first names, so namesakes can
        // occur; the ID and the Matricule tell them apart.
        e.Nom = lettres(tire(), 3);
        e.Prenom = lettres(tire(), 2);
        e.Matricule = QStringLiteral("%1-%2").arg(m_p.AnneeScolaire).arg(e.ID, 5, 10, QLatin1Char('0'));
        if (i < m_p.NbEleves - professeurs) {
            // Indexes 0 to 2 are the nursery classes and 3 to 8 the primary ones, which the level
            // below relies on.
            const int c = entre(9);
            e.Classe = QLatin1String(classes[c]);
            e.SousClasse = chance(50) ? QStringLiteral("A") : QStringLiteral("B");
            e.Niveau = c < 3 ? 1 : 2;
            e.SecondEnfant = chance(15);
        } else {
            // Teachers keep an empty sub-class, and so fall to IMP1 below.
            e.Classe = QStringLiteral("PROFESSEURS");
            e.Niveau = 3;
        }
        // Sub-class A on the first site, B on the second; teachers on the first.
        e.Site = e.SousClasse == QLatin1String("B") ? QStringLiteral("IMP2") : QStringLiteral("IMP1");
        Eleves.push_back(e);
    }
}

void TEcoleSynthetique::genereBandes()
{
    // {family, day type, start, end (minutes), unit, price, scan kind, second-child price} in 1/10000.
    const Bande bandes[] = {
        {0, 1, 6, 6 * 60 + 45, 7 * 60 + 15, 1, 5000, 2, 2500},
        {0, 1, 6, 7 * 60 + 15, 7 * 60 + 45, 4, 2500, 2, 1250},
        {0, 1, 6, 7 * 60 + 45, 8 * 60 + 20, 4, 2500, 2, 1250},
        {0, 7, 7, 12 * 60, 12 * 60 + 45, 1, 10000, 1, 5000},
        {0, 7, 7, 12 * 60 + 45, 13 * 60 + 30, 1, 5000, 1, 2500},
        {0, 2, 7, 15 * 60 + 30, 16 * 60, 1, 5000, 3, 2500},
        {0, 2, 7, 16 * 60, 16 * 60 + 30, 3, 7500, 3, 4000},
        {0, 2, 7, 16 * 60 + 30, 17 * 60, 3, 7500, 3, 4000},
        {0, 2, 7, 17 * 60, 17 * 60 + 30, 4, 4000, 3, 2000},
        {0, 2, 7, 17 * 60 + 30, 18 * 60, 4, 4000, 3, 2000},
        {0, 2, 7, 18 * 60, 18 * 60 + 30, 5, 500, 3, 250},
        {0, 3, 3, 12 * 60, 13 * 60, 1, 20000, 2, 10000},
        {0, 3, 3, 13 * 60, 14 * 60, 2, 15000, 2, 7500},
        {0, 3, 3, 14 * 60, 15 * 60, 2, 15000, 2, 7500},
        {0, 3, 3, 15 * 60, 16 * 60 + 30, 3, 7500, 2, 4000},
        {0, 3, 3, 16 * 60 + 30, 18 * 60 + 30, 4, 4000, 2, 2000},
        {0, 4, 7, 15 * 60 + 30, 16 * 60 + 30, 1, 15000, 3, 7500},
        {0, 4, 7, 16 * 60 + 30, 17 * 60, 1, 5000, 3, 2500},
        {0, 5, 6, 11 * 60 + 30, 13 * 60 + 30, 1, 0, 1, 0},
        {0, 6, 6, 11 * 60 + 30, 13 * 60 + 30, 1, 4000, 1, 2000},
    };
    // The leading 0 of each row is a placeholder: the loop copies the row and numbers it from 1 in
    // table order, so a band inserted in the middle renumbers those after it.
    int id = 0;
    for (Bande b : bandes) {
        b.ID = ++id;
        Bandes.push_back(b);
    }
}

void TEcoleSynthetique::genereActivites()
{
    const int n = m_p.AnneeScolaire;
    // The highest ID must stay last, because Ecrit takes the counter for ACTIVITES from the last
    // element.
    const Activite activites[] = {
        {101, QStringLiteral("Judo"), 15 * 60 + 30, 16 * 60 + 30, QDate(n, 10, 1), QDate(n + 1, 3, 31)},
        {102, QStringLiteral("Danse"), 16 * 60, 17 * 60, QDate(n, 9, 14), QDate(n + 1, 6, 17)},
        {103, QStringLiteral("Échecs"), 12 * 60 + 30, 13 * 60 + 30, QDate(n, 9, 14), QDate(n + 1, 6, 17)},
        {104, QStringLiteral("Natation"), 13 * 60 + 30, 15 * 60, QDate(n, 9, 16), QDate(n + 1, 6, 15)},
        {105, QStringLiteral("Théâtre"), 15 * 60 + 45, 16 * 60 + 45, QDate(n, 10, 5), QDate(n + 1, 5, 27)},
        {106, QStringLiteral("Musique"), 16 * 60 + 30, 17 * 60 + 30, QDate(n + 1, 1, 4), QDate(n + 1, 6, 17)},
    };
    for (const Activite &a : activites)
        Activites.push_back(a);
    int idInscription = 0;
    int idMarque = 0;
    for (const Eleve &e : Eleves) {
        // Teachers get neither enrolments nor monthly marks.
        if (e.Niveau == 3)
            continue;
        // About 26 percent of the pupils get one activity and 9 percent get two (35 percent, of
        // which a quarter).
        const int nb = chance(35) ? (chance(25) ? 2 : 1) : 0;
        int premiere = -1;
        for (int k = 0; k < nb; ++k) {
            int a = entre(int(std::size(activites)));
            // A second draw equal to the first moves on to the next activity, and from the last
            // back to the first, so a pupil is not enrolled twice in the same one.
            if (a == premiere)
                a = (a + 1) % int(std::size(activites));
            premiere = a;
            Inscription ins;
            ins.ID = ++idInscription;
            ins.Eleve = e.ID;
            ins.Activite = activites[a].ID;
            // Natation runs on Wednesdays; the others on one or two other days.
            if (activites[a].ID == 104) {
                ins.Jours[2] = true;
            } else {
                // Monday, Tuesday, Thursday and Friday as indexes into Jours. The second draw may
                // hit the same day again, which leaves a single day.
                static const int jours[] = {0, 1, 3, 4};
                ins.Jours[jours[entre(4)]] = true;
                if (chance(40))
                    ins.Jours[jours[entre(4)]] = true;
            }
            Inscriptions.push_back(ins);
        }
        // Monthly marks: study, home at noon, flat rate.
        for (int mois : {9, 10, 11, 12, 1, 2, 3, 4, 5, 6}) {
            // January to June belong to the second calendar year of the school year.
            const int annee = mois >= 9 ? m_p.AnneeScolaire : m_p.AnneeScolaire + 1;
            // Pairs of type and chance per thousand: type 2 comes up in 8 percent of the months.
            // The three draws are independent, so one pupil can have several marks in the same
            // month.
            for (auto [type, pourMille] : {std::pair{2, 80}, {1, 40}, {3, 25}})
                if (entre(1000) < pourMille)
                    Marques.push_back({++idMarque, e.ID, type, mois, annee});
        }
    }
}

void TEcoleSynthetique::genereReleves()
{
    // Only reserves memory to avoid regrowth; it is not a limit on the number of readings.
    Releves.reserve(std::size_t(m_p.NbEleves) * 700);
    int id = 0;
    // Takes minutes after midnight and stores seconds. 0 stands for no scan, which works because
    // no generated time falls at midnight.
    auto ajoute = [&](const Eleve &e, int type, const QDate &d, int entreeMin, int sortieMin) {
        Releve r;
        r.ID = ++id;
        r.Eleve = e.ID;
        r.Type = type;
        r.Jour = d;
        r.EntreeSecondes = entreeMin * 60;
        r.SortieSecondes = sortieMin * 60;
        r.Site = e.Site;
        Releves.push_back(r);
    };
    // Each pupil has habits: how often it uses each service.
    struct Habitudes
    {
        // Chances in percent for each school day; soupe counts only on days without a meal.
        int matin, repas, soupe, midi, soir, etude, mercredi;
    };
    std::vector<Habitudes> habitudes;
    for (const Eleve &e : Eleves) {
        // Teachers have meals and a few soups, but no care or study. The zero chances still use up
        // draws in the daily loop.
        if (e.Niveau == 3)
            habitudes.push_back({0, 60 + entre(30), 5, 0, 0, 0, 0});
        else
            habitudes.push_back({70 + entre(30), 75 + entre(25), 20 + entre(30), 55 + entre(40), 75 + entre(25),
                                 e.Niveau == 2 ? 55 + entre(40) : 0, 60 + entre(35)});
    }
    // Day by day, as the scanner files come in, pupil by pupil.
    for (const QDate &d : m_jours) {
        const bool mercredi = d.dayOfWeek() == 3;
        // habitudes was filled in the order of Eleves, so the same index serves both.
        for (std::size_t i = 0; i < Eleves.size(); ++i) {
            const Eleve &e = Eleves[i];
            const Habitudes &h = habitudes[i];
            // Arrival between 06:50 and 08:14, with no exit time.
            if (chance(h.matin))
                ajoute(e, 1, d, 6 * 60 + 50 + entre(85), 0);
            // A meal or a soup, not both, between 11:45 and 12:24. The soup is drawn only when the
            // meal is not taken.
            if (chance(h.repas))
                ajoute(e, 2, d, 11 * 60 + 45 + entre(40), 0);
            else if (chance(h.soupe))
                ajoute(e, 3, d, 11 * 60 + 45 + entre(40), 0);
            if (mercredi) {
                // Wednesday care has both times: entry from 12:05 to 12:34 and exit from 13:30 to
                // 17:59. The rest of the day's services are skipped.
                if (chance(h.mercredi))
                    ajoute(e, 1, d, 12 * 60 + 5 + entre(30), 13 * 60 + 30 + entre(270));
                continue;
            }
            if (chance(h.midi))
                ajoute(e, 1, d, 12 * 60 + 40 + entre(30), 0);
            // Drawn before evening care because it sets the earliest exit: study ends between
            // 16:25 and 16:44, so a pupil who attended it leaves care from 16:50 on, the others
            // from 15:40. In both cases the last exit is 18:29.
            const bool etude = chance(h.etude);
            if (etude)
                ajoute(e, 4, d, 0, 16 * 60 + 25 + entre(20));
            if (chance(h.soir)) {
                // Mostly exit scans; now and then a stay entered by hand.
                if (chance(5))
                    ajoute(e, 1, d, 15 * 60 + 35 + entre(30), 16 * 60 + 30 + entre(100));
                else
                    ajoute(e, 1, d, 0, etude ? 16 * 60 + 50 + entre(100) : 15 * 60 + 40 + entre(170));
            }
        }
    }
}

void TEcoleSynthetique::Ecrit(const QSqlDatabase &db) const
{
    // A copy that shares the connection of db, needed because transaction() is not const.
    QSqlDatabase base = db;
    if (!base.transaction())
        throw std::runtime_error("cannot start a transaction: " + base.lastError().text().toStdString());
    try {
        Insertion sites(base, QStringLiteral("INSERT INTO IMPLANTATION (IMPLANTATION_ID, CODE_IMPLANTATION, "
                                             "LIBELLE_COURT, LIBELLE_LONG) VALUES (?, ?, ?, ?)"));
        sites.ligne({1, QStringLiteral("IMP1"), QStringLiteral("Centre"), QStringLiteral("Implantation du centre")});
        sites.ligne({2, QStringLiteral("IMP2"), QStringLiteral("Parc"), QStringLiteral("Implantation du parc")});

        Insertion eleves(base, QStringLiteral("INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM, MATRICULE, CLASSE, "
                                              "SOUS_CLASSE, FLG_2E_ENFANT) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        Insertion classes(base, QStringLiteral("INSERT INTO ELEVES_CLASSES (ELEVE_CLASSE_ID, ELEVE_ID, "
                                               "ANNEE_SCOLAIRE, CLASSE, SOUS_CLASSE, CODE_IMPLANTATION) "
                                               "VALUES (?, ?, ?, ?, ?, ?)"));
        for (const Eleve &e : Eleves) {
            eleves.ligne({e.ID, e.Nom, e.Prenom, e.Matricule, e.Classe, e.SousClasse,
                          e.SecondEnfant ? QVariant(1) : QVariant(QMetaType::fromType<int>())});
            // One class row per pupil, so the pupil's ID doubles as the key of the row.
            classes.ligne({e.ID, e.ID, m_p.AnneeScolaire, e.Classe, e.SousClasse, e.Site});
        }

        Insertion bandes(base, QStringLiteral("INSERT INTO TARIF_GARDERIE (TARIF_GARDERIE_ID, TYPE_FAMILLE, TYPE_JOUR, "
                                              "HEURE_DEBUT_SCAN, HEURE_FIN_SCAN, TYPE_FORFAIT, COUT, TYPE_SCAN, "
                                              "COUT_2E_ENFANT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // Turns 1/10000 units into decimal text without passing through floating point: 2500
        // becomes "0.2500" and 15000 becomes "1.5000". It expects amounts that are not negative.
        auto argent = [](std::int64_t u) {
            return QVariant(QStringLiteral("%1.%2").arg(u / 10000).arg(u % 10000, 4, 10, QLatin1Char('0')));
        };
        for (const Bande &b : Bandes)
            bandes.ligne({b.ID, b.Famille, b.Jour, heure(b.DebutMinutes * 60), heure(b.FinMinutes * 60), b.Forfait,
                          argent(b.Cout), b.Scan, argent(b.Cout2)});

        Insertion activites(base, QStringLiteral("INSERT INTO ACTIVITES (ACTIVITE_ID, LIBELLE, ANNEE_SCOLAIRE, "
                                                 "HEURE_DEBUT, HEURE_FIN, DATE_DEBUT, DATE_FIN) "
                                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const Activite &a : Activites)
            activites.ligne({a.ID, a.Libelle, m_p.AnneeScolaire, heure(a.DebutMinutes * 60), heure(a.FinMinutes * 60),
                             a.Du, a.Au});
        Insertion inscriptions(base, QStringLiteral("INSERT INTO ACTIVITES_ELEVES (ACTIVITE_ELEVE_ID, ELEVE_ID, "
                                                    "ACTIVITE_ID, FLG_LUNDI, FLG_MARDI, FLG_MERCREDI, FLG_JEUDI, "
                                                    "FLG_VENDREDI) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        // An unset day is written as NULL, not as 0.
        auto drapeau = [](bool b) { return b ? QVariant(1) : QVariant(QMetaType::fromType<int>()); };
        for (const Inscription &i : Inscriptions)
            inscriptions.ligne({i.ID, i.Eleve, i.Activite, drapeau(i.Jours[0]), drapeau(i.Jours[1]),
                                drapeau(i.Jours[2]), drapeau(i.Jours[3]), drapeau(i.Jours[4])});
        Insertion marques(base, QStringLiteral("INSERT INTO PRESENCES_PARTICULIERES (PRESENCEPARTICULIERE_ID, "
                                               "ELEVE_ID, TYPE_PRESENCE, MOIS, ANNEE) VALUES (?, ?, ?, ?, ?)"));
        for (const Marque &m : Marques)
            marques.ligne({m.ID, m.Eleve, m.Type, m.Mois, m.Annee});

        Insertion releves(base, QStringLiteral("INSERT INTO PRESENCES (PRESENCE_ID, ELEVE_ID, TYPE_PRESENCE, "
                                               "DATE_RELEVE, HEURE_ENTREE, HEURE_SORTIE, CODE_IMPLANTATION) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const Releve &r : Releves)
            releves.ligne({r.ID, r.Eleve, r.Type, r.Jour, heure(r.EntreeSecondes), heure(r.SortieSecondes), r.Site});

        QSqlQuery compteur(base);
        // A plain UPDATE: a counter row that does not exist is not created, and no error is
        // raised, so the schema must already hold one for each table listed.
        if (!compteur.prepare(QStringLiteral("UPDATE COUNTERS SET VALEUR = ? WHERE TABLE_NAME = ?")))
            echoue(compteur, "prepare");
        // Where keys run from 1 without gaps, the number of rows is also the last key. Activities
        // are numbered from 101, so theirs is read from the last element, or set to 100 when there
        // are none.
        const std::pair<const char *, int> compteurs[] = {
            {"IMPLANTATION", 2},
            {"ELEVES", int(Eleves.size())},
            {"ELEVES_CLASSES", int(Eleves.size())},
            {"TARIF_GARDERIE", int(Bandes.size())},
            {"ACTIVITES", Activites.empty() ? 100 : Activites.back().ID},
            {"ACTIVITES_ELEVES", int(Inscriptions.size())},
            {"PRESENCES_PARTICULIERES", int(Marques.size())},
            {"PRESENCES", int(Releves.size())},
        };
        for (const auto &[nom, valeur] : compteurs) {
            compteur.bindValue(0, valeur);
            compteur.bindValue(1, QString::fromLatin1(nom));
            if (!compteur.exec())
                echoue(compteur, "counter");
        }
        // Sets parameter 27 to the generated school year, stored as text.
        QSqlQuery annee(base);
        if (!annee.prepare(QStringLiteral("UPDATE PARAMETRE SET VALEUR = ? WHERE PARAMETRE_ID = 27")))
            echoue(annee, "prepare");
        annee.bindValue(0, QString::number(m_p.AnneeScolaire));
        if (!annee.exec())
            echoue(annee, "school year");
    } catch (...) {
        // The queries are local to the try block, so they are already destroyed here, as they are
        // before the commit below.
        base.rollback();
        throw;
    }
    if (!base.commit())
        throw std::runtime_error("commit: " + base.lastError().text().toStdString());
}
