// The fee screen offscreen on a small school of 2025 with two sites, a class
// without site and a struck-off pupil: hosting from "Frais" with the commands
// of the quick-access bar, the grid, the tree's checks and paid marks, what a
// save stores (the lines of pupils the tree does not show always survive),
// refused input, a counter failure, and deletions with the database read back.
#include "DialoguesEssai.h"
#include "EchecsEcriture.h"
#include "ElevesFixture.h"
#include "InstallationEssai.h"
#include "TestDatabase.h"

#include "app/finance/Frm_ListeFrais.h"
#include "app/shell/CommandesRuban.h"
#include "app/shell/DataRessources.h"
#include "app/shell/EcransProgramme.h"
#include "app/shell/Main.h"
#include "app/shell/Messages.h"
#include "core/finance/AffectationFrais.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Frais.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"
#include "core/model/ReleveFraisPaiements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
constexpr int N = 2025;
// Keys written by hand, far below the 5000 at which Ecrit sets the counters, so a fee created by
// the screen cannot take one of them.
enum : int { PHOTO = 21, EXCURSION = 22, PISCINE = 23, ABONNEMENT = 24 };
// SIMON is inserted by Ecrit; the others are pupils of the fixture school. The numbers appear
// again in the expected lines, where "7=12,5" is SIMON with 12,50 paid.
enum : int { DUPONT = 1, MARTIN = 2, LEROY = 3, PETIT = 4, BERNARD = 5, SIMON = 7 };

// Turns an amount such as "12,50" into the value stored in the database. The text must be a valid
// amount, because the result of Parse is dereferenced without a test.
QVariant eur(const char *texte) { return TMoney::Parse(QString::fromUtf8(texte))->ToSql(); }

// The type is 2 for each fee written here, which is why the texts of fraisStocke for them end in
// "|2". Month 0 stands for a fee without month.
void frais(TestDatabase &db, int id, const char *libelle, const char *cout, int mois)
{
    db.Exec(QStringLiteral("INSERT INTO LISTE_FRAIS (LISTEFRAIS_ID, LIBELLE, COUT, MOIS, ANNEE_SCOLAIRE, "
                           "FLG_RECURENT, TYPE_FRAIS) VALUES (?, ?, ?, ?, ?, 0, 2)"),
            {id, QString::fromUtf8(libelle), eur(cout), mois, N});
}

// A charged pupil with what was received: "0" is charged but unpaid, an amount equal to the fee's
// cost is paid.
void ligne(TestDatabase &db, int id, int eleve, int fraisId, const char *verse, int annee = N)
{
    db.Exec(QStringLiteral("INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ELEVE_ID, ANNEE_SCOLAIRE, LISTEFRAIS_ID, "
                           "REMARQUE, MONTANT_VERSE, MOIS, EXTRAIT_ID, TYPE_FAMILLE_FRAIS) "
                           "VALUES (?, ?, ?, ?, '', ?, 0, 0, 0)"),
            {id, eleve, annee, fraisId, eur(verse)});
}

// The small school of ElevesFixture in 2025, where MARTIN Lucas (struck off)
// sits in P1 A of the centre and SIMON Léa joins DUPONT Marie in P2 A.
// Tree: Annexe / P1 A / LEROY; Centre / P1 A / PETIT; Centre / P2 A / DUPONT,
// SIMON. BERNARD (P3 B, no site) and the teacher are not in it.
//   Photo 25 (October):      DUPONT paid, PETIT 0, MARTIN paid, BERNARD 0
//   Excursion 12,50 (March): MARTIN 0, SIMON paid from the pupil record, LEROY 0
//   Piscine 6 (November):    nobody
//   abonnement revue 7,125:  PETIT 0
void Ecrit(TestDatabase &db, bool seulementPhoto = false)
{
    ElevesFixture::EcoleDeDeuxAnnees(db);
    ElevesFixture::InsereEleve(db, SIMON, QStringLiteral("SIMON"), QStringLiteral("Léa"), QStringLiteral("67-89-0"));
    // MARTIN is given a class and a site although he is struck off. His absence from the tree then
    // comes from his being struck off and not from a missing class.
    ElevesFixture::InsereAffectation(db, 20, MARTIN, N, QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("A"));
    ElevesFixture::InsereAffectation(db, 21, SIMON, N, QStringLiteral("P2"), QStringLiteral("A"), QStringLiteral("A"));
    ElevesFixture::FixeParametre(db, PARAM_ANNEE_SCOLAIRE, QString::number(N));
    frais(db, PHOTO, "Photo", "25", 10);
    ligne(db, 301, DUPONT, PHOTO, "25");
    ligne(db, 302, PETIT, PHOTO, "0");
    ligne(db, 303, MARTIN, PHOTO, "25");
    ligne(db, 304, BERNARD, PHOTO, "0");
    // With Photo alone the grid has one row, which suppressionSeulFrais needs to reach the empty
    // grid.
    if (!seulementPhoto) {
        frais(db, EXCURSION, "Excursion", "12,50", 3);
        frais(db, PISCINE, "Piscine", "6", 11);
        frais(db, ABONNEMENT, "abonnement revue", "7,125", 0);
        ligne(db, 305, MARTIN, EXCURSION, "0");
        ligne(db, 306, SIMON, EXCURSION, "12,5");
        // The payment date makes this line look like one recorded in the pupil record. The tree
        // must show it as paid all the same.
        db.Exec(QStringLiteral("UPDATE FRAIS_ELEVE SET DATE_VERSEMENT = '10/02/2025' WHERE FRAIS_ELEVE_ID = 306"));
        ligne(db, 307, LEROY, EXCURSION, "0");
        ligne(db, 308, PETIT, ABONNEMENT, "0");
    }
    // The keys inserted above were not taken from the counters. Setting these to 5000 keeps the
    // keys drawn by the screen clear of them.
    db.Exec(QStringLiteral("UPDATE COUNTERS SET VALEUR = 5000 WHERE TABLE_NAME IN ('LISTE_FRAIS', 'FRAIS_ELEVE')"));
}

// Fills the globals from the database as it stands, so all fixture rows must be written before.
// The parameters come first, then the year is built and installed.
void Charge(TestDatabase &db)
{
    ChargeParametresGlobaux(GlobalVar(), db.Db());
    InstalleAnneeScolaire(GlobalVar(), ConstruitAnneeScolaire(GlobalVar(), N, db.Db()));
}

// "o" unchecked, "x" checked; "P" the paid state, "i" the paid picture.
QString etat(const QTreeWidgetItem *n)
{
    // One short code for each node: "xPi" is checked, paid and with the paid picture, "o" is
    // unchecked with nothing else. A partly checked node would read "o" too.
    QString s = n->checkState(0) == Qt::Checked ? QStringLiteral("x") : QStringLiteral("o");
    if (TFrmListeFrais::EtatPaye(n))
        s += QLatin1Char('P');
    // The flag and the real icon are compared here. When they disagree a text in brackets is
    // added, so each expected tree also checks the icons without naming them.
    if (TFrmListeFrais::ImagePaye(n)) {
        s += QLatin1Char('i');
        if (n->icon(0).isNull())
            s += QStringLiteral("(sans icône)");
    } else if (!n->icon(0).isNull()) {
        s += QStringLiteral("(icône)");
    }
    return s;
}

// One school, its loaded year and a visible screen, with the helpers to act on the tree and to
// read the database back. Deletions are confirmed by "reponse" and the questions are kept in
// "questions".
struct Ecran
{
    explicit Ecran(bool seulementPhoto = false, const std::function<void(TestDatabase &)> &ajout = {})
    {
        Ecrit(db, seulementPhoto);
        // Extra rows enter between the fixture and the loading, the last moment at which the
        // screen will still see them in memory.
        if (ajout)
            ajout(db);
        Charge(db);
        // Created after the loading, since the screen fills its grid and its tree from the global
        // collections.
        f = std::make_unique<TFrmListeFrais>();
        // Replaces the confirmation dialog, which would otherwise wait for a user. The lambda
        // reads "reponse" at each call, so a test may change it after the screen is created.
        f->ConfirmeSuppression = [this](const QString &q) {
            questions << q;
            return reponse;
        };
        f->resize(1000, 700);
        f->show();
    }
    ~Ecran()
    {
        // The screen goes first because it works on the fees and pupils in the globals. The
        // collections follow while db, a member, is still open.
        f.reset();
        GlobalVar().LibereCollections();
        GlobalVar() = TGlobalVar{};
    }
    // Gives -1 when no row has this label. Cells without an item are skipped, so the empty row of
    // an empty grid does not match.
    int ligneDe(const QString &libelle) const
    {
        for (int r = 0; r < f->grdListeFrais->rowCount(); ++r)
            if (f->grdListeFrais->item(r, 0) && f->grdListeFrais->item(r, 0)->text() == libelle)
                return r;
        return -1;
    }
    // As the user enters a row of the grid.
    void choisit(const QString &libelle) { f->grdListeFrais->setCurrentCell(ligneDe(libelle), 1); }
    QStringList grille() const
    {
        QStringList l;
        for (int r = 0; r < f->grdListeFrais->rowCount(); ++r) {
            QStringList c;
            // A missing item counts as an empty text. The empty row therefore reads "|||", the
            // three separators of its four columns.
            for (int k = 0; k < f->grdListeFrais->columnCount(); ++k)
                c << (f->grdListeFrais->item(r, k) ? f->grdListeFrais->item(r, k)->text() : QString());
            l << c.join('|');
        }
        return l;
    }
    // The n-th node (in tree order) with this text.
    QTreeWidgetItem *noeud(const QString &texte, int rang = 0) const
    {
        // The rank is decreased only on a node whose text matches, thanks to the order of the two
        // conditions. "P1 A" exists in both sites: rank 0 is that of Annexe, rank 1 that of
        // Centre.
        for (QTreeWidgetItemIterator it(f->tvEleve); *it; ++it)
            if ((*it)->text(0) == texte && rang-- == 0)
                return *it;
        return nullptr;
    }
    // The whole tree on one line, parents before children, so a single comparison also catches a
    // change on a node the test did not touch.
    QString arbre() const
    {
        QStringList l;
        for (QTreeWidgetItemIterator it(f->tvEleve); *it; ++it)
            l << (*it)->text(0) + ':' + etat(*it);
        return l.join(' ');
    }
    // A click on a node's check box: the tree changes its state, the screen follows.
    void clique(QTreeWidgetItem *n)
    {
        // A failed check leaves only this helper, not the test that called it. It keeps a missing
        // node from being dereferenced on the next line.
        QVERIFY(n);
        // Changing the state makes the tree send its change signal, as a real click does. The
        // screen may then put the state back, extend it to other nodes or add the paid mark.
        n->setCheckState(0, n->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    // "Nom Prénom" or "Nom Prénom#2" for the second node of that text; "paye" toggles the paid mode.
    void actions(const QStringList &a)
    {
        for (const QString &x : a) {
            if (x == QLatin1String("paye")) {
                // A disabled button ignores click(), so while browsing this step changes nothing.
                f->btnFraisPaye->click();
                continue;
            }
            // The name and its rank are separated by '#': "P1 A#2" gives "P1 A" and 2, hence rank
            // 1 for noeud, which counts from 0.
            const QStringList p = x.split('#');
            clique(noeud(p.at(0), p.size() > 1 ? p.at(1).toInt() - 1 : 0));
        }
    }
    // The fee's lines as "pupil=paid", by pupil.
    QStringList lignes(int fraisId)
    {
        // Read from the table without filter on the year or on the tree, so hidden pupils and
        // lines of another year count too. Two lines for one pupil would both appear.
        QSqlQuery q(db.Db());
        q.prepare(QStringLiteral("SELECT ELEVE_ID, MONTANT_VERSE FROM FRAIS_ELEVE WHERE LISTEFRAIS_ID = ? "
                                 "ORDER BY ELEVE_ID, FRAIS_ELEVE_ID"));
        q.addBindValue(fraisId);
        q.exec();
        QStringList l;
        while (q.next())
            l << QString::number(q.value(0).toInt()) + '=' + TMoney::FromSql(q.value(1)).ToShortText();
        return l;
    }
    // A fee row as "label|cost|month|type", by its label.
    QString fraisStocke(const QString &libelle)
    {
        QSqlQuery q(db.Db());
        q.prepare(QStringLiteral("SELECT LIBELLE, COUT, MOIS, TYPE_FRAIS FROM LISTE_FRAIS WHERE LIBELLE = ?"));
        q.addBindValue(libelle);
        q.exec();
        // "absent" cannot be confused with a stored fee, whose text has separators even when its
        // label is blank.
        if (!q.next())
            return QStringLiteral("absent");
        return q.value(0).toString() + '|' + TMoney::FromSql(q.value(1)).ToShortText() + '|' +
               QString::number(q.value(2).toInt()) + '|' + QString::number(q.value(3).toInt());
    }
    // Gives 0 when no fee has the label, since a null value converts to 0.
    int idFrais(const QString &libelle)
    {
        return db.Scalar(QStringLiteral("SELECT LISTEFRAIS_ID FROM LISTE_FRAIS WHERE LIBELLE = ?"), {libelle}).toInt();
    }
    int nbFrais() { return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM LISTE_FRAIS")).toInt(); }
    int nbLignes() { return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM FRAIS_ELEVE")).toInt(); }

    TestDatabase db;
    TestInteraction ui;
    // Held by pointer because it may be created only once the constructor has loaded the year, and
    // must be destroyed before the globals are emptied.
    std::unique_ptr<TFrmListeFrais> f;
    QStringList questions;
    bool reponse = true;
};

// The lines of the pupils the tree never shows, as the fixture wrote them.
const QStringList kCachesPhoto{"2=25", "5=0"};
const QStringList kCachesExcursion{"2=0"};

// Photo as first shown. PETIT is charged but unpaid, DUPONT is paid. The P1 A of Centre is checked
// because its only visible pupil is charged; P2 A is not, because SIMON is missing. Centre stays
// unchecked although one of its classes is checked.
const char *const kArbrePhoto = "Annexe:o P1 A:o LEROY Emma:o Centre:o P1 A:x PETIT Jules:x P2 A:o "
                                "DUPONT Marie:xPi SIMON Léa:o";
} // namespace

// Most tests follow one path: choose a fee, change the mode by a broadcast, act on the fields and
// the tree, broadcast the save or the deletion, then compare the tables, the memory and the
// screen.
class TestFrmListeFrais : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDataRessources> m_ressources;

private slots:
    void initTestCase()
    {
        // The expected amounts have a decimal comma and the point as thousands mark, so the locale
        // is fixed instead of taken from the machine.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::Belgium));
        // Created here and not as a static object, because the application object must exist
        // before it.
        m_ressources = std::make_unique<TDataRessources>();
    }
    // montants changes the default locale for each of its rows. Restoring it here works even when
    // a check stopped the test early.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::French, QLocale::Belgium)); }

    // "Frais" hosts the screen without the pupil tree, with Save, New, Edit and
    // Delete; those buttons drive it through the broadcast.
    void hebergeDepuisLeRuban()
    {
        TInstallationEssai installation;
        TestDatabase db;
        TestInteraction ui;
        // Unlike in Ecran, nothing is loaded into the globals by the test: the main window must
        // read the school year itself.
        Ecrit(db);
        installation.PointeSur(db);
        EnregistreEcransProgramme();
        TDialoguesEssai dialogues;
        TDataModule1 module;
        TFrmMain w(module);
        w.resize(1280, 800);
        w.show();
        // A click on a disabled button would be ignored, and the failure would only show later as
        // a missing screen.
        QVERIFY(w.AdvGlowButton16->isEnabled());
        w.AdvGlowButton16->click();
        auto *f = qobject_cast<TFrmListeFrais *>(EcranHeberge(w.PanMain));
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QVERIFY(!w.PanTree->isVisible());
        QVERIFY(w.btnSave->isVisible() && w.btnNew->isVisible() && w.btnEdit->isVisible() && w.btnDelete->isVisible());
        QVERIFY(!w.btnPrint->isVisible());
        QCOMPARE(f->Mode(), quint8(TFrmListeFrais::MODE_CONSULTATION));
        QVERIFY(!f->cmbConcerne->isVisible());
        QCOMPARE(f->cmbConcerne->count(), 3);
        // Entry 0 is the blank one, without month, and entry 1 is September: the list follows the
        // school year and not the calendar.
        QCOMPARE(f->cmbMois->count(), 11);
        // Pictures are written only when the variable names a folder; the steps of the test are
        // the same with and without it.
        const QString captures = qEnvironmentVariable("SCOLARO_CAPTURES");
        auto capture = [&](const char *nom) {
            if (!captures.isEmpty())
                w.grab().save(QDir(captures).filePath(QString::fromLatin1(nom)));
        };
        capture("frais-consultation.png");

        w.btnEdit->click();
        QCOMPARE(f->Mode(), quint8(TFrmListeFrais::MODE_MODIFICATION));
        QVERIFY(f->btnFraisPaye->isEnabled());
        capture("frais-modification.png");

        // Pressed while a fee is being edited: the screen goes straight to a new fee without
        // asking for a save.
        w.btnNew->click();
        QCOMPARE(f->Mode(), quint8(TFrmListeFrais::MODE_NOUVEAU));
        f->edLibelle->setText(QStringLiteral("Théâtre"));
        f->edCout->setText(QStringLiteral("8,5"));
        f->cmbMois->setCurrentIndex(2);
        // The paid mode is set before the class is checked, because it decides how the pupils
        // checked afterwards are charged.
        f->btnFraisPaye->click();
        for (QTreeWidgetItemIterator it(f->tvEleve); *it; ++it)
            if ((*it)->text(0) == QStringLiteral("P2 A"))
                (*it)->setCheckState(0, Qt::Checked);
        // DUPONT was not clicked: the paid state came down from the class. The recursive flag is
        // needed because findItems otherwise looks at the top level only.
        QCOMPARE(TFrmListeFrais::EtatPaye(f->tvEleve->findItems(QStringLiteral("DUPONT Marie"),
                                                                  Qt::MatchExactly | Qt::MatchRecursive)
                                              .value(0)),
                 true);
        capture("frais-nouveau.png");
        w.btnSave->click();
        QCOMPARE(f->Mode(), quint8(TFrmListeFrais::MODE_CONSULTATION));
        const int theatre =
            db.Scalar(QStringLiteral("SELECT LISTEFRAIS_ID FROM LISTE_FRAIS WHERE LIBELLE = ?"), {QStringLiteral("Théâtre")})
                .toInt();
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUT FROM LISTE_FRAIS WHERE LISTEFRAIS_ID = ?"), {theatre}).toDouble(),
                 8.5);
        // The two pupils of P2 A each paid the full cost: 2 x 8,50 = 17.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT SUM(MONTANT_VERSE) FROM FRAIS_ELEVE WHERE LISTEFRAIS_ID = ?"), {theatre})
                     .toDouble(),
                 17.0);
        // Set before the Delete button is pressed, so that no dialog waits for an answer.
        f->ConfirmeSuppression = [](const QString &) { return true; };
        f->grdListeFrais->setCurrentCell(0, 0);
        const QString premier = f->grdListeFrais->item(0, 0)->text();
        w.btnDelete->click();
        // The deleted fee was the first row, so another label there shows that the grid was filled
        // again.
        QVERIFY(f->grdListeFrais->item(0, 0)->text() != premier);
        QVERIFY(ui.Messages.isEmpty());
        w.close();
    }

    // Rows sorted by label whatever the case, amounts without trailing zeros,
    // the month's name, "élève" below 2.
    void grille()
    {
        Ecran e;
        // "abonnement" comes before "Excursion", which a plain comparison of character codes would
        // reverse. The counts include pupils the tree hides: Photo has 4 with MARTIN and BERNARD.
        QCOMPARE(e.grille(), (QStringList{"abonnement revue|7,125||1 élève", "Excursion|12,5|Mars|3 élèves",
                                          "Photo|25|Octobre|4 élèves", "Piscine|6|Novembre|0 élève"}));
        // The first fee is shown at once, without a choice by the user, and its fields are filled.
        QCOMPARE(e.f->grdListeFrais->currentRow(), 0);
        QCOMPARE(e.f->edLibelle->text(), QStringLiteral("abonnement revue"));
        QCOMPARE(e.f->edCout->text(), QStringLiteral("7,125"));
        QCOMPARE(e.f->cmbMois->currentIndex(), 0);
        e.choisit(QStringLiteral("Excursion"));
        QCOMPARE(e.f->edCout->text(), QStringLiteral("12,5"));
        QCOMPARE(e.f->cmbMois->currentText(), QStringLiteral("Mars"));
        // The entry is 2, like the TYPE_FRAIS written by the fixture.
        QCOMPARE(e.f->cmbConcerne->currentIndex(), 2);
    }

    // A fee with a blank label keeps its row: the next fee written does not
    // take it for the empty row of an empty grid.
    void grilleLibelleVide()
    {
        // The added fee has an empty label and is sorted first. Photo is written next and must get
        // a second row.
        Ecran e(true, [](TestDatabase &db) { frais(db, 20, "", "3", 0); });
        QCOMPARE(e.grille(), (QStringList{"|3||0 élève", "Photo|25|Octobre|4 élèves"}));
        // The row is still tied to its fee, which is what tells it from the empty row.
        QCOMPARE(e.f->FraisDeLaLigne(0)->ID, 20);
    }

    // The workstation's decimal mark both ways.
    void montants_data()
    {
        QTest::addColumn<QString>("langue");
        QTest::addColumn<QString>("saisi");
        QTest::addColumn<bool>("accepte");
        // The units are ten-thousandths of a euro, so 12,5 is 125000. The column needs 64 bits:
        // the largest amount, 9999999999 units, does not fit in 32.
        QTest::addColumn<qint64>("unites");
        QTest::addColumn<QString>("affiche");
        auto c = [](const char *nom, const char *langue, const char *saisi, bool accepte, qint64 unites,
                    const char *affiche) {
            QTest::newRow(nom) << QString::fromLatin1(langue) << QString::fromUtf8(saisi) << accepte << unites
                               << QString::fromUtf8(affiche);
        };
        c("fr virgule", "fr_BE", "12,5", true, 125000, "12,5");
        // In Belgian French the point separates thousands: "1.234,56" is 1234,56 and is shown
        // again without the point.
        c("fr milliers", "fr_BE", "1.234,56", true, 12345600, "1234,56");
        // An empty or blank amount is accepted as zero, not refused.
        c("fr vide", "fr_BE", "  ", true, 0, "0");
        c("fr lettres", "fr_BE", "12,5a", false, 0, "");
        // One million is the first amount refused; 999999,9999, just below it, is the largest one
        // kept.
        c("fr trop grand", "fr_BE", "1000000", false, 0, "");
        c("fr maximum", "fr_BE", "999999,9999", true, 9999999999, "999999,9999");
        c("C point", "C", "12.5", true, 125000, "12.5");
        c("C milliers", "C", "1,234.56", true, 12345600, "1234.56");
        c("C quatre décimales", "C", "0.0125", true, 125, "0.0125");
    }
    void montants()
    {
        QFETCH(QString, langue);
        QFETCH(QString, saisi);
        QFETCH(bool, accepte);
        // Both functions are static and follow the default locale, so no screen is built. cleanup
        // sets the locale back.
        QLocale::setDefault(QLocale(langue));
        const std::optional<TMoney> m = TFrmListeFrais::LitMontant(saisi);
        QCOMPARE(m.has_value(), accepte);
        // A refused text has no amount to compare, and reading the value of an empty optional is
        // not allowed.
        if (!m)
            return;
        QFETCH(qint64, unites);
        QCOMPARE(qint64(m->Units()), unites);
        QTEST(TFrmListeFrais::TexteMontant(*m), "affiche");
        // The text shown must read back as the same amount, otherwise opening a fee and saving it
        // untouched could change its cost.
        QCOMPARE(TFrmListeFrais::LitMontant(TFrmListeFrais::TexteMontant(*m)), m);
    }

    // A fee shown: its pupils checked, paid where what was received is its
    // cost (also when recorded from the pupil record), a class with all its
    // pupils paid shows the picture; struck-off pupils and the class without
    // site are not in the tree.
    void affichage()
    {
        Ecran e;
        // MARTIN has a class but is struck off; BERNARD is active but his class has no site. Both
        // have lines for Photo, which the tree therefore cannot show.
        QVERIFY(!e.noeud(QStringLiteral("MARTIN Lucas")));
        QVERIFY(!e.noeud(QStringLiteral("BERNARD Chloé")));
        QVERIFY(!e.noeud(QStringLiteral("P3 B")));
        e.choisit(QStringLiteral("Photo"));
        QCOMPARE(e.arbre(), QString::fromUtf8(kArbrePhoto));
        e.choisit(QStringLiteral("Excursion"));
        // SIMON paid 12,5, the full cost, and gets the mark. P2 A stays unchecked because DUPONT
        // is not charged.
        QCOMPARE(e.arbre(), QStringLiteral("Annexe:o P1 A:x LEROY Emma:x Centre:o P1 A:o PETIT Jules:o P2 A:o "
                                           "DUPONT Marie:o SIMON Léa:xPi"));
        // DUPONT charged unpaid, then marked paid in the pupil record: both
        // pupils of P2 A paid, the class shows it when the fee is shown again.
        BroadcastMessage(MSG_MODIFIER);
        e.clique(e.noeud(QStringLiteral("DUPONT Marie")));
        BroadcastMessage(MSG_ENREGISTRER);
        QCOMPARE(e.lignes(EXCURSION), (QStringList{"1=0", "2=0", "3=0", "7=12,5"}));
        TEleve *dupont = GlobalVar().Eleves->TrouveEleve(DUPONT);
        TReleveFraisPaiements releve;
        // Built from the pupil in memory just after the save, so finding the line below also
        // proves that the save updated the memory.
        releve.Construit(dupont);
        int index = -1;
        // Some rows of the statement have no fee line behind them, so the pointer is tested before
        // its fee is compared.
        for (int i = 0; i < releve.NbLignes(); ++i)
            if (releve.Lignes().at(std::size_t(i)).Ligne &&
                releve.Lignes().at(std::size_t(i)).Ligne->LISTEFRAIS_ID == EXCURSION)
                index = i;
        QVERIFY(index >= 0);
        QVERIFY(releve.BasculePaye(index));
        // The payment was changed behind the screen's back. Going to another fee and returning
        // makes it read the lines again.
        e.choisit(QStringLiteral("Photo"));
        e.choisit(QStringLiteral("Excursion"));
        // P2 A reads "xi" and not "xPi": a class whose pupils have all paid shows the picture but
        // does not take the paid state, which a click in paid mode gives.
        QCOMPARE(e.arbre(), QStringLiteral("Annexe:o P1 A:x LEROY Emma:x Centre:o P1 A:o PETIT Jules:o P2 A:xi "
                                           "DUPONT Marie:xPi SIMON Léa:xPi"));
    }

    // Clicks on the tree's check boxes while Photo is shown.
    void clics_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("arbre");
        auto c = [](const char *nom, const char *mode, const QStringList &a, const char *arbre) {
            QTest::newRow(nom) << QString::fromLatin1(mode) << a << QString::fromUtf8(arbre);
        };
        // While browsing each change is put back at once, so the tree must stay exactly as Photo
        // is shown.
        c("consultation élève", "consultation", {"SIMON Léa", "DUPONT Marie"}, kArbrePhoto);
        c("consultation classe", "consultation", {"P2 A", "P1 A#2"}, kArbrePhoto);
        c("consultation mode payé", "consultation", {"paye", "Annexe"}, kArbrePhoto);
        // Checking the last unchecked pupil of P2 A does not check the class: a click on a pupil
        // changes that pupil alone.
        c("élève non payé", "modification", {"SIMON Léa"},
          "Annexe:o P1 A:o LEROY Emma:o Centre:o P1 A:x PETIT Jules:x P2 A:o DUPONT Marie:xPi SIMON Léa:x");
        c("élève payé", "modification", {"paye", "SIMON Léa"},
          "Annexe:o P1 A:o LEROY Emma:o Centre:o P1 A:x PETIT Jules:x P2 A:o DUPONT Marie:xPi SIMON Léa:xPi");
        // Unchecking takes the paid state and the picture away together, so no unchecked node
        // stays marked as paid.
        c("élève décoché", "modification", {"DUPONT Marie"},
          "Annexe:o P1 A:o LEROY Emma:o Centre:o P1 A:x PETIT Jules:x P2 A:o DUPONT Marie:o SIMON Léa:o");
        // The class checks the pupils that were not yet checked. DUPONT was already paid and keeps
        // the mark, although the paid mode is off.
        c("classe non payée", "modification", {"P2 A"},
          "Annexe:o P1 A:o LEROY Emma:o Centre:o P1 A:x PETIT Jules:x P2 A:x DUPONT Marie:xPi SIMON Léa:x");
        // A new fee starts from an empty tree, so both pupils take the paid state from this click,
        // and the class itself takes it too.
        c("classe payée", "nouveau", {"paye", "P2 A"},
          "Annexe:o P1 A:o LEROY Emma:o Centre:o P1 A:o PETIT Jules:o P2 A:xPi DUPONT Marie:xPi SIMON Léa:xPi");
        c("classe décochée", "modification", {"P1 A#2"},
          "Annexe:o P1 A:o LEROY Emma:o Centre:o P1 A:o PETIT Jules:o P2 A:o DUPONT Marie:xPi SIMON Léa:o");
        // A site passes its check on to its classes but not down to the pupils. Since lines belong
        // to pupils, saving after this click charges nobody, as enregistrement shows.
        c("implantation", "nouveau", {"Centre"},
          "Annexe:o P1 A:o LEROY Emma:o Centre:x P1 A:x PETIT Jules:o P2 A:x DUPONT Marie:o SIMON Léa:o");
        c("implantation payée", "nouveau", {"paye", "Centre"},
          "Annexe:o P1 A:o LEROY Emma:o Centre:xPi P1 A:xPi PETIT Jules:o P2 A:xPi DUPONT Marie:o SIMON Léa:o");
        // Pressing the button twice returns to the unpaid mode, so LEROY is checked without the
        // mark.
        c("mode payé deux fois", "modification", {"paye", "paye", "LEROY Emma"},
          "Annexe:o P1 A:o LEROY Emma:x Centre:o P1 A:x PETIT Jules:x P2 A:o DUPONT Marie:xPi SIMON Léa:o");
    }
    void clics()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, actions);
        Ecran e;
        e.choisit(QStringLiteral("Photo"));
        if (mode == QLatin1String("modification"))
            BroadcastMessage(MSG_MODIFIER);
        else if (mode == QLatin1String("nouveau"))
            BroadcastMessage(MSG_NOUVEAU);
        e.actions(actions);
        QTEST(e.arbre(), "arbre");
        // The paid-mode button cannot be pressed while browsing.
        const bool payes = mode != QLatin1String("consultation") && actions.count(QStringLiteral("paye")) % 2 == 1;
        QCOMPARE(e.f->ModeFraisPayes(), payes);
        QCOMPARE(e.f->btnFraisPaye->text(),
                 payes ? QStringLiteral("Mode frais déjà payés") : QStringLiteral("Mode frais non payés"));
        QCOMPARE(e.f->btnFraisPaye->isEnabled(), mode != QLatin1String("consultation"));
    }

    // The same with the mouse on the check box: undone while browsing,
    // followed in edit mode.
    void clicSouris()
    {
        Ecran e;
        // The position of the check box is known only once the window is really displayed and laid
        // out.
        QVERIFY(QTest::qWaitForWindowExposed(e.f.get()));
        e.choisit(QStringLiteral("Photo"));
        QTreeWidget *t = e.f->tvEleve;
        auto clic = [&](const QString &texte) {
            QTreeWidgetItem *n = e.noeud(texte);
            // The rectangle of a node is empty while a parent hides it, and lies outside the view
            // when it is scrolled away, so the node is brought into view first.
            t->scrollToItem(n);
            QStyleOptionViewItem o;
            o.initFrom(t);
            o.rect = t->visualItemRect(n);
            // Without this flag the style reserves no room for a check box, and the rectangle
            // asked for below would not be the box.
            o.features |= QStyleOptionViewItem::HasCheckIndicator;
            const QRect boite = t->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, t);
            // Sent to the viewport because the rectangles of the tree are in its coordinates; the
            // tree widget itself would not pass the click on to its nodes.
            QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, boite.center());
        };
        clic(QStringLiteral("SIMON Léa"));
        QCOMPARE(e.arbre(), QString::fromUtf8(kArbrePhoto));
        BroadcastMessage(MSG_MODIFIER);
        e.f->btnFraisPaye->click();
        clic(QStringLiteral("SIMON Léa"));
        // SIMON is the last node of the tree, so the end of the text is enough to see the result.
        QVERIFY(e.arbre().endsWith(QStringLiteral("SIMON Léa:xPi")));
    }

    // What a save stores, the fee's lines read back; the lines of the pupils
    // the tree does not show survive every save.
    void enregistrement_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("montant");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("stocke");
        // Each line is "pupil=paid". MARTIN (2) and BERNARD (5) are not in the tree, so "2=25" and
        // "5=0" must come back in each case on Photo.
        QTest::addColumn<QStringList>("lignes");
        auto c = [](const char *nom, const char *mode, const char *libelle, const char *montant,
                    const QStringList &a, const char *stocke, const QStringList &l) {
            QTest::newRow(nom) << QString::fromLatin1(mode) << QString::fromUtf8(libelle) << QString::fromUtf8(montant)
                               << a << QString::fromUtf8(stocke) << l;
        };
        c("libellé changé", "modification", "Photo de classe", "25", {}, "Photo de classe|25|10|2",
          {"1=25", "2=25", "4=0", "5=0"});
        // The paid pupil shown in the tree follows the new cost, from 25 to 30. MARTIN, hidden,
        // keeps the 25 he really paid, and unpaid pupils stay at 0.
        c("montant changé", "modification", "Photo", "30", {}, "Photo|30|10|2", {"1=30", "2=25", "4=0", "5=0"});
        c("élève décoché", "modification", "Photo", "25", {"PETIT Jules"}, "Photo|25|10|2", {"1=25", "2=25", "5=0"});
        c("élève payé décoché", "modification", "Photo", "25", {"DUPONT Marie"}, "Photo|25|10|2",
          {"2=25", "4=0", "5=0"});
        c("élève ajouté payé", "modification", "Photo", "25", {"paye", "LEROY Emma"}, "Photo|25|10|2",
          {"1=25", "2=25", "3=25", "4=0", "5=0"});
        c("élève ajouté", "modification", "Photo", "25", {"SIMON Léa"}, "Photo|25|10|2",
          {"1=25", "2=25", "4=0", "5=0", "7=0"});
        // Unchecked and checked again in unpaid mode: the line stays but the 25 received becomes
        // 0, since the second click gives a node without the paid mark.
        c("payé redevient non payé", "modification", "Photo", "25", {"DUPONT Marie", "DUPONT Marie"},
          "Photo|25|10|2", {"1=0", "2=25", "4=0", "5=0"});
        // A pupil already checked is not turned into a paid one by the mode alone. He is
        // unchecked, the mode changed, then checked again: 25 is stored.
        c("non payé devient payé", "modification", "Photo", "25", {"PETIT Jules", "paye", "PETIT Jules"},
          "Photo|25|10|2", {"1=25", "2=25", "4=25", "5=0"});
        c("classe décochée", "modification", "Photo", "25", {"P1 A#2"}, "Photo|25|10|2", {"1=25", "2=25", "5=0"});
        c("nouveau sans élève", "nouveau", "Natation", "6", {}, "Natation|6|10|2", {});
        c("nouveau classe payée", "nouveau", "Natation", "12,5", {"paye", "P2 A"}, "Natation|12,5|10|2",
          {"1=12,5", "7=12,5"});
        // The site checks classes only, so the fee is stored without any line.
        c("nouveau implantation", "nouveau", "Natation", "6", {"Centre"}, "Natation|6|10|2", {});
        // An empty amount is a cost of 0, and the pupil is charged even so: marked paid, the line
        // holds 0.
        c("nouveau montant vide", "nouveau", "Natation", "", {"paye", "LEROY Emma"}, "Natation|0|10|2", {"3=0"});
        c("nouveau libellé vide", "nouveau", "", "3", {"LEROY Emma"}, "|3|10|2", {"3=0"});
        // The save is ignored while browsing: the 99 typed into the field reaches neither the fee
        // nor its lines.
        c("consultation", "consultation", "Photo", "99", {}, "Photo|25|10|2", {"1=25", "2=25", "4=0", "5=0"});
    }
    void enregistrement()
    {
        QFETCH(QString, mode);
        QFETCH(QString, libelle);
        QFETCH(QStringList, actions);
        Ecran e;
        // Counted before the save, so the same check serves the modes: one more for a new fee,
        // none for the others.
        const int avant = e.nbFrais();
        e.choisit(QStringLiteral("Photo"));
        if (mode == QLatin1String("modification"))
            BroadcastMessage(MSG_MODIFIER);
        else if (mode == QLatin1String("nouveau"))
            BroadcastMessage(MSG_NOUVEAU);
        e.f->edLibelle->setText(libelle);
        QFETCH(QString, montant);
        e.f->edCout->setText(montant);
        // The entry is looked up from month 10 because the position in the list is not the number
        // of the month. The stored text then holds "|10|".
        e.f->cmbMois->setCurrentIndex(TFrmListeFrais::EntreeDuMois(10));
        e.actions(actions);
        BroadcastMessage(MSG_ENREGISTRER);
        QVERIFY2(e.ui.Messages.isEmpty(), qPrintable(e.ui.Messages.join('\n')));
        QCOMPARE(e.f->Mode(), quint8(TFrmListeFrais::MODE_CONSULTATION));
        QCOMPARE(e.nbFrais(), avant + (mode == QLatin1String("nouveau") ? 1 : 0));
        // While browsing the fee keeps its label, whatever was typed, so it is looked up as Photo.
        const QString stocke = mode == QLatin1String("consultation") ? QStringLiteral("Photo") : libelle;
        QTEST(e.fraisStocke(stocke), "stocke");
        const int id = e.idFrais(stocke);
        QTEST(e.lignes(id), "lignes");
        // A new fee must not take or change the lines of the fee that was shown before New was
        // pressed.
        if (id != PHOTO)
            QCOMPARE(e.lignes(PHOTO), (QStringList{"1=25", "2=25", "4=0", "5=0"}));
        QCOMPARE(e.lignes(EXCURSION), (QStringList{"2=0", "3=0", "7=12,5"}));
        // The grid shows the fee saved, current, with its pupils.
        const int r = e.f->grdListeFrais->currentRow();
        QCOMPARE(e.f->FraisDeLaLigne(r)->ID, id);
        QCOMPARE(e.f->grdListeFrais->item(r, 0)->text(), stocke == libelle ? libelle : QStringLiteral("Photo"));
        // The count in the grid takes in the hidden pupils too, like the lines read from the
        // table. 0 and 1 take the singular.
        QCOMPARE(e.f->grdListeFrais->item(r, 3)->text(),
                 QString::number(e.lignes(id).size()) + (e.lignes(id).size() < 2 ? " élève" : " élèves"));
        QCOMPARE(e.f->grdListeFrais->rowCount(), 4 + (mode == QLatin1String("nouveau") ? 1 : 0));
        // The lines in memory are those stored: the pupil record shows the same.
        for (TEleve *eleve : {GlobalVar().Eleves->TrouveEleve(DUPONT), GlobalVar().Eleves->TrouveEleve(LEROY)}) {
            // One pupil charged at the start and one not. The line must be in memory exactly when
            // one is stored; a line stored twice would fail as well.
            const TFraisEleve *l = eleve->DonneFrais()->TrouveParFrais(id);
            const int stockees = e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM FRAIS_ELEVE WHERE ELEVE_ID = ? AND "
                                                            "LISTEFRAIS_ID = ?"),
                                             {eleve->ID, id})
                                     .toInt();
            QCOMPARE(l != nullptr, stockees == 1);
        }
    }

    // While the pupils are gone through: the hourglass, the pupil at hand and
    // the progress in the status bar; afterwards the cursor back and the bar
    // without its progress panel.
    void barreDEtat()
    {
        Ecran e;
        // Notes what is really drawn during the work. The save runs without returning to the test,
        // so a look afterwards would only find the bar already emptied.
        struct TEspion : QObject
        {
            QStringList vus;
            TFrmListeFrais *f = nullptr;
            bool eventFilter(QObject *, QEvent *ev) override
            {
                // Only paint events count: a text set but never drawn would not be seen by the
                // user either. Nothing is noted before or after the work, when the bar is hidden.
                if (ev->type() == QEvent::Paint && f->pbStatut->isVisible()) {
                    const QCursor *c = QGuiApplication::overrideCursor();
                    // The progress panel drawn in its place, right of the text.
                    const bool place = f->pbStatut->x() > f->lblStatut->x() && f->pbStatut->width() > 0;
                    const QString s = f->lblStatut->text() + '|' + QString::number(f->pbStatut->value()) +
                                      (c && c->shape() == Qt::WaitCursor ? QStringLiteral("|sablier") : QString()) +
                                      (place ? QString() : QStringLiteral("|barre hors place"));
                    // The label and the bar are painted separately and perhaps more than once for
                    // the same state, so a repeated text is kept once.
                    if (vus.isEmpty() || vus.last() != s)
                        vus << s;
                }
                // The event goes on to the widget, which must still draw itself.
                return false;
            }
        } espion;
        espion.f = e.f.get();
        // A window that is not yet displayed receives no paint events, and the list would stay
        // empty.
        QVERIFY(QTest::qWaitForWindowExposed(e.f.get()));
        e.f->lblStatut->installEventFilter(&espion);
        e.f->pbStatut->installEventFilter(&espion);
        e.choisit(QStringLiteral("Photo"));
        BroadcastMessage(MSG_MODIFIER);
        e.actions({"PETIT Jules", "SIMON Léa"});
        BroadcastMessage(MSG_ENREGISTRER);
        // Two pupils are checked at the save, DUPONT and SIMON: 1 of 2 is 50, 2 of 2 is 100.
        // PETIT, unchecked, is removed afterwards and the bar stays at 100.
        QCOMPARE(espion.vus, (QStringList{"Ajout du frais à : DUPONT Marie|50|sablier",
                                          "Ajout du frais à : SIMON Léa|100|sablier",
                                          "Suppresion du frais chez : PETIT Jules|100|sablier"}));
        QVERIFY(!e.f->pbStatut->isVisible());
        QCOMPARE(e.f->lblStatut->text(), QString());
        QVERIFY(!QGuiApplication::overrideCursor());
        // Deleting goes through the pupils the same way.
        espion.vus.clear();
        BroadcastMessage(MSG_SUPPRIMER);
        // After the save Photo has four lines: DUPONT, SIMON and the hidden MARTIN and BERNARD.
        // The first one brings the bar to 1 of 4, hence 25.
        QCOMPARE(espion.vus.size(), 4);
        QCOMPARE(espion.vus.first(), QStringLiteral("Suppresion du frais chez : DUPONT Marie|25|sablier"));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Another row entered while a fee is being edited gives the work up.
    void abandon()
    {
        Ecran e;
        e.choisit(QStringLiteral("Photo"));
        BroadcastMessage(MSG_MODIFIER);
        e.f->edCout->setText(QStringLiteral("99"));
        e.clique(e.noeud(QStringLiteral("SIMON Léa")));
        // Entering another row ends the edit without a question: the new amount and the checked
        // pupil are lost.
        e.choisit(QStringLiteral("Piscine"));
        QCOMPARE(e.f->Mode(), quint8(TFrmListeFrais::MODE_CONSULTATION));
        // No fee is being worked on while browsing. The save that follows therefore finds nothing
        // to store, neither for Photo nor for Piscine.
        QVERIFY(!e.f->FraisCourant());
        BroadcastMessage(MSG_ENREGISTRER);
        QCOMPARE(e.fraisStocke(QStringLiteral("Photo")), QStringLiteral("Photo|25|10|2"));
        QCOMPARE(e.lignes(PHOTO), (QStringList{"1=25", "2=25", "4=0", "5=0"}));
        QCOMPARE(e.lignes(PISCINE), QStringList());
    }

    // Refused input: the warning, the focus where to correct, nothing stored,
    // the mode kept.
    void saisieRefusee_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("mois");
        QTest::addColumn<QString>("montant");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString mois = QStringLiteral("Attention|Un mois d'imputation est obligatoire.");
        const QString montant = QStringLiteral("Attention|Le montant introduit est incorrect !");
        auto c = [](const char *nom, const char *mode, int mois, const char *montant, const QString &message,
                    const char *focus) {
            QTest::newRow(nom) << QString::fromLatin1(mode) << mois << QString::fromUtf8(montant) << message
                               << QString::fromLatin1(focus);
        };
        // Entry 0 is the blank one and -1 means that nothing is chosen; both count as no month.
        c("nouveau sans mois", "nouveau", 0, "6", mois, "cmbMois");
        c("nouveau mois aucun", "nouveau", -1, "6", mois, "cmbMois");
        c("modification sans mois", "modification", 0, "30", mois, "cmbMois");
        c("lettres", "nouveau", 2, "6 euros", montant, "edCout");
        c("trop grand", "nouveau", 2, "1 000 000", montant, "edCout");
        // "1.250" could be read as 1250 or as 1,25, so it is refused. With a comma behind it, as
        // in "1.234,56", the point can only separate thousands.
        c("ambigu", "modification", 2, "1.250", montant, "edCout");
        // The second character is the letter O, not a zero.
        c("modification lettres", "modification", 2, "3O", montant, "edCout");
    }
    void saisieRefusee()
    {
        QFETCH(QString, mode);
        QFETCH(int, mois);
        QFETCH(QString, montant);
        Ecran e;
        TDialoguesEssai dialogues;
        e.choisit(QStringLiteral("Photo"));
        BroadcastMessage(mode == QLatin1String("nouveau") ? MSG_NOUVEAU : MSG_MODIFIER);
        e.f->edLibelle->setText(QStringLiteral("Photo"));
        e.f->edCout->setText(montant);
        e.f->cmbMois->setCurrentIndex(mois);
        e.actions({"paye", "LEROY Emma"});
        // Counted after the clicks on the tree and before the save, so the comparison below is
        // about the save alone.
        const int lignes = e.nbLignes();
        BroadcastMessage(MSG_ENREGISTRER);
        QCOMPARE(dialogues.vus.size(), 1);
        QTEST(dialogues.vus.first(), "message");
        // Asks which child of the form would take the focus. This works even when the window is
        // not the active one, as may happen offscreen.
        QTEST(e.f->focusWidget() ? e.f->focusWidget()->objectName() : QString(), "focus");
        const quint8 attendu = mode == QLatin1String("nouveau") ? TFrmListeFrais::MODE_NOUVEAU
                                                               : TFrmListeFrais::MODE_MODIFICATION;
        QCOMPARE(e.f->Mode(), attendu);
        QCOMPARE(e.nbFrais(), 4);
        QCOMPARE(e.nbLignes(), lignes);
        QCOMPARE(e.fraisStocke(QStringLiteral("Photo")), QStringLiteral("Photo|25|10|2"));
        QCOMPARE(GlobalVar().ListeFrais->Count(), 4);
        // The fee in memory must not take the refused values, otherwise a later save of the
        // catalogue could store them.
        QCOMPARE(GlobalVar().ListeFrais->TrouveFrais(PHOTO)->COUT, TMoney::FromEuros(25));
        // What was typed is still there to be corrected.
        QCOMPARE(e.f->edCout->text(), montant);
        // The pupils checked are kept with the typed text, so the user only corrects the wrong
        // field and saves again.
        QCOMPARE(e.arbre().contains(QStringLiteral("LEROY Emma:xPi")), true);
    }

    // The fee's counter gives no key: its message, nothing charged, the mode kept.
    void compteurEnPanne()
    {
        Ecran e;
        // Without its row in COUNTERS no key can be drawn for the fee, and the save fails before
        // anything is written.
        e.db.Exec(QStringLiteral("DELETE FROM COUNTERS WHERE TABLE_NAME = 'LISTE_FRAIS'"));
        BroadcastMessage(MSG_NOUVEAU);
        e.f->edLibelle->setText(QStringLiteral("Natation"));
        e.f->edCout->setText(QStringLiteral("6"));
        e.f->cmbMois->setCurrentIndex(3);
        e.actions({"paye", "P2 A"});
        const int lignes = e.nbLignes();
        BroadcastMessage(MSG_ENREGISTRER);
        QCOMPARE(e.ui.Messages, QStringList{QStringLiteral("Le compteur de table LISTE_FRAIS n'existe pas !")});
        // The screen still holds a new fee, so the next save tries to insert it again instead of
        // changing one that does not exist.
        QCOMPARE(e.f->Mode(), quint8(TFrmListeFrais::MODE_NOUVEAU));
        QCOMPARE(e.nbFrais(), 4);
        QCOMPARE(e.nbLignes(), lignes);
        // The failed fee must leave neither the list in memory nor the grid with an extra entry,
        // or the next save would give two.
        QCOMPARE(GlobalVar().ListeFrais->Count(), 4);
        QCOMPARE(e.f->grdListeFrais->rowCount(), 4);
        // Once the counter is back, the same save stores one fee.
        e.db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('LISTE_FRAIS', 6000)"));
        BroadcastMessage(MSG_ENREGISTRER);
        QCOMPARE(e.nbFrais(), 5);
        // The tree kept its checks through the failure: both pupils of P2 A are charged and paid,
        // 6 each.
        QCOMPARE(e.lignes(e.idFrais(QStringLiteral("Natation"))), (QStringList{"1=6", "7=6"}));
    }

    // A line's counter gives no key halfway: the fee stays stored and the
    // screen edits it, so that saving again charges the rest to the same fee.
    void compteurDesLignesEnPanne()
    {
        Ecran e;
        // Here the fee gets its key and is stored; the failure comes after that, with the first
        // pupil's line.
        e.db.Exec(QStringLiteral("DELETE FROM COUNTERS WHERE TABLE_NAME = 'FRAIS_ELEVE'"));
        BroadcastMessage(MSG_NOUVEAU);
        e.f->edLibelle->setText(QStringLiteral("Natation"));
        e.f->edCout->setText(QStringLiteral("6"));
        e.f->cmbMois->setCurrentIndex(3);
        e.actions({"LEROY Emma"});
        BroadcastMessage(MSG_ENREGISTRER);
        QCOMPARE(e.ui.Messages, QStringList{QStringLiteral("Le compteur de table FRAIS_ELEVE n'existe pas !")});
        QCOMPARE(e.nbFrais(), 5);
        // The mode goes from new to edit because the fee now exists. Staying in new mode would
        // insert a second Natation at the next save.
        QCOMPARE(e.f->Mode(), quint8(TFrmListeFrais::MODE_MODIFICATION));
        e.db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('FRAIS_ELEVE', 6000)"));
        BroadcastMessage(MSG_ENREGISTRER);
        QCOMPARE(e.nbFrais(), 5);
        QCOMPARE(e.lignes(e.idFrais(QStringLiteral("Natation"))), QStringList{"3=0"});
        QCOMPARE(e.f->Mode(), quint8(TFrmListeFrais::MODE_CONSULTATION));
    }

    // A pupil's lines refused by the database: the error, that pupil's lines
    // in memory as stored, the fee kept in edit mode so that saving again,
    // once the database takes writes, charges the same fee.
    void ecritureRefusee()
    {
        Ecran e;
        e.choisit(QStringLiteral("Photo"));
        BroadcastMessage(MSG_MODIFIER);
        // One pupil is added as paid and one removed, so the refusal is tested for an insertion as
        // well as for a deletion.
        e.actions({"paye", "LEROY Emma", "PETIT Jules"});
        BloqueEcritures(e.db, QStringLiteral("FRAIS_ELEVE"));
        BroadcastMessage(MSG_ENREGISTRER);
        QCOMPARE(e.ui.Messages.size(), 1);
        QVERIFY2(e.ui.Messages.first().contains(QStringLiteral("ecriture bloquee")), qPrintable(e.ui.Messages.first()));
        QCOMPARE(e.f->Mode(), quint8(TFrmListeFrais::MODE_MODIFICATION));
        QCOMPARE(e.f->FraisCourant()->ID, int(PHOTO));
        // Memory is as before the save: LEROY has no line and PETIT still has his. Without this
        // the pupil record would show lines that the table does not hold.
        QVERIFY(!GlobalVar().Eleves->TrouveEleve(LEROY)->DonneFrais()->TrouveParFrais(PHOTO));
        QVERIFY(GlobalVar().Eleves->TrouveEleve(PETIT)->DonneFrais()->TrouveParFrais(PHOTO));
        QCOMPARE(e.lignes(PHOTO), (QStringList{"1=25", "2=25", "4=0", "5=0"}));
        DebloqueEcritures(e.db);
        BroadcastMessage(MSG_ENREGISTRER);
        // Still the one message of the first attempt, as the list was not cleared: the second save
        // gave none.
        QCOMPARE(e.ui.Messages.size(), 1);
        // The checks of the tree were kept, so the second save does the whole work: LEROY is added
        // with 25 and PETIT removed.
        QCOMPARE(e.lignes(PHOTO), (QStringList{"1=25", "2=25", "3=25", "5=0"}));
        QCOMPARE(e.nbFrais(), 4);
    }

    // Delete asks first; "No" keeps everything.
    void suppressionNon()
    {
        Ecran e;
        // Read by the confirmation when Delete is broadcast, so it may be set after the screen was
        // created.
        e.reponse = false;
        e.choisit(QStringLiteral("Photo"));
        BroadcastMessage(MSG_SUPPRIMER);
        QCOMPARE(e.questions, QStringList{QStringLiteral("Voulez-vous supprimer ce frais ?\nATTENTION : Le montant de "
                                                         "ce frais sera supprimé chez tous les élèves concerné.")});
        QCOMPARE(e.nbFrais(), 4);
        QCOMPARE(e.lignes(PHOTO), (QStringList{"1=25", "2=25", "4=0", "5=0"}));
        QCOMPARE(e.f->grdListeFrais->rowCount(), 4);
    }

    // "Yes": every charged pupil's line goes, struck-off and hidden pupils
    // included, then the fee; the first row is shown.
    void suppressionOui()
    {
        Ecran e;
        e.choisit(QStringLiteral("Photo"));
        // Delete is sent while the fee is being edited, to show that it works in this mode as well
        // and returns to browsing.
        BroadcastMessage(MSG_MODIFIER);
        BroadcastMessage(MSG_SUPPRIMER);
        QCOMPARE(e.questions.size(), 1);
        QCOMPARE(e.fraisStocke(QStringLiteral("Photo")), QStringLiteral("absent"));
        QCOMPARE(e.lignes(PHOTO), QStringList());
        // The school has 8 lines and Photo had 4 of them, so the 4 of the other fees remain.
        QCOMPARE(e.nbLignes(), 4);
        QCOMPARE(e.grille(), (QStringList{"abonnement revue|7,125||1 élève", "Excursion|12,5|Mars|3 élèves",
                                          "Piscine|6|Novembre|0 élève"}));
        QCOMPARE(e.f->grdListeFrais->currentRow(), 0);
        QCOMPARE(e.f->edLibelle->text(), QStringLiteral("abonnement revue"));
        QCOMPARE(e.f->Mode(), quint8(TFrmListeFrais::MODE_CONSULTATION));
        QVERIFY(!GlobalVar().ListeFrais->TrouveFrais(PHOTO));
        // MARTIN is not in the tree, but his line must leave the memory too, or his record would
        // show a fee that no longer exists.
        QVERIFY(!GlobalVar().Eleves->TrouveEleve(MARTIN)->DonneFrais()->TrouveParFrais(PHOTO));
    }

    // The only fee deleted: one empty row, an empty panel, nothing checked.
    void suppressionSeulFrais()
    {
        Ecran e(true);
        // One fee, one row. After the deletion the grid still has one row, this time empty.
        QCOMPARE(e.f->grdListeFrais->rowCount(), 1);
        BroadcastMessage(MSG_SUPPRIMER);
        QCOMPARE(e.nbFrais(), 0);
        QCOMPARE(e.nbLignes(), 0);
        QCOMPARE(e.grille(), QStringList{"|||"});
        QVERIFY(!e.f->FraisDeLaLigne(0));
        QCOMPARE(e.f->edLibelle->text(), QString());
        QCOMPARE(e.f->edCout->text(), QString());
        // With no fee shown the month is at -1, nothing chosen, and not on the blank entry 0 of a
        // fee without month.
        QCOMPARE(e.f->cmbMois->currentIndex(), -1);
        // A colon before "x" is how arbre writes a checked node, so this covers sites, classes and
        // pupils at once.
        QVERIFY(!e.arbre().contains(QStringLiteral(":x")));
        // Nothing left to delete, to edit or to save.
        BroadcastMessage(MSG_SUPPRIMER);
        BroadcastMessage(MSG_MODIFIER);
        QCOMPARE(e.f->Mode(), quint8(TFrmListeFrais::MODE_CONSULTATION));
        // The second Delete asked nothing, since the count stays at the one question of the real
        // deletion.
        QCOMPARE(e.questions.size(), 1);
        // A new fee then takes the empty row.
        BroadcastMessage(MSG_NOUVEAU);
        e.f->edLibelle->setText(QStringLiteral("Natation"));
        e.f->cmbMois->setCurrentIndex(1);
        BroadcastMessage(MSG_ENREGISTRER);
        // One row and not two: the new fee replaced the empty one. The amount was left empty,
        // hence 0.
        QCOMPARE(e.grille(), QStringList{"Natation|0|Septembre|0 élève"});
    }

    // Lines the loaded year does not hold (another school year, or stored by
    // another workstation since) still count the fee: nothing is deleted.
    void suppressionRefusee_data()
    {
        QTest::addColumn<bool>("autrePoste");
        QTest::newRow("autre année") << false;
        QTest::newRow("autre poste") << true;
    }
    void suppressionRefusee()
    {
        QFETCH(bool, autrePoste);
        Ecran e;
        TDialoguesEssai dialogues;
        const QString insert = QStringLiteral("INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ELEVE_ID, ANNEE_SCOLAIRE, "
                                              "LISTEFRAIS_ID, MONTANT_VERSE) VALUES (900, ?, ?, ?, 0)");
        // The fee is shown (its pupils read) before the other workstation writes.
        e.choisit(QStringLiteral("Photo"));
        if (autrePoste) {
            // A second connection to the same database, kept in "poste" for as long as the query
            // uses it. The loaded year knows nothing of the line it inserts.
            auto poste = e.db.AutrePoste();
            QSqlQuery q(poste->Database());
            q.prepare(insert);
            q.addBindValue(SIMON);
            q.addBindValue(N);
            q.addBindValue(PHOTO);
            QVERIFY(q.exec());
        } else {
            // A line of the previous school year: it belongs to the same fee, but the loaded year
            // does not hold it.
            e.db.Exec(insert, {DUPONT, N - 1, PHOTO});
        }
        BroadcastMessage(MSG_SUPPRIMER);
        QCOMPARE(dialogues.vus.size(), 1);
        QVERIFY2(dialogues.vus.first().contains(QStringLiteral("n'a pas été supprimé")), qPrintable(dialogues.vus.first()));
        QCOMPARE(e.fraisStocke(QStringLiteral("Photo")), QStringLiteral("Photo|25|10|2"));
        // The 8 lines of the school and the one added here: the refusal comes before any line is
        // deleted, or it undoes what was.
        QCOMPARE(e.nbLignes(), 9);
        QCOMPARE(e.lignes(PHOTO).size(), 5);
        QCOMPARE(e.f->grdListeFrais->rowCount(), 4);
        QCOMPARE(e.f->grdListeFrais->item(e.f->grdListeFrais->currentRow(), 0)->text(), QStringLiteral("Photo"));
        // In memory too: the fee and its lines are there, and a later save of
        // a pupil's lines or of the catalogue deletes nothing.
        QVERIFY(GlobalVar().ListeFrais->TrouveFrais(PHOTO));
        // Two pupils of the tree and two hidden ones, all charged for Photo. Saving their lines
        // would carry out a deletion left pending in memory by the refused attempt.
        for (int id : {DUPONT, PETIT, MARTIN, BERNARD}) {
            TAllFraisEleve *l = GlobalVar().Eleves->TrouveEleve(id)->DonneFrais();
            QVERIFY(l->TrouveParFrais(PHOTO));
            l->Save();
        }
        // The same for the fee itself: if the list still held it as deleted, this save would
        // remove it.
        GlobalVar().ListeFrais->Enregistre();
        QCOMPARE(e.nbLignes(), 9);
        QCOMPARE(e.nbFrais(), 4);
    }
};

QTEST_MAIN(TestFrmListeFrais)
#include "tst_Frm_ListeFrais.moc"
