// The label layer: label files read (and refused with the file and line), the
// engine's operations in the order the pupil labels use them, what reaches
// the printer, the cut of printer list entries, the shipped label files, and
// a label laid out by the report layer (page size, texts, barcode).
#include "core/platform/Etiquettes.h"
#include "core/reports/RapportEtiquette.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What one call to the printer received, kept as plain copies because the label itself changes
// between prints.
struct TImpression
{
    QString Imprimante, Port;
    int Copies = 0;
    QStringList Textes; // name=text of every object, as printed
};

// Stands in for the printer: it appends each print to a list the test can read.
class TSortieEssai : public TSortieEtiquettes
{
public:
    // Keeps a reference, so the list must outlive the output; engine() declares it before the
    // engine, which destroys it after.
    explicit TSortieEssai(QList<TImpression> &journal) : m_journal(journal) {}
    // Flattens the texts at the moment of the call. Keeping the label by reference would show
    // later changes in earlier entries.
    void Imprime(const TModeleEtiquette &etiquette, const QString &imprimante, const QString &port, int copies) override
    {
        TImpression i{imprimante, port, copies, {}};
        for (const TObjetEtiquette &o : etiquette.Objets)
            i.Textes << o.Nom + QLatin1Char('=') + o.Texte;
        m_journal << i;
    }

private:
    QList<TImpression> &m_journal;
};

// The XML declaration follows the opening parenthesis directly, since XML allows nothing before
// it. ClasseEleve has no size, weight or alignment, so the reader must also accept an object
// without them.
const char *const kEtiquette = R"(<?xml version="1.0" encoding="UTF-8"?>
<label name="Essai" width="89" height="36">
  <text name="NomEleve" x="4" y="3" w="81" h="8" size="14" bold="true" align="center">Nom</text>
  <text name="ClasseEleve" x="4" y="11" w="81" h="6">Classe</text>
  <barcode name="CodeBarre" x="4" y="17" w="64" h="17" type="code39" data="0"/>
</label>
)";

} // namespace

class TestEtiquettes : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dossier;

    // Writes a file in the temporary directory and returns its path. A failed or partial write
    // ends the program, so no test goes on with a wrong file; the QFile closes, and so flushes, on
    // return.
    QString ecrit(const QString &nom, const QByteArray &contenu)
    {
        const QString chemin = m_dossier.filePath(nom);
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size())
            qFatal("cannot write %s", qPrintable(chemin));
        return chemin;
    }

private slots:
    void fileIsRead()
    {
        const TModeleEtiquette e = TModeleEtiquette::Lit(ecrit(QStringLiteral("a.label"), kEtiquette));
        QCOMPARE(e.Nom, QStringLiteral("Essai"));
        QCOMPARE(e.Taille, QSizeF(89, 36));
        // The cast is there because QCOMPARE wants both sides of the same type, and Qt 6 sizes are
        // not int.
        QCOMPARE(int(e.Objets.size()), 3);
        const TObjetEtiquette &nom = e.Objets[0];
        QCOMPARE(nom.Type, TObjetEtiquette::TType::Texte);
        QCOMPARE(nom.Rect, QRectF(4, 3, 81, 8));
        QCOMPARE(nom.Taille, 14.0);
        QVERIFY(nom.Gras);
        // The file says just "center"; the vertical centring is added by the reader.
        QCOMPARE(nom.Alignement, Qt::AlignHCenter | Qt::AlignVCenter);
        QCOMPARE(nom.Texte, QStringLiteral("Nom"));
        // Objects keep the order of the file, so index 2 is the barcode, the third element.
        QCOMPARE(e.Objets[2].Type, TObjetEtiquette::TType::CodeBarre);
        QCOMPARE(e.Objets[2].Symbologie, QStringLiteral("code39"));
    }

    // A file that is not a label is refused with its name and the line at fault.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QString>("message");
        QTest::newRow("pas du XML") << QByteArray("Ceci n'est pas une étiquette") << "ligne 1";
        QTest::newRow("autre racine") << QByteArray("<report name=\"x\"/>") << "l'élément <label> est attendu";
        // Both dimensions are missing: a label has no default size.
        QTest::newRow("sans taille") << QByteArray("<label name=\"x\"/>") << "la largeur et la hauteur";
        QTest::newRow("objet inconnu") << QByteArray("<label width=\"10\" height=\"5\">\n<image name=\"x\"/>\n</label>")
                                       << "ligne 2 : élément <image> inattendu";
        QTest::newRow("code inconnu")
            << QByteArray("<label width=\"10\" height=\"5\">\n\n<barcode name=\"c\" type=\"ean13\"/></label>")
            << "ligne 3 : code à barres \"ean13\" inconnu";
        QTest::newRow("nombre") << QByteArray("<label width=\"dix\" height=\"5\"/>") << "width=\"dix\" n'est pas un nombre";
        // Numbers no conversion to a font or a page can hold.
        QTest::newRow("pas un nombre fini") << QByteArray("<label width=\"nan\" height=\"5\"/>") << "width=\"nan\" n'est pas un nombre";
        // 1e30 is a valid number, so it passes the number check and has to be stopped by the range
        // 0 to 1000.
        QTest::newRow("police démesurée")
            << QByteArray("<label width=\"10\" height=\"5\">\n<text name=\"a\" size=\"1e30\"/>\n</label>")
            << "ligne 2 : l'attribut size=\"1e30\" doit être compris entre 0 et 1000";
        // Objects are looked up by name, so two with the same one would leave it unclear which is
        // meant.
        QTest::newRow("deux fois")
            << QByteArray("<label width=\"10\" height=\"5\"><text name=\"A\"/><text name=\"A\"/></label>")
            << "l'objet \"A\" est défini deux fois";
    }
    void badFiles()
    {
        QFETCH(QByteArray, contenu);
        QFETCH(QString, message);
        const QString chemin = ecrit(QStringLiteral("mauvais.label"), contenu);
        try {
            TModeleEtiquette::Lit(chemin);
            // QFAIL returns from the test and throws no EEtiquette, so the catch below cannot hide
            // it.
            QFAIL("accepted");
        } catch (const EEtiquette &e) {
            // The start is the same for each row: the full path, then a line number. The row's own
            // text is looked for after that.
            QVERIFY2(e.Message().startsWith(QStringLiteral("Fichier d'étiquette \"%1\", ligne ").arg(chemin)), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
        try {
            // A file that cannot be opened has no line at fault, so its message has another form.
            TModeleEtiquette::Lit(m_dossier.filePath(QStringLiteral("absent.label")));
            QFAIL("accepted");
        } catch (const EEtiquette &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("absent.label\" ne peut pas être lu")), qPrintable(e.Message()));
        }
    }

    // Find by name (0 when absent), set the text or the barcode, print: what
    // reaches the printer is the label as it stands at each print.
    void engine()
    {
        // Declared before the engine because the output it owns keeps a reference to this list.
        QList<TImpression> journal;
        TMoteurEtiquettes moteur(std::make_unique<TSortieEssai>(journal));
        QCOMPARE(moteur.TrouveObjet(QStringLiteral("NomEleve")), 0);
        // With no label open, a lookup merely finds nothing but a print is an error.
        QVERIFY_THROWS_EXCEPTION(EEtiquette, moteur.Imprime(QStringLiteral("P"), QString(), 1, 0));
        moteur.Ouvre(ecrit(QStringLiteral("a.label"), kEtiquette));
        const int nom = moteur.TrouveObjet(QStringLiteral("NomEleve"));
        const int code = moteur.TrouveObjet(QStringLiteral("CodeBarre"));
        // Handles start above 0, since 0 means not found.
        QVERIFY(nom > 0 && code > 0 && nom != code);
        QCOMPARE(moteur.TrouveObjet(QStringLiteral("Absent")), 0);
        QCOMPARE(moteur.TrouveObjet(QStringLiteral("nomeleve")), 0); // names as written
        moteur.Objet(nom).FixeTexte(QStringLiteral("DUPONT Marie"));
        moteur.Objet(code).FixeCodeBarre(QStringLiteral("12345"));
        // The two texts just set must show in this print, and the handles obtained before are
        // still good.
        moteur.Imprime(QStringLiteral("DYMO"), QStringLiteral("usb://1"), 1, 0);
        // Changes one text between two prints: the first journal entry must keep DUPONT Marie, the
        // second show this name with its brackets untouched.
        moteur.Objet(nom).FixeTexte(QStringLiteral("PETIT [Jules]"));
        moteur.Imprime(QStringLiteral("DYMO"), QString(), 2, 0);
        QCOMPARE(journal.size(), 2);
        QCOMPARE(journal[0].Imprimante, QStringLiteral("DYMO"));
        QCOMPARE(journal[0].Port, QStringLiteral("usb://1"));
        QCOMPARE(journal[0].Copies, 1);
        // Objects come in file order; ClasseEleve was not set, so it prints the text of the file.
        QCOMPARE(journal[0].Textes, (QStringList{"NomEleve=DUPONT Marie", "ClasseEleve=Classe", "CodeBarre=12345"}));
        QCOMPARE(journal[1].Textes.first(), QStringLiteral("NomEleve=PETIT [Jules]"));
        QCOMPARE(journal[1].Copies, 2);

        // Wrong kinds, unknown handles, a dialog asked for: refused, nothing printed.
        QVERIFY_THROWS_EXCEPTION(EEtiquette, moteur.Objet(nom).FixeCodeBarre(QStringLiteral("1")));
        QVERIFY_THROWS_EXCEPTION(EEtiquette, moteur.Objet(code).FixeTexte(QStringLiteral("x")));
        // Three objects give the handles 1 to 3, so 0 and 4 are the nearest values outside.
        QVERIFY_THROWS_EXCEPTION(EEtiquette, moteur.Objet(0));
        QVERIFY_THROWS_EXCEPTION(EEtiquette, moteur.Objet(4));
        QVERIFY_THROWS_EXCEPTION(EEtiquette, moteur.Imprime(QStringLiteral("DYMO"), QString(), 1, 1));
        // Still the two prints from before: the refused one must fail before it reaches the
        // output.
        QCOMPARE(journal.size(), 2);

        // A file opened again starts from its own texts; a failed open leaves none open.
        moteur.Ouvre(m_dossier.filePath(QStringLiteral("a.label")));
        // The old handle still fits because the same file gives its objects the same positions.
        // The text is the file's "Nom", no longer PETIT [Jules].
        QCOMPARE(moteur.Objet(nom).Texte, QStringLiteral("Nom"));
        // The label opened before must not stay in place, or a caller who ignored the failure
        // would print from the wrong file.
        QVERIFY_THROWS_EXCEPTION(EEtiquette, moteur.Ouvre(m_dossier.filePath(QStringLiteral("absent.label"))));
        QCOMPARE(moteur.TrouveObjet(QStringLiteral("NomEleve")), 0);
        QVERIFY(!moteur.Etiquette());
    }

    // An entry is a name, then " on ", then a port; without that separator the whole entry is the
    // name.
    void printerEntries_data()
    {
        QTest::addColumn<QString>("entree");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("port");
        QTest::newRow("nom et port") << "DYMO LabelWriter 450 on USB001" << "DYMO LabelWriter 450" << "USB001";
        QTest::newRow("sans port") << "DYMO_LabelWriter_450" << "DYMO_LabelWriter_450" << "";
        // The cut is made at the first separator, so the rest, "B on C", goes to the port whole.
        QTest::newRow("première coupure") << "A on B on C" << "A" << "B on C";
        // "on" ends one word and starts the next, but has no blank on both sides at once, so there
        // is no cut.
        QTest::newRow("on collé") << "Canon onduleur" << "Canon onduleur" << "";
        // The separator ends the entry: the name is cut before it and the port is empty, as if
        // none had been given.
        QTest::newRow("port vide") << "Imprimante on " << "Imprimante" << "";
        QTest::newRow("vide") << "" << "" << "";
    }
    void printerEntries()
    {
        QFETCH(QString, entree);
        QFETCH(QString, nom);
        QFETCH(QString, port);
        const Etiquettes::TImprimante i = Etiquettes::CoupeEntree(entree);
        QCOMPARE(i.Nom, nom);
        QCOMPARE(i.Port, port);
    }

    // The label files shipped with the program hold the three objects the
    // pupil labels fill, at their label's size.
    void shippedLabels_data()
    {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QSizeF>("taille");
        QTest::newRow("99012") << "EtiquetteEleve-99012.label" << QSizeF(89, 36);
        QTest::newRow("11352") << "EtiquetteEleve-11352.label" << QSizeF(54, 25);
    }
    void shippedLabels()
    {
        QFETCH(QString, fichier);
        QFETCH(QSizeF, taille);
        // Resolves the path from the test's source directory, among others, and gives an empty
        // string when nothing is found, hence the check that follows.
        const QString chemin = QFINDTESTDATA(QStringLiteral("../../../resources/labels/") + fichier);
        QVERIFY(!chemin.isEmpty());
        const TModeleEtiquette e = TModeleEtiquette::Lit(chemin);
        QCOMPARE(e.Taille, taille);
        QStringList noms;
        for (const TObjetEtiquette &o : e.Objets) {
            noms << o.Nom;
            // The object's rectangle must lie inside the label. QRectF also answers false for a
            // rectangle without width or height, so an object left without a size fails too.
            QVERIFY2(QRectF(QPointF(0, 0), taille).contains(o.Rect), qPrintable(o.Nom));
        }
        // Names and order both count: the check after this takes the barcode at index 2.
        QCOMPARE(noms, (QStringList{"NomEleve", "ClasseEleve", "CodeBarre"}));
        QCOMPARE(e.Objets[2].Type, TObjetEtiquette::TType::CodeBarre);
    }

    // Laid out by the report layer: one page of the label's size per copy,
    // the texts as set (brackets included), the barcode of the data.
    void layout()
    {
        // An engine without an output can still open and fill a label; printing is what it
        // refuses, as the end of this test shows.
        TMoteurEtiquettes moteur(nullptr);
        moteur.Ouvre(ecrit(QStringLiteral("a.label"), kEtiquette));
        moteur.Objet(moteur.TrouveObjet(QStringLiteral("NomEleve"))).FixeTexte(QStringLiteral("PETIT [Jules]"));
        moteur.Objet(moteur.TrouveObjet(QStringLiteral("ClasseEleve"))).FixeTexte(QStringLiteral("P1 A"));
        moteur.Objet(moteur.TrouveObjet(QStringLiteral("CodeBarre"))).FixeCodeBarre(QStringLiteral("45678"));
        const Rapport::TDocumentPose doc = Rapport::PoseEtiquette(*moteur.Etiquette(), 2);
        QCOMPARE(int(doc.Pages.size()), 2);
        for (const Rapport::TPagePosee &page : doc.Pages) {
            QCOMPARE(page.Taille, QSizeF(89, 36));
            // 89 wide by 36 high: wider than high, so the page is landscape.
            QVERIFY(page.Paysage);
            // The barcode adds its data, 45678, as a readable text after the two others.
            QCOMPARE(page.Textes(), (QStringList{"PETIT [Jules]", "P1 A", "45678"}));
            int barres = 0;
            for (const Rapport::TElement &el : page.Elements)
                if (el.Type == Rapport::TTypeElement::Barres) {
                    ++barres;
                    // The barcode's box in the file is 64 by 17 at (4, 17); the extra 0.01 absorbs
                    // rounding in the layout's arithmetic.
                    QVERIFY(QRectF(4, 17, 64.01, 17.01).contains(el.Rect));
                }
            // Without this count, a page with no barcode at all would pass the loop.
            QCOMPARE(barres, 1);
        }
        // Without an output, printing is refused.
        QVERIFY_THROWS_EXCEPTION(EEtiquette, moteur.Imprime(QStringLiteral("P"), QString(), 1, 0));
    }
};

// Unlike the guiless variant, this can start a GUI application, which Qt requires before fonts are
// used.
QTEST_MAIN(TestEtiquettes)
#include "tst_Etiquettes.moc"
