// The pupil import screen: hosted from "Importation" in the main window, its
// two steps on files written by the test (dialogs answered by the test), what
// step 1 refuses and what it leaves enabled, the closing offered by the
// year check, and step 2 loading the year again, also after a failure.
#include "DialoguesEssai.h"
#include "ElevesFixture.h"
#include "FichierSielEssai.h"
#include "FixtureImportPresences.h"
#include "InstallationEssai.h"

#include "app/finance/Frm_Import.h"
#include "app/shell/CommandesRuban.h"
#include "app/shell/EcransProgramme.h"
#include "app/shell/Main.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Horloge.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace FichierSielEssai;
using D = FichierSielEssai::TDisposition;
// Lets the layout travel inside a QVariant, as the "d" column of bothSteps_data and its QFETCH
// require. The macro specialises a template of Qt, so it stands outside the namespaces.
Q_DECLARE_METATYPE(FichierSielEssai::TDisposition)

namespace {
// The school year 2025-2026, named by its first calendar year like the ANNEE_SCOLAIRE columns.
constexpr int N = 2025;

// The school, its loaded year and the message recorder of one test. Declare it before the form:
// locals are destroyed in reverse order, so the form goes while the global collections and the
// database still exist.
struct Ecran
{
    explicit Ecran(const QString &format = QString())
    {
        ElevesFixture::EcoleDeDeuxAnnees(db);
        // Stored before the year is loaded, so that a form created afterwards finds it: atCreation
        // reads "2" back in FormatImport.
        ElevesFixture::FixeParametre(db, PARAM_FORMAT_IMPORT, format);
        FixtureImportPresences::ChargeAnnee(db, GlobalVar(), N);
        // The current school year comes from the parameters and is separate from the year loaded
        // in memory. The closing tests depend on the two being able to differ.
        GlobalVar().AnneeScolaire = AnneeScolaireDesParametres(GlobalVar());
    }
    // Runs before the members are destroyed, so the loaded collections are released while db is
    // still open.
    ~Ecran() { GlobalVar() = TGlobalVar{}; }
    // Step 1 of the screen on a file of these pupils.
    void etape1(TFrmImport &f, const QList<TRangee> &r, D d = D::A)
    {
        // The file goes into the test database's own folder. The lambda copies the path because it
        // outlives this function: the form may call it again later.
        const QString chemin = Ecrit(db.Dossier(), QStringLiteral("siel.csv"), Octets(r, d));
        f.ChoisitFichier = [chemin] { return chemin; };
        f.btnEtape1Click();
    }
    int nbEleves() { return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVES")).toInt(); }
    int nbBalances() { return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM BALANCE")).toInt(); }
    // MAX makes the query return one row in every case. Without an assignment that row is null and
    // the result an empty string; otherwise it reads like "P3 A".
    QString classe(const QString &matricule, int annee)
    {
        return db.Scalar(QStringLiteral("SELECT MAX(C.CLASSE || ' ' || C.SOUS_CLASSE) FROM ELEVES_CLASSES C JOIN ELEVES E "
                                        "ON E.ELEVE_ID = C.ELEVE_ID WHERE E.MATRICULE = ? AND C.ANNEE_SCOLAIRE = ?"),
                         {matricule, annee})
            .toString();
    }
    // Read from the table and not from the parameters in memory, so that a closing is seen only
    // once it is really stored.
    QString parametre27()
    {
        return db.Scalar(QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 27")).toString().trimmed();
    }
    TestDatabase db;
    TestInteraction ui;
};

// DUPONT is already a pupil of the fixture school, the two others are new: an import adds two rows
// to ELEVES and updates one. Three rows also stay under the ten from which the year is checked.
QList<TRangee> troisEleves()
{
    return {Eleve(QStringLiteral("12-34-5"), QStringLiteral("DUPONT"), QStringLiteral("Marie"), QStringLiteral("P3")),
            Eleve(QStringLiteral("99-1"), QStringLiteral("NEUF"), QStringLiteral("Léa"), QStringLiteral("M1")),
            Eleve(QStringLiteral("99-2"), QStringLiteral("NOUVEAU"), QStringLiteral("Tom"), QStringLiteral("P6"))};
}

// n pupils whose first row carries the date of the year check.
QList<TRangee> datees(int n, const QString &date)
{
    QList<TRangee> r;
    // Row i gets the matricule N-i, so no two rows fall on the same pupil.
    for (int i = 0; i < n; ++i) {
        TRangee e = Eleve(QStringLiteral("N-%1").arg(i), QStringLiteral("NOM%1").arg(i), QStringLiteral("P"),
                          QStringLiteral("P2"));
        e.DateControle = date;
        r << e;
    }
    return r;
}

// Looks in the collections in memory, not in the tables: after step 2 it tells whether the year
// was really loaded again. With no year loaded the answer is false.
bool eleveCharge(const QString &matricule)
{
    return GlobalVar().Eleves && GlobalVar().Eleves->TrouveParMatricule(matricule);
}
} // namespace

class TestFrmImport : public QObject
{
    Q_OBJECT
private slots:
    // The clock is fixed for each test so that nothing depends on the day of the run. 20 August
    // 2026 falls after the 1 July on which the import file changes school year.
    void init() { Horloge::Fixe(QDateTime(QDate(2026, 8, 20), QTime(10, 0))); }
    void cleanup()
    {
        Horloge::Fixe({});
        // Also needed after hostedInTheMainWindow, which fills the globals without an Ecran to
        // empty them, and after a test that stopped on a failed check.
        GlobalVar() = TGlobalVar{};
    }

    void registeredUnderItsCommand()
    {
        EnregistreEcransProgramme();
        const TEcranEnregistre *e = EcranEnregistre(QStringLiteral("AdvGlowButton8"));
        // Stops the test here when the command is unknown; the next line dereferences the pointer.
        QVERIFY(e);
        QCOMPARE(e->Classe, &TFrmImport::staticMetaObject);
        QCOMPARE(TrouveCommande(QStringLiteral("AdvGlowButton8"))->Masque, int(MASQUE_AUCUN));
    }

    void atCreation()
    {
        Ecran m(QStringLiteral("2"));
        TFrmImport f;
        // Without show() the panels would be invisible whatever their own state, and the three
        // isVisible checks below would prove nothing.
        f.show();
        QCOMPARE(f.FormatImport, QStringLiteral("2"));
        QCOMPARE(f.btnEtape1->text(), QStringLiteral("Etape n°1 : Ouvrir le fichier de données"));
        QCOMPARE(f.btnEtape2->text(), QStringLiteral("Etape n°2 : Démarrer le transfert des données"));
        QVERIFY(!f.btnEtape2->isEnabled());
        QCOMPARE(f.grpInformations->title(), QStringLiteral("Informations"));
        QVERIFY(!f.PanFichier->isVisible());
        QVERIFY(!f.PanProgression->isVisible());
        QVERIFY(!f.grdExcel->isVisible());
    }

    // Both layouts through the screen: step 1 shows and stores nothing, step 2
    // stores and loads the year again.
    void bothSteps_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<D>("d");
        // The stored format and the layout of the file go together: an empty parameter reads
        // layout A, "2" reads layout B.
        QTest::newRow("layout A") << QString() << D::A;
        QTest::newRow("layout B") << QStringLiteral("2") << D::B;
    }
    void bothSteps()
    {
        QFETCH(QString, format);
        QFETCH(D, d);
        Ecran m(format);
        TFrmImport f;
        f.show();
        // A current pupil is set on purpose. Step 2 replaces the pupils in memory, so it must drop
        // this pointer, which is checked at the end.
        GlobalVar().EleveCourant = GlobalVar().Eleves->DonneEleve(0);
        const int avant = m.nbEleves();
        m.etape1(f, troisEleves(), d);
        QVERIFY2(m.ui.Messages.isEmpty(), qPrintable(m.ui.Messages.join(QLatin1Char('\n'))));
        QVERIFY(f.PanFichier->isVisible());
        QVERIFY(f.grdExcel->isVisible());
        QCOMPARE(f.lblTotalEleve->text(), QStringLiteral("3"));
        QCOMPARE(f.lblNomFichier->text(), QDir(m.db.Dossier()).filePath(QStringLiteral("siel.csv")));
        QCOMPARE(f.grdExcel->rowCount(), 3);
        QCOMPARE(f.grdExcel->horizontalHeaderItem(0)->text(), QStringLiteral("COL1"));
        // The grid has no row for the heading line, so row 1 is the second pupil. The matricule
        // stands in the third column in layout A and in the fourth in layout B.
        QCOMPARE(f.grdExcel->item(1, d == D::A ? 2 : 3)->text(), QStringLiteral("99-1"));
        // A file of fewer than 10 rows is not checked for its year.
        QVERIFY(f.btnEtape2->isEnabled());
        QCOMPARE(m.nbEleves(), avant);

        f.btnEtape2->click();
        QVERIFY(m.ui.Messages.isEmpty());
        // Three pupils read, two added: 12-34-5 is found by its matricule and updated. The next
        // check shows its class of the year moved from P2 to P3.
        QCOMPARE(m.nbEleves(), avant + 2);
        QCOMPARE(m.classe(QStringLiteral("12-34-5"), N), QStringLiteral("P3 A"));
        QCOMPARE(m.classe(QStringLiteral("99-2"), N), QStringLiteral("P6 A"));
        QVERIFY(eleveCharge(QStringLiteral("99-1")));
        QCOMPARE(GlobalVar().Eleves->AnneeScolaire, N);
        QVERIFY(!GlobalVar().EleveCourant);
        // The bar ends on the number of rows transferred. The panel around it is hidden only after
        // a success; after a failure it stays visible.
        QCOMPARE(f.pbar->value(), 3);
        QVERIFY(!f.PanProgression->isVisible());
        QVERIFY(!f.btnEtape2->isEnabled());
    }

    // What step 1 refuses: its message, nothing stored, step 2 disabled, also
    // after an earlier good file had enabled it.
    void refusedFiles_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("attendu");
        // The expected text is a part of the message. Its row numbers count the heading, so the
        // first pupil is "ligne 2" and r[1], spoilt here, is "ligne 3".
        QTest::newRow("no MATRICULE") << "matricule" << "ligne 3, champ 3 (MATRICULE) : le matricule est vide.";
        QTest::newRow("postcode") << "cp" << "ligne 2, champ 15 (CODE_POSTAL) : « 1OOO » n'est pas un code postal";
        QTest::newRow("birth date") << "naissance" << "ligne 4, champ 7 (DATE_NAISSANCE) : « 12.03.2018 »";
        QTest::newRow("too long") << "long" << "ligne 2, champ 5 (PRENOM) : le texte a 101 caractères";
        QTest::newRow("quote never closed") << "guillemet" << "siel.csv";
        QTest::newRow("unreadable file") << "absent" << "absent.csv";
        // The same day written with slashes is accepted by closingOffered; with dashes it does not
        // convert.
        QTest::newRow("year date does not convert") << "date" << "champ 17 (date) : « 2026-07-01 »";
        QTest::newRow("no pupil kept") << "vide" << "ne contient aucun élève à importer";
    }
    void refusedFiles()
    {
        QFETCH(QString, cas);
        QFETCH(QString, attendu);
        Ecran m;
        TFrmImport f;
        f.show();
        // A good file first enables step 2 and fills ElevesLus, so the checks below show that a
        // refusal takes both back.
        m.etape1(f, troisEleves());
        QVERIFY(f.btnEtape2->isEnabled());
        QList<TRangee> r = troisEleves();
        // Each case spoils one thing. The date case needs 12 rows, since shorter files are not
        // checked for their year; "vide" leaves the file good and sets a filter that keeps none of
        // its pupils.
        if (cas == QLatin1String("matricule"))
            r[1].Matricule.clear();
        else if (cas == QLatin1String("cp"))
            r[0].CodePostal = QStringLiteral("1OOO");
        else if (cas == QLatin1String("naissance"))
            r[2].Naissance = QStringLiteral("12.03.2018");
        else if (cas == QLatin1String("long"))
            r[0].Prenom = QString(101, QLatin1Char('p'));
        else if (cas == QLatin1String("guillemet"))
            r[2].Nom = QStringLiteral("\"sans fin");
        else if (cas == QLatin1String("date"))
            r = datees(12, QStringLiteral("2026-07-01"));
        else if (cas == QLatin1String("vide"))
            GlobalVar().FiltreImport = QStringLiteral("Z");
        const int avant = m.nbEleves();
        TDialoguesEssai dialogues;
        if (cas == QLatin1String("absent")) {
            // The path is chosen but the file is never written, so it cannot be opened.
            f.ChoisitFichier = [&m] { return QDir(m.db.Dossier()).filePath(QStringLiteral("absent.csv")); };
            f.btnEtape1Click();
        } else {
            m.etape1(f, r);
        }
        // The messages were not cleared after the good file, so one in all also proves that the
        // first import gave none.
        QCOMPARE(m.ui.Messages.size(), 1);
        QVERIFY2(m.ui.Messages.first().contains(attendu), qPrintable(m.ui.Messages.first()));
        QVERIFY(!f.btnEtape2->isEnabled());
        QVERIFY(f.ElevesLus().empty());
        // The question about closing the year must not appear for a refused file, even when it is
        // the date that is wrong.
        QVERIFY(dialogues.vus.isEmpty());
        QCOMPARE(m.nbEleves(), avant);
        QCOMPARE(m.nbBalances(), 0);
    }

    void manyBadRowsInOneMessage()
    {
        Ecran m;
        TFrmImport f;
        f.show();
        QList<TRangee> r = datees(20, QStringLiteral("2025/09/01"));
        // By reference, to change the rows of the list itself: all 20 get the same wrong postcode.
        for (TRangee &e : r)
            e.CodePostal = QStringLiteral("x");
        m.etape1(f, r);
        QCOMPARE(m.ui.Messages.size(), 1);
        const QStringList l = m.ui.Messages.first().split(QLatin1Char('\n'));
        QCOMPARE(l.first(), QStringLiteral("Le fichier « siel.csv » ne peut pas être importé : 20 ligne(s) à corriger."));
        QVERIFY(l.at(1).contains(QLatin1String("ligne 2, champ 15")));
        // Of the 20 wrong rows 15 are described one by one and the last line counts the other 5,
        // which keeps the message short enough to read.
        QCOMPARE(l.last(), QStringLiteral("… et 5 autre(s)."));
    }

    void cancelledDialogForgetsThePreviousFile()
    {
        Ecran m;
        TFrmImport f;
        f.show();
        m.etape1(f, troisEleves());
        QVERIFY(f.btnEtape2->isEnabled());
        // An empty path is what a cancelled file dialog gives. It does not fall back on the file
        // read before: its pupils, its panel and its grid rows go.
        f.ChoisitFichier = [] { return QString(); };
        f.btnEtape1Click();
        QVERIFY(!f.btnEtape2->isEnabled());
        QVERIFY(f.ElevesLus().empty());
        QVERIFY(!f.PanFichier->isVisible());
        QVERIFY(!f.grdExcel->isVisible());
        QCOMPARE(f.grdExcel->rowCount(), 0);
        QVERIFY(m.ui.Messages.isEmpty());
    }

    // A file of the next school year offers the closing of the current one.
    void closingOffered_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("propose");
        QTest::addColumn<bool>("accepte");
        // The two dates around the change of year: 30 June 2026 still belongs to 2025-2026, 1 July
        // opens 2026-2027. The accepted case also writes the day first, the second form of date
        // that is read.
        QTest::newRow("30 June N+1: this year") << "2026/06/30" << false << false;
        QTest::newRow("1 July N+1 declined") << "2026/07/01" << true << false;
        QTest::newRow("1 July N+1 accepted") << "01/07/2026" << true << true;
    }
    void closingOffered()
    {
        QFETCH(QString, date);
        QFETCH(bool, propose);
        QFETCH(bool, accepte);
        Ecran m;
        TFrmImport f;
        f.show();
        TDialoguesEssai dialogues;
        // The answers are given as button numbers: the first button accepts the closing, the next
        // one declines it.
        dialogues.reponses = {accepte ? kPremierBouton : kPremierBouton + 1};
        // Counted before step 1, because an accepted closing writes one balance for each pupil
        // loaded at that moment.
        const int eleves2025 = GlobalVar().Eleves->Count();
        // Ten rows are the shortest file whose year is checked.
        m.etape1(f, datees(10, date));
        QVERIFY2(m.ui.Messages.isEmpty(), qPrintable(m.ui.Messages.join(QLatin1Char('\n'))));
        if (!propose) {
            QVERIFY(dialogues.vus.isEmpty());
            QVERIFY(f.btnEtape2->isEnabled());
            return;
        }
        QCOMPARE(dialogues.vus.first(),
                 QStringLiteral("Confirmation|Votre fichiel SIEL contient des élèves d'une nouvelle année scolaire.\n"
                                "Voulez-vous clôturer l'année scolaire 2025-2026 ?"));
        // Declining leaves step 2 disabled, so the pupils of the new year cannot be written into
        // the year still open.
        QCOMPARE(f.btnEtape2->isEnabled(), accepte);
        QCOMPARE(m.nbBalances(), accepte ? eleves2025 : 0);
        // The new year must be in the table as well as in memory: the one serves the next start,
        // the other the transfer that follows.
        QCOMPARE(m.parametre27(), accepte ? QStringLiteral("2026") : QStringLiteral("2025"));
        QCOMPARE(GlobalVar().AnneeScolaire, accepte ? 2026 : 2025);
        if (!accepte)
            return;
        QCOMPARE(dialogues.vus.size(), 2);
        QVERIFY(dialogues.vus.at(1).contains(
            QStringLiteral("L'année scolaire est clôturée.\nVous pouvez commnencer le transfert des nouvelles informations.")));
        // The import then assigns the classes of the new year.
        f.btnEtape2->click();
        QVERIFY(m.ui.Messages.isEmpty());
        QCOMPARE(m.classe(QStringLiteral("N-3"), 2026), QStringLiteral("P2 A"));
        // An empty text means no class: the import writes the assignment of 2026 alone. DUPONT,
        // absent from this file, keeps the class of 2025.
        QCOMPARE(m.classe(QStringLiteral("N-3"), 2025), QString());
        QCOMPARE(m.classe(QStringLiteral("12-34-5"), 2025), QStringLiteral("P2 A"));
        QCOMPARE(GlobalVar().Eleves->AnneeScolaire, 2026);
        // Only the ten imported pupils have a class in 2026, so the former pupils are no longer
        // among those loaded.
        QCOMPARE(GlobalVar().Eleves->Count(), 10);
    }

    void closingNotOfferedWhileAnotherYearIsLoaded()
    {
        Ecran m;
        TGlobalVar &g = GlobalVar();
        // Puts 2024 in memory while the parameters still say 2025. A closing writes the balances
        // of the loaded pupils, so here it would work on the wrong ones.
        InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, 2024, m.db.Db()));
        TFrmImport f;
        f.show();
        TDialoguesEssai dialogues;
        m.etape1(f, datees(10, QStringLiteral("2026/07/01")));
        // One dialog appears, but it explains the refusal and asks nothing. Step 2 stays disabled
        // as after "no".
        QCOMPARE(dialogues.vus.size(), 1);
        QVERIFY2(dialogues.vus.first().contains(RefusClotureAutreAnnee(2025, 2024)), qPrintable(dialogues.vus.first()));
        QVERIFY(!dialogues.vus.first().contains(QLatin1String("Voulez-vous")));
        QVERIFY(!f.btnEtape2->isEnabled());
        QCOMPARE(m.nbBalances(), 0);
        QCOMPARE(m.parametre27(), QStringLiteral("2025"));
    }

    void failedClosingKeepsStepTwoDisabled()
    {
        Ecran m;
        m.db.Exec(QStringLiteral("CREATE EXCEPTION E_ESSAI 'balance refusee'"));
        // Only pupil 4 is refused, so other balances may already have been inserted when the error
        // comes. Finding none afterwards shows that the closing is undone as a whole.
        m.db.Exec(QStringLiteral("CREATE TRIGGER T_ESSAI FOR BALANCE BEFORE INSERT AS BEGIN "
                                 "IF (NEW.ELEVE_ID = 4) THEN EXCEPTION E_ESSAI; END"));
        TFrmImport f;
        f.show();
        TDialoguesEssai dialogues;
        m.etape1(f, datees(10, QStringLiteral("2026/07/01")));
        QCOMPARE(dialogues.vus.size(), 1); // the question only: no "clôturée"
        QCOMPARE(m.ui.Messages.size(), 1);
        QVERIFY(m.ui.Messages.first().startsWith(QStringLiteral("L'année scolaire 2025-2026 n'a pas été clôturée")));
        QVERIFY(!f.btnEtape2->isEnabled());
        QCOMPARE(m.nbBalances(), 0);
        QCOMPARE(GlobalVar().AnneeScolaire, N);
    }

    // A row refused by the database stops step 2 there: the rows before it
    // stay stored, the year is loaded again, step 2 can run again.
    void stepTwoFailureReloadsTheYear()
    {
        Ecran m;
        TFrmImport f;
        f.show();
        m.etape1(f, troisEleves());
        // Created after step 1, which stores nothing. Only the insertion of 99-2 fails, the third
        // pupil and so "ligne 4" of the file.
        m.db.Exec(QStringLiteral("CREATE EXCEPTION E_ESSAI 'eleve refuse'"));
        m.db.Exec(QStringLiteral("CREATE TRIGGER T_ESSAI FOR ELEVES BEFORE INSERT AS BEGIN "
                                 "IF (NEW.MATRICULE = '99-2') THEN EXCEPTION E_ESSAI; END"));
        f.btnEtape2->click();
        QCOMPARE(m.ui.Messages.size(), 1);
        QVERIFY2(m.ui.Messages.first().startsWith(
                     QStringLiteral("L'élève de la ligne 4 (matricule « 99-2 ») n'a pas été enregistré : ")),
                 qPrintable(m.ui.Messages.first()));
        // Found in memory although the transfer stopped: the year was loaded again with the rows
        // stored before the failure.
        QVERIFY(eleveCharge(QStringLiteral("99-1")));
        QVERIFY(!eleveCharge(QStringLiteral("99-2")));
        QVERIFY(f.PanProgression->isVisible());
        QVERIFY(f.btnEtape2->isEnabled());
        m.db.Exec(QStringLiteral("DROP TRIGGER T_ESSAI"));
        // The recorder keeps adding to its list; without this the first failure would still be
        // counted after the second run.
        m.ui.Messages.clear();
        f.btnEtape2->click();
        QVERIFY(m.ui.Messages.isEmpty());
        QVERIFY(eleveCharge(QStringLiteral("99-2")));
        // The second run starts again from the first pupil and finds 99-1 by its matricule, so it
        // does not insert it twice.
        QCOMPARE(m.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVES WHERE MATRICULE = '99-1'")).toInt(), 1);
    }

    // In the main window: the command hosts the screen, step 2 refills the tree.
    void hostedInTheMainWindow()
    {
        EnregistreEcransProgramme();
        TInstallationEssai installation;
        installation.EffaceRegistre();
        TestDatabase db;
        TestInteraction ui;
        ElevesFixture::EcoleDeDeuxAnnees(db);
        ElevesFixture::FixeParametre(db, PARAM_ANNEE_SCOLAIRE, QString::number(N));
        // The database is filled and the installation directed to it before the module and the
        // window exist, since the window loads the year from it.
        installation.PointeSur(db);
        TDataModule1 module;
        TFrmMain w(module);
        w.resize(1280, 800);
        w.show();
        w.AdvGlowButton8->click();
        // Gives null when the panel hosts another screen, and the check that follows then stops
        // the test.
        auto *f = qobject_cast<TFrmImport *>(EcranHeberge(w.PanMain));
        QVERIFY(f);
        QVERIFY(f->isVisible());
        const QString chemin = Ecrit(db.Dossier(), QStringLiteral("siel.csv"), Octets(troisEleves(), D::A));
        f->ChoisitFichier = [chemin] { return chemin; };
        f->btnEtape1Click();
        QVERIFY(f->btnEtape2->isEnabled());
        // A picture of the window is saved only when the environment variable names a file, so an
        // ordinary run writes nothing.
        if (const QByteArray capture = qgetenv("SCOLARO_CAPTURE"); !capture.isEmpty())
            w.grab().save(QString::fromLocal8Bit(capture));
        f->btnEtape2->click();
        QVERIFY2(ui.Messages.isEmpty(), qPrintable(ui.Messages.join(QLatin1Char('\n'))));
        QCOMPARE(w.AnneeChargee(), N);
        bool trouve = false;
        // 99-2 was in no table before step 2, so its name in the tree shows that the window was
        // filled again and not only the memory.
        for (QTreeWidgetItemIterator it(w.tvEleve); *it; ++it)
            trouve = trouve || (*it)->text(0).contains(QLatin1String("NOUVEAU Tom"));
        QVERIFY(trouve);
        w.close();
    }
};

QTEST_MAIN(TestFrmImport)
#include "tst_Frm_Import.moc"
