/*
 * Checks that a list of sites treats codes as unique whatever their case or surrounding blanks,
 * leaves out a site without a code, and stores the rest. TestDatabase must be set up before the
 * list, which takes no database argument and reads its rows when constructed. A second list or a
 * direct query then shows what Save wrote.
 */
#include "ElevesFixture.h"
#include "TestDatabase.h"

#include "core/model/Classe_Implantation.h"

#include <QTest>

using namespace ElevesFixture;

class TestClasseImplantation : public QObject
{
    Q_OBJECT
private slots:
    void duplicateCodeRefused()
    {
        TestDatabase db;
        TestInteraction ui;
        InsereImplantation(db, 1, QStringLiteral("AB"), QStringLiteral("Centre"));
        InsereImplantation(db, 2, QStringLiteral("CD"), QStringLiteral("Annexe"));
        TImplantations sites;
        QCOMPARE(sites.Count(), 2);

        auto *doublon = new TImplantation;
        // Matches "AB" of site 1 once blanks are trimmed and case is ignored.
        doublon->CODE_IMPLANTATION = QStringLiteral(" ab ");
        QString message;
        try {
            sites.AjouteImplantation(doublon);
        } catch (const EImplantationExist &e) {
            // Without an exception the message stays empty and the comparison below fails.
            message = e.Message();
        }
        QCOMPARE(message, QStringLiteral("Un objet avec un code identique existe déjà dans le système"));
        QCOMPARE(sites.Count(), 2);
        // A refused site is not taken by the list, so it still belongs to the caller.
        delete doublon;

        // A site edited under its own code, or given a code no other site has.
        TImplantation *centre = sites.TrouveImplantation(QStringLiteral("ab"));
        QVERIFY(centre);
        centre->LIBELLE_LONG = QStringLiteral("Implantation du centre");
        // The site found under this code is the one being passed, so it is no duplicate.
        QCOMPARE(sites.AjouteImplantation(centre), centre);
        centre->CODE_IMPLANTATION = QStringLiteral("cd");
        QVERIFY_THROWS_EXCEPTION(EImplantationExist, sites.AjouteImplantation(centre));
        // Site 2 holds CD, so site 1 gets its own code back before the save.
        centre->CODE_IMPLANTATION = QStringLiteral("AB");
        sites.Save();
        QCOMPARE(db.Scalar(QStringLiteral("SELECT LIBELLE_LONG FROM IMPLANTATION WHERE IMPLANTATION_ID = 1")).toString(),
                 QStringLiteral("Implantation du centre"));
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM IMPLANTATION")).toInt(), 2);
    }

    void siteWithoutCodeNotStored()
    {
        TestDatabase db;
        TestInteraction ui;
        TImplantations sites;
        TImplantation sansCode;
        // The pointer comes back although nothing was added: the return value does not tell
        // whether the site is held. The list must not keep this one, as it lives on the stack.
        QCOMPARE(sites.AjouteImplantation(&sansCode), &sansCode);
        QCOMPARE(sites.Count(), 0);
        sites.Save();
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM IMPLANTATION")).toInt(), 0);
    }

    void siteStoredAndReadBack()
    {
        TestDatabase db;
        TestInteraction ui;
        {
            TImplantations sites;
            auto *s = new TImplantation;
            s->CODE_IMPLANTATION = QStringLiteral("Z");
            s->ADRESSE = QStringLiteral("Rue de l'École 5");
            s->CODE_POSTAL = QStringLiteral("1348");
            s->LOCALITE = QStringLiteral("Ottignies");
            s->OBSOLETE = true;
            sites.AjouteImplantation(s);
            auto *t = new TImplantation;
            t->CODE_IMPLANTATION = QStringLiteral("M");
            sites.AjouteImplantation(t);
            sites.Save();
            QVERIFY(s->ID > 0 && t->ID > s->ID);
        }
        QCOMPARE(db.Scalar(QStringLiteral("SELECT OBSOLETE FROM IMPLANTATION WHERE CODE_IMPLANTATION = 'Z'")).toInt(), 1);
        // A false flag is stored as NULL, not 0, and reads back as false below.
        QVERIFY(db.Scalar(QStringLiteral("SELECT OBSOLETE FROM IMPLANTATION WHERE CODE_IMPLANTATION = 'M'")).isNull());
        TImplantations relus;
        // M was added after Z but comes first.
        QCOMPARE(relus.DonneImplantation(0)->CODE_IMPLANTATION, QStringLiteral("M")); // by code
        const TImplantation *z = relus.DonneImplantation(1);
        QVERIFY(z->OBSOLETE);
        QVERIFY(!relus.DonneImplantation(0)->OBSOLETE);
        QCOMPARE(z->DonneAdresse(), QStringLiteral("Rue de l'École 5 - 1348 Ottignies"));
    }
};

QTEST_GUILESS_MAIN(TestClasseImplantation)
#include "tst_Classe_Implantation.moc"
