// The attendance file and its analysis on a small fixture school: how lines
// are cut, which line cannot be read (named with its file), and for each kind
// of line the reading it gives, the row shown, the anomaly and the counters.
#include "FixtureImportPresences.h"

#include "core/finance/ImportPresences.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Implantation.h"

#include <QTest>

using namespace FixtureImportPresences;

namespace {
// A reading as Decrit gives it, on Monday 8 September 2025 unless told.
QString R(int eleve, int type, const char *entree, const char *sortie, const char *site = "A",
          const char *jour = "20250908")
{
    // The two single calls fill %1 and %2, then the last call fills %3 to %6 in one pass, so a %
    // inside those texts is never taken for a marker. The day goes before the times although it is
    // the last parameter: R(1, 1, "07:30:00.0000", ZERO) gives
    // "1;1;20250908;07:30:00.0000;00:00:00.0000;A".
    return QStringLiteral("%1;%2;%3;%4;%5;%6")
        .arg(eleve)
        .arg(type)
        .arg(QString::fromLatin1(jour), QString::fromLatin1(entree), QString::fromLatin1(sortie),
             QString::fromLatin1(site));
}
// The side of a reading that has no time. A reading with only an entry carries midnight as its
// exit and the reverse, so in this text a missing time and a real midnight look the same.
const char *ZERO = "00:00:00.0000";

// Flattens the seven text cells so that one string comparison covers a whole row. An empty cell
// leaves two bars side by side, as in "DUPONT Marie|P2 A|lundi 8 septembre|Garderie|07:30||12345".
// The source line number and the text of the reason are not in it; linesOfTheRows looks at those.
QString ligne(const TLigneReleve &l)
{
    QStringList c{l.Nom, l.Classe, l.Date, l.Type, l.Entree, l.Sortie, l.Matricule};
    return c.join(QLatin1Char('|'));
}

// Short names for the kinds of anomaly, so that the expected rows do not depend on the wording
// shown to the user. The switch has no default, which lets a compiler that warns about switches
// point out an enumerator added later.
QString motif(TMotifAnomalie m)
{
    switch (m) {
    case TMotifAnomalie::MatriculeInconnu:
        return QStringLiteral("inconnu");
    case TMotifAnomalie::TypeInconnu:
        return QStringLiteral("type");
    case TMotifAnomalie::SansTarif:
        return QStringLiteral("sans tarif");
    case TMotifAnomalie::HorsAnnee:
        return QStringLiteral("hors année");
    case TMotifAnomalie::Aucun:
        break;
    }
    // Reached for Aucun, and it gives the function a result after the switch whatever value it was
    // passed.
    return QStringLiteral("aucun");
}

// Adds to the row its kind and the reading kept behind it. A "-" stands for a null Releve, which
// the cases below expect for an unknown badge and for an unknown type; an anomaly of tariff or of
// date still holds its reading.
QString anomalie(const TLigneReleve &l)
{
    return ligne(l) + QLatin1Char('|') + motif(l.Motif) + QLatin1Char('|')
           + (l.Releve ? Decrit(*l.Releve) : QStringLiteral("-"));
}

// Runs the cutting and the analysis inside one try, because a line may pass the first and be
// refused by the second: "7;4" is cut without complaint in lines(). An empty result means that
// nothing was thrown, which then fails the comparison with the expected message. An exception of
// another type is not caught here.
QString erreurDeLecture(const QByteArray &contenu, const QString &chemin, const TContexteAnalyse &ctx)
{
    try {
        AnalysePresences(LitContenuPresences(contenu, chemin), QString(), ctx);
    } catch (const EImportPresences &e) {
        return e.Message();
    }
    return QString();
}
} // namespace

class TestImportPresences : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once, ahead of the first test, and the tests then share what it builds.
    // The pupils are inserted before TEleves is built for 2025, so that what it reads from the
    // database includes pupil 7.
    void initTestCase()
    {
        ElevesFixture::EcoleDeDeuxAnnees(m_db);
        // A pupil registered without a number: an empty badge code is not his.
        ElevesFixture::InsereEleve(m_db, 7, QStringLiteral("SANS"), QStringLiteral("Numéro"), QStringLiteral(""));
        // Places pupil 7 in 2025, the year loaded on the next line. Without a place in that year,
        // the "empty badge" case could pass merely because he was not loaded.
        ElevesFixture::InsereAffectation(m_db, 9, 7, 2025, QStringLiteral("P4"), QStringLiteral("A"), QStringLiteral("A"));
        m_eleves = std::make_unique<TEleves>(2025, m_db.Db());
        m_tarifs = FixtureGarderie::Tarifs(Bandes());
        // The context only borrows these two objects; the unique_ptr members own them. A copy of
        // the context, such as the one made in analysis(), points at the same pupils and tariffs.
        m_ctx.Eleves = m_eleves.get();
        m_ctx.Tarifs = m_tarifs.get();
        // Both bounds belong to the year: the cases below accept 30 June 2026 and refuse 31 August
        // 2025 and 1 July 2026.
        m_ctx.Debut = QDate(2025, 9, 1);
        m_ctx.Fin = QDate(2026, 6, 30);
    }

    // The expected lines are written with commas where the file has semicolons, so a line that was
    // never cut into fields cannot pass for a good one.
    void lines_data()
    {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QStringList>("lignes");
        const QString a = QStringLiteral("1,1,20250908,0730,1");
        const QString b = QStringLiteral("2,2,20250908,1200,1");
        QTest::newRow("LF") << QByteArray("1;1;20250908;0730;1\n2;2;20250908;1200;1\n") << QStringList{a, b};
        QTest::newRow("CR LF") << QByteArray("1;1;20250908;0730;1\r\n2;2;20250908;1200;1\r\n") << QStringList{a, b};
        QTest::newRow("no final line break") << QByteArray("1;1;20250908;0730;1\r\n2;2;20250908;1200;1")
                                             << QStringList{a, b};
        // The first break ends the reading and the second ends an empty line, which is kept as a
        // line of its own. Joining gives an empty string for a list without fields as for a list
        // of one empty field, so the case does not tell these two apart.
        QTest::newRow("an empty line before the end") << QByteArray("1;1;20250908;0730;1\n\n")
                                                      << QStringList{a, QString()};
        // The literal is split after \xBF because a hexadecimal escape takes in as many hex digits
        // as follow, and the 1 of the badge would be swallowed. The three bytes must be dropped,
        // or the first badge would begin with an invisible character and match no pupil.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF" "1;1;20250908;0730;1\n") << QStringList{a};
        // No bytes means no line at all, not one empty line.
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // For type 4 the direction is already changed from 1 to 2 while the lines are cut, so the
        // analysis receives an exit.
        QTest::newRow("study read as an exit") << QByteArray("7;4;20250908;1600;1\n")
                                               << QStringList{QStringLiteral("7,4,20250908,1600,2")};
        // Changing the direction of a study line needs a fifth field. With only two the line goes
        // through untouched, and the wrong number of fields is left for the analysis to refuse.
        QTest::newRow("short study line left as it is") << QByteArray("7;4\n") << QStringList{QStringLiteral("7,4")};
        // The bytes E9 and E8 followed by plain letters are not valid UTF-8, so the text has to be
        // read as Windows-1252. The next case holds the same word in valid UTF-8 and must give the
        // same result.
        QTest::newRow("Windows-1252") << QByteArray("\xe9l\xe8ve;1;20250908;0730;1\n")
                                      << QStringList{QStringLiteral("élève,1,20250908,0730,1")};
        QTest::newRow("UTF-8") << QByteArray("\xc3\xa9l\xc3\xa8ve;1;20250908;0730;1\n")
                               << QStringList{QStringLiteral("élève,1,20250908,0730,1")};
    }

    void lines()
    {
        QFETCH(QByteArray, contenu);
        QFETCH(QStringList, lignes);
        // The path only names the source; the bytes come from the test row, so no such file has to
        // exist.
        const TFichierPresences f = LitContenuPresences(contenu, QStringLiteral("/tmp/Presences.txt"));
        QStringList lu;
        for (const QStringList &c : f.Lignes)
            lu << c.join(QLatin1Char(','));
        QCOMPARE(lu, lignes);
    }

    // Any one of these lines makes the whole file fail with an exception, unlike an unknown badge,
    // which becomes an anomaly row while the reading goes on. The number counts from 1, and the
    // reason is the end of the message, after the prefix that unreadableLines() puts in front.
    void unreadableLines_data()
    {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("raison");
        const QByteArray bon = "12345;1;20250908;0730;1\r\n";
        QTest::newRow("four fields") << QByteArray("12345;1;20250908;0730\n") << 1
                                     << "5 champs séparés par « ; » sont attendus, la ligne en a 4.";
        // The blank line is refused under its own number, 2, and is neither skipped nor reported
        // as a line with too few fields.
        QTest::newRow("empty line in the middle") << bon + "\r\n" + bon << 2 << "la ligne est vide.";
        QTest::newRow("type not a number") << QByteArray("12345;G;20250908;0730;1") << 1
                                           << "le type « G » n'est pas un nombre entier.";
        // An empty field has its own wording, apart from the one for a field that holds something
        // unreadable.
        QTest::newRow("type empty") << QByteArray("12345;;20250908;0730;1") << 1
                                    << "le type est vide.";
        QTest::newRow("day of seven digits") << QByteArray("12345;1;2025098;0730;1") << 1
                                             << "la date « 2025098 » n'est pas une date aaaammjj valable.";
        // Eight digits are not enough: the day must also exist in the calendar, and February has
        // no 31st.
        QTest::newRow("31 February") << QByteArray("12345;1;20250231;0730;1") << 1
                                     << "la date « 20250231 » n'est pas une date aaaammjj valable.";
        // The field holds one blank and is still reported as empty, so blanks around a value are
        // removed before it is judged.
        QTest::newRow("time empty") << QByteArray("12345;1;20250908; ;1") << 1 << "l'heure est vide.";
        QTest::newRow("day with dashes") << QByteArray("12345;1;2025-09-08;0730;1") << 1
                                         << "la date « 2025-09-08 » n'est pas une date aaaammjj valable.";
        // Hours stop at 23 and, in the next case, minutes at 59; 2400 is not taken as midnight at
        // the end of the day.
        QTest::newRow("hour 24") << QByteArray("12345;1;20250908;2400;1") << 1
                                 << "l'heure « 2400 » n'est pas une heure hhmm valable.";
        QTest::newRow("minute 60") << QByteArray("12345;1;20250908;0760;1") << 1
                                   << "l'heure « 0760 » n'est pas une heure hhmm valable.";
        // Three digits are not completed to 0730: a short time needs its leading zero. The longer
        // nine-digit form is accepted, see "meal at the tablet's time".
        QTest::newRow("time of three digits") << QByteArray("12345;1;20250908;730;1") << 1
                                              << "l'heure « 730 » n'est pas une heure hhmm valable.";
        QTest::newRow("time with a colon") << QByteArray("12345;1;20250908;07:30;1") << 1
                                           << "l'heure « 07:30 » n'est pas une heure hhmm valable.";
        // The final semicolon opens a fifth field, so the count is right and the complaint is
        // about the empty direction.
        QTest::newRow("direction empty") << QByteArray("12345;1;20250908;0730;") << 1
                                         << "le sens est vide.";
        QTest::newRow("direction a letter") << QByteArray("12345;1;20250908;0730;E") << 1
                                            << "le sens « E » n'est pas un nombre entier.";
        // A decimal is refused, not cut down to 1, which would have made it an entry.
        QTest::newRow("direction a decimal") << QByteArray("12345;1;20250908;0730;1.5") << 1
                                             << "le sens « 1.5 » n'est pas un nombre entier.";
        QTest::newRow("third line, unknown badge before") << bon + "99;2;20250908;1200;1\n12345;1;20250908;07h30;1\n"
                                                          << 3 << "l'heure « 07h30 » n'est pas une heure hhmm valable.";
        // The byte 01 would be invisible in a message, so the expected text spells it as the four
        // characters \x01.
        QTest::newRow("control character shown") << QByteArray("12345;\x01;20250908;0730;1") << 1
                                                  << "le type « \\x01 » n'est pas un nombre entier.";
    }

    void unreadableLines()
    {
        QFETCH(QByteArray, contenu);
        QFETCH(int, numero);
        QFETCH(QString, raison);
        // The whole message is compared, so the number, the full path and the reason must all be
        // right. The reason is put in last, so nothing in it can be taken for a marker.
        QCOMPARE(erreurDeLecture(contenu, QStringLiteral("/data/scan nord.txt"), m_ctx),
                 QStringLiteral("Ligne %1 du fichier « /data/scan nord.txt » illisible : %2").arg(numero).arg(raison));
    }

    void fileThatCannotBeOpened()
    {
        QString message;
        try {
            // If nothing were thrown the message would stay empty and the check below would fail.
            // Only the start of the message is compared; what follows it is left free.
            ChargeFichier(QStringLiteral("/nowhere/Presences.txt"));
        } catch (const EImportPresences &e) {
            message = e.Message();
        }
        QVERIFY2(message.startsWith(QStringLiteral("Le fichier « /nowhere/Presences.txt » ne peut pas être ouvert")),
                 qPrintable(message));
    }

    // The counters read lines/accepted cells/anomaly cells/total, and a cell is a time that is
    // filled in, not a row. "1/3/0/3" is one line giving a meal with an exit (1) and a care row
    // with both times (2). A row without a time counts for 0, as in "unknown badge, direction 3".
    void analysis_data()
    {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<bool>("forfait");
        QTest::addColumn<QStringList>("releves");   // accepted readings
        QTest::addColumn<QStringList>("lignes");    // their rows
        QTest::addColumn<QStringList>("anomalies"); // rows, kind, reading behind
        QTest::addColumn<QString>("compteurs");     // lines/accepted cells/anomaly cells/total

        const QString lundi = QStringLiteral("lundi 8 septembre");
        // Builds a row in the column order of ligne(), always on Monday 8 September. The cases on
        // another day write their row out in full.
        auto rang = [&](const char *nom, const char *classe, const char *type, const char *entree,
                        const char *sortie, const char *matricule) {
            return QStringList{QString::fromUtf8(nom), QString::fromUtf8(classe), lundi, QString::fromUtf8(type),
                               QString::fromUtf8(entree), QString::fromUtf8(sortie), QString::fromUtf8(matricule)}
                .join(QLatin1Char('|'));
        };
        const char *marie = "DUPONT Marie";

        // The name cell carries the badge as it was read, and the badge cell stays empty. There is
        // no pupil to attach a reading to, hence the "-".
        QTest::newRow("unknown badge")
            << QByteArray("99999;1;20250908;0730;1\n") << false << QStringList{} << QStringList{}
            << QStringList{rang("Matricule inconnu (99999)", "", "Garderie", "07:30", "", "") + "|inconnu|-"}
            << "1/0/1/1";
        // Pupil 12345 exists, so this shows that dashes are not removed to find a match. The 07:30
        // also stays in the exit column: the rule that turns a morning care exit into an arrival
        // does not touch an unknown badge.
        QTest::newRow("badge with a dash")
            << QByteArray("12-34-5;1;20250908;0730;2\n") << false << QStringList{} << QStringList{}
            << QStringList{rang("Matricule inconnu (12-34-5)", "", "Garderie", "", "07:30", "") + "|inconnu|-"}
            << "1/0/1/1";
        // For an unknown badge direction 3 fills neither time cell, so the row counts for nothing
        // in the totals. A known pupil's care line with direction 3 is an exit, as a later case
        // shows.
        QTest::newRow("unknown badge, direction 3")
            << QByteArray("99999;2;20250908;1200;3\n") << false << QStringList{} << QStringList{}
            << QStringList{rang("Matricule inconnu (99999)", "", "Repas", "", "", "") + "|inconnu|-"} << "1/0/0/0";
        QTest::newRow("empty badge")
            << QByteArray(";1;20250908;0730;1\n") << false << QStringList{} << QStringList{}
            << QStringList{rang("Matricule inconnu ()", "", "Garderie", "07:30", "", "") + "|inconnu|-"} << "1/0/1/1";
        QTest::newRow("care entry")
            << QByteArray("12345;1;20250908;0730;1\n") << false << QStringList{R(1, 1, "07:30:00.0000", ZERO)}
            << QStringList{rang(marie, "P2 A", "Garderie", "07:30", "", "12345")} << QStringList{} << "1/1/0/1";
        QTest::newRow("care exit in the evening")
            << QByteArray("12345;1;20250908;1710;2\n") << false << QStringList{R(1, 1, ZERO, "17:10:00.0000")}
            << QStringList{rang(marie, "P2 A", "Garderie", "", "17:10", "12345")} << QStringList{} << "1/1/0/1";
        QTest::newRow("care exit at 10:45 is an arrival")
            << QByteArray("12345;1;20250908;1045;2\n") << false << QStringList{R(1, 1, "10:45:00.0000", ZERO)}
            << QStringList{rang(marie, "P2 A", "Garderie", "10:45", "", "12345")} << QStringList{} << "1/1/0/1";
        // The limit itself belongs to the morning: 11:00 becomes an arrival, and one minute later,
        // in the next case, the exit stays an exit.
        QTest::newRow("care exit at 11:00 is an arrival")
            << QByteArray("12345;1;20250908;1100;2\n") << false << QStringList{R(1, 1, "11:00:00.0000", ZERO)}
            << QStringList{rang(marie, "P2 A", "Garderie", "11:00", "", "12345")} << QStringList{} << "1/1/0/1";
        // Left as an exit, 11:01 falls in no band and becomes an anomaly. Its reading is kept
        // whole behind the row, so it can still be corrected.
        QTest::newRow("care exit at 11:01 stays an exit")
            << QByteArray("12345;1;20250908;1101;2\n") << false << QStringList{} << QStringList{}
            << QStringList{rang(marie, "P2 A", "Garderie", "", "11:01", "12345") + "|sans tarif|"
                           + R(1, 1, ZERO, "11:01:00.0000")}
            << "1/0/1/1";
        // The morning rule applies to direction 2 alone: at 10:00 a direction 2 would have become
        // an arrival.
        QTest::newRow("care direction 3 before 11:00 is an exit")
            << QByteArray("12345;1;20250908;1000;3\n") << false << QStringList{R(1, 1, ZERO, "10:00:00.0000")}
            << QStringList{rang(marie, "P2 A", "Garderie", "", "10:00", "12345")} << QStringList{} << "1/1/0/1";
        QTest::newRow("care entry in no band")
            << QByteArray("12345;1;20250908;1400;1\n") << false << QStringList{} << QStringList{}
            << QStringList{rang(marie, "P2 A", "Garderie", "14:00", "", "12345") + "|sans tarif|"
                           + R(1, 1, "14:00:00.0000", ZERO)}
            << "1/0/1/1";
        QTest::newRow("meal")
            << QByteArray("12345;2;20250908;1200;1\n") << false << QStringList{R(1, 2, "12:00:00.0000", ZERO)}
            << QStringList{rang(marie, "P2 A", "Repas", "12:00", "", "12345")} << QStringList{} << "1/1/0/1";
        // The nine-digit time gives the same reading and the same row as 1200.
        QTest::newRow("meal at the tablet's time")
            << QByteArray("12345;2;20250908;120000000;1\n") << false << QStringList{R(1, 2, "12:00:00.0000", ZERO)}
            << QStringList{rang(marie, "P2 A", "Repas", "12:00", "", "12345")} << QStringList{} << "1/1/0/1";
        QTest::newRow("soup")
            << QByteArray("34567;3;20250908;1215;1\n") << false << QStringList{R(3, 3, "12:15:00.0000", ZERO)}
            << QStringList{rang("LEROY Emma", "P1 A", "Soupe", "12:15", "", "34567")} << QStringList{} << "1/1/0/1";
        QTest::newRow("study with direction 1 is an exit")
            << QByteArray("12345;4;20250908;1600;1\n") << false << QStringList{R(1, 4, ZERO, "16:00:00.0000")}
            << QStringList{rang(marie, "P2 A", "Etude", "", "16:00", "12345")} << QStringList{} << "1/1/0/1";
        // The type has to be compared without its blanks when the study line is changed, or " 4 "
        // would miss the rule and stay an entry.
        QTest::newRow("study type with blanks is an exit too")
            << QByteArray("12345; 4 ;20250908;1600;1\n") << false << QStringList{R(1, 4, ZERO, "16:00:00.0000")}
            << QStringList{rang(marie, "P2 A", "Etude", "", "16:00", "12345")} << QStringList{} << "1/1/0/1";
        // The badge keeps its leading zeros, so it is handled as text and not as a number. The
        // blank after PROFESSEURS is part of the expected cell; trimming it would break the
        // comparison.
        QTest::newRow("teacher")
            << QByteArray("0006;2;20250908;1200;1\n") << false << QStringList{R(6, 2, "12:00:00.0000", ZERO)}
            << QStringList{rang("ROUSSEAU Anne", "PROFESSEURS ", "Repas", "12:00", "", "0006")} << QStringList{}
            << "1/1/0/1";
        // With the flat rate on, a meal entry brings a second reading of type 1 with no site, set
        // 8.64 seconds later, which is one ten-thousandth of a day (86400 / 10000). Rows show only
        // hours and minutes, so both read 12:00.
        QTest::newRow("flat rate on, meal entry")
            << QByteArray("12345;2;20250908;1200;1\n") << true
            << QStringList{R(1, 2, "12:00:00.0000", ZERO), R(1, 1, "12:00:08.6400", ZERO, "")}
            << QStringList{rang(marie, "P2 A", "Repas", "12:00", "", "12345"),
                           rang(marie, "P2 A", "Garderie", "12:00", "", "12345")}
            << QStringList{} << "1/2/0/2";
        // From a meal exit, the added care reading takes 12:30 as both entry and exit, without the
        // 8.64 seconds. That makes three filled cells: one for the meal, two for the care.
        QTest::newRow("flat rate on, meal exit")
            << QByteArray("12345;2;20250908;1230;2\n") << true
            << QStringList{R(1, 2, ZERO, "12:30:00.0000"), R(1, 1, "12:30:00.0000", "12:30:00.0000", "")}
            << QStringList{rang(marie, "P2 A", "Repas", "", "12:30", "12345"),
                           rang(marie, "P2 A", "Garderie", "12:30", "12:30", "12345")}
            << QStringList{} << "1/3/0/3";
        QTest::newRow("flat rate on, soup")
            << QByteArray("34567;3;20250908;1215;1\n") << true
            << QStringList{R(3, 3, "12:15:00.0000", ZERO), R(3, 1, "12:15:08.6400", ZERO, "")}
            << QStringList{rang("LEROY Emma", "P1 A", "Soupe", "12:15", "", "34567"),
                           rang("LEROY Emma", "P1 A", "Garderie", "12:15", "", "34567")}
            << QStringList{} << "1/2/0/2";
        // The meal goes to the anomalies, yet the care it brings is accepted at 14:00, a time at
        // which a scanned care entry has no band. The added reading is therefore not checked
        // against the bands, and it does not depend on the fate of its meal.
        QTest::newRow("flat rate on, meal in no band still adds its care")
            << QByteArray("12345;2;20250908;1400;1\n") << true << QStringList{R(1, 1, "14:00:08.6400", ZERO, "")}
            << QStringList{rang(marie, "P2 A", "Garderie", "14:00", "", "12345")}
            << QStringList{rang(marie, "P2 A", "Repas", "14:00", "", "12345") + "|sans tarif|"
                           + R(1, 2, "14:00:00.0000", ZERO)}
            << "1/1/1/2";
        // Only meals and soup bring a flat-rate care; otherwise these two lines would give more
        // than two readings.
        QTest::newRow("flat rate on, care and study add nothing")
            << QByteArray("12345;1;20250908;0730;1\n12345;4;20250908;1600;2\n") << true
            << QStringList{R(1, 1, "07:30:00.0000", ZERO), R(1, 4, ZERO, "16:00:00.0000")}
            << QStringList{rang(marie, "P2 A", "Garderie", "07:30", "", "12345"),
                           rang(marie, "P2 A", "Etude", "", "16:00", "12345")}
            << QStringList{} << "2/2/0/2";
        QTest::newRow("the day before the school year")
            << QByteArray("12345;1;20250831;0730;1\n") << false << QStringList{} << QStringList{}
            << QStringList{QStringLiteral("DUPONT Marie|P2 A|dimanche 31 août|Garderie|07:30||12345|hors année|")
                           + R(1, 1, "07:30:00.0000", ZERO, "A", "20250831")}
            << "1/0/1/1";
        // Outside the year nothing is added for the flat rate: one line, one anomaly, no accepted
        // reading.
        QTest::newRow("the day after the school year, flat rate on")
            << QByteArray("12345;2;20260701;1200;1\n") << true << QStringList{} << QStringList{}
            << QStringList{QStringLiteral("DUPONT Marie|P2 A|mercredi 1 juillet|Repas|12:00||12345|hors année|")
                           + R(1, 2, "12:00:00.0000", ZERO, "A", "20260701")}
            << "1/0/1/1";
        QTest::newRow("the last day of the school year")
            << QByteArray("12345;1;20260630;0730;1\n") << false
            << QStringList{R(1, 1, "07:30:00.0000", ZERO, "A", "20260630")}
            << QStringList{QStringLiteral("DUPONT Marie|P2 A|mardi 30 juin|Garderie|07:30||12345")} << QStringList{}
            << "1/1/0/1";
        // The type cell is empty because 7 has no label, and no reading is built, although the
        // pupil was found.
        QTest::newRow("unknown type")
            << QByteArray("12345;7;20250908;0730;1\n") << false << QStringList{} << QStringList{}
            << QStringList{rang(marie, "P2 A", "", "07:30", "", "12345") + "|type|-"} << "1/0/1/1";
        QTest::newRow("order of the rows")
            << QByteArray("12345;1;20250908;1400;1\r\n"       // no band: listed after the others
                          "12345;1;20250908;0730;1\r\n"
                          "77777;1;20250908;0731;1\r\n"       // unknown badge: listed where it stands
                          "45678;1;20250908;1650;2\r\n")
            << false << QStringList{R(1, 1, "07:30:00.0000", ZERO), R(4, 1, ZERO, "16:50:00.0000")}
            << QStringList{rang(marie, "P2 A", "Garderie", "07:30", "", "12345"),
                           rang("PETIT Jules", "P1 A", "Garderie", "", "16:50", "45678")}
            << QStringList{rang("Matricule inconnu (77777)", "", "Garderie", "07:31", "", "") + "|inconnu|-",
                           rang(marie, "P2 A", "Garderie", "14:00", "", "12345") + "|sans tarif|"
                               + R(1, 1, "14:00:00.0000", ZERO)}
            << "4/2/2/4";
    }

    void analysis()
    {
        QFETCH(QByteArray, contenu);
        QFETCH(bool, forfait);
        QFETCH(QStringList, releves);
        QFETCH(QStringList, lignes);
        QFETCH(QStringList, anomalies);
        QFETCH(QString, compteurs);
        // The flat rate is set on a copy, so a row of the table cannot change the context used by
        // the other tests.
        TContexteAnalyse ctx = m_ctx;
        ctx.ForfaitJour = forfait;
        const TAnalysePresences a =
            AnalysePresences(LitContenuPresences(contenu, QStringLiteral("Presences.txt")), QStringLiteral("A"), ctx);
        QStringList lu;
        for (const auto &p : a.PresencesAcceptees)
            lu << Decrit(*p);
        QCOMPARE(lu, releves);
        lu.clear();
        for (const TLigneReleve &l : a.LignesAcceptees) {
            lu << ligne(l);
            // An accepted row must hold no reading of its own: its reading is in
            // PresencesAcceptees. Only anomalies carry theirs, for a later correction.
            QVERIFY(!l.Releve);
        }
        QCOMPARE(lu, lignes);
        lu.clear();
        for (const TLigneReleve &l : a.Anomalies)
            lu << anomalie(l);
        QCOMPARE(lu, anomalies);
        const int recap = CompteHeures(a.LignesAcceptees);
        const int anom = CompteHeures(a.Anomalies);
        // The last figure is the sum of the two before it, so the expected text also records that
        // total.
        QCOMPARE(QStringLiteral("%1/%2/%3/%4").arg(a.NbLignes).arg(recap).arg(anom).arg(recap + anom), compteurs);
    }

    void linesOfTheRows()
    {
        const TAnalysePresences a = AnalysePresences(
            LitContenuPresences("12345;1;20250908;1400;1\n12345;1;20250908;0730;1\n77;1;20250908;0731;1\n",
                                QStringLiteral("f.txt")),
            QString(), m_ctx);
        // The sizes are compared before the elements are read: QCOMPARE leaves the test when it
        // fails, so no index goes past the end.
        QCOMPARE(a.LignesAcceptees.size(), std::size_t(1));
        QCOMPARE(a.LignesAcceptees[0].Ligne, 2);
        QCOMPARE(a.Anomalies.size(), std::size_t(2));
        QCOMPARE(a.Anomalies[0].Ligne, 3);
        QCOMPARE(a.Anomalies[1].Ligne, 1);
        QCOMPARE(a.Anomalies[1].TexteMotif, QStringLiteral("Aucun tarif ne correspond à ce relevé"));
    }

    void siteOfAText_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("code");
        QTest::newRow("label in a file name") << "scan_centre.txt" << "A";
        QTest::newRow("label in a folder, other case") << "/media/ANNEXE/presences.txt" << "B";
        // The site is chosen by the order of the codes, not by the place of the label in the text:
        // "annexe" comes first here, but A comes before B.
        QTest::newRow("two labels: first site by code") << "annexe-centre.txt" << "A";
        QTest::newRow("no label") << "scan_nord.txt" << "";
        QTest::newRow("empty text") << "" << "";
    }

    void siteOfAText()
    {
        QFETCH(QString, texte);
        QFETCH(QString, code);
        QCOMPARE(SiteDuTexte(m_eleves->Implantations(), texte), code);
    }

    // A text contains the empty string, so an unguarded search would give the first site with a
    // blank label for any file. "scan sud.txt" also holds a blank, which the label " " would
    // match, and code 0 would be found before the expected 2.
    void blankLabelNeverMatches()
    {
        TestDatabase db;
        ElevesFixture::InsereImplantation(db, 1, QStringLiteral("0"), QStringLiteral(" "));
        ElevesFixture::InsereImplantation(db, 2, QStringLiteral("1"), QString());
        ElevesFixture::InsereImplantation(db, 3, QStringLiteral("2"), QStringLiteral("Sud"));
        TImplantations sites(db.Db());
        QCOMPARE(SiteDuTexte(&sites, QStringLiteral("scan sud.txt")), QStringLiteral("2"));
        QCOMPARE(SiteDuTexte(&sites, QStringLiteral("scan.txt")), QString());
    }

    void archiveNames_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("nom");
        // Day, month and times are written without padding: 7:05:03 gives "7h5m3s". The name goes
        // down to the second only, so two files archived within the same second get the same name.
        QTest::newRow("no leading zeros") << QDateTime(QDate(2025, 9, 8), QTime(7, 5, 3)) << "Presences-8.9.2025-7h5m3s.txt";
        QTest::newRow("two digits everywhere") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))
                                               << "Presences-31.12.2025-23h59m59s.txt";
        QTest::newRow("midnight") << QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)) << "Presences-1.1.2026-0h0m0s.txt";
    }

    void archiveNames()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QString, nom);
        QCOMPARE(NomArchivePresences(instant), nom);
    }

private:
    // Members are destroyed in reverse order, so the database, declared first, outlives the pupils
    // built on its connection.
    TestDatabase m_db;
    std::unique_ptr<TEleves> m_eleves;
    std::unique_ptr<TTarifsGarderies> m_tarifs;
    TContexteAnalyse m_ctx;
};

// The main function of a Qt test that needs no graphical interface. The .moc file has to be
// included because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestImportPresences)
#include "tst_ImportPresences.moc"
