/*
 * Checks how the pupils of a school year are loaded, sorted, found, changed and saved, and how
 * photos and certificate numbers are stored for them. A test that needs the school's data makes an
 * Ecole first, since a TEleves is built from a year alone and then reads what that school holds.
 * Changes are made on a pupil or its collection, then verified outside those objects, by SQL on
 * the tables or by a second TEleves that reads them again. Failures are observed either as an
 * EPhoto exception or as a text collected in the Messages of the test ui.
 */
#include "ElevesFixture.h"
#include "TestDatabase.h"

#include "core/model/Classe_Eleve.h"
#include "core/toolbox/Bitmap.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTest>

using namespace ElevesFixture;

namespace {
// Keeps the order of the collection, so comparing the result with a list checks the sorting as
// well as the content.
QStringList noms(const TEleves &eleves)
{
    QStringList l;
    for (int i = 0; i < eleves.Count(); ++i)
        l << eleves.DonneEleve(i)->DonneNomPrenom();
    return l;
}

// Same as above for the pupils attached to one class, which shows that a class lists its own
// pupils and not the whole year.
QStringList noms(const TClasse &classe)
{
    QStringList l;
    for (int i = 0; i < classe.DonneNbEleves(); ++i)
        l << classe.DonneEleve(i)->DonneNomPrenom();
    return l;
}

// The default size is larger than the 95 x 110 of a displayed photo, so a picture made here has to
// be reduced before it is shown.
QByteArray jpeg(const QColor &couleur, int largeur = 300, int hauteur = 400)
{
    return ImageUnie(couleur, largeur, hauteur, "JPG");
}

// An existing file of the same name is overwritten. The file is flushed and closed when f goes out
// of scope, so the caller can open the returned path at once. A failure to open stops the whole
// run, because a test without its input would fail for a misleading reason.
QString ecrit(const QString &dossier, const QString &nom, const QByteArray &octets)
{
    const QString chemin = dossier + QLatin1Char('/') + nom;
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(chemin));
    f.write(octets);
    return chemin;
}

// The colour in the middle of a photo, to tell two photos apart.
QColor milieu(const QImage &image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

// JPEG compression shifts colours slightly, so an exact comparison would fail. Each channel may
// differ by at most 19: (254, 0, 0) passes for pure red, while blue differs from red by 255 in two
// channels.
bool proche(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 20 && qAbs(a.green() - b.green()) < 20 && qAbs(a.blue() - b.blue()) < 20;
}
} // namespace

// Qt Test runs each private slot as a test, and repeats it for each row when a slot of the same
// name ending in _data exists. The tests build their own data, so they share no state and can be
// run singly.
class TestClasseEleve : public QObject
{
    Q_OBJECT
private slots:
    // Loads the same school for 2024, for 2025 and for year 0, to show that the class of a pupil
    // depends on the year asked for.
    void pupilsOfEachYearAndTheirClasses()
    {
        Ecole ecole;

        TEleves an2024(2024);
        // Site, class, sub-class, name: the class without a site comes first.
        QCOMPARE(noms(an2024), (QStringList{"BERNARD Chloé", "DUPONT Marie", "MARTIN Lucas"}));
        QCOMPARE(an2024.TrouveEleve(1)->DonneLibelleClasse(), QStringLiteral("P1 A"));
        // Being struck off does not hide a pupil: MARTIN stays in the list of 2024 because he has
        // an assignment that year.
        QVERIFY(an2024.TrouveEleve(2)->FLG_RADIE);
        QVERIFY(!an2024.TrouveEleve(1)->FLG_RADIE);

        TEleves an2025(2025);
        // The site code sorts before the class: BERNARD (P3 B) and ROUSSEAU (teachers) have no
        // site, PETIT (P1 A) and DUPONT (P2 A) are on site A, and LEROY (P1 A) on site B comes
        // last.
        QCOMPARE(noms(an2025),
                 (QStringList{"BERNARD Chloé", "ROUSSEAU Anne", "PETIT Jules", "DUPONT Marie", "LEROY Emma"}));
        QVERIFY(!an2025.TrouveEleve(2)); // struck off last year, no class this year
        QCOMPARE(an2025.TrouveEleve(1)->DonneLibelleClasse(), QStringLiteral("P2 A"));
        QCOMPARE(an2025.TrouveEleve(1)->CODE_IMPLANTATION, QStringLiteral("A"));

        // Two sites each have a "P1 A": two classes with one label, sorted by label.
        QStringList libelles, sites;
        for (int i = 0; i < an2025.DonneNbClasses(); ++i) {
            libelles << an2025.DonneClasse(i)->DonneLibelle();
            sites << an2025.DonneClasse(i)->CODE_IMPLANTATION;
        }
        // The label joins class and sub-class with a space even when the sub-class is empty, hence
        // the trailing space after PROFESSEURS.
        QCOMPARE(libelles, (QStringList{"P1 A", "P1 A", "P2 A", "P3 B", "PROFESSEURS "}));
        QCOMPARE(sites, (QStringList{"A", "B", "A", "", ""}));
        QCOMPARE(an2025.ClassesParCle().size(), std::size_t(5));
        // DonneClasse(i) follows the labels, while ClassesParCle follows the site first. The empty
        // site code sorts before A, so P3 B leads here although it is fourth by label.
        QCOMPARE(an2025.ClassesParCle().front()->DonneLibelle(), QStringLiteral("P3 B"));

        TEleve *petit = an2025.TrouveEleve(4);
        // Pointers are compared, not labels: the pupil must refer to the very class object held by
        // the collection. A label would not do, as both sites have a P1 A.
        QCOMPARE(petit->Classe, an2025.DonneClasse(0));
        QCOMPARE(noms(*petit->Classe), QStringList{"PETIT Jules"});
        QCOMPARE(petit->Classe->DonneLibelleImplantation(), QStringLiteral("Centre"));
        QCOMPARE(an2025.TrouveEleve(3)->DonneLibelleImplantation(), QStringLiteral("Annexe"));
        // A class without a site shows its (empty) code.
        QCOMPARE(an2025.TrouveEleve(5)->DonneLibelleImplantation(), QString());
        QVERIFY(an2025.EstMultiImplantation());

        QCOMPARE(an2025.TrouveEleve(6)->DonneNiveau(), int(NIVEAU_PROFESSEUR));
        QCOMPARE(an2025.TrouveEleve(1)->DonneNiveau(), int(NIVEAU_PRIMAIRE));
        QCOMPARE(an2024.TrouveEleve(2)->DonneNiveau(), int(NIVEAU_MATERNEL));

        // Every pupil of every year, each in the class of its first assignment.
        TEleves tous(0);
        // The five pupils of 2025 plus MARTIN, assigned in 2024 only, make six. DUPONT and BERNARD
        // have an assignment in both years and count once.
        QCOMPARE(tous.Count(), 6);
        QCOMPARE(tous.TrouveEleve(1)->DonneLibelleClasse(), QStringLiteral("P1 A"));
        QVERIFY(ecole.ui.Messages.isEmpty());
    }

    void oldDoubleAssignmentGivesOnePupil()
    {
        Ecole ecole;
        // The arguments are the key of the row, the pupil, the year, the class, the sub-class and
        // the site. Key 9 comes after the row that already places pupil 4 in P1 A, so the order of
        // the keys decides between the two.
        InsereAffectation(ecole.db, 9, 4, 2025, QStringLiteral("P6"), QStringLiteral("C"), QStringLiteral("B"));

        TEleves an2025(2025);
        QCOMPARE(an2025.Count(), 5);
        // Counted by walking the list, because TrouveEleve(4) would return one pupil even if the
        // list held him twice.
        int trouves = 0;
        for (int i = 0; i < an2025.Count(); ++i)
            trouves += an2025.DonneEleve(i)->ID == 4;
        QCOMPARE(trouves, 1);
        // The first assignment in key order gives the class.
        QCOMPARE(an2025.TrouveEleve(4)->DonneLibelleClasse(), QStringLiteral("P1 A"));
    }

    void lookupsByIdAndBarcode()
    {
        Ecole ecole;
        TEleves an2025(2025);

        QCOMPARE(an2025.TrouveEleve(3)->NOM, QStringLiteral("LEROY"));
        QVERIFY(!an2025.TrouveEleve(99));
        // Each lookup accepts one form of the number. With 12-34-5 stored, the first finds 12345
        // and the second 12-34-5, and neither accepts the form of the other.
        QCOMPARE(an2025.TrouveParMatriculeSansTiret(QStringLiteral("12345")), an2025.TrouveEleve(1));
        QCOMPARE(an2025.TrouveParMatricule(QStringLiteral("12-34-5")), an2025.TrouveEleve(1));
        QVERIFY(!an2025.TrouveParMatricule(QStringLiteral("12345")));
        QVERIFY(!an2025.TrouveParMatriculeSansTiret(QStringLiteral("12-34-5")));
        QCOMPARE(an2025.TrouveEleve(1)->DonneMatriculeSansTiret(), QStringLiteral("12345"));

        // A registration number changed in place (as for a new teacher) is found
        // under its new value only.
        TEleve *prof = an2025.TrouveEleve(6);
        // The field is written directly, without telling the collection, and after lookups have
        // already been made. A lookup that relied on the earlier values would still find 0006 and
        // miss 00061.
        prof->MATRICULE = QStringLiteral("0006-1");
        QCOMPARE(an2025.TrouveParMatriculeSansTiret(QStringLiteral("00061")), prof);
        QVERIFY(!an2025.TrouveParMatriculeSansTiret(QStringLiteral("0006")));

        // A pupil added later is found at once, by ID once stored.
        auto *nouveau = new TEleve;
        nouveau->NOM = QStringLiteral("NOUVEAU");
        nouveau->MATRICULE = QStringLiteral("9-9");
        an2025.AjouteEleve(nouveau);
        QCOMPARE(an2025.TrouveParMatriculeSansTiret(QStringLiteral("99")), nouveau);
        an2025.Save();
        // The ID is given by Save, so code that needs it must save first. Until then the pupil can
        // be found by registration number.
        QCOMPARE(nouveau->ID, 101);
        QCOMPARE(an2025.TrouveEleve(101), nouveau);
        QVERIFY(!nouveau->Classe); // placed in a class only when the year is loaded again

        // A removed pupil is no longer found, nor listed in its class.
        TEleve *dupont = an2025.TrouveEleve(1);
        // The class is fetched before the removal. Afterwards dupont serves only as an address to
        // look for, and is not dereferenced.
        TClasse *classe = dupont->Classe;
        an2025.SupprimeEleve(dupont);
        QVERIFY(!an2025.TrouveEleve(1));
        QVERIFY(!an2025.TrouveParMatriculeSansTiret(QStringLiteral("12345")));
        QVERIFY(!classe->Eleves().contains(dupont));
        an2025.Save();
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVES WHERE ELEVE_ID = 1")).toInt(), 0);
    }

    // The rows fix the order of the tests on the class name. A leading M wins first, so MPROF is
    // nursery; then PROF anywhere means a teacher, so PROFESSEURS is not taken for primary and
    // XPROF counts too; then a leading P means primary. Case matters: m1 and p1 have no level.
    void sections_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<int>("niveau");
        QTest::newRow("vide") << QString() << int(NIVEAU_AUCUN);
        QTest::newRow("maternelle") << QStringLiteral("M2") << int(NIVEAU_MATERNEL);
        QTest::newRow("M avant PROF") << QStringLiteral("MPROF") << int(NIVEAU_MATERNEL);
        QTest::newRow("MP") << QStringLiteral("MP") << int(NIVEAU_MATERNEL);
        QTest::newRow("PROF") << QStringLiteral("PROF") << int(NIVEAU_PROFESSEUR);
        QTest::newRow("PROFESSEURS") << QStringLiteral("PROFESSEURS") << int(NIVEAU_PROFESSEUR);
        QTest::newRow("PROF au milieu") << QStringLiteral("XPROF") << int(NIVEAU_PROFESSEUR);
        QTest::newRow("primaire") << QStringLiteral("P3") << int(NIVEAU_PRIMAIRE);
        QTest::newRow("autre") << QStringLiteral("X1") << int(NIVEAU_AUCUN);
        QTest::newRow("minuscule") << QStringLiteral("m1") << int(NIVEAU_AUCUN);
        QTest::newRow("p minuscule") << QStringLiteral("p1") << int(NIVEAU_AUCUN);
    }

    void sections()
    {
        QFETCH(QString, classe);
        QFETCH(int, niveau);
        // A bare pupil is enough, as the level is worked out from the text of CLASSE without any
        // collection or database.
        TEleve e;
        e.CLASSE = classe;
        QCOMPARE(e.DonneNiveau(), niveau);
    }

    void displayTexts()
    {
        TEleve e;
        e.NOM = QStringLiteral("D'ATH");
        e.PRENOM = QStringLiteral("Zoé");
        e.MATRICULE = QStringLiteral("0-12-3");
        QCOMPARE(e.DonneNomPrenom(), QStringLiteral("D'ATH Zoé"));
        // With class and sub-class both empty, the separating space is still there, so the label
        // is never an empty string to test for.
        QCOMPARE(e.DonneLibelleClasse(), QStringLiteral(" "));
        QCOMPARE(e.DonneMatriculeSansTiret(), QStringLiteral("0123"));
        // Removing the dashes works on a copy; the stored number keeps its own form.
        QCOMPARE(e.MATRICULE, QStringLiteral("0-12-3"));
        e.CLASSE = QStringLiteral("P5");
        e.SOUS_CLASSE = QStringLiteral("B");
        e.CODE_IMPLANTATION = QStringLiteral("X");
        QCOMPARE(e.DonneLibelleClasse(), QStringLiteral("P5 B"));
        QCOMPARE(e.DonneLibelleImplantation(), QStringLiteral("X")); // no sites known
    }

    void monthsOfTheSchoolYear()
    {
        // Made with null pointers and no Ecole, since the calculation needs the starting year
        // alone. For 2025, July to December fall in 2025 and January to June in 2026.
        TEleves hors(2025, nullptr, nullptr);
        QCOMPARE(hors.DonneAnneeDuMois(7), 2025);
        QCOMPARE(hors.DonneAnneeDuMois(9), 2025);
        QCOMPARE(hors.DonneAnneeDuMois(12), 2025);
        QCOMPARE(hors.DonneAnneeDuMois(1), 2026);
        QCOMPARE(hors.DonneAnneeDuMois(6), 2026);
    }

    void savedPupilKeepsEveryColumn()
    {
        Ecole ecole;
        {
            TEleves an2025(2025);
            TEleve *e = an2025.TrouveEleve(1);
            // The apostrophe would end a text literal early if the name were pasted into the SQL,
            // so it checks that the value reaches the table intact.
            e->NOM = QStringLiteral("D'ATH");
            e->DATE_NAISSANCE = QDate(2018, 2, 28);
            e->CODE_POSTAL = 1348;
            e->LOCALITE = QStringLiteral("Louvain-la-Neuve");
            e->NUM_COMPTE = QStringLiteral("BE68 5390 0754 7034");
            e->FLG_2E_ENFANT = true;
            e->FLG_RADIE = true;
            // The pupil is already in the collection; he is handed to AjouteEleve again after the
            // change and before Save, the same sequence as for pupil 5 below.
            an2025.AjouteEleve(e);
            an2025.Save();
            TEleve *b = an2025.TrouveEleve(5);
            b->FLG_3E_ENFANT = true;
            an2025.AjouteEleve(b);
            an2025.Save();
        }
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT NOM FROM ELEVES WHERE ELEVE_ID = 1")).toString(),
                 QStringLiteral("D'ATH"));
        // This flag was not touched, and it must stay NULL in the table instead of turning into 0.
        QVERIFY(ecole.db.Scalar(QStringLiteral("SELECT FLG_FACTURE_DETAIL FROM ELEVES WHERE ELEVE_ID = 1")).isNull());
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT FLG_RADIE FROM ELEVES WHERE ELEVE_ID = 1")).toInt(), 1);
        // The class of the year is copied into ELEVES as well.
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT CLASSE FROM ELEVES WHERE ELEVE_ID = 1")).toString(),
                 QStringLiteral("P2"));

        // A second collection is needed here: the first one would show the values set in memory
        // even if nothing had been written.
        TEleves relu(2025);
        const TEleve *e = relu.TrouveEleve(1);
        QCOMPARE(e->DATE_NAISSANCE, QDate(2018, 2, 28));
        QCOMPARE(e->CODE_POSTAL, 1348);
        QCOMPARE(e->NUM_COMPTE, QStringLiteral("BE68 5390 0754 7034"));
        QVERIFY(e->FLG_2E_ENFANT && e->FLG_RADIE && !e->FLG_3E_ENFANT && !e->FLG_PARENT_SEPARE);
        QVERIFY(relu.TrouveEleve(5)->FLG_3E_ENFANT);
        // A missing birth date comes back as an invalid QDate, so callers have to test isValid
        // before using it.
        QVERIFY(!relu.TrouveEleve(5)->DATE_NAISSANCE.isValid());
    }

    // The photo shown is the stored JPEG resampled by area averaging to
    // 95 x 110, the same on every workstation (a grey JPEG too).
    void photoResampledByAreaAveraging_data()
    {
        QTest::addColumn<bool>("gris");
        QTest::newRow("couleur") << false;
        QTest::newRow("gris") << true;
    }

    void photoResampledByAreaAveraging()
    {
        QFETCH(bool, gris);
        Ecole ecole;
        // Neither side reduces by a whole factor: 333 / 95 is about 3.5 and 444 / 110 about 4.04.
        // With a pattern that changes from one pixel to the next, the method of resampling shows
        // in the result, which a plain colour would hide.
        QImage image(333, 444, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 7) % 256, (y * 3) % 256, ((x ^ y) * 5) % 256));
        if (gris)
            image = image.convertToFormat(QImage::Format_Grayscale8);
        QByteArray octets;
        {
            // The buffer writes into octets and is closed at the end of the block, before the
            // bytes are used.
            QBuffer tampon(&octets);
            tampon.open(QIODevice::WriteOnly);
            QVERIFY(image.save(&tampon, "JPG"));
        }
        TEleves an2025(2025);
        TEleve *e = an2025.TrouveEleve(4);
        QVERIFY(e->EnregistrePhotoFichier(ecrit(ecole.db.Dossier(), QStringLiteral("motif.jpg"), octets)));
        // The expected picture starts from the stored bytes and not from image, because JPEG
        // compression has already altered the pixels.
        const QByteArray stocke = ecole.db.Scalar(QStringLiteral("SELECT PHOTO FROM ELEVE_PHOTO")).toByteArray();
        QImage decode = QImage::fromData(stocke, "JPG");
        QVERIFY(!decode.isNull());
        QImage attendu(95, 110, QImage::Format_RGB32);
        Bitmap::Rescale(decode, attendu);
        const QImage photo = e->DonnePhoto();
        QCOMPARE(photo.format(), QImage::Format_RGB32);
        QCOMPARE(photo, attendu.convertToFormat(QImage::Format_RGB32));
        // Guards the test itself: if Qt's smooth scaling gave the same pixels, the comparison
        // above could not tell the two methods apart.
        QVERIFY(photo != decode.scaled(95, 110, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32));
    }

    void photoStoredReadBackAndReplaced()
    {
        Ecole ecole;
        TEleves an2025(2025);
        TEleve *e = an2025.TrouveEleve(4);

        // A pupil without a photo gives a null image, not an exception or a placeholder.
        QVERIFY(e->DonnePhoto().isNull());
        QVERIFY(e->EnregistrePhotoFichier(ecrit(ecole.db.Dossier(), QStringLiteral("rouge.jpg"), jpeg(Qt::red))));
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVE_PHOTO WHERE ELEVE_ID = 4")).toInt(), 1);
        // Kept to prove further down that a replacement updates this row and does not delete it
        // and insert another.
        const int cle = ecole.db.Scalar(QStringLiteral("SELECT ELEVE_PHOTO_ID FROM ELEVE_PHOTO")).toInt();
        QVERIFY(cle > 0);
        const QImage rouge = e->DonnePhoto();
        QCOMPARE(rouge.size(), QSize(95, 110));
        QVERIFY(proche(milieu(rouge), Qt::red));

        // Replaced: the same row, the new picture, read again at once.
        QVERIFY(e->EnregistrePhotoFichier(ecrit(ecole.db.Dossier(), QStringLiteral("bleu.jpg"), jpeg(Qt::blue, 600, 500))));
        // The second picture is wider than high, unlike the first, and goes into the same single
        // row.
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVE_PHOTO")).toInt(), 1);
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT ELEVE_PHOTO_ID FROM ELEVE_PHOTO")).toInt(), cle);
        // Asked from the same pupil object, which has already shown the red photo, so an image
        // remembered from that call would fail here.
        QVERIFY(proche(milieu(e->DonnePhoto()), Qt::blue));
        // What is stored is a JPEG.
        QVERIFY(ecole.db.Scalar(QStringLiteral("SELECT PHOTO FROM ELEVE_PHOTO")).toByteArray().startsWith("\xFF\xD8"));

        {
            // Read through new objects, the photo must come from the table. Pupil 1 has none,
            // which shows that the photo is tied to its own pupil.
            TEleves relu(2025);
            QCOMPARE(relu.TrouveEleve(4)->DonnePhoto().size(), QSize(95, 110));
            QVERIFY(proche(milieu(relu.TrouveEleve(4)->DonnePhoto()), Qt::blue));
            QVERIFY(relu.TrouveEleve(1)->DonnePhoto().isNull());
        }

        e->SupprimePhoto();
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVE_PHOTO")).toInt(), 0);
        QVERIFY(e->DonnePhoto().isNull());
        QVERIFY(ecole.ui.Messages.isEmpty());
    }

    // Each row gives the bytes of a file and a fragment of the message expected for it. The
    // messages differ by cause, so a file refused for the wrong reason fails the test.
    void badPhotoRefusedAndNothingStored_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("attendu");
        const QByteArray bon = jpeg(Qt::green);
        QTest::newRow("texte") << QByteArray("ceci n'est pas une image\n") << QStringLiteral("n'est pas une image JPEG lisible");
        QTest::newRow("vide") << QByteArray() << QStringLiteral("n'est pas une image JPEG lisible");
        // A valid picture, but not a JPEG. The test writes it under a .jpg name, so the refusal
        // has to come from the content.
        QTest::newRow("png") << ImageUnie(Qt::green, 20, 20, "PNG") << QStringLiteral("n'est pas une image JPEG lisible");
        // Two thirds of the file keep the header, so the size can be read but the pixel data stops
        // early. The first four bytes alone, in the next row, do not reach the size and give the
        // other message.
        QTest::newRow("tronqué") << bon.left(bon.size() * 2 / 3) << QStringLiteral("incomplète ou abîmée");
        QTest::newRow("en-tête seul") << bon.left(4) << QStringLiteral("n'est pas une image JPEG lisible");
        // A header announcing 20000 x 20000 pixels: refused before decoding.
        QByteArray geant = bon;
        // Looks for the frame header of a baseline JPEG, which holds the picture size. The check
        // below stops the setup if it is absent, since writing at a wrong offset would damage some
        // other part.
        const qsizetype sof = geant.indexOf(QByteArrayLiteral("\xFF\xC0"));
        QVERIFY(sof > 0);
        // After the two marker bytes come a length (2 bytes) and a precision (1 byte), so the
        // height starts at offset 5 and the width at 7. Both are stored high byte first: 20000 is
        // 78 * 256 + 32, written as 78 then 32.
        for (int k : {5, 7}) {
            geant[sof + k] = char(20000 >> 8);
            geant[sof + k + 1] = char(20000 & 0xFF);
        }
        QTest::newRow("trop de pixels") << geant << QStringLiteral("trop grande (20000 x 20000 pixels)");
        // A readable JPEG followed by 16 MB of zeros, so the weight of the file is the reason for
        // refusal. The few bytes of the picture on top vanish in the rounding to 16,0.
        QTest::newRow("trop lourd") << (bon + QByteArray(16 * 1024 * 1024, '\0')) << QStringLiteral("trop volumineux (16,0 Mo)");
    }

    void badPhotoRefusedAndNothingStored()
    {
        QFETCH(QByteArray, octets);
        QFETCH(QString, attendu);
        Ecole ecole;
        TEleves an2025(2025);
        TEleve *e = an2025.TrouveEleve(4);
        // Pupil 4 already has a photo and pupil 3 has none, so a refusal is checked both where a
        // row would be replaced and where one would be added.
        TEleve *autre = an2025.TrouveEleve(3);
        QVERIFY(e->EnregistrePhotoFichier(ecrit(ecole.db.Dossier(), QStringLiteral("avant.jpg"), jpeg(Qt::red))));
        const QByteArray avant = ecole.db.Scalar(QStringLiteral("SELECT PHOTO FROM ELEVE_PHOTO")).toByteArray();

        const QString fichier = ecrit(ecole.db.Dossier(), QStringLiteral("photo élève.jpg"), octets);
        for (TEleve *cible : {e, autre}) {
            // Stays empty if no exception is thrown, so a file wrongly accepted fails the check on
            // the text below.
            QString message;
            try {
                cible->EnregistrePhotoFichier(fichier);
            } catch (const EPhoto &err) {
                message = err.Message();
            }
            QVERIFY2(message.contains(attendu), qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("« photo élève.jpg »")), qPrintable(message));
        }
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVE_PHOTO")).toInt(), 1);
        // The bytes are compared, not just the count, because a row overwritten by the bad file
        // would still count as one.
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT PHOTO FROM ELEVE_PHOTO")).toByteArray(), avant);
        QVERIFY(proche(milieu(e->DonnePhoto()), Qt::red));
        QVERIFY(autre->DonnePhoto().isNull());
    }

    void photoWithoutCounterStoresNothing()
    {
        Ecole ecole;
        // New photo rows take their key from this counter, so without it no key can be given.
        ecole.db.Exec(QStringLiteral("DELETE FROM COUNTERS WHERE TABLE_NAME = 'ELEVE_PHOTO'"));
        TEleves an2025(2025);
        TEleve *e = an2025.TrouveEleve(4);
        TEleve *f = an2025.TrouveEleve(3);
        const QString fichier = ecrit(ecole.db.Dossier(), QStringLiteral("p.jpg"), jpeg(Qt::red));
        // Unlike a bad file, a missing counter does not throw: the call returns false and the user
        // gets a message, one for each attempt.
        QVERIFY(!e->EnregistrePhotoFichier(fichier));
        QVERIFY(!f->EnregistrePhotoFichier(fichier));
        QCOMPARE(ecole.ui.Messages, (QStringList{"Le compteur de table ELEVE_PHOTO n'existe pas !",
                                           "Le compteur de table ELEVE_PHOTO n'existe pas !"}));
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVE_PHOTO")).toInt(), 0);
        QVERIFY(e->DonnePhoto().isNull());

        // A row keyed -1 left by the former program is replaced in place.
        ecole.db.Exec(QStringLiteral("INSERT INTO ELEVE_PHOTO (ELEVE_PHOTO_ID, ELEVE_ID, PHOTO) VALUES (-1, 3, ?)"),
                      {jpeg(Qt::blue)});
        // Succeeds although the counter is still missing, because replacing an existing row needs
        // no new key.
        QVERIFY(f->EnregistrePhotoFichier(fichier));
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVE_PHOTO")).toInt(), 1);
        QVERIFY(proche(milieu(f->DonnePhoto()), Qt::red));

        // Once the counter is back, the photo goes in under a real key.
        ecole.db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('ELEVE_PHOTO', 7)"));
        QVERIFY(e->EnregistrePhotoFichier(fichier));
        // The counter holds the last number given, so 7 leads to key 8. The row of pupil 3 keeps
        // its key -1.
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT ELEVE_PHOTO_ID FROM ELEVE_PHOTO WHERE ELEVE_ID = 4")).toInt(), 8);
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVE_PHOTO WHERE ELEVE_PHOTO_ID = -1")).toInt(), 1);
    }

    void photoOfAPupilNotYetStoredIsRefused()
    {
        // The tables and the ui are enough here; the pupil is on his own, never added to a
        // collection or saved.
        TestDatabase db;
        TestInteraction ui;
        TEleve e;
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The picture itself is valid, so the exception comes from the state of the pupil: a photo
        // row needs the ID of a stored pupil.
        QVERIFY_THROWS_EXCEPTION(EPhoto, e.EnregistrePhoto(image));
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVE_PHOTO")).toInt(), 0);
    }

    void certificateNumberGivenOnce()
    {
        Ecole ecole;
        ecole.db.Exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 40 WHERE TABLE_NAME = 'VIRTUAL_ATTESTATION_2015'"));
        TEleves an2025(2025);
        TEleve *e = an2025.TrouveEleve(1);
        QCOMPARE(e->DonneNumeroAttestation(), 41);
        // The second call returns the number already held by the pupil and takes no new one, which
        // is why the counter below stands at 41 and not 42.
        QCOMPARE(e->DonneNumeroAttestation(), 41);
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = 'VIRTUAL_ATTESTATION_2015'")).toInt(), 41);
        // The number is in the table before any Save, so a certificate already issued keeps its
        // number even if the collection is never saved.
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT NUM_ATTEST_2015 FROM ELEVES WHERE ELEVE_ID = 1")).toInt(), 41);
        // A save of the pupil leaves the number alone.
        an2025.AjouteEleve(e);
        an2025.Save();
        TEleves relu(2025);
        QCOMPARE(relu.TrouveEleve(1)->NUM_ATTEST_2015, 41);
        QCOMPARE(relu.TrouveEleve(1)->DonneNumeroAttestation(), 41);
    }

    void certificateWithoutCounterStoresNothing()
    {
        Ecole ecole;
        // A number -1 left by an earlier failure counts as none.
        ecole.db.Exec(QStringLiteral("UPDATE ELEVES SET NUM_ATTEST_2015 = -1 WHERE ELEVE_ID = 3"));
        ecole.db.Exec(QStringLiteral("DELETE FROM COUNTERS WHERE TABLE_NAME = 'VIRTUAL_ATTESTATION_2015'"));
        TEleves an2025(2025);
        TEleve *e = an2025.TrouveEleve(1);
        // Zero means that no number could be given; callers must not print it as one.
        QCOMPARE(e->DonneNumeroAttestation(), 0);
        QCOMPARE(e->NUM_ATTEST_2015, 0);
        QCOMPARE(ecole.ui.Messages, QStringList{"Le compteur de table VIRTUAL_ATTESTATION_2015 n'existe pas !"});
        // NULL and 0 both stand for no number, so COALESCE accepts either.
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT COALESCE(NUM_ATTEST_2015, 0) FROM ELEVES WHERE ELEVE_ID = 1")).toInt(), 0);

        // The next certificate tries again.
        ecole.db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('VIRTUAL_ATTESTATION_2015', 0)"));
        QCOMPARE(e->DonneNumeroAttestation(), 1);
        // Pupil 3 starts from -1 and still receives the next number, 2, after pupil 1 took 1.
        QCOMPARE(an2025.TrouveEleve(3)->DonneNumeroAttestation(), 2);
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT NUM_ATTEST_2015 FROM ELEVES WHERE ELEVE_ID = 3")).toInt(), 2);
    }

    void missingSitesCreated()
    {
        Ecole ecole;
        InsereAffectation(ecole.db, 20, 4, 2026, QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("c"));
        InsereAffectation(ecole.db, 21, 3, 2026, QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral(" a "));
        InsereAffectation(ecole.db, 22, 1, 2026, QStringLiteral("P2"), QStringLiteral("A"), QStringLiteral("C"));
        InsereAffectation(ecole.db, 23, 5, 2026, QStringLiteral("P3"), QStringLiteral("A"), QStringLiteral("  "));
        TEleves an2026(2026);
        an2026.CreeImplantationsManquantes();
        // " a " is site A; "c" is the new "C" ignoring case; a blank code makes no site.
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM IMPLANTATION")).toInt(), 3);
        // The new site is stored in capitals, although one of the two rows asking for it has a
        // small c.
        QCOMPARE(ecole.db.Scalar(QStringLiteral("SELECT CODE_IMPLANTATION FROM IMPLANTATION WHERE IMPLANTATION_ID > 100")).toString(),
                 QStringLiteral("C"));
        // The code " a " also has to match site A when the label is looked up, not just when
        // missing sites are searched for.
        QCOMPARE(an2026.TrouveEleve(3)->DonneLibelleImplantation(), QStringLiteral("Centre"));
    }
};

// Runs without a window system, which is enough as QImage needs no display. The .moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestClasseEleve)
#include "tst_Classe_Eleve.moc"
