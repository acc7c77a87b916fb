// The reading side of the structured communications: the check, how bank
// exports write them and how they are normalised, what is cut out of them and
// what each layout decodes; and every communication the documents write,
// however the bank gives it back, read back to what was written.
#include "core/finance/Communication.h"
#include "core/model/Classe_Eleve.h"

#include <QTest>

// Each reading function first gets its own table of literals; roundTrip then chains them behind
// the writers, so a change to a layout has to be made on both sides to pass.
class TestCommunicationLecture : public QObject
{
    Q_OBJECT
private slots:
    // Signs and slashes are optional here, but the text must hold twelve digits whose last two
    // match the first ten modulo 97.
    void structuredTest_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("structuree");
        QTest::newRow("framed") << "+++001/2310/15175+++" << true;
        QTest::newRow("bare digits") << "001231015175" << true;
        QTest::newRow("wrong check") << "001231015176" << false;
        // 0000910151 is divisible by 97.
        QTest::newRow("remainder 0 as 97") << "000091015197" << true;
        // Reading is more lenient than writing: the writers print 97 for a remainder of 0, yet 00
        // is accepted as well.
        QTest::newRow("remainder 0 as 00") << "000091015100" << true;
        // 0012310151 leaves 75, so 00 is wrong here; it is no general substitute for the check.
        QTest::newRow("00 for a remainder other than 0") << "001231015100" << false;
        QTest::newRow("eleven digits") << "00123101517" << false;
        QTest::newRow("thirteen digits") << "0012310151750" << false;
        QTest::newRow("letter") << "00123101517A" << false;
        // A blank is not skipped the way plus signs and slashes are, even though twelve digits are
        // present.
        QTest::newRow("blank inside") << "+++001/2310/ 15175+++" << false;
        QTest::newRow("ten digits beyond 32 bits") << "999999999948" << true;
        QTest::newRow("empty") << "" << false;
    }

    void structuredTest()
    {
        QFETCH(QString, texte);
        QFETCH(bool, structuree);
        QCOMPARE(EstCommunicationStructuree(texte), structuree);
    }

    // Recognised forms become the framed form of twenty characters; other text comes back
    // unchanged.
    void normalisation_data()
    {
        QTest::addColumn<QString>("lue");
        QTest::addColumn<QString>("normalisee");
        const QString f = QStringLiteral("+++001/2310/15175+++");
        QTest::newRow("already framed") << f << f;
        QTest::newRow("slashes without plus signs") << "001/2310/15175" << f;
        QTest::newRow("twelve bare digits") << "001231015175" << f;
        QTest::newRow("framed without slashes") << "+++001231015175+++" << f;
        QTest::newRow("six plus signs") << "++++++001/2310/15175++++++" << f;
        // The check should be 75, but a text of twenty characters passes through as it is. A
        // normalised result is therefore not proof of a valid communication.
        QTest::newRow("twenty characters taken without the check") << "+++001/2310/15176+++"
                                                                   << "+++001/2310/15176+++";
        QTest::newRow("twenty characters of anything") << "Loyer octobre 2016 x" << "Loyer octobre 2016 x";
        // At twelve characters the check does matter: 76 instead of 75 leaves the digits unframed.
        QTest::newRow("bare digits with a wrong check stay") << "001231015176" << "001231015176";
        QTest::newRow("free text stays") << "Garderie octobre" << "Garderie octobre";
        // The accepted 00 is kept as read, not rewritten to 97.
        QTest::newRow("check 00") << "000091015100" << "+++000/0910/15100+++";
        QTest::newRow("empty") << "" << "";
    }

    void normalisation()
    {
        QFETCH(QString, lue);
        QFETCH(QString, normalisee);
        QCOMPARE(NormaliseCommunication(lue), normalisee);
        // The list version works in place. Two equal entries show that it goes past the first and
        // keeps duplicates.
        QStringList liste{lue, lue};
        NormaliseCommunications(liste);
        QCOMPARE(liste, (QStringList{normalisee, normalisee}));
    }

    // The result is the fourteen characters after an opening +++, slashes included and plus signs
    // removed, or an empty string.
    void content_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("contenu");
        QTest::newRow("framed") << "+++001/2310/15175+++" << "001/2310/15175";
        QTest::newRow("text around") << "Facture +++001/2310/15175+++ merci" << "001/2310/15175";
        // The opening frame is required, as the next row shows, but the text may end without the
        // closing one.
        QTest::newRow("no closing frame") << "+++001/2310/15175" << "001/2310/15175";
        QTest::newRow("no frame") << "001/2310/15175" << "";
        QTest::newRow("too short") << "+++001/2310/1517+++" << "";
        QTest::newRow("too long") << "+++001/2310/151755+++" << "";
        // Extraction looks at positions, not at digits; refusing letters is left to the decoders.
        QTest::newRow("letters in the places") << "+++abc/defg/hijkl+++" << "abc/defg/hijkl";
    }

    void content()
    {
        QFETCH(QString, texte);
        QFETCH(QString, contenu);
        QCOMPARE(ExtraitCommunication(texte), contenu);
    }

    void decoders()
    {
        // The fields cross the slashes: 001/2310/15175 splits into 00123, 10, 15, 1 and the check
        // 75. The year stays at two digits, so callers get 15 and not 2015.
        const auto e = DecodeCommunication(QStringLiteral("001/2310/15175"));
        QVERIFY(e);
        QCOMPARE(e->Eleve, 123);
        QCOMPARE(e->Mois, 10);
        QCOMPARE(e->Annee, 15);
        QCOMPARE(e->Type, 1);
        // Splits into type 1, an unread 0, pupil 00123, an unread 0, year 15 and check 53.
        const auto t = DecodeCommunicationType(QStringLiteral("100/0123/01553"));
        QVERIFY(t);
        QCOMPARE(t->Type, 1);
        QCOMPARE(t->Eleve, 123);
        QCOMPARE(t->Annee, 15);
        // Digits 2 and 8 of the type-first layout are not read.
        const auto t2 = DecodeCommunicationType(QStringLiteral("3x0/0123/x0009"));
        QVERIFY(t2);
        QCOMPARE(t2->Type, 3);
        QCOMPARE(t2->Annee, 0);
        // Places that hold other characters decode to nothing.
        QVERIFY(!DecodeCommunication(QStringLiteral("abc/defg/hijkl")));
        QVERIFY(!DecodeCommunication(QStringLiteral("001/23x0/15175")));
        QVERIFY(!DecodeCommunicationType(QStringLiteral("x00/0123/01553")));
        // An empty text decodes to nothing, so the empty result of a failed extraction can be
        // passed straight on.
        QVERIFY(!DecodeCommunication(QString()));
    }

    // How a bank export may give a written communication back.
    void roundTrip_data()
    {
        QTest::addColumn<int>("forme");
        QTest::newRow("as printed") << 0;
        QTest::newRow("bare digits") << 1;
        QTest::newRow("slashes only") << 2;
        QTest::newRow("framed without slashes") << 3;
        QTest::newRow("six plus signs") << 4;
    }

    void roundTrip()
    {
        QFETCH(int, forme);
        // Takes the text by value, because remove changes it in place and the caller still needs
        // the written form for its failure message.
        auto rendue = [forme](QString c) {
            switch (forme) {
            case 1:
                return c.remove(QLatin1Char('+')).remove(QLatin1Char('/'));
            case 2:
                return c.remove(QLatin1Char('+'));
            case 3:
                return c.remove(QLatin1Char('/'));
            case 4:
                return QStringLiteral("+++") + c + QStringLiteral("+++");
            default:
                return c;
            }
        };
        // Normalising has to come first: extraction needs the opening +++, which the bare and
        // slashes-only forms lack.
        auto lue = [](const QString &banque) { return ExtraitCommunication(NormaliseCommunication(banque)); };
        TEleve e;
        int essais = 0;
        for (int id : {0, 1, 9, 97, 123, 4242, 12345, 99998, 99999}) {
            e.ID = id;
            for (int annee : {2000, 2009, 2015, 2016, 2025, 2099}) {
                for (int mois = 1; mois <= 12; ++mois) {
                    for (int type : {1, 2}) {
                        // The type digit is set by the function chosen: 1 for invoices, 2 for
                        // activities.
                        const QString ecrite = type == 1 ? DonneCommunicationFacture(&e, mois, annee)
                                                         : DonneCommunicationActivites(&e, mois, annee);
                        QVERIFY(EstCommunicationStructuree(ecrite));
                        const auto c = DecodeCommunication(lue(rendue(ecrite)));
                        QVERIFY2(c, qPrintable(ecrite));
                        QCOMPARE(c->Eleve, id);
                        QCOMPARE(c->Mois, mois);
                        QCOMPARE(c->Annee, annee % 100);
                        QCOMPARE(c->Type, type);
                        ++essais;
                    }
                }
                for (int type : {0, 1, 3}) {
                    for (bool sansAnnee : {false, true}) {
                        const QString ecrite = DonneCommunicationProvision(&e, type, annee, sansAnnee);
                        // The text does not say which layout it uses, so the decoder has to match
                        // the writer that made it.
                        const auto c = DecodeCommunicationType(lue(rendue(ecrite)));
                        QVERIFY2(c, qPrintable(ecrite));
                        QCOMPARE(c->Type, type);
                        QCOMPARE(c->Eleve, id);
                        // A communication without a year reads back as 0, the same value as one
                        // written for 2000.
                        QCOMPARE(c->Annee, sansAnnee ? 0 : annee % 100);
                        ++essais;
                    }
                }
            }
        }
        // Nine pupils times six years, each with 24 pupil-first cases (12 months, 2 types) and 6
        // type-first ones (3 types, with and without year), make 1620. The count fails if a loop
        // is skipped.
        QCOMPARE(essais, 9 * 6 * (24 + 6));
    }
};

QTEST_GUILESS_MAIN(TestCommunicationLecture)
#include "tst_CommunicationLecture.moc"
