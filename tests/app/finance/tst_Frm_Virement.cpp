// The bank statement screen: registered under its ribbon command and hosted
// by the main window, its page at creation, both steps driven as the user
// does with a chosen file, and a bad file that leaves no list and no step 2.
#include "ElevesFixture.h"
#include "InstallationEssai.h"

#include "app/finance/Frm_Virement.h"
#include "app/shell/CommandesRuban.h"
#include "app/shell/DataRessources.h"
#include "app/shell/EcransProgramme.h"
#include "app/shell/Main.h"
#include "core/model/Kalistra_Global.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

QStringList rangees(const QTreeWidget *g)
{
    QStringList l;
    for (int i = 0; i < g->topLevelItemCount(); ++i) {
        QStringList c;
        for (int k = 0; k < g->columnCount(); ++k)
            c << g->topLevelItem(i)->text(k);
        l << c.join(QLatin1Char('|'));
    }
    return l;
}

// Pupil-first communication of pupil 1, October of school year 2025, invoice.
const QByteArray DUPONT_OCTOBRE = "+++000/0110/25159+++";

QByteArray directNet(const QList<QByteArray> &lignes)
{
    QByteArray b;
    for (int i = 0; i < 13; ++i)
        b += "Belfius;Extrait;\r\n";
    for (const QByteArray &l : lignes)
        b += l + "\r\n";
    return b;
}

struct Ecran
{
    Ecran()
    {
        ElevesFixture::EcoleDeDeuxAnnees(db);
        ElevesFixture::FixeParametre(db, 27, QStringLiteral("2025"));
        TGlobalVar &g = GlobalVar();
        ChargeParametresGlobaux(g, db.Db());
        g.AnneeScolaire = AnneeScolaireDesParametres(g);
        ChargeTarifsGlobaux(g, db.Db());
        InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, 2025, db.Db()));
    }
    ~Ecran() { GlobalVar() = TGlobalVar{}; }
    QString fichier(const QByteArray &contenu)
    {
        const QString chemin = db.Dossier() + QStringLiteral("/export%1.csv").arg(++n);
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write");
        f.write(contenu);
        return chemin;
    }
    TestDatabase db;
    TestInteraction ui;
    TDataRessources images;
    int n = 0;
};

} // namespace

class TestFrmVirement : public QObject
{
    Q_OBJECT
private slots:
    void registeredUnderItsCommand()
    {
        EnregistreEcransProgramme();
        const TEcranEnregistre *e = EcranEnregistre(QStringLiteral("btnVirement"));
        QVERIFY(e);
        QCOMPARE(e->Classe, &TFrmVirement::staticMetaObject);
        QCOMPARE(TrouveCommande(QStringLiteral("btnVirement"))->Ecran, QStringLiteral("TFrmVirement"));
    }

    void hostedFromTheRibbon()
    {
        Ecran m;
        GlobalVar() = TGlobalVar{};
        TInstallationEssai installation;
        installation.EffaceRegistre();
        installation.PointeSur(m.db);
        EnregistreEcransProgramme();
        TDataModule1 module;
        TFrmMain w(module);
        w.show();
        QVERIFY(w.btnVirement->isEnabled());
        w.btnVirement->click();
        auto *ecran = qobject_cast<TFrmVirement *>(w.EcranCourant());
        QVERIFY(ecran);
        QVERIFY(ecran->isVisible());
        // Opening built the statement lines of the loaded year.
        QVERIFY(GlobalVar().Extraits);
    }

    void atCreation()
    {
        Ecran m;
        TFrmVirement f;
        f.show();
        QCOMPARE(f.AdvOfficePager1->tabText(0), QStringLiteral("Importation des virements"));
        QCOMPARE(f.AdvOfficePager1->tabText(1), QStringLiteral("Historique des virements"));
        QCOMPARE(f.btnEtape1->text(), QStringLiteral("Etape n°1 : Importer vos virements"));
        QCOMPARE(f.btnEtape2->text(), QStringLiteral("Etape n°2 : Mémoriser les mouvements"));
        QVERIFY(!f.btnEtape2->isEnabled());
        QVERIFY(!f.pbar->isVisible());
        QVERIFY(!f.lblProgress->isVisible());
        QCOMPARE(f.lblProgress->text(), QStringLiteral("Progression de l'opération :"));
        QCOMPARE(f.grpRecapitulatif->title(), QStringLiteral("Récapitulatif"));
        QStringList entetes;
        for (int k = 0; k < f.DCTreeGrid2->columnCount(); ++k)
            entetes << f.DCTreeGrid2->headerItem()->text(k);
        QCOMPARE(entetes, (QStringList{"Nom du donneur d'ordre", "Date du virement", "Montant", "Communication",
                                       "N° de compte", "Nom de l'élève", "Classe", ""}));
        QVERIFY(GlobalVar().Extraits);
        QCOMPARE(f.NbComptabilises + f.NbInconnus, 0);
    }

    void bothSteps()
    {
        Ecran m;
        TFrmVirement f;
        f.show();
        const QString chemin = m.fichier(directNet({
            "x;03/10/2025;x;x;BE71 0961;Dupont H\xE9l\xE8ne;x;x;x;x;1.045,50;x;x;x;" + DUPONT_OCTOBRE,
            "x;04/10/2025;x;x;BE72;<b>Martin</b>;x;x;x;x;12,00;x;x;x;<i>libre</i>",
        }));
        f.ChoisitFichier = [&] { return chemin; };
        f.btnEtape1->click();
        QCOMPARE(rangees(f.DCTreeGrid2),
                 (QStringList{QString::fromUtf8("Dupont H\xC3\xA9l\xC3\xA8ne|03/10/2025|1045,5|") + DUPONT_OCTOBRE
                                  + "|BE71 0961|||",
                              "<b>Martin</b>|04/10/2025|12|<i>libre</i>|BE72|||"}));
        QCOMPARE(f.memStatus->toPlainText(), QStringLiteral("Le fichier compte 2 mouvements."));
        QVERIFY(f.btnEtape2->isEnabled());
        QVERIFY(m.ui.Messages.isEmpty());

        f.btnEtape2->click();
        QCOMPARE(rangees(f.DCTreeGrid2).first(),
                 QString::fromUtf8("Dupont H\xC3\xA9l\xC3\xA8ne|03/10/2025|1045,5|") + DUPONT_OCTOBRE
                     + "|BE71 0961|DUPONT Marie|P2 A|");
        QCOMPARE(f.memStatus->toPlainText(),
                 QStringLiteral("Le fichier compte 2 mouvements.\n\n1 mouvements ont été comptabilisés.\n"
                                "1 mouvements sont inconnus.\n0 mouvements sont des régularisations."));
        QVERIFY(!f.btnEtape2->isEnabled());
        QVERIFY(!f.pbar->isVisible());
        QCOMPARE(f.pbar->maximum(), 4);
        QCOMPARE(f.pbar->value(), 4);
        const QIcon paye = TFrmVirement::IconeMarque(MARQUE_COMPTABILISE);
        QVERIFY(!paye.isNull());
        QCOMPARE(f.DCTreeGrid2->topLevelItem(0)->icon(0).cacheKey(), paye.cacheKey());
        QCOMPARE(f.DCTreeGrid2->topLevelItem(1)->icon(0).cacheKey(),
                 TFrmVirement::IconeMarque(MARQUE_INCONNU).cacheKey());
        QCOMPARE(m.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM FRAIS_ELEVE WHERE ELEVE_ID = 1")).toInt(), 1);

        // The same file again: recognised, nothing stored twice.
        f.btnEtape1->click();
        QCOMPARE(rangees(f.DCTreeGrid2).first().section(QLatin1Char('|'), 5, 6), QStringLiteral("DUPONT Marie|P2 A"));
        f.btnEtape2->click();
        QCOMPARE(m.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM EXTRAITS")).toInt(), 2);
        QCOMPARE(m.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM FRAIS_ELEVE")).toInt(), 1);
    }

    void badFileLeavesNoStep2()
    {
        Ecran m;
        TFrmVirement f;
        f.show();
        const QString chemin = m.fichier(directNet({"x;03/10/2025;x;x;BE71;Dupont;x;x;x;x;12.50;x;x;x;c"}));
        f.ChoisitFichier = [&] { return chemin; };
        f.btnEtape1->click();
        QCOMPARE(m.ui.Messages.size(), 1);
        QVERIFY2(m.ui.Messages.first().contains(chemin), qPrintable(m.ui.Messages.first()));
        QVERIFY(m.ui.Messages.first().contains(QStringLiteral("ligne 14, champ 11 (montant)")));
        QCOMPARE(f.DCTreeGrid2->topLevelItemCount(), 0);
        QVERIFY(!f.btnEtape2->isEnabled());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // A cancelled dialog then gives an empty list and a step 2 that stores nothing.
        f.ChoisitFichier = [] { return QString(); };
        f.btnEtape1->click();
        QVERIFY(f.btnEtape2->isEnabled());
        f.btnEtape2->click();
        QCOMPARE(m.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM EXTRAITS")).toInt(), 0);
    }
};

QTEST_MAIN(TestFrmVirement)
#include "tst_Frm_Virement.moc"
