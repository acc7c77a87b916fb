// The shared state without any window: a school year built aside and then
// put in place, the values taken from the settings, and the settings that
// stop a load (named in the message, nothing of the loaded year changed).
#include "ElevesFixture.h"
#include "TestDatabase.h"

#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Extrait.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Classe_TarifGarderie.h"
#include "core/model/Kalistra_Global.h"

#include <QTest>

using namespace ElevesFixture;

namespace {
// Writes a setting straight to the table, whether or not the row exists. A TGlobalVar that has
// already loaded its settings is not told, so the tests call this before ChargeParametresGlobaux.
void fixeParametre(TestDatabase &db, int numero, const QString &valeur)
{
    db.Exec(QStringLiteral("UPDATE OR INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (?, ?) "
                           "MATCHING (PARAMETRE_ID)"),
            {numero, valeur});
}

// Returns the pupils' names sorted, so that comparisons check who is in the list and not the order
// in which it was loaded.
QStringList noms(const TEleves &eleves)
{
    QStringList l;
    for (int i = 0; i < eleves.Count(); ++i)
        l << eleves.DonneEleve(i)->DonneNomPrenom();
    l.sort();
    return l;
}
} // namespace

// The tests follow the order a load needs: ChargeParametresGlobaux fills the settings,
// ChargeTarifsGlobaux the tariffs where they matter, ConstruitAnneeScolaire builds a year from
// them as a separate value, and InstalleAnneeScolaire moves that value into the shared state.
// Failures are expected from the build step, as EChargementAnnee, before anything is installed.
// The tests work on a local TGlobalVar with a fresh Ecole database.
class TestKalistraGlobal : public QObject
{
    Q_OBJECT
private slots:
    // The program-wide state is emptied around every test function and every data row, so nothing
    // loaded in one can reach the next.
    void init() { GlobalVar() = TGlobalVar{}; }
    void cleanup() { GlobalVar() = TGlobalVar{}; }

    void settingsOfTheStartUp()
    {
        Ecole e;
        fixeParametre(e.db, PARAM_ANNEE_SCOLAIRE, QStringLiteral("2025"));
        fixeParametre(e.db, PARAM_FILTRE_IMPORT, QStringLiteral("P%"));
        TGlobalVar g;
        ChargeParametresGlobaux(g, e.db.Db());
        QVERIFY(g.Parametres);
        // The year is returned from the settings, not read from g.AnneeScolaire, which callers set
        // themselves.
        QCOMPARE(AnneeScolaireDesParametres(g), 2025);
        QCOMPARE(g.FiltreImport, QStringLiteral("P%"));
    }

    void badSchoolYearSetting_data()
    {
        QTest::addColumn<QString>("valeur");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "20x5";
        QTest::newRow("decimal") << "2025,5";
    }

    void badSchoolYearSetting()
    {
        QFETCH(QString, valeur);
        Ecole e;
        fixeParametre(e.db, PARAM_ANNEE_SCOLAIRE, valeur);
        TGlobalVar g;
        // Loading the settings must succeed even with a bad year: this call is outside the try
        // block, and the text is judged only when AnneeScolaireDesParametres interprets it.
        ChargeParametresGlobaux(g, e.db.Db());
        try {
            AnneeScolaireDesParametres(g);
            QFAIL("no error");
        } catch (const EChargementAnnee &ex) {
            // The message must give the setting's number, so that the user knows which one to
            // correct.
            QVERIFY2(ex.Message().contains(QStringLiteral("paramètre 27")), qPrintable(ex.Message()));
        }
    }

    // The values the load takes from the settings; an activity mode that names
    // no mode leaves the shared values as they were.
    void valuesFromSettings_data()
    {
        QTest::addColumn<QString>("modeActivites");
        QTest::addColumn<QString>("libelleEtude");
        QTest::addColumn<QString>("provision");
        QTest::addColumn<int>("modeAvant");
        QTest::addColumn<int>("modeApres");
        QTest::addColumn<QString>("libelleActivites");
        QTest::addColumn<QString>("garderieSoir");
        QTest::addColumn<bool>("modeProvision");
        QTest::addColumn<QString>("forfait");
        QTest::addColumn<int>("forfaitJour");
        QTest::addColumn<QString>("etude");
        // With no mode before and none in the settings, the mode stays 0 and the activities label
        // stays empty.
        QTest::newRow("nothing set") << "" << "" << "" << 0 << 0 << "" << "Garderies du soir" << false << "" << 0
                                     << "";
        QTest::newRow("mode 1") << "1" << "1" << "1" << 0 << 1 << "Activités extérieures"
                                << "Garderies du soir / études" << true << "1" << 1 << "1";
        QTest::newRow("mode 2") << "2" << "0" << "0" << 1 << 2 << "Activités extérieures" << "Garderies du soir"
                                << false << "0" << 0 << "0";
        // "3" names no mode, so the 2 and its label remain. "oui" shows that the two switches it
        // is given to are turned on by "1" alone and not by any non-empty text.
        QTest::newRow("unknown mode keeps 2") << "3" << "" << "" << 2 << 2 << "Activités extérieures"
                                              << "Garderies du soir" << false << "oui" << 0 << "oui";
    }

    void valuesFromSettings()
    {
        QFETCH(QString, modeActivites);
        QFETCH(QString, libelleEtude);
        QFETCH(QString, provision);
        QFETCH(int, modeAvant);
        QFETCH(int, modeApres);
        QFETCH(QString, libelleActivites);
        QFETCH(QString, garderieSoir);
        QFETCH(bool, modeProvision);
        QFETCH(QString, forfait);
        QFETCH(int, forfaitJour);
        QFETCH(QString, etude);
        Ecole e;
        fixeParametre(e.db, PARAM_ETUDE_PUIS_GARDERIE, etude);
        fixeParametre(e.db, PARAM_FORFAIT_GARDERIE_JOUR, forfait);
        // ForfaitGarderieJour is a global outside TGlobalVar, so it keeps its value between rows.
        // Starting from the opposite of the expected value (0 when 1 is expected) proves that the
        // load wrote it, also when it had to be switched off.
        ForfaitGarderieJour = 1 - forfaitJour;
        fixeParametre(e.db, PARAM_MODE_ACTIVITES, modeActivites);
        fixeParametre(e.db, PARAM_LIBELLE_ETUDE, libelleEtude);
        fixeParametre(e.db, PARAM_MODE_PROVISION, provision);
        TGlobalVar g;
        ChargeParametresGlobaux(g, e.db.Db());
        // Set after the settings are loaded and before the build, this imitates the mode left by
        // an earlier load; its label goes with it when the mode is not 0.
        g.ModeActivites = modeAvant;
        if (modeAvant)
            g.LibelleActivites = QStringLiteral("Activités extérieures");
        InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, 2025, e.db.Db()));
        QCOMPARE(g.ModeActivites, modeApres);
        QCOMPARE(g.LibelleActivites, libelleActivites);
        QCOMPARE(g.LibelleGarderieSoir, garderieSoir);
        QVERIFY(g.Eleves);
        QCOMPARE(g.Eleves->ModeProvision, modeProvision);
        // The pupil list holds its own copy of the mode, which must agree with the shared one,
        // including when an unknown setting left the old mode in place.
        QCOMPARE(g.Eleves->ModeActivites, modeApres);
        QCOMPARE(ForfaitGarderieJour, forfaitJour);
        QCOMPARE(g.Presences->EtudePuisGarderie, etude == QLatin1String("1"));
    }

    // The new year replaces the old one only when installed; the load leaves
    // the current school year alone and clears the current pupil and class.
    void buildAsideThenSwap()
    {
        Ecole e;
        TGlobalVar g;
        ChargeParametresGlobaux(g, e.db.Db());
        // The caller chooses the current school year; installing a list does not set it, as the
        // check after the second install shows.
        g.AnneeScolaire = 2025;
        InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, 2025, e.db.Db()));
        QCOMPARE(noms(*g.Eleves), (QStringList{"BERNARD Chloé", "DUPONT Marie", "LEROY Emma", "PETIT Jules",
                                               "ROUSSEAU Anne"}));
        // The current pupil and class come from the list about to be replaced. Kept after the
        // swap, they would refer to records of a year that is no longer loaded.
        g.EleveCourant = g.Eleves->DonneEleve(0);
        g.ClasseCourante = g.EleveCourant->Classe;
        // Both sets of statement lines are filled here so that their removal by the install can be
        // seen.
        g.Extraits = std::make_unique<TExtraits>(2025, e.db.Db());
        g.ExtraitsPrecedents = std::make_unique<TExtraits>(2024, e.db.Db());
        TAnneeScolaireChargee precedente = ConstruitAnneeScolaire(g, 2024, e.db.Db());
        // Built but not installed: the loaded year is untouched.
        QCOMPARE(g.Eleves->AnneeScolaire, 2025);
        QVERIFY(g.EleveCourant);
        // The built year is handed over by move: its lists go into g, and precedente must not be
        // used afterwards.
        InstalleAnneeScolaire(g, std::move(precedente));
        QCOMPARE(g.Eleves->AnneeScolaire, 2024);
        QCOMPARE(noms(*g.Eleves), (QStringList{"BERNARD Chloé", "DUPONT Marie", "MARTIN Lucas"}));
        // Year 2024 is now loaded while 2025 stays current, so the two must not be assumed equal.
        QCOMPARE(g.AnneeScolaire, 2025);
        QVERIFY(!g.EleveCourant);
        QVERIFY(!g.ClasseCourante);
        // Statement lines are built again on first use.
        QVERIFY(!g.Extraits);
        QVERIFY(!g.ExtraitsPrecedents);
    }

    // A loaded list holds no transaction open on the connection: one left per
    // list (the year's, then one per pupil account opened) kept the server
    // from collecting old row versions for as long as the program ran, and
    // every write of an import grew slower with it.
    void noTransactionLeftOpenByLoadedLists()
    {
        Ecole e;
        TGlobalVar g;
        ChargeParametresGlobaux(g, e.db.Db());
        ChargeTarifsGlobaux(g, e.db.Db());
        g.AnneeScolaire = 2025;
        InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, 2025, e.db.Db()));
        // Opening each pupil's fees loads one more list per pupil, the case in which leftover
        // transactions would pile up.
        for (int i = 0; i < g.Eleves->Count(); ++i)
            QVERIFY(g.Eleves->DonneEleve(i)->DonneFrais());
        g.Eleves->TrouveEleveExtrait(1);
        g.Extraits = std::make_unique<TExtraits>(2025, e.db.Db());
        // With an empty list the loop above would open nothing and the count below would prove
        // nothing.
        QVERIFY(g.Eleves->Count() > 0);
        // Firebird's monitoring table lists the transactions of this connection. The query runs in
        // one of its own, which is left out, so a connection with nothing left open counts 0.
        const QString ouvertes = QStringLiteral(
            "SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION "
            "AND MON$TRANSACTION_ID <> CURRENT_TRANSACTION");
        QCOMPARE(e.db.Scalar(ouvertes).toInt(), 0);
        g.LibereCollections();
    }

    // Meal prices and the reduction mode go into the readings; empty ones give 0.
    void mealPricesAndReduction()
    {
        Ecole e;
        // Both decimal marks are accepted: "2,75" gives 275 cents and "4.10" further down gives
        // 410.
        fixeParametre(e.db, PARAM_PRIX_REPAS_MATERNEL, QStringLiteral("2,75"));
        fixeParametre(e.db, PARAM_PRIX_REPAS_PRIMAIRE, QString());
        fixeParametre(e.db, PARAM_PRIX_REPAS_PROFESSEUR, QStringLiteral("4.10"));
        fixeParametre(e.db, PARAM_MODE_REDUCTION_ACTIVITE, QStringLiteral("2"));
        TGlobalVar g;
        ChargeParametresGlobaux(g, e.db.Db());
        // The tariffs are loaded before the build because the readings receive a pointer to them.
        ChargeTarifsGlobaux(g, e.db.Db());
        InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, 2025, e.db.Db()));
        QCOMPARE(g.Presences->PrixRepasMaternel, TMoney::FromCents(275));
        QCOMPARE(g.Presences->PrixRepasPrimaire, TMoney());
        QCOMPARE(g.Presences->PrixRepasProfesseur, TMoney::FromCents(410));
        QCOMPARE(g.Presences->ModeReduction, 2);
        // The readings use the very object held by g.TarifsGarderies, not a copy, so it has to
        // stay alive as long as they do.
        QCOMPARE(g.Presences->Tarifs, g.TarifsGarderies.get());
    }

    // A meal price or reduction mode that is not a number stops the load with
    // a message naming the setting; empty ones count as 0.
    void badSettingStopsTheLoad_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("nom");
        QTest::newRow("nursery meal") << int(PARAM_PRIX_REPAS_MATERNEL) << "deux euros" << "prix du repas en maternelle";
        QTest::newRow("primary meal") << int(PARAM_PRIX_REPAS_PRIMAIRE) << "2,5,0" << "prix du repas en primaire";
        QTest::newRow("teacher meal") << int(PARAM_PRIX_REPAS_PROFESSEUR) << "x" << "prix du repas des professeurs";
        // The reduction mode must be a whole number, so a decimal that would do as a price is
        // refused here.
        QTest::newRow("reduction") << int(PARAM_MODE_REDUCTION_ACTIVITE) << "1,5" << "mode de réduction des activités";
        // Typed amounts are read strictly: a blank only between thousands, no ambiguous point.
        QTest::newRow("nursery meal, blank") << int(PARAM_PRIX_REPAS_MATERNEL) << "3 50" << "prix du repas en maternelle";
        // "2.500" could be two and a half or two thousand five hundred; the load stops instead of
        // choosing.
        QTest::newRow("primary meal, ambiguous") << int(PARAM_PRIX_REPAS_PRIMAIRE) << "2.500"
                                                 << "prix du repas en primaire";
        QTest::newRow("primary meal, euro inside") << int(PARAM_PRIX_REPAS_PRIMAIRE) << "3€50"
                                                   << "prix du repas en primaire";
        QTest::newRow("services deposit") << int(PARAM_PROVISION_SERVICES) << "150 euros"
                                          << "provision demandée pour les services";
        // The text is a plain number and is still refused, so being numeric is not enough for a
        // deposit.
        QTest::newRow("fees deposit") << int(PARAM_PROVISION_FRAIS) << "2000000" << "provision demandée pour les frais";
    }

    void badSettingStopsTheLoad()
    {
        QFETCH(int, numero);
        QFETCH(QString, valeur);
        QFETCH(QString, nom);
        Ecole e;
        TGlobalVar g;
        ChargeParametresGlobaux(g, e.db.Db());
        // A good year is installed first, so that there is a loaded state for the failed build to
        // leave alone.
        InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, 2024, e.db.Db()));
        TEleves *avant = g.Eleves.get();
        // The settings are already in memory, so the bad value goes in through g.Parametres;
        // fixeParametre would change only the table.
        g.Parametres->FixeValeur(numero, valeur);
        try {
            ConstruitAnneeScolaire(g, 2025, e.db.Db());
            QFAIL("no error");
        } catch (const EChargementAnnee &ex) {
            // The message must carry the setting's number and name, the text as typed and the
            // school year being loaded, for example "2025 - 2026".
            QVERIFY2(ex.Message().contains(QStringLiteral("paramètre %1 (%2)").arg(numero).arg(nom)),
                     qPrintable(ex.Message()));
            QVERIFY(ex.Message().contains(valeur));
            QVERIFY(ex.Message().contains(QStringLiteral("2025 - 2026")));
        }
        // Comparing addresses shows that the list is the same object, not an equal one built
        // again.
        QCOMPARE(g.Eleves.get(), avant);
        QCOMPARE(g.Eleves->AnneeScolaire, 2024);
    }

    // A table that cannot be read names itself.
    void unreadableTableIsNamed_data()
    {
        // Each row pairs a table with a column that the load needs from it.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("colonne");
        QTest::newRow("pupils") << "ELEVES" << "NOM";
        QTest::newRow("class assignments") << "ELEVES_CLASSES" << "SOUS_CLASSE";
        QTest::newRow("sites") << "IMPLANTATION" << "LIBELLE_COURT";
        QTest::newRow("readings") << "PRESENCES" << "ELEVE_ID";
        QTest::newRow("payments") << "PAIEMENTS" << "MONTANT";
        QTest::newRow("activities") << "ACTIVITES" << "LIBELLE";
        QTest::newRow("payment groups") << "GROUPE_FRAIS" << "LIBELLE";
    }

    void unreadableTableIsNamed()
    {
        QFETCH(QString, table);
        QFETCH(QString, colonne);
        Ecole e;
        TGlobalVar g;
        ChargeParametresGlobaux(g, e.db.Db());
        // Renaming the column, for example NOM to NOM_ANCIEN, makes a query that names it fail
        // while the table itself still exists. The names are put into the text because SQL
        // parameters can stand for values but not for identifiers.
        e.db.Exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TO %2_ANCIEN").arg(table, colonne));
        try {
            ConstruitAnneeScolaire(g, 2025, e.db.Db());
            QFAIL("no error");
        } catch (const EChargementAnnee &ex) {
            // The database error must arrive as EChargementAnnee with the table's name in it;
            // another exception type would escape this handler and fail the test.
            QVERIFY2(ex.Message().contains(QStringLiteral("la table %1 n'a pas pu être lue").arg(table)),
                     qPrintable(ex.Message()));
        }
    }

    void caption()
    {
        // A school year is identified by the calendar year in which it starts, so 2016 is shown as
        // 2016 - 2017.
        QCOMPARE(LibelleAnneeScolaire(2016), QStringLiteral("Année scolaire 2016 - 2017"));
    }
};

QTEST_GUILESS_MAIN(TestKalistraGlobal)
#include "tst_Kalistra_Global.moc"
