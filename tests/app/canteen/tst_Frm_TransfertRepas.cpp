// The tablet's synchronisation in the main window, offscreen, on a real
// database: the tablet files it writes (photos only when one changed), the
// import of the tablet's attendance file with its anomaly question, and the
// way back offline on every path. Registry values, the installation and the
// tablet folder live in temporary folders.
#include "ElevesFixture.h"
#include "FixtureImportPresences.h"
#include "InstallationEssai.h"
#include "TestDatabase.h"

#include "app/canteen/Frm_TransfertRepas.h"
#include "app/shell/CommandesRuban.h"
#include "app/shell/EcransProgramme.h"
#include "app/shell/Main.h"
#include "app/shell/Ribbon.h"
#include "app/ui/DialogHelpers.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/FichiersTablette.h"
#include "core/model/HorodatagePhotos.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Horloge.h"
#include "core/platform/Registre.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {
using FixtureImportPresences::Lit;
using FixtureImportPresences::RelevesEnBase;

// Reads the user's part of the registry. The tests use it to check Offline and Photo, the two
// values a sync leaves behind; an unset value compares equal to an empty string.
QString registre(const QString &nom) { return Registre::Lit(Registre::Racine::Utilisateur, nom); }

// A decoded JPEG of one colour with one pixel changed per column, so that no two columns can be
// swapped unnoticed. At x = 40 the row is 280 % 240 = 40 and the colour (215, 40, 90).
QImage photo(const QColor &c)
{
    QImage i = QImage::fromData(ElevesFixture::ImageUnie(c, 320, 240, "JPG"));
    // A null image has a width of 0, so the loop is skipped and the modulo by the height is never
    // reached.
    for (int x = 0; x < i.width(); ++x)
        i.setPixelColor(x, (x * 7) % i.height(), QColor(255 - x % 256, x % 256, 90));
    return i;
}

// Answers the dialogs in turn: the anomaly question by answer, any other
// (information, error box) closed; each one is kept.
struct Dialogues
{
    // One entry per dialog, "instruction: content", in order of appearance. Tests compare whole
    // entries, so this format must stay as it is.
    QStringList vus;
    // Must be set before the sync starts, since the question is answered while synchronise() is
    // still running.
    bool reponse = true;
    // Runs while the anomaly question is still open, just before it is answered. Left empty, it is
    // skipped.
    std::function<void()> pendantQuestion;
    Dialogues()
    {
        // The handler is global and keeps a pointer to this object, so only one Dialogues can be
        // in force at a time and it must not be copied or moved.
        DialogHelpers::FixeAutomate([this](TTaskDialog &d) {
            vus << d.Instruction() + QStringLiteral(": ") + d.Content();
            if (d.Instruction() == QLatin1String("Confirmation")) {
                if (pendantQuestion)
                    pendantQuestion();
                // The "Oui" rows of the import test go through 100, the "Non" rows through 101.
                d.ClickButton(reponse ? 100 : 101);
            } else if (d.Instruction() == QLatin1String("Erreur de connexion au serveur de données")) {
                // Answering 101 gives the connection up; connectionGivenUpGoesBackOffline then
                // expects one recorded termination.
                d.ClickButton(101);
            } else {
                d.reject();
            }
        });
    }
    // Without this the handler would outlive the object it points to, and the next dialog would
    // write into freed memory.
    ~Dialogues() { DialogHelpers::FixeAutomate({}); }
};

// The tablet: its main window started offline, the user's messages and dialogs.
struct Poste
{
    // The order of the four members matters twice. The message and dialog catchers exist before
    // the module and the window, so they catch what start-up says, and the window is destroyed
    // before the module it was given. The tests also unpack them by position with auto &[ui, d,
    // module, w].
    TestInteraction ui;
    Dialogues d;
    TDataModule1 module;
    TFrmMain w{module};
    Poste()
    {
        w.resize(1280, 800);
        // synchronise() refuses a button that is not visible, so the window has to be shown even
        // offscreen.
        w.show();
    }
    // Everything the user was told, in one text.
    QString dit() const { return (ui.Messages + d.vus).join('\n'); }
};
} // namespace

// Each test follows the same path: init() prepares a fresh database, folder and registry, the test
// adjusts them, and only then builds a Poste, because the window reads its settings as it starts.
// synchronise() then runs a whole transfer, and the checks look at the files, the registry, the
// database and the screen.
class TestFrmTransfertRepas : public QObject
{
    Q_OBJECT
    TInstallationEssai m_installation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_tablette;
    // A subfolder of the temporary folder, so that a test can delete it and leave its parent in
    // place.
    QString m_dossier;

    // The installation opens the test database and keeps the tablet's files
    // (and the attendance archives) in a temporary folder.
    void installe(const QString &base = QString())
    {
        // Three cases: a given path wins, even in server mode; otherwise server mode passes a
        // database name and a host; otherwise the test database's own file is used.
        QMap<QString, QString> v{{QStringLiteral("Presences/Dossier"), m_dossier}};
        if (!base.isEmpty())
            v.insert(QStringLiteral("Base/Fichier"), base);
        else if (TestDatabase::ModeServeur()) {
            v.insert(QStringLiteral("Base/Nom"), m_db->Chemin());
            // The host goes to the user's registry, not to the installation's settings like the
            // database name.
            TInstallationEssai::EcritUtilisateur(QStringLiteral("Serveur"), m_db->Hote());
        } else {
            v.insert(QStringLiteral("Base/Fichier"), m_db->Chemin());
        }
        m_installation.Configure(v);
    }

    QString fichier(const QString &nom) const { return QDir(m_dossier).filePath(nom); }

    // The tablet page's "Transfert" command, as the user gives it.
    TFrmTransfertRepas *synchronise(TFrmMain &w)
    {
        // click() does nothing on a disabled button but still fires on a hidden one, so both
        // states are checked. A null result means the user could not have given the command.
        if (!w.btnTransfertRepas->isEnabled() || !w.btnTransfertRepas->isVisible())
            return nullptr;
        // The transfer is over when click() returns, so callers can check its results at once. The
        // cast gives null if the panel holds another screen.
        w.btnTransfertRepas->click();
        return qobject_cast<TFrmTransfertRepas *>(EcranHeberge(w.PanMain));
    }

    QStringList archives() const
    {
        // The hyphen in the pattern keeps presences.txt itself out of the list, even where the
        // case of names is ignored.
        return QDir(m_dossier).entryList({QStringLiteral("Presences-*.txt")}, QDir::Files, QDir::Name);
    }

private slots:
    void initTestCase() { EnregistreEcransProgramme(); }

    // Runs before each test and before each row of attendanceFileImport, so no row sees the
    // readings or files of the one before.
    void init()
    {
        // Has to come first: installe() and the Offline value below write to the registry that
        // this empties.
        m_installation.EffaceRegistre();
        GlobalVar() = TGlobalVar{};
        Interaction::ReinitialiseTerminaison();
        // The archive's name is built from this time, without leading zeros: 16:05:09 on 7 October
        // gives Presences-7.10.2025-16h5m9s.txt.
        Horloge::Fixe(QDateTime(QDate(2025, 10, 7), QTime(16, 5, 9)));
        m_db = std::make_unique<TestDatabase>();
        ElevesFixture::EcoleDeDeuxAnnees(*m_db);
        ElevesFixture::FixeParametre(*m_db, PARAM_ANNEE_SCOLAIRE, QStringLiteral("2025"));
        // One tariff row per band of the fixture, numbered from 1. The bands give their hours
        // without seconds, hence the ":00" added to each.
        int id = 1;
        for (const auto &b : FixtureImportPresences::Bandes())
            m_db->Exec(QStringLiteral("INSERT INTO TARIF_GARDERIE (TARIF_GARDERIE_ID, TYPE_FAMILLE, TYPE_JOUR, "
                                      "HEURE_DEBUT_SCAN, HEURE_FIN_SCAN, TYPE_FORFAIT, COUT, TYPE_SCAN, "
                                      "COUT_2E_ENFANT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {id++, b.Famille, b.Jour, QString::fromLatin1(b.Debut) + ":00",
                        QString::fromLatin1(b.Fin) + ":00", b.Forfait, QString::fromLatin1(b.Cout), b.Scan,
                        QString::fromLatin1(b.Cout2)});
        m_tablette = std::make_unique<QTemporaryDir>();
        m_dossier = m_tablette->filePath(QStringLiteral("Presences"));
        QVERIFY(QDir().mkpath(m_dossier));
        // Needs both m_db and m_dossier, so it stays after their creation.
        installe();
        // The tablet works offline.
        TInstallationEssai::EcritUtilisateur(QStringLiteral("Offline"), QStringLiteral("1"));
    }

    void cleanup()
    {
        // QtTest calls cleanup() after a failed check too, so the global state and the fixed clock
        // do not leak into the next test.
        GlobalVar() = TGlobalVar{};
        Horloge::Fixe(QDateTime());
        m_db.reset();
        m_tablette.reset();
    }

    void firstSyncWithoutAnyPhoto()
    {
        Poste p;
        auto &[ui, d, module, w] = p;
        // The window has taken Offline = 1 from the registry written by init().
        QVERIFY(GlobalVar().HorsLigne);
        TFrmTransfertRepas *t = synchronise(w);
        QVERIFY(t);
        QVERIFY2(d.vus.isEmpty(), qPrintable(d.vus.join('\n')));
        QVERIFY2(ui.Messages.isEmpty(), qPrintable(ui.Messages.join('\n')));
        // Hidden files are listed too, so a leftover temporary file would fail the test. PHOTOS is
        // absent because no photo stamp was ever set.
        QCOMPARE(QDir(m_dossier).entryList(QDir::Files | QDir::Hidden), (QStringList{"CLASSES", "ELEVES"}));
        QCOMPARE(TLecteurTablette::Ouvre(fichier("ELEVES")).NombreEnregistrements(), 5);
        // The bar ends full, at the same 5 as the records in ELEVES.
        QCOMPARE(t->pbar->value(), 5);
        QCOMPARE(t->pbar->maximum(), 5);
        QVERIFY(t->pgAnomalie->isHidden());
        // Empty and not "0": without an attendance file no import took place.
        QCOMPARE(t->lblTotRepas->text(), QString());
        // Offline again, the connection closed, the ribbon usable.
        QCOMPARE(registre("Offline"), QStringLiteral("1"));
        QCOMPARE(registre("Photo"), QString());
        QVERIFY(!module.EstConnecte());
        QVERIFY(GlobalVar().HorsLigne);
        QVERIFY(w.Ribbon->isEnabled());
        QCOMPARE(w.Ribbon->ActivePage(), w.pgRepas3);
    }

    // A tablet started online (tablet layout) synchronises the same way and
    // ends offline.
    void syncFromAnOnlineStart()
    {
        // Written before the Poste is built, since the choice between online and offline is made
        // at start-up.
        TInstallationEssai::EcritUtilisateur(QStringLiteral("Offline"), QStringLiteral("0"));
        TInstallationEssai::EcritUtilisateur(QStringLiteral("Tablette"), QStringLiteral("1"));
        Poste p;
        auto &[ui, d, module, w] = p;
        QVERIFY(module.EstConnecte());
        QVERIFY(synchronise(w));
        QCOMPARE(TLecteurTablette::Ouvre(fichier("CLASSES")).NombreEnregistrements(), 5);
        QCOMPARE(registre("Offline"), QStringLiteral("1"));
        QVERIFY(!module.EstConnecte());
        QVERIFY2(p.dit().isEmpty(), qPrintable(p.dit()));
    }

    void photosTravelOnlyWhenOneChanged()
    {
        {
            // This scope ends the fixture's own list of pupils before the sync begins.
            TEleves en(2025, m_db->Db());
            QVERIFY(en.TrouveEleve(4)->EnregistrePhoto(photo(Qt::red)));
            QVERIFY(en.TrouveEleve(1)->EnregistrePhoto(photo(Qt::blue)));
        }
        // Saving a photo does not move the stamp by itself, so the test sets it. It differs from
        // the empty Photo value in the registry, which makes the first sync write PHOTOS.
        ElevesFixture::FixeParametre(*m_db, PARAM_HORODATAGE_PHOTOS, QStringLiteral("45937.2500"));
        Poste p;
        auto &[ui, d, module, w] = p;
        synchronise(w);
        QCOMPARE(registre("Photo"), QStringLiteral("45937.2500"));
        // Kept as raw bytes, to prove further down that a sync left the file untouched.
        const QByteArray photos = Lit(fichier("PHOTOS"));
        const TLecteurTablette l = TLecteurTablette::Lit(photos, "PHOTOS");
        QCOMPARE(l.NombreEnregistrements(), 2);
        // TrouveEleve gives a record's index, or -1 for a pupil who has none; pupil 3 has no
        // photo.
        QVERIFY(l.TrouveEleve(4) >= 0 && l.TrouveEleve(1) >= 0 && l.TrouveEleve(3) < 0);

        // Read back offline: the same pupils, the photos equal in pixels to
        // the database's.
        const std::unique_ptr<TEleves> hors = ChargeElevesTablette(m_dossier);
        TEleves en(2025, m_db->Db());
        QCOMPARE(hors->Count(), en.Count());
        // Equal counts and a lookup by ID for each pupil show that both lists hold the same
        // pupils, whatever their order.
        for (int i = 0; i < en.Count(); ++i) {
            TEleve *e = en.DonneEleve(i);
            TEleve *h = hors->TrouveEleve(e->ID);
            QVERIFY(h);
            QCOMPARE(h->DonneNomPrenom(), e->DonneNomPrenom());
            QCOMPARE(h->DonneMatriculeSansTiret(), e->DonneMatriculeSansTiret());
            QCOMPARE(h->DonnePhoto(), e->DonnePhoto());
        }
        // Two null images compare equal, so the loop alone would pass if both sides had lost the
        // photo.
        QVERIFY(!hors->TrouveEleve(4)->DonnePhoto().isNull());

        // A photo changed without a new stamp: the next sync leaves PHOTOS alone.
        QVERIFY(en.TrouveEleve(1)->EnregistrePhoto(photo(Qt::green)));
        synchronise(w);
        // Pupil 1 is now green in the database, yet the file is the same byte for byte: the stamp
        // decides, not the pictures.
        QCOMPARE(Lit(fichier("PHOTOS")), photos);

        // Deleting a photo stamps the setting: the photo leaves the tablet.
        en.TrouveEleve(4)->SupprimePhoto();
        {
            TParametres parametres(m_db->Db());
            // The new stamp no longer matches the one in the registry, so the next sync rewrites
            // PHOTOS, with pupil 1 alone.
            HorodatePhotos(parametres);
        }
        synchronise(w);
        const TLecteurTablette apres = TLecteurTablette::Ouvre(fichier("PHOTOS"));
        QCOMPARE(apres.NombreEnregistrements(), 1);
        QCOMPARE(apres.TrouveEleve(4), -1);
        QVERIFY(apres.TrouveEleve(1) >= 0);
        QCOMPARE(registre("Photo"), TParametres(m_db->Db()).DonneValeur(PARAM_HORODATAGE_PHOTOS));

        // A tablet that lost its photo file gets the photos again.
        QVERIFY(QFile::remove(fichier("PHOTOS")));
        synchronise(w);
        // The stamps still match here, so it is the missing file that brings the photos back.
        QCOMPARE(TLecteurTablette::Ouvre(fichier("PHOTOS")).NombreEnregistrements(), 1);
        QVERIFY2(ui.Messages.isEmpty(), qPrintable(ui.Messages.join('\n')));
    }

    // Each sync reads the database again: a pupil renamed between two
    // syncs of one run reaches the tablet.
    void eachSyncReadsTheYearAgain()
    {
        Poste p;
        auto &[ui, d, module, w] = p;
        synchronise(w);
        // Goes through the test's own connection while the same window stays open; pupils kept in
        // memory from the first sync would still show the old name.
        m_db->Exec("UPDATE ELEVES SET NOM = 'NOUVEAU' WHERE ELEVE_ID = 3");
        synchronise(w);
        const TLecteurTablette l = TLecteurTablette::Ouvre(fichier("ELEVES"));
        QCOMPARE(l.Texte(l.TrouveEleve(3), l.Champ("NOM")), QStringLiteral("NOUVEAU"));
        QCOMPARE(registre("Offline"), QStringLiteral("1"));
    }

    void attendanceFileImport_data()
    {
        // The values of each row are matched to these columns by position and type, so a new
        // column needs a value at the same place in every row.
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<bool>("forfait");
        QTest::addColumn<bool>("oui");
        QTest::addColumn<QString>("repas");
        QTest::addColumn<QString>("anomalies");
        QTest::addColumn<QStringList>("stockes");
        QTest::addColumn<bool>("archive");
        // Number 45678 is stored as pupil 4 and 12345 as pupil 1; the time 1200 becomes
        // 12:00:00.0000.
        const QByteArray deux = "45678;2;20251006;1200;1\r\n12345;2;20251006;1215;1\r\n";
        const QStringList repas{"4;2;20251006;12:00:00.0000;00:00:00.0000;", "1;2;20251006;12:15:00.0000;00:00:00.0000;"};
        QTest::newRow("meals") << deux << false << true << "2" << "0" << repas << true;
        // With the daily flat rate each meal brings a care reading: still two meals.
        QTest::newRow("flat rate") << deux << true << true << "2" << "0"
                                   << QStringList{"4;2;20251006;12:00:00.0000;00:00:00.0000;",
                                                  "4;1;20251006;12:00:08.6400;00:00:00.0000;",
                                                  "1;2;20251006;12:15:00.0000;00:00:00.0000;",
                                                  "1;1;20251006;12:15:08.6400;00:00:00.0000;"}
                                   << true;
        // No pupil has the number 99999, so three lines give two meals and one anomaly.
        const QByteArray avecAnomalie = deux + "99999;2;20251006;1230;1\r\n";
        QTest::newRow("anomaly, Oui") << avecAnomalie << false << true << "2" << "1" << repas << true;
        // The counts are the same as for "Oui": they are shown whatever the answer, while the
        // storing and the archiving depend on it.
        QTest::newRow("anomaly, Non") << avecAnomalie << false << false << "2" << "1" << QStringList() << false;
        QTest::newRow("only anomalies, Non") << QByteArray("99999;2;20251006;1230;1\r\n") << false << false << "0"
                                             << "1" << QStringList() << false;
    }
    void attendanceFileImport()
    {
        QFETCH(QByteArray, contenu);
        QFETCH(bool, forfait);
        QFETCH(bool, oui);
        QFETCH(QString, repas);
        QFETCH(QString, anomalies);
        QFETCH(QStringList, stockes);
        QFETCH(bool, archive);
        if (forfait)
            ElevesFixture::FixeParametre(*m_db, 30, QStringLiteral("1"));
        const QString presences = FixtureImportPresences::Ecrit(fichier("presences.txt"), contenu);
        Poste p;
        auto &[ui, d, module, w] = p;
        d.reponse = oui;
        // Starts at true, so the check below also fails if the question never appeared.
        bool rubanPendantQuestion = true;
        // A structured binding is named through a reference of its own: clang
        // does not let a lambda capture the binding itself.
        auto &fenetre = w;
        d.pendantQuestion = [&] { rubanPendantQuestion = fenetre.Ribbon->isEnabled(); };
        TFrmTransfertRepas *t = synchronise(w);
        QVERIFY(t);
        QCOMPARE(t->lblTotRepas->text(), repas);
        QCOMPARE(t->lblAnomalies->text(), anomalies);
        QCOMPARE(RelevesEnBase(*m_db), stockes);
        QCOMPARE(registre("Offline"), QStringLiteral("1"));
        QVERIFY(!module.EstConnecte());
        QVERIFY(w.Ribbon->isEnabled());
        // The ribbon is locked while the question is open and usable again afterwards; otherwise
        // the user could start another command in the middle of an import.
        if (anomalies != "0") {
            QVERIFY(!rubanPendantQuestion);
            QVERIFY(t->pgAnomalie->isVisibleTo(t));
            QCOMPARE(t->grdAnomalies->rowCount(), 1);
            QCOMPARE(t->grdAnomalies->item(0, 2)->text().isEmpty(), false);
            QVERIFY(d.vus.contains("Confirmation: Souhaitez-vous tout de même continuer la procédure ?"));
        }
        if (archive) {
            QVERIFY(!QFile::exists(presences));
            QCOMPARE(archives(), QStringList{"Presences-7.10.2025-16h5m9s.txt"});
            // The archive holds the tablet's file unchanged, anomalies included.
            QCOMPARE(Lit(fichier(archives().value(0))), contenu);
            // The confirmation may come as a plain message or as a dialog, and either is accepted.
            QVERIFY(ui.Messages.contains("Les présences ont été mémorisées.")
                    || d.vus.contains("Information: Les présences ont été mémorisées."));
        } else {
            // After a "Non" the file stays in place, byte for byte, ready for another sync.
            QCOMPARE(Lit(presences), contenu);
            QVERIFY(archives().isEmpty());
        }
    }

    void emptyOrMissingAttendanceFile()
    {
        Poste p;
        auto &[ui, d, module, w] = p;
        synchronise(w);
        QVERIFY(!QFile::exists(fichier("presences.txt")));
        const QString vide = FixtureImportPresences::Ecrit(fichier("presences.txt"), QByteArray());
        synchronise(w);
        // An empty file is neither archived nor removed, and nothing is said about it.
        QVERIFY(QFile::exists(vide));
        QCOMPARE(Lit(vide), QByteArray());
        QVERIFY(archives().isEmpty());
        QVERIFY(RelevesEnBase(*m_db).isEmpty());
        QCOMPARE(registre("Offline"), QStringLiteral("1"));
        QVERIFY2(d.vus.isEmpty() && ui.Messages.isEmpty(), qPrintable((d.vus + ui.Messages).join('\n')));
    }

    void unreadableLineIsToldAndNothingIsStored()
    {
        // The first line is valid and only the second has letters in its date, so an empty
        // database proves that the import stores all of the file or none of it.
        const QByteArray contenu = "45678;2;20251006;1200;1\r\n12345;2;2025AB06;1215;1\r\n";
        const QString presences = FixtureImportPresences::Ecrit(fichier("presences.txt"), contenu);
        Poste p;
        auto &[ui, d, module, w] = p;
        synchronise(w);
        const QString tout = p.dit();
        QVERIFY2(tout.contains("Ligne 2") && tout.contains("presences.txt"), qPrintable(tout));
        QVERIFY(RelevesEnBase(*m_db).isEmpty());
        QCOMPARE(Lit(presences), contenu);
        QCOMPARE(registre("Offline"), QStringLiteral("1"));
        // The pupil files were written before the import.
        QVERIFY(QFile::exists(fichier("ELEVES")));
    }

    void noSchoolYearWritesNothing()
    {
        ElevesFixture::FixeParametre(*m_db, PARAM_ANNEE_SCOLAIRE, QStringLiteral("deux mille"));
        // A file that would import normally, so only the unreadable year can explain that nothing
        // is stored.
        FixtureImportPresences::Ecrit(fichier("presences.txt"), "45678;2;20251006;1200;1\r\n");
        Poste p;
        auto &[ui, d, module, w] = p;
        synchronise(w);
        const QString tout = p.dit();
        QVERIFY2(tout.contains("Aucune année scolaire n'est chargée"), qPrintable(tout));
        QCOMPARE(QDir(m_dossier).entryList(QDir::Files | QDir::Hidden), QStringList{"presences.txt"});
        QVERIFY(RelevesEnBase(*m_db).isEmpty());
        QCOMPARE(registre("Offline"), QStringLiteral("1"));
    }

    void missingFolderIsToldAndTheProgramGoesOffline()
    {
        // Done after init() has configured the path, so the program still looks for the folder.
        QVERIFY(QDir(m_dossier).removeRecursively());
        Poste p;
        auto &[ui, d, module, w] = p;
        synchronise(w);
        const QString tout = p.dit();
        QVERIFY2(tout.contains(QDir::toNativeSeparators(m_dossier)) && tout.contains("n'existe pas"), qPrintable(tout));
        QCOMPARE(registre("Offline"), QStringLiteral("1"));
        QVERIFY(!module.EstConnecte());
    }

    void connectionGivenUpGoesBackOffline()
    {
        // Replaces the settings made by init(). The parent folder does not exist either, so the
        // database cannot be opened.
        installe(m_tablette->filePath(QStringLiteral("absent/PRESENCES.fdb")));
        FixtureImportPresences::Ecrit(fichier("presences.txt"), "45678;2;20251006;1200;1\r\n");
        Poste p;
        auto &[ui, d, module, w] = p;
        synchronise(w);
        QVERIFY(d.vus.join('\n').contains("Erreur de connexion au serveur de données"));
        QCOMPARE(ui.Terminaisons, 1);
        QCOMPARE(registre("Offline"), QStringLiteral("1"));
        QVERIFY(GlobalVar().HorsLigne);
        // The attendance file is still there for a later sync, and no pupil file was begun.
        QCOMPARE(QDir(m_dossier).entryList(QDir::Files | QDir::Hidden), QStringList{"presences.txt"});
    }
};

// Supplies main() with an application object, which widgets need. The .moc include is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestFrmTransfertRepas)
#include "tst_Frm_TransfertRepas.moc"
