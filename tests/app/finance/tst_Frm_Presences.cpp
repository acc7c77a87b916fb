// The attendance screen over the import: registered under its ribbon
// command, its buttons and menu, the grids and counters after step 1 from a
// chosen file and from the server, the messages in their dialogs, the
// correction of an anomaly through the reading dialog, and step 2.
#include "FixtureImportPresences.h"
#include "ServeurFTP.h"

#include "app/finance/Frm_Presences.h"
#include "app/pupilfile/Frm_AjoutReleve.h"
#include "app/shell/CommandesRuban.h"
#include "app/shell/EcransProgramme.h"
#include "app/ui/DialogHelpers.h"
#include "core/model/Classe_Parametre.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace FixtureImportPresences;

namespace {
// Flattens the grid into one string for each row, with the cells joined by a bar, so that a whole
// table compares in one QCOMPARE. A cell without an item counts as empty text: a reading with no
// exit time gives "07:30||12345", and the two bars in a row are the empty column. A missing item
// and an item with empty text therefore look the same here.
QStringList rangees(const QTableWidget *g)
{
    QStringList l;
    for (int i = 0; i < g->rowCount(); ++i) {
        QStringList c;
        for (int k = 0; k < g->columnCount(); ++k)
            c << (g->item(i, k) ? g->item(i, k)->text() : QString());
        l << c.join(QLatin1Char('|'));
    }
    return l;
}

// Reads the column titles from left to right. The grid must have a header item for each column,
// because the pointer is dereferenced without a test.
QStringList entetes(const QTableWidget *g)
{
    QStringList l;
    for (int k = 0; k < g->columnCount(); ++k)
        l << g->horizontalHeaderItem(k)->text();
    return l;
}

// Records every task dialog and answers it with its first button.
struct Dialogues
{
    // The installed lambda holds this object's address, so the recorder must stay alive and in
    // place for as long as the hook is set.
    Dialogues()
    {
        DialogHelpers::FixeAutomate([this](TTaskDialog &t) {
            // The title and body are joined into one entry before the click, so an expected value
            // reads "Attention|Des anomalies ont été détectées !".
            Vus << t.Instruction() + QLatin1Char('|') + t.Content();
            t.ClickButton(kPremierBouton);
        });
    }
    // Puts an empty hook back, since the lambda would otherwise keep a pointer to a destroyed
    // object and the next test's dialogs would run through it.
    ~Dialogues() { DialogHelpers::FixeAutomate({}); }
    QStringList Vus;
};

// Common ground for the form tests: folders, database and message recorder exist before the
// constructor body fills the database and the global settings. Tests declare it before the form,
// so the form is destroyed first and never outlives the globals or the database.
struct Ecran
{
    Ecran()
    {
        ElevesFixture::EcoleDeDeuxAnnees(db);
        ChargeAnnee(db, GlobalVar());
        GlobalVar().DossierTemp = dossiers.Temp;
    }
    // Resets the globals to their defaults so that no test inherits the previous one's settings.
    // The body runs before the members are destroyed, so the database still exists at this point.
    ~Ecran() { GlobalVar() = TGlobalVar{}; }
    Dossiers dossiers;
    TestDatabase db;
    TestInteraction ui;
};
} // namespace

class TestFrmPresences : public QObject
{
    Q_OBJECT
private slots:
    void registeredUnderItsCommand()
    {
        // The registration has to run first, as the lookups below search what it recorded.
        EnregistreEcransProgramme();
        const TEcranEnregistre *e = EcranEnregistre(QStringLiteral("AdvGlowButton1"));
        // QVERIFY leaves the slot when it fails, so the next line never dereferences a null
        // pointer.
        QVERIFY(e);
        // Compares the addresses of the meta-objects, which proves the exact class and not merely
        // a matching name.
        QCOMPARE(e->Classe, &TfrmPresences::staticMetaObject);
        QCOMPARE(TrouveCommande(QStringLiteral("AdvGlowButton1"))->Ecran, QStringLiteral("TfrmPresences"));
    }

    void atCreation()
    {
        Ecran m;
        TfrmPresences f;
        // isVisible() is false for any child of a hidden window. Without show(), the negative
        // checks below would pass without proving anything.
        f.show();
        QCOMPARE(f.btnImportScanner->text(), QStringLiteral("Etape n°1 : Transférer les présences"));
        QCOMPARE(f.btnImportFTP->text(), QStringLiteral("Etape n°1 : Transférer les présences"));
        QCOMPARE(f.btnEtape2->text(), QStringLiteral("Etape n°2 : Mémoriser les présences"));
        QVERIFY(!f.btnEtape2->isEnabled());
        QVERIFY(f.btnImportScanner->isVisible());
        QVERIFY(!f.btnImportFTP->isVisible());
        QVERIFY(!f.AdvGroupBox1->isVisible());
        QVERIFY(!f.Panel1->isVisible());
        QVERIFY(!f.grdExcel->isVisible());
        QCOMPARE(f.pager->tabText(0), QStringLiteral("Récapitulatif"));
        QCOMPARE(f.pager->tabText(1), QStringLiteral("Anomalies"));
        const QStringList colonnes{QStringLiteral("Nom de l'élève"), QStringLiteral("Classe"), QStringLiteral("Date"),
                                   QStringLiteral("Type"), QStringLiteral("Heure d'entrée"),
                                   QStringLiteral("Heure de sortie"), QStringLiteral("Matricule")};
        QCOMPARE(entetes(f.grdImport), colonnes);
        // The anomaly grid repeats the columns of the import grid in the same order and adds the
        // reason at the end.
        QCOMPARE(entetes(f.grdAnomalie), colonnes + QStringList{QStringLiteral("Anomalie")});
        QCOMPARE(f.Importerunfichierdeprsence1->text(), QStringLiteral("Importer un fichier de présence"));
        QCOMPARE(f.mnuImportation->text(), QStringLiteral("Importation depuis un site distant"));
        QCOMPARE(f.Corrigerlerelev1->text(), QStringLiteral("Corriger le relevé"));

        // The menu text names the mode a click would switch to, not the current one: with the
        // scanner button showing it offers the remote site, and the other way round. Two triggers
        // bring back the starting state.
        f.mnuImportation->trigger();
        QVERIFY(f.btnImportFTP->isVisible());
        QVERIFY(!f.btnImportScanner->isVisible());
        QCOMPARE(f.mnuImportation->text(), QStringLiteral("Importation depuis un scanner local"));
        f.mnuImportation->trigger();
        QVERIFY(f.btnImportScanner->isVisible());
        QCOMPARE(f.mnuImportation->text(), QStringLiteral("Importation depuis un site distant"));
    }

    void serverModeFromTheSettings()
    {
        Ecran m;
        // Stored before the form is built, so that the form comes up in server mode without any
        // click on the menu.
        GlobalVar().Parametres->FixeValeur(PARAM_IMPORT_FTP, QStringLiteral("1"));
        TfrmPresences f;
        f.show();
        QVERIFY(f.btnImportFTP->isVisible());
        QVERIFY(!f.btnImportScanner->isVisible());
        QCOMPARE(f.mnuImportation->text(), QStringLiteral("Importation depuis un scanner local"));
    }

    void chosenFileThenCorrectionThenStepTwo()
    {
        Ecran m;
        // One line for each outcome. 12345 at 0730 is accepted, 99999 matches no pupil, and 45678
        // at 1400 has a pupil but no matching tariff. In the rows expected below, a second field
        // of 1 shows as Garderie and 2 as Repas.
        const QString chemin = Ecrit(m.dossiers.Racine.filePath(QStringLiteral("scan.txt")),
                                     "12345;1;20250908;0730;1\r\n"
                                     "99999;2;20250908;1200;1\r\n"
                                     "45678;1;20250908;1400;1\r\n");
        Dialogues d;
        TfrmPresences f;
        f.show();
        // Stands in for the file dialog. It captures the path by reference, so the path is
        // declared before the form.
        f.ChoisitFichier = [&] { return chemin; };
        f.Importerunfichierdeprsence1->trigger();
        QCOMPARE(d.Vus, QStringList{QStringLiteral("Attention|Des anomalies ont été détectées !")});
        QCOMPARE(rangees(f.grdImport), QStringList{QStringLiteral("DUPONT Marie|P2 A|lundi 8 septembre|Garderie|07:30||12345")});
        // With no pupil to name, the first column carries the unknown number, and the class and
        // Matricule cells stay empty.
        QCOMPARE(rangees(f.grdAnomalie),
                 (QStringList{QStringLiteral("Matricule inconnu (99999)||lundi 8 septembre|Repas|12:00|||Aucun élève n'a ce matricule"),
                              QStringLiteral("PETIT Jules|P1 A|lundi 8 septembre|Garderie|14:00||45678|Aucun tarif ne "
                                             "correspond à ce relevé")}));
        // The counters must add up: 3 lines read are 1 accepted plus 2 anomalies, and the total is
        // 3 again.
        QCOMPARE(f.lblEntree->text(), QStringLiteral("3"));
        QCOMPARE(f.lblRecap->text(), QStringLiteral("1"));
        QCOMPARE(f.lblAnomalie->text(), QStringLiteral("2"));
        QCOMPARE(f.lblTotal->text(), QStringLiteral("3"));
        QCOMPARE(f.grdExcel->rowCount(), 3);
        QVERIFY(f.btnEtape2->isEnabled());
        QVERIFY(f.Corrigerlerelev1->isEnabled());

        // F12 in the accepted grid shows the file as read and the counters, then hides them.
        QTest::keyClick(f.grdImport, Qt::Key_F12);
        QVERIFY(f.grdExcel->isVisible());
        QVERIFY(f.Panel1->isVisible());
        QTest::keyClick(f.grdImport, Qt::Key_F12);
        QVERIFY(!f.grdExcel->isVisible());

        // A row without a pupil cannot be corrected.
        f.grdAnomalie->setCurrentCell(0, 0);
        f.Corrigerlerelev1->trigger();
        QCOMPARE(m.ui.Messages, QStringList{QStringLiteral("La correction ne peut se faire que sur un élève existant")});

        // The reading dialog opens on the reading; its answer moves it to the accepted readings.
        f.grdAnomalie->setCurrentCell(1, 0);
        QStringList ouvert;
        // Plays the user in the reading dialog. It first notes what the form filled in, then
        // changes the entry time and confirms; result() hands back the code that the click left in
        // the dialog.
        f.ExecuteReleve = [&](TFrmAjoutReleve &r) {
            ouvert << QString::number(r.ModeCorrection) << r.cmbType->currentText()
                   << r.dtDebut->date().toString(Qt::ISODate) << TFrmAjoutReleve::TexteHeure(r.MaskEdit1)
                   << TFrmAjoutReleve::TexteHeure(r.MaskEdit2);
            r.MaskEdit1->setText(QStringLiteral("07:45"));
            r.BitBtn1->click();
            return r.result();
        };
        f.Corrigerlerelev1->trigger();
        // "  :  " is the time mask with nothing typed, as the reading has no exit time.
        QCOMPARE(ouvert, (QStringList{QStringLiteral("1"), QStringLiteral("Garderie"), QStringLiteral("2025-09-08"),
                                      QStringLiteral("14:00"), QStringLiteral("  :  ")}));
        QCOMPARE(rangees(f.grdImport),
                 (QStringList{QStringLiteral("DUPONT Marie|P2 A|lundi 8 septembre|Garderie|07:30||12345"),
                              QStringLiteral("PETIT Jules|P1 A|lundi 8 septembre|Garderie|07:45||45678")}));
        // Only the corrected reading leaves the anomalies; the unknown number 99999 stays.
        QCOMPARE(f.grdAnomalie->rowCount(), 1);

        d.Vus.clear();
        f.btnEtape2->click();
        QCOMPARE(d.Vus, QStringList{QStringLiteral("Information|Les présences ont été mémorisées.")});
        QVERIFY(!f.btnEtape2->isEnabled());
        QVERIFY(!f.Corrigerlerelev1->isEnabled());
        // Step 2 stores the accepted readings alone, so 99999 is absent. The corrected 07:45 is
        // saved instead of the 14:00 from the file, and a missing exit time is stored as 00:00:00.
        QCOMPARE(RelevesEnBase(m.db), (QStringList{QStringLiteral("1;1;20250908;07:30:00.0000;00:00:00.0000;"),
                                                   QStringLiteral("4;1;20250908;07:45:00.0000;00:00:00.0000;")}));
    }

    // Qt Test runs correctionAbandoned() once for each row added here.
    void correctionAbandoned_data()
    {
        QTest::addColumn<QString>("reponse"); // annuler, sans type
        QTest::newRow("cancelled") << "annuler";
        QTest::newRow("no type chosen") << "sans type";
    }

    void correctionAbandoned()
    {
        QFETCH(QString, reponse);
        Ecran m;
        const QString chemin = Ecrit(m.dossiers.Racine.filePath(QStringLiteral("scan.txt")), "45678;1;20250908;1400;1\r\n");
        // Nothing reads this recorder, but it must exist to answer the dialog that the import
        // raises about the anomaly.
        Dialogues d;
        TfrmPresences f;
        f.ChoisitFichier = [&] { return chemin; };
        f.Importerunfichierdeprsence1->trigger();
        f.grdAnomalie->setCurrentCell(0, 0);
        f.ExecuteReleve = [&](TFrmAjoutReleve &r) {
            if (reponse == QLatin1String("annuler")) {
                r.BitBtn2->click();
            } else {
                // Index -1 leaves the combo box with no selection, so the dialog is confirmed
                // without a type.
                r.cmbType->setCurrentIndex(-1);
                r.BitBtn1->click();
            }
            return r.result();
        };
        f.Corrigerlerelev1->trigger();
        // Either way the reading must stay where it was: nothing accepted, one anomaly.
        QCOMPARE(f.grdImport->rowCount(), 0);
        QCOMPARE(f.grdAnomalie->rowCount(), 1);
    }

    void cancelledFileDialog()
    {
        Ecran m;
        const QString chemin = Ecrit(m.dossiers.Racine.filePath(QStringLiteral("scan.txt")), "12345;1;20250908;0730;1\r\n");
        TfrmPresences f;
        f.ChoisitFichier = [&] { return chemin; };
        // A first successful import gives the form rows, counters and an enabled step 2, so the
        // checks after the cancellation have something to see cleared.
        f.Importerunfichierdeprsence1->trigger();
        QVERIFY(f.btnEtape2->isEnabled());
        // An empty path is what a cancelled dialog returns.
        f.ChoisitFichier = [] { return QString(); };
        f.Importerunfichierdeprsence1->trigger();
        QVERIFY(!f.btnEtape2->isEnabled());
        QCOMPARE(f.grdImport->rowCount(), 0);
        QCOMPARE(f.lblEntree->text(), QStringLiteral("0"));
        QCOMPARE(f.lblTotal->text(), QStringLiteral("0"));
    }

    void unreadableFileIsTold()
    {
        Ecran m;
        // Four fields instead of five, which makes the line unreadable rather than an anomaly.
        const QString chemin = Ecrit(m.dossiers.Racine.filePath(QStringLiteral("scan.txt")), "12345;1;20250908;0730\r\n");
        TfrmPresences f;
        f.ChoisitFichier = [&] { return chemin; };
        f.Importerunfichierdeprsence1->trigger();
        // This message arrives through the interaction recorder of Ecran, not as a task dialog,
        // and it quotes the full path of the file.
        QCOMPARE(m.ui.Messages, QStringList{QStringLiteral("Ligne 1 du fichier « %1 » illisible : 5 champs séparés par "
                                                           "« ; » sont attendus, la ligne en a 4.")
                                                .arg(chemin)});
        QVERIFY(!f.btnEtape2->isEnabled());
        QCOMPARE(f.grdImport->rowCount(), 0);
    }

    void serverFilesCounted()
    {
        Ecran m;
        ServeurFTP s;
        QString erreur;
        if (!s.Demarre(&erreur))
            QFAIL(qPrintable(erreur));
        s.Ecrit(QStringLiteral("a.txt"), "12345;2;20250908;1200;1\r\n");
        s.Ecrit(QStringLiteral("b.txt"), "45678;2;20250908;1200;1\r\n");
        s.Ecrit(QStringLiteral("c.txt"), "34567;2;20250908;1200;1\r\n");
        GlobalVar().Parametres->FixeValeur(PARAM_FTP_SERVEUR, s.Adresse());
        GlobalVar().Parametres->FixeValeur(PARAM_FTP_UTILISATEUR, QStringLiteral("ecole"));
        GlobalVar().Parametres->FixeValeur(PARAM_FTP_MOT_DE_PASSE, QStringLiteral("secret"));
        GlobalVar().Parametres->FixeValeur(PARAM_IMPORT_FTP, QStringLiteral("1"));
        Dialogues d;
        TfrmPresences f;
        f.show();
        // The label counts the files still waiting after the current one: 3 on the server give 2,
        // 1, then 0. The singular is used for 0 as well as for 1.
        const QStringList attendus{QStringLiteral("2 fichiers."), QStringLiteral("1 fichier."), QStringLiteral("0 fichier.")};
        // Each pass fetches one file, in name order, and stores it before asking for the next.
        for (int i = 0; i < 3; ++i) {
            f.btnImportFTP->click();
            QVERIFY(f.AdvGroupBox1->isVisible());
            QCOMPARE(f.lblNomFichier->text(), QStringList({"a.txt", "b.txt", "c.txt"}).at(i));
            QCOMPARE(f.lblTotalFichier->text(), attendus.at(i));
            QCOMPARE(f.grdImport->rowCount(), 1);
            f.btnEtape2->click();
        }
        // Drops the dialogs recorded during the loop, so that only the answer to the fourth fetch
        // is compared.
        d.Vus.clear();
        f.btnImportFTP->click();
        QCOMPARE(d.Vus, QStringList{QStringLiteral("Information|Toutes les informations ont été transférées.")});
        QCOMPARE(f.lblNomFichier->text(), QString());
        // Three files of one reading each; the fourth fetch added nothing.
        QCOMPARE(RelevesEnBase(m.db).size(), 3);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestFrmPresences)
#include "tst_Frm_Presences.moc"
