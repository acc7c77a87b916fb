// The tablet's table files: what is written comes back, texts are cut where
// a field ends (never inside a character), and any damaged file is refused
// with a French message naming it.
#include "core/platform/FichierTablette.h"

#include <QBuffer>
#include <QDataStream>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {
// The order here is the order of the values in each record. The size counts characters and limits
// String fields; the two other types carry 0.
const TChampsTablette kChamps{{"ELEVE_ID", TTypeChampTablette::Int32, 0},
                              {"NOM", TTypeChampTablette::String, 5},
                              {"PHOTO", TTypeChampTablette::Blob, 0}};

// Builds a file by hand, so that damaged ones can be made at any byte.
struct TFabrique
{
    QByteArray octets;
    // Must stay declared after octets: members are built in that order and the stream writes into
    // the array.
    QDataStream f{&octets, QIODevice::WriteOnly};
    TFabrique()
    {
        f.setVersion(QDataStream::Qt_6_4);
        // Numbers go out with the high byte first, so u16(1) is the bytes 00 01.
        f.setByteOrder(QDataStream::BigEndian);
    }
    // Writes the bytes alone, with no length before them as the stream's << would add. The length
    // is taken up to the first NUL, so a tag cannot contain one.
    TFabrique &tag(const char *t = "SCOTAB")
    {
        f.writeRawData(t, int(qstrlen(t)));
        return *this;
    }
    // Like the others it returns the object, so a file can be built in one expression; callers
    // take octets before that temporary ends.
    TFabrique &u8(quint8 v) { f << v; return *this; }
    TFabrique &u16(quint16 v) { f << v; return *this; }
    TFabrique &u32(quint32 v) { f << v; return *this; }
    TFabrique &i32(qint32 v) { f << v; return *this; }
    TFabrique &brut(const QByteArray &b)
    {
        f.writeRawData(b.constData(), int(b.size()));
        return *this;
    }
    // A field is the length of its name in one byte, the name, the type and the size: champ("NOM",
    // 2, 5) takes 1 + 3 + 1 + 4 = 9 bytes.
    TFabrique &champ(const QByteArray &nom, quint8 type, quint32 taille)
    {
        return u8(quint8(nom.size())).brut(nom).u8(type).u32(taille);
    }
    // The length counts UTF-8 bytes, whereas the size declared for the field counts characters.
    TFabrique &texte(const QByteArray &utf8) { return u32(quint32(utf8.size())).brut(utf8); }
    // The header of a table (ELEVE_ID Int32, NOM String(5)).
    TFabrique &entete(quint32 nombre)
    {
        // Gives 37 bytes: 6 for the tag, 2 for the version, 2 for the number of fields, 14 and 9
        // for the fields, 4 for the number of records.
        return tag().u16(1).u16(2).champ("ELEVE_ID", 1, 0).champ("NOM", 2, 5).u32(nombre);
    }
};

// Returns the refusal's text, or an empty string when the file was read, so a damaged file that
// gets accepted fails the caller's search.
QString messageDe(const QByteArray &octets, const QString &chemin = QStringLiteral("/tablette/ELEVES"))
{
    try {
        TLecteurTablette::Lit(octets, chemin);
    } catch (const EFichierTablette &e) {
        return e.Message();
    }
    return QString();
}
} // namespace

class TestFichierTablette : public QObject
{
    Q_OBJECT
private slots:
    void recordsComeBackInTheirOrder()
    {
        // More than 65535 bytes, so a length kept in 16 bits would not bring it back whole.
        const QByteArray photo(300000, '\x7f');
        // Four characters but seven bytes in UTF-8: within a size of 5 only if characters are
        // counted, so it must return uncut.
        const QString accents = QStringLiteral("Ézéà");
        // The smallest 32-bit value is written as a subtraction because 2147483648 alone does not
        // fit an int. Pupil 7 appears twice, for the lookup at the end.
        const QByteArray octets = EcritTableTablette(
            kChamps, {{7, accents, photo}, {-2147483647 - 1, QString(), QByteArray()}, {2147483647, "ABCDE", "x"},
                      {7, "autre", QByteArray()}});
        const TLecteurTablette l = TLecteurTablette::Lit(octets, "ELEVES");
        QCOMPARE(l.NombreEnregistrements(), 4);
        QCOMPARE(l.Champs().size(), 3);
        QCOMPARE(l.Champs().at(1).Taille, 5);
        // Field names are matched without regard to case: the table declares ELEVE_ID.
        const int id = l.Champ("eleve_id");
        const int nom = l.Champ("NOM", TTypeChampTablette::String);
        const int blob = l.Champ("PHOTO");
        QCOMPARE(l.Entier(0, id), 7);
        QCOMPARE(l.Texte(0, nom), accents);
        QCOMPARE(l.Blob(0, blob), photo);
        QCOMPARE(l.Entier(1, id), std::numeric_limits<qint32>::min());
        QCOMPARE(l.Texte(1, nom), QString());
        QCOMPARE(l.Entier(2, id), std::numeric_limits<qint32>::max());
        QCOMPARE(l.Texte(2, nom), QStringLiteral("ABCDE"));
        // The index finds the first record of a pupil.
        QCOMPARE(l.TrouveEleve(7), 0);
        QCOMPARE(l.TrouveEleve(2147483647), 2);
        // -1 means no such pupil; 0 could not, as it is the first record.
        QCOMPARE(l.TrouveEleve(8), -1);
    }

    void textsAreCutToTheirSize_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("garde");
        const QString clef = QString::fromUcs4(U"\U0001D11E"); // two UTF-16 units
        QTest::newRow("shorter") << "abc" << "abc";
        QTest::newRow("at size") << "abcde" << "abcde";
        QTest::newRow("over size") << "abcdefgh" << "abcde";
        // Six characters are cut to five, though those five take ten bytes.
        QTest::newRow("accents over size") << "éèêëàâ" << "éèêëà";
        // Four letters and a pair make six units. A cut at five would split the pair, so it goes
        // whole and four units remain.
        QTest::newRow("pair at the cut") << (QStringLiteral("abcd") + clef) << "abcd";
        // Three letters and the pair make exactly five units, so the pair stays and just the "z"
        // is lost.
        QTest::newRow("pair before the cut") << (QStringLiteral("abc") + clef + "z") << (QStringLiteral("abc") + clef);
    }
    void textsAreCutToTheirSize()
    {
        QFETCH(QString, texte);
        QFETCH(QString, garde);
        const QByteArray octets = EcritTableTablette(kChamps, {{1, texte, QByteArray()}});
        const TLecteurTablette l = TLecteurTablette::Lit(octets, "ELEVES");
        QCOMPARE(l.Texte(0, 1), garde);
    }

    void writerRefusesWhatTheFileCannotHold_data()
    {
        QTest::addColumn<QVariantList>("valeurs");
        QTest::addColumn<QString>("message");
        // One above the largest 32-bit value; the next row is one below the smallest. Neither may
        // wrap round silently.
        QTest::newRow("above 32 bits") << QVariantList{qlonglong(2147483648LL), "a", QByteArray()}
                                       << "n'est pas un entier de 32 bits";
        QTest::newRow("below 32 bits") << QVariantList{qlonglong(-2147483649LL), "a", QByteArray()}
                                       << "n'est pas un entier de 32 bits";
        QTest::newRow("not a number") << QVariantList{"douze", "a", QByteArray()} << "n'est pas un entier de 32 bits";
        // One byte over the limit; a blob of exactly 1024 * 1024 bytes has its own test below.
        QTest::newRow("blob over 1 MB") << QVariantList{1, "a", QByteArray(1024 * 1024 + 1, 'x')} << "dépasse 1 Mo";
        QTest::newRow("too few values") << QVariantList{1, "a"} << "a 2 valeurs pour 3 champs";
    }
    void writerRefusesWhatTheFileCannotHold()
    {
        QFETCH(QVariantList, valeurs);
        QFETCH(QString, message);
        QByteArray octets;
        QBuffer b(&octets);
        b.open(QIODevice::WriteOnly);
        TEcrivainTablette e(b, "/tablette/ELEVES", kChamps);
        // A good record first, so that the end of the test can show it survived the refusal.
        e.Ajoute({1, "bon", QByteArray("ok")});
        // The refused record must leave the position here: even its valid first value may not stay
        // behind, or the next record would be read out of step.
        const qint64 avant = b.pos();
        try {
            e.Ajoute(valeurs);
            QFAIL("refused value accepted");
        } catch (const EFichierTablette &x) {
            QVERIFY2(x.Message().contains(message), qPrintable(x.Message()));
            QVERIFY2(x.Message().contains("/tablette/ELEVES"), qPrintable(x.Message()));
        }
        // The refused record left nothing: the file stays readable.
        QCOMPARE(b.pos(), avant);
        // The number of records stands in the header, ahead of the records, so the file is read
        // back only after this call.
        e.Termine();
        const TLecteurTablette l = TLecteurTablette::Lit(octets, "ELEVES");
        QCOMPARE(l.NombreEnregistrements(), 1);
        QCOMPARE(l.Texte(0, 1), QStringLiteral("bon"));
    }

    void blobOfExactlyOneMegabyteIsKept()
    {
        const QByteArray mo(1024 * 1024, 'y');
        const QByteArray octets = EcritTableTablette(kChamps, {{1, "a", mo}});
        QCOMPARE(TLecteurTablette::Lit(octets, "P").Blob(0, 2), mo);
    }

    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("message");
        // A valid file of 48 bytes: the header's 37, 4 for the number, 4 for the text's length and
        // 3 for "abc". Two rows below shorten or lengthen it.
        const QByteArray bon = TFabrique().entete(1).i32(5).texte("abc").octets;
        QTest::newRow("empty") << QByteArray() << "n'est pas un fichier de la tablette";
        // Six bytes like the real tag, so it is refused for its content, not for being short.
        QTest::newRow("wrong tag") << TFabrique().tag("PK\x03\x04zz").u16(1).octets
                                   << "n'est pas un fichier de la tablette";
        QTest::newRow("tag only") << TFabrique().tag().octets << "est incomplet";
        QTest::newRow("unknown version") << TFabrique().tag().u16(2).u16(1).octets << "version inconnue (2)";
        QTest::newRow("no field") << TFabrique().tag().u16(1).u16(0).u32(0).octets << "annonce 0 champs";
        // Nothing follows the number of fields, so 65 must be refused before any field is read.
        QTest::newRow("too many fields") << TFabrique().tag().u16(1).u16(65).octets << "annonce 65 champs";
        QTest::newRow("unknown type") << TFabrique().tag().u16(1).u16(1).champ("X", 9, 0).u32(0).octets
                                      << "le champ « X » a un type inconnu (9)";
        QTest::newRow("text of size 0") << TFabrique().tag().u16(1).u16(1).champ("NOM", 2, 0).u32(0).octets
                                        << "taille impossible (0)";
        // The message counts fields from 1, so the first one is "champ 1".
        QTest::newRow("empty field name") << TFabrique().tag().u16(1).u16(1).u8(0).octets
                                          << "le nom du champ 1 n'est pas valable";
        // The names differ by case alone; as lookups ignore case, they are the same field.
        QTest::newRow("field twice") << TFabrique().tag().u16(1).u16(2).champ("NOM", 2, 5).champ("nom", 2, 5).u32(0).octets
                                     << "le champ « nom » y figure deux fois";
        // The length byte announces three characters and two follow.
        QTest::newRow("cut in the header") << TFabrique().tag().u16(1).u16(2).champ("ELEVE_ID", 1, 0).brut("\x03NO").octets
                                           << "est incomplet";
        // Leaves one of the text's three bytes, so the end falls inside a value.
        QTest::newRow("cut in a record") << bon.left(bon.size() - 2) << "est incomplet";
        QTest::newRow("trailing bytes") << (bon + "!") << "des octets suivent le dernier enregistrement";
        QTest::newRow("text over its size") << TFabrique().entete(1).i32(5).texte("abcdef").octets
                                            << "enregistrement 1, le texte du champ « NOM » dépasse 5 caractères";
        // No text follows, yet the complaint is about the size: the length has to be checked
        // before the bytes are asked for.
        QTest::newRow("text length far over") << TFabrique().entete(1).i32(5).u32(4000000000u).octets
                                              << "le texte du champ « NOM » dépasse 5 caractères";
        // The bytes FF and FE occur in no valid UTF-8 text; they are refused rather than replaced.
        QTest::newRow("text not utf-8") << TFabrique().entete(1).i32(5).texte("a\xff\xfe").octets
                                        << "n'est pas de l'UTF-8";
        QTest::newRow("blob over 1 MB")
            << TFabrique().tag().u16(1).u16(1).champ("PHOTO", 3, 0).u32(1).u32(1024 * 1024 + 1).octets
            << "la donnée du champ « PHOTO » dépasse 1 Mo";
        // 1000 is an allowed length, so this gets past the limit and fails because three bytes are
        // left.
        QTest::newRow("blob longer than the file")
            << TFabrique().tag().u16(1).u16(1).champ("PHOTO", 3, 0).u32(1).u32(1000).brut("abc").octets
            << "est incomplet";
        QTest::newRow("count the bytes cannot hold") << TFabrique().entete(4000000000u).octets
                                                     << "annonce 4000000000 enregistrements, plus qu'il n'en contient";
        // A record of this table takes at least 8 bytes, an integer and a text length. Two need 16
        // and 11 follow the header, so the count itself is refused.
        QTest::newRow("count one too many") << TFabrique().entete(2).i32(5).texte("abc").octets
                                            << "annonce 2 enregistrements";
    }
    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, octets);
        QFETCH(QString, message);
        const QString m = messageDe(octets);
        QVERIFY2(m.contains(message), qPrintable(m));
        QVERIFY2(m.contains("/tablette/ELEVES"), qPrintable(m));
    }

    void missingOrMistypedFieldIsAnError()
    {
        // A table without records is valid, and its fields can still be looked up.
        const TLecteurTablette l = TLecteurTablette::Lit(EcritTableTablette(kChamps, {}), "/t/CLASSES");
        QCOMPARE(l.NombreEnregistrements(), 0);
        try {
            l.Champ("CLASSE");
            QFAIL("missing field found");
        } catch (const EFichierTablette &e) {
            QCOMPARE(e.Message(), QStringLiteral("Le fichier « /t/CLASSES » n'a pas de champ « CLASSE »."));
        }
        // The field exists but is a String: asking for it with a type checks that type too.
        QVERIFY_THROWS_EXCEPTION(EFichierTablette, l.Champ("NOM", TTypeChampTablette::Blob));
        const TLecteurTablette un = TLecteurTablette::Lit(EcritTableTablette(kChamps, {{1, "a", "b"}}), "/t/X");
        // Field 0 is an Int32, so reading it as a text is refused, not converted.
        QVERIFY_THROWS_EXCEPTION(EFichierTablette, un.Texte(0, 0));
        // The table has one record, numbered 0, so 1 is the first number outside.
        QVERIFY_THROWS_EXCEPTION(EFichierTablette, un.Entier(1, 0));
    }

    void filesOnDisk()
    {
        QTemporaryDir d;
        const QString chemin = d.filePath("ELEVES");
        try {
            TLecteurTablette::Ouvre(chemin);
            QFAIL("missing file read");
        } catch (const EFichierTablette &e) {
            QVERIFY2(e.Message().contains("n'existe pas") && e.Message().contains(chemin), qPrintable(e.Message()));
        }
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The writer works on the open file; the path is passed separately because a device such
        // as the buffer used earlier has none.
        TEcrivainTablette e(f, chemin, kChamps);
        // Each blob is as long as its record's number, so a shift between records would show;
        // record 0 has an empty one.
        for (int i = 0; i < 100; ++i)
            e.Ajoute({i, QString::number(i), QByteArray(i, 'z')});
        // Termine before close: the writer still needs the open file, and close then flushes it
        // for the reader that opens the path again.
        e.Termine();
        f.close();
        const TLecteurTablette l = TLecteurTablette::Ouvre(chemin);
        QCOMPARE(l.NombreEnregistrements(), 100);
        // Goes from pupil number to record, then to the blob: pupil 42 must give 42 bytes.
        QCOMPARE(l.Blob(l.TrouveEleve(42), 2), QByteArray(42, 'z'));
        QCOMPARE(l.Chemin(), chemin);
    }
};

QTEST_GUILESS_MAIN(TestFichierTablette)
#include "tst_FichierTablette.moc"
