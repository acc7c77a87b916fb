// The history page of the bank statement screen on a year of stored lines:
// booked, unknown, hidden, booked to a pupil of another year, one with a
// responsible. Rows, marks, counts, the filter buttons, the popup commands
// read back from EXTRAITS, and the manual assignment dialog driven alone.
#include "ElevesFixture.h"
#include "GrilleEssai.h"

#include "app/finance/Frm_AttributionVersement.h"
#include "app/finance/Frm_Virement.h"
#include "app/shell/DataRessources.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Extrait.h"
#include "core/model/Classe_GroupeFrais.h"
#include "core/model/Kalistra_Global.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Payers of the rows shown, which name each fixture line.
QStringList donneurs(const QTreeWidget *g)
{
    // The list follows the display order of the grid, so comparing it with an expected list checks
    // both which lines are shown and their order.
    QStringList l;
    for (int i = 0; i < g->topLevelItemCount(); ++i)
        l << g->topLevelItem(i)->text(0);
    return l;
}

// Gives the first row whose payer matches, or -1 when the payer is not listed. The tests use -1 as
// the proof that a line has left the list. Payers in the fixture are all different, so the first
// match is the right one.
int rangDuDonneur(const QTreeWidget *g, const QString &donneur)
{
    for (int i = 0; i < g->topLevelItemCount(); ++i) {
        if (g->topLevelItem(i)->text(0) == donneur)
            return i;
    }
    return -1;
}

// Icons have no equality operator, so marks are compared by cache key. This works only while
// IconeMarque hands out the same icon for the same mark: one built anew at each call would carry
// another key and every mark check would fail.
qint64 cleIcone(int marque)
{
    return TFrmVirement::IconeMarque(marque).cacheKey();
}

// The stored data of one test and the globals loaded from it. Declare it before Ecran: locals are
// destroyed in reverse order, so the screen goes away while the database and the globals still
// exist.
struct Annee
{
    // Tables are filled first and the globals read afterwards, since the globals are loaded from
    // those tables. A row added after this constructor is known to the database only, until
    // something reads it again.
    Annee()
    {
        ElevesFixture::EcoleDeDeuxAnnees(db);
        ElevesFixture::FixeParametre(db, 27, QStringLiteral("2025"));
        // Writes one statement line under a fixed id. The date is parsed to a QDate before it is
        // bound, and the amount is given as text with a decimal point, the stored form and not the
        // displayed one.
        auto extrait = [&](int id, const QString &donneur, const QString &date, const QString &montant,
                           const QString &comm, const QString &compte, int cache, int annee, int resp) {
            db.Exec(QStringLiteral("INSERT INTO EXTRAITS (EXTRAIT_ID, DONNEUR_ORDRE, DATE_VIREMENT, MONTANT, "
                                   "COMMUNICATION, NUM_CPT_DONNEUR, FLG_IGNORE, ANNEE_SCOLAIRE, TYPE_RESPONSABLE) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, donneur, QDate::fromString(date, QStringLiteral("dd/MM/yyyy")), montant, comm, compte,
                     cache, annee, resp});
        };
        // Booked to DUPONT Marie, paid from the first responsible's account.
        extrait(1, QStringLiteral("Dupont Pierre"), QStringLiteral("03/10/2025"), QStringLiteral("45.5"),
                QStringLiteral("c1"), QStringLiteral("BE01"), 0, 2025, 1);
        // No payment row points to this line, so it counts as unknown. Its payer and communication
        // hold markup characters on purpose, for the test that labels show them as typed.
        extrait(2, QStringLiteral("<b>Martin</b>"), QStringLiteral("05/10/2025"), QStringLiteral("12"),
                QStringLiteral("<i>libre</i>"), QStringLiteral("BE02"), 0, 2025, 0);
        // The only line with FLG_IGNORE at 1. It has no payment either, so once hidden lines are
        // shown it adds one to the unknown count.
        extrait(3, QStringLiteral("Cache"), QStringLiteral("07/10/2025"), QStringLiteral("8"), QStringLiteral("c3"),
                QStringLiteral("BE03"), 1, 2025, 0);
        // Booked to MARTIN Lucas, a pupil of 2024 only.
        extrait(4, QStringLiteral("Ancien"), QStringLiteral("01/09/2025"), QStringLiteral("20"),
                QStringLiteral("c4"), QStringLiteral("BE04"), 0, 2025, 0);
        // Has the latest date of the year, which closes the period in the summary title, and an
        // amount above a thousand, which shows that no thousands separator is displayed.
        extrait(5, QStringLiteral("Leroy"), QStringLiteral("30/06/2026"), QStringLiteral("1234.56"),
                QStringLiteral("c5"), QStringLiteral("BE05"), 0, 2025, 0);
        // Stored under 2024, so it must stay out of every list of 2025. It also explains why 2024
        // holds two lines once another one is moved there.
        extrait(6, QStringLiteral("Autre annee"), QStringLiteral("01/10/2024"), QStringLiteral("5"),
                QStringLiteral("c6"), QStringLiteral("BE06"), 0, 2024, 0);
        // A line is booked when a payment row carries its id in EXTRAIT_ID. Nothing is written in
        // EXTRAITS itself for that.
        auto frais = [&](int id, int annee, int eleve, const QString &montant, int extrait) {
            db.Exec(QStringLiteral("INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ANNEE_SCOLAIRE, ELEVE_ID, "
                                   "MONTANT_VERSE, MOIS, EXTRAIT_ID, TYPE_FAMILLE_FRAIS, GROUPE_FRAIS_ID) "
                                   "VALUES (?, ?, ?, ?, 0, ?, 0, 0)"),
                    {id, annee, eleve, montant, extrait});
        };
        frais(1, 2025, 1, QStringLiteral("45.5"), 1);
        // The payment is of 2024 while its line belongs to 2025. The line therefore counts as
        // booked, yet its pupil cannot be found among those loaded for 2025.
        frais(2, 2024, 2, QStringLiteral("20"), 4);
        db.Exec(QStringLiteral("INSERT INTO GROUPE_FRAIS (GROUPE_FRAIS_ID, LIBELLE) VALUES (1, 'Piscine')"));
        db.Exec(QStringLiteral("INSERT INTO GROUPE_FRAIS (GROUPE_FRAIS_ID, LIBELLE) VALUES (2, 'Classes vertes')"));
        // Fixture ids are written by hand, so the counters are moved past them to keep generated
        // ids from colliding. The next statement line gets 101, a value the import test relies on.
        db.Exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME IN ('EXTRAITS', 'FRAIS_ELEVE', "
                               "'GROUPE_FRAIS')"));
        // Order matters here: the parameters are read first, the school year is taken from them,
        // and the year 2025 is built and installed last with the parameters and rates already in
        // place.
        TGlobalVar &g = GlobalVar();
        ChargeParametresGlobaux(g, db.Db());
        g.AnneeScolaire = AnneeScolaireDesParametres(g);
        ChargeTarifsGlobaux(g, db.Db());
        InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, 2025, db.Db()));
    }
    // Puts back empty globals so that nothing of this year leaks into the next test. A destructor
    // body runs before the members are destroyed, so whatever the globals held is released while
    // db is still alive.
    ~Annee() { GlobalVar() = TGlobalVar{}; }
    // A column name cannot be bound as a parameter, so it is put into the text with arg(), while
    // the id is bound. Reading the table directly shows what was stored, whatever the screen
    // displays.
    QVariant colonne(const QString &nom, int extrait)
    {
        return db.Scalar(QStringLiteral("SELECT %1 FROM EXTRAITS WHERE EXTRAIT_ID = ?").arg(nom), {extrait});
    }
    // Counts payments of any school year for the line: 0 means unknown, 1 booked once, and 2 would
    // be a double booking.
    int fraisDeLExtrait(int extrait)
    {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM FRAIS_ELEVE WHERE EXTRAIT_ID = ?"), {extrait}).toInt();
    }
    // Declared first, so it is built before the other members and destroyed after them.
    TestDatabase db;
    TestInteraction ui;
    TDataRessources images;
};

// The screen under test with its helpers. It needs the globals loaded by Annee, and its history
// list is ready to be read as soon as it is constructed.
struct Ecran
{
    Ecran()
    {
        f.show();
        // The dialog is driven by the tests, never shown modally.
        f.MontreAttribution = [](TFrmAttributionVirement &) {};
    }
    // Makes the payer's row the current one, as a click would. QVERIFY2 only returns from this
    // helper: when the payer is missing the failure is recorded, but the calling test goes on.
    void selectionne(const QString &donneur)
    {
        const int i = rangDuDonneur(f.DCTreeGrid1, donneur);
        QVERIFY2(i >= 0, qPrintable(donneur));
        f.DCTreeGrid1->setCurrentItem(f.DCTreeGrid1->topLevelItem(i));
    }
    // The dialog on the row of the payer, shown.
    std::unique_ptr<TFrmAttributionVirement> dialogue(const QString &donneur)
    {
        selectionne(donneur);
        // The dialog has the screen as Qt parent and is also owned by the returned pointer. This
        // holds as long as the pointer is destroyed before the screen, which is the case when it
        // is declared after Ecran; the dialog then removes itself from its parent.
        auto d = std::make_unique<TFrmAttributionVirement>(f, GlobalVar().Eleves.get(), GlobalVar().GroupesFrais.get(),
                                                           &f);
        // The grid row number is used directly as an index into Rangs(), so both must keep the
        // same order, filters and hidden lines included.
        d->AfficheExtrait(f.Historique().Rangs().at(std::size_t(f.RangHistoriqueSelectionne())).Extrait);
        d->show();
        return d;
    }
    // Joins the three displayed counts as booked/unknown/total, so that one comparison covers them
    // all: "2/2/4" is the starting state of the fixture.
    QString labels() const
    {
        return f.lblCompta->text() + QLatin1Char('/') + f.lblInconnu->text() + QLatin1Char('/') + f.lblTotal->text();
    }
    TFrmVirement f;
};

// Returns the button that Enter would press, or null when the dialog has none. A comparison with
// the expected button then fails plainly instead of crashing.
QPushButton *boutonDefaut(QDialog &d)
{
    for (QPushButton *b : d.findChildren<QPushButton *>()) {
        if (b->isDefault())
            return b;
    }
    return nullptr;
}

} // namespace

// Each test builds its own Annee, then its own Ecran, so tests share no data and can run alone or
// in any order.
class TestFrmVirementHistorique : public QObject
{
    Q_OBJECT
private slots:
    void fullHistory()
    {
        Annee a;
        Ecran e;
        TFrmVirement &f = e.f;
        QStringList entetes;
        for (int k = 0; k < f.DCTreeGrid1->columnCount(); ++k)
            entetes << f.DCTreeGrid1->headerItem()->text(k);
        // The column order is checked first because the other tests read cells by number: 0 payer
        // and mark, 5 pupil, 6 class, 7 responsible.
        QCOMPARE(entetes, (QStringList{"Nom du donneur d'ordre", "Date du virement", "Montant", "Communication",
                                       "N° de compte", "Nom de l'élève", "Classe", "Resp."}));
        // Hidden lines and the other year's lines are left out; amounts and
        // dates in the Belgian forms whatever the locale.
        QCOMPARE(rangees(f.DCTreeGrid1), (QStringList{
                                              "Dupont Pierre|03/10/2025|45,5|c1|BE01|DUPONT Marie|P2 A|1",
                                              "<b>Martin</b>|05/10/2025|12|<i>libre</i>|BE02|||",
                                              "Ancien|01/09/2025|20|c4|BE04|||",
                                              "Leroy|30/06/2026|1234,56|c5|BE05|||",
                                          }));
        // The mark is the icon of the first column. It depends on a pupil being found in the
        // loaded year, which is not the same question as being booked.
        QCOMPARE(f.DCTreeGrid1->topLevelItem(0)->icon(0).cacheKey(), cleIcone(MARQUE_COMPTABILISE));
        QCOMPARE(f.DCTreeGrid1->topLevelItem(1)->icon(0).cacheKey(), cleIcone(MARQUE_INCONNU));
        // Booked to a pupil outside the loaded year: counted booked, marked unknown.
        QCOMPARE(f.DCTreeGrid1->topLevelItem(2)->icon(0).cacheKey(), cleIcone(MARQUE_INCONNU));
        QCOMPARE(f.NbComptabilises, 2);
        QCOMPARE(f.NbInconnus, 2);
        QCOMPARE(e.labels(), QStringLiteral("2/2/4"));
        // The period covers every line of the year, hidden ones too.
        QCOMPARE(f.grpRecapitulatifHistorique->title(), QStringLiteral("Récapitulatif du 01/09/2025 au 30/06/2026"));
        // Starting state: both filters pressed and hidden lines left out. The filter and popup
        // tests start from it and only change what differs.
        QVERIFY(f.btnComptabilise->isChecked());
        QVERIFY(f.btnInconnu->isChecked());
        QVERIFY(!f.mnuAfficheMouvement->isChecked());

        // Hidden lines included: listed with their mark, counted.
        f.mnuAfficheMouvement->trigger();
        QVERIFY(f.mnuAfficheMouvement->isChecked());
        QVERIFY(f.AfficheCaches);
        QCOMPARE(donneurs(f.DCTreeGrid1),
                 (QStringList{"Dupont Pierre", "<b>Martin</b>", "Cache", "Ancien", "Leroy"}));
        QCOMPARE(f.DCTreeGrid1->topLevelItem(2)->icon(0).cacheKey(), cleIcone(MARQUE_CACHE));
        // Only the unknown count and the total grow, from 2/2/4 to 2/3/5.
        QCOMPARE(e.labels(), QStringLiteral("2/3/5"));
        // The command is a toggle: a second trigger must bring the first counts back.
        f.mnuAfficheMouvement->trigger();
        QCOMPARE(e.labels(), QStringLiteral("2/2/4"));
    }

    void emptyYear()
    {
        Annee a;
        a.db.Exec(QStringLiteral("DELETE FROM FRAIS_ELEVE"));
        a.db.Exec(QStringLiteral("DELETE FROM EXTRAITS"));
        // Drops any lines held in memory, so that the screen built next cannot show what was read
        // before the rows were deleted.
        GlobalVar().Extraits.reset();
        Ecran e;
        QCOMPARE(e.f.DCTreeGrid1->topLevelItemCount(), 0);
        QCOMPARE(e.labels(), QStringLiteral("0/0/0"));
        // With no line there is no first or last date, so the title keeps only its prefix,
        // trailing space included.
        QCOMPARE(e.f.grpRecapitulatifHistorique->title(), QStringLiteral("Récapitulatif "));
    }

    void filters_data()
    {
        QTest::addColumn<bool>("comptabilises");
        QTest::addColumn<bool>("inconnus");
        QTest::addColumn<QStringList>("attendus");
        // Expected rows for the four states of the two buttons. Hidden lines stay out in all of
        // them.
        QTest::newRow("both") << true << true
                              << QStringList{"Dupont Pierre", "<b>Martin</b>", "Ancien", "Leroy"};
        // "Ancien" is listed with the booked lines although its icon is the unknown mark: the
        // filter follows the payment row, not the mark.
        QTest::newRow("booked") << true << false << QStringList{"Dupont Pierre", "Ancien"};
        QTest::newRow("unknown") << false << true << QStringList{"<b>Martin</b>", "Leroy"};
        QTest::newRow("none") << false << false << QStringList{};
    }

    void filters()
    {
        QFETCH(bool, comptabilises);
        QFETCH(bool, inconnus);
        QFETCH(QStringList, attendus);
        Annee a;
        Ecran e;
        TFrmVirement &f = e.f;
        // Each button runs the same choice; pressing one at a time reaches the state.
        if (!comptabilises)
            f.btnComptabilise->click();
        // Both buttons start pressed, so a click is needed only for a state of false. For "none"
        // the list is filtered twice, and the second pass must take account of the first button.
        if (!inconnus)
            f.btnInconnu->click();
        QCOMPARE(f.btnComptabilise->isChecked(), comptabilises);
        QCOMPARE(f.btnInconnu->isChecked(), inconnus);
        QCOMPARE(donneurs(f.DCTreeGrid1), attendus);
        // Filtered lists leave the counts alone and show no "Resp.".
        QCOMPARE(f.NbComptabilises, 2);
        QCOMPARE(f.NbInconnus, 2);
        QCOMPARE(e.labels(), QStringLiteral("2/2/4"));
        // For example "Dupont Pierre" shows 1 in column 7 when both buttons are pressed and
        // nothing when only the booked lines are listed.
        for (int i = 0; i < f.DCTreeGrid1->topLevelItemCount(); ++i) {
            if (!(comptabilises && inconnus))
                QCOMPARE(f.DCTreeGrid1->topLevelItem(i)->text(7), QString());
        }
        // The payer is absent from "unknown" and "none", hence the guard. Where listed, its pupil
        // is still shown, unlike the responsible.
        const int dupont = rangDuDonneur(f.DCTreeGrid1, QStringLiteral("Dupont Pierre"));
        if (dupont >= 0)
            QCOMPARE(f.DCTreeGrid1->topLevelItem(dupont)->text(5), QStringLiteral("DUPONT Marie"));
    }

    // Each row names a payer, its line id, the popup command and whether hidden lines are shown
    // first. Then come the column to read back with its expected value, whether the row stays
    // listed, the counts, and the message if one is due.
    void popupCommands_data()
    {
        QTest::addColumn<QString>("donneur");
        QTest::addColumn<int>("extrait");
        QTest::addColumn<QString>("commande");
        QTest::addColumn<bool>("caches");
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<int>("valeur");
        QTest::addColumn<bool>("garde");
        QTest::addColumn<QString>("compteurs");
        QTest::addColumn<QString>("message");
        const QString refus = QStringLiteral("Vous ne pouvez pas cacher un mouvement comptabilisé !");
        QTest::newRow("hide booked") << "Dupont Pierre" << 1 << "Supprimerlextrait1" << false << "FLG_IGNORE" << 0
                                     << true << "2/2/4" << refus;
        // The line is marked unknown, but its payment of 2024 is enough to refuse hiding it: the
        // flag stays at 0 and the message is the same as for an ordinary booked line.
        QTest::newRow("hide booked elsewhere") << "Ancien" << 4 << "Supprimerlextrait1" << false << "FLG_IGNORE"
                                               << 0 << true << "2/2/4" << refus;
        // The row leaves the list and the counts lose one unknown: 2/2/4 becomes 2/1/3.
        QTest::newRow("hide unknown") << "<b>Martin</b>" << 2 << "Supprimerlextrait1" << false << "FLG_IGNORE" << 1
                                      << false << "2/1/3" << QString();
        // With hidden lines shown the start is 2/3/5. The row stays and only its mark changes, so
        // the counts do not move.
        QTest::newRow("hide unknown, hidden shown") << "<b>Martin</b>" << 2 << "Supprimerlextrait1" << true
                                                    << "FLG_IGNORE" << 1 << true << "2/3/5" << QString();
        // Hiding a line twice is harmless: the flag stays at 1, with no message.
        QTest::newRow("hide hidden") << "Cache" << 3 << "Supprimerlextrait1" << true << "FLG_IGNORE" << 1 << true
                                     << "2/3/5" << QString();
        QTest::newRow("previous year, unknown") << "<b>Martin</b>" << 2 << "Attribuerlannescolaireprcdente1" << false
                                                << "ANNEE_SCOLAIRE" << 2024 << false << "2/1/3" << QString();
        // A booked line may change year, unlike hiding. Booked goes from 2 to 1, and its payment
        // row is not touched.
        QTest::newRow("next year, booked") << "Dupont Pierre" << 1 << "Attribuerlannescolairesuivante1" << false
                                           << "ANNEE_SCOLAIRE" << 2026 << false << "1/2/3" << QString();
        // Hidden lines are moved as well. As they are shown here, the counts go from 2/3/5 to
        // 2/2/4.
        QTest::newRow("next year, hidden") << "Cache" << 3 << "Attribuerlannescolairesuivante1" << true
                                           << "ANNEE_SCOLAIRE" << 2026 << false << "2/2/4" << QString();
        QTest::newRow("responsible 1") << "Leroy" << 5 << "Compteresponsable11" << false << "TYPE_RESPONSABLE" << 1
                                       << true << "2/2/4" << QString();
        // The stored value is replaced, from 1 to 2. The line of "Leroy" above goes from 0 to 1
        // without being booked, so the command does not need a payment.
        QTest::newRow("responsible 2") << "Dupont Pierre" << 1 << "Compteresponsable21" << false
                                       << "TYPE_RESPONSABLE" << 2 << true << "2/2/4" << QString();
    }

    void popupCommands()
    {
        QFETCH(QString, donneur);
        QFETCH(int, extrait);
        QFETCH(QString, commande);
        QFETCH(bool, caches);
        QFETCH(QString, colonne);
        QFETCH(int, valeur);
        QFETCH(bool, garde);
        QFETCH(QString, compteurs);
        QFETCH(QString, message);
        Annee a;
        Ecran e;
        TFrmVirement &f = e.f;
        if (caches)
            f.mnuAfficheMouvement->trigger();
        e.selectionne(donneur);
        // The command is found by object name, so the names in the data table must match those of
        // the menu actions.
        auto *action = f.AdvPopupMenu1->findChild<QAction *>(commande);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(a.colonne(colonne, extrait).toInt(), valeur);
        const int rang = rangDuDonneur(f.DCTreeGrid1, donneur);
        QCOMPARE(rang >= 0, garde);
        QCOMPARE(e.labels(), compteurs);
        // section() keeps the first two fields, "2/1" out of "2/1/3", to compare the counters of
        // the screen with what its labels say.
        QCOMPARE(QString::number(f.NbComptabilises) + "/" + QString::number(f.NbInconnus),
                 compteurs.section(QLatin1Char('/'), 0, 1));
        QCOMPARE(a.ui.Messages, message.isEmpty() ? QStringList{} : QStringList{message});
        // Both responsible rows of the table expect the line to stay listed, so rang is valid
        // here.
        if (colonne == QLatin1String("TYPE_RESPONSABLE"))
            QCOMPARE(f.DCTreeGrid1->topLevelItem(rang)->text(7), QString::number(valeur));
        if (colonne == QLatin1String("FLG_IGNORE") && garde && valeur == 1)
            QCOMPARE(f.DCTreeGrid1->topLevelItem(rang)->icon(0).cacheKey(), cleIcone(MARQUE_CACHE));
        if (colonne == QLatin1String("ANNEE_SCOLAIRE")) {
            // Listed in that year's history, and only there; its payment line is left as it was.
            TExtraits autre(valeur, a.db.Db());
            // 2024 already held one line and now has two. Nothing was stored for 2026, so it holds
            // only the moved one.
            QCOMPARE(autre.Count(), valeur == 2024 ? 2 : 1);
            QCOMPARE(a.fraisDeLExtrait(extrait), extrait == 1 ? 1 : 0);
            f.AfficheHistorique();
            QCOMPARE(rangDuDonneur(f.DCTreeGrid1, donneur), -1);
        }
        // What was stored survives a fresh reading of the year.
        f.AfficheHistorique();
        QCOMPARE(rangDuDonneur(f.DCTreeGrid1, donneur) >= 0, garde || (caches && colonne == "FLG_IGNORE"));
    }

    void noSelectionDoesNothing()
    {
        Annee a;
        Ecran e;
        TFrmVirement &f = e.f;
        // Both calls are needed: clearing the selection leaves the current item in place, and a
        // command could still act on it.
        f.DCTreeGrid1->clearSelection();
        f.DCTreeGrid1->setCurrentItem(nullptr);
        const QStringList avant = rangees(f.DCTreeGrid1);
        bool ouvert = false;
        // The hook is replaced by one that records the opening, which shows that no dialog was
        // asked for without a row.
        f.MontreAttribution = [&](TFrmAttributionVirement &) { ouvert = true; };
        for (QAction *x : {f.Attribuerlannescolaireprcdente1, f.Attribuerlannescolairesuivante1, f.Supprimerlextrait1,
                           f.Compteresponsable11, f.Compteresponsable21})
            x->trigger();
        f.DCTreeGrid1DblClick();
        QVERIFY(!ouvert);
        QCOMPARE(rangees(f.DCTreeGrid1), avant);
        QCOMPARE(e.labels(), QStringLiteral("2/2/4"));
        QVERIFY(a.ui.Messages.isEmpty());
        QCOMPARE(a.db.Scalar(QStringLiteral("SELECT SUM(ANNEE_SCOLAIRE + FLG_IGNORE + TYPE_RESPONSABLE) FROM EXTRAITS"))
                     .toInt(),
                 2025 * 5 + 2024 + 1 + 1);
        // A selected row opens the dialog on its line.
        e.selectionne(QStringLiteral("Leroy"));
        TExtrait *vu = nullptr;
        // The line is noted while the dialog exists. The dialog itself must not be kept after the
        // hook returns.
        f.MontreAttribution = [&](TFrmAttributionVirement &d) { vu = d.Extrait; };
        f.DCTreeGrid1DblClick();
        QVERIFY(vu);
        QCOMPARE(vu->DONNEUR_ORDRE, QStringLiteral("Leroy"));
    }

    void markupShownAsTyped()
    {
        Annee a;
        Ecran e;
        e.selectionne(QStringLiteral("<b>Martin</b>"));
        TFrmAttributionVirement d(e.f, GlobalVar().Eleves.get(), GlobalVar().GroupesFrais.get());
        // Index 1 is the second row of the unfiltered list, the one just selected.
        d.AfficheExtrait(e.f.Historique().Rangs().at(1).Extrait);
        QCOMPARE(d.lblDonneurOrdre->text(), QStringLiteral("<b>Martin</b>"));
        // The default format of QLabel is automatic: text that looks like markup would be rendered
        // and its tags lost, so plain text has to be set explicitly.
        QCOMPARE(d.lblDonneurOrdre->textFormat(), Qt::PlainText);
        QCOMPARE(d.lblCommunication->textFormat(), Qt::PlainText);
        for (QLabel *l : d.findChildren<QLabel *>())
            QVERIFY2(l->textFormat() == Qt::PlainText, qPrintable(l->objectName() + l->text()));
        // The rule is looser on this page: a label may keep the automatic format as long as its
        // present text would not be taken for markup.
        for (QLabel *l : e.f.pgDetailEntree->findChildren<QLabel *>())
            QVERIFY2(l->textFormat() == Qt::PlainText || !Qt::mightBeRichText(l->text()), qPrintable(l->text()));
    }

    // The type is the object name of the radio button and appuisLibelle the number of presses on
    // the button that adds the group label. The amount is in the stored form, with a decimal
    // point.
    void dialog_data()
    {
        QTest::addColumn<QString>("donneur");
        QTest::addColumn<int>("extrait");
        QTest::addColumn<QString>("eleve");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("groupe");
        QTest::addColumn<int>("appuisLibelle");
        QTest::addColumn<int>("typeAttendu");
        QTest::addColumn<int>("groupeAttendu");
        QTest::addColumn<QString>("remarque");
        QTest::addColumn<QString>("montant");
        // The label button is pressed with no group chosen: the remark must stay as proposed,
        // without empty brackets, and the group is stored as 0.
        QTest::newRow("general, no group") << "<b>Martin</b>" << 2 << "LEROY Emma" << "rbTPGeneral" << QString() << 1
                                           << 0 << 0 << "Votre virement du 05/10/2025" << "12";
        QTest::newRow("fees, group labelled") << "Leroy" << 5 << "PETIT Jules" << "rbTPFrais" << "Piscine" << 1 << 1
                                              << 1 << "Votre virement du 30/06/2026 (Piscine)" << "1234.56";
        // Two presses must add the label once only, so the remark ends with a single "(Classes
        // vertes)".
        QTest::newRow("services, label twice") << "Leroy" << 5 << "BERNARD Chloé" << "rbTPService"
                                               << "Classes vertes" << 2 << 2 << 2
                                               << "Votre virement du 30/06/2026 (Classes vertes)" << "1234.56";
        // Choosing a group does not alter the remark by itself. Group 1 is stored although the
        // text does not mention it.
        QTest::newRow("group, label untouched") << "Leroy" << 5 << "DUPONT Marie" << "rbTPGeneral" << "Piscine" << 0
                                                << 0 << 1 << "Votre virement du 30/06/2026" << "1234.56";
    }

    void dialog()
    {
        QFETCH(QString, donneur);
        QFETCH(int, extrait);
        QFETCH(QString, eleve);
        QFETCH(QString, type);
        QFETCH(QString, groupe);
        QFETCH(int, appuisLibelle);
        QFETCH(int, typeAttendu);
        QFETCH(int, groupeAttendu);
        QFETCH(QString, remarque);
        QFETCH(QString, montant);
        Annee a;
        Ecran e;
        TFrmVirement &f = e.f;
        e.selectionne(donneur);
        const int rang = rangDuDonneur(f.DCTreeGrid1, donneur);
        TFrmAttributionVirement d(f, GlobalVar().Eleves.get(), GlobalVar().GroupesFrais.get(), &f);
        QCOMPARE(d.windowTitle(), QStringLiteral("Attribution manuelle des paiements"));
        // A new dialog has no line until AfficheExtrait is called, which must come before its
        // fields are read or its buttons used.
        QVERIFY(!d.Extrait);
        d.AfficheExtrait(f.Historique().Rangs().at(std::size_t(rang)).Extrait);
        d.show();
        QVERIFY(d.LUCombo1->isVisible());
        QVERIFY(!d.imgValide->isVisible());
        QVERIFY(d.LUCombo1->isEnabled());
        // Neither pupil nor group is proposed for an unknown line; -1 means that the user has yet
        // to choose.
        QCOMPARE(d.LUCombo1->currentIndex(), -1);
        QCOMPARE(d.cmbGroupePaiement->currentIndex(), -1);
        QVERIFY(d.rbTPGeneral->isChecked());
        // "Votre virement du " has 18 characters and the date 10, so left(28) then mid(18) leaves
        // "05/10/2025" for the first row of data.
        QCOMPARE(d.lblDateVirement->text(), remarque.left(28).mid(18));
        // Sorted pupils of the loaded year.
        QStringList noms;
        for (int i = 0; i < d.LUCombo1->count(); ++i)
            noms << d.LUCombo1->itemText(i);
        // MARTIN Lucas is not offered, being a pupil of 2024 only. This is also why the line
        // booked to him shows no name.
        QCOMPARE(noms, (QStringList{"BERNARD Chloé", "DUPONT Marie", "LEROY Emma", "PETIT Jules", "ROUSSEAU Anne"}));

        d.LUCombo1->setCurrentIndex(d.LUCombo1->findText(eleve));
        QVERIFY(!d.lblClasse->text().isEmpty());
        d.findChild<QRadioButton *>(type)->setChecked(true);
        if (!groupe.isEmpty())
            d.cmbGroupePaiement->setCurrentIndex(d.cmbGroupePaiement->findText(groupe));
        for (int i = 0; i < appuisLibelle; ++i)
            d.btnAjoutLibelle->click();
        QCOMPARE(d.edLibellePaiement->text(), remarque);
        // Stores the payment and moves to the next row, so the result is read from the database
        // and the grid, not from the dialog.
        d.Button3->click();

        QSqlQuery q(a.db.Db());
        QVERIFY(q.exec(QStringLiteral("SELECT E.NOM || ' ' || E.PRENOM, F.MONTANT_VERSE, F.MOIS, F.GROUPE_FRAIS_ID, "
                                      "F.REMARQUE, F.TYPE_FAMILLE_FRAIS, F.ANNEE_SCOLAIRE FROM FRAIS_ELEVE F "
                                      "JOIN ELEVES E ON E.ELEVE_ID = F.ELEVE_ID WHERE F.EXTRAIT_ID = %1")
                           .arg(extrait)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), eleve);
        // Both sides are turned into TMoney, so the comparison does not depend on how the database
        // returns the number.
        QCOMPARE(TMoney::FromSql(q.value(1)), *TMoney::Parse(montant));
        QCOMPARE(q.value(2).toInt(), 0);
        QCOMPARE(q.value(3).toInt(), groupeAttendu);
        QCOMPARE(q.value(4).toString(), remarque);
        QCOMPARE(q.value(5).toInt(), typeAttendu);
        QCOMPARE(q.value(6).toInt(), 2025);
        // One press must write a single payment for the line.
        QVERIFY(!q.next());
        // The line passes from unknown to booked, 2/2/4 to 3/1/4. It keeps its row, so the number
        // noted before the dialog can still be used below.
        QCOMPARE(e.labels(), QStringLiteral("3/1/4"));
        QCOMPARE(f.DCTreeGrid1->topLevelItem(rang)->text(5), eleve);
        QCOMPARE(f.DCTreeGrid1->topLevelItem(rang)->icon(0).cacheKey(), cleIcone(MARQUE_COMPTABILISE));
        QVERIFY(a.ui.Messages.isEmpty());
    }

    void dialogWalksTheList()
    {
        Annee a;
        Ecran e;
        TFrmVirement &f = e.f;
        const auto dialogue = e.dialogue(QStringLiteral("Ancien"));
        TFrmAttributionVirement &d = *dialogue;
        // Booked to a pupil of another year: shown booked, no pupil to show.
        QVERIFY(d.imgValide->isVisible());
        QVERIFY(!d.LUCombo1->isEnabled());
        QVERIFY(!d.edLibellePaiement->isEnabled());
        QVERIFY(!d.rbTPFrais->isEnabled());
        // "Attribuer" on a booked line stores nothing and moves on.
        d.Button3->click();
        QCOMPARE(d.Extrait->DONNEUR_ORDRE, QStringLiteral("Leroy"));
        QVERIFY(!d.imgValide->isVisible());
        // On the last line with no pupil: nothing stored, the line stays.
        d.Button3->click();
        QCOMPARE(d.Extrait->DONNEUR_ORDRE, QStringLiteral("Leroy"));
        QCOMPARE(a.fraisDeLExtrait(5), 0);
        // Moving forward on the last row does nothing: no wrapping to the top and no empty dialog.
        d.Button2->click();
        QCOMPARE(d.Extrait->DONNEUR_ORDRE, QStringLiteral("Leroy"));
        // On the last line with a pupil: stored once, the line stays and shows booked.
        d.LUCombo1->setCurrentIndex(d.LUCombo1->findText(QStringLiteral("PETIT Jules")));
        QCOMPARE(d.lblClasse->text(), QStringLiteral("P1 A"));
        d.Button3->click();
        QCOMPARE(a.fraisDeLExtrait(5), 1);
        QCOMPARE(d.Extrait->DONNEUR_ORDRE, QStringLiteral("Leroy"));
        QVERIFY(d.imgValide->isVisible());
        // With no next row to go to, the same line is shown again in its new state, its pupil
        // included.
        QCOMPARE(d.LUCombo1->currentText(), QStringLiteral("PETIT Jules"));
        QCOMPARE(e.labels(), QStringLiteral("3/1/4"));
        // Walking up to the first row, and no further.
        for (int i = 0; i < 5; ++i)
            d.Button1->click();
        QCOMPARE(d.Extrait->DONNEUR_ORDRE, QStringLiteral("Dupont Pierre"));
        QCOMPARE(d.LUCombo1->currentText(), QStringLiteral("DUPONT Marie"));
        QCOMPARE(d.lblClasse->text(), QStringLiteral("P2 A"));
        // The selection in the grid has followed the dialog, so the popup commands would act on
        // the line it shows.
        QCOMPARE(f.RangHistoriqueSelectionne(), 0);
        QVERIFY(a.ui.Messages.isEmpty());
    }

    void enterAndEscape()
    {
        Annee a;
        Ecran e;
        const auto dialogue = e.dialogue(QStringLiteral("<b>Martin</b>"));
        TFrmAttributionVirement &d = *dialogue;
        // Keys are sent to a real window with focus, so it must be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(boutonDefaut(d), d.Button3);
        d.LUCombo1->setCurrentIndex(d.LUCombo1->findText(QStringLiteral("LEROY Emma")));
        d.edLibellePaiement->setFocus();
        // Enter in the text field reaches the default button: it stores the payment and moves on
        // to the next line without closing the dialog.
        QTest::keyClick(d.edLibellePaiement, Qt::Key_Return);
        QCOMPARE(a.fraisDeLExtrait(2), 1);
        QCOMPARE(d.Extrait->DONNEUR_ORDRE, QStringLiteral("Ancien"));
        QVERIFY(d.isVisible());
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // Closing only hides the dialog, which the test still owns, so it can be shown again to
        // try its other way out.
        d.show();
        d.Button4->click();
        QVERIFY(!d.isVisible());
    }

    void movedLineNotStoredAgain()
    {
        Annee a;
        Ecran e;
        TFrmVirement &f = e.f;
        QByteArray b;
        // Thirteen filler lines come before the single data line. In that line, counting from 0,
        // field 1 is the date, 4 the account, 5 the payer, 10 the amount with a comma and 14 the
        // communication.
        for (int i = 0; i < 13; ++i)
            b += "Belfius;Extrait;\r\n";
        b += "x;04/10/2025;x;x;BE72;Payeur;x;x;x;x;12,00;x;x;x;libre\r\n";
        const QString chemin = a.db.Dossier() + QStringLiteral("/export.csv");
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.write(b);
        // Closed before the import, so that the bytes are on disk when the screen opens the file.
        fichier.close();
        // Stands in for the file dialog, which would block the test. The same path is given again
        // for the second import.
        f.ChoisitFichier = [&] { return chemin; };
        f.btnEtape1->click();
        f.btnEtape2->click();
        // Counts without a condition on the year, so a copy stored under either year would show.
        auto stockees = [&] {
            return a.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM EXTRAITS WHERE DONNEUR_ORDRE = 'Payeur'")).toInt();
        };
        QCOMPARE(stockees(), 1);
        e.selectionne(QStringLiteral("Payeur"));
        f.Attribuerlannescolairesuivante1->trigger();
        // 101 is the first id given out after the counter set to 100 by the fixture, hence the
        // imported line.
        QCOMPARE(a.colonne(QStringLiteral("ANNEE_SCOLAIRE"), 101).toInt(), 2026);
        // The same file again into this year: the line now belongs to the next one.
        f.btnEtape1->click();
        QCOMPARE(f.DCTreeGrid2->topLevelItem(0)->text(5), QStringLiteral("Extrait de l'année suivante"));
        // The second step remains available even when the file has nothing new; pressing it must
        // simply store nothing.
        QVERIFY(f.btnEtape2->isEnabled());
        f.btnEtape2->click();
        QCOMPARE(stockees(), 1);
        QCOMPARE(rangDuDonneur(f.DCTreeGrid1, QStringLiteral("Payeur")), -1);
        QVERIFY2(a.ui.Messages.isEmpty(), qPrintable(a.ui.Messages.join('\n')));
    }

    void doubleBooking()
    {
        Annee a;
        Ecran e;
        TFrmVirement &f = e.f;
        const auto dialogue = e.dialogue(QStringLiteral("<b>Martin</b>"));
        TFrmAttributionVirement &d = *dialogue;
        d.LUCombo1->setCurrentIndex(d.LUCombo1->findText(QStringLiteral("LEROY Emma")));
        d.Button3->click();
        // Back on the line booked a moment ago: booked, not to be given to another pupil.
        d.Button1->click();
        QCOMPARE(d.Extrait->DONNEUR_ORDRE, QStringLiteral("<b>Martin</b>"));
        QVERIFY(d.imgValide->isVisible());
        QVERIFY(!d.LUCombo1->isEnabled());
        QCOMPARE(d.LUCombo1->currentText(), QStringLiteral("LEROY Emma"));
        // On a booked line the button stores nothing and moves on, which is why the dialog shows
        // "Ancien" below.
        d.Button3->click();
        QCOMPARE(a.fraisDeLExtrait(2), 1);

        // Line "Leroy" booked meanwhile on another workstation: refused, naming its pupil.
        QCOMPARE(d.Extrait->DONNEUR_ORDRE, QStringLiteral("Ancien"));
        d.Button2->click();
        QCOMPARE(d.Extrait->DONNEUR_ORDRE, QStringLiteral("Leroy"));
        QVERIFY(d.LUCombo1->isEnabled());
        {
            // A second connection plays the other workstation. The block ends its life before the
            // test goes on, and the query, declared after it, is released first.
            std::unique_ptr<TDataModule1> autre = a.db.AutrePoste();
            QSqlQuery q(autre->Database());
            // Id 500 is far above the counter at 100, so it cannot collide with the payments
            // stored by the dialog. Pupil 4 is PETIT Jules, the name expected in the refusal.
            q.prepare(QStringLiteral("INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ANNEE_SCOLAIRE, ELEVE_ID, "
                                     "MONTANT_VERSE, MOIS, EXTRAIT_ID) VALUES (500, 2025, 4, 1234.56, 0, 5)"));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            // Without the commit the first connection would not see the row, and the second
            // booking would be accepted.
            autre->Database().commit();
        }
        const QString avant = e.labels();
        // The dialog still shows the line as free, as it was read before the other booking. The
        // refusal must therefore come from a check of the database at the time of storing.
        d.LUCombo1->setCurrentIndex(d.LUCombo1->findText(QStringLiteral("BERNARD Chloé")));
        d.Button3->click();
        QCOMPARE(a.ui.Messages.size(), 1);
        QVERIFY2(a.ui.Messages.first().contains(QStringLiteral("PETIT Jules")), qPrintable(a.ui.Messages.first()));
        QCOMPARE(a.fraisDeLExtrait(5), 1);
        QCOMPARE(a.db.Scalar(QStringLiteral("SELECT ELEVE_ID FROM FRAIS_ELEVE WHERE EXTRAIT_ID = 5")).toInt(), 4);
        QCOMPARE(e.labels(), avant);
        // The refused booking leaves the grid as it was: the row of "Leroy" gets neither the pupil
        // chosen here nor the one stored by the other workstation.
        QCOMPARE(f.DCTreeGrid1->topLevelItem(3)->text(5), QString());
    }
};

// Generates main() with the application object that widgets need. The .moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestFrmVirementHistorique)
#include "tst_Frm_VirementHistorique.moc"
