/*
 * Fills the canteen tables for tests and reads them back as short texts that a test can compare
 * whole. Ecole comes first, with the pupils, counters and parameters; ChargeAnnee then builds the
 * global state from what the database holds, so it must run again after a parameter changes. The
 * inserting functions take their keys from the test, and the reading ones turn rows into texts.
 * Writer and reader of a table share their column lists, which keeps both in the same order.
 */
#include "CantineFixture.h"

#include "ElevesFixture.h"

#include "core/model/Classe_Parametre.h"
#include "core/model/Money.h"
#include "core/model/Kalistra_Global.h"

#include <QSqlQuery>
#include <QTest>

namespace CantineFixture {

namespace {
// Letters and columns are paired by position: S is at index 2 and so stands for FLG_SANDWICH. Both
// lists must change together, along with the count of 8 in CommandeStockee.
const char kLettres[] = "RDSJFXBM";
const char *const kColonnes[] = {"FLG_REPAS",   "FLG_DAGO",           "FLG_SANDWICH", "FLG_JAMBON",
                                 "FLG_FROMAGE", "FLG_JAMBON_FROMAGE", "FLG_BEURRE",   "FLG_MAYONNAISE"};
// An invalid date is bound as a null that still has the date type, so the column receives NULL.
QVariant date(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); }
} // namespace

// Lays down one site, two pupils in M2, three in P3 and one person in PROFESSEURS, who has no
// sub-class. All are assigned to the year 2025, the one that ChargeAnnee builds.
void Ecole(TestDatabase &db)
{
    using namespace ElevesFixture;
    InsereImplantation(db, 1, QStringLiteral("A"), QStringLiteral("Centre"));
    const struct
    {
        int id;
        const char *nom, *prenom, *classe, *sousClasse;
    } eleves[] = {
        {11, "AUBERT", "Léa", "M2", "A"},  {12, "BLANC", "Noé", "M2", "A"},   {21, "CARON", "Hugo", "P3", "B"},
        {22, "DUMAS", "Inès", "P3", "B"},  {23, "FAURE", "Tom", "P3", "B"},   {31, "GIRARD", "Paul", "PROFESSEURS", ""},
    };
    for (const auto &e : eleves) {
        // The same id serves as the key of the pupil and of the assignment, so a test can find
        // either from one number.
        InsereEleve(db, e.id, QString::fromUtf8(e.nom), QString::fromUtf8(e.prenom), QStringLiteral("%1").arg(e.id));
        InsereAffectation(db, e.id, e.id, 2025, QString::fromUtf8(e.classe), QString::fromUtf8(e.sousClasse),
                          QStringLiteral("A"));
    }
    // 100 lies above the ids inserted here, of which the highest is 31.
    db.Exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME IN ('ELEVES', 'ELEVES_CLASSES', "
                           "'IMPLANTATION')"));
    // Rows written by the tests take keys below the counters.
    db.Exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 1000 WHERE TABLE_NAME IN ('COMMANDE', 'TICKET', "
                           "'REPAS_PAIEMENT', 'DETAIL_PAIEMENT_LIQUIDE')"));
    FixeParametre(db, PARAM_ECOLE_NOM, kNomEcole);
    FixeParametre(db, PARAM_ANNEE_SCOLAIRE, QStringLiteral("2025"));
    FixeParametre(db, PARAM_PRIX_REPAS_MATERNEL, QStringLiteral("2,80"));
    FixeParametre(db, PARAM_PRIX_REPAS_PRIMAIRE, QStringLiteral("3,10"));
}

// Replaces the value if the parameter exists and adds it otherwise, so a test can override what
// Ecole has set. Globals already loaded keep the former value until ChargeAnnee runs.
void FixeParametre(TestDatabase &db, int numero, const QString &valeur)
{
    db.Exec(QStringLiteral("UPDATE OR INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (?, ?) "
                           "MATCHING (PARAMETRE_ID)"),
            {numero, valeur});
}

void ChargeAnnee(TestDatabase &db)
{
    TGlobalVar &g = GlobalVar();
    // Starts from a blank state so that nothing loaded by an earlier test remains. Parameters and
    // tariffs come before the school year, because ConstruitAnneeScolaire receives g as they have
    // filled it.
    g = TGlobalVar{};
    ChargeParametresGlobaux(g, db.Db());
    ChargeTarifsGlobaux(g, db.Db());
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, 2025, db.Db()));
}

// Writes an order with one flag set to 1 for each letter: "RS" sets FLG_REPAS and FLG_SANDWICH.
// Columns not named are left out of the statement and take their database default. A letter must
// not be repeated, since its column would then appear twice in the INSERT.
void InsereCommande(TestDatabase &db, int id, int eleve, const QDate &jour, const QString &lettres)
{
    QStringList colonnes{QStringLiteral("COMMANDE_ID"), QStringLiteral("ELEVE_ID"), QStringLiteral("DATE_COMMANDE")};
    QVariantList valeurs{id, eleve, jour};
    for (QChar l : lettres) {
        const int i = int(QByteArray(kLettres).indexOf(char(l.unicode())));
        // QVERIFY returns from this function alone: an unknown letter marks the test as failed and
        // no row is written, but the caller goes on.
        QVERIFY(i >= 0);
        colonnes << QLatin1String(kColonnes[i]);
        valeurs << 1;
    }
    // One mark per column: "RS" gives five columns, the three fixed ones and two flags, hence five
    // marks.
    db.Exec(QStringLiteral("INSERT INTO COMMANDE (%1) VALUES (%2)")
                .arg(colonnes.join(QLatin1String(", ")), QStringList(colonnes.size(), QStringLiteral("?")).join(QLatin1String(", "))),
            valeurs);
}

// Gives the letters in the order of kLettres, whatever order they were inserted in: "SR" reads
// back as "RS". An empty text means an order with no flag at 1, whereas "-" means no row or a
// failed query. Only the first matching row is read.
QString CommandeStockee(TestDatabase &db, int eleve, const QDate &jour)
{
    QSqlQuery q(db.Db());
    q.prepare(QStringLiteral("SELECT * FROM COMMANDE WHERE ELEVE_ID = ? AND DATE_COMMANDE = ?"));
    q.addBindValue(eleve);
    q.addBindValue(jour);
    if (!q.exec() || !q.next())
        return QStringLiteral("-");
    QString s;
    for (int i = 0; i < 8; ++i)
        if (!q.value(QLatin1String(kColonnes[i])).isNull() && q.value(QLatin1String(kColonnes[i])).toInt() == 1)
            s += QLatin1Char(kLettres[i]);
    return s;
}

// An invalid purchase date stores NULL and forces the payment type to 0, whatever type the caller
// passes; an invalid date of use is stored as NULL too.
void InsereTicket(TestDatabase &db, int id, int eleve, const QDate &achat, const QDate &utilisation,
                  const QString &valeur, int type)
{
    db.Exec(QStringLiteral("INSERT INTO TICKET (TICKET_ID, ELEVE_ID, DATE_ACHAT, DATE_UTILISATION, VALEUR, "
                           "TYPE_PAIEMENT) VALUES (?, ?, ?, ?, ?, ?)"),
            {id, eleve, date(achat), date(utilisation), valeur, achat.isValid() ? type : 0});
}

QStringList TicketsStockes(TestDatabase &db, int eleve)
{
    QSqlQuery q(db.Db());
    // The value is fetched as a whole number of ten-thousandths, so no floating-point rounding
    // enters the text.
    q.prepare(QStringLiteral("SELECT DATE_ACHAT, DATE_UTILISATION, CAST(VALEUR * 10000 AS BIGINT) FROM TICKET "
                             "WHERE ELEVE_ID = ? ORDER BY TICKET_ID"));
    q.addBindValue(eleve);
    QStringList l;
    // A failed query gives one recognisable entry, so it cannot pass for a pupil without tickets.
    if (!q.exec())
        return {QStringLiteral("erreur")};
    while (q.next()) {
        // 3.05 arrives as 30500: 30500 / 10000 gives 3, and the remainder 500 / 100 gives 5,
        // padded to "05". Decimals after the second are cut, not rounded. A null date leaves its
        // part empty.
        const qint64 u = q.value(2).toLongLong();
        l << QStringLiteral("%1|%2|%3.%4")
                 .arg(q.value(0).toDate().toString(Qt::ISODate), q.value(1).toDate().toString(Qt::ISODate))
                 .arg(u / 10000)
                 .arg((u % 10000) / 100, 2, 10, QLatin1Char('0'));
    }
    return l;
}

// The remark is stored as an empty text, not as NULL, a difference that PaiementsStockes shows.
void InserePaiement(TestDatabase &db, int id, int eleve, const QDate &jour, const QString &montant, int type)
{
    db.Exec(QStringLiteral("INSERT INTO REPAS_PAIEMENT (REPAS_PAIEMENT_ID, ELEVE_ID, MONTANT, TYPE_PAIEMENT, "
                           "DATE_PAIEMENT, REMARQUE, EXTRAIT_ID, PERSONNEL_ID) VALUES (?, ?, ?, ?, ?, '', 0, 0)"),
            {id, eleve, montant, type, jour});
}

namespace {
// Thirteen columns from the largest value to the smallest. This order sets the meaning of each
// position in InsereDetail's list and in DetailStocke's text.
const char *const kColonnesDetail = "TOT_100_EUROS, TOT_50_EUR, TOT_20_EUR, TOT_10_EUR, TOT_5_EUR, TOT_2_EUR, "
                                    "TOT_1_EUR, TOT_50_CNT, TOT_20_CNT, TOT_10_CNT, TOT_5_CNT, TOT_2_CNT, TOT_1_CNT";
} // namespace

// The list must hold exactly 13 numbers, as the statement has 15 marks and two go to the keys. The
// first number counts the 100 euro notes, the last the 1 cent coins.
void InsereDetail(TestDatabase &db, int id, int paiement, const QVector<int> &nombres)
{
    QVariantList valeurs{id, paiement};
    for (int n : nombres)
        valeurs << n;
    db.Exec(QStringLiteral("INSERT INTO DETAIL_PAIEMENT_LIQUIDE (DETAIL_PAIEMENT_LIQUIDE_ID, REPAS_PAIEMENT_ID, %1) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(QLatin1String(kColonnesDetail)),
            valeurs);
}

QString DetailStocke(TestDatabase &db, int paiement)
{
    QSqlQuery q(db.Db());
    q.prepare(QStringLiteral("SELECT %1 FROM DETAIL_PAIEMENT_LIQUIDE WHERE REPAS_PAIEMENT_ID = ?")
                  .arg(QLatin1String(kColonnesDetail)));
    q.addBindValue(paiement);
    if (!q.exec() || !q.next())
        return QStringLiteral("-");
    QStringList n;
    // NULL is written as "null" to keep it apart from a stored 0.
    for (int i = 0; i < 13; ++i)
        n << (q.isNull(i) ? QStringLiteral("null") : QString::number(q.value(i).toInt()));
    return n.join(QLatin1Char(' '));
}

// Gives one text per payment of that day, in key order: amount, type and remark separated by bars.
// A NULL remark shows as "null", an empty one as nothing after the last bar.
QStringList PaiementsStockes(TestDatabase &db, int eleve, const QDate &jour)
{
    QSqlQuery q(db.Db());
    q.prepare(QStringLiteral("SELECT MONTANT, TYPE_PAIEMENT, REMARQUE FROM REPAS_PAIEMENT "
                             "WHERE ELEVE_ID = ? AND DATE_PAIEMENT = ? ORDER BY REPAS_PAIEMENT_ID"));
    q.addBindValue(eleve);
    q.addBindValue(jour);
    QStringList l;
    if (!q.exec())
        return {QStringLiteral("<erreur>")};
    while (q.next())
        l << TMoney::FromSql(q.value(0)).ToPlainText() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|')
                 + (q.isNull(2) ? QStringLiteral("null") : q.value(2).toString());
    return l;
}

} // namespace CantineFixture
