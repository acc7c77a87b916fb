// The report layer: templates laid out over data trees, written to real PDF files
// and read back with poppler's tools.
#include "LectureDocuments.h"

#include "app/reports/Frm_Apercu.h"
#include "app/reports/Rapport.h"
#include "core/reports/RapportCodeBarre.h"
#include "core/platform/Horloge.h"

#include <QBuffer>
#include <QPrintPreviewWidget>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest>

using namespace Rapport;
using namespace LectureDocuments;

namespace {

// Loads a template from the modeles folder of the test data under the given title. A missing file
// ends the whole run through qFatal: QVERIFY returns without a value, so it cannot be used in a
// function that has to return a report.
std::unique_ptr<TRapport> Charge(const QString &titre, const QString &fichier)
{
    // QFINDTESTDATA gives an empty string when it finds nothing, and open() then fails, so a wrong
    // file name ends in the qFatal below.
    QFile f(QFINDTESTDATA(QStringLiteral("modeles/") + fichier));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("modèle %s introuvable", qPrintable(fichier));
    // The QFile is destroyed when this function returns, so the constructor has to read the whole
    // template before it finishes.
    return std::make_unique<TRapport>(titre, f);
}

// Finds the text or rich-text element with this name, rang counting from 0 in the order the
// elements were laid out. The pointer leads into page.Elements and lives no longer than the page.
// The result is nullptr when there are too few matches, so callers test it or go through TexteDe.
const TElement *Element(const TPagePosee &page, const QString &nom, int rang = 0)
{
    // rang-- has to stay last in the condition: it then counts down for matching elements alone,
    // and a frame or bar of the same name is skipped. With rang 1, the first match compares 1 with
    // 0 and leaves 0, and the second match is returned.
    for (const TElement &e : page.Elements)
        if (e.Nom == nom && (e.Type == TTypeElement::Texte || e.Type == TTypeElement::Document) && rang-- == 0)
            return &e;
    return nullptr;
}

// Text of an element for comparisons. A missing element gives "<absent>", which a failed QCOMPARE
// shows as something other than an element whose text is empty.
QString TexteDe(const TPagePosee &page, const QString &nom, int rang = 0)
{
    const TElement *e = Element(page, nom, rang);
    return e ? e->Texte : QStringLiteral("<absent>");
}

// Adds one pupil as a root of the tree, with a child per category and a grandchild per line. Line
// i costs i,00, so n lines add up to n * (n + 1) / 2 and the tests can work out every total by
// hand: 3 Garderies and 2 Repas give 6 + 3 = 9,00.
TNoeudRapport *Eleve(TArbreRapport &arbre, const QString &nom, const QString &classe,
                     const QList<std::pair<QString, int>> &categories)
{
    TNoeudRapport *e = arbre.AjouteRacine(nom);
    e->FixeValeur(QStringLiteral("NomEleve"), nom);
    e->FixeValeur(QStringLiteral("PrenomEleve"), QStringLiteral("Léa"));
    e->FixeValeur(QStringLiteral("Classe"), classe);
    int total = 0;
    for (const auto &[categorie, lignes] : categories) {
        TNoeudRapport *c = e->Ajoute(categorie);
        c->FixeValeur(QStringLiteral("TypeFrais"), categorie);
        for (int i = 1; i <= lignes; ++i) {
            // Lines are added without a node name; their text is found through NomService and
            // Total.
            TNoeudRapport *l = c->Ajoute(QString());
            l->FixeValeur(QStringLiteral("NomService"), categorie + QStringLiteral(" ligne ") + QString::number(i));
            l->FixeValeur(QStringLiteral("Total"), QStringLiteral("%1,00").arg(i));
        }
        // Stored as finished text, because the tree holds strings: the subtotal is worked out here
        // and not by the report.
        c->FixeValeur(QStringLiteral("TotalFrais"), QStringLiteral("%1,00").arg(lignes * (lignes + 1) / 2));
        total += lignes * (lignes + 1) / 2;
    }
    // Set on the pupil: the footer after its categories finds it through the parent.
    e->FixeValeur(QStringLiteral("TotalGeneral"), QStringLiteral("%1,00").arg(total));
    return e;
}

} // namespace

// Test class run by Qt Test, which calls the private slots in the order they are declared and
// repeats a slot for each row of its _data twin. Each test builds its own template, tree and
// report; what they share is the temporary folder and the clock fixed in initTestCase.
class tst_Rapport : public QObject
{
    Q_OBJECT
private:
    // Holds the PDFs of the whole run and is deleted with the object, so each test that writes one
    // gives it a name of its own.
    QTemporaryDir m_dossier;
    // Builds the path and nothing else; the file exists once a test has exported to it.
    QString Pdf(const QString &nom) const { return m_dossier.filePath(nom + QStringLiteral(".pdf")); }

private slots:
    // Runs before the tests. When a check fails here, Qt Test runs none of them, so the tests can
    // count on a valid folder and a fixed clock.
    void initTestCase()
    {
        QVERIFY(m_dossier.isValid());
        // SCOLARO_GARDE_PDF=1 keeps the written documents to look at them.
        if (qEnvironmentVariableIsSet("SCOLARO_GARDE_PDF")) {
            m_dossier.setAutoRemove(false);
            qInfo("Documents : %s", qPrintable(m_dossier.path()));
        }
        // Fixes the instant that modeTable and colonnesEtPages expect to read on paper as
        // 03/10/2016 14:05:09.
        Horloge::Fixe(QDateTime(QDate(2016, 10, 3), QTime(14, 5, 9)));
    }
    // Replaces the instant fixed by initTestCase with a null date-time, so it does not stay in
    // force after the tests.
    void cleanupTestCase() { Horloge::Fixe(QDateTime()); }

    // Master, detail and sub-detail bands with a page footer that names the pupil of
    // its page, a header repeated on a new page, group footers and [TotalPages#].
    void maitreDetailSousDetail()
    {
        auto rapport = Charge(QStringLiteral("Relevé des frais"), QStringLiteral("MaitreDetail.xml"));
        TArbreRapport arbre;
        Eleve(arbre, QStringLiteral("Alpha"), QStringLiteral("1A"), {{QStringLiteral("Garderies"), 3}, {QStringLiteral("Repas"), 2}});
        Eleve(arbre, QStringLiteral("Bravo"), QStringLiteral("2B"), {{QStringLiteral("Etudes"), 60}});
        Eleve(arbre, QStringLiteral("Charlie"), QStringLiteral("3C"), {{QStringLiteral("Repas"), 1}});
        // If the tree's value won, the footer of Alpha's page would read "Page 1 / 99" and the
        // check on "Page 1 / 4" below would fail.
        arbre.Racine(0)->FixeValeur(QStringLiteral("TotalPages#"), QStringLiteral("99")); // the engine's, never the tree's
        rapport->ChargeArbre(arbre);
        rapport->FixeProprietesPdf(QStringLiteral("Ecole Saint-Joseph"), QStringLiteral("Relevé octobre 2016"));
        const QString pdf = Pdf(QStringLiteral("maitre"));
        // ExportePdf returns an error text, and an empty one means the file was written. Comparing
        // with QString() shows the message itself on failure.
        QCOMPARE(rapport->ExportePdf(pdf), QString());

        // The laid-out document is checked next to the file: positions are read from doc, while
        // texts and properties are read back from the PDF.
        const TDocumentPose &doc = rapport->Prepare();
        // Alpha and Charlie take one page each and Bravo two: his 60 lines, 5 mm apart, need 300
        // mm, more than the height of an A4 sheet.
        QCOMPARE(int(doc.Pages.size()), 4);
        QCOMPARE(Info(pdf, QStringLiteral("Pages")), QStringLiteral("4"));
        // The pupil expected in the footer of each page in turn. Bravo stands twice, since his
        // second page must still carry his name.
        const QStringList pieds = {QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Bravo"), QStringLiteral("Charlie")};
        // Pages of the PDF count from 1 while pieds and doc.Pages count from 0, hence p - 1.
        for (int p = 1; p <= 4; ++p) {
            const QString texte = TextePage(pdf, p);
            QVERIFY2(texte.contains(QStringLiteral("Pied : %1 Léa").arg(pieds[p - 1])), qPrintable(texte));
            QVERIFY2(texte.contains(QStringLiteral("Page %1 / 4").arg(p)), qPrintable(texte));
            QVERIFY(texte.contains(QStringLiteral("Relevé des frais")));
        }
        const QString p1 = TextePage(pdf, 1);
        // Alpha's figures follow from Eleve: 1 + 2 + 3 = 6 for Garderies, 1 + 2 = 3 for Repas and
        // 9 in all. Bravo must be absent, as each pupil starts a page.
        QVERIFY(p1.contains(QStringLiteral("Élève : Alpha Léa")));
        QVERIFY(p1.contains(QStringLiteral("Sous-total 6,00 €")));
        QVERIFY(p1.contains(QStringLiteral("Sous-total 3,00 €")));
        QVERIFY(p1.contains(QStringLiteral("Total général : 9,00 €")));
        QVERIFY(!p1.contains(QStringLiteral("Bravo")));
        // The second page of Bravo starts with the repeated header of its lines.
        const TPagePosee &p3 = doc.Pages[2];
        // The header names its category through a field, so on the repeated copy it must still
        // resolve to the category of the lines that follow.
        QCOMPARE(TexteDe(p3, QStringLiteral("EnteteDescription")), QStringLiteral("Description (Etudes)"));
        const TElement *entete = Element(p3, QStringLiteral("EnteteDescription"));
        const TElement *premiere = Element(p3, QStringLiteral("Ligne"));
        // Element returns nullptr when nothing matches, and QVERIFY leaves the test before the
        // positions below are read through the pointers.
        QVERIFY(entete && premiere);
        QVERIFY(entete->Rect.top() < premiere->Rect.top());
        QCOMPARE(entete->Rect.top(), 10.0 + 12.0); // margin + page header
        // 60 * 61 / 2 = 1830, printed as the tree holds it, without a thousands separator. It
        // stands on Bravo's second page, where his lines end.
        QVERIFY(TextePage(pdf, 3).contains(QStringLiteral("Total général : 1830,00 €")));
        // The closing text belongs to the end of the document and must not follow each pupil, so
        // page 3 is checked for its absence.
        QVERIFY(TextePage(pdf, 4).contains(QStringLiteral("Fin du document")));
        QVERIFY(!TextePage(pdf, 3).contains(QStringLiteral("Fin du document")));
        // Lines follow each other band by band.
        const TElement *l1 = Element(doc.Pages[0], QStringLiteral("Ligne"), 0);
        const TElement *l2 = Element(doc.Pages[0], QStringLiteral("Ligne"), 1);
        // Positions are in millimetres. QCOMPARE compares doubles with a small relative tolerance,
        // so sums of decimal sizes need no rounding here.
        QCOMPARE(l2->Rect.top() - l1->Rect.top(), 5.0);
        // Positions are counted from the sheet's corner: the 10 mm margin plus the object's 5 mm
        // offset.
        QCOMPARE(l1->Rect.left(), 10.0 + 5.0);

        // The title is the one given to the constructor through Charge; author and subject come
        // from FixeProprietesPdf.
        QCOMPARE(Info(pdf, QStringLiteral("Title")), QStringLiteral("Relevé des frais"));
        QCOMPARE(Info(pdf, QStringLiteral("Author")), QStringLiteral("Ecole Saint-Joseph"));
        QCOMPARE(Info(pdf, QStringLiteral("Subject")), QStringLiteral("Relevé octobre 2016"));
        // A PDF keeps its properties in the document information and again in an XMP packet. The
        // -meta option prints the packet, so both places are checked.
        const QString xmp = Outil(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf});
        QVERIFY(xmp.contains(QStringLiteral("Ecole Saint-Joseph")));
        QVERIFY(xmp.contains(QStringLiteral("Relevé octobre 2016")));
    }

    // Look-up rules of a field name.
    void recherche()
    {
        // The look-up is tested on the data alone, without template or layout. The tree is one
        // chain, class, pupil, line, with a different name set at each level.
        TDonneesRapport d;
        TNoeudRapport *classe = d.Arbre().AjouteRacine(QStringLiteral("1A"));
        classe->FixeValeur(QStringLiteral("Classe"), QStringLiteral("1A"));
        TNoeudRapport *eleve = classe->Ajoute(QStringLiteral("Alpha"));
        eleve->FixeValeur(QStringLiteral("NomEleve"), QStringLiteral("Alpha"));
        TNoeudRapport *ligne = eleve->Ajoute(QString());
        ligne->FixeValeur(QStringLiteral("Total"), QStringLiteral("4,00"));
        // Looks a name up as seen from node n. d is captured by reference, so the variables set
        // further down change what later calls return.
        auto v = [&](const TNoeudRapport *n, const QString &nom) { return d.Valeur(nom, TContexteValeur{n}); };
        QCOMPARE(v(eleve, QStringLiteral("Classe")), QStringLiteral("1A"));      // parent
        QCOMPARE(v(classe, QStringLiteral("NomEleve")), QStringLiteral("Alpha")); // first child
        QCOMPARE(v(classe, QStringLiteral("Total")), QStringLiteral("4,00"));     // first grandchild
        QCOMPARE(v(ligne, QStringLiteral("Classe")), QStringLiteral("1A"));       // grandparent
        // A name found neither above nor below nor among the variables gives an empty string, with
        // no error.
        QCOMPARE(v(eleve, QStringLiteral("Inconnu")), QString());
        d.FixeVariable(QStringLiteral("Classe"), QStringLiteral("variable"));
        QCOMPARE(v(eleve, QStringLiteral("Classe")), QStringLiteral("variable")); // the variable wins
        // An empty value takes the variable away, so the tree's value shows again. Were it kept as
        // an empty variable, it would hide the tree and the next check would read nothing.
        d.FixeVariable(QStringLiteral("Classe"), QString());
        QCOMPARE(v(eleve, QStringLiteral("Classe")), QStringLiteral("1A"));
        eleve->FixeValeur(QStringLiteral("NomEleve"), QString()); // an empty value removes the name
        // NomEleve was the one value set on this node, so removing it brings the count from 1 to
        // 0.
        QCOMPARE(eleve->Valeurs().Nombre(), 0);
    }

    // Fields, variables, conditions, markup and computed values match their
    // names without case; a name that finds nothing prints empty and is listed.
    void nomsSansCasse()
    {
        // The buffer is handed over unopened, while Charge hands over an open file, so the
        // constructor has to cope with both.
        QBuffer modele;
        // Each object tries one use of a name in another case than the data: a variable, a field,
        // a markup field, a value computed by a hook, and two conditions, one on presence and one
        // on equality.
        modele.setData(R"(<report name="N"><page margins="10">
            <band type="title" height="5"><text name="Ecole" x="0" y="0" w="190" h="5">[ECOLE] [nomrapport]</text></band>
            <data name="MasterData1" height="20" hook="Calcul">
              <text name="Nom" x="0" y="0" w="100" h="5">[nomeleve] [CLASSE] [Inconnu]</text>
              <text name="Solde" x="0" y="5" w="100" h="5" html="true" markup="solde">[SOLDE]</text>
              <text name="Calcule" x="0" y="10" w="100" h="5">[mytotal]</text>
              <text name="Tel" x="0" y="15" w="100" h="5" visibleIf="telephone">Tél. [TELEPHONE]</text>
              <text name="Alpha" x="100" y="0" w="90" h="5" visibleIf="NOMELEVE=Alpha">premier [autre_inconnu]</text>
            </data></page></report>)");
        TRapport rapport(QStringLiteral("Liste"), modele);
        rapport.FixeVariable(QStringLiteral("Ecole"), QStringLiteral("Saint-Joseph"));
        TArbreRapport arbre;
        TNoeudRapport *classe = arbre.AjouteRacine(QStringLiteral("1A"));
        classe->FixeValeur(QStringLiteral("NomEleve"), QStringLiteral("Alpha"));
        classe->FixeValeur(QStringLiteral("Solde"), QStringLiteral("<b>4,00</b>"));
        // Classe is set on a child and not on the class node itself, so [CLASSE] is found by going
        // down to the first child.
        classe->Ajoute(QString())->FixeValeur(QStringLiteral("Classe"), QStringLiteral("1A"));
        TNoeudRapport *b = arbre.AjouteRacine(QStringLiteral("1B"));
        b->FixeValeur(QStringLiteral("NomEleve"), QStringLiteral("Bravo"));
        b->FixeValeur(QStringLiteral("Telephone"), QStringLiteral("02 123"));
        // Set again under another case: one entry, the last value.
        b->FixeValeur(QStringLiteral("NOMELEVE"), QStringLiteral("Bravo bis"));
        // NomEleve and Telephone: the second spelling replaced the value and added no entry.
        QCOMPARE(b->Valeurs().Nombre(), 2);
        rapport.ChargeArbre(arbre);
        // The hook is tied to the band by the name "Calcul" and has to be registered before
        // Prepare. It runs for each record, reading one field and setting MyTotal, which the band
        // then prints through [mytotal].
        rapport.AjouteHook(QStringLiteral("Calcul"), [](TContexteHook &h) {
            h.FixeValeur(QStringLiteral("MyTotal"), QStringLiteral("total ") + h.Valeur(QStringLiteral("nomELEVE")));
        });
        const TDocumentPose &doc = rapport.Prepare();
        const TPagePosee &page = doc.Pages.at(0);
        // [nomrapport] gives the title passed to the constructor, "Liste", and not the name "N"
        // written in the template.
        QCOMPARE(TexteDe(page, QStringLiteral("Ecole")), QStringLiteral("Saint-Joseph Liste"));
        // The blanks between fields belong to the template and stay when a field is empty: one
        // trailing blank here, two for Bravo, who has neither Classe nor Inconnu.
        QCOMPARE(TexteDe(page, QStringLiteral("Nom")), QStringLiteral("Alpha 1A "));
        QCOMPARE(TexteDe(page, QStringLiteral("Nom"), 1), QStringLiteral("Bravo bis  "));
        QCOMPARE(TexteDe(page, QStringLiteral("Solde")), QStringLiteral("4,00")); // markup kept: bold, no tags shown
        QCOMPARE(TexteDe(page, QStringLiteral("Calcule")), QStringLiteral("total Alpha"));
        QCOMPARE(TexteDe(page, QStringLiteral("Calcule"), 1), QStringLiteral("total Bravo bis"));
        // Alpha has no telephone, so the condition drops the object and nothing is laid out for
        // it. Rank 0 is therefore Bravo's.
        QCOMPARE(TexteDe(page, QStringLiteral("Tel")), QStringLiteral("Tél. 02 123"));
        QCOMPARE(TexteDe(page, QStringLiteral("Alpha")), QStringLiteral("premier "));
        QCOMPARE(TexteDe(page, QStringLiteral("Alpha"), 1), QStringLiteral("<absent>"));
        // Solde and Classe are empty for Bravo but found for Alpha: not listed.
        QCOMPARE(doc.NomsInconnus, (QStringList{QStringLiteral("autre_inconnu"), QStringLiteral("Inconnu")}));
    }

    // An HTML memo: the template's subset renders, an outside value prints as
    // typed, a field marked as markup keeps its tags.
    void memoHtml()
    {
        auto rapport = Charge(QStringLiteral("Memo"), QStringLiteral("Memo.xml"));
        TArbreRapport arbre;
        TNoeudRapport *e = arbre.AjouteRacine(QStringLiteral("x"));
        // The remark holds tags outside the subset, a bare ampersand and a <b> that the subset
        // does accept, so it shows whether an outside value is escaped before the memo is read as
        // HTML.
        const QString remarque = QStringLiteral("<script>alert(\"x\")</script> & Cie <b>non</b>");
        e->FixeValeur(QStringLiteral("Remarque"), remarque);
        // These two values bring their own tags, which the Solde object must render as formats,
        // unlike the remark.
        e->FixeValeur(QStringLiteral("TitreTotal"), QStringLiteral("<b>SOLDE</b>"));
        e->FixeValeur(QStringLiteral("TotalFrais"), QStringLiteral("<i>12,50</i>"));
        e->FixeValeur(QStringLiteral("NomEleve"), QStringLiteral("Dupont <Jean>"));
        e->FixeValeur(QStringLiteral("Montant"), QStringLiteral("150,00"));
        rapport->ChargeArbre(arbre);
        const QString pdf = Pdf(QStringLiteral("memo"));
        QCOMPARE(rapport->ExportePdf(pdf), QString());
        // page refers into what Prepare returns, so Prepare has to hand out a reference to a
        // document kept by the report. A document returned by value would be gone at the end of
        // this line.
        const TPagePosee &page = rapport->Prepare().Pages.at(0);

        // Texte is the plain text after rendering. The remark shows its tags as typed, the
        // template's <p>, which lies outside the subset, is printed as text, and "gras rouge" has
        // lost its tags to formatting.
        QCOMPARE(TexteDe(page, QStringLiteral("Memo")),
                 QStringLiteral("Remarque : ") + remarque + QStringLiteral(" <p>garde</p> gras rouge"));
        QCOMPARE(TexteDe(page, QStringLiteral("Solde")), QStringLiteral("SOLDE  12,50 €"));
        QCOMPARE(TexteDe(page, QStringLiteral("Sous")), QStringLiteral("Plain: ") + remarque);
        // The <Jean> in the name must survive as text, and the line break of the letter comes back
        // as a newline in Texte.
        QCOMPARE(TexteDe(page, QStringLiteral("Lettre")),
                 QStringLiteral("Chers parents de Dupont <Jean>,\nVeuillez verser 150,00 €."));
        // Formats: "gras" bold and "rouge" red in the memo; SOLDE bold, 12,50 italic.
        auto format = [](const TElement *el, const QString &mot) {
            // Goes through the blocks and then the fragments of the rich text; a fragment is a run
            // of characters sharing one format. The word must lie inside a single fragment to be
            // found, and the first one holding it decides.
            for (QTextBlock b = el->Document->begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    if (it.fragment().text().contains(mot))
                        return it.fragment().charFormat();
            // A word that is not found gives a default format, neither bold nor italic nor
            // coloured, so the checks that expect a format fail.
            return QTextCharFormat();
        };
        const TElement *memo = Element(page, QStringLiteral("Memo"));
        QVERIFY(format(memo, QStringLiteral("gras")).font().bold());
        QCOMPARE(format(memo, QStringLiteral("rouge")).foreground().color(), QColor(255, 0, 0));
        // "non" stands between <b> tags in the remark, which is outside data: they must print and
        // not act.
        QVERIFY(!format(memo, QStringLiteral("non")).font().bold());
        const TElement *solde = Element(page, QStringLiteral("Solde"));
        QVERIFY(format(solde, QStringLiteral("SOLDE")).font().bold());
        QVERIFY(format(solde, QStringLiteral("12,50")).font().italic());

        const QString texte = TextePage(pdf, 1);
        QVERIFY2(texte.contains(QStringLiteral("<script>alert(\"x\")</script> & Cie <b>non</b>")), qPrintable(texte));
        // The laid-out text has two blanks between SOLDE and the amount, but the text read back
        // from the PDF is expected with one.
        QVERIFY(texte.contains(QStringLiteral("SOLDE 12,50 €")));
        QVERIFY(texte.contains(QStringLiteral("Chers parents de Dupont <Jean>,")));
    }

    // Rows for sousEnsembleHtml, an input and the exact HTML expected from it. Tags of the subset
    // come out in one normal form, and whatever else looks like a tag is escaped so that it
    // prints.
    void sousEnsembleHtml_data()
    {
        QTest::addColumn<QString>("entree");
        QTest::addColumn<QString>("sortie");
        QTest::newRow("gras") << "<b>a</b>" << "<b>a</b>";
        // Tag names are accepted in capitals and written out in lower case.
        QTest::newRow("majuscules") << "<B>a</B><BR>" << "<b>a</b><br>";
        QTest::newRow("couleur") << "<font color=\"#008000\">v</font>" << "<font color=\"#008000\">v</font>";
        // An unquoted colour name is turned into its quoted hexadecimal form, so red becomes
        // "#ff0000".
        QTest::newRow("couleur nommée") << "<font color=red>v</font>" << "<font color=\"#ff0000\">v</font>";
        QTest::newRow("autre balise") << "<p>x</p>" << "&lt;p&gt;x&lt;/p&gt;";
        // A refused attribute makes the whole tag print as text; it is not dropped with the <b>
        // kept.
        QTest::newRow("attribut refusé") << "<b onclick=x>y" << "&lt;b onclick=x&gt;y";
        QTest::newRow("image") << "<img src=x>" << "&lt;img src=x&gt;";
        // A bare ampersand is escaped, while entities already written stay as they are. Escaping
        // them again would print "&amp;" on paper.
        QTest::newRow("esperluette") << "A & B &amp; &lt;" << "A &amp; B &amp; &lt;";
        // HTML treats a newline as a blank, so it has to become <br> for the line break to show.
        QTest::newRow("saut") << "a\nb" << "a<br>b";
    }
    void sousEnsembleHtml()
    {
        QFETCH(QString, entree);
        QFETCH(QString, sortie);
        QCOMPARE(TMiseEnPage::HtmlSousEnsemble(entree), sortie);
    }

    // The badge: the barcode of the pupil number decodes back with the published
    // bar patterns; TypeCodeBar chooses the symbology.
    void codeBarre_data()
    {
        // type is the value given to TypeCodeBar, nom the barcode object that must be the one laid
        // out, and attendu the decoded text with its start and stop characters.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("codabar") << "1" << "Codabar" << QString(QChar(CodeBarre::CodabarDebut)) + "201512345" + QChar(CodeBarre::CodabarFin);
        // Code 39 frames its data with an asterisk at each end, and the decoder returns them too.
        QTest::newRow("code39") << "2" << "Code39" << "*201512345*";
        // With an empty type the badge must still carry a barcode, and it is the Codabar one.
        QTest::newRow("neither: codabar") << "" << "Codabar" << QString(QChar(CodeBarre::CodabarDebut)) + "201512345" + QChar(CodeBarre::CodabarFin);
    }
    void codeBarre()
    {
        QFETCH(QString, type);
        QFETCH(QString, nom);
        QFETCH(QString, attendu);
        auto rapport = TRapport::DepuisRessource(QStringLiteral("Badge d'identification"), QStringLiteral("Badge"));
        TArbreRapport arbre;
        TNoeudRapport *e = arbre.AjouteRacine(QStringLiteral("Alpha"));
        e->FixeValeur(QStringLiteral("NomEleve"), QStringLiteral("ALPHA"));
        e->FixeValeur(QStringLiteral("PrenomEleve"), QStringLiteral("Léa"));
        e->FixeValeur(QStringLiteral("Classe"), QStringLiteral("1A"));
        e->FixeValeur(QStringLiteral("Matricule"), QStringLiteral("201512345"));
        rapport->ChargeArbre(arbre);
        // Set before Prepare, since the layout picks the barcode object from this variable.
        rapport->FixeVariable(QStringLiteral("TypeCodeBar"), type);
        const TDocumentPose &doc = rapport->Prepare();
        QCOMPARE(int(doc.Pages.size()), 1);
        const TPagePosee &page = doc.Pages[0];
        // Size in millimetres, width first, so a landscape page has its larger side in front.
        QCOMPARE(page.Taille, QSizeF(86, 55));
        QVERIFY(page.Paysage);
        const TElement *barres = nullptr;
        int nombre = 0;
        // Counts the barcodes as well as finding one: the badge offers two symbologies, and the
        // one not chosen must leave nothing on the page. The comma keeps both assignments under
        // the if without braces.
        for (const TElement &el : page.Elements)
            if (el.Type == TTypeElement::Barres)
                barres = &el, ++nombre;
        QCOMPARE(nombre, 1);
        QCOMPARE(barres->Nom, nom);
        // The laid-out bars are turned into a list of numbers and decoded by the reader of the
        // expected symbology. The test thus rests on what is drawn and not on the text that was
        // given to the encoder.
        const QList<int> motif = Elements(*barres);
        QCOMPARE(nom == QLatin1String("Code39") ? DecodeCode39(motif) : DecodeCodabar(motif), attendu);
        QVERIFY(page.Textes().contains(QStringLiteral("ALPHA Léa")));
        QVERIFY(!page.Textes().contains(QStringLiteral("1A"))); // the class line is hidden
        // Bars stay inside the object's box.
        QVERIFY(QRectF(5 + 8, 5 + 21, 60.01, 20).contains(barres->Rect));
        // The type becomes part of the file name, so the three rows write three files: badge1,
        // badge2 and badge.
        const QString pdf = Pdf(QStringLiteral("badge") + type);
        QCOMPARE(rapport->ExportePdf(pdf), QString());
        // pdfinfo gives the size in points, 72 to the inch: 86 mm * 72 / 25.4 is 243.8 and 55 mm
        // is 155.9, which round to 244 x 156.
        QVERIFY2(Info(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("244 x 156")), qPrintable(Info(pdf, QStringLiteral("Page size"))));
        QVERIFY(TextePage(pdf, 1).contains(QStringLiteral("201512345")));
    }

    // X is not in the Codabar alphabet. The encoder reports this in the symbol it returns, through
    // Valide and an error text, so a caller has to look at Valide before using the bars.
    void codeBarreRefuse()
    {
        const CodeBarre::TSymbole s = CodeBarre::Encode(QStringLiteral("codabar"), QStringLiteral("12X4"));
        QVERIFY(!s.Valide);
        QVERIFY(!s.Erreur.isEmpty());
    }

    // Single-character boxes of a transfer order, a tick box and a grid whose cells
    // are styled by their value.
    void cases()
    {
        auto rapport = Charge(QStringLiteral("Virement"), QStringLiteral("Virement.xml"));
        TArbreRapport arbre;
        TNoeudRapport *e = arbre.AjouteRacine(QStringLiteral("x"));
        const QString nom = QStringLiteral("ECOLE ST-JO");
        // The fields are numbered from 1 and the characters from 0. The name fills the first 11
        // boxes, its own space included, and the other 15 receive a blank.
        for (int i = 0; i < 26; ++i)
            e->FixeValeur(QStringLiteral("NOM%1").arg(i + 1), i < nom.size() ? nom.mid(i, 1) : QStringLiteral(" "));
        // Five blanks and five digits make one character for each of the ten EURO fields, so the
        // amount is aligned to the right.
        const QString montant = QStringLiteral("     15000");
        for (int i = 0; i < 10; ++i)
            e->FixeValeur(QStringLiteral("EURO%1").arg(i + 1), montant.mid(i, 1));
        // Given as one value of 20 characters, whereas NOM and EURO receive one field per box.
        e->FixeValeur(QStringLiteral("Communication"), QStringLiteral("+++120/0123/45678+++"));
        e->FixeValeur(QStringLiteral("Rembourse"), QStringLiteral("1"));
        e->FixeValeur(QStringLiteral("NomEleve"), QStringLiteral("Alpha"));
        e->FixeValeur(QStringLiteral("J1"), QStringLiteral("1"));
        e->FixeValeur(QStringLiteral("J2"), QStringLiteral("C"));
        rapport->ChargeArbre(arbre);
        const QString pdf = Pdf(QStringLiteral("virement"));
        QCOMPARE(rapport->ExportePdf(pdf), QString());
        const TPagePosee &page = rapport->Prepare().Pages.at(0);

        // Splits what was laid out under one object name into its frames and its texts, each list
        // in layout order. The pointers lead into page.
        auto casesDe = [&](const QString &objet) {
            QList<const TElement *> cadres, textes;
            for (const TElement &el : page.Elements)
                if (el.Nom == objet)
                    (el.Type == TTypeElement::Rectangle ? cadres : textes).append(&el);
            return std::make_pair(cadres, textes);
        };
        const auto [cadresNom, textesNom] = casesDe(QStringLiteral("NOM"));
        // Blank boxes are framed too: 26 frames for an 11-character name.
        QCOMPARE(cadresNom.size(), 26);
        for (int i = 0; i < 26; ++i) {
            // Boxes repeat every 5 mm and are 4.5 mm wide, which leaves a 0.5 mm gap: box 0 starts
            // at 10, box 1 at 15 and box 25 at 135.
            QCOMPARE(cadresNom[i]->Rect.left(), 10 + i * 5.0);
            QCOMPARE(cadresNom[i]->Rect.width(), 4.5);
        }
        QString lu;
        for (const TElement *t : textesNom) {
            lu += t->Texte;
            // Works back from position to box number. The S after the space lies in box 6, at 10 +
            // 6 * 5 = 40, which gives (40 - 10) / 5 = 6. Rounding absorbs a small inset of the
            // text inside its box.
            const int index = int(std::round((t->Rect.left() - 10) / 5.0));
            QCOMPARE(t->Texte, nom.mid(index, 1)); // each character in its own box
            // Origine is where the line of text starts; it has to fall between the left and right
            // edges of the box of the same index.
            QVERIFY(t->Lignes.at(0).Origine.x() > cadresNom[index]->Rect.left());
            QVERIFY(t->Lignes.at(0).Origine.x() < cadresNom[index]->Rect.right());
        }
        // The space is missing because a blank box gets a frame and no text element, so reading
        // the texts in a row joins the two words.
        QCOMPARE(lu, QStringLiteral("ECOLEST-JO"));
        const auto [cadresEuro, textesEuro] = casesDe(QStringLiteral("EURO"));
        QCOMPARE(cadresEuro.size(), 10);
        QCOMPARE(textesEuro.size(), 5);
        QCOMPARE(textesEuro.first()->Rect.left(), 10 + 5 * 5.0); // five blank boxes first
        const auto [cadresComm, textesComm] = casesDe(QStringLiteral("COMM"));
        // All 34 boxes are framed, and the 20 characters give 20 texts; the remaining 14 stay
        // blank.
        QCOMPARE(cadresComm.size(), 34);
        QCOMPARE(textesComm.size(), 20);
        // The tick box is crossed.
        int croix = 0;
        // Adds 1 for each line drawn under the name Rembourse, the condition being a bool. A
        // crossed box is made of two strokes.
        for (const TElement &el : page.Elements)
            croix += el.Nom == QLatin1String("Rembourse") && el.Type == TTypeElement::Ligne;
        QCOMPARE(croix, 2);
        // The grid: the cell whose value is "C" is painted grey, text included.
        QList<const TElement *> grille;
        for (const TElement &el : page.Elements)
            if (el.Nom == QLatin1String("Grille") && el.Type == TTypeElement::Rectangle)
                grille.append(&el);
        // Eight cells in layout order. Cell 4 is back at the left margin and one row of 5 mm below
        // the grid's top at 10 + 40, so the grid has two rows of four and cells 4 to 7 form the
        // second.
        QCOMPARE(grille.size(), 8);
        QCOMPARE(grille[4]->Rect, QRectF(10, 10 + 40 + 5, 30, 5));
        // An invalid QColor means that no fill was set. J1 and J2 differ only in their value, so
        // the grey has to come from that value.
        QVERIFY(!grille[5]->Fond.isValid());
        QCOMPARE(grille[6]->Fond, QColor(240, 240, 240));
        QCOMPARE(grille[1]->Fond, QColor(0xDD, 0xDD, 0xDD));
        const TElement *c = nullptr;
        for (const TElement &el : page.Elements)
            if (el.Nom == QLatin1String("Grille") && el.Texte == QLatin1String("C"))
                c = &el;
        QVERIFY(c);
        // The text has the very grey of its cell's fill, so the letter cannot be seen on paper
        // although it is still laid out.
        QCOMPARE(c->Couleur, QColor(240, 240, 240));

        QString texte = TextePage(pdf, 1);
        // Characters printed one per box lie apart, and the PDF reader may put blanks between
        // them. Removing the blanks makes the check independent of that spacing.
        texte.remove(QLatin1Char(' '));
        QVERIFY2(texte.contains(QStringLiteral("ECOLEST-JO")), qPrintable(texte));
        QVERIFY(texte.contains(QStringLiteral("15000")));
        QVERIFY(texte.contains(QStringLiteral("+++120/0123/45678+++")));
    }

    // Table mode: four columns give the reference column and three others; an
    // empty cell leaves the next value under its own title.
    void modeTable()
    {
        auto rapport = TRapport::DepuisRessource(QStringLiteral("Liste des impayés"), QStringLiteral("RepDynamicFromListviewPortrait"));
        QTableWidget liste(0, 4);
        liste.setHorizontalHeaderLabels({QStringLiteral("Nom de l'élève"), QStringLiteral("Classe"),
                                         QStringLiteral("Montant dû"), QStringLiteral("Remarque")});
        // Column widths on screen, in pixels. The report turns them into millimetres at 96 pixels
        // to the inch, so 200 pixels become 52.9 mm.
        const QList<int> largeurs = {200, 80, 90, 120};
        for (int c = 0; c < 4; ++c)
            liste.setColumnWidth(c, largeurs[c]);
        const QList<QStringList> lignes = {{"ALPHA Léa", "1A", "12,50", "rappel"}, {"BRAVO Tom", "", "", "payé"}};
        for (const QStringList &l : lignes) {
            const int r = liste.rowCount();
            liste.insertRow(r);
            // An empty cell gets no item at all, which leaves a null item in the table, as in a
            // list where nothing was ever filled in. ChargeListe has to cope with it.
            for (int c = 0; c < 4; ++c)
                if (!l[c].isEmpty())
                    liste.setItem(r, c, new QTableWidgetItem(l[c]));
        }
        rapport->ChargeListe(liste);
        rapport->FixeVariable(QStringLiteral("NomEcole"), QStringLiteral("Ecole Saint-Joseph"));
        rapport->FixeVariable(QStringLiteral("AnneeScolaire"), QStringLiteral("2016 - 2017"));
        // Each row of the list becomes one root of the tree.
        QCOMPARE(rapport->CompteRacines(), 2);
        // An empty cell reads as one blank and not as an empty string. In the tree an empty value
        // would remove the name, as recherche shows.
        QCOMPARE(rapport->DonneValeurColonne(rapport->Donnees().Arbre().Racine(1), 2), QStringLiteral(" "));
        const QString pdf = Pdf(QStringLiteral("table"));
        QCOMPARE(rapport->ExportePdf(pdf), QString());
        const TPagePosee &page = rapport->Prepare().Pages.at(0);
        // Finds an element by its exact text, since the tests here care about where a given cell
        // landed and not about the name of its object.
        auto element = [&](const QString &texte) -> const TElement * {
            for (const TElement &el : page.Elements)
                if (el.Type == TTypeElement::Texte && el.Texte == texte)
                    return &el;
            return nullptr;
        };
        // The literals are converted to QString as UTF-8, so the accented titles match.
        for (const char *t : {"Nom de l'élève", "Classe", "Montant dû", "Remarque", "ALPHA Léa", "payé", "rappel"})
            QVERIFY2(element(t), qPrintable(t));
        QCOMPARE(element("ALPHA Léa")->Rect.left(), element("Nom de l'élève")->Rect.left());
        QCOMPARE(element("12,50")->Rect.left(), element("Montant dû")->Rect.left());
        // BRAVO has nothing in the two middle columns. Were empty cells skipped, "payé" would
        // slide to the left under another title.
        QCOMPARE(element("payé")->Rect.left(), element("Remarque")->Rect.left());
        QCOMPARE(element("rappel")->Rect.left(), element("Remarque")->Rect.left());
        QVERIFY(element("payé")->Rect.top() > element("rappel")->Rect.top());
        // The first column is 200 pixels wide, and the second starts exactly that far to its
        // right: 200 * 25.4 / 96 mm.
        QCOMPARE(element("Classe")->Rect.left() - element("Nom de l'élève")->Rect.left(), 200 * 25.4 / 96);
        const QString texte = TextePage(pdf, 1);
        QVERIFY2(texte.contains(QStringLiteral("Liste des impayés")), qPrintable(texte));
        QVERIFY(texte.contains(QStringLiteral("Annee Scolaire 2016 - 2017")));
        // The date and time come from the clock fixed in initTestCase, down to the second.
        QVERIFY(texte.contains(QStringLiteral("Liste des impayés 03/10/2016 14:05:09")));
        QVERIFY(texte.contains(QStringLiteral("Page 1 / 1")));
    }

    // A column hidden in the list (width 0) takes no room and prints nothing.
    void modeTableColonneCachee()
    {
        auto rapport = TRapport::DepuisRessource(QStringLiteral("Liste"), QStringLiteral("RepDynamicFromListviewPortrait"));
        QTableWidget liste(2, 3);
        liste.setHorizontalHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Clé"), QStringLiteral("Classe")});
        liste.setColumnWidth(0, 200);
        liste.setColumnWidth(2, 80);
        // Qt reports a width of 0 for a hidden column, while its title and items are still there
        // to be read.
        liste.setColumnHidden(1, true);
        for (int r = 0; r < 2; ++r) {
            liste.setItem(r, 0, new QTableWidgetItem(QStringLiteral("ELEVE %1").arg(r)));
            // Stands for an internal key that users do not see in the list and that must not reach
            // the paper.
            liste.setItem(r, 1, new QTableWidgetItem(QStringLiteral("{8d2f-41aa-%1}").arg(r)));
            liste.setItem(r, 2, new QTableWidgetItem(QStringLiteral("1A")));
        }
        rapport->ChargeListe(liste);
        const TPagePosee &page = rapport->Prepare().Pages.at(0);
        QList<const TElement *> noms, classes;
        for (const TElement &el : page.Elements) {
            // Neither the cells nor the title of the hidden column may appear in any element of
            // the page.
            QVERIFY2(!el.Texte.contains(QLatin1String("8d2f")) && el.Texte != QLatin1String("Clé"), qPrintable(el.Texte));
            if (el.Texte.startsWith(QLatin1String("ELEVE")))
                noms.append(&el);
            if (el.Texte == QLatin1String("1A"))
                classes.append(&el);
        }
        QCOMPARE(noms.size(), 2);
        QCOMPARE(noms[1]->Rect.top() - noms[0]->Rect.top(), 5.0);
        // Classe starts right after Nom, 200 pixels further, as if Clé did not exist.
        QCOMPARE(classes[0]->Rect.left() - noms[0]->Rect.left(), 200 * 25.4 / 96);
    }

    // Page columns, keep together, a new page per class and a second template page
    // in another orientation.
    void colonnesEtPages()
    {
        auto rapport = Charge(QStringLiteral("Liste des élèves"), QStringLiteral("Colonnes.xml"));
        TArbreRapport arbre;
        for (const QString &classe : {QStringLiteral("1A"), QStringLiteral("2B")}) {
            TNoeudRapport *c = arbre.AjouteRacine(classe);
            c->FixeValeur(QStringLiteral("Classe"), classe);
            // 35 pupils overflow one page of 30 cells and leave five for a second page; the two of
            // 2B show that a new class does not go on in the free room.
            for (int i = 1; i <= (classe == QLatin1String("1A") ? 35 : 2); ++i)
                c->Ajoute(QString())->FixeValeur(QStringLiteral("NomEleve"), classe + QStringLiteral("-%1").arg(i));
        }
        rapport->ChargeArbre(arbre);
        // Ten cells take 250 of the 267 mm available and an eleventh would need 275, so the column
        // breaks after ten. Three columns make the 30 cells of a page.
        const TDocumentPose &doc = rapport->Prepare();
        // 1A: 10 cells of 25 mm per column (267 mm below the header), 30 on the first
        // page, the rest on the second; 2B on a new page.
        QCOMPARE(int(doc.Pages.size()), 4);
        auto cellule = [&](int page, int rang) { return Element(doc.Pages[page], QStringLiteral("Cellule"), rang); };
        // 20 mm from the top is the 10 mm margin plus a 10 mm header.
        QCOMPARE(cellule(0, 0)->Rect.topLeft(), QPointF(10, 20));
        QCOMPARE(cellule(0, 9)->Rect.topLeft(), QPointF(10, 20 + 9 * 25));
        // The eleventh cell goes to the top of the next column, 63.3 mm to the right, about a
        // third of the 190 mm between the margins.
        QCOMPARE(cellule(0, 10)->Rect.topLeft(), QPointF(10 + 63.3, 20));
        QCOMPARE(cellule(0, 20)->Rect.topLeft(), QPointF(10 + 2 * 63.3, 20));
        QCOMPARE(cellule(0, 29)->Texte, QStringLiteral("1A-30"));
        // Rank 30 would be a 31st cell on the first page; Element returns nullptr for it.
        QVERIFY(!cellule(0, 30));
        QCOMPARE(cellule(1, 0)->Texte, QStringLiteral("1A-31"));
        QCOMPARE(cellule(1, 0)->Rect.topLeft(), QPointF(10, 20));
        // The class is printed first on its continuation page as well, so a loose sheet can still
        // be told apart.
        QCOMPARE(doc.Pages[1].Textes().first(), QStringLiteral("1A"));
        QCOMPARE(doc.Pages[2].Textes().first(), QStringLiteral("2B"));
        QCOMPARE(cellule(2, 1)->Texte, QStringLiteral("2B-2"));
        // The last page comes from the template's second page, which has its own size and
        // orientation: 297 mm wide and 210 high.
        QVERIFY(doc.Pages[3].Paysage);
        QCOMPARE(doc.Pages[3].Taille, QSizeF(297, 210));
        QCOMPARE(TexteDe(doc.Pages[3], QStringLiteral("Recap")), QStringLiteral("Récapitulatif 03/10/2016 14:05:09"));
        const QString pdf = Pdf(QStringLiteral("colonnes"));
        QCOMPARE(rapport->ExportePdf(pdf), QString());
        QCOMPARE(Info(pdf, QStringLiteral("Pages")), QStringLiteral("4"));
        QVERIFY(TextePage(pdf, 4).contains(QStringLiteral("Récapitulatif")));
    }

    // Named hooks compute texts, hide bands and move objects.
    void hooks()
    {
        QBuffer modele;
        // Two kinds of hook are used: the one on the data band runs for the record, the one on the
        // text object can change that object through ObjetCourant.
        modele.setData(R"(<report name="H"><page margins="10">
            <data name="MasterData1" height="10" hook="Pied">
              <text name="Mode" x="0" y="0" w="190" h="5">[MyModePaiement]</text>
              <text name="Deplace" x="0" y="5" w="100" h="5" hook="Deplace">[NomEleve]</text>
            </data></page></report>)");
        TRapport rapport(QStringLiteral("H"), modele);
        TArbreRapport arbre;
        for (const char *n : {"A", "B", "C"}) {
            TNoeudRapport *e = arbre.AjouteRacine(QString());
            e->FixeValeur(QStringLiteral("NomEleve"), QString::fromLatin1(n));
            e->FixeValeur(QStringLiteral("TotalGeneral"), QStringLiteral("10,00"));
        }
        // B alone has a bank account, so B alone gets the payment sentence.
        arbre.Racine(1)->FixeValeur(QStringLiteral("CompteBanque"), QStringLiteral("BE12 3456"));
        rapport.ChargeArbre(arbre);
        rapport.AjouteHook(QStringLiteral("Pied"), [](TContexteHook &h) {
            // Hiding the band removes all its objects, so C leaves no text on the page.
            h.Visible = h.Valeur(QStringLiteral("NomEleve")) != QLatin1String("C");
            // The value is set for every record, with an empty text when there is no account. A
            // value set by a hook outlasts its band, as the page footer in
            // piedApresCalculDuSuivant shows, so the sentence of one pupil could otherwise appear
            // under another.
            h.FixeValeur(QStringLiteral("MyModePaiement"),
                         h.Valeur(QStringLiteral("CompteBanque")).isEmpty()
                             ? QString()
                             : QStringLiteral("Veuillez verser la somme de ") + h.Valeur(QStringLiteral("TotalGeneral"))
                                   + QStringLiteral(" € sur le numéro de compte suivant : ") + h.Valeur(QStringLiteral("CompteBanque")));
        });
        // The rectangle of the current object is relative to its band: moved to 50, it lands at 60
        // on the sheet once the margin is added. moveLeft keeps the width.
        rapport.AjouteHook(QStringLiteral("Deplace"), [](TContexteHook &h) { h.ObjetCourant->Rect.moveLeft(50); });
        const TPagePosee &page = rapport.Prepare().Pages.at(0);
        // A has no account and its first text is empty, so only the name is listed. C is absent
        // because its band is hidden.
        QCOMPARE(page.Textes(), QStringList({QStringLiteral("A"),
                                             QStringLiteral("Veuillez verser la somme de 10,00 € sur le numéro de compte suivant : BE12 3456"),
                                             QStringLiteral("B")}));
        QCOMPARE(Element(page, QStringLiteral("Deplace"))->Rect.left(), 60.0);
        // Margin 10, then the 10 mm band of A, then the object's own 5 mm: 25 mm from the top.
        QCOMPARE(Element(page, QStringLiteral("Deplace"), 1)->Rect.top(), 10.0 + 10 + 5);
    }

    // A text that stretches pushes the objects below it and its band grows.
    void etirement()
    {
        QBuffer modele;
        // Long may grow. Dessous lies under it and Cote beside it at the same height, so the two
        // show which objects are pushed and which stay.
        modele.setData(R"(<report name="E"><page margins="10">
            <data name="MasterData1" height="12">
              <text name="Long" x="0" y="0" w="40" h="5" stretch="true">[Texte]</text>
              <text name="Dessous" x="0" y="6" w="40" h="5">dessous</text>
              <text name="Cote" x="50" y="6" w="40" h="5">à côté</text>
            </data></page></report>)");
        TRapport rapport(QStringLiteral("E"), modele);
        TArbreRapport arbre;
        arbre.AjouteRacine(QString())->FixeValeur(QStringLiteral("Texte"), QStringLiteral("un texte bien trop long pour une seule ligne de quarante millimètres de large"));
        arbre.AjouteRacine(QString())->FixeValeur(QStringLiteral("Texte"), QStringLiteral("court"));
        rapport.ChargeArbre(arbre);
        const TPagePosee &page = rapport.Prepare().Pages.at(0);
        const TElement *long1 = Element(page, QStringLiteral("Long"));
        // How many lines the text takes depends on the font of the machine, so the test asks for
        // two or more and measures the growth instead of fixing it.
        QVERIFY(long1->Lignes.size() >= 2);
        const double croissance = long1->Rect.height() - 5;
        QVERIFY(croissance > 0);
        // An object under the stretched one moves down by the growth, keeping the 1 mm gap between
        // them.
        QCOMPARE(Element(page, QStringLiteral("Dessous"))->Rect.top(), 10 + 6 + croissance);
        QCOMPARE(Element(page, QStringLiteral("Cote"))->Rect.top(), 10 + 6.0);
        // The next record starts below the taller of the declared 12 mm and the pushed content,
        // whose bottom is 6 + 5 + growth. A growth of 5 mm gives 16 and puts the next record at
        // 26; a growth under 1 mm would leave the band at 12.
        QCOMPARE(Element(page, QStringLiteral("Long"), 1)->Rect.top(), 10 + std::max(12.0, 11 + croissance));
        for (const TLigneTexte &l : long1->Lignes)
            QVERIFY(l.Origine.y() < long1->Rect.bottom());
    }

    // Templates that must be refused, each with a piece of the message that leads to the mistake:
    // a line number, the offending attribute, or the name of the object.
    void modeleIllisible_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("message");
        // </page> arrives while the band is still open, and it stands on the fourth line of the
        // text.
        QTest::newRow("xml") << QByteArray("<report>\n<page>\n<band type=\"pageHeader\">\n</page>") << "ligne 4";
        QTest::newRow("nombre") << QByteArray("<report>\n<page margins=\"dix\"/></report>") << "margins=\"dix\"";
        QTest::newRow("objet") << QByteArray("<report><page>\n<data name=\"MasterData1\">\n<memo/></data></page></report>") << "<memo> inattendu";
        QTest::newRow("vide") << QByteArray("<report/>") << "aucune page";
        QTest::newRow("code") << QByteArray("<report><page><data name=\"M\"><barcode type=\"qr\"/></data></page></report>") << "\"qr\" inconnu";
        // One column width is declared but the row has two cells, so the second would have no
        // width.
        QTest::newRow("grille") << QByteArray("<report><page><data name=\"M\"><grid colWidths=\"5\"><row><cell/><cell/></row></grid></data></page></report>")
                                << "2 cellules pour 1 colonnes";
    }
    void modeleIllisible()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, message);
        // The buffer works directly on xml, which has to outlive it.
        QBuffer b(&xml);
        try {
            // The constructor reads the template and throws, so a report built from a bad template
            // does not come to exist.
            TRapport r(QStringLiteral("Facture"), b);
            // Reached when nothing was thrown; QFAIL marks the test as failed and returns from it.
            QFAIL("le modèle a été accepté");
        } catch (const ERapport &e) {
            // The message also has to quote the report's title, which tells the user which
            // document is concerned.
            QVERIFY2(e.Message().contains(QStringLiteral("\"Facture\"")), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
    }

    // A group kept together starts on a new page rather than being split.
    void garderEnsemble()
    {
        QBuffer modele;
        // One group is the 100 mm pupil band plus two details of 30 mm, 160 mm in all. Without
        // keepTogether, B's 100 mm band would still fit under A and its details would go over to
        // the next page.
        modele.setData(R"(<report name="G"><page margins="10">
            <data name="MasterData1" height="100" keepTogether="true">
              <text name="Eleve" x="0" y="0" w="100" h="5">[NomEleve]</text>
              <data name="DetailData1" height="30"><text name="Ligne" x="0" y="0" w="100" h="5">[NomService]</text></data>
            </data></page></report>)");
        TRapport rapport(QStringLiteral("G"), modele);
        TArbreRapport arbre;
        for (const char *n : {"A", "B", "C"}) {
            TNoeudRapport *e = arbre.AjouteRacine(QString());
            e->FixeValeur(QStringLiteral("NomEleve"), QString::fromLatin1(n));
            for (int i = 0; i < 2; ++i)
                e->Ajoute(QString())->FixeValeur(QStringLiteral("NomService"), QStringLiteral("%1%2").arg(n).arg(i));
        }
        rapport.ChargeArbre(arbre);
        // A takes 160 mm of 277; B (160) would cross the page end, so it moves whole.
        const TDocumentPose &doc = rapport.Prepare();
        // Two groups would need 320 mm, so each of the three pupils has a page.
        QCOMPARE(int(doc.Pages.size()), 3);
        QCOMPARE(doc.Pages[0].Textes(), QStringList({"A", "A0", "A1"}));
        QCOMPARE(doc.Pages[1].Textes(), QStringList({"B", "B0", "B1"}));
        // The moved group starts at the top margin, with nothing left over from the page before.
        QCOMPARE(Element(doc.Pages[1], QStringLiteral("Eleve"))->Rect.top(), 10.0);
    }

    // The preview shows every page of the document.
    void apercu()
    {
        auto rapport = Charge(QStringLiteral("Relevé des frais"), QStringLiteral("MaitreDetail.xml"));
        TArbreRapport arbre;
        Eleve(arbre, QStringLiteral("Alpha"), QStringLiteral("1A"), {{QStringLiteral("Garderies"), 3}});
        Eleve(arbre, QStringLiteral("Bravo"), QStringLiteral("2B"), {{QStringLiteral("Repas"), 2}});
        rapport->ChargeArbre(arbre);
        // The preview works on the laid-out document. The report is declared first and so is
        // destroyed after the window, whichever way the window keeps that document.
        TFrmApercu apercu(rapport->Prepare(), rapport->ProprietesPdf(), rapport->Titre());
        apercu.show();
        // Asks for the pages to be drawn now; otherwise the count below would depend on when the
        // event loop gets to it.
        apercu.Apercu()->updatePreview();
        // One page for each of the two pupils.
        QCOMPARE(apercu.Apercu()->pageCount(), 2);
    }

    // Printing the pages the user asked for: only those reach the device.
    void plageDePages()
    {
        auto rapport = Charge(QStringLiteral("Relevé des frais"), QStringLiteral("MaitreDetail.xml"));
        TArbreRapport arbre;
        for (const char *n : {"Alpha", "Bravo", "Charlie", "Delta"})
            Eleve(arbre, QString::fromLatin1(n), QStringLiteral("1A"), {{QStringLiteral("Repas"), 2}});
        rapport->ChargeArbre(arbre);
        const TDocumentPose &doc = rapport->Prepare();
        QCOMPARE(int(doc.Pages.size()), 4);
        const QString pdf = Pdf(QStringLiteral("plage"));
        {
            // The block ends the writer's life before the file is read, so pdfinfo finds a
            // finished document.
            QPdfWriter writer(pdf);
            // The bounds count from 1 and both are included: 2 to 3 prints Bravo and Charlie out
            // of four.
            QVERIFY(Imprime(doc, writer, 2, 3));
        }
        QCOMPARE(Info(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
        // The first page of the file is the second of the document; nothing blank is left for the
        // page that was skipped.
        QVERIFY(TextePage(pdf, 1).contains(QStringLiteral("Pied : Bravo")));
        QVERIFY(TextePage(pdf, 2).contains(QStringLiteral("Pied : Charlie")));
    }

    // A printer keeps the orientation of its first sheet while it prints (as Qt's
    // printers do): a landscape page after a portrait one is turned onto its sheet.
    void orientationsMelangees()
    {
        // Imitates such a printer on top of QPdfWriter, so the case can be tested without a
        // device.
        class TImprimanteFigee : public QPdfWriter
        {
        public:
            using QPdfWriter::QPdfWriter;
            // Accepts a layout until a painter is active on the device and answers false from then
            // on, which is how the printing code learns that the sheet did not turn.
            bool setPageLayout(const QPageLayout &l) override { return !paintingActive() && QPdfWriter::setPageLayout(l); }
        };
        auto rapport = Charge(QStringLiteral("Listes"), QStringLiteral("Colonnes.xml"));
        // Builds the data in the report's own tree instead of loading one with ChargeArbre.
        TNoeudRapport *c = rapport->Donnees().Arbre().AjouteRacine(QString());
        c->FixeValeur(QStringLiteral("Classe"), QStringLiteral("1A"));
        c->Ajoute(QString())->FixeValeur(QStringLiteral("NomEleve"), QStringLiteral("Alpha"));
        const TDocumentPose &doc = rapport->Prepare();
        // One portrait page for the class and the landscape summary after it.
        QCOMPARE(int(doc.Pages.size()), 2);
        QVERIFY(doc.Pages[1].Paysage);
        const QString pdf = Pdf(QStringLiteral("orientations"));
        {
            TImprimanteFigee imprimante(pdf);
            QVERIFY(Imprime(doc, imprimante));
        }
        // Reads page 2 alone, with -bbox giving the size of the page and the box of each word; the
        // final "-" sends the result to standard output.
        const QString bbox = Outil(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                                 QStringLiteral("2"), QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
        // The dot takes any one character in place of the accented letter.
        const QRegularExpression mot(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">R.capitulatif</word>"));
        const auto mp = page.match(bbox), mm = mot.match(bbox);
        // Both patterns have to match before their captures are read; the whole output is shown
        // otherwise.
        QVERIFY2(mp.hasMatch() && mm.hasMatch(), qPrintable(bbox));
        const double largeur = mp.captured(1).toDouble(), hauteur = mp.captured(2).toDouble();
        QVERIFY(largeur < hauteur); // the sheet stays portrait
        // The word lies on the sheet, running down it (taller than wide).
        const double x1 = mm.captured(1).toDouble(), y1 = mm.captured(2).toDouble(), x2 = mm.captured(3).toDouble(), y2 = mm.captured(4).toDouble();
        // A landscape page drawn without turning would be wider than the portrait sheet, and words
        // could fall outside it.
        QVERIFY2(x2 <= largeur && y2 <= hauteur && x1 >= 0 && y1 >= 0, qPrintable(mm.captured(0)));
        // A word printed across the sheet is wider than tall. The opposite shows that the page was
        // turned and not merely scaled down.
        QVERIFY2(y2 - y1 > x2 - x1, qPrintable(mm.captured(0)));
    }

    // A PDF that cannot be written says so, naming the file.
    void pdfImpossible()
    {
        auto rapport = Charge(QStringLiteral("Memo"), QStringLiteral("Memo.xml"));
        rapport->Donnees().Arbre().AjouteRacine(QString());
        // The folder "absent" is not created, so the file cannot be opened for writing.
        const QString chemin = m_dossier.filePath(QStringLiteral("absent/memo.pdf"));
        const QString erreur = rapport->ExportePdf(chemin);
        QVERIFY2(erreur.contains(chemin), qPrintable(erreur));
        // A failed export must leave no file behind that could be taken for the document.
        QVERIFY(!QFile::exists(chemin));
    }

    // A missing logo leaves its place blank; a present one is drawn in its box.
    void images()
    {
        // A folder of its own for the logo, away from the PDFs.
        QTemporaryDir dossier;
        // Twice as wide as high, so that fitting it into a square box shows whether the
        // proportions are kept.
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        QVERIFY(logo.save(dossier.filePath(QStringLiteral("logo.png"))));
        QByteArray xml = QStringLiteral("<report name=\"I\"><page><data name=\"MasterData1\" height=\"30\">"
                                        "<image name=\"MyLogo\" x=\"0\" y=\"0\" w=\"30\" h=\"30\" file=\"%1\"/>"
                                        "<image name=\"Absent\" x=\"40\" y=\"0\" w=\"30\" h=\"30\" file=\"absent.png\"/>"
                                        "</data></page></report>")
                             .arg(dossier.filePath(QStringLiteral("logo.png")))
                             .toUtf8();
        QBuffer b(&xml);
        TRapport r(QStringLiteral("I"), b);
        r.Donnees().Arbre().AjouteRacine(QString());
        const TPagePosee &page = r.Prepare().Pages.at(0);
        // The missing file adds no element at all, neither an empty frame nor an error.
        QCOMPARE(int(page.Elements.size()), 1);
        QCOMPARE(page.Elements[0].Nom, QStringLiteral("MyLogo"));
        // A 2:1 picture in a 30 mm square becomes 30 x 15, and the free 15 mm are split in two,
        // hence 7.5. The template gives no margins, so the 10 mm here are the default ones.
        QCOMPARE(page.Elements[0].Rect, QRectF(10, 10 + 7.5, 30, 15)); // aspect ratio kept, centred
        QVERIFY(r.ExportePdf(Pdf(QStringLiteral("images"))).isEmpty());
    }

    // A rich text is drawn in its frame, on its fill, grown with its text.
    void texteRicheCadre()
    {
        QBuffer modele;
        // CDATA keeps the <p> tags as text for the XML reader, so they reach the rich text instead
        // of being taken for template objects.
        modele.setData(R"(<report name="R"><page margins="10">
            <data name="MasterData1" height="30">
              <richtext name="Cadre1" x="0" y="0" w="60" h="9" frame="all" fill="lightgrey" stretch="true"><![CDATA[<p>[Texte]</p>]]></richtext>
            </data></page></report>)");
        TRapport rapport(QStringLiteral("R"), modele);
        rapport.Donnees().Arbre().AjouteRacine(QString())->FixeValeur(
            QStringLiteral("Texte"), QStringLiteral("La direction certifie que l'école est agréée, subventionnée et contrôlée par l'O.N.E. pour l'accueil des enfants"));
        const TPagePosee &page = rapport.Prepare().Pages.at(0);
        const TElement *cadre = nullptr, *texte = Element(page, QStringLiteral("Cadre1"));
        for (const TElement &e : page.Elements)
            if (e.Nom == QLatin1String("Cadre1") && e.Type == TTypeElement::Rectangle)
                cadre = &e;
        // The object gives two elements under one name, a rectangle and a document. Element leaves
        // out rectangles, so the frame is looked up separately.
        QVERIFY(cadre && texte);
        // "all" is spelled out as the four sides.
        QCOMPARE(cadre->Cadre, QStringLiteral("ltrb"));
        QCOMPARE(cadre->Fond, QColor::fromString(QStringLiteral("lightgrey")));
        // The frame has to follow the stretched text; with the declared 9 mm the last lines would
        // stand outside the fill.
        QCOMPARE(cadre->Rect, texte->Rect);
        QVERIFY(cadre->Rect.height() > 9);
    }

    // A long name on a badge keeps its second line, above the barcode.
    void badgeNomLong()
    {
        auto rapport = TRapport::DepuisRessource(QStringLiteral("Badge d'identification"), QStringLiteral("Badge"));
        TNoeudRapport *e = rapport->Donnees().Arbre().AjouteRacine(QString());
        // A surname long enough to fill the first line, which puts the second line at risk.
        e->FixeValeur(QStringLiteral("NomEleve"), QStringLiteral("VAN DEN BOSSCHE-LAMBERTINI"));
        e->FixeValeur(QStringLiteral("PrenomEleve"), QStringLiteral("Marie-Charlotte"));
        e->FixeValeur(QStringLiteral("Matricule"), QStringLiteral("20160123"));
        const TPagePosee &page = rapport->Prepare().Pages.at(0);
        const TElement *nom = Element(page, QStringLiteral("Nom"));
        QVERIFY(nom);
        // Exactly two lines, surname then first name: the surname must not wrap and push the first
        // name out.
        QCOMPARE(nom->Lignes.size(), 2);
        QCOMPARE(nom->Lignes.at(1).Texte, QStringLiteral("Marie-Charlotte"));
        // The baseline of the second line has to lie above the top of the bars, or the name would
        // be printed into them.
        for (const TElement &b : page.Elements)
            if (b.Type == TTypeElement::Barres)
                QVERIFY(nom->Lignes.at(1).Origine.y() < b.Rect.top());
    }

    // A record that no longer fits its page: the footer of that page still shows the
    // values the band hooks computed for the last record printed on it.
    void piedApresCalculDuSuivant()
    {
        QBuffer modele;
        // With 267 mm left above the footer, two records of 120 mm fit and the third does not. Its
        // hook may already have run when this is found out, which puts the footer's values at
        // stake.
        modele.setData(R"(<report name="P"><page margins="10">
            <data name="MasterData1" height="120" hook="Copie">
              <text name="Eleve" x="0" y="0" w="100" h="5">[NomEleve]</text>
            </data>
            <band type="pageFooter" height="10">
              <boxes name="COMM" x="0" y="0" h="5" count="3" field="MyCOMM"/>
              <text name="Pied" x="50" y="0" w="100" h="5">[MyNom]</text>
            </band></page></report>)");
        TRapport rapport(QStringLiteral("P"), modele);
        TArbreRapport arbre;
        for (const char *n : {"ABC", "DEF", "GHI"})
            arbre.AjouteRacine(QString())->FixeValeur(QStringLiteral("NomEleve"), QString::fromLatin1(n));
        rapport.ChargeArbre(arbre);
        // Copies the record into values that the page footer reads. MyCOMM1 to MyCOMM3 follow the
        // numbering from 1 that the boxes object expects for its field.
        rapport.AjouteHook(QStringLiteral("Copie"), [](TContexteHook &h) {
            const QString nom = h.Valeur(QStringLiteral("NomEleve"));
            h.FixeValeur(QStringLiteral("MyNom"), nom);
            for (int i = 0; i < 3; ++i)
                h.FixeValeur(QStringLiteral("MyCOMM%1").arg(i + 1), nom.mid(i, 1));
        });
        const TDocumentPose &doc = rapport.Prepare();
        QCOMPARE(int(doc.Pages.size()), 2);
        // Two records, then the footer of the page: its three boxes and its text all belong to
        // DEF, not to GHI, which moved to the next page.
        QCOMPARE(doc.Pages[0].Textes(), QStringList({"ABC", "DEF", "D", "E", "F", "DEF"}));
        QCOMPARE(doc.Pages[1].Textes(), QStringList({"GHI", "G", "H", "I", "GHI"}));
    }

    // The page count is known on the first page however a template or a hook asks for it.
    void totalPagesDemande_data()
    {
        // texte is the footer's content in the template; parHook tells whether a hook writes that
        // footer instead.
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("parHook");
        QTest::newRow("sans dièse") << QStringLiteral("[Page#] / [TotalPages]") << false;
        // The template itself does not mention the page count here. Only the hook asks for it
        // while the pages are being laid out.
        QTest::newRow("hook") << QStringLiteral("[Page#]") << true;
    }
    void totalPagesDemande()
    {
        QFETCH(QString, texte);
        QFETCH(bool, parHook);
        // Records of 200 mm leave no room for a second one, so three roots make three pages. The
        // hook attribute stays empty in the row that does without it.
        QByteArray xml = QStringLiteral("<report name=\"T\"><page margins=\"10\">"
                                        "<data name=\"MasterData1\" height=\"200\"><text x=\"0\" y=\"0\" w=\"10\" h=\"5\">[NomEleve]</text></data>"
                                        "<band type=\"pageFooter\" height=\"10\"><text name=\"Pied\" x=\"0\" y=\"0\" w=\"100\" h=\"5\" hook=\"%1\">%2</text></band>"
                                        "</page></report>")
                             .arg(parHook ? QStringLiteral("Total") : QString(), texte)
                             .toUtf8();
        QBuffer b(&xml);
        TRapport rapport(QStringLiteral("T"), b);
        for (int i = 0; i < 3; ++i)
            rapport.Donnees().Arbre().AjouteRacine(QString())->FixeValeur(QStringLiteral("NomEleve"), QStringLiteral("E%1").arg(i));
        // Registered in both rows but called only where the template names it. It overwrites the
        // object's text, so "[Page#]" is not what gets printed.
        rapport.AjouteHook(QStringLiteral("Total"), [](TContexteHook &h) {
            h.ObjetCourant->Texte = h.Valeur(QStringLiteral("Page#")) + QStringLiteral(" / ") + h.Valeur(QStringLiteral("TotalPages#"));
        });
        const TDocumentPose &doc = rapport.Prepare();
        QCOMPARE(int(doc.Pages.size()), 3);
        // The first page is the telling one: its total must already be 3 although two pages are
        // still to come.
        for (int p = 0; p < 3; ++p)
            QCOMPARE(TexteDe(doc.Pages[p], QStringLiteral("Pied")), QStringLiteral("%1 / 3").arg(p + 1));
    }

    // A text that does not stretch stays inside its frame: lines past its bottom are
    // not printed over what lies below.
    void texteDansSonCadre()
    {
        QBuffer modele;
        // The same kind of overlong text as in etirement, but without stretch: the object keeps
        // its 9 mm, which hold two lines, and Dessous starts 1 mm below.
        modele.setData(R"(<report name="C"><page margins="10">
            <data name="MasterData1" height="20">
              <text name="Remarque" x="0" y="0" w="40" h="9" frame="all">[Remarque]</text>
              <text name="Dessous" x="0" y="10" w="40" h="5">dessous</text>
            </data></page></report>)");
        TRapport rapport(QStringLiteral("C"), modele);
        rapport.Donnees().Arbre().AjouteRacine(QString())->FixeValeur(
            QStringLiteral("Remarque"), QStringLiteral("une remarque bien trop longue pour les deux lignes de quarante millimètres de ce cadre"));
        const TPagePosee &page = rapport.Prepare().Pages.at(0);
        const TElement *e = Element(page, QStringLiteral("Remarque"));
        QVERIFY(e);
        // The lines that do not fit are dropped, not squeezed in.
        QCOMPARE(e->Lignes.size(), 2);
        for (const TLigneTexte &l : e->Lignes)
            QVERIFY(l.Origine.y() < e->Rect.bottom());
        QVERIFY(e->Texte.startsWith(QStringLiteral("une remarque")));
        // Texte is cut along with the lines: "cadre", the last word of the remark, must be missing
        // from it.
        QVERIFY(!e->Texte.contains(QStringLiteral("cadre")));
    }

    // The file name a document proposes for its PDF: "/" and the characters
    // a file name cannot hold become "-", control characters blanks.
    void nomFichierPropose_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("propose");
        QTest::newRow("tel quel") << "Accueil extra scolaire Novembre 2025" << "Accueil extra scolaire Novembre 2025";
        QTest::newRow("barre") << "Facture 09/2025" << "Facture 09-2025";
        // Each slash becomes a dash and the dots stay, so the result is one file name and no
        // longer a path.
        QTest::newRow("chemin") << "../../etc/passwd" << "..-..-etc-passwd";
        QTest::newRow("réservés") << "a\\b:c*d?e\"f<g>h|i" << "a-b-c-d-e-f-g-h-i";
        // Tab and newline turn into blanks. The carriage return and the 0x7f at the end do too,
        // and are then trimmed, so the name ends with Joseph.
        QTest::newRow("contrôle") << QStringLiteral("École\tSaint\nJoseph\r") + QChar(0x7f) << "École Saint Joseph";
        QTest::newRow("blancs autour") << "  Relevé  " << "Relevé";
    }
    void nomFichierPropose()
    {
        QFETCH(QString, nom);
        QFETCH(QString, propose);
        // Checked twice: the function alone, then the name given to the report as its third
        // property.
        QCOMPARE(NomFichierPropre(nom), propose);
        auto rapport = Charge(QStringLiteral("Titre"), QStringLiteral("Memo.xml"));
        rapport->FixeProprietesPdf(QStringLiteral("Auteur"), QStringLiteral("Sujet"), nom);
        QCOMPARE(rapport->NomFichierPropose(), propose);
    }
};

// Creates the QApplication that the table widget and the preview window need. The moc file follows
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_Rapport)
#include "tst_Rapport.moc"
