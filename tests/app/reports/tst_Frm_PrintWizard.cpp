// The print wizard: what each kind of choice hands back to the requesting screen.
#include "DemandeurAssistant.h"

#include "app/reports/Frm_PrintWizard.h"
#include "app/shell/DataRessources.h"
#include "app/ui/DialogHelpers.h"
#include "core/platform/Horloge.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QApplication>
#include <QMap>
#include <QTimer>
#include <QtTest>


namespace {

// Pupil 12 is in class 1A while the current class is 2B. The mismatch is deliberate data: a result
// built from the current pupil can't be confused with one built from the current class. Passing
// false sets the current pupil to -1, meaning none, and leaves the class in place.
TPrintWizardDonnees Donnees(bool eleveCourant = true)
{
    TPrintWizardDonnees d;
    d.AnneeScolaire = 2016;
    // Collection order (site, class, name), not alphabetical over the whole list.
    d.Eleves = {{11, "ZOLA Léa", "1 A", "Centre", "1A"}, {12, "BRAVO Tom", "1 A", "Centre", "1A"},
                {13, "ALPHA Zoé", "2 B", "Annexe", "2B"}};
    d.Classes = {{"1A", "1 A", "Centre"}, {"2B", "2 B", "Annexe"}};
    d.EleveCourant = eleveCourant ? 12 : -1;
    d.ClasseCourante = "2B";
    return d;
}

// titres and besoins are parallel lists: entry i of besoins says whether document i needs a
// period. qui and periode ask for the persons page and the period page, 0 leaving the page out.
TPrintWizardRequest Requete(QObject *demandeur, int qui, int periode, const QStringList &titres, const QList<bool> &besoins)
{
    TPrintWizardRequest r;
    r.WhoPage = qui;
    r.PeriodPage = periode;
    r.Titles = titres;
    r.NeedsPeriod = besoins;
    r.Requester = demandeur;
    return r;
}

// Only index 0, the badge, goes without a period. Tests that click document 1 or 2 therefore get
// the date page, and those on document 0 don't.
const QStringList TitresFiche = {"Badge individuel d'identification (85mm x 54mm)", "Facture", "Relevé des frais effectifs"};
const QList<bool> BesoinsFiche = {false, true, true};

} // namespace

// Qt Test runs each private slot as a test, once per row when a slot of the same name ending in
// _data exists. init and cleanup surround every row, so rows share neither warnings nor a clock
// setting. Each test builds its own wizard and works on its widgets directly, mostly without
// showing it.
class tst_Frm_PrintWizard : public QObject
{
    Q_OBJECT
private:
    QStringList m_avertissements;
    // Sends refusals to m_avertissements instead of a modal dialog, which would block the run. The
    // lambda holds this, so the wizard must not outlive the test object; a local wizard meets
    // that.
    void Prepare(TFrmPrintWizard &w)
    {
        w.Avertissement = [this](const QString &t) { m_avertissements.append(t); };
    }

private slots:
    void init()
    {
        m_avertissements.clear();
        // With the clock on 12 October 2016, the month box opens on October, and rows that leave
        // the month alone rely on it.
        Horloge::Fixe(QDateTime(QDate(2016, 10, 12), QTime(9, 0)));
    }
    // Runs even after a failed check has left the test early, so the fixed date is dropped in that
    // case too.
    void cleanup() { Horloge::Fixe(QDateTime()); }

    // The kitchen screens: two titles, no persons, no period.
    void sansPersonnesNiPeriode()
    {
        // Replaces the October date from init. It has to come before the wizard is built and
        // prepared, as the month is preselected from the clock.
        Horloge::Fixe(QDateTime(QDate(2017, 7, 4), QTime(9, 0)));
        TFrmPrintWizard w;
        Prepare(w);
        w.ChargeDonnees(Donnees());
        TDemandeur cuisine, autre;
        w.Prepare(Requete(&cuisine, 0, 0, {"Fiche de préparation", "Détail des commandes"}, {false, false}));
        QCOMPARE(w.PageActive(), int(TFrmPrintWizard::wpListeRapport));
        // isHidden is used rather than isVisible because the window isn't shown yet: isVisible
        // would be false for every child, whatever the wizard had decided.
        QVERIFY(w.btnPrecedent->isHidden());
        QVERIFY(!w.PageActivee(TFrmPrintWizard::wpWho));
        QVERIFY(!w.PageActivee(TFrmPrintWizard::wpDate));
        // With neither persons nor period page, the documents page is also the last one, so
        // printing is offered there and Next is not.
        QVERIFY(w.btnImprimer->isEnabled());
        QVERIFY(!w.btnSuivant->isEnabled());
        QCOMPARE(w.cmbMois->currentIndex(), -1); // July: no month
        // The second document is picked so that the index 1 checked below comes from the click and
        // not from a default of 0.
        w.BoutonsDocuments().at(1)->click();
        // The visibility checks further down only mean something once the window has been shown.
        w.show();
        w.btnImprimer->click();
        QVERIFY(m_avertissements.isEmpty());
        // No event loop runs between the click and this check, so the result must reach the
        // requester directly; a queued delivery would still be pending here.
        QCOMPARE(cuisine.Recus.size(), 1);
        QCOMPARE(autre.Recus.size(), 0); // to the requester only
        const TPrintWizardResult r = cuisine.Recus.first();
        QCOMPARE(r.Msg, MSG_RESULTAT_IMPRESSION);
        QCOMPARE(r.DocumentIndex, 1);
        QVERIFY(r.Pupils.isEmpty() && r.Classes.isEmpty());
        QVERIFY(!r.PeriodStart.isValid() && !r.PeriodEnd.isValid());
        QVERIFY(r.Periode().EstVide());
        QVERIFY(w.isVisible()); // stays open for the next document
        w.btnAnnuler->click();
        QVERIFY(!w.isVisible());
    }

    // Each person choice and each period choice, and what reaches the screen.
    void choix_data()
    {
        QTest::addColumn<QString>("personne");
        QTest::addColumn<QString>("periode");
        QTest::addColumn<int>("document");
        QTest::addColumn<QList<int>>("eleves");
        QTest::addColumn<QStringList>("classes");
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        // Months from January on belong to the calendar year after the school year's start: with
        // 2016, January gives 2017.
        QTest::newRow("élève courant, janvier") << "eleve" << "janvier" << 1 << QList<int>{12} << QStringList{}
                                               << QDate(2017, 1, 1) << QDate(2017, 1, 31);
        QTest::newRow("classe courante, octobre") << "classe" << "mois" << 1 << QList<int>{} << QStringList{"2B"}
                                                 << QDate(2016, 10, 1) << QDate(2016, 10, 31);
        // The two ticked pupils come back in loading order, 11 then 13, although ZOLA sorts after
        // ALPHA.
        QTest::newRow("élèves cochés, période") << "eleves" << "periode" << 2 << QList<int>{11, 13} << QStringList{}
                                               << QDate(2016, 10, 1) << QDate(2016, 10, 31);
        // Class codes follow the list on screen, which is sorted by site: Annexe (2B) comes before
        // Centre (1A), the reverse of the loading order. The school year 2016 runs from 1
        // September 2016 to 30 June 2017.
        QTest::newRow("classes cochées, année") << "classes" << "annee" << 2 << QList<int>{} << QStringList{"2B", "1A"}
                                               << QDate(2016, 9, 1) << QDate(2017, 6, 30);
        // The badge needs no period and its date page is disabled, yet the month set in the box
        // still arrives in the result. A requester can't take the presence of dates as a sign that
        // the document uses them.
        QTest::newRow("sans période: février") << "eleve" << "fevrier" << 0 << QList<int>{12} << QStringList{}
                                              << QDate(2017, 2, 1) << QDate(2017, 2, 28);
    }
    void choix()
    {
        QFETCH(QString, personne);
        QFETCH(QString, periode);
        QFETCH(int, document);
        QFETCH(QList<int>, eleves);
        QFETCH(QStringList, classes);
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        TFrmPrintWizard w;
        Prepare(w);
        w.ChargeDonnees(Donnees());
        TDemandeur fiche;
        w.Prepare(Requete(&fiche, 1, 1, TitresFiche, BesoinsFiche));
        QCOMPARE(w.lblEleve->text(), QStringLiteral("BRAVO Tom"));
        QCOMPARE(w.lblClasse->text(), QStringLiteral("2 B"));
        QVERIFY(w.RbEleve->isChecked());
        QCOMPARE(w.cmbMois->currentText(), QStringLiteral("Octobre"));
        w.BoutonsDocuments().at(document)->click();
        // The date page follows the selected document, not just the request: it is switched on or
        // off as the document button is clicked.
        QCOMPARE(w.PageActivee(TFrmPrintWizard::wpDate), document > 0);
        w.btnSuivant->click();
        QCOMPARE(w.PageActive(), int(TFrmPrintWizard::wpWho));
        // Whichever page is last offers Print. For document 0 that is the persons page; for the
        // others Next leads on to the dates.
        QCOMPARE(w.btnSuivant->isEnabled(), document > 0);
        QCOMPARE(w.btnImprimer->isEnabled(), document == 0);
        // The documents page comes before: the way back is offered.
        QVERIFY(!w.btnPrecedent->isHidden());
        // The value "eleve" has no branch, since the current pupil is already checked after
        // Prepare.
        if (personne == "classe")
            w.rbClasse->click();
        else if (personne == "eleves") {
            w.rbEleves->click();
            QVERIFY(!w.LstEleve->isHidden() && w.LstClasse->isHidden());
            w.LstEleve->topLevelItem(0)->setCheckState(0, Qt::Checked);
            w.LstEleve->topLevelItem(2)->setCheckState(0, Qt::Checked);
        } else if (personne == "classes") {
            w.rbClasses->click();
            QVERIFY(w.LstEleve->isHidden() && !w.LstClasse->isHidden());
            QCOMPARE(w.LstClasse->topLevelItem(0)->text(1), QStringLiteral("Annexe")); // sorted by site
            // Ticks the whole list being shown, here both classes.
            w.btnToutSelectionner->click();
        }
        if (document > 0) {
            w.btnSuivant->click();
            QCOMPARE(w.PageActive(), int(TFrmPrintWizard::wpDate));
            QVERIFY(w.btnImprimer->isEnabled());
        }
        // The value "mois" has no branch and keeps the preselected October. The box starts at
        // September = 0, so January is 4 and February 5.
        if (periode == "janvier")
            w.cmbMois->setCurrentIndex(4);
        else if (periode == "fevrier")
            w.cmbMois->setCurrentIndex(5);
        else if (periode == "periode") {
            w.rbPeriode->click();
            QVERIFY(w.dtDebut->isEnabled() && !w.cmbMois->isEnabled());
            w.dtDebut->setDate(QDate(2016, 10, 1));
            w.dtFin->setDate(QDate(2016, 10, 31));
        } else if (periode == "annee") {
            w.rbAnnee->click();
            QVERIFY(!w.dtDebut->isEnabled() && !w.cmbMois->isEnabled());
        }
        // Called directly to test its return value: true once the result is delivered, false when
        // a choice is refused.
        QVERIFY(w.KWizard1FinishButtonClick());
        QCOMPARE(fiche.Recus.size(), 1);
        const TPrintWizardResult r = fiche.Recus.first();
        QCOMPARE(r.DocumentIndex, document);
        QCOMPARE(r.Pupils, eleves);
        QCOMPARE(r.Classes, classes);
        QCOMPARE(r.PeriodStart, debut);
        QCOMPARE(r.PeriodEnd, fin);
    }

    // The pickers hold dates only and a period covers its last day to the end.
    void periodeJoursEntiers()
    {
        TFrmPrintWizard w;
        Prepare(w);
        w.ChargeDonnees(Donnees());
        TDemandeur fiche;
        w.Prepare(Requete(&fiche, 1, 1, TitresFiche, BesoinsFiche));
        QCOMPARE(w.dtDebut->displayFormat(), QStringLiteral("dd/MM/yyyy"));
        w.rbPeriode->click();
        w.dtDebut->setDate(QDate(2016, 10, 1));
        w.dtFin->setDate(QDate(2016, 10, 31));
        QVERIFY(w.KWizard1FinishButtonClick());
        // Periode turns the two inclusive dates of the result into a range of whole days. The
        // checks below probe both edges, one second outside the start and exactly at the midnight
        // that ends it.
        const TPeriodeJours p = fiche.Recus.first().Periode();
        QVERIFY(p.Contient(QDateTime(QDate(2016, 10, 1), QTime(0, 0))));
        QVERIFY(p.Contient(QDateTime(QDate(2016, 10, 31), QTime(23, 59, 59))));
        QVERIFY(p.Contient(QDate(2016, 10, 31)));
        QVERIFY(!p.Contient(QDateTime(QDate(2016, 11, 1), QTime(0, 0))));
        QVERIFY(!p.Contient(QDateTime(QDate(2016, 9, 30), QTime(23, 59, 59))));
        // The exclusive end is midnight after the last day: 31 October gives 1 November 00:00.
        // Comparing with < against it keeps 23:59:59 inside.
        QCOMPARE(p.FinExclue(), QDateTime(QDate(2016, 11, 1), QTime(0, 0)));
    }

    void refus_data()
    {
        QTest::addColumn<int>("mois");
        QTest::addColumn<bool>("cocheEleves");
        QTest::addColumn<QString>("message");
        // The current pupil is a valid choice here, so the missing month is the sole reason to
        // refuse. In the next row October is preselected and only the pupil list is at fault.
        QTest::newRow("juillet sans mois") << 7 << false << "Veuillez sélectionner un mois dans la liste déroulante";
        QTest::newRow("aucun élève coché") << 10 << true << "Aucun élève n'a été sélectionné !";
    }
    void refus()
    {
        QFETCH(int, mois);
        QFETCH(bool, cocheEleves);
        QFETCH(QString, message);
        // Places the month inside school year 2016: 10 gives October 2016, 7 gives July 2017.
        Horloge::Fixe(QDateTime(QDate(mois >= 9 ? 2016 : 2017, mois, 4), QTime(9, 0)));
        TFrmPrintWizard w;
        Prepare(w);
        w.ChargeDonnees(Donnees());
        TDemandeur fiche;
        w.Prepare(Requete(&fiche, 1, 1, TitresFiche, BesoinsFiche));
        w.BoutonsDocuments().at(1)->click();
        if (cocheEleves)
            w.rbEleves->click();
        QVERIFY(!w.KWizard1FinishButtonClick());
        // Comparing the whole list also proves that a single message was issued.
        QCOMPARE(m_avertissements, QStringList{message});
        QVERIFY(fiche.Recus.isEmpty());
        // The choices stay as they were.
        QCOMPARE(w.rbEleves->isChecked(), cocheEleves);
        QVERIFY(w.BoutonsDocuments().at(1)->isChecked());
    }

    // No current pupil: the first choice is disabled and the current class is offered.
    void sansEleveCourant()
    {
        TFrmPrintWizard w;
        Prepare(w);
        // Only the pupil is missing; class 2B is still current, which is why the class choice
        // takes over.
        w.ChargeDonnees(Donnees(false));
        TDemandeur fiche;
        w.Prepare(Requete(&fiche, 1, 1, TitresFiche, BesoinsFiche));
        QVERIFY(!w.RbEleve->isEnabled());
        QVERIFY(w.rbClasse->isChecked());
        QCOMPARE(w.lblEleve->text(), QString());
    }

    // A request without documents starts on the persons page, with no way back.
    void personsPageFirst()
    {
        TFrmPrintWizard w;
        Prepare(w);
        w.ChargeDonnees(Donnees());
        TDemandeur fiche;
        w.Prepare(Requete(&fiche, 1, 1, {}, {}));
        QCOMPARE(w.PageActive(), int(TFrmPrintWizard::wpWho));
        QVERIFY(w.btnPrecedent->isHidden());
        // With no document to ask for a period, the request's own period page setting decides, so
        // Next stays available.
        QVERIFY(w.btnSuivant->isEnabled());
        w.btnSuivant->click();
        QCOMPARE(w.PageActive(), int(TFrmPrintWizard::wpDate));
        QVERIFY(!w.btnPrecedent->isHidden());
    }

    // The choice of the previous request stays; when it can no longer be made
    // (no current pupil, or class, now), the first possible one is checked.
    void choiceThatCannotBeMadeAnyMore_data()
    {
        // avant is the choice clicked during the first request, eleve and classe are the current
        // values set before the second, and apres is the choice expected to be checked after it.
        QTest::addColumn<QString>("avant");
        QTest::addColumn<int>("eleve");
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("apres");
        QTest::newRow("pupil gone, class left") << "eleve" << -1 << "2B" << "classe";
        // The fallback goes through the choices in order: pupil, class, pupils, classes. The list
        // choices need nothing current, so the third is the first one left.
        QTest::newRow("pupil and class gone") << "eleve" << -1 << "" << "eleves";
        // The fallback restarts from the top rather than moving down from the lost choice: pupil
        // 12 is available, so the pupil is checked.
        QTest::newRow("class gone") << "classe" << 12 << "" << "eleve";
        QTest::newRow("list choice stays") << "classes" << -1 << "" << "classes";
        // The choice stays but its value is refreshed: the result must hold 11, not the 12 of the
        // first request.
        QTest::newRow("current pupil stays") << "eleve" << 11 << "1A" << "eleve";
    }

    void choiceThatCannotBeMadeAnyMore()
    {
        QFETCH(QString, avant);
        QFETCH(int, eleve);
        QFETCH(QString, classe);
        QFETCH(QString, apres);
        TFrmPrintWizard w;
        Prepare(w);
        w.ChargeDonnees(Donnees());
        TDemandeur fiche;
        const QMap<QString, QRadioButton *> choix{
            {"eleve", w.RbEleve}, {"classe", w.rbClasse}, {"eleves", w.rbEleves}, {"classes", w.rbClasses}};
        w.Prepare(Requete(&fiche, 1, 0, TitresFiche, BesoinsFiche));
        choix[avant]->click();
        // The current values change between two requests on the same wizard; the second Prepare
        // then decides whether the old choice still holds.
        w.FixeCourants(eleve, classe);
        w.Prepare(Requete(&fiche, 1, 0, TitresFiche, BesoinsFiche));
        QVERIFY2(choix[apres]->isChecked(), qPrintable(apres));
        QVERIFY(choix[apres]->isEnabled());
        // Without ticks, the two list choices would be refused at the finish.
        w.btnToutSelectionner->click(); // checks the list shown, if any
        QVERIFY(w.KWizard1FinishButtonClick());
        QVERIFY(m_avertissements.isEmpty());
        const TPrintWizardResult r = fiche.Recus.last();
        // Pupils are expected in loading order and classes in site order, as the lists show them.
        const QMap<QString, QPair<QList<int>, QStringList>> attendu{
            {"eleve", {{eleve}, {}}},
            {"classe", {{}, {classe}}},
            {"eleves", {{11, 12, 13}, {}}},
            {"classes", {{}, {"2B", "1A"}}}};
        QCOMPARE(r.Pupils, attendu[apres].first);
        QCOMPARE(r.Classes, attendu[apres].second);
    }

    // Without a test's recorder, a refusal goes through the program's warning
    // dialog.
    void warningThroughTheProgramsDialog()
    {
        QList<int> genres;
        QStringList textes;
        // The hook answers each program dialog in place of a user, noting its kind and text before
        // rejecting it. No recorder is installed on the wizard in this test, so the refusal takes
        // the normal dialog route.
        DialogHelpers::FixeAutomate([&](TTaskDialog &d) {
            genres << d.Kind();
            textes << d.Content() + d.Instruction();
            d.reject();
        });
        // A box of another kind would wait for a user: it is closed and fails the test.
        bool autreBoite = false;
        // A modal dialog runs its own event loop, in which this timer keeps firing, so it can
        // close a box that would otherwise block the test.
        QTimer garde;
        QObject::connect(&garde, &QTimer::timeout, [&] {
            if (QWidget *m = QApplication::activeModalWidget(); m && !qobject_cast<TTaskDialog *>(m)) {
                autreBoite = true;
                m->close();
            }
        });
        garde.start(100);
        TFrmPrintWizard w;
        w.ChargeDonnees(Donnees());
        TDemandeur fiche;
        w.Prepare(Requete(&fiche, 1, 1, TitresFiche, BesoinsFiche));
        w.rbEleves->click();
        QVERIFY(!w.KWizard1FinishButtonClick());
        // The hook refers to local variables, so it is replaced before they go out of scope and
        // ahead of the checks below, which may return early.
        DialogHelpers::FixeAutomate({});
        QVERIFY(!autreBoite);
        QCOMPARE(genres, QList<int>{tdkWarning});
        QVERIFY2(textes.first().contains(QStringLiteral("Aucun élève n'a été sélectionné !")), qPrintable(textes.first()));
    }

    void headerPicture()
    {
        // Declared before the wizard so that the resources exist while its constructor runs and,
        // locals being destroyed in reverse order, until after it is gone.
        TDataRessources images;
        TFrmPrintWizard w;
        QVERIFY(!w.imgEntete->pixmap().isNull());
        QCOMPARE(w.imgEntete->pixmap().size(), QSize(48, 48));
        QVERIFY(w.isAncestorOf(w.imgEntete));
    }

    // The list shown takes the height of the page, the other one being hidden.
    void listTakesThePageHeight_data()
    {
        QTest::addColumn<bool>("classes");
        QTest::newRow("pupils") << false;
        QTest::newRow("classes") << true;
    }

    void listTakesThePageHeight()
    {
        QFETCH(bool, classes);
        TFrmPrintWizard w;
        Prepare(w);
        w.ChargeDonnees(Donnees());
        TDemandeur fiche;
        // With no titles the wizard opens straight on the persons page, where the lists are.
        w.Prepare(Requete(&fiche, 1, 1, {}, {}));
        w.resize(620, 480);
        w.show();
        (classes ? w.rbClasses : w.rbEleves)->click();
        QTreeWidget *liste = classes ? w.LstClasse : w.LstEleve;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Layout and showing are settled by events, hence a check that retries instead of a single
        // one.
        QTRY_VERIFY(liste->isVisible());
        // The list's geometry is relative to its parent, so its bottom edge can be compared
        // directly with the page height.
        QWidget *page = liste->parentWidget();
        // Below the list: only the page's margin.
        QVERIFY2(page->height() - liste->geometry().bottom() < 30,
                 qPrintable(QStringLiteral("list ends at %1 of %2").arg(liste->geometry().bottom()).arg(page->height())));
        w.hide();
    }

    // The ticket screen: persons but documents without a period; a second request
    // replaces the document buttons.
    void requeteSuivante()
    {
        TFrmPrintWizard w;
        Prepare(w);
        w.ChargeDonnees(Donnees());
        TDemandeur fiche, tickets;
        w.Prepare(Requete(&fiche, 1, 1, TitresFiche, BesoinsFiche));
        // The first request is left unfinished. The second must replace its three buttons, its
        // period needs and its requester on the same wizard.
        w.Prepare(Requete(&tickets, 1, 1, {"Récapitulatif des tickets pour les parents", "Récapitulatif des tickets disponibles par classe"},
                          {false, false}));
        // Two buttons, not five: the earlier ones are removed, not added to.
        QCOMPARE(w.BoutonsDocuments().size(), 2);
        QVERIFY(!w.PageActivee(TFrmPrintWizard::wpDate));
        w.btnSuivant->click();
        QVERIFY(w.btnImprimer->isEnabled());
        QVERIFY(w.KWizard1FinishButtonClick());
        QCOMPARE(tickets.Recus.size(), 1);
        QVERIFY(fiche.Recus.isEmpty());
    }
};

// Supplies main with a QApplication, which the widgets need. The .moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_Frm_PrintWizard)
#include "tst_Frm_PrintWizard.moc"
