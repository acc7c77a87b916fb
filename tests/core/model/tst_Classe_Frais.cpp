/*
 * Checks the yearly catalogue of fees and the fee groups, from what their columns contain to the
 * totals computed from pupils' lines. Catalogue and groups are saved through their collections
 * first, because the keys they receive are needed to insert FRAIS_ELEVE rows. Those rows are
 * written by SQL, which leaves the model objects unaware of them and so makes their caches
 * visible. A catalogue belongs to one school year, while pupil counts and group details span the
 * years.
 */
#include "TestDatabase.h"

#include "core/model/Classe_Frais.h"
#include "core/model/Classe_GroupeFrais.h"

#include <QTest>

namespace {
// Sets only the label, cost and month; the flags and the target keep their initial values. The
// callers hand the object straight to AjouteFrais and set the rest through the pointer it returns.
TFrais *nouveauFrais(const QString &libelle, TMoney cout, int mois)
{
    auto *f = new TFrais;
    f->LIBELLE = libelle;
    f->COUT = cout;
    f->MOIS = mois;
    return f;
}

// Inserts a pupil's fee line without going through the model, so no cache is refreshed. An empty
// QVariant for the fee or the group stores NULL, and EXTRAIT_ID is fixed at 0.
void ajouteLigne(TestDatabase &db, int id, int eleve, int annee, QVariant frais, QVariant groupe,
                 const QString &remarque, TMoney verse)
{
    db.Exec(QStringLiteral("INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ELEVE_ID, ANNEE_SCOLAIRE, LISTEFRAIS_ID, "
                           "GROUPE_FRAIS_ID, REMARQUE, MONTANT_VERSE, EXTRAIT_ID) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
            {id, eleve, annee, frais, groupe, remarque, verse.ToSql()});
}
} // namespace

class TestClasseFrais : public QObject
{
    Q_OBJECT
private slots:
    void catalogueStoresFlagsAndReadsThemBack()
    {
        TestDatabase db;
        TestInteraction ui;
        {
            TListeFrais liste(2016, db.Db());
            // 123456 units are 12.3456 euros, an amount that would not survive rounding to cents.
            TFrais *f = liste.AjouteFrais(nouveauFrais(QStringLiteral("Photo de classe"),
                                                       TMoney::FromUnits(123456), 10));
            f->TYPE_FRAIS = CIBLE_CLASSE;
            f->FLG_SERVICE = true;
            TFrais *g = liste.AjouteFrais(nouveauFrais(QStringLiteral("Abonnement"), TMoney::FromEuros(5), 0));
            g->FLG_RECURENT = true;
            g->FLG_PREVISIONNEL = true;
            g->FLG_NON_OBLIGATOIRE = true;
            QVERIFY(liste.Enregistre()); // the real result of the save
            // Save gives the keys in the order the fees were added. The query sorted by key and
            // the indexes used below depend on it.
            QVERIFY(f->ID > 0 && g->ID > f->ID);
        }
        // FLG_RECURENT is 1 or 0; the other yes/no columns 1 or NULL.
        QSqlQuery q(db.Db());
        QVERIFY(q.exec(QStringLiteral("SELECT LIBELLE, FLG_RECURENT, FLG_PREVISIONNEL, FLG_NON_OBLIGATOIRE, "
                                      "FLG_SERVICE, COUT, ANNEE_SCOLAIRE, TYPE_FRAIS, MOIS FROM LISTE_FRAIS "
                                      "ORDER BY LISTEFRAIS_ID")));
        QVERIFY(q.next());
        // toInt() also gives 0 for NULL, so the null test is what tells a stored 0 from a missing
        // value.
        QCOMPARE(q.value(1).isNull(), false);
        QCOMPARE(q.value(1).toInt(), 0);
        QVERIFY(q.value(2).isNull());
        QVERIFY(q.value(3).isNull());
        QCOMPARE(q.value(4).toInt(), 1);
        QCOMPARE(TMoney::FromSql(q.value(5)), TMoney::FromUnits(123456));
        QCOMPARE(q.value(6).toInt(), 2016);
        QCOMPARE(q.value(7).toInt(), int(CIBLE_CLASSE));
        QCOMPARE(q.value(8).toInt(), 10);
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toInt(), 1);
        QVERIFY(q.value(4).isNull());
        // Ends the open query before the same table is read through another collection.
        q.finish();

        TListeFrais relue(2016, db.Db());
        QCOMPARE(relue.Count(), 2);
        const TFrais *f = relue.DonneFrais(0);
        QCOMPARE(f->LIBELLE, QStringLiteral("Photo de classe"));
        QCOMPARE(f->COUT, TMoney::FromUnits(123456));
        // QCOMPARE wants the same type on both sides, hence the cast of the constant to the type
        // of the field.
        QCOMPARE(f->TYPE_FRAIS, quint8(CIBLE_CLASSE));
        QVERIFY(f->FLG_SERVICE && !f->FLG_RECURENT && !f->FLG_PREVISIONNEL && !f->FLG_NON_OBLIGATOIRE);
        const TFrais *g = relue.DonneFrais(1);
        QVERIFY(g->FLG_RECURENT && g->FLG_PREVISIONNEL && g->FLG_NON_OBLIGATOIRE && !g->FLG_SERVICE);
        QCOMPARE(relue.TrouveFrais(g->ID), g);
        QCOMPARE(relue.TrouveFrais(9999), nullptr);
        // Another year's catalogue does not see them.
        TListeFrais autre(2017, db.Db());
        QCOMPARE(autre.Count(), 0);
        QVERIFY(ui.Messages.isEmpty());
    }

    void nullTargetAndFlagValuesOtherThanOne()
    {
        TestDatabase db;
        // The row is inserted by SQL to get values the collection does not write itself, such as 2
        // in a yes/no column. MOIS is left out and reads back as 0. A missing target reads as
        // CIBLE_ECOLE, and a plain 2 in COUT reads as two euros.
        db.Exec(QStringLiteral("INSERT INTO LISTE_FRAIS (LISTEFRAIS_ID, LIBELLE, COUT, ANNEE_SCOLAIRE, TYPE_FRAIS, "
                               "FLG_SERVICE, FLG_PREVISIONNEL) VALUES (1, 'Vieux', 2, 2016, NULL, 2, NULL)"));
        TListeFrais liste(2016, db.Db());
        QCOMPARE(liste.Count(), 1);
        QCOMPARE(liste.DonneFrais(0)->TYPE_FRAIS, quint8(CIBLE_ECOLE));
        QCOMPARE(liste.DonneFrais(0)->COUT, TMoney::FromEuros(2));
        QCOMPARE(liste.DonneFrais(0)->MOIS, 0);
        QVERIFY(!liste.DonneFrais(0)->FLG_SERVICE); // only 1 is true
    }

    void expectedTotalLeavesProvisionalFeesOut()
    {
        TestDatabase db;
        TListeFrais liste(2016, db.Db());
        TFrais *f = liste.AjouteFrais(nouveauFrais(QStringLiteral("Excursion"), TMoney::FromEuros(30), 5));
        // The fee must be saved before its lines are inserted, because f->ID is written into them.
        liste.Enregistre();
        // Ten different pupils get the fee, eight in 2016 and two in 2015. All ten count, so the
        // expected total is 10 x 30 = 300 euros.
        for (int i = 0; i < 10; ++i)
            ajouteLigne(db, 100 + i, 1 + i, i < 8 ? 2016 : 2015, f->ID, QVariant(), QString(), TMoney());
        QCOMPARE(f->CalculNbEleves(), 10); // every school year
        QCOMPARE(f->CalculTotal(), TMoney::FromEuros(300));
        // The flag is changed in memory only. CalculTotal looks at the object and not at the
        // stored row, so the total drops to zero without a save.
        f->FLG_PREVISIONNEL = true;
        QCOMPARE(f->CalculTotal(), TMoney());
    }

    void pupilListIsReadOnceUntilInvalidated()
    {
        TestDatabase db;
        TListeFrais liste(2016, db.Db());
        TFrais *f = liste.AjouteFrais(nouveauFrais(QStringLiteral("Piscine"), TMoney::FromEuros(4), 11));
        liste.Enregistre();
        ajouteLigne(db, 1, 7, 2016, f->ID, QVariant(), QString(), TMoney());
        ajouteLigne(db, 2, 8, 2016, f->ID, QVariant(), QString(), TMoney());
        ajouteLigne(db, 3, 7, 2016, f->ID, QVariant(), QString(), TMoney());
        // The list has one entry for each fee line, as text and in row order. Pupil 7 has two
        // lines and appears twice, so its size is not a number of distinct pupils.
        QCOMPARE(f->DonneEleves(), (QStringList{"7", "8", "7"}));
        ajouteLigne(db, 4, 9, 2016, f->ID, QVariant(), QString(), TMoney());
        QCOMPARE(f->DonneEleves().size(), 3); // the cached list
        // After rows change outside the object, this call is needed before the list can be
        // trusted; the next DonneEleves reads four entries.
        f->InvalideEleves();
        QCOMPARE(f->DonneEleves(), (QStringList{"7", "8", "7", "9"}));
    }

    void targetLabels()
    {
        // The label lists are looked up by target constant. value() gives an empty text for a
        // missing entry, so a gap fails the comparison instead of stopping the program.
        QCOMPARE(LibellesCiblesFrais().value(CIBLE_ECOLE), QStringLiteral("toute l'école"));
        QCOMPARE(SingulierCiblesFrais().value(CIBLE_ELEVE), QStringLiteral("élève"));
        QCOMPARE(PlurielCiblesFrais().value(CIBLE_CLASSE), QStringLiteral("classes"));
    }

    void groupsDetailsPerPupilAcrossYears()
    {
        TestDatabase db;
        TestInteraction ui;
        int idGroupe = 0;
        {
            TGroupesFrais groupes(db.Db());
            auto *g = groupes.AjouteGroupe(new TGroupeFrais);
            g->LIBELLE = QStringLiteral("Voyage à Paris");
            auto *jamais = groupes.AjouteGroupe(new TGroupeFrais);
            // The group is only taken out of the collection and remains the caller's to delete,
            // hence the next line.
            groupes.SupprimeGroupe(jamais); // never stored: nothing to delete
            delete jamais;
            QVERIFY(groupes.Save());
            // The COUNTERS row holds the last key given out. Only one group is saved, so its key
            // must equal that value.
            QCOMPARE(g->ID, db.Scalar(QStringLiteral("SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = 'GROUPE_FRAIS'"))
                                .toInt());
            idGroupe = g->ID;
        }
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM GROUPE_FRAIS")).toInt(), 1);
        // Pupil 5 pays 25.50 in 2016 and 1.0001 in 2015 to the group, and pupil 6 pays 40. The
        // fourth row has no group, so its 9 euros must not show up in any group total.
        ajouteLigne(db, 1, 5, 2016, QVariant(), idGroupe, QStringLiteral("Acompte"), TMoney::FromCents(2550));
        ajouteLigne(db, 2, 6, 2016, QVariant(), idGroupe, QStringLiteral("Acompte"), TMoney::FromEuros(40));
        ajouteLigne(db, 3, 5, 2015, QVariant(), idGroupe, QStringLiteral("Solde"), TMoney::FromUnits(10001));
        ajouteLigne(db, 4, 5, 2016, QVariant(), QVariant(), QStringLiteral("Hors groupe"), TMoney::FromEuros(9));

        TGroupesFrais groupes(db.Db());
        TListeNommee<TGroupeFrais> liste;
        // The result is 0 even though one group is listed; the number of groups has to be taken
        // from the list.
        QCOMPARE(groupes.RemplitListe(liste), 0);
        QCOMPARE(liste.size(), 1);
        QCOMPARE(liste[0].first, QStringLiteral("Voyage à Paris"));
        TGroupeFrais *g = groupes.TrouveGroupe(idGroupe);
        QCOMPARE(liste[0].second, g);

        TListeNommee<const TGroupeFraisDetailPaiement> details;
        // Here the result is the number of details. Both years are included, and each entry is
        // named after the remark of its line.
        QCOMPARE(g->ChargeDetailsEleve(details, 5), 2);
        QCOMPARE(details[0].first, QStringLiteral("Acompte"));
        QCOMPARE(details[1].first, QStringLiteral("Solde"));
        // 25.50 euros are 255000 units; with the 10001 units of 2015 the sum is 265001, or 26.5001
        // euros.
        QCOMPARE(g->CalculTotalVerseEleve(5), TMoney::FromUnits(255000 + 10001));
        QCOMPARE(g->CalculTotalVerseEleve(6), TMoney::FromEuros(40));
        // A pupil without lines in the group gives a zero amount rather than an error.
        QCOMPARE(g->CalculTotalVerseEleve(99), TMoney());

        // The cache holds until it is emptied.
        ajouteLigne(db, 5, 6, 2016, QVariant(), idGroupe, QStringLiteral("Rappel"), TMoney::FromEuros(1));
        QCOMPARE(g->CalculTotalVerseEleve(6), TMoney::FromEuros(40));
        // Called on the collection, this also empties the cache of the group g, which stays valid.
        // Its next total reads 40 + 1 = 41 euros.
        groupes.VideCaches();
        QCOMPARE(g->CalculTotalVerseEleve(6), TMoney::FromEuros(41));
        QVERIFY(ui.Messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestClasseFrais)
#include "tst_Classe_Frais.moc"
