// The pupil record on the small two-year school, hosted by "Élèves" in the
// main window offscreen: what the identity page shows, what each field, box
// and radio button stores (read back from the database), what is refused,
// when an edit is written (leaving the field, another pupil, another screen,
// print, closing), the struck-off mark of the tree, the account button and
// its picker, the photo and its time stamp, and how pages and documents plug
// into the screen.
#include "DialoguesEssai.h"
#include "ElevesFixture.h"
#include "TestDatabase.h"

#include "app/pupilfile/DocumentsSignaletique.h"
#include "app/pupilfile/Frm_AttributionCompte.h"
#include "app/pupilfile/Frm_Signaletique.h"
#include "app/pupilfile/PageSignaletique.h"
#include "app/shell/ArbreEleves.h"
#include "app/shell/CommandesRuban.h"
#include "app/shell/LiaisonAssistant.h"
#include "app/shell/Main.h"
#include "app/ui/DialogHelpers.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Classe_Presence.h"
#include "core/model/HorodatagePhotos.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Horloge.h"
#include "core/reports/RapportDonnees.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace ElevesFixture;

namespace {
QString ecritFichier(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
        qFatal("cannot write %s", qPrintable(chemin));
    return chemin;
}

QTreeWidgetItem *noeud(QTreeWidget *t, const QString &texte)
{
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        if ((*it)->text(0) == texte)
            return *it;
    return nullptr;
}

using Dialogues = TDialoguesEssai;

// A screen for another command: hosting it replaces the pupil record.
class TAutreEcran : public TFrmTravail
{
    Q_OBJECT
public:
    using TFrmTravail::TFrmTravail;
};

// What a page is told, in order.
QStringList g_pages;

class TPageEssai : public TPageSignaletique
{
    Q_OBJECT
public:
    TPageEssai(TFrmSignaletique &ecran, int rang, QString titre, bool visible = true)
        : TPageSignaletique(ecran), m_rang(rang), m_titre(std::move(titre)), m_visible(visible)
    {
    }
    int Rang() const override { return m_rang; }
    QString Titre() const override { return m_titre; }
    bool EstVisible() const override { return m_visible; }
    void FormShow() override { g_pages << m_titre + ":show"; }
    void AfficheEleve(TEleve *e) override { g_pages << m_titre + ":" + (e ? e->DonneNomPrenom() : QStringLiteral("aucun")); }
    void ServicesModifies() override { g_pages << m_titre + ":services"; }
    void PageActivee() override { g_pages << m_titre + ":active"; }
    void FormClose() override { g_pages << m_titre + ":fermeture"; }

private:
    int m_rang;
    QString m_titre;
    bool m_visible;
};

// Hears the request a screen sends to the print wizard.
class TAssistantEssai : public QObject, public TRecepteurMessages
{
public:
    QList<TPrintWizardRequest> requetes;
    void MsgAssistantImpression(const TPrintWizardRequest &r) override { requetes << r; }
};

const QDateTime kMaintenant(QDate(2025, 10, 15), QTime(14, 30, 0));
} // namespace

class TestFrmSignaletique : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dossier;

    // The school (current year 2025) and the installation pointing at it.
    struct Ecole2
    {
        explicit Ecole2(const QString &conf)
        {
            EcoleDeDeuxAnnees(db);
            FixeParametre(db, PARAM_ANNEE_SCOLAIRE, QStringLiteral("2025"));
            PointeInstallation(db, conf);
        }
        TestDatabase db;
        TestInteraction ui;
        QVariant colonne(const QString &nom, int eleve = 1)
        {
            return db.Scalar(QStringLiteral("SELECT %1 FROM ELEVES WHERE ELEVE_ID = ?").arg(nom), {eleve});
        }
    };

    // The window after its start-up, the pupil record hosted.
    struct Fenetre
    {
        TDataModule1 module;
        TFrmMain w{module};
        TFrmSignaletique *ecran = nullptr;
        Fenetre()
        {
            w.resize(1200, 800);
            w.show();
            QApplication::setActiveWindow(&w);
            w.ExecuteCommande(QStringLiteral("AdvGlowButton2"));
            ecran = qobject_cast<TFrmSignaletique *>(w.EcranCourant());
        }
        ~Fenetre() { w.close(); }
        // Selects a pupil in the tree as a click does.
        void choisit(const QString &nom)
        {
            QTreeWidgetItem *n = noeud(w.tvEleve, nom);
            QVERIFY2(n, qPrintable(nom));
            w.tvEleve->setCurrentItem(n);
        }
    };

    QString conf() const { return m_dossier.path() + "/scolaro.conf"; }

    // Types into a field that has the focus, replacing its text.
    static void tape(QLineEdit *champ, const QString &texte)
    {
        champ->setFocus();
        champ->selectAll();
        QTest::keyClick(champ, Qt::Key_Delete);
        // As typed (the test's key clicks know only ASCII).
        champ->insert(texte);
    }

private slots:
    void initTestCase()
    {
        // The workstation reads dates month first: the page must not.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dossier.path() + "/utilisateur");
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dossier.path() + "/systeme");
        qputenv("SCOLARO_CONF", QFile::encodeName(conf()));
        EnregistreEcran<TFrmSignaletique>(QStringLiteral("AdvGlowButton2"));
        EnregistreEcran<TAutreEcran>(QStringLiteral("AdvGlowButton7"));
    }

    void init()
    {
        for (auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings s(QSettings::NativeFormat, scope, QStringLiteral("Brelimar"), QStringLiteral("Kalistra"));
            s.clear();
        }
        GlobalVar() = TGlobalVar{};
        CrochetsDemarrage() = CrochetsStandard();
        Horloge::Fixe(kMaintenant);
        g_pages.clear();
    }

    void cleanup() { Horloge::Fixe(QDateTime()); }

    // "Élèves" hosts the screen beside the tree; creation puts the five
    // built-in care services back into the shared readings and chooses the
    // school month of today; show reads the six settings.
    void hostedWithItsSettings()
    {
        Ecole2 e(conf());
        FixeParametre(e.db, PARAM_FACTURE_ETAT_COMPTE, QStringLiteral("1"));
        FixeParametre(e.db, PARAM_FACTURE_VIREMENT, QStringLiteral("1"));
        FixeParametre(e.db, PARAM_FACTURE_REPAS, QStringLiteral("0"));
        FixeParametre(e.db, PARAM_ATTESTATION_ASBL, QStringLiteral("oui"));
        FixeParametre(e.db, PARAM_COMMUNICATION_SANS_ANNEE, QStringLiteral("1"));
        Fenetre f;
        QVERIFY(f.ecran);
        QVERIFY(!f.w.PanTree->isHidden());
        // The identity page first, then the screen's own pages.
        QCOMPARE(f.ecran->AdvOfficePager1->count(), 1 + int(f.ecran->Pages().size()));
        QCOMPARE(f.ecran->AdvOfficePager1->tabText(0), QStringLiteral("Signalétique"));
        QVERIFY(f.ecran->FactureEtatCompte);
        QVERIFY(f.ecran->FactureVirement);
        QVERIFY(!f.ecran->FactureRepas);
        QVERIFY(!f.ecran->AttestationAsbl);
        QVERIFY(f.ecran->CommunicationSansAnnee);
        QVERIFY(!f.ecran->FactureSansActivites);
        QCOMPARE(f.ecran->MoisChoisi, 10);
        QCOMPARE(f.ecran->TypeCalendrier, -1);
        QVERIFY(!f.ecran->DateCalendrier.isValid());
        QVERIFY(e.ui.Messages.isEmpty());

        // Another screen, then "Élèves" again: a new screen, the services reinstalled.
        f.w.ExecuteCommande(QStringLiteral("AdvGlowButton7"));
        TParametreService change = GlobalVar().Presences->DonneParametreService(0);
        change.Libelle = QStringLiteral("Autre");
        GlobalVar().Presences->Services[0] = change;
        Horloge::Fixe(QDateTime(QDate(2026, 7, 3), QTime(9, 0)));
        f.w.ExecuteCommande(QStringLiteral("AdvGlowButton2"));
        auto *ecran = qobject_cast<TFrmSignaletique *>(f.w.EcranCourant());
        QVERIFY(ecran);
        QCOMPARE(ecran->MoisChoisi, 0);
        for (int i = 0; i < NB_SERVICES; ++i)
            QCOMPARE(GlobalVar().Presences->DonneParametreService(i).Libelle, SERVICES_DEFAUT[std::size_t(i)].Libelle);
    }

    // Every control shows its column; the second responsible receives the
    // certificate; filling the page stores nothing even when a field had the
    // focus and another pupil is chosen.
    void loadingShowsAndStoresNothing()
    {
        Ecole2 e(conf());
        e.db.Exec(QStringLiteral(
            "UPDATE ELEVES SET DATE_NAISSANCE = '2016-07-03', NUM_COMPTE = 'BE68 5390 0754 7034', "
            "NOM_TITULAIRE_COMPTE = 'M. Dupont', NOM_RESPONSABLE = 'DUPONT', PRENOM_RESPONSABLE = 'Paul', "
            "ADRESSE = 'Rue Haute', NUMERO = '12', CODE_POSTAL = 1000, LOCALITE = 'Bruxelles', "
            "NOM_RESPONSABLE2 = 'DURAND', PRENOM_RESPONSABLE2 = 'Lise', ADRESSE2 = 'Rue Basse', NUMERO2 = '3', "
            "CODE_POSTAL2 = 4000, LOCALITE2 = 'Liège', FLG_2E_ENFANT = 1, FLG_FACTURE_DETAIL = 1, "
            "FLG_IMPOT_RESPONS2 = 1 WHERE ELEVE_ID = 1"));
        Fenetre f;
        f.choisit(QStringLiteral("DUPONT Marie"));
        TFrmSignaletique &s = *f.ecran;
        QCOMPARE(s.lblNom->text(), QStringLiteral("DUPONT"));
        QCOMPARE(s.lblPrenom->text(), QStringLiteral("Marie"));
        QCOMPARE(s.lblClasse->text(), QStringLiteral("P2 A"));
        QCOMPARE(s.lblMatricule->text(), QStringLiteral("12-34-5"));
        QCOMPARE(s.lblDateNaissance->text(), QStringLiteral("03/07/2016"));
        QCOMPARE(s.edNumCompte->text(), QStringLiteral("BE68 5390 0754 7034"));
        QCOMPARE(s.edNomTitulaireCompte->text(), QStringLiteral("M. Dupont"));
        QCOMPARE(s.edNomResponsable->text(), QStringLiteral("DUPONT"));
        QCOMPARE(s.edPrenomResponsable->text(), QStringLiteral("Paul"));
        QCOMPARE(s.edAdresse->text(), QStringLiteral("Rue Haute"));
        QCOMPARE(s.edNumero->text(), QStringLiteral("12"));
        QCOMPARE(s.edCodePostal->text(), QStringLiteral("1000"));
        QCOMPARE(s.edLocalite->text(), QStringLiteral("Bruxelles"));
        QCOMPARE(s.lblNomResponsable2->text(), QStringLiteral("DURAND"));
        QCOMPARE(s.lblPrenomResponsable2->text(), QStringLiteral("Lise"));
        QCOMPARE(s.lblAdresse2->text(), QStringLiteral("Rue Basse"));
        QCOMPARE(s.lblNumero2->text(), QStringLiteral("3"));
        QCOMPARE(s.lblCodePostal2->text(), QStringLiteral("4000"));
        QCOMPARE(s.lblLocalite2->text(), QStringLiteral("Liège"));
        QVERIFY(!s.cb3eEnfant->isChecked());
        QVERIFY(s.cb2eEnfant->isChecked());
        QVERIFY(s.cbFactureDetail->isChecked());
        QVERIFY(!s.cbEleveRadie->isChecked());
        QVERIFY(!s.cbParentSepare->isChecked());
        QVERIFY(s.rbAttestationResponsable2->isChecked());
        QVERIFY(!s.rbAttestationResponsable1->isChecked());
        QCOMPARE(s.Image1->text(), QStringLiteral("Cliquez ici pour ajouter une photo"));

        // Another workstation changes the row meanwhile: a field passed
        // through and another pupil chosen write nothing over it.
        e.db.Exec(QStringLiteral("UPDATE ELEVES SET LOCALITE = 'Ailleurs', FLG_IMPOT_RESPONS2 = NULL WHERE ELEVE_ID = 1"));
        s.edLocalite->setFocus();
        s.lblDateNaissance->setFocus();
        f.choisit(QStringLiteral("PETIT Jules"));
        QCOMPARE(e.colonne(QStringLiteral("LOCALITE")).toString(), QStringLiteral("Ailleurs"));
        QVERIFY(e.colonne(QStringLiteral("FLG_IMPOT_RESPONS2")).isNull());
        // A pupil without birth date or postcode shows empty fields.
        QCOMPARE(s.lblNom->text(), QStringLiteral("PETIT"));
        QCOMPARE(s.lblDateNaissance->text(), QString());
        QCOMPARE(s.edCodePostal->text(), QString());
        QVERIFY(s.rbAttestationResponsable1->isChecked());
        QVERIFY(!s.rbAttestationResponsable2->isChecked());
        QVERIFY(e.ui.Messages.isEmpty());
    }

    // What a field typed and left stores, or the warning and nothing stored.
    void fieldTypedAndLeft_data()
    {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QVariant>("attendu");
        QTest::addColumn<QString>("avertissement");
        QTest::addColumn<QString>("affiche"); // the field afterwards
        const QString date = QStringLiteral("CAST(DATE_NAISSANCE AS VARCHAR(10))");
        const QString dateFausse = QStringLiteral("Attention|La date de naissance introduite est incorrecte.");
        // Marie was born on 2 May 2015 in the fixture's row below.
        QTest::newRow("date jj/mm/aaaa") << "lblDateNaissance" << "03/07/2016" << date << QVariant("2016-07-03") << "" << "03/07/2016";
        QTest::newRow("date jour avant mois") << "lblDateNaissance" << "7/3/2016" << date << QVariant("2016-03-07") << "" << "07/03/2016";
        QTest::newRow("date deux chiffres") << "lblDateNaissance" << "3/7/16" << date << QVariant("2016-07-03") << "" << "03/07/2016";
        QTest::newRow("date 25 = cette année") << "lblDateNaissance" << "1/1/25" << date << QVariant("2025-01-01") << "" << "01/01/2025";
        QTest::newRow("date 26 = il y a cent ans") << "lblDateNaissance" << "1/1/26" << date << QVariant("1926-01-01") << "" << "01/01/1926";
        QTest::newRow("date avec points") << "lblDateNaissance" << "12.11.2010" << date << QVariant("2010-11-12") << "" << "12/11/2010";
        QTest::newRow("date avec tirets") << "lblDateNaissance" << " 12 - 11 - 2010 " << date << QVariant("2010-11-12") << "" << "12/11/2010";
        QTest::newRow("date inexistante") << "lblDateNaissance" << "31/02/2016" << date << QVariant("2015-05-02") << dateFausse << "31/02/2016";
        QTest::newRow("date mois-jour US") << "lblDateNaissance" << "07/31/2016" << date << QVariant("2015-05-02") << dateFausse << "07/31/2016";
        QTest::newRow("date en lettres") << "lblDateNaissance" << "hier" << date << QVariant("2015-05-02") << dateFausse << "hier";
        QTest::newRow("date effacée") << "lblDateNaissance" << "" << date << QVariant("2015-05-02") << dateFausse << "";
        QTest::newRow("date sans année") << "lblDateNaissance" << "3/7" << date << QVariant("2015-05-02") << dateFausse << "3/7";
        QTest::newRow("compte") << "edNumCompte" << "BE68 5390 0754 7034" << "NUM_COMPTE" << QVariant("BE68 5390 0754 7034") << "" << "BE68 5390 0754 7034";
        QTest::newRow("titulaire") << "edNomTitulaireCompte" << "Mme Lefèvre" << "NOM_TITULAIRE_COMPTE" << QVariant("Mme Lefèvre") << "" << "Mme Lefèvre";
        QTest::newRow("nom") << "edNomResponsable" << "D'Hondt" << "NOM_RESPONSABLE" << QVariant("D'Hondt") << "" << "D'Hondt";
        QTest::newRow("prénom tel que tapé") << "edPrenomResponsable" << " Zoé " << "PRENOM_RESPONSABLE" << QVariant(" Zoé ") << "" << " Zoé ";
        QTest::newRow("adresse") << "edAdresse" << "Rue de l'Église" << "ADRESSE" << QVariant("Rue de l'Église") << "" << "Rue de l'Église";
        QTest::newRow("numéro") << "edNumero" << "12 bte 3" << "NUMERO" << QVariant("12 bte 3") << "" << "12 bte 3";
        QTest::newRow("localité") << "edLocalite" << "Liège" << "LOCALITE" << QVariant("Liège") << "" << "Liège";
        QTest::newRow("localité effacée") << "edLocalite" << "" << "LOCALITE" << QVariant("") << "" << "";
        QTest::newRow("code postal") << "edCodePostal" << "1348" << "CODE_POSTAL" << QVariant(1348) << "" << "1348";
        QTest::newRow("code postal entouré") << "edCodePostal" << " 4000 " << "CODE_POSTAL" << QVariant(4000) << "" << "4000";
        QTest::newRow("code postal vide") << "edCodePostal" << "" << "CODE_POSTAL" << QVariant(0) << "" << "";
        const QString cpFaux = QStringLiteral("Attention|Le code postal introduit est incorrect : « %1 » n'est pas un nombre.");
        QTest::newRow("code postal lettres") << "edCodePostal" << "13a8" << "CODE_POSTAL" << QVariant(1000) << cpFaux.arg("13a8") << "13a8";
        QTest::newRow("code postal négatif") << "edCodePostal" << "-1000" << "CODE_POSTAL" << QVariant(1000) << cpFaux.arg("-1000") << "-1000";
        QTest::newRow("code postal espacé") << "edCodePostal" << "1 000" << "CODE_POSTAL" << QVariant(1000) << cpFaux.arg("1 000") << "1 000";
        QTest::newRow("code postal hexadécimal") << "edCodePostal" << "$3E8" << "CODE_POSTAL" << QVariant(1000) << cpFaux.arg("$3E8") << "$3E8";
        QTest::newRow("code postal trop long") << "edCodePostal" << "99999999999" << "CODE_POSTAL" << QVariant(1000) << cpFaux.arg("99999999999") << "99999999999";
    }

    void fieldTypedAndLeft()
    {
        QFETCH(QString, champ);
        QFETCH(QString, texte);
        QFETCH(QString, colonne);
        QFETCH(QVariant, attendu);
        QFETCH(QString, avertissement);
        QFETCH(QString, affiche);
        Ecole2 e(conf());
        e.db.Exec(QStringLiteral("UPDATE ELEVES SET DATE_NAISSANCE = '2015-05-02', CODE_POSTAL = 1000, "
                                 "LOCALITE = 'Bruxelles' WHERE ELEVE_ID = 1"));
        Fenetre f;
        f.choisit(QStringLiteral("DUPONT Marie"));
        Dialogues d;
        auto *c = f.ecran->findChild<QLineEdit *>(champ);
        QVERIFY(c);
        tape(c, texte);
        // Leaving it for another field of the page.
        if (c == f.ecran->edNumero)
            f.ecran->edAdresse->setFocus();
        else
            f.ecran->edNumero->setFocus();
        QVERIFY(!c->hasFocus());
        QCOMPARE(d.vus, avertissement.isEmpty() ? QStringList() : QStringList{avertissement});
        QCOMPARE(e.colonne(colonne).toString(), attendu.toString());
        QCOMPARE(c->text(), affiche);
        QVERIFY(e.ui.Messages.isEmpty());
        // The pupil in memory holds what was stored, also after another pupil.
        f.choisit(QStringLiteral("PETIT Jules"));
        f.choisit(QStringLiteral("DUPONT Marie"));
        if (avertissement.isEmpty())
            QCOMPARE(c->text(), affiche);
        QCOMPARE(e.colonne(colonne).toString(), attendu.toString());
    }

    // A field typed and then left otherwise than by the mouse or the
    // keyboard is stored for the pupil it was typed for.
    void fieldWrittenBefore_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::newRow("autre élève") << "autre élève";
        QTest::newRow("autre écran") << "autre écran";
        QTest::newRow("impression") << "impression";
        QTest::newRow("fermeture") << "fermeture";
    }

    void fieldWrittenBefore()
    {
        QFETCH(QString, comment);
        Ecole2 e(conf());
        Dialogues d;
        {
            Fenetre f;
            f.choisit(QStringLiteral("DUPONT Marie"));
            tape(f.ecran->edLocalite, QStringLiteral("Namur"));
            tape(f.ecran->lblDateNaissance, QStringLiteral("4/5/17"));
            QVERIFY(f.ecran->lblDateNaissance->hasFocus());
            if (comment == QLatin1String("autre élève")) {
                f.choisit(QStringLiteral("PETIT Jules"));
                QCOMPARE(f.ecran->lblNom->text(), QStringLiteral("PETIT"));
            } else if (comment == QLatin1String("autre écran")) {
                f.w.ExecuteCommande(QStringLiteral("AdvGlowButton7"));
                QVERIFY(qobject_cast<TAutreEcran *>(f.w.EcranCourant()));
            } else if (comment == QLatin1String("impression")) {
                f.w.btnPrint->click();
            }
        }
        QVERIFY2(d.vus.isEmpty(), qPrintable(d.vus.join('\n')));
        QCOMPARE(e.colonne(QStringLiteral("LOCALITE")).toString(), QStringLiteral("Namur"));
        QCOMPARE(e.colonne(QStringLiteral("CAST(DATE_NAISSANCE AS VARCHAR(10))")).toString(), QStringLiteral("2017-05-04"));
        // Nothing went to the pupil chosen next.
        QVERIFY(e.colonne(QStringLiteral("LOCALITE"), 4).toString().isEmpty());
        QVERIFY(e.ui.Messages.isEmpty());
    }

    // Each box stores its flag on a click (1, then NULL); the free-services
    // and second-child boxes tell the pages; the struck-off box marks the
    // pupil in the tree at once.
    void boxesStoreTheirFlag_data()
    {
        QTest::addColumn<QString>("boite");
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<bool>("services");
        QTest::newRow("gratuité") << "cb3eEnfant" << "FLG_3E_ENFANT" << true;
        QTest::newRow("2e enfant") << "cb2eEnfant" << "FLG_2E_ENFANT" << true;
        QTest::newRow("facture détaillée") << "cbFactureDetail" << "FLG_FACTURE_DETAIL" << false;
        QTest::newRow("radié") << "cbEleveRadie" << "FLG_RADIE" << false;
        QTest::newRow("parents séparés") << "cbParentSepare" << "FLG_PARENT_SEPARE" << false;
    }

    void boxesStoreTheirFlag()
    {
        QFETCH(QString, boite);
        QFETCH(QString, colonne);
        QFETCH(bool, services);
        Ecole2 e(conf());
        Fenetre f;
        f.ecran->AjoutePage(new TPageEssai(*f.ecran, 1, QStringLiteral("P")));
        f.choisit(QStringLiteral("LEROY Emma"));
        auto *c = f.ecran->findChild<QCheckBox *>(boite);
        QVERIFY(c);
        QTreeWidgetItem *n = noeud(f.w.tvEleve, QStringLiteral("LEROY Emma"));
        g_pages.clear();
        c->click();
        QCOMPARE(e.colonne(colonne, 3).toInt(), 1);
        QCOMPARE(EtatNoeud(n), boite == QLatin1String("cbEleveRadie") ? ETAT_RADIE : ETAT_AUCUN);
        QCOMPARE(g_pages, services ? QStringList{"P:services"} : QStringList());
        c->click();
        QVERIFY(e.colonne(colonne, 3).isNull());
        QCOMPARE(EtatNoeud(n), ETAT_AUCUN);
        // The other flags were not touched.
        for (const char *autre : {"FLG_3E_ENFANT", "FLG_2E_ENFANT", "FLG_FACTURE_DETAIL", "FLG_RADIE", "FLG_PARENT_SEPARE"})
            QVERIFY(e.colonne(QLatin1String(autre), 3).isNull());
        QVERIFY(e.ui.Messages.isEmpty());
    }

    // The two certificate buttons exclude each other and store the flag.
    void radiosExcludeEachOther()
    {
        Ecole2 e(conf());
        Fenetre f;
        f.choisit(QStringLiteral("LEROY Emma"));
        TFrmSignaletique &s = *f.ecran;
        QVERIFY(s.rbAttestationResponsable1->isChecked());
        s.rbAttestationResponsable2->click();
        QVERIFY(s.rbAttestationResponsable2->isChecked());
        QVERIFY(!s.rbAttestationResponsable1->isChecked());
        QCOMPARE(e.colonne(QStringLiteral("FLG_IMPOT_RESPONS2"), 3).toInt(), 1);
        // Clicking the chosen one again keeps it chosen.
        s.rbAttestationResponsable2->click();
        QVERIFY(s.rbAttestationResponsable2->isChecked());
        QVERIFY(!s.rbAttestationResponsable1->isChecked());
        QCOMPARE(e.colonne(QStringLiteral("FLG_IMPOT_RESPONS2"), 3).toInt(), 1);
        s.rbAttestationResponsable1->click();
        QVERIFY(s.rbAttestationResponsable1->isChecked());
        QVERIFY(!s.rbAttestationResponsable2->isChecked());
        QVERIFY(e.colonne(QStringLiteral("FLG_IMPOT_RESPONS2"), 3).isNull());
        QVERIFY(e.ui.Messages.isEmpty());
    }

    // Without a current pupil a click stores nothing and says so; an exit
    // does nothing.
    void withoutPupil()
    {
        Ecole2 e(conf());
        Fenetre f;
        Dialogues d;
        TFrmSignaletique &s = *f.ecran;
        s.cbParentSepare->click();
        QVERIFY(!s.cbParentSepare->isChecked());
        s.rbAttestationResponsable2->click();
        QVERIFY(!s.rbAttestationResponsable2->isChecked());
        QCOMPARE(e.ui.Messages, (QStringList{"Veuillez sélectionner un élève", "Veuillez sélectionner un élève"}));
        tape(s.edLocalite, QStringLiteral("Namur"));
        s.edNumero->setFocus();
        s.AdvGlowButton1->click();
        QVERIFY(d.vus.isEmpty());
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVES WHERE LOCALITE IS NOT NULL OR "
                                            "FLG_PARENT_SEPARE IS NOT NULL OR FLG_IMPOT_RESPONS2 IS NOT NULL")).toInt(), 0);
    }

    // Once no pupil is current (a teacher removed), nothing of the pupil
    // shown stays on the page and nothing typed is written to it.
    void pupilGoneClearsThePage()
    {
        Ecole2 e(conf());
        Fenetre f;
        TFrmSignaletique &s = *f.ecran;
        s.AjoutePage(new TPageEssai(s, 1, QStringLiteral("P")));
        f.choisit(QStringLiteral("DUPONT Marie"));
        s.cbFactureDetail->click();
        QVERIFY(s.cbFactureDetail->isChecked());
        g_pages.clear();
        GlobalVar().EleveCourant = nullptr;
        BroadcastMessage(MSG_ELEVE_CHANGE);
        QCOMPARE(g_pages, QStringList{"P:aucun"});
        QVERIFY(s.lblNom->text().isEmpty());
        QVERIFY(s.lblClasse->text().isEmpty());
        QVERIFY(!s.cbFactureDetail->isChecked());
        tape(s.edLocalite, QStringLiteral("Namur"));
        s.edNumero->setFocus();
        QVERIFY(e.colonne(QStringLiteral("LOCALITE")).toString().isEmpty());
        QCOMPARE(e.ui.Messages, QStringList());
    }

    // The account button: none found, exactly one (stored without asking),
    // several (the picker, accepted or cancelled).
    void accountFromStatements_data()
    {
        QTest::addColumn<QStringList>("comptes");  // "account|payer" paid for Marie
        QTest::addColumn<int>("choix");            // row chosen in the picker, -1 cancel
        QTest::addColumn<QString>("compte");       // NUM_COMPTE afterwards
        QTest::addColumn<QString>("titulaire");
        QTest::addColumn<QStringList>("dialogues");
        QTest::addColumn<int>("selecteur");        // rows the picker showed, -1 not opened
        const QString ancien = QStringLiteral("BE00 0000 0000 0000");
        QTest::newRow("aucun") << QStringList() << -1 << ancien << "Ancien"
                               << QStringList{"Information|Aucun numéro de compte n'a été trouvé pour cet élève"} << -1;
        QTest::newRow("un seul") << QStringList{"BE11 1111 1111 1111|DUPONT PAUL", "BE11 1111 1111 1111|DUPONT PAUL"}
                                 << -1 << "BE11 1111 1111 1111" << "DUPONT PAUL" << QStringList() << -1;
        const QStringList deux{"BE11 1111 1111 1111|DUPONT PAUL", "BE22 2222 2222 2222|DURAND LISE"};
        QTest::newRow("deux, le second") << deux << 1 << "BE22 2222 2222 2222" << "DURAND LISE" << QStringList() << 2;
        QTest::newRow("deux, annulé") << deux << -1 << ancien << "Ancien" << QStringList() << 2;
    }

    void accountFromStatements()
    {
        QFETCH(QStringList, comptes);
        QFETCH(int, choix);
        QFETCH(QString, compte);
        QFETCH(QString, titulaire);
        QFETCH(QStringList, dialogues);
        QFETCH(int, selecteur);
        Ecole2 e(conf());
        e.db.Exec(QStringLiteral("UPDATE ELEVES SET NUM_COMPTE = 'BE00 0000 0000 0000', "
                                 "NOM_TITULAIRE_COMPTE = 'Ancien' WHERE ELEVE_ID = 1"));
        for (int i = 0; i < comptes.size(); ++i) {
            const QStringList p = comptes.at(i).split('|');
            e.db.Exec(QStringLiteral("INSERT INTO EXTRAITS (EXTRAIT_ID, DONNEUR_ORDRE, DATE_VIREMENT, MONTANT, "
                                     "NUM_CPT_DONNEUR, ANNEE_SCOLAIRE) VALUES (?, ?, '2025-10-01', 10, ?, 2025)"),
                      {i + 1, p.at(1), p.at(0)});
            e.db.Exec(QStringLiteral("INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ANNEE_SCOLAIRE, ELEVE_ID, "
                                     "MONTANT_VERSE, MOIS, EXTRAIT_ID) VALUES (?, 2025, 1, 10, 10, ?)"),
                      {i + 1, i + 1});
        }
        // A statement line that paid for another pupil is not offered.
        e.db.Exec(QStringLiteral("INSERT INTO EXTRAITS (EXTRAIT_ID, DONNEUR_ORDRE, DATE_VIREMENT, MONTANT, "
                                 "NUM_CPT_DONNEUR, ANNEE_SCOLAIRE) VALUES (90, 'PETIT', '2025-10-01', 10, 'BE90', 2025)"));
        e.db.Exec(QStringLiteral("INSERT INTO FRAIS_ELEVE (FRAIS_ELEVE_ID, ANNEE_SCOLAIRE, ELEVE_ID, "
                                 "MONTANT_VERSE, MOIS, EXTRAIT_ID) VALUES (90, 2025, 4, 10, 10, 90)"));
        Fenetre f;
        f.choisit(QStringLiteral("DUPONT Marie"));
        Dialogues d;
        int lignes = -1;
        f.ecran->ExecuteAttributionCompte = [&](TFrmAttributionCompte &a) {
            lignes = a.ListView1->topLevelItemCount();
            a.show();
            if (choix < 0) {
                a.btnAnnuler->click();
            } else {
                a.ListView1->setCurrentItem(a.ListView1->topLevelItem(choix));
                a.btnSelectionner->click();
            }
            return a.result();
        };
        f.ecran->AdvGlowButton1->click();
        QCOMPARE(d.vus, dialogues);
        QCOMPARE(lignes, selecteur);
        QCOMPARE(f.ecran->edNumCompte->text(), compte);
        QCOMPARE(f.ecran->edNomTitulaireCompte->text(), titulaire);
        QCOMPARE(e.colonne(QStringLiteral("NUM_COMPTE")).toString(), compte);
        QCOMPARE(e.colonne(QStringLiteral("NOM_TITULAIRE_COMPTE")).toString(), titulaire);
        QVERIFY(e.ui.Messages.isEmpty());
    }

    // The picker lists the accounts beside their payers and will not close
    // on "Sélectionner" without a row.
    void pickerNeedsARow()
    {
        Dialogues d;
        TFrmAttributionCompte a;
        QCOMPARE(a.windowTitle(), QStringLiteral("Attribution de compte bancaire sur base des virements"));
        a.RemplitComptes({"BE11", "BE22"}, {"DUPONT", "DURAND"});
        QCOMPARE(a.ListView1->headerItem()->text(0), QStringLiteral("Numéro de compte"));
        QCOMPARE(a.ListView1->headerItem()->text(1), QStringLiteral("Donneur d'ordre"));
        QCOMPARE(a.ListView1->topLevelItem(1)->text(0), QStringLiteral("BE22"));
        QCOMPARE(a.ListView1->topLevelItem(1)->text(1), QStringLiteral("DURAND"));
        a.show();
        a.btnSelectionner->click();
        QVERIFY(a.isVisible());
        QCOMPARE(d.vus, QStringList{"Information|Veuillez sélectionner un numéro de compte"});
        QVERIFY(a.Compte.isEmpty());
        a.ListView1->setCurrentItem(a.ListView1->topLevelItem(0));
        a.btnSelectionner->click();
        QVERIFY(!a.isVisible());
        QCOMPARE(a.result(), int(QDialog::Accepted));
        QCOMPARE(a.Compte, QStringLiteral("BE11"));
        QCOMPARE(a.Titulaire, QStringLiteral("DUPONT"));
        // Filled again: the previous result is forgotten.
        a.RemplitComptes({"BE33"}, {"X"});
        QVERIFY(a.Compte.isEmpty() && a.Titulaire.isEmpty());
        QCOMPARE(a.ListView1->topLevelItemCount(), 1);
    }

    // A photo loaded, replaced and deleted: the stored JPEG, the picture
    // shown at 95 x 110 and the photo time stamp each time.
    void photoLoadReplaceDelete()
    {
        Ecole2 e(conf());
        const QString rouge = ecritFichier(e.db.Dossier() + "/rouge.jpg", ImageUnie(Qt::red, 400, 500, "JPG"));
        const QString bleu = ecritFichier(e.db.Dossier() + "/bleu.jpg", ImageUnie(Qt::blue, 400, 500, "JPG"));
        auto photoStockee = [&e] {
            return e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ELEVE_PHOTO WHERE ELEVE_ID = 4")).toInt();
        };
        auto horodatage = [&e] {
            return e.db.Scalar(QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 115")).toString().trimmed();
        };
        auto milieu = [](const QLabel *l) { return l->pixmap().toImage().pixelColor(47, 55); };
        Fenetre f;
        f.choisit(QStringLiteral("PETIT Jules"));
        Dialogues d;
        QString choisi = rouge;
        f.ecran->ChoisitFichierPhoto = [&choisi] { return choisi; };

        f.ecran->Image1Click();
        QCOMPARE(photoStockee(), 1);
        QCOMPARE(horodatage(), TexteHorodatagePhotos(kMaintenant));
        QCOMPARE(f.ecran->Image1->pixmap().size(), QSize(95, 110));
        QVERIFY(milieu(f.ecran->Image1).red() > 200 && milieu(f.ecran->Image1).blue() < 60);
        QVERIFY(f.ecran->Image1->isVisible());

        const QDateTime plusTard = kMaintenant.addSecs(3600);
        Horloge::Fixe(plusTard);
        choisi = bleu;
        f.ecran->Image1Click();
        QCOMPARE(photoStockee(), 1);
        QCOMPARE(horodatage(), TexteHorodatagePhotos(plusTard));
        QVERIFY(milieu(f.ecran->Image1).blue() > 200 && milieu(f.ecran->Image1).red() < 60);

        // Another pupil and back: the photo is read from the database again.
        f.choisit(QStringLiteral("LEROY Emma"));
        QCOMPARE(f.ecran->Image1->text(), QStringLiteral("Cliquez ici pour ajouter une photo"));
        f.choisit(QStringLiteral("PETIT Jules"));
        QVERIFY(milieu(f.ecran->Image1).blue() > 200);

        // No file chosen: nothing happens.
        choisi.clear();
        f.ecran->Image1Click();
        QCOMPARE(photoStockee(), 1);

        // Deleting asks first; "Non" keeps it.
        const QDateTime encorePlusTard = plusTard.addSecs(3600);
        Horloge::Fixe(encorePlusTard);
        d.reponses = {kPremierBouton + 1};
        f.ecran->Effacerlaphoto1->trigger();
        QCOMPARE(d.vus, QStringList{"Confirmation|Voulez-vous effacer cette photo ?"});
        QCOMPARE(photoStockee(), 1);
        QCOMPARE(horodatage(), TexteHorodatagePhotos(plusTard));
        d.reponses = {kPremierBouton};
        f.ecran->Effacerlaphoto1->trigger();
        QCOMPARE(photoStockee(), 0);
        // Deleting stamps too, so that the tablet drops the photo.
        QCOMPARE(horodatage(), TexteHorodatagePhotos(encorePlusTard));
        QCOMPARE(f.ecran->Image1->text(), QStringLiteral("Cliquez ici pour ajouter une photo"));
        QVERIFY(f.ecran->Image1->pixmap().isNull());
        QVERIFY(e.ui.Messages.isEmpty());
    }

    // A file that cannot be taken keeps the previous photo and stamp, with
    // the loader's message.
    void badPhotoFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("message");
        QTest::newRow("texte") << QByteArray("pas une image") << QStringLiteral("n'est pas une image JPEG lisible");
        QByteArray geant = ImageUnie(Qt::green, 40, 40, "JPG");
        const qsizetype sof = geant.indexOf(QByteArrayLiteral("\xFF\xC0"));
        QVERIFY(sof > 0);
        for (int k : {5, 7}) {
            geant[sof + k] = char(30000 >> 8);
            geant[sof + k + 1] = char(30000 & 0xFF);
        }
        QTest::newRow("trop de pixels") << geant << QStringLiteral("trop grande (30000 x 30000 pixels)");
        QTest::newRow("trop lourd") << QByteArray(16 * 1024 * 1024, 'x') << QStringLiteral("trop volumineux");
        QTest::newRow("absent") << QByteArray() << QStringLiteral("ne peut pas être lu");
    }

    void badPhotoFileChangesNothing()
    {
        QFETCH(QByteArray, octets);
        QFETCH(QString, message);
        Ecole2 e(conf());
        const QString bon = ecritFichier(e.db.Dossier() + "/bon.jpg", ImageUnie(Qt::red, 200, 200, "JPG"));
        const QString mauvais = e.db.Dossier() + "/mauvais.jpg";
        if (!octets.isEmpty())
            ecritFichier(mauvais, octets);
        Fenetre f;
        f.choisit(QStringLiteral("PETIT Jules"));
        QString choisi = bon;
        f.ecran->ChoisitFichierPhoto = [&choisi] { return choisi; };
        f.ecran->Image1Click();
        const QByteArray avant = e.db.Scalar(QStringLiteral("SELECT PHOTO FROM ELEVE_PHOTO WHERE ELEVE_ID = 4")).toByteArray();
        QVERIFY(!avant.isEmpty());
        const QString stamp = TexteHorodatagePhotos(kMaintenant);
        Horloge::Fixe(kMaintenant.addDays(1));
        choisi = mauvais;
        f.ecran->Image1Click();
        QCOMPARE(e.ui.Messages.size(), 1);
        QVERIFY2(e.ui.Messages.first().contains(message), qPrintable(e.ui.Messages.first()));
        QVERIFY(e.ui.Messages.first().contains(QStringLiteral("mauvais.jpg")));
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT PHOTO FROM ELEVE_PHOTO WHERE ELEVE_ID = 4")).toByteArray(), avant);
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 115")).toString().trimmed(), stamp);
        QVERIFY(f.ecran->Image1->isVisible());
        QVERIFY(f.ecran->Image1->pixmap().toImage().pixelColor(47, 55).red() > 200);
    }

    // Pages plug in by rank whatever the order they are added in, are told
    // of the show, each pupil load, the services, their activation and the
    // close; a page that is not visible has no tab.
    void pagesPlugIn()
    {
        Ecole2 e(conf());
        Fenetre f;
        TFrmSignaletique &s = *f.ecran;
        auto *c = new TPageEssai(s, 3, QStringLiteral("C"), false);
        auto *a = new TPageEssai(s, 1, QStringLiteral("A"));
        auto *b = new TPageEssai(s, 2, QStringLiteral("B"));
        s.AjoutePage(c);
        s.AjoutePage(a);
        s.AjoutePage(b);
        // The identity page first, then every page (the screen's own among
        // them) in the order of their ranks.
        QCOMPARE(s.AdvOfficePager1->tabText(0), QStringLiteral("Signalétique"));
        QCOMPARE(s.AdvOfficePager1->count(), 1 + int(s.Pages().size()));
        for (std::size_t i = 0; i < s.Pages().size(); ++i) {
            QCOMPARE(s.AdvOfficePager1->widget(int(i) + 1), static_cast<QWidget *>(s.Pages().at(i)));
            if (i > 0)
                QVERIFY(s.Pages().at(i - 1)->Rang() <= s.Pages().at(i)->Rang());
        }
        QVERIFY(s.AdvOfficePager1->indexOf(a) < s.AdvOfficePager1->indexOf(b));
        QVERIFY(s.AdvOfficePager1->indexOf(b) < s.AdvOfficePager1->indexOf(c));
        s.FormShow();
        QCOMPARE(g_pages, (QStringList{"A:show", "B:show", "C:show"}));
        QVERIFY(s.AdvOfficePager1->isTabVisible(s.AdvOfficePager1->indexOf(a)));
        QVERIFY(!s.AdvOfficePager1->isTabVisible(s.AdvOfficePager1->indexOf(c)));
        g_pages.clear();
        f.choisit(QStringLiteral("LEROY Emma"));
        QCOMPARE(g_pages, (QStringList{"A:LEROY Emma", "B:LEROY Emma", "C:LEROY Emma"}));
        g_pages.clear();
        s.AdvOfficePager1->setCurrentWidget(b);
        QCOMPARE(g_pages, QStringList{"B:active"});
        g_pages.clear();
        s.ServicesModifies();
        QCOMPARE(g_pages, (QStringList{"A:services", "B:services", "C:services"}));
        g_pages.clear();
        f.w.ExecuteCommande(QStringLiteral("AdvGlowButton7"));
        QCOMPARE(g_pages, (QStringList{"A:fermeture", "B:fermeture", "C:fermeture"}));
    }

    // Print offers the documents that are built, in the order of the print
    // list whatever the order they were plugged in; the answer runs the
    // builder of the chosen title (not of a position) with the chosen pupils,
    // then every pupil of each chosen class (struck-off included) in the
    // pupils' order; a title without a builder does nothing.
    void documentsPlugIn()
    {
        using namespace DocumentSignaletique;
        Ecole2 e(conf());
        // A struck-off pupil in P1 A of site A, after PETIT in the pupils' order.
        InsereEleve(e.db, 7, QStringLiteral("ZOLA"), QStringLiteral("Léa"), QStringLiteral("77"), true);
        InsereAffectation(e.db, 9, 7, 2025, QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("A"));
        Fenetre f;
        TAssistantEssai assistant;
        TFrmSignaletique &s = *f.ecran;
        QStringList construits;
        auto enregistreur = [&construits](const QString &titre) {
            return [&construits, titre](TFrmSignaletique &, const QList<TEleve *> &eleves, const QDate &debut,
                                        const QDate &fin) {
                QStringList noms;
                for (const TEleve *el : eleves)
                    noms << el->NOM;
                construits << titre + ":" + noms.join(',') + ":" + debut.toString(Qt::ISODate) + "-"
                                  + fin.toString(Qt::ISODate);
            };
        };
        // The documents the screen builds.
        f.w.btnPrint->click();
        QCOMPARE(assistant.requetes.size(), 1);
        QCOMPARE(assistant.requetes.first().Titles,
                 (QStringList{EtiquettesDymo99012, EtiquettesDymo11352, BadgeXerox, ListeIdentification,
                              ListeIdentificationLarge, Facture}));
        QCOMPARE(assistant.requetes.first().NeedsPeriod, (QList<bool>{false, false, false, false, false, true}));

        // A builder given again for a title replaces the first; a title
        // outside the list is not offered.
        s.AjouteDocument(Facture, enregistreur(QStringLiteral("Facture")));
        s.AjouteDocument(BadgeXerox, enregistreur(QStringLiteral("Xerox")));
        s.AjouteDocument(QStringLiteral("Pas dans la liste"), enregistreur(QStringLiteral("inconnu")));
        f.w.btnPrint->click();
        QCOMPARE(assistant.requetes.size(), 2);
        const TPrintWizardRequest &r = assistant.requetes.last();
        QCOMPARE(r.Titles, (QStringList{EtiquettesDymo99012, EtiquettesDymo11352, BadgeXerox, ListeIdentification,
                                        ListeIdentificationLarge, Facture}));
        QCOMPARE(r.NeedsPeriod, (QList<bool>{false, false, false, false, false, true}));
        QCOMPARE(r.WhoPage, 1);
        QCOMPARE(r.PeriodPage, 1);
        QCOMPARE(r.Requester.data(), &s);
        QCOMPARE(s.TitresDocuments, r.Titles);

        TClasse *p1a = GlobalVar().Eleves->TrouveEleve(4)->Classe;
        TPrintWizardResult resultat;
        resultat.DocumentIndex = 5;
        resultat.Pupils = {3};
        resultat.Classes = {CleClasse(p1a)};
        resultat.PeriodStart = QDate(2025, 10, 1);
        resultat.PeriodEnd = QDate(2025, 10, 31);
        s.MsgResultatImpression(resultat);
        QCOMPARE(construits, QStringList{"Facture:LEROY,PETIT,ZOLA:2025-10-01-2025-10-31"});
        // Offered third, third in the print list's own order: the title decides.
        resultat.DocumentIndex = 2;
        resultat.Classes.clear();
        resultat.PeriodStart = resultat.PeriodEnd = QDate();
        s.MsgResultatImpression(resultat);
        QCOMPARE(construits.size(), 2);
        QCOMPARE(construits.last(), QStringLiteral("Xerox:LEROY:-"));
        // A position outside the offered list, or a title no builder has, does nothing.
        resultat.DocumentIndex = 6;
        s.MsgResultatImpression(resultat);
        resultat.DocumentIndex = -1;
        s.MsgResultatImpression(resultat);
        s.TitresDocuments[0] = QStringLiteral("Titre inconnu");
        resultat.DocumentIndex = 0;
        s.MsgResultatImpression(resultat);
        QCOMPARE(construits.size(), 2);

        // The data-tree setter: replaced, appended, removed by an empty value.
        TArbreRapport arbre;
        TNoeudRapport *n = arbre.AjouteRacine(QStringLiteral("x"));
        TFrmSignaletique::FixeValeurNoeud(n, QStringLiteral("A"), QStringLiteral("1"));
        TFrmSignaletique::FixeValeurNoeud(n, QStringLiteral("B"), QStringLiteral("2"));
        TFrmSignaletique::FixeValeurNoeud(n, QStringLiteral("A"), QStringLiteral("3"));
        TFrmSignaletique::FixeValeurNoeud(n, QStringLiteral("B"), QString());
        QCOMPARE(n->Valeurs().Nombre(), 1);
        QCOMPARE(n->Valeur(QStringLiteral("A")), QStringLiteral("3"));
    }
};

QTEST_MAIN(TestFrmSignaletique)
#include "tst_Frm_Signaletique.moc"
