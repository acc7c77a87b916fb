// The page "Relevé des frais et des paiements" of the pupil record, offscreen
// on the money fixture: what the grid shows (texts, amounts in the currency
// form whatever the locale, paid marks, colours), that Total and Balance never
// become the current line, the paid toggle under the mouse with the database
// read back, the payment dialog driven as a user would (add, change, cancel,
// amounts refused), the deletion questions, and the payment-date dialog.
#include "DialoguesEssai.h"
#include "ReleveFixture.h"
#include "TestDatabase.h"

#include "app/pupilfile/Frm_DatePaiement.h"
#include "app/pupilfile/Frm_Paiement.h"
#include "app/pupilfile/Frm_Signaletique.h"
#include "app/pupilfile/PageFraisPaiements.h"
#include "app/shell/DataRessources.h"
#include "app/ui/DialogHelpers.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Classe_GroupeFrais.h"
#include "core/model/Classe_Paiement.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Horloge.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace ReleveFixture;

namespace {
// Parse hands back an optional value that is dereferenced unchecked, so pass only literals that
// are sure to parse.
TMoney eur(const char *texte) { return *TMoney::Parse(QString::fromUtf8(texte)); }

using Dialogues = TDialoguesEssai;

// The fixture's school loaded in the shared state, and the pupil record
// showing one pupil.
struct Ecran
{
    // Fixture first, then the shared state, then the window, so the window is built with the
    // school already loaded. Because it fills the one global state, two screens must not be alive
    // at the same time.
    explicit Ecran(int eleve = 1)
    {
        Ecrit(db);
        Charge(GlobalVar(), db);
        ecran = std::make_unique<TFrmSignaletique>();
        ecran->resize(1100, 700);
        ecran->show();
        page = ecran->findChild<TPageFraisPaiements *>();
        // A missing page is tolerated here so that hebergee can report it with QVERIFY instead of
        // crashing in the constructor.
        if (page)
            ecran->AdvOfficePager1->setCurrentWidget(page);
        choisit(eleve);
    }
    ~Ecran()
    {
        // The window goes first, while the collections it displays still exist. Only then are they
        // freed, and the shared state is replaced by a default one so that nothing of this pupil
        // reaches the next test.
        ecran.reset();
        GlobalVar().LibereCollections();
        GlobalVar() = TGlobalVar{};
    }
    void choisit(int eleve)
    {
        // MsgEleveChange takes no argument, so the current pupil must be in the shared state
        // before the window is told of the change.
        GlobalVar().EleveCourant = GlobalVar().Eleves->TrouveEleve(eleve);
        ecran->MsgEleveChange();
    }
    QTableWidget *grille() const { return page->grdListeFrais; }
    // Finds a row by its exact text in the first column; the first match wins and -1 means that no
    // row has it. Total and Balance leave that column empty and carry their caption in the next
    // one, so tests reach them by row number instead.
    int ligne(const QString &libelle) const
    {
        for (int r = 0; r < grille()->rowCount(); ++r)
            if (grille()->item(r, 0) && grille()->item(r, 0)->text() == libelle)
                return r;
        return -1;
    }
    QString textes(int r) const
    {
        QStringList t;
        // A cell without an item reads "?", which keeps it apart from a cell whose text is empty.
        // The paid column holds an icon and no text, so a normal row ends with a bare "|", as in
        // "Photo|Octobre|25,00 €|25,00 €|".
        for (int c = 0; c < grille()->columnCount(); ++c)
            t << (grille()->item(r, c) ? grille()->item(r, c)->text() : QStringLiteral("?"));
        return t.join('|');
    }
    QStringList toutesLesLignes() const
    {
        QStringList l;
        for (int r = 0; r < grille()->rowCount(); ++r)
            l << textes(r);
        return l;
    }
    void presse(int r, int c, Qt::MouseButton bouton = Qt::LeftButton)
    {
        // visualRect answers in viewport coordinates, so the events are sent to the viewport and
        // not to the table itself.
        const QRect zone = grille()->visualRect(grille()->model()->index(r, c));
        QTest::mousePress(grille()->viewport(), bouton, {}, zone.center());
        QTest::mouseRelease(grille()->viewport(), bouton, {}, zone.center());
    }
    QVariant frais(const char *colonne, int id)
    {
        // A column name cannot be a bound parameter, so it is put into the text of the query and
        // only the id is bound. For a line that no longer exists the result is an invalid
        // QVariant, which suppression relies on.
        return db.Scalar(QStringLiteral("SELECT %1 FROM FRAIS_ELEVE WHERE FRAIS_ELEVE_ID = ?").arg(QLatin1String(colonne)),
                         {id});
    }
    int nbLignesEleve(int eleve)
    {
        // Counts the fees and free lines stored for a pupil. Months are not among them, since
        // their payments live in PAIEMENTS: for pupil 1 the grid has 14 rows, but this gives 9,
        // without the 3 months, Total and Balance.
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM FRAIS_ELEVE WHERE ELEVE_ID = ?"), {eleve}).toInt();
    }

    // Declared before the window so that it is built before it and destroyed after it.
    TestDatabase db;
    // Collects the error messages in Messages. The question and warning boxes are handled by
    // TDialoguesEssai instead, which a test creates when it expects some.
    TestInteraction ui;
    std::unique_ptr<TFrmSignaletique> ecran;
    // Owned by the window, so it is valid only as long as ecran is.
    TPageFraisPaiements *page = nullptr;
};

// Names a cell's text colour so that data rows can state it in words. An empty result means no
// brush was set, so the cell uses the default colour. The grey is passed in because it comes from
// the widget's palette and not from a fixed value; a colour not foreseen comes back as its hex
// name, which makes a failed comparison readable.
QString couleur(const QTableWidgetItem *item, const QColor &gris)
{
    const QBrush b = item->foreground();
    if (b.style() == Qt::NoBrush)
        return {};
    const QColor c = b.color();
    if (c == gris)
        return QStringLiteral("gris");
    if (c == QColor(0, 128, 0))
        return QStringLiteral("vert");
    if (c == QColor(0, 0, 255))
        return QStringLiteral("bleu");
    if (c == QColor(255, 0, 0))
        return QStringLiteral("rouge");
    return c.name();
}
} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each test from the slot
// of the same name ending in _data, if there is one. Apart from grille, a test that needs the
// window builds its own Ecran and so starts from the untouched fixture.
class TestPageFraisPaiements : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDataRessources> m_ressources;
    // The screen the rows of grille share; every other test makes its own.
    std::unique_ptr<Ecran> m_grille;

private slots:
    void initTestCase()
    {
        // The workstation shows money its own way: the page must not.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Created before any window and kept until the test object is destroyed. It is declared
        // before m_grille, so it also outlives that screen.
        m_ressources = std::make_unique<TDataRessources>();
    }
    void init()
    {
        // init runs before every data row, and currentTestFunction gives the name without the
        // row's tag, so the rows of grille keep their screen. Before any other test it is dropped:
        // left alive, it would share the global state with the new Ecran and wipe it when
        // destroyed later.
        if (QLatin1String(QTest::currentTestFunction()) != QLatin1String("grille"))
            m_grille.reset();
    }
    // Runs after each row, even a failed one, so that the day fixed by datePaiement does not carry
    // over to what follows.
    void cleanup() { Horloge::Fixe(QDateTime()); }
    // When other tests follow grille, init has already dropped the screen. This covers a run that
    // ends with grille, for instance when it is the only test asked for.
    void cleanupTestCase() { m_grille.reset(); }

    // The page is the second after the identity page when no services page
    // comes before it, with its caption, and shows the pupil loaded.
    void hebergee()
    {
        Ecran e;
        QVERIFY(e.page);
        QCOMPARE(e.page->Rang(), 2);
        QCOMPARE(e.ecran->AdvOfficePager1->tabText(e.ecran->AdvOfficePager1->indexOf(e.page)),
                 QStringLiteral("Relevé des frais et des paiements"));
        QCOMPARE(e.page->objectName(), QStringLiteral("TabPaiement"));
        // Five fees, three months and four free lines make rows 0 to 11; Total is row 12 and
        // Balance row 13.
        QCOMPARE(e.grille()->rowCount(), 14);
        QStringList entetes;
        for (int c = 0; c < e.grille()->columnCount(); ++c)
            entetes << e.grille()->horizontalHeaderItem(c)->text();
        QCOMPARE(entetes, (QStringList{"Libellé des frais", "Mois", "Coût", "Reçu", "Payé"}));
        QCOMPARE(e.page->SpeedButton1->toolTip(), QStringLiteral("Ajouter un paiement"));
        QCOMPARE(e.page->SpeedButton2->toolTip(), QStringLiteral("Supprimer un paiement ou un frais"));
    }

    // Every row of the three pupils as the user reads it.
    void grille_data()
    {
        QTest::addColumn<int>("eleve");
        QTest::addColumn<int>("ligne");
        QTest::addColumn<QString>("textes");
        QTest::addColumn<QString>("paye");
        QTest::addColumn<QString>("couleurLibelle");
        QTest::addColumn<QString>("couleurMontants");
        // The arguments follow the order of the columns above. Accents and the euro sign require
        // fromUtf8. An empty colour means the default one, and an empty paid text means that the
        // cell has no mark at all.
        auto l = [](const char *nom, int eleve, int ligne, const char *textes, const char *paye, const char *cl,
                    const char *cm) {
            QTest::newRow(nom) << eleve << ligne << QString::fromUtf8(textes) << QString::fromUtf8(paye)
                               << QString::fromUtf8(cl) << QString::fromUtf8(cm);
        };
        l("Marie abonnement", 1, 0, "abonnement revue|Janvier|7,12 €|7,12 €|", "Payé", "vert", "");
        l("Marie classe verte", 1, 1, "Classe verte|Mars|80,00 €||", "Non payé", "gris", "gris");
        l("Marie excursion", 1, 2, "Excursion||12,50 €||", "Non payé", "", "");
        l("Marie photo", 1, 3, "Photo|Octobre|25,00 €|25,00 €|", "Payé", "", "");
        l("Marie piscine", 1, 4, "Piscine|Novembre|6,00 €||", "Non payé", "", "");
        l("Marie octobre", 1, 5, "Services du mois d'octobre|Octobre|13,00 €||", "Non payé", "", "");
        l("Marie novembre", 1, 6, "Services du mois de novembre|Novembre|6,50 €||", "Non payé", "", "");
        l("Marie janvier", 1, 7, "Services du mois de janvier|Janvier|3,25 €|3,25 €|", "Payé", "", "");
        l("Marie virement", 1, 8, "Virement octobre|Octobre||40,00 €|", "", "", "");
        l("Marie provision", 1, 9, "Provision frais|Septembre||0,00 €|", "", "vert", "");
        // The stored amount is 10,005 and the grid rounds it to two decimals, giving 10,01. The
        // modification test checks that the exact value survives an edit.
        l("Marie acompte", 1, 10, "Acompte services|Novembre||10,01 €|", "", "bleu", "");
        l("Marie ancien", 1, 11, "Ancien frais|||5,00 €|", "", "", "");
        // The greyed "Classe verte" does not count in the cost: 7,12 + 12,50 + 25,00 + 6,00 +
        // 13,00 + 6,50 + 3,25 = 73,37, where its 80,00 would have made 153,37.
        l("Marie total", 1, 12, "|Total|73,37 €|95,38 €|", "", "", "");
        // Balance is received minus cost: 95,38 - 73,37 = 22,01. A positive balance stands in the
        // cost column, in green.
        l("Marie balance", 1, 13, "|Balance|22,01 €||", "", "", "vert");
        // Emma's list opens with a row whose five cells exist but are empty; had they been
        // missing, the text would be "?|?|?|?|?".
        l("Emma vide", 3, 0, "||||", "", "", "");
        l("Emma octobre", 3, 1, "Services du mois d'octobre|Octobre|6,50 €||", "Non payé", "", "");
        l("Emma total", 3, 2, "|Total|6,50 €|0,00 €|", "", "", "");
        // Nothing received against 6,50 gives -6,50. A negative balance stands in the received
        // column, in red.
        l("Emma balance", 3, 3, "|Balance||-6,50 €|", "", "", "rouge");
        l("Jules photo", 4, 0, "Photo|Octobre|25,00 €|25,00 €|", "Payé", "", "");
        l("Jules total", 4, 1, "|Total|25,00 €|25,00 €|", "", "", "");
        // Zero stands in the received column like a negative balance, but keeps the green of a
        // positive one.
        l("Jules balance", 4, 2, "|Balance||0,00 €|", "", "", "vert");
    }
    void grille()
    {
        QFETCH(int, eleve);
        QFETCH(int, ligne);
        // The screen is built at the first row that runs, whichever it is, and later rows only
        // switch pupil when theirs differs from the current one. This is sound because the test
        // reads the grid and never changes it.
        if (!m_grille)
            m_grille = std::make_unique<Ecran>(eleve);
        Ecran *e = m_grille.get();
        if (GlobalVar().EleveCourant->ID != eleve)
            e->choisit(eleve);
        QTableWidget *g = e->grille();
        QTEST(e->textes(ligne), "textes");
        const QColor gris = g->palette().color(QPalette::Disabled, QPalette::Text);
        // The paid mark is an icon, so its meaning is read from the accessible text. The next
        // check ties the two together: there is an icon exactly when that text is not empty.
        QTEST(g->item(ligne, TPageFraisPaiements::ColPaye)->data(Qt::AccessibleTextRole).toString(), "paye");
        QCOMPARE(g->item(ligne, TPageFraisPaiements::ColPaye)->icon().isNull(),
                 g->item(ligne, TPageFraisPaiements::ColPaye)->data(Qt::AccessibleTextRole).toString().isEmpty());
        QTEST(couleur(g->item(ligne, 0), gris), "couleurLibelle");
        QTEST(couleur(g->item(ligne, TPageFraisPaiements::ColCout), gris), "couleurMontants");
        // Both amount cells must share one colour, which is why the data has a single column for
        // them.
        QCOMPARE(couleur(g->item(ligne, TPageFraisPaiements::ColRecu), gris),
                 couleur(g->item(ligne, TPageFraisPaiements::ColCout), gris));
        // Total and Balance: bold, the first two cells on light blue; nothing can be typed anywhere.
        const bool totaux = ligne >= g->rowCount() - 2;
        for (int c = 0; c < g->columnCount(); ++c) {
            QCOMPARE(g->item(ligne, c)->font().bold(), totaux);
            QVERIFY(!(g->item(ligne, c)->flags() & Qt::ItemIsEditable));
            QCOMPARE(g->item(ligne, c)->background().color() == QColor(204, 204, 255), totaux && c < 2);
        }
    }

    // Total and Balance cannot become the current line, by program, by
    // keyboard or by mouse; the line before Total is current after a build.
    void totauxJamaisCourants()
    {
        Ecran e;
        QTableWidget *g = e.grille();
        // Row 11 is the last ordinary line, just above Total (12) and Balance (13).
        QCOMPARE(g->currentRow(), 11);
        g->setCurrentCell(12, 0);
        QCOMPARE(g->currentRow(), 11);
        g->setCurrentCell(3, 1);
        QCOMPARE(g->currentRow(), 3);
        g->setFocus();
        g->setCurrentCell(11, 0);
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(g->currentRow(), 11);
        // Ctrl+End aims at the last cell of the table, which belongs to Balance. The test does not
        // say which line becomes current, only that it is neither of the last two.
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(g->currentRow() < 12);
        e.presse(13, 2);
        QVERIFY(g->currentRow() < 12);
        // The selection is checked apart from the current cell, as the two can differ in a Qt
        // view; an empty selection is accepted.
        QVERIFY(g->selectedItems().isEmpty() || g->selectedItems().first()->row() < 12);
    }

    // A press on "Payé" of a fee and of a month: stored, the row, Total and
    // Balance rewritten, every other row in its place; a press on a free
    // line's "Payé", on another column or with another button does nothing.
    void basculeALaSouris()
    {
        Ecran e;
        const QStringList avant = e.toutesLesLignes();
        // Both row numbers are taken once and used after each toggle, which holds because a toggle
        // leaves every line in its place.
        const int excursion = e.ligne(QStringLiteral("Excursion"));
        const int octobre = e.ligne(QStringLiteral("Services du mois d'octobre"));
        e.presse(excursion, TPageFraisPaiements::ColPaye);
        // Paying a fee writes its full cost into its own line as the amount received.
        QCOMPARE(TMoney::FromSql(e.frais("MONTANT_VERSE", L_EXCURSION)), eur("12,50"));
        e.presse(octobre, TPageFraisPaiements::ColPaye);
        // Paying a month writes no fee line: it adds a payment of the month's cost, 13,00, to
        // PAIEMENTS.
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT MONTANT FROM PAIEMENTS WHERE ELEVE_ID = 1 AND MOIS = 10 "
                                            "AND TYPE_PAIEMENT = 7")).toDouble(), 13.0);
        // The expected grid is the earlier one with four rows replaced, so comparing it whole also
        // proves that the other ten did not change or move.
        QStringList attendu = avant;
        attendu[excursion] = QStringLiteral("Excursion||12,50 €|12,50 €|");
        attendu[octobre] = QStringLiteral("Services du mois d'octobre|Octobre|13,00 €|13,00 €|");
        // 95,38 + 12,50 + 13,00 = 120,88 received. The cost stays at 73,37, so the balance on the
        // next row is 120,88 - 73,37 = 47,51.
        attendu[12] = QStringLiteral("|Total|73,37 €|120,88 €|");
        attendu[13] = QStringLiteral("|Balance|47,51 €||");
        QCOMPARE(e.toutesLesLignes(), attendu);
        QCOMPARE(e.grille()->item(octobre, TPageFraisPaiements::ColPaye)->data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Payé"));
        e.presse(e.ligne(QStringLiteral("Virement octobre")), TPageFraisPaiements::ColPaye);
        e.presse(excursion, TPageFraisPaiements::ColRecu);
        e.presse(excursion, TPageFraisPaiements::ColPaye, Qt::RightButton);
        e.presse(octobre, TPageFraisPaiements::ColPaye, Qt::MiddleButton);
        e.presse(12, TPageFraisPaiements::ColPaye);
        QCOMPARE(e.toutesLesLignes(), attendu);
        // A second press undoes the first: the month's payment is deleted from PAIEMENTS and the
        // fee's received amount goes back to zero, which restores the whole grid.
        e.presse(octobre, TPageFraisPaiements::ColPaye);
        e.presse(excursion, TPageFraisPaiements::ColPaye);
        QCOMPARE(e.toutesLesLignes(), avant);
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE ELEVE_ID = 1 AND MOIS = 10")).toInt(), 0);
        QCOMPARE(TMoney::FromSql(e.frais("MONTANT_VERSE", L_EXCURSION)), TMoney());
        QVERIFY(e.ui.Messages.isEmpty());
    }

    // A failed save shows the error box, and the grid what is stored.
    void echecAffiche()
    {
        Ecran e;
        const QStringList avant = e.toutesLesLignes();
        e.db.Exec(QStringLiteral("CREATE EXCEPTION E_ESSAI 'ecriture refusee'"));
        // The trigger makes every UPDATE of FRAIS_ELEVE fail, so the press on a fee gets as far as
        // the database and is refused there. Its text must then be found in the message shown.
        e.db.Exec(QStringLiteral("CREATE TRIGGER T_ESSAI FOR FRAIS_ELEVE BEFORE UPDATE AS BEGIN EXCEPTION E_ESSAI; END"));
        e.presse(e.ligne(QStringLiteral("Excursion")), TPageFraisPaiements::ColPaye);
        QCOMPARE(e.ui.Messages.size(), 1);
        QVERIFY2(e.ui.Messages.first().contains(QStringLiteral("ecriture refusee")), qPrintable(e.ui.Messages.first()));
        QCOMPARE(e.toutesLesLignes(), avant);
    }

    // "Ajouter un paiement": the dialog filled as the user would, the line
    // stored and listed; cancelled, nothing is stored; without a pupil the
    // button does nothing.
    void ajout()
    {
        Ecran e;
        int montres = 0;
        // The page calls this hook to run the dialog, so the test can show it without a modal
        // loop, fill it in, click a button and return the result the page acts on.
        e.page->ExecutePaiement = [&](TFrmPaiement &f) {
            ++montres;
            f.show();
            // On failure QCOMPARE executes a plain return, which does not fit a lambda returning
            // an int, so the checks sit in a void one. After a failed check the dialog is still
            // filled and closed.
            [&] {
                QCOMPARE(f.windowTitle(), QStringLiteral("Ajout d'un paiement"));
                QCOMPARE(f.edLibelle->text(), QStringLiteral("Paiement"));
                QVERIFY(f.edMontant->text().isEmpty());
                QCOMPARE(f.cmbMois->currentIndex(), 0);
                QVERIFY(f.rbTPGeneral->isChecked());
                QCOMPARE(f.cmbGroupePaiement->count(), 2);
                QCOMPARE(f.cmbGroupePaiement->currentIndex(), -1);
                QCOMPARE(f.focusWidget(), f.edMontant);
            }();
            f.edLibelle->setText(QStringLiteral("Chèque"));
            f.edMontant->setText(QStringLiteral("1.234,56"));
            // Index 4 is "Décembre", stored below as month 12.
            f.cmbMois->setCurrentIndex(4);
            f.rbTPService->setChecked(true);
            f.cmbGroupePaiement->setCurrentIndex(f.cmbGroupePaiement->findText(QStringLiteral("Souper")));
            f.btnValider->click();
            return f.result();
        };
        e.page->SpeedButton1->click();
        QCOMPARE(montres, 1);
        // The new line is taken to be the one with the highest id; the next check makes sure that
        // it is not one of the fixture's.
        const int id = e.db.Scalar(QStringLiteral("SELECT MAX(FRAIS_ELEVE_ID) FROM FRAIS_ELEVE")).toInt();
        QVERIFY(id > L_ANCIEN);
        QCOMPARE(e.frais("REMARQUE", id).toString(), QStringLiteral("Chèque"));
        QCOMPARE(TMoney::FromSql(e.frais("MONTANT_VERSE", id)), eur("1234,56"));
        QCOMPARE(e.frais("MOIS", id).toInt(), 12);
        QCOMPARE(e.frais("TYPE_FAMILLE_FRAIS", id).toInt(), int(VERSEMENT_SERVICES));
        QCOMPARE(e.frais("GROUPE_FRAIS_ID", id).toInt(), int(GROUPE_SOUPER));
        QVERIFY(e.frais("LISTEFRAIS_ID", id).isNull());
        QCOMPARE(e.frais("ELEVE_ID", id).toInt(), 1);
        QCOMPARE(e.textes(e.ligne(QStringLiteral("Chèque"))), QStringLiteral("Chèque|Décembre||1.234,56 €|"));

        // Taken after the first payment was added, so the cancelled dialog is measured against a
        // grid that already holds "Chèque".
        const int avant = e.nbLignesEleve(1);
        const QStringList grille = e.toutesLesLignes();
        e.page->ExecutePaiement = [&](TFrmPaiement &f) {
            ++montres;
            f.show();
            f.edMontant->setText(QStringLiteral("5"));
            f.btnAnnuler->click();
            return f.result();
        };
        e.page->SpeedButton1->click();
        QCOMPARE(montres, 2);
        QCOMPARE(e.nbLignesEleve(1), avant);
        QCOMPARE(e.toutesLesLignes(), grille);

        GlobalVar().EleveCourant = nullptr;
        e.ecran->MsgEleveChange();
        // Without a pupil the grid keeps a single row that has no items.
        QCOMPARE(e.toutesLesLignes(), QStringList{"?|?|?|?|?"});
        e.page->SpeedButton1->click();
        e.page->SpeedButton2->click();
        QCOMPARE(montres, 2);
    }

    // The amount is read as it is stored: what that refuses keeps the dialog
    // open with "Le montant introduit est incorrect !" and the focus on it.
    void montantSaisi_data()
    {
        QTest::addColumn<QString>("tape");
        // The amount as ToText(4) writes it, so the four stored decimals are compared and not a
        // rounded display.
        QTest::addColumn<QString>("lu"); // empty: refused
        QTest::newRow("comma") << "12,5" << "12,5000";
        QTest::newRow("point") << "12.50" << "12,5000";
        QTest::newRow("thousands") << "1.234,56" << "1234,5600";
        QTest::newRow("blank thousands") << "1 234,56" << "1234,5600";
        QTest::newRow("blanks around") << "  7 " << "7,0000";
        QTest::newRow("currency") << "12,50 €" << "12,5000";
        QTest::newRow("four decimals") << "0,0125" << "0,0125";
        QTest::newRow("negative") << "-3" << "-3,0000";
        QTest::newRow("largest") << "999999,9999" << "999999,9999";
        QTest::newRow("too large") << "1000000" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("letters") << "douze" << "";
        // A point followed by three digits could separate thousands or decimals, so it is refused,
        // while "12.50" and "1.234,56" leave no doubt and are accepted.
        QTest::newRow("ambiguous point") << "1.234" << "";
        QTest::newRow("two commas") << "1,2,3" << "";
    }
    void montantSaisi()
    {
        QFETCH(QString, tape);
        QFETCH(QString, lu);
        Dialogues d;
        TFrmPaiement f;
        f.show();
        f.edMontant->setText(tape);
        f.btnValider->click();
        if (lu.isEmpty()) {
            QCOMPARE(d.vus, QStringList{"Attention|Le montant introduit est incorrect !"});
            QVERIFY(f.isVisible());
            // Rejected is also the result a QDialog has before it is closed, so this shows that
            // the entry was not accepted; isVisible is what proves that the dialog stayed open.
            QCOMPARE(f.result(), int(QDialog::Rejected));
            QCOMPARE(f.focusWidget(), f.edMontant);
            // Cancel closes without a question.
            f.btnAnnuler->click();
            QVERIFY(!f.isVisible());
            QCOMPARE(d.vus.size(), 1);
        } else {
            QVERIFY(d.vus.isEmpty());
            QVERIFY(!f.isVisible());
            QCOMPARE(f.result(), int(QDialog::Accepted));
            QCOMPARE(f.Saisie().Montant.ToText(4), lu);
        }
    }

    // The month box: an empty item, then "Septembre" to "Juin", and the month of each.
    void moisDuDialogue_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("mois");
        const char *textes[] = {"", "Septembre", "Octobre", "Novembre", "Décembre", "Janvier",
                                "Février", "Mars", "Avril", "Mai", "Juin"};
        // The list follows the school year: items 1 to 4 are months 9 to 12 (index + 8) and items
        // 5 to 10 are months 1 to 6 (index - 4). July and August have no item, and 0 stands for no
        // month.
        const int mois[] = {0, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6};
        for (int i = 0; i <= 10; ++i)
            QTest::addRow("%d", i) << i << QString::fromUtf8(textes[i]) << mois[i];
    }
    void moisDuDialogue()
    {
        QFETCH(int, index);
        QFETCH(int, mois);
        TFrmPaiement f;
        QCOMPARE(f.cmbMois->count(), 11);
        QTEST(f.cmbMois->itemText(index), "texte");
        f.cmbMois->setCurrentIndex(index);
        QCOMPARE(f.DonneMois(), mois);
        // Moves the box away from the expected item first; otherwise FixeMois could do nothing and
        // the check would still pass.
        f.cmbMois->setCurrentIndex(index == 0 ? 1 : 0);
        f.FixeMois(mois);
        QCOMPARE(f.cmbMois->currentIndex(), index);
    }

    void typeDePaiement_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<int>("donne");
        QTest::newRow("0") << 0 << "rbTPGeneral" << 0;
        QTest::newRow("1") << 1 << "rbTPFrais" << 1;
        QTest::newRow("2") << 2 << "rbTPService" << 2;
        // A type that has no button of its own falls back to the general one, so 3 and -1 are both
        // read back as 0.
        QTest::newRow("3") << 3 << "rbTPGeneral" << 0;
        QTest::newRow("-1") << -1 << "rbTPGeneral" << 0;
    }
    void typeDePaiement()
    {
        QFETCH(int, type);
        QFETCH(QString, bouton);
        TFrmPaiement f;
        // Checks a button other than the expected one beforehand, so that FixeTypePaiement has to
        // make the change itself: the service button for every type but 2, and the fee button for
        // 2.
        f.rbTPService->setChecked(type != 2);
        f.rbTPFrais->setChecked(type == 2);
        f.FixeTypePaiement(type);
        QVERIFY(f.findChild<QRadioButton *>(bouton)->isChecked());
        QTEST(f.DonneTypePaiement(), "donne");
    }

    void groupeDePaiement()
    {
        Ecran e;
        TFrmPaiement f;
        TGroupeFrais *neige = GlobalVar().GroupesFrais->TrouveGroupe(GROUPE_NEIGE);
        // No group chosen reads as id 0, and setting a null group below must return to that state.
        QCOMPARE(f.DonneGroupePaiementId(), 0);
        f.FixeGroupePaiement(neige);
        QCOMPARE(f.cmbGroupePaiement->currentText(), QStringLiteral("Classe de neige"));
        QCOMPARE(f.DonneGroupePaiementId(), int(GROUPE_NEIGE));
        f.FixeGroupePaiement(nullptr);
        QCOMPARE(f.cmbGroupePaiement->currentIndex(), -1);
        QCOMPARE(f.DonneGroupePaiementId(), 0);
    }

    // A double click on a free line changes it through the dialog, shown
    // filled from it; the amount comes back exactly, even with four decimals.
    // Other lines open nothing.
    void modification()
    {
        Ecran e;
        QStringList vus;
        e.page->ExecutePaiement = [&](TFrmPaiement &f) {
            f.show();
            vus << QStringList{f.windowTitle(), f.edLibelle->text(), f.edMontant->text(), f.cmbMois->currentText(),
                               QString::number(f.DonneTypePaiement()), f.cmbGroupePaiement->currentText()}
                       .join('|');
            f.edLibelle->setText(QStringLiteral("Acompte de novembre"));
            f.btnValider->click();
            return f.result();
        };
        // A plain click comes first, as in a real double click, so the row is already current when
        // the double click arrives.
        auto doubleClic = [&](int r) {
            const QRect zone = e.grille()->visualRect(e.grille()->model()->index(r, 0));
            QTest::mouseClick(e.grille()->viewport(), Qt::LeftButton, {}, zone.center());
            QTest::mouseDClick(e.grille()->viewport(), Qt::LeftButton, {}, zone.center());
        };
        doubleClic(e.ligne(QStringLiteral("Acompte services")));
        // The dialog shows four decimals where the grid shows 10,01. Only the label is changed, so
        // the text "10,0050 €" is read back on saving and the stored amount remains 10,005.
        QCOMPARE(vus, QStringList{"Modification d'un paiement|Acompte services|10,0050 €|Novembre|2|"});
        QCOMPARE(e.frais("REMARQUE", L_ACOMPTE).toString(), QStringLiteral("Acompte de novembre"));
        QCOMPARE(TMoney::FromSql(e.frais("MONTANT_VERSE", L_ACOMPTE)), eur("10,005"));
        QCOMPARE(e.frais("MOIS", L_ACOMPTE).toInt(), 11);
        QCOMPARE(e.frais("TYPE_FAMILLE_FRAIS", L_ACOMPTE).toInt(), 2);
        QVERIFY(e.ligne(QStringLiteral("Acompte de novembre")) >= 0);
        // A fee, a month and then Total: none of them is a free line, so the hook must not run
        // again.
        for (const char *autre : {"Photo", "Services du mois d'octobre"})
            doubleClic(e.ligne(QString::fromUtf8(autre)));
        doubleClic(12);
        QCOMPARE(vus.size(), 1);
    }

    // A line with a group shows it; changed and cancelled, nothing moves.
    void modificationAnnulee()
    {
        Ecran e;
        e.db.Exec(QStringLiteral("UPDATE FRAIS_ELEVE SET GROUPE_FRAIS_ID = ? WHERE FRAIS_ELEVE_ID = ?"),
                  {GROUPE_NEIGE, L_VIREMENT});
        // The UPDATE above bypasses the objects already loaded, so the group is set on the line in
        // memory as well, and the page is then told to show the pupil again.
        GlobalVar().Eleves->TrouveEleve(1)->DonneFrais()->FindById(L_VIREMENT)->GROUPE_FRAIS_ID = GROUPE_NEIGE;
        e.page->AfficheFraisPaiements(GlobalVar().EleveCourant);
        QString groupe;
        e.page->ExecutePaiement = [&](TFrmPaiement &f) {
            f.show();
            groupe = f.cmbGroupePaiement->currentText();
            f.edMontant->setText(QStringLiteral("99"));
            f.btnAnnuler->click();
            return f.result();
        };
        // ModifiePaiement is called without a row and works on the current line, so that line must
        // be chosen first.
        e.grille()->setCurrentCell(e.ligne(QStringLiteral("Virement octobre")), 0);
        const QStringList avant = e.toutesLesLignes();
        e.page->ModifiePaiement();
        QCOMPARE(groupe, QStringLiteral("Classe de neige"));
        QCOMPARE(TMoney::FromSql(e.frais("MONTANT_VERSE", L_VIREMENT)), eur("40"));
        QCOMPARE(e.toutesLesLignes(), avant);
    }

    // "Supprimer un paiement ou un frais" asks first; "Non" keeps the line.
    void suppression()
    {
        Ecran e;
        Dialogues d;
        e.grille()->setCurrentCell(e.ligne(QStringLiteral("Photo")), 0);
        // kPremierBouton is the first button of the question, "Oui" here; one more is the second,
        // "Non".
        d.reponses = {kPremierBouton + 1};
        e.page->SpeedButton2->click();
        QCOMPARE(d.vus, QStringList{"Confirmation|Confirmez-vous la suppression de ce frais : Photo ( 25,00 € euros)"});
        // The refused deletion leaves all nine stored lines. The two confirmed ones below bring
        // the count to 8 and then 7.
        QCOMPARE(e.nbLignesEleve(1), 9);
        d.reponses = {kPremierBouton};
        e.page->SpeedButton2->click();
        QCOMPARE(e.nbLignesEleve(1), 8);
        QCOMPARE(e.frais("FRAIS_ELEVE_ID", L_PHOTO), QVariant());
        QCOMPARE(e.ligne(QStringLiteral("Photo")), -1);
        // Deleting must also mark the pupils' extracts as out of date in the shared collection.
        QVERIFY(GlobalVar().Eleves->ExtraitsPerimes);
        d.vus.clear();
        e.grille()->setCurrentCell(e.ligne(QStringLiteral("Virement octobre")), 0);
        e.page->SpeedButton2->click();
        // A free line gets its own wording, with the amount before the label, unlike the question
        // asked for a fee.
        QCOMPARE(d.vus, QStringList{"Confirmation|Confirmez-vous la suppression du paiement de 40,00 € euros "
                                    "(Virement octobre)"});
        QCOMPARE(e.nbLignesEleve(1), 7);
        // A month asks nothing and deletes nothing.
        d.vus.clear();
        e.grille()->setCurrentCell(e.ligne(QStringLiteral("Services du mois d'octobre")), 0);
        e.page->SpeedButton2->click();
        QVERIFY(d.vus.isEmpty());
        QCOMPARE(e.nbLignesEleve(1), 7);
    }

    // Closing the screen frees the months not paid the grid held.
    void fermeture()
    {
        Ecran e;
        QVERIFY(e.page->Releve().NbLignes() > 0);
        // close() hides the window without destroying it, so the page can still be questioned
        // here. The lines must be gone at the close itself, not just when the window is destroyed.
        e.ecran->close();
        QCOMPARE(e.page->Releve().NbLignes(), 0);
    }

    // The payment date proposed is a week from today, by the program's clock.
    void datePaiement_data()
    {
        QTest::addColumn<QDate>("aujourdhui");
        QTest::addColumn<QDate>("propose");
        QTest::newRow("october") << QDate(2025, 10, 15) << QDate(2025, 10, 22);
        QTest::newRow("year end") << QDate(2025, 12, 28) << QDate(2026, 1, 4);
        // 2028 has a 29 February, so seven days after the 25th is 3 March; in an ordinary year it
        // would be the 4th.
        QTest::newRow("leap year") << QDate(2028, 2, 25) << QDate(2028, 3, 3);
    }
    void datePaiement()
    {
        QFETCH(QDate, aujourdhui);
        // The clock must be fixed before the dialog is built and shown, as the proposed date is
        // worked out from it.
        Horloge::Fixe(QDateTime(aujourdhui, QTime(9, 0)));
        TFrmDatePaiement f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Introduire la date de paiement"));
        // Puts in a date that is plainly wrong before show(), which proves that the proposal is
        // set when the dialog is shown and not only when it is built.
        f.dtDatePaiement->setDate(QDate(2000, 1, 1));
        f.show();
        QTEST(f.DatePaiement(), "propose");
        QTEST(f.dtDatePaiement->date(), "propose");
        f.btnValider->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }
};

// Creates the QApplication that the widgets need and runs the slots. The class is declared in a
// .cpp, so the code moc generates for it is included below, after its definition.
QTEST_MAIN(TestPageFraisPaiements)
#include "tst_PageFraisPaiements.moc"
