// The main window on the small two-year school: the start-up loads the
// settings and the current school year, the year menu, a load that fails
// (the previous year stays loaded and shown), the pupil tree with its marks,
// selection messages, the search box, and adding and removing teachers.
#include "ElevesFixture.h"
#include "TestDatabase.h"

#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Frais.h"
#include "core/model/Classe_GroupeFrais.h"
#include "core/model/Classe_Paiement.h"
#include "core/model/Classe_Implantation.h"
#include "core/model/Classe_ActiviteEleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Classe_TarifGarderie.h"
#include "app/reports/Frm_PrintWizard.h"
#include "app/shell/ArbreEleves.h"
#include "app/shell/CommandesRuban.h"
#include "core/model/Kalistra_Global.h"
#include "app/shell/LiaisonAssistant.h"
#include "app/shell/Main.h"
#include "app/ui/DialogHelpers.h"
#include "app/pupilfile/Frm_AjoutProfesseur.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace ElevesFixture;

namespace {
QStringList g_journal;
// The pupils loaded when the probe screen last closed.
const TEleves *g_elevesALaFermeture = nullptr;

// A screen that notes the messages of the tree and writes its edit box on exit.
class TEcranSonde : public TFrmTravail
{
    Q_OBJECT
public:
    explicit TEcranSonde(QWidget *parent = nullptr) : TFrmTravail(parent)
    {
        auto *l = new QVBoxLayout(this);
        Champ = new QLineEdit(this);
        l->addWidget(Champ);
        Champ->installEventFilter(this);
    }
    QLineEdit *Champ;
    void MsgEleveChange() override
    {
        TEleve *e = GlobalVar().EleveCourant;
        g_journal << QStringLiteral("6029:") + (e ? e->DonneNomPrenom() : QStringLiteral("aucun"));
    }
    void MsgClasseChange() override
    {
        TClasse *c = GlobalVar().ClasseCourante;
        g_journal << QStringLiteral("6030:") + (c ? c->DonneLibelle() : QStringLiteral("aucune"));
    }

protected:
    void FormClose() override
    {
        TEleves *e = GlobalVar().Eleves.get();
        g_elevesALaFermeture = e;
        g_journal << QStringLiteral("fermeture:%1:%2").arg(Champ->property("ecrit").toString()).arg(e ? e->AnneeScolaire : 0);
    }
    bool eventFilter(QObject *o, QEvent *ev) override
    {
        if (o == Champ && ev->type() == QEvent::FocusOut)
            Champ->setProperty("ecrit", Champ->text());
        return TFrmTravail::eventFilter(o, ev);
    }
};

// The tree as "path" lines, a struck-off mark as " [1]".
QStringList arbre(QTreeWidget *t)
{
    QStringList l;
    for (QTreeWidgetItemIterator it(t); *it; ++it) {
        QString chemin = (*it)->text(0);
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            chemin = p->text(0) + QLatin1Char('/') + chemin;
        if (EtatNoeud(*it) == ETAT_RADIE)
            chemin += QStringLiteral(" [1]");
        l << chemin;
    }
    return l;
}

QTreeWidgetItem *noeud(QTreeWidget *t, const QString &texte)
{
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        if ((*it)->text(0) == texte)
            return *it;
    return nullptr;
}

void fixeParametre(TestDatabase &db, int numero, const QString &valeur)
{
    db.Exec(QStringLiteral("UPDATE OR INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (?, ?) "
                           "MATCHING (PARAMETRE_ID)"),
            {numero, valeur});
}

// Answers the next confirmations in turn; an unexpected one is refused and counted.
struct Reponses
{
    QList<bool> oui;
    QStringList questions;
    int inattendues = 0;
    Reponses()
    {
        DialogHelpers::FixeAutomate([this](TTaskDialog &d) {
            questions << d.Content() + d.Instruction();
            if (oui.isEmpty()) {
                ++inattendues;
                d.reject();
                return;
            }
            d.ClickButton(oui.takeFirst() ? kPremierBouton : kPremierBouton + 1);
        });
    }
    ~Reponses() { DialogHelpers::FixeAutomate({}); }
};

const QStringList kArbre2025{"Annexe", "Annexe/P1 A", "Annexe/P1 A/LEROY Emma", "Centre", "Centre/P1 A",
                             "Centre/P1 A/PETIT Jules", "Centre/P2 A", "Centre/P2 A/DUPONT Marie"};
} // namespace

class TestArbreEleves : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dossier;

    // The school, and the installation pointing at it.
    struct Ecole2
    {
        Ecole2(const QString &conf, bool unSeulSite = false)
        {
            EcoleDeDeuxAnnees(db);
            if (unSeulSite)
                db.Exec(QStringLiteral("DELETE FROM IMPLANTATION WHERE CODE_IMPLANTATION = 'B'"));
            fixeParametre(db, PARAM_ANNEE_SCOLAIRE, QStringLiteral("2025"));
            fixeParametre(db, PARAM_FILTRE_IMPORT, QStringLiteral("ECOLE"));
            PointeInstallation(db, conf);
        }
        TestDatabase db;
        TestInteraction ui;
    };

    // The window after its start-up, with a probe screen hosted by "Élèves".
    struct Fenetre
    {
        TDataModule1 module;
        TFrmMain w{module};
        std::unique_ptr<QObject> assistant;
        Fenetre()
        {
            assistant = CreePrintWizard(w);
            w.resize(1024, 768);
            w.show();
        }
        // Closing frees the shared collections before their connection goes.
        ~Fenetre() { w.close(); }
        TEcranSonde *ouvreSonde()
        {
            w.ExecuteCommande(QStringLiteral("AdvGlowButton2"));
            return static_cast<TEcranSonde *>(w.EcranCourant());
        }
    };

    QString conf() const { return m_dossier.path() + "/scolaro.conf"; }

private slots:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dossier.path() + "/utilisateur");
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dossier.path() + "/systeme");
        qputenv("SCOLARO_CONF", QFile::encodeName(conf()));
        EnregistreEcran<TEcranSonde>(QStringLiteral("AdvGlowButton2"));
    }

    void init()
    {
        for (auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings s(QSettings::NativeFormat, scope, QStringLiteral("Brelimar"), QStringLiteral("Kalistra"));
            s.clear();
        }
        GlobalVar() = TGlobalVar{};
        CrochetsDemarrage() = CrochetsStandard();
        g_journal.clear();
    }

    // The start-up reads the settings and loads the current school year into
    // the tree: two sites, so the classes without a site (P3 B, the teachers)
    // are left out; the year button names the year; no menu entry is checked.
    void startUpLoadsTheCurrentYear()
    {
        Ecole2 e(conf());
        Fenetre f;
        QVERIFY2(e.ui.Messages.isEmpty(), qPrintable(e.ui.Messages.join('\n')));
        QCOMPARE(GlobalVar().AnneeScolaire, 2025);
        QCOMPARE(GlobalVar().FiltreImport, QStringLiteral("ECOLE"));
        QVERIFY(GlobalVar().Parametres);
        QVERIFY(GlobalVar().TarifsGarderies);
        QCOMPARE(GlobalVar().Eleves->AnneeScolaire, 2025);
        QVERIFY(GlobalVar().Presences);
        QCOMPARE(GlobalVar().Presences->DateDebut, QDate(2025, 9, 1));
        QCOMPARE(GlobalVar().Presences->DateFin, QDate(2026, 6, 30));
        QCOMPARE(GlobalVar().Presences->Tarifs, GlobalVar().TarifsGarderies.get());
        QCOMPARE(GlobalVar().Eleves->Presences, GlobalVar().Presences.get());
        QVERIFY(GlobalVar().PresencesParticulieres);
        QVERIFY(GlobalVar().Activites);
        QCOMPARE(GlobalVar().Eleves->ActivitesEleves, GlobalVar().ActivitesEleves.get());
        QVERIFY(GlobalVar().ListeFrais && GlobalVar().Paiements && GlobalVar().GroupesFrais);
        QCOMPARE(GlobalVar().Eleves->ListeFrais, GlobalVar().ListeFrais.get());
        QCOMPARE(GlobalVar().Eleves->Paiements, GlobalVar().Paiements.get());
        QCOMPARE(f.w.btnAnneeScolaire->text(), QStringLiteral("Année scolaire 2025 - 2026"));
        QCOMPARE(arbre(f.w.tvEleve), kArbre2025);
        for (int a = 2015; a <= 2018; ++a)
            QVERIFY(!f.w.ActionAnnee(a)->isChecked());
        // Every pupil node points into the loaded pupils.
        for (QTreeWidgetItemIterator it(f.w.tvEleve); *it; ++it)
            if (TEleve *p = EleveDuNoeud(*it))
                QCOMPARE(GlobalVar().Eleves->TrouveEleve(p->ID), p);
    }

    // One site: every class at the top level, the teachers and P3 B included;
    // the two "P1 A" of the two site codes stay two classes.
    void oneSiteShowsEveryClass()
    {
        Ecole2 e(conf(), true);
        Fenetre f;
        QCOMPARE(arbre(f.w.tvEleve),
                 (QStringList{"P1 A", "P1 A/PETIT Jules", "P1 A", "P1 A/LEROY Emma", "P2 A", "P2 A/DUPONT Marie", "P3 B",
                              "P3 B/BERNARD Chloé", "PROFESSEURS ", "PROFESSEURS /ROUSSEAU Anne"}));
    }

    // The year menu: the field being edited is written and the screen closed
    // while the old year is still loaded; the chosen year is shown, its entry
    // checked, the current school year and the wizard follow.
    void yearMenu()
    {
        Ecole2 e(conf());
        Fenetre f;
        TEcranSonde *s = f.ouvreSonde();
        s->Champ->setFocus();
        s->Champ->setText(QStringLiteral("note"));
        g_journal.clear();
        f.w.mnu2016->trigger();
        QCOMPARE(g_journal, QStringList{"fermeture:note:2025"});
        QVERIFY(!f.w.EcranCourant());
        QCOMPARE(f.w.btnAnneeScolaire->text(), QStringLiteral("Année scolaire 2016 - 2017"));
        QVERIFY(f.w.mnu2016->isChecked());
        QVERIFY(!f.w.mnu2017->isChecked() && !f.w.mnu2018->isChecked() && !f.w.mnu2015->isChecked());
        QCOMPARE(GlobalVar().AnneeScolaire, 2025);
        QCOMPARE(GlobalVar().Eleves->AnneeScolaire, 2016);
        QVERIFY(arbre(f.w.tvEleve).isEmpty());
        f.w.mnu2018->trigger();
        QVERIFY(f.w.mnu2018->isChecked() && !f.w.mnu2016->isChecked());

        // A year outside the menu loads normally, nothing checked; the struck-off pupil carries its mark.
        f.w.ChoisitAnnee(2024);
        QCOMPARE(arbre(f.w.tvEleve),
                 (QStringList{"Annexe", "Annexe/M3 ", "Annexe/M3 /MARTIN Lucas [1]", "Centre", "Centre/P1 A",
                              "Centre/P1 A/DUPONT Marie"}));
        for (int a = 2015; a <= 2018; ++a)
            QVERIFY(!f.w.ActionAnnee(a)->isChecked());
        // The wizard lists the loaded year's pupils only.
        QCOMPARE(PrintWizard()->LstEleve->topLevelItemCount(), 3);
    }

    // A load that fails part-way keeps the previous year loaded and shown,
    // and the message names what is at fault.
    void failingLoadKeepsThePreviousYear_data()
    {
        QTest::addColumn<QString>("panne");
        QTest::addColumn<QString>("message");
        QTest::newRow("meal price") << "setting" << "paramètre 102 (prix du repas en primaire)";
        QTest::newRow("table") << "table" << "la table PRESENCES";
    }

    void failingLoadKeepsThePreviousYear()
    {
        QFETCH(QString, panne);
        QFETCH(QString, message);
        Ecole2 e(conf());
        Fenetre f;
        f.w.tvEleve->setCurrentItem(noeud(f.w.tvEleve, QStringLiteral("PETIT Jules")));
        TEleve *courant = GlobalVar().EleveCourant;
        QVERIFY(courant);
        TEleves *avant = GlobalVar().Eleves.get();
        if (panne == QLatin1String("setting"))
            GlobalVar().Parametres->FixeValeur(PARAM_PRIX_REPAS_PRIMAIRE, QStringLiteral("2,50 par repas"));
        else
            e.db.Exec(QStringLiteral("ALTER TABLE PRESENCES ALTER COLUMN ELEVE_ID TO ELEVE_ID_ANCIEN"));
        e.ui.Messages.clear();
        QVERIFY(!f.w.ChargeAnneeScolaire(2024));
        QCOMPARE(e.ui.Messages.size(), 1);
        QVERIFY2(e.ui.Messages.first().contains(message), qPrintable(e.ui.Messages.first()));
        QVERIFY(!f.w.ChargementEnCours);
        QCOMPARE(GlobalVar().Eleves.get(), avant);
        QCOMPARE(GlobalVar().EleveCourant, courant);
        QCOMPARE(f.w.btnAnneeScolaire->text(), QStringLiteral("Année scolaire 2025 - 2026"));
        QCOMPARE(arbre(f.w.tvEleve), kArbre2025);
        // The tree still works on the pupils it shows.
        f.w.tvEleve->setCurrentItem(noeud(f.w.tvEleve, QStringLiteral("DUPONT Marie")));
        QCOMPARE(GlobalVar().EleveCourant->DonneNomPrenom(), QStringLiteral("DUPONT Marie"));
    }

    // Selection: a pupil sets the pupil and its class (6029), a class the
    // class (6030), a site nothing; a load clears both and is not announced.
    void selectionIsBroadcast()
    {
        Ecole2 e(conf());
        Fenetre f;
        f.ouvreSonde();
        g_journal.clear();
        QTreeWidget *t = f.w.tvEleve;
        t->setCurrentItem(noeud(t, QStringLiteral("LEROY Emma")));
        QCOMPARE(GlobalVar().ClasseCourante->CODE_IMPLANTATION, QStringLiteral("B"));
        t->setCurrentItem(noeud(t, QStringLiteral("P2 A")));
        t->setCurrentItem(noeud(t, QStringLiteral("Centre")));
        QCOMPARE(g_journal, (QStringList{"6029:LEROY Emma", "6030:P2 A"}));
        QCOMPARE(GlobalVar().EleveCourant->DonneNomPrenom(), QStringLiteral("LEROY Emma"));
        QCOMPARE(GlobalVar().ClasseCourante->DonneLibelle(), QStringLiteral("P2 A"));
        // While a year loads the tree ignores its selection.
        g_journal.clear();
        f.w.ChargementEnCours = true;
        t->setCurrentItem(noeud(t, QStringLiteral("PETIT Jules")));
        f.w.ChargementEnCours = false;
        QVERIFY(g_journal.isEmpty());
        QCOMPARE(GlobalVar().EleveCourant->DonneNomPrenom(), QStringLiteral("LEROY Emma"));
        f.w.ChargeAnneeScolaire(2025);
        QVERIFY(!GlobalVar().EleveCourant);
        QVERIFY(!GlobalVar().ClasseCourante);
        QVERIFY(g_journal.isEmpty());
    }

    // 6029 from a screen moves the tree's selection (which announces it
    // again); 6028 sets or clears the mark; 6036 renames the sites.
    void messagesOfTheTree()
    {
        Ecole2 e(conf());
        Fenetre f;
        f.ouvreSonde();
        QTreeWidget *t = f.w.tvEleve;
        TEleve *dupont = EleveDuNoeud(noeud(t, QStringLiteral("DUPONT Marie")));
        g_journal.clear();
        GlobalVar().EleveCourant = dupont;
        GlobalVar().ClasseCourante = dupont->Classe;
        BroadcastMessage(MSG_ELEVE_CHANGE);
        QCOMPARE(EleveDuNoeud(t->currentItem()), dupont);
        QCOMPARE(g_journal, (QStringList{"6029:DUPONT Marie", "6029:DUPONT Marie"}));

        dupont->FLG_RADIE = true;
        BroadcastMessage(MSG_ELEVE_RADIE);
        QCOMPARE(EtatNoeud(t->currentItem()), ETAT_RADIE);
        dupont->FLG_RADIE = false;
        BroadcastMessage(MSG_ELEVE_RADIE);
        QCOMPARE(EtatNoeud(t->currentItem()), ETAT_AUCUN);

        GlobalVar().Eleves->Implantations()->TrouveImplantation(QStringLiteral("A"))->LIBELLE_COURT =
            QStringLiteral("Zénith");
        BroadcastMessage(MSG_IMPLANTATIONS_CHANGE);
        QVERIFY(noeud(t, QStringLiteral("Zénith")));
        QVERIFY(!noeud(t, QStringLiteral("Centre")));
    }

    // The search box: digits and signs refused, a start of text selects the
    // first node in any case, Enter goes on and wraps round after asking.
    void searchBox()
    {
        Ecole2 e(conf());
        Fenetre f;
        QTreeWidget *t = f.w.tvEleve;
        QTest::keyClicks(f.w.edSearch, QStringLiteral("3*+-./"));
        QCOMPARE(f.w.edSearch->text(), QString());
        QVERIFY(!t->currentItem());
        QTest::keyClicks(f.w.edSearch, QStringLiteral("p1"));
        QCOMPARE(t->currentItem(), noeud(t, QStringLiteral("LEROY Emma"))->parent());
        f.w.edSearch->clear();
        QTest::keyClicks(f.w.edSearch, QStringLiteral("pe"));
        QCOMPARE(t->currentItem()->text(0), QStringLiteral("PETIT Jules"));
        QTest::keyClick(f.w.edSearch, Qt::Key_Home);
        QCOMPARE(f.w.edSearch->text(), QString());

        f.w.edSearch->setText(QStringLiteral("p1 a"));
        QCOMPARE(t->currentItem(), noeud(t, QStringLiteral("LEROY Emma"))->parent());
        Reponses r;
        QTest::keyClick(f.w.edSearch, Qt::Key_Return);
        QTreeWidgetItem *second = t->currentItem();
        QCOMPARE(second->parent()->text(0), QStringLiteral("Centre"));
        QVERIFY(second != noeud(t, QStringLiteral("LEROY Emma"))->parent());
        // Past the last match: the question, "Non" stays, "Oui" starts again from the top.
        r.oui = {false, true};
        QTest::keyClick(f.w.edSearch, Qt::Key_Return);
        QCOMPARE(t->currentItem(), second);
        QTest::keyClick(f.w.edSearch, Qt::Key_Return);
        QCOMPARE(t->currentItem(), noeud(t, QStringLiteral("LEROY Emma"))->parent());
        QCOMPARE(r.questions.size(), 2);
        QVERIFY(r.questions.first().contains(QStringLiteral("Vous avez atteint la fin de la liste")));
        QCOMPARE(r.inattendues, 0);
    }

    // A new teacher is stored with its class and its number "000" + ID, the
    // hosted screen is closed first and the year loaded again.
    void addTeacher()
    {
        Ecole2 e(conf(), true);
        Fenetre f;
        f.ouvreSonde()->Champ->setFocus();
        f.w.ExecuteAjoutProfesseur = [](TFrmAjoutProfesseur &d) {
            d.edNom->setText(QStringLiteral("MARCHAL"));
            d.edPrenom->setText(QStringLiteral("Luc"));
            return int(QDialog::Accepted);
        };
        g_journal.clear();
        const TEleves *avant = GlobalVar().Eleves.get();
        f.w.Ajouterunprofesseur1->trigger();
        QVERIFY2(e.ui.Messages.isEmpty(), qPrintable(e.ui.Messages.join('\n')));
        QCOMPARE(g_journal, QStringList{"fermeture::2025"});
        // The screen closed while the pupils it may show were still loaded.
        QCOMPARE(g_elevesALaFermeture, avant);
        QVERIFY(GlobalVar().Eleves.get() != avant);
        const int id = e.db.Scalar(QStringLiteral("SELECT ELEVE_ID FROM ELEVES WHERE NOM = 'MARCHAL'")).toInt();
        QCOMPARE(id, 101);
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT MATRICULE FROM ELEVES WHERE ELEVE_ID = ?"), {id}).toString(),
                 QStringLiteral("000101"));
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT CLASSE FROM ELEVES_CLASSES WHERE ELEVE_ID = ? AND ANNEE_SCOLAIRE = 2025"),
                             {id})
                     .toString(),
                 QStringLiteral("PROFESSEURS"));
        QVERIFY(arbre(f.w.tvEleve).contains(QStringLiteral("PROFESSEURS /MARCHAL Luc")));

        // Annuler stores nothing.
        f.w.ExecuteAjoutProfesseur = [](TFrmAjoutProfesseur &) { return int(QDialog::Rejected); };
        f.w.AjouteProfesseur();
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVES")).toInt(), 7);
    }

    // Without a counter the teacher gets no key: nothing is stored and no
    // pupil without a row stays in the collection.
    void addTeacherWithoutCounter()
    {
        Ecole2 e(conf(), true);
        Fenetre f;
        e.db.Exec(QStringLiteral("DELETE FROM COUNTERS WHERE TABLE_NAME = 'ELEVES'"));
        const int avant = GlobalVar().Eleves->Count();
        f.w.ExecuteAjoutProfesseur = [](TFrmAjoutProfesseur &d) {
            d.edNom->setText(QStringLiteral("MARCHAL"));
            return int(QDialog::Accepted);
        };
        f.w.AjouteProfesseur();
        QVERIFY(e.ui.Messages.join('\n').contains(QStringLiteral("Le compteur de table ELEVES n'existe pas !")));
        QCOMPARE(GlobalVar().Eleves->Count(), avant);
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVES_CLASSES WHERE ELEVE_ID < 1")).toInt(), 0);
        GlobalVar().Eleves->Save();
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVES")).toInt(), 6);
    }

    // With another year loaded from the menu, the teacher is stored under the
    // current school year, and the user is told that this year is loaded again.
    void addTeacherWhileAnotherYearIsLoaded()
    {
        Ecole2 e(conf(), true);
        Fenetre f;
        QVERIFY(f.w.ChargeAnneeScolaire(2024));
        QCOMPARE(GlobalVar().AnneeScolaire, 2025);
        f.w.ExecuteAjoutProfesseur = [](TFrmAjoutProfesseur &d) {
            d.edNom->setText(QStringLiteral("MARCHAL"));
            d.edPrenom->setText(QStringLiteral("Luc"));
            return int(QDialog::Accepted);
        };
        e.ui.Messages.clear();
        f.w.AjouteProfesseur();
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT ANNEE_SCOLAIRE FROM ELEVES_CLASSES WHERE ELEVE_ID = 101")).toInt(),
                 2025);
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVES_CLASSES WHERE ELEVE_ID = 101")).toInt(), 1);
        QCOMPARE(e.ui.Messages.size(), 1);
        QVERIFY2(e.ui.Messages.first().contains(QStringLiteral("2025 - 2026"))
                     && e.ui.Messages.first().contains(QStringLiteral("2024 - 2025")),
                 qPrintable(e.ui.Messages.first()));
        QCOMPARE(GlobalVar().Eleves->AnneeScolaire, 2025);
        QCOMPARE(f.w.btnAnneeScolaire->text(), LibelleAnneeScolaire(2025));
        QVERIFY(arbre(f.w.tvEleve).contains(QStringLiteral("PROFESSEURS /MARCHAL Luc")));
    }

    // With no year loaded the dialog is not offered: the user is told why
    // before typing anything.
    void addTeacherWithNoYearLoaded()
    {
        Ecole2 e(conf(), true);
        Fenetre f;
        f.w.tvEleve->clear();
        GlobalVar().EleveCourant = nullptr;
        GlobalVar().ClasseCourante = nullptr;
        GlobalVar().Eleves.reset();
        int ouvertures = 0;
        f.w.ExecuteAjoutProfesseur = [&ouvertures](TFrmAjoutProfesseur &) {
            ++ouvertures;
            return int(QDialog::Accepted);
        };
        e.ui.Messages.clear();
        f.w.AjouteProfesseur();
        QCOMPARE(ouvertures, 0);
        QCOMPARE(e.ui.Messages.size(), 1);
        QVERIFY2(e.ui.Messages.first().contains(QStringLiteral("Aucune année scolaire n'est chargée")),
                 qPrintable(e.ui.Messages.first()));
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVES")).toInt(), 6);
    }

    // Removing a teacher: only a pupil of the teachers' class, after the
    // question; it stops being the current pupil, leaves its class, the tree
    // and the database with its class assignment.
    void removeTeacher_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("question");
        QTest::newRow("teacher") << "ROUSSEAU Anne" << true;
        QTest::newRow("class") << "PROFESSEURS " << false;
        QTest::newRow("other pupil") << "PETIT Jules" << false;
    }

    void removeTeacher()
    {
        QFETCH(QString, selection);
        QFETCH(bool, question);
        Ecole2 e(conf(), true);
        Fenetre f;
        f.ouvreSonde();
        QTreeWidget *t = f.w.tvEleve;
        t->setCurrentItem(noeud(t, selection));
        TClasse *profs = ClasseDuNoeud(noeud(t, QStringLiteral("PROFESSEURS ")));
        Reponses r;
        r.oui = {true};
        g_journal.clear();
        f.w.Supprimerunprofesseur1->trigger();
        QCOMPARE(r.questions.size(), question ? 1 : 0);
        QCOMPARE(r.inattendues, 0);
        const int lignes = e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVES WHERE ELEVE_ID = 6")).toInt();
        const int affectations =
            e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVES_CLASSES WHERE ELEVE_ID = 6")).toInt();
        if (!question) {
            QCOMPARE(lignes, 1);
            QCOMPARE(affectations, 1);
            return;
        }
        QVERIFY(r.questions.first().contains(QStringLiteral("supprimer définitivement ce professeurs")));
        QCOMPARE(lignes, 0);
        QCOMPARE(affectations, 0);
        QVERIFY(!GlobalVar().EleveCourant);
        QVERIFY(!noeud(t, QStringLiteral("ROUSSEAU Anne")));
        QCOMPARE(profs->DonneNbEleves(), 0);
        QCOMPARE(g_journal, QStringList{"6029:aucun"});
        // The next load finds the database as the screen left it.
        QVERIFY(f.w.ChargeAnneeScolaire(2025));
        QVERIFY(!arbre(t).contains(QStringLiteral("PROFESSEURS /ROUSSEAU Anne")));
    }


    // Offline for the tablet, then online again: nothing is reloaded, and the
    // lists loaded before still read and store (a save used to crash on the
    // statements prepared on the connection that went away).
    void savingAfterGoingOfflineAndOnline()
    {
        Ecole2 e(conf(), true);
        e.db.Exec(QStringLiteral("INSERT INTO LISTE_FRAIS (LISTEFRAIS_ID, LIBELLE, COUT, MOIS, ANNEE_SCOLAIRE) "
                                 "VALUES (1, 'Photo', 30, 10, 2025)"));
        Fenetre f;
        TEleves *eleves = GlobalVar().Eleves.get();
        TEleve *p = eleves->DonneEleve(0);
        p->NOM = QStringLiteral("AVANT");
        eleves->AjouteEleve(p);
        eleves->Save();
        f.w.PasseHorsLigne();
        f.w.PasseEnLigne();
        QVERIFY(f.w.Module().EstConnecte());
        QCOMPARE(GlobalVar().Eleves.get(), eleves);
        // The lists read from the database again before any save.
        QCOMPARE(GlobalVar().ListeFrais->Count(), 1);
        QCOMPARE(GlobalVar().ListeFrais->Item(0)->CalculNbEleves(), 0);
        p->NOM = QStringLiteral("APRES");
        eleves->AjouteEleve(p);
        eleves->Save();
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT NOM FROM ELEVES WHERE ELEVE_ID = ?"), {p->ID}).toString(),
                 QStringLiteral("APRES"));
        QVERIFY2(e.ui.Messages.isEmpty(), qPrintable(e.ui.Messages.join('\n')));
    }

    // A removal the database refuses: the error is shown and the tree shows
    // the teacher again, as the database still holds it; the hosted screen
    // is closed before the year is loaded again.
    void refusedRemovalShowsTheTeacherAgain()
    {
        Ecole2 e(conf(), true);
        Fenetre f;
        e.db.Exec(QStringLiteral("CREATE EXCEPTION E_REFUS 'suppression refusée'"));
        e.db.Exec(QStringLiteral("CREATE TRIGGER T_REFUS FOR ELEVES BEFORE DELETE AS BEGIN EXCEPTION E_REFUS; END"));
        f.ouvreSonde();
        QTreeWidget *t = f.w.tvEleve;
        t->setCurrentItem(noeud(t, QStringLiteral("ROUSSEAU Anne")));
        Reponses r;
        r.oui = {true};
        e.ui.Messages.clear();
        g_elevesALaFermeture = nullptr;
        const TEleves *avant = GlobalVar().Eleves.get();
        f.w.Supprimerunprofesseur1->trigger();
        // The hosted screen closed before the pupils it may show were replaced.
        QVERIFY(!f.w.EcranCourant());
        QCOMPARE(g_elevesALaFermeture, avant);
        QCOMPARE(e.ui.Messages.size(), 1);
        QVERIFY2(e.ui.Messages.first().contains(QStringLiteral("suppression refusée")), qPrintable(e.ui.Messages.first()));
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVES_CLASSES WHERE ELEVE_ID = 6")).toInt(), 1);
        QVERIFY(arbre(t).contains(QStringLiteral("PROFESSEURS /ROUSSEAU Anne")));
    }
};

QTEST_MAIN(TestArbreEleves)
#include "tst_ArbreEleves.moc"
