// The tablet's pupil, class and photo files written from the school's
// register and read back with no database; a failed write leaves the
// earlier set as it was.
#include "ElevesFixture.h"

#include "core/model/Classe_Eleve.h"
#include "core/model/FichiersTablette.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QtEndian>

namespace {
// A file that cannot be opened gives a marker text, so that in a comparison it differs from one
// that exists but is empty.
QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Every file of the folder, hidden ones included, with its bytes.
QMap<QString, QByteArray> etat(const QString &dossier)
{
    // The map is ordered by file name, so two states of a folder compare directly. Taking hidden
    // files in means that a leftover working file counts as a difference too.
    QMap<QString, QByteArray> m;
    for (const QString &n : QDir(dossier).entryList(QDir::Files | QDir::Hidden))
        m.insert(n, contenu(QDir(dossier).filePath(n)));
    return m;
}

QImage photoCouleur(const QColor &c)
{
    QImage i = QImage::fromData(ElevesFixture::ImageUnie(c, 400, 300, "JPG"));
    // A gradient, so that a wrong pixel order or rescale shows.
    for (int x = 0; x < i.width(); ++x)
        i.setPixelColor(x, x % i.height(), QColor(x % 256, 40, 200));
    return i;
}
} // namespace

class TestFichiersTablette : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test and every data row. The failure hook is static, so a row that stopped
    // early would otherwise leave it set for the next one, with references to locals that no
    // longer exist.
    void init() { TJeuFichiersTablette::EchecInjecte() = nullptr; }

    void writtenFromTheRegisterAndReadBackOffline()
    {
        ElevesFixture::Ecole ecole;
        // A surname over its 50 characters, accents, a character outside the BMP.
        const QString longNom = QString(48, QLatin1Char('L')) + QString::fromUcs4(U"\U0001F600") + "XYZ";
        // The name is 53 UTF-16 units long: 48 letters, a pair of 2 and "XYZ". The update precedes
        // the register below, which has to read the changed pupil.
        ecole.db.Exec("UPDATE ELEVES SET NOM = ?, PRENOM = ? WHERE ELEVE_ID = 4", {longNom, "Jérôme"});
        TEleves en(2025, ecole.db.Db());
        QVERIFY(en.TrouveEleve(4)->EnregistrePhoto(photoCouleur(Qt::red)));
        QVERIFY(en.TrouveEleve(5)->EnregistrePhoto(photoCouleur(Qt::blue)));
        QTemporaryDir d;
        QVector<int> etapes;
        // Each progress call is packed into one number, done x 100 + total: 105 is pupil 1 of 5
        // and 505 the last, so a skipped, repeated or late step shows.
        const TResultatExportTablette r =
            ExporteElevesTablette(en, d.path(), true, [&](int fait, int total) { etapes << fait * 100 + total; });
        QCOMPARE(r.NbEleves, 5);
        QCOMPARE(r.NbPhotos, 2);
        QCOMPARE(etapes, (QVector<int>{105, 205, 305, 405, 505}));
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"CLASSES", "ELEVES", "PHOTOS"}));

        // The files hold the classes in sorted order, pupils in class order.
        const TLecteurTablette el = TLecteurTablette::Ouvre(d.filePath("ELEVES"));
        const TLecteurTablette cl = TLecteurTablette::Ouvre(d.filePath("CLASSES"));
        QStringList attendues;
        // The expected lines come from walking the register itself, class by class, so the test
        // follows its order rather than a list copied by hand. Names are shortened to 6 units
        // because the long one is cut in the file.
        for (int c = 0; c < en.DonneNbClasses(); ++c)
            for (const TEleve *e : en.DonneClasse(c)->Eleves())
                attendues << QStringLiteral("%1 %2 %3 %4|%5 %6")
                                 .arg(e->ID)
                                 .arg(e->MATRICULE, e->NOM.left(6), e->PRENOM, e->CLASSE, e->SOUS_CLASSE);
        QStringList lignes;
        for (int i = 0; i < el.NombreEnregistrements(); ++i) {
            // Record i must be the same pupil in both files, which is what allows a line to be put
            // together from the two at a single index.
            QCOMPARE(cl.Entier(i, cl.Champ("ELEVE_ID")), el.Entier(i, el.Champ("ELEVE_ID")));
            lignes << QStringLiteral("%1 %2 %3 %4|%5 %6")
                          .arg(el.Entier(i, 0))
                          .arg(el.Texte(i, el.Champ("MATRICULE")), el.Texte(i, el.Champ("NOM")).left(6),
                               el.Texte(i, el.Champ("PRENOM")), cl.Texte(i, cl.Champ("CLASSE")),
                               cl.Texte(i, cl.Champ("SOUS_CLASSE")));
        }
        QCOMPARE(lignes, attendues);
        QCOMPARE(lignes.size(), 5);
        QVERIFY(lignes.indexOf("1 12-34-5 DUPONT Marie|P2 A") > lignes.indexOf("4 45-67-8 LLLLLL Jérôme|P1 A"));
        // The teacher's sub-class is empty, hence the space that ends the line.
        QCOMPARE(lignes.last(), QStringLiteral("6 0006 ROUSSE Anne|PROFESSEURS "));
        // Cut at 50 units: the pair that would have been split goes whole.
        QCOMPARE(el.Texte(el.TrouveEleve(4), el.Champ("NOM")), QString(48, QLatin1Char('L')) + QString::fromUcs4(U"\U0001F600"));

        // Offline: the same register and, pixel for pixel, the same photos.
        QString avertissement;
        const std::unique_ptr<TEleves> hors = ChargeElevesTablette(d.path(), 2025, &avertissement);
        QCOMPARE(avertissement, QString());
        QVERIFY(hors->HorsLigne);
        QCOMPARE(hors->Count(), 5);
        QCOMPARE(hors->DonneNbClasses(), 4);
        QCOMPARE(hors->TrouveParMatriculeSansTiret("45678"), hors->TrouveEleve(4));
        QCOMPARE(hors->TrouveEleve(4)->DonneLibelleClasse(), QStringLiteral("P1 A"));
        // Pupils without a photo are compared as well: both sides must be null. Only 4 and 5 go on
        // to the pixels.
        for (int id : {1, 3, 4, 5, 6}) {
            const QImage enLigne = en.TrouveEleve(id)->DonnePhoto();
            const QImage horsLigne = hors->TrouveEleve(id)->DonnePhoto();
            QCOMPARE(horsLigne.isNull(), enLigne.isNull());
            if (!enLigne.isNull()) {
                QCOMPARE(horsLigne.size(), QSize(95, 110));
                // Images of different formats do not compare equal, so the format is checked first
                // to tell that case from a wrong pixel.
                QCOMPARE(horsLigne.format(), enLigne.format());
                QCOMPARE(horsLigne, enLigne);
            }
        }
    }

    void withoutPhotosThePhotoFileIsLeftAlone()
    {
        ElevesFixture::Ecole ecole;
        TEleves en(2025, ecole.db.Db());
        QTemporaryDir d;
        // Passing false means "do not touch the photo file", while true means "make it match the
        // register". Hence the earlier file is kept byte for byte by false, and removed by true
        // once no photo is left.
        ExporteElevesTablette(en, d.path(), false);
        QVERIFY(!QFile::exists(d.filePath("PHOTOS")));
        // Wanted but no pupil has one: still no file.
        const TResultatExportTablette r = ExporteElevesTablette(en, d.path(), true);
        QCOMPARE(r.NbPhotos, 0);
        QVERIFY(!QFile::exists(d.filePath("PHOTOS")));

        QVERIFY(en.TrouveEleve(1)->EnregistrePhoto(photoCouleur(Qt::green)));
        ExporteElevesTablette(en, d.path(), true);
        const QByteArray photos = contenu(d.filePath("PHOTOS"));
        QCOMPARE(TLecteurTablette::Lit(photos, "PHOTOS").NombreEnregistrements(), 1);
        ExporteElevesTablette(en, d.path(), false);
        QCOMPARE(contenu(d.filePath("PHOTOS")), photos);

        // The only photo deleted: the file goes with it.
        en.TrouveEleve(1)->SupprimePhoto();
        ExporteElevesTablette(en, d.path(), true);
        QVERIFY(!QFile::exists(d.filePath("PHOTOS")));
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"CLASSES", "ELEVES"}));
    }

    void aFailedWriteLeavesTheEarlierSetWhole_data()
    {
        QTest::addColumn<QString>("etape");
        QTest::addColumn<QString>("nom");
        // Three stages times three files give nine rows, so the failure strikes at each file of
        // each stage, including when some files have already been dealt with.
        for (const char *etape : {"ecriture", "ecart", "remplacement"})
            for (const char *nom : {"ELEVES", "CLASSES", "PHOTOS"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(etape, nom))) << etape << nom;
    }
    void aFailedWriteLeavesTheEarlierSetWhole()
    {
        QFETCH(QString, etape);
        QFETCH(QString, nom);
        ElevesFixture::Ecole ecole;
        TEleves en(2025, ecole.db.Db());
        QVERIFY(en.TrouveEleve(3)->EnregistrePhoto(photoCouleur(Qt::yellow)));
        QTemporaryDir d;
        ExporteElevesTablette(en, d.path(), true);
        const QMap<QString, QByteArray> avant = etat(d.path());
        QCOMPARE(avant.size(), 3);

        // The new set differs from the old one in every file.
        ecole.db.Exec("UPDATE ELEVES SET NOM = 'CHANGE'");
        ecole.db.Exec("UPDATE ELEVES_CLASSES SET SOUS_CLASSE = 'Z'");
        TEleves nouveaux(2025, ecole.db.Db());
        // Pupil 3 already has a photo; adding one for pupil 4 makes the new photo file differ, as
        // the two updates do for the other files.
        QVERIFY(nouveaux.TrouveEleve(4)->EnregistrePhoto(photoCouleur(Qt::cyan)));
        int vus = 0;
        // The hook receives the stage and the file name, and throwing from it acts as a write
        // error at that exact point. It captures locals by reference, so it must be cleared before
        // they disappear.
        TJeuFichiersTablette::EchecInjecte() = [&](const QString &e, const QString &n) {
            ++vus;
            if (e == etape && n == nom)
                throw EFichierTablette("Le fichier « " + n + " » ne peut pas être écrit : disque plein.");
        };
        QVERIFY_THROWS_EXCEPTION(EFichierTablette, ExporteElevesTablette(nouveaux, d.path(), true));
        // Shows that the export did reach the hook.
        QVERIFY(vus > 0);
        // Names and bytes must both match: an old file lost, a new one already in place or a
        // working file left behind would each fail here.
        QCOMPARE(etat(d.path()), avant);

        // Without the failure the same export goes through.
        TJeuFichiersTablette::EchecInjecte() = nullptr;
        ExporteElevesTablette(nouveaux, d.path(), true);
        const QMap<QString, QByteArray> apres = etat(d.path());
        QCOMPARE(apres.keys(), avant.keys());
        // Every file must now differ, which proves that the unchanged folder above came from
        // undoing the export and not from two identical sets.
        for (const QString &n : apres.keys())
            QVERIFY2(apres.value(n) != avant.value(n), qPrintable(n));
    }

    void aMissingFolderIsToldAndNothingIsLeft()
    {
        ElevesFixture::Ecole ecole;
        TEleves en(2025, ecole.db.Db());
        QTemporaryDir d;
        const QString absent = d.filePath("Presences");
        // Caught by hand instead of with the macro, because the message is examined: it must say
        // that the folder does not exist and give its path with the platform's separators.
        try {
            ExporteElevesTablette(en, absent, true);
            QFAIL("written into a missing folder");
        } catch (const EFichierTablette &e) {
            QVERIFY2(e.Message().contains("n'existe pas") && e.Message().contains(QDir::toNativeSeparators(absent)),
                     qPrintable(e.Message()));
        }
        // Directories are listed too, so the missing folder must not have been created on the way.
        QVERIFY(QDir(d.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }

    void offlineLoadOfDamagedFiles()
    {
        ElevesFixture::Ecole ecole;
        TEleves en(2025, ecole.db.Db());
        QVERIFY(en.TrouveEleve(1)->EnregistrePhoto(photoCouleur(Qt::red)));
        QTemporaryDir d;
        ExporteElevesTablette(en, d.path(), true);

        // A damaged photo file: the pupils are there, every frame is empty.
        QFile p(d.filePath("PHOTOS"));
        // Two extra bytes at the end are enough for the file to count as damaged. Photos are
        // optional, so this gives a warning and a usable register, unlike the class file further
        // down, which throws.
        QVERIFY(p.open(QIODevice::Append));
        p.write("??");
        p.close();
        QString avertissement;
        std::unique_ptr<TEleves> hors = ChargeElevesTablette(d.path(), 0, &avertissement);
        QVERIFY2(avertissement.contains("PHOTOS") && avertissement.contains("abîmé"), qPrintable(avertissement));
        QCOMPARE(hors->Count(), 5);
        QVERIFY(hors->TrouveEleve(1)->DonnePhoto().isNull());
        QVERIFY(!PhotosTabletteLisibles(d.path()));
        QFile::remove(d.filePath("PHOTOS"));
        // An absent photo file is reported as unreadable just like a damaged one, and loading
        // still works without it.
        QVERIFY(!PhotosTabletteLisibles(d.path()));
        QVERIFY(ChargeElevesTablette(d.path())->TrouveEleve(1)->DonnePhoto().isNull());

        // A damaged pupil file is an error naming it.
        QFile e(d.filePath("CLASSES"));
        // Dropping the last byte leaves a file shorter than it should be; loading must stop there
        // rather than return pupils with incomplete classes.
        QVERIFY(e.resize(e.size() - 1));
        try {
            ChargeElevesTablette(d.path());
            QFAIL("damaged classes loaded");
        } catch (const EFichierTablette &x) {
            QVERIFY2(x.Message().contains(QDir::toNativeSeparators(d.filePath("CLASSES"))), qPrintable(x.Message()));
        }
    }

    void photoBitmapsAreDecodedWithinLimits()
    {
        // Brought to 32-bit RGB beforehand so that the image decoded from the bitmap can equal it
        // exactly, format included.
        const QImage photo = photoCouleur(Qt::magenta).scaled(95, 110).convertToFormat(QImage::Format_RGB32);
        const QByteArray bmp = PhotoEnBitmap(photo);
        QVERIFY(bmp.startsWith("BM"));
        QCOMPARE(PhotoDuBitmap(bmp), photo);
        QVERIFY(PhotoDuBitmap("not a bitmap").isNull());
        QVERIFY(PhotoDuBitmap(QByteArray()).isNull());
        // A valid image in another format is refused: only bitmaps are accepted, whatever else Qt
        // could decode.
        QVERIFY(PhotoDuBitmap(ElevesFixture::ImageUnie(Qt::red, 10, 10, "PNG")).isNull());
        // A header claiming 30000 x 30000 pixels is refused before any pixel.
        QByteArray enorme = bmp;
        // In a BMP header the width is at byte 18 and the height at byte 22, both little-endian
        // 32-bit. At 4 bytes a pixel this size would ask for 3,6 GB. Writing through data()
        // detaches the copy, so the original bitmap is unchanged.
        qToLittleEndian<qint32>(30000, enorme.data() + 18);
        qToLittleEndian<qint32>(30000, enorme.data() + 22);
        QVERIFY(PhotoDuBitmap(enorme).isNull());
    }
};

QTEST_MAIN(TestFichiersTablette)
#include "tst_FichiersTablette.moc"
