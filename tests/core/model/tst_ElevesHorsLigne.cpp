// The tablet's form of the pupil register: built from in-memory tables, with
// no database at all.
#include "ElevesFixture.h"

#include "core/model/Classe_Eleve.h"
#include "core/platform/MemoryTable.h"

#include <QImage>
#include <QTest>

class TestElevesHorsLigne : public QObject
{
    Q_OBJECT
private slots:
    void builtFromTabletTables()
    {
        // The register is given the addresses of these tables, so they are declared before it:
        // locals are destroyed in reverse order, and the tables outlive it.
        TMemoryTable eleves({"ELEVE_ID", "MATRICULE", "NOM", "PRENOM"});
        eleves.AjouteLigne({1, "12-34-5", "DUPONT", "Marie"});
        eleves.AjouteLigne({4, "45-67-8", "PETIT", "Jules"});
        eleves.AjouteLigne({3, "34-56-7", "LEROY", "Emma"});
        // Pupil 7 gets no row in the class table, yet must be counted among the four and placed in
        // a class whose label is a single space: empty class, space, empty sub-class.
        eleves.AjouteLigne({7, "7", "SANS", "Classe"});
        TMemoryTable classes({"ELEVE_ID", "CLASSE", "SOUS_CLASSE"});
        classes.AjouteLigne({1, "P2", "A"});
        classes.AjouteLigne({4, "P1", "A"});
        classes.AjouteLigne({3, "P1", "A"});
        TMemoryTable photos({"ELEVE_ID", "PHOTO"});
        // 190 x 220 is exactly twice 95 x 110, so the reduction keeps the proportions and the
        // plain green.
        photos.AjouteLigne({4, ElevesFixture::ImageUnie(Qt::green, 190, 220, "BMP")});

        TEleves hors(2025, &eleves, &classes);
        hors.FixePhotosHorsLigne(&photos);
        QVERIFY(hors.HorsLigne);
        QVERIFY(!hors.Implantations());
        QVERIFY(!hors.EstMultiImplantation());
        QCOMPARE(hors.Count(), 4);

        // Offline, classes are keyed by class and sub-class alone.
        QStringList libelles;
        // Each entry reads "label:number of pupils", so one comparison checks the order of the
        // classes and their sizes; the pupil without a class comes first although its row is last.
        for (int i = 0; i < hors.DonneNbClasses(); ++i)
            libelles << hors.DonneClasse(i)->DonneLibelle() + QStringLiteral(":")
                            + QString::number(hors.DonneClasse(i)->DonneNbEleves());
        QCOMPARE(libelles, (QStringList{" :1", "P1 A:2", "P2 A:1"}));
        TEleve *petit = hors.TrouveParMatriculeSansTiret(QStringLiteral("45678"));
        QVERIFY(petit);
        QCOMPARE(petit, hors.TrouveEleve(4));
        // Pupil 4 stands before pupil 3, as in both tables. Sorting by name (LEROY, PETIT) or by
        // key would give the opposite order.
        QCOMPARE(petit->Classe->DonneEleve(0), petit);
        QCOMPARE(petit->Classe->DonneEleve(1), hors.TrouveEleve(3));
        QCOMPARE(petit->DonneLibelleImplantation(), QString());
        QVERIFY(!petit->FLG_RADIE);

        // Assignments from the tablet carry no key, no site and no year.
        const TEleveClasse *a = hors.ElevesClasses()->DonneAffectation(4);
        QVERIFY(a);
        QCOMPARE(a->ID, -1);
        QCOMPARE(a->ANNEE_SCOLAIRE, 0);
        QCOMPARE(a->CODE_IMPLANTATION, QString());
        QVERIFY(hors.ElevesClasses()->HorsLigne);

        // Photos come from the photo table at 95 x 110; none for the others.
        const QImage photo = petit->DonnePhoto();
        QCOMPARE(photo.size(), QSize(95, 110));
        QCOMPARE(photo.pixelColor(40, 50), QColor(Qt::green));
        QVERIFY(hors.TrouveEleve(1)->DonnePhoto().isNull());

        // Read-only: nothing can be written from the tablet's copy.
        QVERIFY_THROWS_EXCEPTION(EDistributor, hors.Save());
    }

    void noPhotoTableMeansNoPhotos()
    {
        TMemoryTable eleves({"ELEVE_ID", "MATRICULE", "NOM", "PRENOM"});
        eleves.AjouteLigne({1, "1", "A", "B"});
        TMemoryTable classes({"ELEVE_ID", "CLASSE", "SOUS_CLASSE"});
        // The class table has columns but no rows, and FixePhotosHorsLigne is not called: a photo
        // request must then give a null image, and the class label falls back to the single space.
        TEleves hors(2025, &eleves, &classes);
        QVERIFY(hors.TrouveEleve(1)->DonnePhoto().isNull());
        QCOMPARE(hors.TrouveEleve(1)->DonneLibelleClasse(), QStringLiteral(" "));
    }
};

QTEST_GUILESS_MAIN(TestElevesHorsLigne)
#include "tst_ElevesHorsLigne.moc"
