// The statistics screen offscreen on the two-year fixture school (2024 loaded,
// 2025 current) with the clock on 12 March 2025: showing and page changes, the
// options that rebuild the unpaid list, exports, prints read back from PDF,
// both carry-over buttons, and the screen hosted from its ribbon command.
#include "FixtureRecapitulatif.h"
#include "TestDatabase.h"

#include "app/finance/Frm_Recapitulatif.h"
#include "app/reports/Rapport.h"
#include "core/reports/RapportPolices.h"
#include "app/shell/CommandesRuban.h"
#include "app/shell/EcransProgramme.h"
#include "app/shell/Main.h"
#include "app/shell/Ribbon.h"
#include "app/ui/DialogHelpers.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Horloge.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace FixtureRecapitulatif;

namespace {
// "NOM Prénom|classe|amount[|account|holder]" per row, and the checked marks.
QStringList lignes(const QTreeWidget *g)
{
    QStringList l;
    for (int i = 0; i < g->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *it = g->topLevelItem(i);
        QStringList c;
        for (int k = 0; k < g->columnCount(); ++k)
            c << it->text(k);
        l << c.join(QLatin1Char('|'));
    }
    return l;
}

int coches(const QTreeWidget *g)
{
    int n = 0;
    for (int i = 0; i < g->topLevelItemCount(); ++i)
        n += g->topLevelItem(i)->checkState(0) == Qt::Checked;
    return n;
}

QString textePdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int compte(TestDatabase &db, const char *sql) { return db.Scalar(QString::fromLatin1(sql)).toInt(); }

// Answers every task dialog with its first button (Oui, Ok) or its second,
// and keeps what they said.
struct Dialogues
{
    bool oui = true;
    QStringList vus;
    Dialogues()
    {
        DialogHelpers::FixeAutomate([this](TTaskDialog &d) {
            vus << d.Content();
            d.ClickButton(oui || d.ButtonCaptions().size() < 2 ? kPremierBouton : kPremierBouton + 1);
        });
    }
    ~Dialogues() { DialogHelpers::FixeAutomate({}); }
};

struct Ecole
{
    explicit Ecole(int annee = ANNEE)
    {
        Ecrit(db);
        ChargeAnnee(GlobalVar(), db, annee);
    }
    ~Ecole() { GlobalVar() = TGlobalVar{}; }
    TestDatabase db;
    TestInteraction ui;
};

// The screen as the main window hosts it: shown, then activated.
struct Ecran
{
    TFrmRecapitulatif f;
    QStringList rapports; // PDF text of every list printed
    QString dossier;
    explicit Ecran(const QString &d) : dossier(d)
    {
        f.MontreRapport = [this](TRapport &r) {
            const QString pdf = dossier + QStringLiteral("/liste%1.pdf").arg(rapports.size());
            QCOMPARE(r.ExportePdf(pdf), QString());
            rapports << textePdf(pdf);
        };
        f.resize(1000, 700);
        f.show();
        f.FormActivate();
    }
};
} // namespace

class TestFrmRecapitulatif : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dossier;

private slots:
    void init() { Horloge::Fixe(QDateTime(QDate(2025, 3, 12), QTime(10, 0))); }
    void cleanup()
    {
        Horloge::Fixe(QDateTime());
        GlobalVar() = TGlobalVar{};
    }

    // Showing: the unpaid page with today's month chosen in both boxes, the
    // list of March built once, the carry-over groups shown (2024 loaded, 2025
    // current), the built-in care services put back into their slots.
    void showing()
    {
        Ecole e;
        TParametreService change = SERVICES_DEFAUT[1];
        change.PrixJour = 99;
        GlobalVar().Presences->FixeParametreService(1, change);
        Ecran s(m_dossier.path());
        TFrmRecapitulatif &f = s.f;
        QCOMPARE(GlobalVar().Presences->DonneParametreService(1).PrixJour, SERVICES_DEFAUT[1].PrixJour);
        QCOMPARE(f.AdvOfficePager1->currentWidget(), f.TabImpaye);
        QCOMPARE(f.AdvOfficePager1->count(), 2);
        QCOMPARE(f.cmbMois->count(), 10);
        QCOMPARE(f.cmbMois->currentText(), QStringLiteral("Mars"));
        QCOMPARE(f.cmbJusquauMois->currentText(), QStringLiteral("1er mars"));
        QVERIFY(f.cmbMois->isEnabled());
        QVERIFY(!f.cmbJusquauMois->isEnabled());
        QVERIFY(f.ImpayesAffiches);
        QCOMPARE(lignes(f.DCTreeGrid2), QStringList{QStringLiteral("DUPONT Marie|P1 A|14,00")});
        QCOMPARE(f.lblTotaalEleve->text(), QStringLiteral("1"));
        QCOMPARE(f.lblMontantImpaye->text(), QStringLiteral("14,00"));
        QVERIFY(f.AdvGroupBox13->isVisible());
        QVERIFY(!f.grpTransfert->isHidden());
        // Built once: going back to the page keeps the list as it is.
        f.DCTreeGrid2->clear();
        f.AdvOfficePager1->setCurrentWidget(f.TabBalancePositive);
        f.AdvOfficePager1->setCurrentWidget(f.TabImpaye);
        QCOMPARE(f.DCTreeGrid2->topLevelItemCount(), 0);
    }

    // In July no month is chosen, so "le mois de" lists nobody.
    void july()
    {
        Horloge::Fixe(QDateTime(QDate(2025, 7, 3), QTime(9, 0)));
        Ecole e;
        Ecran s(m_dossier.path());
        QCOMPARE(s.f.cmbMois->currentIndex(), -1);
        QCOMPARE(s.f.cmbJusquauMois->currentIndex(), -1);
        QCOMPARE(s.f.DCTreeGrid2->topLevelItemCount(), 0);
        QCOMPARE(s.f.lblTotaalEleve->text(), QStringLiteral("0"));
        QCOMPARE(s.f.lblMontantImpaye->text(), QStringLiteral("0,00"));
    }

    // Every option rebuilds the list at once; the radio buttons enable the month boxes.
    void optionsRebuildTheList()
    {
        Ecole e;
        Ecran s(m_dossier.path());
        TFrmRecapitulatif &f = s.f;
        f.rbAnnuel->click();
        QVERIFY(!f.cmbMois->isEnabled() && !f.cmbJusquauMois->isEnabled());
        QCOMPARE(lignes(f.DCTreeGrid2), (QStringList{QStringLiteral("MARTIN Lucas|M3 |30,00"),
                                                     QStringLiteral("DUPONT Marie|P1 A|34,00"),
                                                     QStringLiteral("VAN;DAM Léa|P2 B|8,00")}));
        QCOMPARE(f.lblMontantImpaye->text(), QStringLiteral("72,00"));
        f.cbServices->click();
        QCOMPARE(f.lblTotaalEleve->text(), QStringLiteral("4"));
        QCOMPARE(f.lblMontantImpaye->text(), QStringLiteral("58,00"));
        f.cbServices->click();
        f.rbjusquauMois->click();
        QVERIFY(!f.cmbMois->isEnabled() && f.cmbJusquauMois->isEnabled());
        QCOMPARE(f.lblMontantImpaye->text(), QStringLiteral("58,00")); // before 1 March
        f.cmbJusquauMois->setCurrentIndex(2);
        f.cmbMoisChange();
        QCOMPARE(f.lblMontantImpaye->text(), QStringLiteral("48,00")); // before 1 November
        f.RadioButton2->click();
        f.cmbMois->setCurrentIndex(1);
        f.cmbMoisChange();
        QCOMPARE(lignes(f.DCTreeGrid2), (QStringList{QStringLiteral("MARTIN Lucas|M3 |20,00"),
                                                     QStringLiteral("DUPONT Marie|P1 A|20,00")}));
        f.btnSelectAll->click();
        QCOMPARE(coches(f.DCTreeGrid2), 2);
        f.btnSelectNone->click();
        QCOMPARE(coches(f.DCTreeGrid2), 0);
    }

    // Shown each time its page is.
    void positivePage()
    {
        Ecole e;
        Ecran s(m_dossier.path());
        TFrmRecapitulatif &f = s.f;
        f.AdvOfficePager1->setCurrentWidget(f.TabBalancePositive);
        QCOMPARE(lignes(f.DCTreeGrid6),
                 (QStringList{QStringLiteral("ROBERT Hugo|P1 B|15,00|BE71 0961 2345 6769|Robert Hélène"),
                              QStringLiteral("LAMBERT Noé|P2 A|12,00|BE32 1234 5678 9002|Lambert Marc"),
                              QStringLiteral("BERNARD Chloé|P3 B|33,00|BE68 5390 0754 7034|Bernard Sophie")}));
        QCOMPARE(f.lblTotalElevePositif->text(), QStringLiteral("3"));
        QCOMPARE(f.lblMontantRembourse->text(), QStringLiteral("60,00"));
        f.SpeedButton2->click();
        QCOMPARE(coches(f.DCTreeGrid6), 3);
        f.SpeedButton3->click();
        QCOMPARE(coches(f.DCTreeGrid6), 0);
        // The parts checked on the unpaid page count here too.
        f.AdvOfficePager1->setCurrentWidget(f.TabImpaye);
        f.cbServices->setChecked(false);
        f.AdvOfficePager1->setCurrentWidget(f.TabBalancePositive);
        QCOMPARE(f.lblMontantRembourse->text(), QStringLiteral("42,00"));
    }

    // The export writes the list shown and says so only once the file is whole;
    // a destination that cannot be written is named in the error.
    void exports()
    {
        Ecole e;
        Ecran s(m_dossier.path());
        TFrmRecapitulatif &f = s.f;
        QString destination = e.db.Dossier() + QStringLiteral("/mars.csv");
        f.DemandeFichierExport = [&destination] { return destination; };
        f.SpeedButton1->click();
        QCOMPARE(e.ui.Messages, QStringList{QStringLiteral("L'exportation des informations est terminée.")});
        QFile fichier(destination);
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        const QList<QByteArray> l = fichier.readAll().split('\n');
        QCOMPARE(l.size(), 3);
        QCOMPARE(l[1], QByteArray("24-002-3;DUPONT;Marie;P1;14,00;Dupont;Anne;Rue de l\x92" "Euro 12 \x80 \x96 bte 1;4000;"
                                  "Li\xE8ge\r"));

        e.ui.Messages.clear();
        destination = e.db.Dossier();
        f.AdvOfficePager1->setCurrentWidget(f.TabBalancePositive);
        f.SpeedButton4->click();
        QCOMPARE(e.ui.Messages.size(), 1);
        QVERIFY2(e.ui.Messages[0].contains(QDir::toNativeSeparators(destination)), qPrintable(e.ui.Messages[0]));

        // No file chosen: nothing written, nothing said.
        e.ui.Messages.clear();
        destination.clear();
        f.SpeedButton4->click();
        QVERIFY(e.ui.Messages.isEmpty());
    }

    // The print command prints the page shown, with its title and subtitle.
    void prints_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("sousTitre");
        QTest::addColumn<QStringList>("lignesAttendues");
        QTest::newRow("mars") << "mars" << "Liste des services et frais impayés" << "Relevé du mois de mars"
                              << QStringList{"DUPONT Marie", "P1 A", "14,00"};
        QTest::newRow("année frais") << "annee-frais" << "Liste des frais impayés" << "Relevé annuel"
                                     << QStringList{"ROBERT Hugo", "P1 B", "10,00", "VAN;DAM Léa", "8,00"};
        QTest::newRow("jusqu'au services") << "jusquau-services" << "Liste des services impayés" << "services"
                                           << QStringList{"MARTIN Lucas", "10,00"};
        QTest::newRow("positives") << "positives" << "Liste des balances positives" << ""
                                   << QStringList{"BERNARD Chloé", "33,00", "BE68 5390 0754 7034", "Bernard Sophie"};
    }
    void prints()
    {
        QFETCH(QString, option);
        QFETCH(QString, titre);
        QFETCH(QString, sousTitre);
        QFETCH(QStringList, lignesAttendues);
        Ecole e;
        Ecran s(m_dossier.path());
        TFrmRecapitulatif &f = s.f;
        if (option == QLatin1String("annee-frais")) {
            f.cbServices->click();
            f.rbAnnuel->click();
        } else if (option == QLatin1String("jusquau-services")) {
            f.cbFrais->click();
            f.rbjusquauMois->click();
        } else if (option == QLatin1String("positives")) {
            f.AdvOfficePager1->setCurrentWidget(f.TabBalancePositive);
        }
        f.MsgImprimer();
        QCOMPARE(s.rapports.size(), 1);
        const QString t = s.rapports[0];
        const QStringList texte = t.split(QLatin1Char('\n'));
        QVERIFY2(texte.value(0).trimmed().startsWith(titre), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("École Saint-Joseph (Centre)")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("Annee Scolaire 2024-2025")));
        if (!sousTitre.isEmpty())
            QVERIFY2(t.contains(QRegularExpression(QStringLiteral("^\\s*") + QRegularExpression::escape(sousTitre)
                                                   + QStringLiteral("\\s*$"),
                                                   QRegularExpression::MultilineOption)),
                     qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("Nom de l'élève")));
        for (const QString &l : lignesAttendues)
            QVERIFY2(t.contains(l), qPrintable(l + QStringLiteral(" in\n") + t));
        QVERIFY2(t.contains(QRegularExpression(QRegularExpression::escape(titre) + QStringLiteral("\\s+12/03/2025 10:00:00"))),
                 qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("Page 1 / 1")));
    }

    // The list as its template lays it out: the title at the left, the school
    // and the school year right-aligned one under the other, the subtitle under
    // the gradient rule, headings and cells centred in silver frames, the footer
    // on a light grey band.
    void listTemplate()
    {
        Ecole e;
        Ecran s(m_dossier.path());
        Rapport::TPagePosee page;
        QStringList inconnus{QStringLiteral("(rien imprimé)")};
        s.f.MontreRapport = [&](TRapport &r) {
            const Rapport::TDocumentPose &d = r.Prepare();
            page = d.Pages.at(0);
            inconnus = d.NomsInconnus;
        };
        s.f.MsgImprimer();
        // Every name of the template is given a value.
        QCOMPARE(inconnus, QStringList());
        auto texte = [&page](const QString &t) -> const Rapport::TElement * {
            for (const Rapport::TElement &el : page.Elements)
                if (el.Type == Rapport::TTypeElement::Texte && el.Texte == t && !el.Lignes.isEmpty())
                    return &el;
            return nullptr;
        };
        auto cadre = [&page](const Rapport::TElement *t) -> const Rapport::TElement * {
            for (const Rapport::TElement &el : page.Elements)
                if (el.Type == Rapport::TTypeElement::Rectangle && el.Rect.contains(t->Rect.center()) && &el != t
                    && el.Rect.height() < 10)
                    return &el;
            return nullptr;
        };
        // Left and right ends of a text's first line, in mm.
        auto gauche = [](const Rapport::TElement *t) { return t->Lignes.at(0).Origine.x(); };
        auto droite = [](const Rapport::TElement *t) {
            return t->Lignes.at(0).Origine.x()
                   + QFontMetricsF(t->Police).horizontalAdvance(t->Lignes.at(0).Texte) * 25.4 / Polices::PointsParPouce;
        };
        const auto *titre = texte(QStringLiteral("Liste des services et frais impayés"));
        const auto *ecole = texte(QStringLiteral("École Saint-Joseph (Centre)"));
        const auto *annee = texte(QStringLiteral("Annee Scolaire 2024-2025"));
        const auto *sousTitre = texte(QStringLiteral("Relevé du mois de mars"));
        const auto *entete = texte(QStringLiteral("Nom de l'élève"));
        const auto *cellule = texte(QStringLiteral("DUPONT Marie"));
        const auto *pied = texte(QStringLiteral("Page 1 / 1"));
        QVERIFY(titre && ecole && annee && sousTitre && entete && cellule && pied);
        QVERIFY(titre->Police.bold());
        QVERIFY(qAbs(gauche(titre) - 10) < 1);
        QVERIFY2(qAbs(droite(ecole) - 200) < 1 && qAbs(droite(annee) - 200) < 1,
                 qPrintable(QStringLiteral("%1 %2").arg(droite(ecole)).arg(droite(annee))));
        QVERIFY(annee->Rect.top() >= ecole->Rect.bottom() - 0.01);
        const Rapport::TElement *regle = nullptr;
        for (const Rapport::TElement &el : page.Elements)
            if (el.Type == Rapport::TTypeElement::Rectangle && el.Degrade.isValid())
                regle = &el;
        QVERIFY(regle);
        QCOMPARE(regle->Fond, QColor(0, 128, 255));
        QVERIFY(regle->Rect.top() >= annee->Rect.bottom() - 0.01);
        QVERIFY(sousTitre->Rect.top() >= regle->Rect.bottom());
        QVERIFY(sousTitre->Police.bold());
        QVERIFY(entete->Rect.top() >= sousTitre->Rect.bottom());
        QVERIFY(entete->Police.bold());
        QVERIFY(!cellule->Police.bold());
        for (const auto *c : {entete, cellule}) {
            const Rapport::TElement *f = cadre(c);
            QVERIFY(f);
            QCOMPARE(f->CouleurCadre, QColor(192, 192, 192));
            QVERIFY(!f->Fond.isValid());
            QVERIFY(qAbs((gauche(c) + droite(c)) / 2 - f->Rect.center().x()) < 0.5);
        }
        const Rapport::TElement *bande = cadre(pied);
        QVERIFY(bande && bande->Fond.isValid() && bande->Fond.lightness() > 200 && bande->Fond.saturation() == 0);
        QVERIFY(bande->Rect.contains(texte(QStringLiteral("Liste des services et frais impayés        12/03/2025 10:00:00"))->Rect.center()));
    }

    // Both buttons, after a confirmation: the lines are stored, the list is
    // built again from them, and a summary names the pupils passed over.
    void carryOverButtons()
    {
        Ecole e;
        Dialogues d;
        Ecran s(m_dossier.path());
        TFrmRecapitulatif &f = s.f;
        f.AdvOfficePager1->setCurrentWidget(f.TabBalancePositive);
        d.oui = false;
        f.btnEtape1->click();
        QCOMPARE(compte(e.db, "SELECT COUNT(*) FROM FRAIS_ELEVE WHERE FRAIS_ELEVE_ID > 1000"), 0);
        d.oui = true;
        d.vus.clear();
        f.btnEtape1->click();
        QCOMPARE(compte(e.db, "SELECT COUNT(*) FROM FRAIS_ELEVE WHERE FRAIS_ELEVE_ID > 1000"), 4);
        QCOMPARE(lignes(f.DCTreeGrid6),
                 QStringList{QStringLiteral("LAMBERT Noé|P2 A|12,00|BE32 1234 5678 9002|Lambert Marc")});
        QCOMPARE(d.vus.size(), 2);
        QVERIFY2(d.vus[1].contains(QStringLiteral("2 élève(s) transféré(s)")) && d.vus[1].contains(QStringLiteral("1 élève(s) absent(s)")),
                 qPrintable(d.vus[1]));

        f.AdvOfficePager1->setCurrentWidget(f.TabImpaye);
        f.rbAnnuel->click();
        f.AdvGlowButton1->click();
        QCOMPARE(compte(e.db, "SELECT COUNT(*) FROM FRAIS_ELEVE WHERE FRAIS_ELEVE_ID > 1000 AND REMARQUE STARTING WITH 'Report'"),
                 4);
        QCOMPARE(lignes(f.DCTreeGrid2), QStringList{QStringLiteral("MARTIN Lucas|M3 |30,00")});
        QVERIFY(e.ui.Messages.isEmpty());
    }

    // A refused line: the error is shown, the list shows what is stored.
    void carryOverFailure()
    {
        Ecole e;
        Dialogues d;
        BloqueLignes(e.db, VANDAM, ANNEE);
        Ecran s(m_dossier.path());
        TFrmRecapitulatif &f = s.f;
        f.rbAnnuel->click();
        f.AdvGlowButton1->click();
        QCOMPARE(e.ui.Messages.size(), 1);
        QVERIFY2(e.ui.Messages[0].contains(QStringLiteral("VAN;DAM Léa")), qPrintable(e.ui.Messages[0]));
        QCOMPARE(lignes(f.DCTreeGrid2), (QStringList{QStringLiteral("MARTIN Lucas|M3 |30,00"),
                                                     QStringLiteral("VAN;DAM Léa|P2 B|8,00")}));
    }

    // While the loaded year is the current one there is no next year to carry into.
    void groupsHiddenWhenTheLoadedYearIsCurrent()
    {
        Ecole e(COURANTE);
        Ecran s(m_dossier.path());
        QVERIFY(s.f.AdvGroupBox13->isHidden());
        QVERIFY(s.f.grpTransfert->isHidden());
    }

    // "Statistiques" hosts the screen and runs its activation, which builds
    // the unpaid list; the Print button then prints it.
    void hostedFromItsCommand()
    {
        Ecole e;
        GlobalVar() = TGlobalVar{};
        const QString conf = m_dossier.path() + QStringLiteral("/scolaro.conf");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dossier.path() + QStringLiteral("/utilisateur"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dossier.path() + QStringLiteral("/systeme"));
        qputenv("SCOLARO_CONF", QFile::encodeName(conf));
        {
            QSettings c(conf, QSettings::IniFormat);
            if (TestDatabase::ModeServeur()) {
                c.setValue(QStringLiteral("Base/Nom"), e.db.Chemin());
                QSettings u(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brelimar"),
                            QStringLiteral("Kalistra"));
                u.setValue(QStringLiteral("Serveur"), e.db.Hote());
            } else {
                c.setValue(QStringLiteral("Base/Fichier"), e.db.Chemin());
            }
            c.setValue(QStringLiteral("Base/Utilisateur"), TestDatabase::Utilisateur());
            c.setValue(QStringLiteral("Base/MotDePasse"), TestDatabase::MotDePasse());
        }
        EnregistreEcransProgramme();
        TDataModule1 module;
        TFrmMain w{module};
        w.resize(1100, 750);
        w.show();
        QCOMPARE(GlobalVar().AnneeScolaire, COURANTE);
        w.ChargeAnneeScolaire(ANNEE);
        QVERIFY(w.Ribbon->findChild<QToolButton *>(QStringLiteral("AdvGlowButton7"))->isEnabled());
        w.ExecuteCommande(QStringLiteral("AdvGlowButton7"));
        auto *f = qobject_cast<TFrmRecapitulatif *>(w.EcranCourant());
        QVERIFY(f);
        QCOMPARE(lignes(f->DCTreeGrid2), QStringList{QStringLiteral("DUPONT Marie|P1 A|14,00")});
        QVERIFY(!w.btnPrint->isHidden());
        QStringList imprimes;
        f->MontreRapport = [&imprimes](TRapport &r) { imprimes << r.Titre(); };
        w.btnPrint->click();
        QCOMPARE(imprimes, QStringList{QStringLiteral("Liste des services et frais impayés")});
        w.close();
        RetireEcran(QStringLiteral("AdvGlowButton7"));
    }
};

QTEST_MAIN(TestFrmRecapitulatif)
#include "tst_Frm_Recapitulatif.moc"
