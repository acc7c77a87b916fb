// The pupil record's identification documents and the monthly care sheet on
// the small two-year school (school year 2025) with struck-off pupils added:
// labels printed on a real CUPS queue of the test's own cupsd (raw queue,
// every job kept in its spool) when cupsd can be started, else written to PDF
// through the same layer; badges, lists and the care sheet written to PDF
// and read back with poppler's tools; barcodes decoded from the laid-out pages.
//
// Pupils of 2025 (collection order site, class, sub-class, name):
//   4 PETIT Jules   45-67-8  P1 A @A      9 BLANC Tom   99-1  P1 A @A
//   7 ZOLA Léa      77-7     P1 A @A (struck off)
//   1 DUPONT Marie  12-34-5  P2 A @A      8 NOIR Paul   88-8  P2 A @A (struck off)
//   3 LEROY Emma    34-56-7  P1 A @B      5 BERNARD Chloé P3 B (no site)
#include "ElevesFixture.h"
#include "FixtureGarderie.h"
#include "LectureDocuments.h"
#include "TestDatabase.h"

#include "app/pupilfile/ConstructionDocument.h"
#include "app/pupilfile/DocumentAccueilExtrascolaire.h"
#include "app/pupilfile/DocumentsIdentification.h"
#include "app/pupilfile/DocumentsSignaletique.h"
#include "app/pupilfile/Frm_Signaletique.h"
#include "app/reports/ImprimanteEtiquettes.h"
#include "app/reports/Rapport.h"
#include "app/shell/LiaisonAssistant.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Etiquettes.h"
#include "core/platform/Interaction.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace ElevesFixture;
using namespace LectureDocuments;

namespace {

// A cupsd of the test's own: its configuration, spool and socket in a
// folder, one raw queue "Etiquettes" whose jobs go nowhere but stay in the
// spool (d00001-001, ...), stopped by its own pid.
class TServeurCups
{
public:
    explicit TServeurCups(const QString &dossier) : m_dossier(dossier) {}
    ~TServeurCups() { Arrete(); }

    QString Socket() const { return m_dossier + QStringLiteral("/cups.sock"); }

    // False (with the reason) when cupsd cannot be started here.
    bool Demarre(QString &raison)
    {
        QDir d(m_dossier);
        for (const char *sous : {"etc", "spool", "cache", "state", "log", "tmp"})
            d.mkpath(QLatin1String(sous));
        ecrit(QStringLiteral("etc/cupsd.conf"),
              QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                             "PreserveJobFiles Yes\nPreserveJobHistory Yes\nMaxJobs 0\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                  .arg(Socket()));
        ecrit(QStringLiteral("etc/cups-files.conf"),
              QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                             "TempDir %1/tmp\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                             "PageLog %1/log/page_log\nFileDevice Yes\nDataDir /usr/share/cups\nServerBin /usr/lib/cups\n")
                  .arg(m_dossier));
        m_cupsd.setProgram(QStringLiteral("cupsd"));
        m_cupsd.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), m_dossier + QStringLiteral("/etc/cupsd.conf"),
                              QStringLiteral("-s"), m_dossier + QStringLiteral("/etc/cups-files.conf")});
        m_cupsd.start();
        if (!m_cupsd.waitForStarted(5000)) {
            raison = QStringLiteral("cupsd ne démarre pas : ") + m_cupsd.errorString();
            return false;
        }
        for (int i = 0; i < 100 && !commande(QStringLiteral("lpstat"), {QStringLiteral("-r")}); ++i)
            QThread::msleep(100);
        if (!commande(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QStringLiteral("Etiquettes"), QStringLiteral("-E"),
                                                  QStringLiteral("-v"), QStringLiteral("file:///dev/null")})
            || !commande(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Etiquettes")})) {
            raison = QStringLiteral("la file d'impression ne peut pas être créée");
            Arrete();
            return false;
        }
        return true;
    }

    void Arrete()
    {
        if (m_cupsd.state() == QProcess::NotRunning)
            return;
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(10000))
            m_cupsd.kill(), m_cupsd.waitForFinished(5000);
    }

    // The documents of the jobs printed so far, in order, once every job is done.
    QStringList Travaux()
    {
        for (int i = 0; i < 100; ++i) {
            QProcess p;
            p.setProcessEnvironment(environnement());
            p.start(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o")});
            p.waitForFinished(5000);
            if (p.readAllStandardOutput().trimmed().isEmpty())
                break;
            QThread::msleep(100);
        }
        QStringList travaux;
        for (const QString &f : QDir(m_dossier + QStringLiteral("/spool")).entryList({QStringLiteral("d*-001")}, QDir::Files, QDir::Name))
            travaux << m_dossier + QStringLiteral("/spool/") + f;
        return travaux;
    }

private:
    QProcessEnvironment environnement() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), Socket());
        return env;
    }
    bool commande(const QString &programme, const QStringList &arguments)
    {
        QProcess p;
        p.setProcessEnvironment(environnement());
        p.start(programme, arguments);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    void ecrit(const QString &nom, const QString &texte)
    {
        QFile f(m_dossier + QLatin1Char('/') + nom);
        if (!f.open(QIODevice::WriteOnly) || f.write(texte.toUtf8()) < 0)
            qFatal("cannot write %s", qPrintable(nom));
    }

    QString m_dossier;
    QProcess m_cupsd;
};

// What reaches a label printer, object by object.
struct TEtiquetteImprimee
{
    QString Imprimante, Port;
    QStringList Textes;
};

class TSortieEssai : public TSortieEtiquettes
{
public:
    TSortieEssai(QList<TEtiquetteImprimee> &journal, int echecA) : m_journal(journal), m_echecA(echecA) {}
    void Imprime(const TModeleEtiquette &etiquette, const QString &imprimante, const QString &port, int copies) override
    {
        if (m_journal.size() + 1 == m_echecA)
            throw EEtiquette(QStringLiteral("L'imprimante ne répond pas."));
        TEtiquetteImprimee e{imprimante, port, {}};
        for (const TObjetEtiquette &o : etiquette.Objets)
            e.Textes << o.Texte;
        for (int i = 0; i < copies; ++i)
            m_journal << e;
    }

private:
    QList<TEtiquetteImprimee> &m_journal;
    int m_echecA;
};

// A document shown: its PDF written, its laid-out pages kept.
struct TApercu
{
    QString Pdf;
    Rapport::TDocumentPose Document;
    QString Titre, NomFichier;
    Rapport::TProprietesPdf Proprietes;
};

QList<TEleve *> Eleves(const QList<int> &ids)
{
    QList<TEleve *> liste;
    for (int id : ids)
        liste << GlobalVar().Eleves->TrouveEleve(id);
    return liste;
}

// The bars of a page, decoded (Code 39 for an object named so).
QStringList CodesBarres(const Rapport::TPagePosee &page)
{
    QStringList codes;
    for (const Rapport::TElement &e : page.Elements)
        if (e.Type == Rapport::TTypeElement::Barres)
            codes << e.Nom + QLatin1Char(':') + Decode(e, e.Nom == QLatin1String("Code39"));
    return codes;
}

const char *const kEtiquetteSansClasse = R"(<label name="Essai" width="89" height="36">
  <text name="NomEleve" x="4" y="3" w="81" h="8">Nom</text>
  <barcode name="CodeBarre" x="4" y="17" w="64" h="17" type="codabar" data="0"/>
</label>
)";

} // namespace

class TestDocumentsIdentification : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dossier;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestInteraction> m_ui;
    std::unique_ptr<TFrmSignaletique> m_ecran;
    std::unique_ptr<TServeurCups> m_cups;
    QList<TApercu> m_apercus;
    int m_documents = 0;

    TEtiquettesSignaletique &etat() { return *TEtiquettesSignaletique::De(*m_ecran); }
    void fixeParametre(int numero, const QString &valeur) { GlobalVar().Parametres->FixeValeur(numero, valeur); }
    // Labels recorded instead of printed; the engine made again.
    void enregistreEtiquettes(QList<TEtiquetteImprimee> &journal, int echecA = 0)
    {
        etat().MoteurEtiquettes.reset();
        etat().CreeMoteur = [&journal, echecA] {
            return std::make_unique<TMoteurEtiquettes>(std::make_unique<TSortieEssai>(journal, echecA));
        };
    }
    QString ecrit(const QString &dossier, const QString &nom, const QByteArray &contenu)
    {
        QDir().mkpath(dossier);
        QFile f(QDir(dossier).filePath(nom));
        if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size())
            qFatal("cannot write %s", qPrintable(nom));
        return f.fileName();
    }
    const TApercu &dernier() { return m_apercus.last(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dossier.isValid());
        if (qEnvironmentVariableIsSet("SCOLARO_GARDE_PDF"))
            m_dossier.setAutoRemove(false);
        // The printing system of this process is the test's own cupsd (not
        // started yet): set before anything asks for printers.
        qputenv("CUPS_SERVER", QDir(m_dossier.filePath(QStringLiteral("cups"))).filePath(QStringLiteral("cups.sock")).toUtf8());

        m_db = std::make_unique<TestDatabase>();
        m_ui = std::make_unique<TestInteraction>();
        EcoleDeDeuxAnnees(*m_db);
        InsereEleve(*m_db, 7, QStringLiteral("ZOLA"), QStringLiteral("Léa"), QStringLiteral("77-7"), true);
        InsereAffectation(*m_db, 9, 7, 2025, QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("A"));
        InsereEleve(*m_db, 8, QStringLiteral("NOIR"), QStringLiteral("Paul"), QStringLiteral("88-8"), true);
        InsereAffectation(*m_db, 10, 8, 2025, QStringLiteral("P2"), QStringLiteral("A"), QStringLiteral("A"));
        InsereEleve(*m_db, 9, QStringLiteral("BLANC"), QStringLiteral("Tom"), QStringLiteral("99-1"));
        InsereAffectation(*m_db, 11, 9, 2025, QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("A"));
        FixeParametre(*m_db, PARAM_ECOLE_NOM, QStringLiteral("École Saint-Joseph"));
        TGlobalVar &g = GlobalVar();
        ChargeParametresGlobaux(g, m_db->Db());
        g.AnneeScolaire = 2025;
        ChargeTarifsGlobaux(g, m_db->Db());
        InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, 2025, m_db->Db()));

        m_ecran = std::make_unique<TFrmSignaletique>();
        m_ecran->AfficheApercu = [this](TRapport &rapport) {
            TApercu a;
            a.Pdf = m_dossier.filePath(QStringLiteral("document-%1.pdf").arg(++m_documents));
            QCOMPARE(rapport.ExportePdf(a.Pdf), QString());
            a.Document = rapport.Prepare();
            a.Titre = rapport.Titre();
            a.NomFichier = rapport.NomFichierPropose();
            a.Proprietes = rapport.ProprietesPdf();
            m_apercus << a;
        };
        etat().Dossier = QFINDTESTDATA("../../../resources/labels");
        QVERIFY(!etat().Dossier.isEmpty());
    }

    void cleanup()
    {
        m_ui->Messages.clear();
        m_apercus.clear();
    }

    void cleanupTestCase()
    {
        m_ecran.reset();
        m_cups.reset();
        GlobalVar() = TGlobalVar{};
    }

    // Without a printing system (no cupsd answers) the engine cannot be made:
    // the message, nothing kept, and the next print tries again.
    void noPrintingSystem()
    {
        QVERIFY(Etiquettes::ListeImprimantes().isEmpty());
        QVERIFY(!Etiquettes::CreeMoteur());
        ImprimeEtiquettesDymo(*m_ecran, Eleves({1}), 1);
        QCOMPARE(m_ui->Messages, QStringList{"Impossible d'initialiser les pilotes d'impression. Veuillez vérifier "
                                             "l'installation de votre imprimante Dymo."});
        QVERIFY(!etat().MoteurEtiquettes);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Labels of three pupils, one of them struck off, on the label printer:
    // one page of the label's size per pupil printed, with the name, the
    // class and the pupil number without dashes; never the struck-off pupil.
    void labels_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("taille");
        QTest::newRow("99012") << 1 << "252 x 102 pts";
        QTest::newRow("11352") << 2 << "153 x 71 pts";
    }
    void labels()
    {
        QFETCH(int, type);
        QFETCH(QString, taille);
        if (!m_cups) {
            m_cups = std::make_unique<TServeurCups>(m_dossier.filePath(QStringLiteral("cups")));
            QString raison;
            if (!m_cups->Demarre(raison)) {
                qWarning("Labels written to PDF: %s", qPrintable(raison));
                m_cups.reset();
            }
        }
        QStringList avant = m_cups ? m_cups->Travaux() : QStringList();
        const QString dossierPdf = m_dossier.filePath(QStringLiteral("etiquettes-%1").arg(type));
        etat().MoteurEtiquettes.reset();
        if (m_cups) {
            QCOMPARE(Etiquettes::ListeImprimantes(), QStringList{"Etiquettes"});
            etat().CreeMoteur = [] { return Etiquettes::CreeMoteur(); };
        } else {
            QDir().mkpath(dossierPdf);
            etat().CreeMoteur = [dossierPdf] {
                return std::make_unique<TMoteurEtiquettes>(std::make_unique<TSortieEtiquettesQt>(dossierPdf));
            };
        }
        ImprimeEtiquettesDymo(*m_ecran, Eleves({1, 7, 4}), type);
        QCOMPARE(m_ui->Messages, QStringList());
        QStringList travaux;
        if (m_cups) {
            travaux = m_cups->Travaux();
            for (const QString &t : avant)
                travaux.removeOne(t);
        } else {
            for (const QString &f : QDir(dossierPdf).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
                travaux << QDir(dossierPdf).filePath(f);
        }
        QCOMPARE(travaux.size(), 2);
        const QStringList attendus = {"DUPONT Marie P2 A 12345", "PETIT Jules P1 A 45678"};
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(Info(travaux[i], QStringLiteral("Pages")), QStringLiteral("1"));
            QCOMPARE(Info(travaux[i], QStringLiteral("Page size")), taille);
            QCOMPARE(TextePage(travaux[i], 1), attendus[i]);
        }
        // Chosen alone, a struck-off pupil gets no label either.
        ImprimeEtiquettesDymo(*m_ecran, Eleves({7}), type);
        if (m_cups) {
            QStringList encore = m_cups->Travaux();
            for (const QString &t : avant)
                encore.removeOne(t);
            QCOMPARE(encore.size(), 2);
        } else {
            QCOMPARE(QDir(dossierPdf).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 2);
        }
        // The engine is kept for the screen's life.
        QVERIFY(etat().MoteurEtiquettes);
    }

    // The printer in use: the one last chosen in a print dialog while it is
    // still listed, else the system's default, else the first.
    void printerInUse()
    {
        const QStringList liste = {"Bureau", "LabelWriter", "Couleur"};
        QCOMPARE(Etiquettes::ImprimanteCourante({}), -1);
        Etiquettes::FixeImprimanteCourante(QStringLiteral("LabelWriter"));
        QCOMPARE(Etiquettes::ImprimanteCourante(liste), 1);
        Etiquettes::FixeImprimanteCourante(QStringLiteral("Couleur"));
        QCOMPARE(Etiquettes::ImprimanteCourante(liste), 2);
        Etiquettes::FixeImprimanteCourante(QStringLiteral("Retirée"));
        QCOMPARE(Etiquettes::ImprimanteCourante(liste), 0);
        if (m_cups) {
            QCOMPARE(Etiquettes::ImprimanteCourante({"Autre", "Etiquettes"}), 1); // the default queue
            QCOMPARE(etat().EntreeImprimante(), QStringLiteral("Etiquettes"));
        }
        Etiquettes::FixeImprimanteCourante(QString());
    }

    // The label file of each kind is looked for in the program's folder.
    void labelFileMissing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::newRow("99012") << 1
                               << "Impossible d'initialiser le fichier de modèle d'étiquette: \"EtiquetteEleve-99012.label\". "
                                  "Veuillez vérifier si le fichier EtiquetteLivre.LWL se trouve dans le répertoire courant.";
        QTest::newRow("11352") << 2
                               << "Impossible d'initialiser le fichier de modèle d'étiquette : \"EtiquetteEleve-11352.label\". "
                                  "Veuillez vérifier si le fichier EtiquetteLivre.LWL se trouve dans le répertoire courant.";
    }
    void labelFileMissing()
    {
        QFETCH(int, type);
        QFETCH(QString, message);
        QList<TEtiquetteImprimee> journal;
        enregistreEtiquettes(journal);
        const QString dossier = etat().Dossier;
        etat().Dossier = m_dossier.filePath(QStringLiteral("sans-%1").arg(type));
        QDir().mkpath(etat().Dossier);
        // The other kind's file is there: it does not stand in.
        ecrit(etat().Dossier, type == 1 ? QStringLiteral("EtiquetteEleve-11352.label") : QStringLiteral("EtiquetteEleve-99012.label"),
              kEtiquetteSansClasse);
        ImprimeEtiquettesDymo(*m_ecran, Eleves({1, 4}), type);
        etat().Dossier = dossier;
        QCOMPARE(m_ui->Messages, QStringList{message});
        QVERIFY(journal.isEmpty());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // A label file without one of the three objects: that pupil's label
    // stops, the next pupil is tried again, so the message repeats per pupil.
    void labelObjectMissing_data()
    {
        QTest::addColumn<QString>("absent");
        QTest::newRow("NomEleve") << "NomEleve";
        QTest::newRow("ClasseEleve") << "ClasseEleve";
        QTest::newRow("CodeBarre") << "CodeBarre";
    }
    void labelObjectMissing()
    {
        QFETCH(QString, absent);
        QList<TEtiquetteImprimee> journal;
        enregistreEtiquettes(journal);
        QString contenu = QStringLiteral(
            "<label name=\"Essai\" width=\"89\" height=\"36\">\n"
            "<text name=\"NomEleve\" x=\"4\" y=\"3\" w=\"81\" h=\"8\">Nom</text>\n"
            "<text name=\"ClasseEleve\" x=\"4\" y=\"11\" w=\"81\" h=\"6\">Classe</text>\n"
            "<barcode name=\"CodeBarre\" x=\"4\" y=\"17\" w=\"64\" h=\"17\" type=\"codabar\" data=\"0\"/>\n</label>\n");
        contenu.replace(QStringLiteral("name=\"%1\"").arg(absent), QStringLiteral("name=\"Autre%1\"").arg(absent));
        const QString dossier = etat().Dossier;
        etat().Dossier = m_dossier.filePath(QStringLiteral("sans-") + absent);
        ecrit(etat().Dossier, QStringLiteral("EtiquetteEleve-99012.label"), contenu.toUtf8());
        ImprimeEtiquettesDymo(*m_ecran, Eleves({1, 7, 4, 3}), 1);
        etat().Dossier = dossier;
        const QString message = QStringLiteral("Le modèle d'étiquette de contient pas de champs \"%1\".").arg(absent);
        QCOMPARE(m_ui->Messages, (QStringList{message, message, message}));
        QVERIFY(journal.isEmpty());
    }

    // What each label carries and where it goes: the entry of the printer list
    // cut at " on " (an entry without it prints with an empty port); a printer
    // that fails stops the labels not yet printed, the hourglass is gone, and
    // the failure reaches the error box.
    void labelContentsAndFailure()
    {
        QList<TEtiquetteImprimee> journal;
        enregistreEtiquettes(journal);
        etat().EntreeImprimante = [] { return QStringLiteral("DYMO LabelWriter 450 on USB001"); };
        ImprimeEtiquettesDymo(*m_ecran, Eleves({4, 3}), 2);
        QCOMPARE(journal.size(), 2);
        QCOMPARE(journal[0].Imprimante, QStringLiteral("DYMO LabelWriter 450"));
        QCOMPARE(journal[0].Port, QStringLiteral("USB001"));
        QCOMPARE(journal[0].Textes, (QStringList{"PETIT Jules", "P1 A", "45678"}));
        QCOMPARE(journal[1].Textes, (QStringList{"LEROY Emma", "P1 A", "34567"}));
        journal.clear();
        etat().EntreeImprimante = [] { return QStringLiteral("LabelWriter"); };
        ImprimeEtiquettesDymo(*m_ecran, Eleves({4}), 2);
        QCOMPARE(journal.size(), 1);
        QCOMPARE(journal[0].Imprimante, QStringLiteral("LabelWriter"));
        QCOMPARE(journal[0].Port, QString());

        journal.clear();
        enregistreEtiquettes(journal, 2);
        TPrintWizardResult resultat;
        resultat.Pupils = {1, 4, 3};
        m_ecran->MsgImprimer();
        resultat.DocumentIndex = int(m_ecran->TitresDocuments.indexOf(DocumentSignaletique::EtiquettesDymo99012));
        m_ecran->MsgResultatImpression(resultat);
        QCOMPARE(journal.size(), 1);
        QCOMPARE(journal[0].Textes.first(), QStringLiteral("DUPONT Marie"));
        QCOMPARE(m_ui->Messages, QStringList{"L'imprimante ne répond pas."});
        QVERIFY(!QGuiApplication::overrideCursor());
        etat().EntreeImprimante = [] { return QString(); };
    }

    // The Xerox badge: one sheet per pupil printed, the name at the card's
    // place, the class hidden, the barcode chosen by setting 28 decoding to
    // the pupil number without dashes; a struck-off pupil only when alone.
    void badges_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("code");
        QTest::newRow("1 Codabar") << "1" << "Codabar:A45678A";
        QTest::newRow("2 Code 39") << "2" << "Code39:*45678*";
        QTest::newRow("vide: Codabar") << "" << "Codabar:A45678A";
        QTest::newRow("3: Codabar") << "3" << "Codabar:A45678A";
    }
    void badges()
    {
        QFETCH(QString, type);
        QFETCH(QString, code);
        fixeParametre(PARAM_CODE_BARRE, type);
        ImprimeBadgesXerox(*m_ecran, Eleves({4, 7, 1}));
        QCOMPARE(m_apercus.size(), 1);
        const TApercu &a = dernier();
        QCOMPARE(a.Titre, QStringLiteral("Badge d'identification"));
        QCOMPARE(int(a.Document.Pages.size()), 2);
        QCOMPARE(CodesBarres(a.Document.Pages[0]), QStringList{code});
        QCOMPARE(CodesBarres(a.Document.Pages[1]).size(), 1);
        QVERIFY(CodesBarres(a.Document.Pages[1]).first().endsWith(QStringLiteral("12345") + code.right(1)));
        QCOMPARE(Info(a.Pdf, QStringLiteral("Pages")), QStringLiteral("2"));
        QCOMPARE(Info(a.Pdf, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
        QCOMPARE(TextePage(a.Pdf, 1), QStringLiteral("PETIT Jules 45678"));
        QCOMPARE(TextePage(a.Pdf, 2), QStringLiteral("DUPONT Marie 12345"));
        // The card's place on the sheet: the name about 225 mm below the band's top.
        for (const Rapport::TElement &e : a.Document.Pages[0].Elements)
            if (e.Nom == QLatin1String("Nom"))
                QVERIFY2(e.Rect.top() >= 5 + 224 && e.Rect.top() <= 5 + 226, qPrintable(QString::number(e.Rect.top())));

        ImprimeBadgesXerox(*m_ecran, Eleves({7}));
        QCOMPARE(Info(dernier().Pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        QCOMPARE(TextePage(dernier().Pdf, 1), QStringLiteral("ZOLA Léa 777"));
        QCOMPARE(m_ui->Messages, QStringList());
    }

    // The identification lists: a block (and page) at each change of class,
    // the class itself compared (P1 A of site A and P1 A of site B are two
    // blocks; a struck-off pupil left out does not join the blocks around
    // it); barcodes only for setting 28 "1" or "2".
    void lists_data()
    {
        QTest::addColumn<bool>("large");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("symbole");
        QTest::newRow("liste sans code") << false << "" << "";
        QTest::newRow("liste Codabar") << false << "1" << "Codabar";
        QTest::newRow("liste Code 39") << false << "2" << "Code39";
        QTest::newRow("grand format sans code") << true << "3" << "";
        QTest::newRow("grand format Codabar") << true << "1" << "Codabar";
        QTest::newRow("grand format Code 39") << true << "2" << "Code39";
    }
    void lists()
    {
        QFETCH(bool, large);
        QFETCH(QString, type);
        QFETCH(QString, symbole);
        fixeParametre(PARAM_CODE_BARRE, type);
        // PETIT P1 A @A, LEROY P1 A @B, DUPONT P2 A @A, ZOLA (struck off), BLANC P1 A @A, NOIR (struck off).
        const QList<TEleve *> eleves = Eleves({4, 3, 1, 7, 9, 8});
        if (large)
            ImprimeListeCodesBarresLarge(*m_ecran, eleves);
        else
            ImprimeListeCodesBarres(*m_ecran, eleves);
        const TApercu &a = dernier();
        QCOMPARE(a.Titre, QStringLiteral("Liste des élèves"));
        QCOMPARE(Info(a.Pdf, QStringLiteral("Pages")), QStringLiteral("4"));
        QCOMPARE(Info(a.Pdf, QStringLiteral("Page size")),
                 large ? QStringLiteral("842 x 595 pts (A4)") : QStringLiteral("595 x 842 pts (A4)"));
        const QStringList pages = {"P1 A PETIT Jules", "P1 A LEROY Emma", "P2 A DUPONT Marie", "P1 A BLANC Tom"};
        const QStringList numeros = {"45678", "34567", "12345", "991"};
        for (int i = 0; i < 4; ++i) {
            QString attendu = pages[i];
            if (!symbole.isEmpty())
                attendu += QLatin1Char(' ') + numeros[i];
            QCOMPARE(TextePage(a.Pdf, i + 1), attendu);
            const QStringList codes = CodesBarres(a.Document.Pages[size_t(i)]);
            if (symbole.isEmpty()) {
                QCOMPARE(codes, QStringList());
            } else {
                const QString cadre = symbole == QLatin1String("Code39") ? QStringLiteral("*") : QStringLiteral("A");
                QCOMPARE(codes, QStringList{symbole + QLatin1Char(':') + cadre + numeros[i] + cadre});
            }
        }
        // The hidden school name and year, filled for the list that has them.
        QVERIFY(!a.Document.NomsInconnus.contains(QStringLiteral("NomEcole")));
        QVERIFY(!a.Document.NomsInconnus.contains(QStringLiteral("AnneeScolaire")));

        // A struck-off pupil chosen alone is listed.
        ImprimeListeCodesBarres(*m_ecran, Eleves({8}));
        QCOMPARE(TextePage(dernier().Pdf, 1), symbole.isEmpty() ? QStringLiteral("P2 A NOIR Paul") : QStringLiteral("P2 A NOIR Paul 888"));
    }

    // The print list runs the identification documents by their titles,
    // with the pupils of the chosen classes in the pupils' order.
    void fromThePrintList()
    {
        fixeParametre(PARAM_CODE_BARRE, QStringLiteral("2"));
        m_ecran->MsgImprimer();
        TPrintWizardResult resultat;
        resultat.Classes = {CleClasse(GlobalVar().Eleves->TrouveEleve(4)->Classe)};
        resultat.DocumentIndex = int(m_ecran->TitresDocuments.indexOf(DocumentSignaletique::BadgeXerox));
        m_ecran->MsgResultatImpression(resultat);
        QCOMPARE(m_apercus.size(), 1);
        // P1 A of site A: BLANC, PETIT (ZOLA struck off).
        QCOMPARE(Info(dernier().Pdf, QStringLiteral("Pages")), QStringLiteral("2"));
        QCOMPARE(TextePage(dernier().Pdf, 1), QStringLiteral("BLANC Tom 991"));
        resultat.DocumentIndex = int(m_ecran->TitresDocuments.indexOf(DocumentSignaletique::ListeIdentificationLarge));
        m_ecran->MsgResultatImpression(resultat);
        QCOMPARE(m_apercus.size(), 2);
        QCOMPARE(TextePage(dernier().Pdf, 1), QStringLiteral("P1 A BLANC Tom 991 PETIT Jules 45678"));
        QCOMPARE(m_ui->Messages, QStringList());
    }

    // A builder that fails part-way shows the error box and leaves nothing:
    // the report it had made is freed, no preview is shown.
    void builderFailureFreesEverything()
    {
        QPointer<TRapport> rapport;
        bool lance = false;
        m_ecran->AjouteDocument(DocumentSignaletique::Badge, [&rapport, &lance](TFrmSignaletique &s, const QList<TEleve *> &,
                                                                                const QDate &, const QDate &) {
            TConstructionDocument doc(s, QStringLiteral("Badge"), QStringLiteral("Badge"));
            rapport = &doc.Rapport();
            lance = true;
            doc.Fixe(doc.Ajoute(nullptr, QStringLiteral("x")), QStringLiteral("NomEleve"), QStringLiteral("X"));
            throw EScolaro(QStringLiteral("Échec au milieu du document."));
        });
        m_ecran->AjouteDocument(DocumentSignaletique::BalanceProvisoire,
                                [](TFrmSignaletique &s, const QList<TEleve *> &, const QDate &, const QDate &) {
                                    TConstructionDocument doc(s, QStringLiteral("Balance"), QStringLiteral("Absent"));
                                    doc.Affiche();
                                });
        m_ecran->MsgImprimer();
        TPrintWizardResult resultat;
        resultat.Pupils = {1};
        resultat.DocumentIndex = int(m_ecran->TitresDocuments.indexOf(DocumentSignaletique::Badge));
        m_ecran->MsgResultatImpression(resultat);
        QVERIFY(lance);
        QVERIFY(rapport.isNull());
        resultat.DocumentIndex = int(m_ecran->TitresDocuments.indexOf(DocumentSignaletique::BalanceProvisoire));
        m_ecran->MsgResultatImpression(resultat);
        QCOMPARE(m_ui->Messages, (QStringList{"Échec au milieu du document.", "Le modèle de rapport \"Absent\" n'existe pas."}));
        QVERIFY(m_apercus.isEmpty());
    }

    // The care sheet of the month chosen on the services page, for every
    // pupil: a page per block, the month and school in its heading, the PDF's
    // author, subject and proposed file name; none without a month.
    void careSheet()
    {
        using namespace FixtureGarderie;
        m_ecran->MoisChoisi = 0;
        ImprimeAccueilExtrascolaire(*m_ecran);
        QCOMPARE(m_ui->Messages, QStringList{"Veuillez choisir un mois dans la liste déroulante"});
        QVERIFY(m_apercus.isEmpty());
        m_ui->Messages.clear();

        TPresences &p = *GlobalVar().Presences;
        auto tarifs = Tarifs({
            {.Famille = 1, .Debut = "07:00", .Fin = "08:30", .Forfait = FORFAIT_PERIODE, .Cout = "1.00", .Scan = 2},
            {.Famille = 2, .Jour = JOUR_SAUF_MERCREDI, .Debut = "15:30", .Fin = "21:00", .Forfait = FORFAIT_PERIODE,
             .Cout = "1.50", .Scan = 3},
        });
        const TTarifsGarderies *avant = p.Tarifs;
        p.FixeTarifs(tarifs.get());
        QList<TPresence *> ajoutes;
        ajoutes << p.Add(Releve(1, 1, QDate(2025, 11, 3), "07:30", nullptr).release());
        ajoutes << p.Add(Releve(4, 1, QDate(2025, 11, 4), nullptr, "17:45").release());
        m_ecran->MoisChoisi = 11;
        ImprimeAccueilExtrascolaire(*m_ecran);
        for (TPresence *r : ajoutes) {
            p.Remove(r);
            delete r; // never saved: Remove gave it back
        }
        p.FixeTarifs(avant);

        QCOMPARE(m_ui->Messages, QStringList());
        QCOMPARE(m_apercus.size(), 1);
        const TApercu &a = dernier();
        QCOMPARE(a.Titre, QStringLiteral("Accueil extrascolaire"));
        QCOMPARE(a.NomFichier, QStringLiteral("Accueil extra scolaire Novembre 2025"));
        QCOMPARE(Info(a.Pdf, QStringLiteral("Author")), QStringLiteral("École Saint-Joseph"));
        QCOMPARE(Info(a.Pdf, QStringLiteral("Subject")), QStringLiteral("Accueil extra scolaire Novembre 2025"));
        QCOMPARE(Info(a.Pdf, QStringLiteral("Pages")), QStringLiteral("3"));
        QCOMPARE(Info(a.Pdf, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
        const QString matin = TextePage(a.Pdf, 1);
        QVERIFY2(matin.startsWith(QStringLiteral("École Saint-Joseph Garderies du matin Novembre 2025 Nom 1 2 3")), qPrintable(matin));
        // DUPONT's row: weekend cells C (greyed), the 3rd "1".
        QVERIFY2(matin.contains(QStringLiteral("DUPONT Marie C C 1")), qPrintable(matin));
        QVERIFY2(matin.contains(QStringLiteral("Accueil extra scolaire Novembre 2025")), qPrintable(matin));
        QVERIFY2(matin.contains(QStringLiteral("Page 1")), qPrintable(matin));
        QVERIFY2(TextePage(a.Pdf, 2).contains(QStringLiteral("Garderies du mercredi")), qPrintable(TextePage(a.Pdf, 2)));
        const QString soir = TextePage(a.Pdf, 3);
        QVERIFY2(soir.contains(QStringLiteral("Garderies du Soir")) && soir.contains(QStringLiteral("PETIT Jules C C 3")),
                 qPrintable(soir));
    }
};

QTEST_MAIN(TestDocumentsIdentification)
#include "tst_DocumentsIdentification.moc"
