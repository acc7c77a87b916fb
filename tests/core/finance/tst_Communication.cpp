/*
 * Tests how payment references are written: a pupil, a period and a type become ten digits plus
 * two check digits, printed as +++ddd/dddd/ddddd+++. Two layouts are exercised, one starting with
 * the pupil number and one starting with the type. Typical tests build a pupil, call the writer,
 * compare with a literal, then recompute the check from the printed text alone, so the modulo code
 * under test never confirms itself. Warnings go to a recorder that registers itself on
 * construction, so it has to exist before the call being tested.
 */
#include "core/finance/Communication.h"
#include "core/model/Classe_Eleve.h"
#include "core/platform/Interaction.h"

#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {
// Records the warnings the communication asks the user to see.
class Avertissements final : public TInteraction
{
public:
    // Registration lasts as long as the object. A failing QCOMPARE returns from the test early,
    // and the destructor still unregisters. It installs nullptr rather than an earlier handler, so
    // two recorders must not overlap.
    Avertissements() { Interaction::Installe(this); }
    ~Avertissements() override { Interaction::Installe(nullptr); }
    void Message(const QString &texte) override { Messages << texte; }
    void Avertissement(const QString &texte) override { Recus << texte; }
    QString Saisie(const QString &, const QString &, const QString &, const QString &,
                   const QString &texteInitial) override
    {
        return texteInitial;
    }
    void Termine() override {}
    QStringList Recus;
    QStringList Messages;
};

// The published check, done the way a bank clerk would: remainder of the
// first ten digits taken digit by digit, 97 for 0.
bool cleValide(const QString &communication)
{
    // Anchored at both ends, so text around the frame or a misplaced slash fails before the check
    // digits are looked at.
    static const QRegularExpression forme(QStringLiteral("^\\+\\+\\+(\\d{3})/(\\d{4})/(\\d{5})\\+\\+\\+$"));
    const auto m = forme.match(communication);
    if (!m.hasMatch())
        return false;
    const QString chiffres = m.captured(1) + m.captured(2) + m.captured(3);
    int reste = 0;
    // Reducing at each step keeps the value at 96 * 10 + 9 = 969 at most, so an int is enough for
    // ten digits that could exceed 32 bits as one number.
    for (int i = 0; i < 10; ++i)
        reste = (reste * 10 + chiffres.at(i).digitValue()) % 97;
    return chiffres.mid(10).toInt() == (reste == 0 ? 97 : reste);
}

std::unique_ptr<TEleve> eleve(int id)
{
    auto e = std::make_unique<TEleve>();
    e->ID = id;
    return e;
}
} // namespace

class TestCommunication : public QObject
{
    Q_OBJECT
private slots:
    // Pupil-first layout: five digits of pupil, two of month, two of year, one of type, two of
    // check. Pupil 123 in October 2015 with type 1 gives 00123 10 15 1, and 12310151 mod 97 is 75.
    void eleveAvant_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("mois");
        QTest::addColumn<int>("annee");
        QTest::addColumn<bool>("activites");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("published example") << 123 << 10 << 2015 << false << "+++001/2310/15175+++";
        // 910151 is 97 * 9383, so the remainder is 0 and the check is written as 97.
        QTest::newRow("remainder 0 gives 97") << 9 << 10 << 2015 << false << "+++000/0910/15197+++";
        // January of school year 2015-2016: the school year's first calendar year.
        QTest::newRow("january of 2015-2016") << 123 << 1 << 2015 << false << "+++001/2301/15196+++";
        QTest::newRow("largest pupil number") << 99999 << 6 << 2015 << false << "+++999/9906/15196+++";
        // Only the type digit differs from the first row, which raises the remainder from 75 to
        // 76.
        QTest::newRow("activities type 2") << 123 << 10 << 2015 << true << "+++001/2310/15276+++";
        QTest::newRow("year 2009 keeps its zero") << 7 << 12 << 2009 << false << "+++000/0712/09114+++";
    }
    void eleveAvant()
    {
        QFETCH(int, id);
        QFETCH(int, mois);
        QFETCH(int, annee);
        QFETCH(bool, activites);
        QFETCH(QString, attendu);
        Avertissements recus;
        const auto e = eleve(id);
        const QString c = activites ? DonneCommunicationActivites(e.get(), mois, annee)
                                    : DonneCommunicationFacture(e.get(), mois, annee);
        QCOMPARE(c, attendu);
        // The literal already fixes the text; this also catches an expected value typed with a
        // wrong check.
        QVERIFY(cleValide(c));
        QVERIFY(recus.Recus.isEmpty());
    }

    // Type-first layout: type, a 0, five digits of pupil, a 0, two of year, two of check. Type 1,
    // pupil 123, 2015 gives 1 0 00123 0 15, with remainder 53. Without a year, its two places hold
    // 00.
    void typeAvant_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("annee");
        QTest::addColumn<bool>("sansAnnee");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("type 1, 2015") << 123 << 1 << 2015 << false << "+++100/0123/01553+++";
        // Check "09" keeps its leading zero.
        QTest::newRow("type 3 without year") << 123 << 3 << 2015 << true << "+++300/0123/00009+++";
        QTest::newRow("type 0") << 123 << 0 << 2015 << false << "+++000/0123/01519+++";
        QTest::newRow("largest pupil number") << 99999 << 1 << 2016 << false << "+++109/9999/01604+++";
    }
    void typeAvant()
    {
        QFETCH(int, id);
        QFETCH(int, type);
        QFETCH(int, annee);
        QFETCH(bool, sansAnnee);
        QFETCH(QString, attendu);
        Avertissements recus;
        const auto e = eleve(id);
        const QString c = DonneCommunicationProvision(e.get(), type, annee, sansAnnee);
        QCOMPARE(c, attendu);
        QVERIFY(cleValide(c));
        QVERIFY(recus.Recus.isEmpty());
    }

    // A number of six digits has no communication and warns every time.
    void identifiantTropGrand()
    {
        Avertissements recus;
        // 100000 is the first number that no longer fits the five pupil places; 99999 is still
        // accepted in the tables above.
        const auto e = eleve(100000);
        QCOMPARE(DonneCommunicationFacture(e.get(), 10, 2015), QString());
        QCOMPARE(DonneCommunicationActivites(e.get(), 10, 2015), QString());
        QCOMPARE(DonneCommunicationProvision(e.get(), 1, 2015, false), QString());
        // Repeats the first call, so a warning shown just once per pupil or per function would
        // leave three entries instead of four.
        QCOMPARE(DonneCommunicationFacture(e.get(), 10, 2015), QString());
        QCOMPARE(recus.Recus.size(), 4);
        for (const QString &texte : recus.Recus)
            QCOMPARE(texte, QStringLiteral("L'identifiant élève est trop grand pour générer une communication structurée !"));
        QVERIFY(recus.Messages.isEmpty());
    }

    // What cannot make ten digits gives nothing, silently.
    void refusSansAvertissement_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("mois");
        QTest::addColumn<int>("type");
        QTest::newRow("type 10") << 123 << 10 << 10;
        QTest::newRow("negative type") << 123 << 10 << -1;
        QTest::newRow("month 0") << 123 << 0 << 1;
        QTest::newRow("month 13") << 123 << 13 << 1;
        QTest::newRow("unstored pupil") << -1 << 10 << 1;
    }
    void refusSansAvertissement()
    {
        QFETCH(int, id);
        QFETCH(int, mois);
        QFETCH(int, type);
        Avertissements recus;
        const auto e = eleve(id);
        // Called directly because the invoice and activities functions take no type, and so could
        // not be given 10 or -1.
        QCOMPARE(Communication::CommunicationEleveAvant(e.get(), mois, 2015, type), QString());
        // The type-first layout has no month. The rows with month 0 and 13 carry the valid type 1,
        // so this call would return a communication for them.
        if (mois >= 1 && mois <= 12)
            QCOMPARE(DonneCommunicationProvision(e.get(), type, 2015, false), QString());
        QVERIFY(recus.Recus.isEmpty());
    }

    // A null pupil gives an empty string in both layouts, without the warning that a too large
    // number causes.
    void sansEleve()
    {
        Avertissements recus;
        QCOMPARE(DonneCommunicationFacture(nullptr, 10, 2015), QString());
        QCOMPARE(DonneCommunicationProvision(nullptr, 1, 2015, false), QString());
        QVERIFY(recus.Recus.isEmpty());
    }

    // Over pupils, months and years every result of both layouts has 20
    // characters, passes the check, and carries the digits where they belong.
    void balayage()
    {
        Avertissements recus;
        // Includes 0, the step from four to five digits (9999, 10000) and the top of the range,
        // where padding or overflow errors would show.
        const QList<int> ids{0, 1, 9, 97, 123, 4711, 9999, 10000, 31337, 65535, 99998, 99999};
        for (int id : ids) {
            const auto e = eleve(id);
            const QString numero = QString::number(id).rightJustified(5, QLatin1Char('0'));
            // Crosses from 1999 to 2000, where the two year digits go from 99 to 00 and need their
            // padding.
            for (int annee = 1999; annee <= 2031; ++annee) {
                const QString aa = QString::number(annee % 100).rightJustified(2, QLatin1Char('0'));
                for (int mois = 1; mois <= 12; ++mois) {
                    const QString c = DonneCommunicationFacture(e.get(), mois, annee);
                    // Twelve digits, two slashes and six plus signs.
                    QCOMPARE(c.size(), 20);
                    QVERIFY2(cleValide(c), qPrintable(c));
                    // QString::remove edits in place, hence the copy: c is still needed whole for
                    // the failure text above.
                    const QString chiffres = QString(c).remove(QLatin1Char('+')).remove(QLatin1Char('/'));
                    // Compares the first ten digits; the last two were covered by cleValide.
                    QCOMPARE(chiffres.left(10), numero + QString::number(mois).rightJustified(2, QLatin1Char('0')) + aa
                                                    + QLatin1Char('1'));
                }
                for (int type : {0, 1, 3}) {
                    const QString c = DonneCommunicationProvision(e.get(), type, annee, false);
                    QCOMPARE(c.size(), 20);
                    QVERIFY2(cleValide(c), qPrintable(c));
                    const QString chiffres = QString(c).remove(QLatin1Char('+')).remove(QLatin1Char('/'));
                    // The literal zeros are places 2 and 8 of the layout, which carry no data.
                    QCOMPARE(chiffres.left(10), QString::number(type) + QLatin1Char('0') + numero + QLatin1Char('0') + aa);
                }
            }
        }
        QVERIFY(recus.Recus.isEmpty());
    }

    // The framing refuses what is not twelve digits rather than print a
    // communication the bank would reject.
    void encadrement()
    {
        QCOMPARE(Communication::EncadreCommunication(QStringLiteral("001231015175")),
                 QStringLiteral("+++001/2310/15175+++"));
        // One digit short, then twelve characters of which one is a letter: length and content are
        // both tested.
        QCOMPARE(Communication::EncadreCommunication(QStringLiteral("00123101517")), QString());
        QCOMPARE(Communication::EncadreCommunication(QStringLiteral("00123101517x")), QString());
        QCOMPARE(Communication::ChiffresAvecCle(QStringLiteral("9999999999")), QStringLiteral("999999999948"));
        // Larger than a 32-bit integer can hold, hence the 64-bit literal. 97 * 103092783 is
        // 9999999951, which leaves 48.
        QCOMPARE(Communication::CleModulo97(Q_INT64_C(9999999999)), 48);
        QCOMPARE(Communication::CleModulo97(97), 97);
    }
};

QTEST_GUILESS_MAIN(TestCommunication)
#include "tst_Communication.moc"
