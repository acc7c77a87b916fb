// The SIEL pupil import on real database files: each layout's fields as
// stored, small files of new and known pupils through the filters, the rows
// refused at step 1, the school-year check, and the closing of a school year
// with its failures and its retry.
#include "ElevesFixture.h"
#include "FichierSielEssai.h"
#include "ReleveFixture.h"

#include "core/finance/ImportEleves.h"
#include "core/model/CalculSolde.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Horloge.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace FichierSielEssai;
using D = FichierSielEssai::TDisposition;

// QTest keeps addColumn and QFETCH values in metatypes, so both types are registered. The macro
// has to stand at global scope, hence the fully qualified names.
Q_DECLARE_METATYPE(FichierSielEssai::TDisposition)
Q_DECLARE_METATYPE(QList<FichierSielEssai::TRangee>)

namespace {
// The school year 2025-2026. The literal years and dates below (2024, 2026, 30 June 2026) are
// chosen around it, so changing N alone breaks the expectations.
constexpr int N = 2025;

// Frees the shared state's collections before the database they read goes.
struct Liberation
{
    // Assigning a fresh TGlobalVar drops whatever the test loaded, also when a failing QCOMPARE
    // leaves the test early, because the destructor still runs.
    ~Liberation() { GlobalVar() = TGlobalVar{}; }
};

// The school with its money, school year N loaded and current.
struct EcoleAvecArgent
{
    // The tables are written before they are loaded, and the current year is set last, on top of
    // what loading left there.
    EcoleAvecArgent()
    {
        ReleveFixture::Ecrit(db);
        ReleveFixture::Charge(GlobalVar(), db);
        GlobalVar().AnneeScolaire = N;
    }
    TestDatabase db;
    TestInteraction ui;
    // Must stay the last member. Members are destroyed in reverse order, so the shared state is
    // emptied while db still exists.
    Liberation liberation;
};

// The file writer and the importer each have their own layout enum. This maps one to the other, so
// a test names its layout once for both sides.
TDispositionSiel disposition(D d) { return d == D::A ? TDispositionSiel::A : TDispositionSiel::B; }

// Runs a query with positional values and returns one string per row, its columns joined with "|".
// A query that fails ends the whole test program through qFatal, so an empty list means no rows,
// not an error.
QStringList lignes(TestDatabase &db, const QString &sql, const QVariantList &valeurs = {})
{
    QSqlQuery q(db.Db());
    q.prepare(sql);
    for (const QVariant &v : valeurs)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("%s", qPrintable(sql));
    QStringList l;
    while (q.next()) {
        QStringList c;
        // NULL is spelled out because toString() would turn it into the same empty text as an
        // empty string. Expected values such as "||" therefore mean stored empty strings.
        for (int k = 0; k < q.record().count(); ++k)
            c << (q.isNull(k) ? QStringLiteral("NULL") : q.value(k).toString());
        l << c.join(QLatin1Char('|'));
    }
    return l;
}

// Every class of school year N: "MATRICULE#ELEVE_ID:CLASSE SOUS_CLASSE@SITE".
QStringList classes(TestDatabase &db, int annee = N)
{
    // COALESCE is needed because joining a NULL site with || would make the whole text NULL. The
    // sort at the end frees the comparisons from the order in which the database returns rows.
    QStringList l = lignes(db,
                           QStringLiteral("SELECT E.MATRICULE || '#' || E.ELEVE_ID || ':' || C.CLASSE || ' ' || "
                                          "C.SOUS_CLASSE || '@' || COALESCE(C.CODE_IMPLANTATION, '') FROM "
                                          "ELEVES_CLASSES C JOIN ELEVES E ON E.ELEVE_ID = C.ELEVE_ID "
                                          "WHERE C.ANNEE_SCOLAIRE = ?"),
                           {annee});
    l.sort();
    return l;
}

// The imported columns of a pupil's row.
QString eleve(TestDatabase &db, const QString &matricule)
{
    // The order of the columns is the order of the "|" fields in every expected value compared
    // with this result. Adding or moving a column means changing those texts too.
    const QStringList l = lignes(
        db,
        QStringLiteral("SELECT NOM, PRENOM, DATE_NAISSANCE, ADRESSE, NUMERO, CODE_POSTAL, LOCALITE, "
                       "NOM_RESPONSABLE, PRENOM_RESPONSABLE, NOM_RESPONSABLE2, PRENOM_RESPONSABLE2, ADRESSE2, "
                       "NUMERO2, CODE_POSTAL2, LOCALITE2 FROM ELEVES WHERE MATRICULE = ?"),
        {matricule});
    // No match, or several, gives a text like "0 rows", so the comparison fails with a readable
    // reason instead of an index error.
    return l.size() == 1 ? l.first() : QStringLiteral("%1 rows").arg(l.size());
}

// Every row of both tables, to see that nothing changed.
QStringList tout(TestDatabase &db)
{
    // The counters are part of the picture: an import that drew a key without using it would leave
    // both tables equal but still show up here.
    return lignes(db, QStringLiteral("SELECT * FROM ELEVES ORDER BY ELEVE_ID"))
           + lignes(db, QStringLiteral("SELECT * FROM ELEVES_CLASSES ORDER BY ELEVE_CLASSE_ID"))
           + lignes(db, QStringLiteral("SELECT * FROM COUNTERS WHERE TABLE_NAME IN ('ELEVES', 'ELEVES_CLASSES')"));
}

// What step 1 yields for a file: the raw rows, the pupils read from them, and one message for each
// refused row.
struct Lu
{
    TFichierSiel fichier;
    std::vector<TEleveSiel> eleves;
    QStringList anomalies;
};

// Runs step 1 on real bytes: writes them to siel.csv in the database's folder, loads that file
// through the site filter, then turns its rows into pupils. The file name matters, since the
// expected messages quote it.
Lu lit(TestDatabase &db, const QByteArray &octets, D d, const QString &filtre = QString())
{
    Lu l;
    const QString chemin = Ecrit(db.Dossier(), QStringLiteral("siel.csv"), octets);
    l.fichier = ChargeFichierSiel(chemin, disposition(d), filtre);
    // The width limits come from the database's own columns, so the 40, 100 and 20 quoted in
    // badRows are those of the schema.
    l.eleves = LitElevesSiel(l.fichier, disposition(d), LargeursColonnesEleves(db.Db()), l.anomalies);
    return l;
}

// Runs both steps on rows that are meant to be good. A refused row ends the program with its
// message, so a test about refused rows has to call lit() instead.
TResultatImportEleves importe(TestDatabase &db, const QList<TRangee> &rangees, D d, const QString &filtre = QString())
{
    const Lu l = lit(db, Octets(rangees, d), d, filtre);
    if (!l.anomalies.isEmpty())
        qFatal("%s", qPrintable(l.anomalies.join(QLatin1Char('\n'))));
    return ImporteElevesSiel(l.eleves, N, db.Db());
}

// The file date of the year check on a file of n data rows.
QList<TRangee> datees(int n, const QString &date)
{
    QList<TRangee> r;
    for (int i = 0; i < n; ++i) {
        // Each row gets its own MATRICULE (M0, M1 and so on), so the rows stand for different
        // pupils.
        TRangee e = Eleve(QStringLiteral("M%1").arg(i), QStringLiteral("NOM%1").arg(i), QStringLiteral("Prénom"));
        e.DateControle = date;
        r << e;
    }
    return r;
}

// The classes of 2025 as the fixture stores them, in the format of classes(). Pupil 2 is missing
// because its class is in 2024 only. This list has to follow any change to the fixture.
const QStringList ecole2025{
    QStringLiteral("0006#6:PROFESSEURS @"), QStringLiteral("12-34-5#1:P2 A@A"), QStringLiteral("34-56-7#3:P1 A@B"),
    QStringLiteral("45-67-8#4:P1 A@A"), QStringLiteral("56-78-9#5:P3 B@")};
} // namespace

// Each database test builds its own database, so the tests share no rows and can run in any order.
// What they do share, the clock and GlobalVar(), is reset around each test.
class TestImportEleves : public QObject
{
    Q_OBJECT
private slots:
    // A fixed clock keeps results independent of the day of the run. 20 August 2026 lies after 30
    // June 2026, the limit yearCheck() uses for school year 2025.
    void init() { Horloge::Fixe(QDateTime(QDate(2026, 8, 20), QTime(10, 0))); }
    void cleanup()
    {
        // QTest calls cleanup() after a failed test as well, so neither the set time nor a loaded
        // school year reaches the next test.
        Horloge::Fixe({});
        GlobalVar() = TGlobalVar{};
    }

    // One new pupil whose every field holds its own value: each datum is
    // read from its field and stored in its column.
    void everyFieldOfEachLayout_data()
    {
        // The same input row runs through both layouts. "attendu" is compared with eleve() and
        // "classe" with classes(), so each has to follow the format of that helper.
        QTest::addColumn<D>("d");
        QTest::addColumn<QString>("attendu");
        QTest::addColumn<QString>("classe");
        // NUMERO =\"12b\" is stored as 12b and NUMERO2 =\"0043\" as 0043, leading zeros kept
        // because the value is text. The class is not cleaned in this layout and keeps its = and
        // quotes.
        QTest::newRow("A: numbers lose = and quotes, CODE_POSTAL2 as a number")
            << D::A << QStringLiteral("Nom|Prénom|2018-03-12|Rue|12b|1348|Ville|NR|PR|NR2|PR2|Rue2|0043|5000|Ville2")
            << QStringLiteral("77#101:=\"P4\" B@S1");
        // The reverse of layout A: NUMERO keeps =\"12b\" as it stands while the class becomes P4.
        // The second address of the input row leaves empty texts and a postcode of 0.
        QTest::newRow("B: number as read, class loses = and quotes, no second address")
            << D::B << QStringLiteral("Nom|Prénom|2018-03-12|Rue|=\"12b\"|1348|Ville|NR|PR|NR2|PR2|||0|")
            << QStringLiteral("77#101:P4 B@S1");
    }
    void everyFieldOfEachLayout()
    {
        QFETCH(D, d);
        QFETCH(QString, attendu);
        QFETCH(QString, classe);
        ElevesFixture::Ecole e;
        TRangee r = Eleve(QStringLiteral("77"), QStringLiteral("Nom"), QStringLiteral("Prénom"),
                          QStringLiteral("=\"P4\""), QStringLiteral("B"), QStringLiteral("S1"));
        // Every value differs from the others, so two columns swapped by the reader or by the SQL
        // would show in the comparison.
        r.Adresse = QStringLiteral("Rue");
        r.Numero = QStringLiteral("=\"12b\"");
        r.CodePostal = QStringLiteral("1348");
        r.Localite = QStringLiteral("Ville");
        r.NomResponsable = QStringLiteral("NR");
        r.PrenomResponsable = QStringLiteral("PR");
        r.NomResponsable2 = QStringLiteral("NR2");
        r.PrenomResponsable2 = QStringLiteral("PR2");
        r.Adresse2 = QStringLiteral("Rue2");
        r.Numero2 = QStringLiteral("=\"0043\"");
        r.CodePostal2 = QStringLiteral("5000");
        r.Localite2 = QStringLiteral("Ville2");
        const TResultatImportEleves res = importe(e.db, {r}, d);
        QCOMPARE(res.Crees, 1);
        QCOMPARE(eleve(e.db, QStringLiteral("77")), attendu);
        // filter() matches anywhere in the text. "77#" picks the new pupil alone because no
        // MATRICULE of the fixture ends in 77. Key 101 is the first one the fixture's counter
        // hands out.
        QCOMPARE(classes(e.db).filter(QStringLiteral("77#")), QStringList{classe});
    }

    // Small files through the filters: new and known pupils, the classes of
    // the year as stored afterwards.
    void smallFiles_data()
    {
        QTest::addColumn<D>("d");
        QTest::addColumn<QList<TRangee>>("rangees");
        QTest::addColumn<QString>("filtre");
        QTest::addColumn<QStringList>("changees"); // classes of N that differ from the school's
        // Counts new pupils, not new classes: a pupil known from an earlier year gets a class for
        // N and still counts 0.
        QTest::addColumn<int>("crees");

        // The fixture has this pupil in P2 A, so P3 B makes a replaced class visible.
        const TRangee dupont = Eleve(QStringLiteral("12-34-5"), QStringLiteral("DUPONT"), QStringLiteral("Marie"),
                                     QStringLiteral("P3"), QStringLiteral("B"), QStringLiteral("A"));
        // The sub-class is a null string. It has to be stored as an empty text: a NULL would make
        // the whole text built by classes() NULL, not "M1 @B".
        const TRangee nouveau = Eleve(QStringLiteral("99-99-9"), QStringLiteral("NEUF"), QStringLiteral("Léa"),
                                      QStringLiteral("M1"), QString(), QStringLiteral("B"));
        // Known from 2024 only: comes back under its own key.
        const TRangee martin = Eleve(QStringLiteral("23-45-6"), QStringLiteral("MARTIN"), QStringLiteral("Lucas"),
                                     QStringLiteral("P1"), QStringLiteral("C"), QStringLiteral("B"));
        // These cases expect the same result from both layouts; the ones where the layouts differ
        // follow the loop.
        for (D d : {D::A, D::B}) {
            const char *n = d == D::A ? "A" : "B";
            QTest::addRow("%s: known pupil's class replaced, new pupil added", n)
                << d << QList<TRangee>{dupont, nouveau} << QString()
                << QStringList{QStringLiteral("12-34-5#1:P3 B@A"), QStringLiteral("99-99-9#101:M1 @B")} << 1;
            QTest::addRow("%s: pupil of an earlier year keeps its key", n)
                << d << QList<TRangee>{martin} << QString() << QStringList{QStringLiteral("23-45-6#2:P1 C@B")} << 0;
            // Site and Filtre are separate members of TRangee, so both are set for the row to
            // belong to site C throughout. With filter "A" this row is dropped, while the one with
            // an empty site below passes.
            TRangee autreSite = nouveau;
            autreSite.Site = QStringLiteral("C");
            autreSite.Filtre = QStringLiteral("C");
            TRangee sansSite = Eleve(QStringLiteral("88"), QStringLiteral("VIDE"), QStringLiteral("Site"));
            sansSite.Site = QString("");
            sansSite.Filtre = QString("");
            QTest::addRow("%s: site filter keeps its site and rows without site", n)
                << d << QList<TRangee>{dupont, autreSite, sansSite} << QStringLiteral("A")
                << QStringList{QStringLiteral("12-34-5#1:P3 B@A"), QStringLiteral("88#101:P1 A@")} << 1;
            // SQL equality may ignore trailing blanks, so a lookup by = could take this for pupil
            // 1. The expected list keeps 12-34-5 in P2 A and adds a second pupil under key 101.
            TRangee casse = dupont;
            casse.Matricule = QStringLiteral("12-34-5 ");
            QTest::addRow("%s: a MATRICULE with a blank is another pupil", n)
                << d << QList<TRangee>{casse} << QString() << QStringList{QStringLiteral("12-34-5 #101:P3 B@A")} << 1;
            // The quotes belong to the CSV text: the outer pair encloses the field and each
            // doubled one stands for a single quote. The class holds a line break, so this row
            // covers two physical lines, and dupont after it shows that the next row still starts
            // in the right place.
            TRangee guillemets = nouveau;
            guillemets.Nom = QStringLiteral("\"D'ARC; dite \"\"Jeanne\"\"\"");
            guillemets.Classe = QStringLiteral("\"M\n2\"");
            QTest::addRow("%s: quoted fields with separator, quotes and line break", n)
                << d << QList<TRangee>{guillemets, dupont} << QString()
                << QStringList{QStringLiteral("12-34-5#1:P3 B@A"), QStringLiteral("99-99-9#101:M\n2 @B")} << 1;
            // This case shows that the date form is accepted; the stored value is checked in
            // nameWithQuotesAndDatesStored().
            TRangee slash = nouveau;
            slash.Naissance = QStringLiteral("12/03/2018");
            QTest::addRow("%s: birth date day/month/year", n)
                << d << QList<TRangee>{slash} << QString() << QStringList{QStringLiteral("99-99-9#101:M1 @B")} << 1;
        }
        TRangee fille = nouveau;
        fille.Marqueur = QStringLiteral("Elève F");
        // "M" without the blank before it is not enough: the filter looks for the blank and the
        // letter together. Both rows drop out, so the classes of the year stay those of the
        // fixture.
        TRangee collee = dupont;
        collee.Marqueur = QStringLiteral("M");
        QTest::newRow("B: rows without \" M\" in field 23 are dropped")
            << D::B << QList<TRangee>{fille, collee} << QString() << QStringList{} << 0;
        QTest::newRow("A: field 23 is not a filter")
            << D::A << QList<TRangee>{fille} << QString() << QStringList{QStringLiteral("99-99-9#101:M1 @B")} << 1;
    }
    void smallFiles()
    {
        QFETCH(D, d);
        QFETCH(QList<TRangee>, rangees);
        QFETCH(QString, filtre);
        QFETCH(QStringList, changees);
        QFETCH(int, crees);
        ElevesFixture::Ecole e;
        const TResultatImportEleves res = importe(e.db, rangees, d, filtre);
        QCOMPARE(res.Crees, crees);
        // The expected list is the fixture's list with the changed pupils put in. Comparing the
        // whole year also proves that pupils absent from the file keep their class.
        QStringList attendu = ecole2025;
        for (const QString &c : changees) {
            // The text up to and including "#" identifies the pupil: "12-34-5#1:P3 B@A" gives
            // "12-34-5#", which removes "12-34-5#1:P2 A@A" before the new entry is added. Keeping
            // the "#" stops one MATRICULE from matching a longer one that starts the same way.
            const QString cle = c.left(c.indexOf(QLatin1Char('#')) + 1);
            attendu.erase(std::remove_if(attendu.begin(), attendu.end(),
                                         [&](const QString &a) { return a.startsWith(cle); }),
                          attendu.end());
            attendu << c;
        }
        // classes() returns its rows sorted, so the expected list needs the same order.
        attendu.sort();
        QCOMPARE(classes(e.db), attendu);
        // Known pupils: other years untouched.
        QCOMPARE(classes(e.db, 2024),
                 (QStringList{QStringLiteral("12-34-5#1:P1 A@A"), QStringLiteral("23-45-6#2:M3 @B"),
                              QStringLiteral("56-78-9#5:P3 B@")}));
    }

    void nameWithQuotesAndDatesStored()
    {
        ElevesFixture::Ecole e;
        TRangee r = Eleve(QStringLiteral("99"), QStringLiteral("\"D'ARC; dite \"\"Jeanne\"\"\""), QStringLiteral("Élise"));
        // A leap day, valid in 2016, given as day/month/year and expected back as 2016-02-29.
        r.Naissance = QStringLiteral("29/02/2016");
        importe(e.db, {r}, D::A);
        // Fields 0 to 2 are NOM, PRENOM and DATE_NAISSANCE. Cutting at "|" works here because the
        // name holds a semicolon and quotes but no bar.
        QCOMPARE(eleve(e.db, QStringLiteral("99")).section(QLatin1Char('|'), 0, 2),
                 QStringLiteral("D'ARC; dite \"Jeanne\"|Élise|2016-02-29"));
    }

    // A known pupil keeps what the export does not carry; the export's
    // empty values do overwrite.
    void knownPupilKeepsUntouchedFields_data()
    {
        // The end of the text eleve() returns, from ADRESSE2 on. It starts with "|" because it is
        // appended after PRENOM_RESPONSABLE2.
        QTest::addColumn<D>("d");
        QTest::addColumn<QString>("adresse2");
        // Layout A carries the second address, so its empty fields replace Rue 2, 7 and Namur, and
        // the postcode 5000 becomes 0.
        QTest::newRow("A") << D::A << QStringLiteral("|||0|");
        QTest::newRow("B keeps the second address") << D::B << QStringLiteral("|Rue 2|7|5000|Namur");
    }
    void knownPupilKeepsUntouchedFields()
    {
        QFETCH(D, d);
        QFETCH(QString, adresse2);
        ElevesFixture::Ecole e;
        // Every column that must survive gets a value first, so a reset would be noticed. 'Ancien'
        // has the opposite role: the file's empty guardian name has to replace it.
        e.db.Exec(QStringLiteral("UPDATE ELEVES SET NUM_COMPTE = 'BE68 5390 0754 7034', NOM_TITULAIRE_COMPTE = 'M. Dupont', "
                                 "FLG_2E_ENFANT = 1, FLG_3E_ENFANT = 1, FLG_FACTURE_DETAIL = 1, FLG_DOMICILIATION = 1, "
                                 "FLG_PARENT_SEPARE = 1, NUM_ATTEST_2015 = 44, FLG_IMPOT_RESPONS2 = 1, FLG_RADIE = 1, "
                                 "NOM_RESPONSABLE = 'Ancien', ADRESSE2 = 'Rue 2', NUMERO2 = '7', CODE_POSTAL2 = 5000, "
                                 "LOCALITE2 = 'Namur' WHERE ELEVE_ID = 1"));
        // The photo hangs on ELEVE_ID in another table. It checks that the pupil's row is updated
        // in place, not removed and written again with loss of what belongs to it.
        e.db.Exec(QStringLiteral("INSERT INTO ELEVE_PHOTO (ELEVE_PHOTO_ID, ELEVE_ID, PHOTO) VALUES (1, 1, ?)"),
                  {QByteArray("photo")});
        const QString garde = QStringLiteral(
            "SELECT NUM_COMPTE, NOM_TITULAIRE_COMPTE, FLG_2E_ENFANT, FLG_3E_ENFANT, FLG_FACTURE_DETAIL, "
            "FLG_DOMICILIATION, FLG_PARENT_SEPARE, NUM_ATTEST_2015, FLG_IMPOT_RESPONS2, FLG_RADIE FROM ELEVES "
            "WHERE ELEVE_ID = 1");
        const QStringList avant = lignes(e.db, garde);
        TRangee r = Eleve(QStringLiteral("12-34-5"), QStringLiteral("DUPONT"), QStringLiteral("Marie-Anne"));
        importe(e.db, {r}, d);
        QCOMPARE(lignes(e.db, garde), avant);
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVE_PHOTO WHERE ELEVE_ID = 1")).toInt(), 1);
        // 2018-03-12 and 1000 are the values Eleve() fills in by default. The empty fields after
        // 1000 are LOCALITE and the names of the two guardians, 'Ancien' among them now gone.
        QCOMPARE(eleve(e.db, QStringLiteral("12-34-5")),
                 QStringLiteral("DUPONT|Marie-Anne|2018-03-12|||1000|||||") + adresse2);
    }

    void secondImportChangesNothing()
    {
        ElevesFixture::Ecole e;
        QList<TRangee> r{Eleve(QStringLiteral("12-34-5"), QStringLiteral("DUPONT"), QStringLiteral("Marie"),
                               QStringLiteral("P3")),
                         Eleve(QStringLiteral("99"), QStringLiteral("NEUF"), QStringLiteral("Léa"))};
        importe(e.db, r, D::A);
        // The reference is taken after the first import, which does change the tables. The second
        // run of the same file must leave rows, keys and counters exactly so.
        const QStringList apres = tout(e.db);
        const TResultatImportEleves deux = importe(e.db, r, D::A);
        QCOMPARE(deux.Crees, 0);
        // Known pupils count as updated even when the file brings nothing new for them.
        QCOMPARE(deux.MisAJour, 2);
        QCOMPARE(tout(e.db), apres);
    }

    void fileEncodings_data()
    {
        QTest::addColumn<bool>("bom");
        QTest::newRow("Windows-1252") << false;
        QTest::newRow("UTF-8 with byte-order mark") << true;
    }
    void fileEncodings()
    {
        QFETCH(bool, bom);
        ElevesFixture::Ecole e;
        const Lu l = lit(e.db, Octets({Eleve(QStringLiteral("1"), QStringLiteral("Ça"), QStringLiteral("Zoë €"))},
                                      D::A, bom),
                         D::A);
        QVERIFY(l.anomalies.isEmpty());
        // A byte-order mark left in the text would stick to the first header name, which would
        // then no longer equal COL1.
        QCOMPARE(l.fichier.Entete.first(), QStringLiteral("COL1"));
        // The euro sign tells Windows-1252 from Latin-1: byte 0x80 is the euro in the first and a
        // control character in the second. Ç and ë have the same byte in both.
        QCOMPARE(l.eleves.at(0).NOM + l.eleves.at(0).PRENOM, QStringLiteral("ÇaZoë €"));
    }

    void blankLinesHoldNoPupil()
    {
        ElevesFixture::Ecole e;
        const QString texte = Texte({Eleve(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("B"))}, D::A);
        // The extra lines are appended to the text before encoding, so they reach the loader as a
        // file would hold them. The line of two blanks shows that blanks alone do not make a row.
        const Lu l = lit(e.db, EnWindows1252(texte + QStringLiteral("\r\n  \r\n")), D::A);
        QVERIFY(l.anomalies.isEmpty());
        QCOMPARE(l.fichier.Lignes.size(), 1);
    }

    // Each kind of bad row names its file, line and field and is left out;
    // the good row beside it is read.
    void badRows_data()
    {
        QTest::addColumn<D>("d");
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("message");
        // One character more than the 40 that MATRICULE and CLASSE admit; long101 does the same
        // for the 100 of NOM.
        const QString long41 = QString(41, QLatin1Char('m'));
        const QString long101 = QString(101, QLatin1Char('n'));
        QTest::newRow("A no MATRICULE") << D::A << "Matricule" << ""
            << "Fichier « siel.csv », ligne 3, champ 3 (MATRICULE) : le matricule est vide.";
        QTest::newRow("B no MATRICULE") << D::B << "Matricule" << ""
            << "Fichier « siel.csv », ligne 3, champ 4 (MATRICULE) : le matricule est vide.";
        QTest::newRow("A postcode not a number") << D::A << "CodePostal" << "10A0"
            << "Fichier « siel.csv », ligne 3, champ 15 (CODE_POSTAL) : « 10A0 » n'est pas un code postal (un nombre entier).";
        QTest::newRow("B postcode not a number") << D::B << "CodePostal" << "B-1000"
            << "Fichier « siel.csv », ligne 3, champ 17 (CODE_POSTAL) : « B-1000 » n'est pas un code postal (un nombre entier).";
        // An empty main postcode refuses the row, whereas an unreadable second postcode becomes 0,
        // as secondPostcodeNotANumberIsZero() shows.
        QTest::newRow("A empty postcode") << D::A << "CodePostal" << ""
            << "Fichier « siel.csv », ligne 3, champ 15 (CODE_POSTAL) : le code postal est vide.";
        // The form in which the database value reads back is not accepted as input: a birth date
        // comes without separators or with slashes.
        QTest::newRow("A birth date neither way") << D::A << "Naissance" << "2018-03-12"
            << "Fichier « siel.csv », ligne 3, champ 7 (DATE_NAISSANCE) : « 2018-03-12 » n'est pas une date de naissance (aaaammjj ou jj/mm/aaaa).";
        // The form is right but February has no 31st, so the calendar is checked as well as the
        // pattern.
        QTest::newRow("B birth date that does not exist") << D::B << "Naissance" << "31/02/2018"
            << "Fichier « siel.csv », ligne 3, champ 7 (DATE_NAISSANCE) : « 31/02/2018 » n'est pas une date de naissance (aaaammjj ou jj/mm/aaaa).";
        QTest::newRow("A empty birth date") << D::A << "Naissance" << ""
            << "Fichier « siel.csv », ligne 3, champ 7 (DATE_NAISSANCE) : «  » n'est pas une date de naissance (aaaammjj ou jj/mm/aaaa).";
        QTest::newRow("A MATRICULE too long") << D::A << "Matricule" << long41
            << "Fichier « siel.csv », ligne 3, champ 3 (MATRICULE) : le texte a 41 caractères, la colonne MATRICULE n'en admet que 40.";
        QTest::newRow("B name too long") << D::B << "Nom" << long101
            << "Fichier « siel.csv », ligne 3, champ 11 (NOM) : le texte a 101 caractères, la colonne NOM n'en admet que 100.";
        QTest::newRow("A sub-class too long") << D::A << "SousClasse" << QString(21, QLatin1Char('s'))
            << "Fichier « siel.csv », ligne 3, champ 19 (SOUS_CLASSE) : le texte a 21 caractères, la colonne SOUS_CLASSE n'en admet que 20.";
        // The length is taken after cleaning: the raw text has 44 characters with = and its two
        // quotes, and the message counts the 41 that remain.
        QTest::newRow("B class too long once cleaned") << D::B << "Classe" << "=\"" + long41 + "\""
            << "Fichier « siel.csv », ligne 3, champ 27 (CLASSE) : le texte a 41 caractères, la colonne CLASSE n'en admet que 40.";
        QTest::newRow("A site too long") << D::A << "Site" << QString(21, QLatin1Char('S'))
            << "Fichier « siel.csv », ligne 3, champ 2 (CODE_IMPLANTATION) : le texte a 21 caractères, la colonne CODE_IMPLANTATION n'en admet que 20.";
    }
    void badRows()
    {
        QFETCH(D, d);
        QFETCH(QString, champ);
        QFETCH(QString, valeur);
        QFETCH(QString, message);
        ElevesFixture::Ecole e;
        TRangee mauvaise = Eleve(QStringLiteral("99"), QStringLiteral("MAUVAIS"), QStringLiteral("Rang"));
        // Turns the field name of the data row into the member to spoil. Any name not listed falls
        // through to Site, so a case for a new field needs its own branch here.
        QString *cible = champ == QLatin1String("Matricule")    ? &mauvaise.Matricule
                         : champ == QLatin1String("CodePostal") ? &mauvaise.CodePostal
                         : champ == QLatin1String("Naissance")  ? &mauvaise.Naissance
                         : champ == QLatin1String("Nom")        ? &mauvaise.Nom
                         : champ == QLatin1String("SousClasse") ? &mauvaise.SousClasse
                         : champ == QLatin1String("Classe")     ? &mauvaise.Classe
                                                                : &mauvaise.Site;
        *cible = valeur;
        const Lu l = lit(e.db, Octets({Eleve(QStringLiteral("98"), QStringLiteral("BON"), QStringLiteral("Rang")), mauvaise}, d),
                         d);
        // Comparing the whole list also proves that the bad row gives one message and the good row
        // none.
        QCOMPARE(l.anomalies, QStringList{message});
        QCOMPARE(int(l.eleves.size()), 1);
        QCOMPARE(l.eleves.at(0).MATRICULE, QStringLiteral("98"));
    }

    // The limit is inclusive: 40 and 100 characters pass here, 41 and 101 are refused in
    // badRows().
    void textAtItsColumnWidthIsAccepted()
    {
        ElevesFixture::Ecole e;
        const Lu l = lit(e.db, Octets({Eleve(QString(40, QLatin1Char('m')), QString(100, QLatin1Char('n')), QStringLiteral("p"))},
                                      D::A),
                         D::A);
        QVERIFY2(l.anomalies.isEmpty(), qPrintable(l.anomalies.join(QLatin1Char('\n'))));
    }

    // Uses layout A, the one that reads a second address. The row stays accepted with no message
    // at all.
    void secondPostcodeNotANumberIsZero()
    {
        ElevesFixture::Ecole e;
        TRangee r = Eleve(QStringLiteral("99"), QStringLiteral("N"), QStringLiteral("P"));
        r.CodePostal2 = QStringLiteral("Namur");
        const Lu l = lit(e.db, Octets({r}, D::A), D::A);
        QVERIFY(l.anomalies.isEmpty());
        QCOMPARE(l.eleves.at(0).CODE_POSTAL2, 0);
    }

    // Without a closing quote the rows can no longer be told apart, so this is an exception for
    // the whole file and not a message about one row.
    void unclosedQuoteNamesTheFile()
    {
        ElevesFixture::Ecole e;
        TRangee r = Eleve(QStringLiteral("99"), QStringLiteral("\"jamais fermé"), QStringLiteral("P"));
        try {
            lit(e.db, Octets({r}, D::A), D::A);
            QFAIL("no error");
        } catch (const EFichierCsv &x) {
            QVERIFY2(x.Message().contains(QLatin1String("siel.csv")), qPrintable(x.Message()));
        }
    }

    void convertitDate_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        // Year and day change places when the text has ten characters and its first slash is the
        // fifth: 2026/07/01 becomes 01/07/2026. Any other text here comes back unchanged, without
        // an error.
        QTest::newRow("year/month/day") << "2026/07/01" << "01/07/2026";
        QTest::newRow("day/month/year unchanged") << "01/07/2026" << "01/07/2026";
        QTest::newRow("first slash not 5th") << "202/607/011" << "202/607/011";
        QTest::newRow("9 characters") << "2026/7/01" << "2026/7/01";
        QTest::newRow("empty") << "" << "";
    }
    void convertitDate()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        QCOMPARE(ConvertitDate(texte), attendu);
    }

    // The first data row's date against 30 June N + 1, in both forms.
    void yearCheck_data()
    {
        QTest::addColumn<D>("d");
        QTest::addColumn<int>("rangs");
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("attendu"); // -1 not checked, 0 this year, 1 next year
        for (D d : {D::A, D::B}) {
            const char *n = d == D::A ? "A" : "B";
            // With N = 2025 the limit is 30 June 2026: that day still belongs to 2025-2026 and 1
            // July 2026 to the next school year.
            QTest::addRow("%s 30 June N+1, y/m/d", n) << d << 9 << "2026/06/30" << 0;
            QTest::addRow("%s 1 July N+1, y/m/d", n) << d << 9 << "2026/07/01" << 1;
            QTest::addRow("%s 30 June N+1, d/m/y", n) << d << 9 << "30/06/2026" << 0;
            // Day and month without a leading zero have to be read too.
            QTest::addRow("%s 1 July N+1, d/m/y", n) << d << 9 << "1/7/2026" << 1;
            QTest::addRow("%s 1 September N", n) << d << 12 << "2025/09/01" << 0;
            QTest::addRow("%s 1 September N+1", n) << d << 12 << "01/09/2026" << 1;
            // Eight data rows are too few for the check, although this date would count as next
            // year. The cases with nine rows mark the other side of that limit.
            QTest::addRow("%s short file not checked", n) << d << 8 << "2026/07/01" << -1;
        }
    }
    void yearCheck()
    {
        QFETCH(D, d);
        QFETCH(int, rangs);
        QFETCH(QString, date);
        QFETCH(int, attendu);
        ElevesFixture::Ecole e;
        const Lu l = lit(e.db, Octets(datees(rangs, date), d), d);
        const std::optional<QDate> t = DateControleAnnee(l.fichier, disposition(d));
        // An empty optional means the file was not checked and gives -1; otherwise the bool
        // becomes 0 or 1.
        QCOMPARE(t.has_value() ? int(AppartientAnneeSuivante(*t, N)) : -1, attendu);
    }

    void yearCheckDateThatDoesNotConvert()
    {
        ElevesFixture::Ecole e;
        const Lu l = lit(e.db, Octets(datees(9, QStringLiteral("2026-07-01")), D::B), D::B);
        try {
            DateControleAnnee(l.fichier, TDispositionSiel::B);
            QFAIL("no error");
        } catch (const EImportEleves &x) {
            QCOMPARE(x.Message(), QStringLiteral("Fichier « siel.csv », ligne 2, champ 24 (date) : « 2026-07-01 » n'est "
                                                 "pas une date (aaaa/mm/jj ou jj/mm/aaaa) ; l'année scolaire du fichier "
                                                 "ne peut pas être vérifiée."));
        }
    }

    // ------------------------------------------------------------ closing

    void closingWritesEveryBalance()
    {
        EcoleAvecArgent ecole;
        TestDatabase &db = ecole.db;
        TGlobalVar &g = GlobalVar();
        // Worked out from memory before the closing, because the closing moves the current year
        // on.
        QStringList attendu;
        for (int i = 0; i < g.Eleves->Count(); ++i) {
            TEleve *e = g.Eleves->DonneEleve(i);
            const TSoldeEleve s = SoldeEleve(*e);
            // The three sums follow the column order of the query below: (false, true) is
            // TOT_SERVICE, (true, false) is TOT_FRAIS and (true, true) is TOTAL.
            attendu << QStringLiteral("%1|%2|%3|%4|%5")
                           .arg(e->ID)
                           .arg(N)
                           .arg(s.CalculSolde(false, true).ToPlainText(), s.CalculSolde(true, false).ToPlainText(),
                                s.CalculSolde(true, true).ToPlainText());
        }
        ClotureAnneeScolaire(g, db.Db());
        // Reading by BALANCE_ID and comparing index by index also requires the rows to be written
        // in the order of the pupil collection.
        const QStringList balances = lignes(db, QStringLiteral("SELECT ELEVE_ID, ANNEE_SCOLAIRE, TOT_SERVICE, "
                                                               "TOT_FRAIS, TOTAL FROM BALANCE ORDER BY BALANCE_ID"));
        QCOMPARE(balances.size(), attendu.size());
        for (int i = 0; i < balances.size(); ++i) {
            const QStringList b = balances.at(i).split(QLatin1Char('|'));
            QString ligne = b.at(0) + QLatin1Char('|') + b.at(1);
            // The amounts go through TMoney again so that both sides are written by the same
            // ToPlainText(); the text of a double could differ in its decimals.
            for (int k = 2; k < 5; ++k)
                ligne += QLatin1Char('|') + TMoney::FromSql(b.at(k).toDouble()).ToPlainText();
            QCOMPARE(ligne, attendu.at(i));
        }
        // The school's balances as stated by the fixture: not all zero.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT TOTAL FROM BALANCE WHERE ELEVE_ID = 1")).toDouble(), 22.005);
        // A negative total keeps its sign. The total of pupil 1 above has three decimals, so
        // amounts are not rounded to cents when stored.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT TOTAL FROM BALANCE WHERE ELEVE_ID = 3")).toDouble(), -6.5);
        // The new year has to arrive in three places that must agree: the PARAMETRE row, the
        // setting held in memory and AnneeScolaire. The stored text is trimmed before the
        // comparison.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 27")).toString().trimmed(),
                 QStringLiteral("2026"));
        QCOMPARE(g.Parametre(PARAM_ANNEE_SCOLAIRE), QStringLiteral("2026"));
        QCOMPARE(g.AnneeScolaire, 2026);
        // Consecutive keys of the counter, which moved past them.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT MAX(BALANCE_ID) - MIN(BALANCE_ID) + 1 FROM BALANCE")).toInt(),
                 attendu.size());
        // The counter holds the last key handed out, not the next free one.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = 'BALANCE'")).toInt(),
                 db.Scalar(QStringLiteral("SELECT MAX(BALANCE_ID) FROM BALANCE")).toInt());
    }

    void closingRefusedWhileAnotherYearIsLoaded()
    {
        TestDatabase db;
        TestInteraction ui;
        Liberation liberation;
        ReleveFixture::Ecrit(db);
        TGlobalVar &g = GlobalVar();
        ChargeParametresGlobaux(g, db.Db());
        // Loads the pupils of 2024 while the current year becomes 2025 on the next line. Closing
        // now would store balances of one year under another.
        InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, 2024, db.Db()));
        g.AnneeScolaire = N;
        try {
            ClotureAnneeScolaire(g, db.Db());
            QFAIL("closed");
        } catch (const EClotureAnnee &x) {
            // The first argument is the current year, the second the loaded one. The message has
            // to tell the user which year to load.
            QCOMPARE(x.Message(), RefusClotureAutreAnnee(2025, 2024));
            QVERIFY(x.Message().contains(QStringLiteral("Chargez l'année scolaire en cours (2025-2026)")));
        }
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM BALANCE")).toInt(), 0);
        QCOMPARE(g.AnneeScolaire, N);
    }

    // A failure anywhere in the closing keeps nothing of it, in the database
    // and in memory; once the cause is gone the closing runs again.
    void closingFailureKeepsNothingAndRetrySucceeds_data()
    {
        QTest::addColumn<QString>("panne");
        QTest::addColumn<QString>("message");
        // "panne" selects the cause, set up and later removed by matching branches in the test;
        // "message" is the part of the refusal that must name that cause.
        QTest::newRow("third BALANCE row refused") << "ligne" << "balance refusee";
        QTest::newRow("setting 27 refused") << "parametre" << "parametre refuse";
        QTest::newRow("a pupil already has a balance of the year") << "doublon" << "a déjà une balance";
        QTest::newRow("no counter") << "compteur" << "le compteur BALANCE n'a pas donné de numéro";
        // The other workstation writes 2025, the year already in force, and the closing still has
        // to refuse. A new cause without its own branch would also end up in this case, which is
        // the final else.
        QTest::newRow("setting 27 moved on by another workstation") << "autre poste" << "changée sur un autre poste";
    }
    void closingFailureKeepsNothingAndRetrySucceeds()
    {
        QFETCH(QString, panne);
        QFETCH(QString, message);
        EcoleAvecArgent ecole;
        TestDatabase &db = ecole.db;
        TGlobalVar &g = GlobalVar();
        const int pupils = g.Eleves->Count();
        QVERIFY(pupils >= 3);
        // Failing at the third pupil leaves room for two rows to be written first, so the count
        // afterwards shows whether they were taken back.
        const int troisieme = g.Eleves->DonneEleve(2)->ID;
        if (panne == QLatin1String("ligne")) {
            db.Exec(QStringLiteral("CREATE EXCEPTION E_ESSAI 'balance refusee'"));
            db.Exec(QStringLiteral("CREATE TRIGGER T_ESSAI FOR BALANCE BEFORE INSERT AS BEGIN "
                                   "IF (NEW.ELEVE_ID = %1) THEN EXCEPTION E_ESSAI; END").arg(troisieme));
        } else if (panne == QLatin1String("parametre")) {
            db.Exec(QStringLiteral("CREATE EXCEPTION E_ESSAI 'parametre refuse'"));
            // Blocks every write to PARAMETRE, so the step that moves the year on fails and the
            // balances must not stay behind on their own.
            db.Exec(QStringLiteral("CREATE TRIGGER T_ESSAI FOR PARAMETRE BEFORE UPDATE OR INSERT AS BEGIN "
                                   "EXCEPTION E_ESSAI; END"));
        } else if (panne == QLatin1String("doublon")) {
            // The key -5 keeps clear of those the counter gives, so the refusal comes from the
            // same pupil and year and not from a clash of keys.
            db.Exec(QStringLiteral("INSERT INTO BALANCE (BALANCE_ID, ELEVE_ID, ANNEE_SCOLAIRE) VALUES (-5, ?, ?)"),
                    {troisieme, N});
        } else if (panne == QLatin1String("compteur")) {
            db.Exec(QStringLiteral("DELETE FROM COUNTERS WHERE TABLE_NAME = 'BALANCE'"));
        } else {
            // Another workstation stores setting 27 (as its own closing would).
            db.Exec(QStringLiteral("UPDATE PARAMETRE SET VALEUR = '2025' WHERE PARAMETRE_ID = 27"));
        }
        // Counted after the cause is set up: the duplicate case starts with one row, the others
        // with none.
        const int avant = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM BALANCE")).toInt();
        try {
            ClotureAnneeScolaire(g, db.Db());
            QFAIL("closed");
        } catch (const EClotureAnnee &x) {
            QVERIFY2(x.Message().startsWith(QStringLiteral("L'année scolaire 2025-2026 n'a pas été clôturée : ")),
                     qPrintable(x.Message()));
            QVERIFY2(x.Message().contains(message), qPrintable(x.Message()));
        }
        // All or nothing: the number of balances, the stored year and the year in memory must be
        // as they were before the attempt.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM BALANCE")).toInt(), avant);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 27")).toString().trimmed(),
                 QStringLiteral("2025"));
        QCOMPARE(g.Parametre(PARAM_ANNEE_SCOLAIRE), QStringLiteral("2025"));
        QCOMPARE(g.AnneeScolaire, N);

        // The cause removed, the same closing succeeds.
        if (panne == QLatin1String("ligne") || panne == QLatin1String("parametre")) {
            // The trigger goes first, because the exception cannot be dropped while the trigger
            // still uses it.
            db.Exec(QStringLiteral("DROP TRIGGER T_ESSAI"));
            db.Exec(QStringLiteral("DROP EXCEPTION E_ESSAI"));
        } else if (panne == QLatin1String("doublon")) {
            // The table can be emptied whole, since the failed closing left nothing there but the
            // row inserted above.
            db.Exec(QStringLiteral("DELETE FROM BALANCE"));
        } else if (panne == QLatin1String("compteur")) {
            db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('BALANCE', 0)"));
        } else {
            // The setting is read again, as a new start would.
            g.Parametres->Reread(g.Parametres->TrouveParametre(PARAM_ANNEE_SCOLAIRE));
        }
        ClotureAnneeScolaire(g, db.Db());
        // One row per pupil, so nothing of the failed attempt was counted twice or left out.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM BALANCE WHERE ANNEE_SCOLAIRE = ?"), {N}).toInt(), pupils);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 27")).toString().trimmed(),
                 QStringLiteral("2026"));
        QCOMPARE(g.AnneeScolaire, 2026);
    }

    // Two workstations close the same year: the second is refused whole.
    void closingOnTwoWorkstations()
    {
        TestDatabase db;
        TestInteraction ui;
        ReleveFixture::Ecrit(db);
        std::unique_ptr<TDataModule1> autre = db.AutrePoste();
        // Two separate states stand for the two programs, each with its own connection, so
        // GlobalVar() is not used here.
        TGlobalVar a;
        ReleveFixture::Charge(a, db);
        a.AnneeScolaire = N;
        TGlobalVar b;
        ChargeParametresGlobaux(b, autre->Database());
        b.AnneeScolaire = N;
        // The second workstation has to load everything before the first one closes; it then still
        // holds 2025 as the current year when its own turn comes.
        InstalleAnneeScolaire(b, ConstruitAnneeScolaire(b, N, autre->Database()));
        ClotureAnneeScolaire(a, db.Db());
        const int lignesA = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM BALANCE")).toInt();
        QVERIFY_THROWS_EXCEPTION(EClotureAnnee, ClotureAnneeScolaire(b, autre->Database()));
        // The same count as before, so none of the second workstation's rows stayed in the table.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM BALANCE")).toInt(), lignesA);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 27")).toString().trimmed(),
                 QStringLiteral("2026"));
        QCOMPARE(b.AnneeScolaire, N);
        // Liberation looks after GlobalVar() alone, so these two states give up their collections
        // by hand while both connections are still open.
        b.LibereCollections();
        a.LibereCollections();
    }
};

// Runs the tests without a graphical session. The .moc include below is needed because the
// Q_OBJECT class is declared in a .cpp file, and it has to come after the class.
QTEST_GUILESS_MAIN(TestImportEleves)
#include "tst_ImportEleves.moc"
