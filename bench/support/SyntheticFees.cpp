/*
 * Fills the fee, payment and bank statement tables for one school year and a given list of pupils.
 * EcritFrais collects the pupil keys of a school and passes them to GenereFraisSynthetiques, which
 * looks up the next free key of each table, inserts the fee catalogue and then works through the
 * pupils one by one. Keys are counted in memory during the run, so another writer adding rows to
 * the same tables meanwhile could collide with them. A failed prepare or insert becomes an
 * exception and ends in a rollback.
 */
#include "SyntheticFees.h"
#include "SyntheticSchool.h"

#include "core/model/Money.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <random>
#include <stdexcept>

namespace {
// Binds by position, so the values must come in the order of the placeholders. Each execution
// restarts the positions, which lets one prepared query serve row after row.
void execute(QSqlQuery &q, const QVariantList &valeurs)
{
    for (const QVariant &v : valeurs)
        q.addBindValue(v);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

QSqlQuery prepare(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
    return q;
}

// Takes the higher of the largest key in the table and the stored counter, plus one: with keys up
// to 40 and a counter at 55 the result is 56. The maximum of an empty table is NULL, which reads
// as 0, so numbering starts at 1. The names go into the SQL as text because identifiers cannot be
// bound.
int prochaineCle(const QSqlDatabase &db, const QString &table, const QString &cle)
{
    QSqlQuery q(db);
    int max = 0;
    if (q.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(cle, table)) && q.next())
        max = q.value(0).toInt();
    if (q.exec(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = '%1'").arg(table)) && q.next())
        max = std::max(max, q.value(0).toInt());
    return max + 1;
}

void avanceCompteur(const QSqlDatabase &db, const QString &table, int derniere)
{
    QSqlQuery q(db);
    // Creates the counter row when the table has none yet, and overwrites it otherwise.
    q.prepare(QStringLiteral("UPDATE OR INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES (?, ?) MATCHING (TABLE_NAME)"));
    q.addBindValue(table);
    q.addBindValue(derniere);
    q.exec();
}

struct FraisModele
{
    const char *libelle;
    qint64 centimes;
    int mois;
    // Stored as 1 or as a typed NULL, not as 0.
    bool previsionnel, optionnel, service;
};

// The position of an entry matters: the pupil loop picks the fees that only some pupils get by
// index, so inserting or reordering entries changes who owes what and shifts the later random
// draws.
const FraisModele catalogue[] = {
    {"Journal de classe", 800, 9, false, false, false},
    {"Cotisation de l'association des parents", 2000, 9, false, true, false},
    {"Photo de classe", 1250, 10, false, false, false},
    {"Piscine (octobre)", 320, 10, false, false, true},
    {"Excursion d'automne", 1500, 11, false, true, false},
    {"Piscine (novembre)", 320, 11, false, false, true},
    {"Théâtre", 675, 12, false, false, false},
    {"Saint-Nicolas", 400, 12, false, false, false},
    {"Classe de neige", 35000, 2, true, false, false},
    {"Carnaval", 550, 2, false, false, false},
    {"Bibliothèque", 1000, 0, false, false, false},
    {"Excursion de fin d'année", 2200, 6, false, false, false},
};
} // namespace

TFraisSynthetiques GenereFraisSynthetiques(const QSqlDatabase &db, int annee, const QVector<int> &eleves,
                                           unsigned graine)
{
    TFraisSynthetiques n;
    // The standard fixes the sequence of mt19937 but not the results of its distributions, hence
    // the plain modulo in the two lambdas below.
    std::mt19937 alea(graine);
    auto chance = [&](int pourcent) { return int(alea() % 100) < pourcent; };
    // Both bounds are included: 1000 to 8000 gives one of 7001 amounts.
    auto centimes = [&](int min, int max) { return TMoney::FromCents(min + int(alea() % unsigned(max - min + 1))); };

    // transaction() is not const, so it needs a copy; copies of a QSqlDatabase share the same
    // connection.
    QSqlDatabase base = db;
    base.transaction();
    try {
        int idFrais = prochaineCle(db, QStringLiteral("LISTE_FRAIS"), QStringLiteral("LISTEFRAIS_ID"));
        int idLigne = prochaineCle(db, QStringLiteral("FRAIS_ELEVE"), QStringLiteral("FRAIS_ELEVE_ID"));
        int idPaiement = prochaineCle(db, QStringLiteral("PAIEMENTS"), QStringLiteral("PAIEMENT_ID"));
        int idExtrait = prochaineCle(db, QStringLiteral("EXTRAITS"), QStringLiteral("EXTRAIT_ID"));

        QSqlQuery qFrais = prepare(db, QStringLiteral(
            "INSERT INTO LISTE_FRAIS (LISTEFRAIS_ID, LIBELLE, TYPE_FRAIS, COUT, FLG_RECURENT, MOIS, "
            "FLG_PREVISIONNEL, FLG_NON_OBLIGATOIRE, FLG_SERVICE, ANNEE_SCOLAIRE) VALUES (?, ?, 0, ?, 0, ?, ?, ?, ?, ?)"));
        // Key and cost of each inserted fee, kept so that the pupil lines can refer to it without
        // reading it back.
        struct Cree { int id; TMoney cout; };
        std::vector<Cree> frais;
        for (const FraisModele &f : catalogue) {
            const TMoney cout = TMoney::FromCents(f.centimes);
            execute(qFrais, {idFrais, QString::fromUtf8(f.libelle), cout.ToSql(), f.mois,
                             f.previsionnel ? QVariant(1) : QVariant(QMetaType::fromType<int>()),
                             f.optionnel ? QVariant(1) : QVariant(QMetaType::fromType<int>()),
                             f.service ? QVariant(1) : QVariant(QMetaType::fromType<int>()), annee});
            frais.push_back({idFrais++, cout});
            ++n.NbFrais;
        }

        QSqlQuery qLigne = prepare(db, QStringLiteral(
            "INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ELEVE_ID, ANNEE_SCOLAIRE, LISTEFRAIS_ID, REMARQUE, "
            "MONTANT_VERSE, DATE_VERSEMENT, MOIS, EXTRAIT_ID, TYPE_FAMILLE_FRAIS, GROUPE_FRAIS_ID) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)"));
        QSqlQuery qPaiement = prepare(db, QStringLiteral(
            "INSERT INTO PAIEMENTS (PAIEMENT_ID, ELEVE_ID, TYPE_PAIEMENT, MOIS, ANNEE, MONTANT, ANNEE_SCOLAIRE) "
            "VALUES (?, ?, 7, ?, ?, ?, ?)"));
        QSqlQuery qExtrait = prepare(db, QStringLiteral(
            "INSERT INTO EXTRAITS (EXTRAIT_ID, DONNEUR_ORDRE, DATE_VIREMENT, MONTANT, COMMUNICATION, "
            "NUM_CPT_DONNEUR, FLG_IGNORE, ANNEE_SCOLAIRE, TYPE_RESPONSABLE) VALUES (?, ?, ?, ?, ?, ?, NULL, ?, ?)"));
        // NULLs that carry the type of their column.
        const QVariant pasDeDate(QMetaType::fromType<QDate>());
        const QVariant pasDeFrais(QMetaType::fromType<int>());

        for (int eleve : eleves) {
            // Catalogue fees: every school-wide fee, each other one for about half the pupils.
            for (std::size_t i = 0; i < frais.size(); ++i) {
                // Indexes 1, 4, 7 and 10 go to about half the pupils. The draw is made for those
                // indexes only.
                if (i % 3 == 1 && !chance(50))
                    continue;
                const bool paye = chance(70);
                // An unpaid fee still gets its line, with a zero amount and no date. The day stops
                // at 28, though any day up to 31 would exist in October.
                execute(qLigne, {idLigne++, eleve, annee, frais[i].id, QString(),
                                 paye ? frais[i].cout.ToSql() : TMoney().ToSql(),
                                 paye ? QVariant(QDate(annee, 10, 1 + int(alea() % 28))) : pasDeDate, 0, 0, 0});
                ++n.NbLignes;
            }
            // Bank transfers, each booked to the pupil as a free payment line.
            const QString payeur = QStringLiteral("FAMILLE %1").arg(eleve);
            const QString compte = QStringLiteral("BE%1 0000 %2").arg(eleve % 97, 2, 10, QLatin1Char('0')).arg(eleve, 6, 10, QLatin1Char('0'));
            for (int k = 0; k < 3; ++k) {
                // Gives September, November and January: for k = 2, 9 + 4 = 13 wraps to 1, and the
                // date then falls in the next calendar year.
                const int mois = 9 + 2 * k > 12 ? 9 + 2 * k - 12 : 9 + 2 * k;
                const QDate date(mois >= 9 ? annee : annee + 1, mois, 5 + k);
                const TMoney montant = centimes(1000, 8000);
                // The statement line goes in before the fee line that refers to it, and idExtrait
                // moves on only after both have used it.
                execute(qExtrait, {idExtrait, payeur, date, montant.ToSql(),
                                   QStringLiteral("+++%1/%2/00000+++").arg(eleve, 3, 10, QLatin1Char('0')).arg(mois),
                                   compte, annee, 1 + k % 2});
                ++n.NbExtraits;
                execute(qLigne, {idLigne++, eleve, annee, pasDeFrais, QStringLiteral("Virement du %1").arg(date.toString(QStringLiteral("dd/MM/yyyy"))),
                                 montant.ToSql(), date, mois, idExtrait, k % 3});
                ++idExtrait;
                ++n.NbLignes;
            }
            // Deposits of provision mode.
            execute(qLigne, {idLigne++, eleve, annee, pasDeFrais, QStringLiteral("Provision frais"),
                             centimes(2000, 6000).ToSql(), QDate(annee, 9, 15), 9, 0, 1});
            for (int mois : {10, 1}) {
                execute(qLigne, {idLigne++, eleve, annee, pasDeFrais, QStringLiteral("Provision services"),
                                 centimes(3000, 9000).ToSql(), QDate(mois >= 9 ? annee : annee + 1, mois, 10), mois,
                                 0, 2});
            }
            // One provision for fees and two for services, in October and January.
            n.NbLignes += 3;
            // Services of September to March marked paid, most months.
            for (int mois : {9, 10, 11, 12, 1, 2, 3}) {
                if (!chance(80))
                    continue;
                execute(qPaiement, {idPaiement++, eleve, mois, annee, centimes(500, 6000).ToSql(), annee});
                ++n.NbPaiements;
            }
        }
        base.commit();
        // Each variable holds the next free key, so the last one used is one lower. With no
        // pupils, the value written is the maximum found at the start.
        avanceCompteur(db, QStringLiteral("LISTE_FRAIS"), idFrais - 1);
        avanceCompteur(db, QStringLiteral("FRAIS_ELEVE"), idLigne - 1);
        avanceCompteur(db, QStringLiteral("PAIEMENTS"), idPaiement - 1);
        avanceCompteur(db, QStringLiteral("EXTRAITS"), idExtrait - 1);
    } catch (...) {
        base.rollback();
        throw;
    }
    return n;
}

TFraisSynthetiques TEcoleSynthetique::EcritFrais(const QSqlDatabase &db) const
{
    // The generator takes bare keys, so it also works for pupils that do not come from a
    // TEcoleSynthetique. It has its own random sequence, which leaves m_etat untouched and lets
    // this method be const.
    QVector<int> ids;
    ids.reserve(int(Eleves.size()));
    for (const Eleve &e : Eleves)
        ids << e.ID;
    return GenereFraisSynthetiques(db, m_p.AnneeScolaire, ids, unsigned(m_p.Graine));
}
