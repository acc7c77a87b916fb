/*
 * Adds a handful of October readings, sibling flags and meal prices to the school of
 * ElevesFixture, then loads them with tariffs that never touch the database. Ecrit must run before
 * Charge, which reads the settings and the school year back from the tables. RelevesDe lets a test
 * see what a page has done to one pupil's readings.
 */
#include "FixtureServices.h"

#include "ElevesFixture.h"
#include "FixtureImportPresences.h"

#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"

#include <QRegularExpression>

namespace FixtureServices {

using FixtureGarderie::TBande;

std::vector<TBande> Bandes()
{
    // Wednesday has its own afternoon band, so the other evening band leaves that day out; without
    // this an exit on Wednesday at 17:00 would lie in both.
    return {
        {FAMILLE_GARDERIE_MATIN, JOUR_TOUS, "07:00", "08:30", FORFAIT_PERIODE, "1.00", SCAN_ENTREE, "0.50"},
        {FAMILLE_GARDERIE_MIDI, JOUR_TOUS, "11:30", "13:30", FORFAIT_PERIODE, "0.50", SCAN_PRESENCE, "0"},
        {FAMILLE_GARDERIE_SOIR, JOUR_SAUF_MERCREDI, "15:30", "18:00", FORFAIT_PERIODE, "1.50", SCAN_SORTIE, "0.75"},
        {FAMILLE_GARDERIE_MERCREDI, JOUR_MERCREDI, "12:00", "18:00", FORFAIT_PERIODE, "2.00", SCAN_SORTIE, "1.00"},
        {FAMILLE_ETUDE, JOUR_TOUS, "15:30", "16:30", FORFAIT_PERIODE, "2.00", SCAN_SORTIE, "1.00"},
        {FAMILLE_REPAS, JOUR_TOUS, "11:30", "13:30", FORFAIT_PERIODE, "0", SCAN_PRESENCE, "0"},
        {FAMILLE_SOUPE, JOUR_TOUS, "11:30", "13:30", FORFAIT_PERIODE, "0.75", SCAN_PRESENCE, "0.75"},
    };
}

void Ecrit(TestDatabase &db)
{
    ElevesFixture::EcoleDeDeuxAnnees(db);
    ElevesFixture::FixeParametre(db, PARAM_PRIX_REPAS_MATERNEL, QStringLiteral("3"));
    ElevesFixture::FixeParametre(db, PARAM_PRIX_REPAS_PRIMAIRE, QStringLiteral("3,50"));
    // An UPDATE changes nothing when the row is missing, so the flags come after the school has
    // been written.
    db.Exec(QStringLiteral("UPDATE ELEVES SET FLG_3E_ENFANT = 1 WHERE ELEVE_ID = ?"), {LEROY});
    db.Exec(QStringLiteral("UPDATE ELEVES SET FLG_2E_ENFANT = 1 WHERE ELEVE_ID = ?"), {PETIT});
    // A null entree or sortie means that no such time was given.
    struct TLigne
    {
        int eleve, type;
        QDate jour;
        const char *entree, *sortie;
    };
    // DUPONT's October meals are those of the 6th and the 10th, 2 x 3,50 = 7; the one of 3
    // November must stay out of that month's total.
    const TLigne lignes[] = {
        {DUPONT, 1, QDate(2025, 10, 6), "07:30", nullptr}, {DUPONT, 2, QDate(2025, 10, 6), "12:00", nullptr},
        {DUPONT, 3, QDate(2025, 10, 6), "12:05", nullptr}, {DUPONT, 1, QDate(2025, 10, 7), "12:10", "12:10"},
        {DUPONT, 1, QDate(2025, 10, 7), nullptr, "17:15"}, {DUPONT, 1, QDate(2025, 10, 8), nullptr, "15:00"},
        {DUPONT, 4, QDate(2025, 10, 9), nullptr, "16:30"}, {DUPONT, 2, QDate(2025, 10, 10), nullptr, nullptr},
        {DUPONT, 2, QDate(2025, 11, 3), "12:00", nullptr}, {LEROY, 1, QDate(2025, 10, 6), "07:40", nullptr},
        {LEROY, 2, QDate(2025, 10, 6), "12:00", nullptr},  {PETIT, 1, QDate(2025, 10, 6), "07:45", nullptr},
        {PETIT, 1, QDate(2025, 10, 7), "12:00", "12:00"},  {PETIT, 4, QDate(2025, 10, 9), nullptr, "16:30"},
    };
    int cle = 0;
    for (const TLigne &l : lignes) {
        // A null text never reaches H; a default THeure takes its place.
        const THeure e = l.entree ? FixtureGarderie::H(l.entree) : THeure();
        const THeure s = l.sortie ? FixtureGarderie::H(l.sortie) : THeure();
        db.Exec(QStringLiteral("INSERT INTO PRESENCES (PRESENCE_ID, ELEVE_ID, TYPE_PRESENCE, DATE_RELEVE, "
                               "HEURE_ENTREE, HEURE_SORTIE, CODE_IMPLANTATION) VALUES (?, ?, ?, ?, ?, ?, '')"),
                {++cle, l.eleve, l.type, l.jour, e.ToSql(), s.ToSql()});
    }
    // The readings hold keys 1 to 14, well below the counter.
    db.Exec(QStringLiteral("UPDATE OR INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('PRESENCES', 100) "
                           "MATCHING (TABLE_NAME)"));
}

void Charge(TGlobalVar &g, TestDatabase &db)
{
    // Stored first, because the next call reads the settings from the database.
    ElevesFixture::FixeParametre(db, PARAM_ANNEE_SCOLAIRE, QString::number(N));
    ChargeParametresGlobaux(g, db.Db());
    g.TarifsGarderies = FixtureGarderie::Tarifs(Bandes());
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, N, db.Db()));
}

QStringList RelevesDe(TestDatabase &db, int eleve)
{
    // The caret and the semicolon tie the number to the whole first field: for pupil 1, "1;2;..."
    // matches, but "11;2;..." and "4;1;..." do not.
    return FixtureImportPresences::RelevesEnBase(db).filter(QRegularExpression(QStringLiteral("^%1;").arg(eleve)));
}

} // namespace FixtureServices
