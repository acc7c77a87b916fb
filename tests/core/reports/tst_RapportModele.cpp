// The template reader and the layout on their own, without the program's report
// window: the numbers a template may give, and the hooks a layout keeps.
#include "core/reports/RapportMiseEnPage.h"

#include <QBuffer>
#include <QtTest>

using namespace Rapport;

namespace {

std::shared_ptr<const TModeleRapport> Lit(QByteArray xml)
{
    QBuffer b(&xml);
    return TModeleRapport::Charge(b, QStringLiteral("Bulletin"));
}

// A template of one page whose one band, printed `lignes` times without a data
// source, calls the hook "Marque" and prints the field it computes.
const char *ModeleAvecHook = R"(<report name="H"><page margins="10">
    <data name="Lignes" height="10" rows="2" hook="Marque">
      <text name="T" x="0" y="0" w="50" h="5">[Vu]</text>
    </data></page></report>)";

} // namespace

class tst_RapportModele : public QObject
{
    Q_OBJECT
private slots:
    // Every number is checked before it becomes a count, an integer or a size: out
    // of range it is refused, the message naming the template and the attribute,
    // instead of an undefined conversion or a loop of minutes.
    void nombresHorsLimites_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("attendu");
        const auto dansBande = [](const char *objets) {
            return QByteArray("<report><page><data name=\"MasterData1\" height=\"10\">\n") + objets
                   + "\n</data></page></report>";
        };
        const auto grille = [&](const char *cellule) {
            return dansBande((QByteArray("<grid colWidths=\"5*31\"><row>") + cellule + "</row></grid>").constData());
        };
        QTest::newRow("cases 1e60") << dansBande("<boxes count=\"1e60\"/>") << "ligne 2 : l'attribut count=\"1e60\"";
        QTest::newRow("cases nan") << dansBande("<boxes count=\"nan\"/>") << "count=\"nan\" n'est pas un nombre";
        QTest::newRow("cases par milliards") << dansBande("<boxes count=\"2000000000\"/>") << "count=\"2000000000\"";
        QTest::newRow("cellules 1e12") << grille("<cell repeat=\"1e12\"/>") << "repeat=\"1e12\"";
        QTest::newRow("cellules par millions") << grille("<cell repeat=\"200000000\"/>") << "repeat=\"200000000\"";
        QTest::newRow("numéros au bout des entiers")
            << grille("<cell repeat=\"2\" from=\"2147483647\">{n}</cell>") << "from=\"2147483647\"";
        QTest::newRow("largeurs répétées sans fin")
            << dansBande("<grid colWidths=\"5*2000000000\"/>") << "colWidths=\"5*2000000000\"";
        QTest::newRow("largeur infinie") << dansBande("<grid colWidths=\"inf\"/>") << "colWidths=\"inf\"";
        QTest::newRow("enregistrements 1e12")
            << QByteArray("<report><page>\n<data name=\"L\" rows=\"1e12\"/></page></report>") << "rows=\"1e12\"";
        QTest::newRow("enregistrements par millions")
            << QByteArray("<report><page>\n<data name=\"L\" rows=\"100000000\"/></page></report>") << "rows=\"100000000\"";
        QTest::newRow("colonnes 1e12") << QByteArray("<report>\n<page columns=\"1e12\"/></report>") << "columns=\"1e12\"";
        QTest::newRow("police 1e30") << dansBande("<text size=\"1e30\">x</text>") << "size=\"1e30\"";
        QTest::newRow("page démesurée") << QByteArray("<report>\n<page size=\"1e30x10\"/></report>") << "size=\"1e30x10\"";
        QTest::newRow("page nan") << QByteArray("<report>\n<page size=\"nanx10\"/></report>") << "size=\"nanx10\"";
        QTest::newRow("position infinie") << dansBande("<rect x=\"-inf\"/>") << "x=\"-inf\" n'est pas un nombre";
        QTest::newRow("marges démesurées") << QByteArray("<report>\n<page margins=\"1e300\"/></report>") << "margins=\"1e300\"";
    }
    void nombresHorsLimites()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, attendu);
        try {
            Lit(xml);
            QFAIL("le modèle a été accepté");
        } catch (const ERapport &e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("Modèle de rapport \"Bulletin\", ligne ")), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(attendu), qPrintable(e.Message()));
        }
    }

    // The largest counts still read, and their cells and boxes are all there.
    void nombresAuxLimites()
    {
        const auto modele = Lit(R"(<report><page columns="100"><data name="L" rows="1000" height="1">
            <boxes count="1000" boxWidth="0.1"/>
            <grid colWidths="0.1*1000"><row><cell repeat="1000" from="-1000000">{n}</cell></row></grid>
            </data></page></report>)");
        const TPageModele &page = modele->Pages.at(0);
        QCOMPARE(page.Colonnes, 100);
        QCOMPARE(page.Maitre->Lignes, 1000);
        QCOMPARE(page.Maitre->Objets.at(0).NombreCases, 1000);
        const TObjet &g = page.Maitre->Objets.at(1);
        QCOMPARE(g.LargeursColonnes.size(), 1000);
        QCOMPARE(g.Cellules.at(0).size(), 1000);
        QCOMPARE(g.Cellules.at(0).last().Texte, QStringLiteral("-999001"));
    }

    // The layout keeps its own copy of the hooks: a table the caller drops or
    // empties once the layout is built is no longer read.
    void hooksCopies()
    {
        const auto modele = Lit(ModeleAvecHook);
        TDonneesRapport donnees;
        THooks hooks{{QStringLiteral("Marque"), [](TContexteHook &h) { h.FixeValeur(QStringLiteral("Vu"), QStringLiteral("oui")); }}};
        TMiseEnPage mep(*modele, donnees, hooks);
        hooks.clear();
        const TDocumentPose doc = mep.Pose();
        QCOMPARE(doc.Pages.at(0).Textes(), QStringList({QStringLiteral("oui"), QStringLiteral("oui")}));
    }

    // Built without hooks, a template that names one still lays out: the hook is
    // missing, its field prints empty and is reported as unknown.
    void sansHooks()
    {
        const auto modele = Lit(ModeleAvecHook);
        TDonneesRapport donnees;
        TMiseEnPage mep(*modele, donnees);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"Marque\" n'existe pas")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"Marque\" n'existe pas")));
        const TDocumentPose doc = mep.Pose();
        QCOMPARE(doc.Pages.size(), size_t(1));
        QCOMPARE(doc.NomsInconnus, QStringList{QStringLiteral("Vu")});
    }
};

QTEST_MAIN(tst_RapportModele)
#include "tst_RapportModele.moc"
