// The tablet meal screen offscreen on tablet files written into a temporary
// folder: the grade and class buttons, the tiles of a class with their names,
// photos and statuses, taps and the attendance file they leave, each case of
// missing or damaged files, a failed write, a forbidden barcode; and the lines
// read back by the attendance import. No database connection is ever opened.
#include "InstallationEssai.h"
#include "TestDatabase.h"

#include "app/canteen/CadrePhoto.h"
#include "app/canteen/Frm_PresenceRepas.h"
#include "core/finance/ImportPresences.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/FichiersTablette.h"
#include "core/model/Kalistra_Global.h"
#include "core/model/RepasTablette.h"
#include "core/platform/Horloge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlDatabase>
#include <QTest>
#include <memory>

namespace {
// Saturday 5 March 2016, the example day of the meal line.
const QDateTime kMidi(QDate(2016, 3, 5), QTime(12, 15));

// One pupil, from whom ecritFichiers() makes a row in each of the tablet's files; without Photo
// the pupil has no row at all in the photo file.
struct TEleveEssai
{
    int Id;
    QString Matricule, Nom, Prenom, Classe, SousClasse;
    bool Photo;
};

// Chosen for the cases below: a grade with two classes and one with a single class, a name too
// long for its tile, pupils with and without a photo. The dashes of Matricule are dropped in the
// meal lines, "0-12-3" giving "0123".
const QList<TEleveEssai> kEleves = {
    {1, "0-12-3", "Dupont", "Marie", "P3", "A", true},
    {2, "0-12-4", "Vandenbosschen", "Luc", "P3", "A", false},
    {3, "0-13-1", "Lambert", "Zoé", "P3", "B", true},
    {4, "0-14-1", "Martin", "Noé", "P4", "A", false},
};

// The marker "(absent)" tells a file that cannot be opened from an empty one, so a comparison
// cannot succeed by accident.
QByteArray lit(const QString &f)
{
    QFile fichier(f);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray("(absent)");
}

// Opened without text mode, so the line ends reach the disk exactly as given, which finsDeLigne()
// relies on. Any earlier content is replaced.
void ecrit(const QString &f, const QByteArray &octets)
{
    QFile fichier(f);
    QVERIFY(fichier.open(QIODevice::WriteOnly));
    fichier.write(octets);
}

QImage photo(int id)
{
    QImage img(95, 110, QImage::Format_RGB32);
    // The red part depends on the pupil, 40 for Marie and 120 for Zoé, so the photos differ from
    // one another.
    img.fill(QColor(40 * id, 100, 200));
    return img;
}

// The tablet's files for kEleves (a pupil's fields replaced when asked).
void ecritFichiers(const QString &dossier, bool photos = true, const QString &matricule1 = QString())
{
    QList<QVariantList> eleves, classes, images;
    for (const TEleveEssai &e : kEleves) {
        // The test is on null, not on empty: the default QString() keeps Marie's own number, while
        // QString("") is a real replacement, used for the empty barcode.
        eleves << QVariantList{e.Id, e.Id == 1 && !matricule1.isNull() ? matricule1 : e.Matricule, e.Nom, e.Prenom};
        classes << QVariantList{e.Id, e.Classe, e.SousClasse};
        if (e.Photo)
            images << QVariantList{e.Id, PhotoEnBitmap(photo(e.Id))};
    }
    ecrit(QDir(dossier).filePath(FICHIER_TABLETTE_ELEVES), EcritTableTablette(ChampsElevesTablette(), eleves));
    ecrit(QDir(dossier).filePath(FICHIER_TABLETTE_CLASSES), EcritTableTablette(ChampsClassesTablette(), classes));
    if (photos)
        ecrit(QDir(dossier).filePath(FICHIER_TABLETTE_PHOTOS), EcritTableTablette(ChampsPhotosTablette(), images));
}

// Gives null when no tile bears the name. The cast is not checked at run time: Eleve has to point
// to a TEleve.
TCadrePhoto *cadreDe(TFrmPresenceRepas &f, const QString &nom)
{
    for (TCadrePhoto *c : f.Cadres())
        if (static_cast<TEleve *>(c->Eleve)->NOM == nom)
            return c;
    return nullptr;
}

QStringList textes(const QList<QPushButton *> &boutons)
{
    QStringList t;
    for (QPushButton *b : boutons)
        t << b->text();
    return t;
}
} // namespace

// Each test writes the tablet's files, opens the screen on them, taps pupils, then compares the
// tiles with the bytes of presences.txt.
class TestFrmPresenceRepas : public QObject
{
    Q_OBJECT
    std::unique_ptr<TInstallationEssai> m_installation;
    // Messages holds the errors shown to the user and Avertissements the milder warnings; the
    // tests tell the two apart.
    std::unique_ptr<TestInteraction> m_interaction;
    QString m_dossier;

    std::unique_ptr<TFrmPresenceRepas> ecran()
    {
        auto f = std::make_unique<TFrmPresenceRepas>();
        f->resize(1024, 700);
        f->show();
        return f;
    }
    QString fichierRepas() const { return QDir(m_dossier).filePath(QStringLiteral("presences.txt")); }

private slots:
    // The folder is created and entered in the settings before any screen exists. The fixed day
    // falls in the school year 2015, which began the year before it.
    void init()
    {
        m_installation = std::make_unique<TInstallationEssai>();
        m_dossier = m_installation->Dossier() + QStringLiteral("/Presences");
        QDir().mkpath(m_dossier);
        m_installation->Configure({{QStringLiteral("Presences/Dossier"), m_dossier}});
        m_interaction = std::make_unique<TestInteraction>();
        GlobalVar().HorsLigne = true;
        GlobalVar().AnneeScolaire = 2015;
        Horloge::Fixe(kMidi);
    }
    void cleanup()
    {
        // Checked after every test, so the rule that the tablet needs no database covers all the
        // paths taken here.
        QVERIFY2(QSqlDatabase::connectionNames().isEmpty(), "the tablet screen opened a database connection");
        Horloge::Fixe(QDateTime());
        GlobalVar().HorsLigne = false;
        m_interaction.reset();
        m_installation.reset();
    }

    void boutonsEtCadres()
    {
        ecritFichiers(m_dossier);
        // Other days and other pupils, and Zoé's meal of today written in capitals.
        ecrit(fichierRepas(), "0123;2;20160304;120000000;1\r\n0141;2;20160305;120000000;1\r\n"
                              "0131;2;20160305;120000000;1\r\n");
        // Opened after the files are written, since the grades and meals are read when the screen
        // opens.
        auto f = ecran();
        QCOMPARE(f->LblDate()->text(), QStringLiteral("samedi 5 mars 2016"));
        // Four pupils but two grades: each grade has one button.
        QCOMPARE(textes(f->BoutonsAnnees()), (QStringList{"P3", "P4"}));
        QCOMPARE(f->BoutonsAnnees().at(1)->geometry(), QRect(30, 70, 180, 40));
        QVERIFY(!f->ListeClassesDevant());

        f->BoutonsAnnees().at(0)->click();
        QVERIFY(f->ListeClassesDevant());
        // Only the classes of the grade that was clicked, then the way back, 70 pixels below the
        // last class.
        QCOMPARE(textes(f->BoutonsClasses()), (QStringList{"P3 A", "P3 B", "RETOUR"}));
        QCOMPARE(f->BoutonsClasses().at(1)->geometry().topLeft(), QPoint(30, 70));
        QCOMPARE(f->BoutonsClasses().at(2)->geometry().topLeft(), QPoint(30, 140));

        f->BoutonsClasses().at(0)->click();
        QCOMPARE(f->LblClasse()->text(), QStringLiteral("P3 A"));
        QCOMPARE(f->Cadres().size(), 2);
        TCadrePhoto *marie = f->Cadres().at(0);
        TCadrePhoto *luc = f->Cadres().at(1);
        QCOMPARE(marie->Caption(), QStringLiteral("Dupont"));
        QCOMPARE(marie->Caption2(), QStringLiteral("Marie"));
        // The first 12 letters and three dots; the full name has 14.
        QCOMPARE(luc->Caption(), QStringLiteral("Vandenbossch..."));
        QVERIFY(!marie->Photo().isNull());
        QVERIFY(luc->Photo().isNull());
        // Marie's line is of yesterday: not present today.
        QVERIFY(!marie->StatusVisible());
        QCOMPARE(marie->pos(), QPoint(18, 20));
        QCOMPARE(luc->pos(), QPoint(142, 20));

        // Another class is chosen without going back first: its single tile must replace the two
        // before it.
        f->BoutonsClasses().at(1)->click();
        QCOMPARE(f->Cadres().size(), 1);
        QVERIFY(f->Cadres().at(0)->StatusVisible());
        // Zoé's line "0131;2;20160305" matches both her number and today, so her meal shows
        // without a tap.
        QCOMPARE(f->Cadres().at(0)->Status(), QStringLiteral("Repas complet"));

        f->BoutonsClasses().at(2)->click(); // RETOUR
        QVERIFY(!f->ListeClassesDevant());
        QVERIFY(f->Cadres().isEmpty());
        QVERIFY(f->LblClasse()->text().isEmpty());
        QVERIFY(m_interaction->Messages.isEmpty());
    }

    void taps()
    {
        ecritFichiers(m_dossier);
        // Marie's line of yesterday and another pupil's of today: each shares one field with the
        // line about to be written, and neither may be touched.
        const QByteArray avant = "0123;2;20160304;120000000;1\r\n0141;2;20160305;120000000;1\r\n";
        ecrit(fichierRepas(), avant);
        auto f = ecran();
        // Called directly, which skips the grade button.
        f->BoutonClasseClick(QStringLiteral("P3 A"));
        TCadrePhoto *marie = cadreDe(*f, QStringLiteral("Dupont"));
        // A press on the photo reaches the screen through the tile.
        QTest::mousePress(marie->ImgPhoto(), Qt::LeftButton);
        // The new line goes to the end: number without dashes, then the day as yyyyMMdd. The
        // fourth field stays 120000000 although the clock stands at 12:15.
        QCOMPARE(lit(fichierRepas()), avant + "0123;2;20160305;120000000;1\r\n");
        QVERIFY(marie->StatusVisible());
        QCOMPARE(marie->Status(), QStringLiteral("Repas complet"));
        // A second press undoes the first, here on the name instead of the photo. Only today's
        // line goes; yesterday's has the same number and stays.
        QTest::mousePress(marie->LblNom2(), Qt::LeftButton);
        QCOMPARE(lit(fichierRepas()), avant);
        QVERIFY(!marie->StatusVisible());
        QVERIFY(marie->Status().isEmpty());
    }

    // The lines the screen writes are meal readings of the right pupils and day.
    void relusParLImport()
    {
        ecritFichiers(m_dossier);
        auto f = ecran();
        f->BoutonClasseClick(QStringLiteral("P3 A"));
        for (TCadrePhoto *c : f->Cadres())
            f->CadreMouseDown(c);
        // What the screen wrote is given to the real import, so a change of format on one side
        // alone fails here.
        const TFichierPresences lu = LitContenuPresences(lit(fichierRepas()), fichierRepas());
        QCOMPARE(lu.Lignes.size(), 2);
        QCOMPARE(lu.Lignes.at(0), (QStringList{"0123", "2", "20160305", "120000000", "1"}));
        QCOMPARE(lu.Lignes.at(1).at(0), QStringLiteral("0124"));
    }

    void horsLigneSeulement()
    {
        ecritFichiers(m_dossier);
        auto f = ecran();
        f->BoutonClasseClick(QStringLiteral("P3 A"));
        // Changed after the class is on display: the tap itself has to look at the flag, not only
        // the opening of the screen.
        GlobalVar().HorsLigne = false;
        f->CadreMouseDown(f->Cadres().at(0));
        QVERIFY(!QFile::exists(fichierRepas()));
        QVERIFY(!f->Cadres().at(0)->StatusVisible());
        GlobalVar().HorsLigne = true;
    }

    void fichiers_data()
    {
        QTest::addColumn<QString>("cas");
        // Whether the grade buttons appear, and in the next column whether an error is shown. A
        // missing pupils file is passed over in silence; a missing or damaged classes file is
        // reported.
        QTest::addColumn<bool>("boutons");
        QTest::addColumn<bool>("message");
        QTest::newRow("en ligne") << "en ligne" << false << false;
        QTest::newRow("sans ELEVES") << "sans ELEVES" << false << false;
        QTest::newRow("sans CLASSES") << "sans CLASSES" << false << true;
        QTest::newRow("CLASSES abîmé") << "CLASSES abîmé" << false << true;
        QTest::newRow("sans PHOTOS") << "sans PHOTOS" << true << false;
    }
    void fichiers()
    {
        QFETCH(QString, cas);
        QFETCH(bool, boutons);
        QFETCH(bool, message);
        // Without photos the file is not written at all, which differs from a file holding no
        // rows.
        ecritFichiers(m_dossier, cas != "sans PHOTOS");
        const QString classes = QDir(m_dossier).filePath(FICHIER_TABLETTE_CLASSES);
        if (cas == "en ligne")
            GlobalVar().HorsLigne = false;
        if (cas == "sans ELEVES")
            QFile::remove(QDir(m_dossier).filePath(FICHIER_TABLETTE_ELEVES));
        if (cas == "sans CLASSES")
            QFile::remove(classes);
        if (cas == "CLASSES abîmé")
            ecrit(classes, lit(classes).left(20));
        // Opened only once the case is set up, as the flag and the files are looked at on opening.
        auto f = ecran();
        QCOMPARE(!f->BoutonsAnnees().isEmpty(), boutons);
        QCOMPARE(!m_interaction->Messages.isEmpty(), message);
        if (message)
            QVERIFY2(m_interaction->Messages.join("\n").contains(FICHIER_TABLETTE_CLASSES),
                     qPrintable(m_interaction->Messages.join("\n")));
        // In these two cases the screen stays blank, even the date.
        if (cas == "en ligne" || cas == "sans ELEVES")
            QVERIFY(f->LblDate()->text().isEmpty());
        if (cas == "sans PHOTOS") {
            f->BoutonClasseClick(QStringLiteral("P3 A"));
            QVERIFY(f->Cadres().at(0)->Photo().isNull());
        }
        GlobalVar().HorsLigne = true;
    }

    void photosIllisibles()
    {
        ecritFichiers(m_dossier);
        ecrit(QDir(m_dossier).filePath(FICHIER_TABLETTE_PHOTOS), "pas un fichier de la tablette");
        auto f = ecran();
        // A damaged photo file is a warning and not an error: the pupils are still shown, without
        // photos, and meals can still be noted.
        QVERIFY2(m_interaction->Avertissements.join("\n").contains(FICHIER_TABLETTE_PHOTOS),
                 qPrintable(m_interaction->Avertissements.join("\n") + m_interaction->Messages.join("\n")));
        f->BoutonClasseClick(QStringLiteral("P3 A"));
        QVERIFY(f->Cadres().at(0)->Photo().isNull());
        f->CadreMouseDown(f->Cadres().at(0));
        QCOMPARE(lit(fichierRepas()), QByteArray("0123;2;20160305;120000000;1\r\n"));
    }

    void finsDeLigne_data()
    {
        QTest::addColumn<QByteArray>("contenu");
        QTest::newRow("LF") << QByteArray("0141;2;20160305;120000000;1\n0123;2;20160304;120000000;1\n");
        QTest::newRow("CR") << QByteArray("0141;2;20160305;120000000;1\r0123;2;20160304;120000000;1\r");
        QTest::newRow("sans fin") << QByteArray("0141;2;20160305;120000000;1\r\n0123;2;20160304;120000000;1");
    }
    void finsDeLigne()
    {
        QFETCH(QByteArray, contenu);
        ecritFichiers(m_dossier);
        ecrit(fichierRepas(), contenu);
        auto f = ecran();
        // Each kind of line end gives the same two lines.
        QCOMPARE(f->Lignes().size(), 2);
        f->BoutonClasseClick(QStringLiteral("P3 A"));
        f->CadreMouseDown(f->Cadres().at(0));
        // The file is rewritten whole with CR LF. The last old line gets its missing end, without
        // which the new line would be stuck to it.
        QCOMPARE(lit(fichierRepas()), QByteArray("0141;2;20160305;120000000;1\r\n0123;2;20160304;120000000;1\r\n"
                                                 "0123;2;20160305;120000000;1\r\n"));
    }

    // A failed write keeps file, list and status; the next tap stores only its own change.
    void ecritureRatee()
    {
        ecritFichiers(m_dossier);
        auto f = ecran();
        f->BoutonClasseClick(QStringLiteral("P3 A"));
        // A folder in the file's place: the rename over it fails.
        QVERIFY(QDir().mkpath(fichierRepas()));
        // The folder appears after the screen has read its meals, so the fault strikes the write
        // alone; repasIllisibles() puts it there beforehand.
        f->CadreMouseDown(f->Cadres().at(0));
        QVERIFY(!f->Cadres().at(0)->StatusVisible());
        QVERIFY(f->Lignes().isEmpty());
        QCOMPARE(m_interaction->Messages.size(), 1);
        QVERIFY2(m_interaction->Messages.at(0).contains(QStringLiteral("presences.txt")), qPrintable(m_interaction->Messages.at(0)));
        // rmdir() removes only an empty folder, so this also proves that nothing was left inside.
        QVERIFY(QDir().rmdir(fichierRepas()));
        f->CadreMouseDown(f->Cadres().at(1));
        // Only Luc's line: had Marie's failed tap stayed in the list, it would be written here
        // along with his.
        QCOMPARE(lit(fichierRepas()), QByteArray("0124;2;20160305;120000000;1\r\n"));
        QVERIFY(!f->Cadres().at(0)->StatusVisible());
        QVERIFY(f->Cadres().at(1)->StatusVisible());
        // No temporary file left in the folder.
        QCOMPARE(QDir(m_dossier).entryList(QDir::Files | QDir::Hidden).filter("presences").size(), 1);
    }

    // Present but unreadable (here a folder in its place, unreadable even for
    // root): the classes are shown, taps refused, nothing written over it.
    void repasIllisibles()
    {
        ecritFichiers(m_dossier);
        QVERIFY(QDir().mkpath(fichierRepas()));
        // With something in it the folder cannot simply be removed or replaced.
        ecrit(fichierRepas() + QStringLiteral("/garde"), "x");
        auto f = ecran();
        QCOMPARE(m_interaction->Messages.size(), 1);
        QVERIFY(m_interaction->Messages.at(0).contains(QStringLiteral("presences.txt")));
        // Refusing taps keeps the unread meals from being overwritten by a list that starts out
        // empty.
        QVERIFY(!f->RepasModifiables());
        QVERIFY(!f->BoutonsAnnees().isEmpty());
        f->BoutonClasseClick(QStringLiteral("P3 A"));
        f->CadreMouseDown(f->Cadres().at(0));
        // One message on opening and one for the refused tap.
        QCOMPARE(m_interaction->Messages.size(), 2);
        QVERIFY2(m_interaction->Messages.at(1).contains(QStringLiteral("aucun repas ne peut être noté")),
                 qPrintable(m_interaction->Messages.at(1)));
        QVERIFY(QFileInfo(fichierRepas()).isDir());
        QVERIFY(f->Lignes().isEmpty());
        QVERIFY(!f->Cadres().at(0)->StatusVisible());
    }

    void codeBarreInterdit_data()
    {
        QTest::addColumn<QString>("matricule");
        QTest::newRow("vide") << QString("");
        // Nothing is left once the dashes are dropped, so this is the empty case again. In the
        // next row the semicolon would split the number into two fields of the line.
        QTest::newRow("tirets seuls") << QString("--");
        QTest::newRow("point-virgule") << QString("01;2");
        QTest::newRow("tabulation") << QString("01\t2");
    }
    void codeBarreInterdit()
    {
        QFETCH(QString, matricule);
        ecritFichiers(m_dossier, true, matricule);
        auto f = ecran();
        f->BoutonClasseClick(QStringLiteral("P3 A"));
        // The class opens normally; the number is refused only when a line has to be made from it,
        // and the message names the pupil.
        f->CadreMouseDown(cadreDe(*f, QStringLiteral("Dupont")));
        QVERIFY(!QFile::exists(fichierRepas()));
        QCOMPARE(m_interaction->Messages.size(), 1);
        QVERIFY2(m_interaction->Messages.at(0).contains(QStringLiteral("Dupont Marie")), qPrintable(m_interaction->Messages.at(0)));
    }

    void lignes_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("lignes");
        QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("CR") << "a\rb\r" << QStringList{"a", "b"};
        // An empty line in the middle is kept, while the last line end adds none: "a\n\nb\n" gives
        // three lines, not four. Empty text gives no line at all.
        QTest::newRow("ligne vide") << "a\n\nb\n" << QStringList{"a", "", "b"};
        QTest::newRow("vide") << "" << QStringList{};
    }
    void lignes()
    {
        QFETCH(QString, texte);
        QFETCH(QStringList, lignes);
        QCOMPARE(LignesDuTexte(texte), lignes);
    }

    void ligneSansCasse()
    {
        const QStringList l{"0123;2;20160304;120000000;1", "AB1;2;20160305;120000000;1"};
        // The number is compared without regard to case, so "ab1" finds "AB1" at index 1.
        QCOMPARE(ChercheLigneRepas(l, LigneRepasTablette("ab1", QDate(2016, 3, 5))), 1);
        // The number is there but on the day before, so the result is -1: number and day must both
        // match.
        QCOMPARE(ChercheLigneRepas(l, LigneRepasTablette("0123", QDate(2016, 3, 5))), -1);
    }
};

// The tile and button widgets need the application object that this macro creates.
QTEST_MAIN(TestFrmPresenceRepas)
#include "tst_Frm_PresenceRepas.moc"
