// "Facture" of the pupil record on the invoices' school (FixtureFacture): the
// classic invoice written to real PDFs and read back with pdftotext for
// periods with reminders or arrears and with or without the payment date;
// the payment date dialog cancelled; nothing left to invoice; the selector's
// other branches; the template's computed lines laid out.
#include "DialoguesEssai.h"
#include "FixtureFacture.h"
#include "LectureDocuments.h"
#include "TestDatabase.h"

#include "app/pupilfile/DocumentsFacture.h"
#include "app/pupilfile/DocumentsSignaletique.h"
#include "app/pupilfile/Frm_DatePaiement.h"
#include "app/pupilfile/Frm_Signaletique.h"
#include "app/reports/Rapport.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace FixtureFacture;
using namespace LectureDocuments;

namespace {
// Takes year, month, day in QDate's own order, so J(2025, 10, 21) is 21 October 2025.
QDate J(int a, int m, int j) { return QDate(a, m, j); }

// One document handed to the preview, kept in two forms: the PDF on disk, whose text is read back
// by an external tool, and the laid-out pages, whose elements still have a name and a rectangle.
// Text checks use the first; position checks need the second.
struct TApercu
{
    QString Pdf;
    QString Titre;
    Rapport::TDocumentPose Document;
};
} // namespace

// Each test sets its settings, calls ImprimeFacture or the print list, then inspects what reached
// m_apercus through the AfficheApercu hook, and which messages were recorded. The database, the
// loaded globals and the screen are shared by all tests, so a test has to undo what cleanup() does
// not reset, such as a flag set on a pupil.
class TestDocumentsFacture : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dossier;
    // Members are destroyed in reverse order of declaration, so the screen goes before the
    // interaction and the database, and the temporary folder goes last. Keep that order when
    // adding members.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestInteraction> m_ui;
    std::unique_ptr<TFrmSignaletique> m_ecran;
    QList<TApercu> m_apercus;
    // Numbers the PDF files. cleanup() leaves it alone on purpose: names stay distinct across
    // tests (facture-1.pdf, facture-2.pdf, ...), so a kept folder holds each document rather than
    // the last one written.
    int m_documents = 0;

    // Looks the ids up in the global collection and keeps their order, which matters because the
    // expected pages are compared one by one in that order. The pointers are the collection's own
    // objects: a change made through one is seen by later tests.
    QList<TEleve *> eleves(const QList<int> &ids)
    {
        QList<TEleve *> l;
        for (int id : ids)
            l << GlobalVar().Eleves->TrouveEleve(id);
        return l;
    }
    void fixe(int numero, const QString &valeur) { GlobalVar().Parametres->FixeValeur(numero, valeur); }
    // Answers the payment date dialog once it is shown: the date, or Cancel.
    void repondDate(const QDate &date)
    {
        QTimer::singleShot(0, this, [date] {
            auto *d = qobject_cast<TFrmDatePaiement *>(QApplication::activeModalWidget());
            // A failed check here leaves only the lambda, not the test; the failure is still
            // recorded against the running test.
            QVERIFY(d);
            if (date.isValid()) {
                d->dtDatePaiement->setDate(date);
                d->btnValider->click();
            } else {
                d->btnAnnuler->click();
            }
        });
    }
    // Six pupils, but only four get an October page: BERNARD's total is 0 and ZOLA is struck off.
    // The remaining order, DUPONT, LEROY, PETIT, MOREAU, is the page order in the expected data.
    static const QList<int> &tous()
    {
        static const QList<int> l{DUPONT, LEROY, PETIT, BERNARD, ZOLA, MOREAU};
        return l;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dossier.isValid());
        // Setting this environment variable keeps the folder after the run so that the PDFs can be
        // looked at; otherwise QTemporaryDir deletes it.
        if (qEnvironmentVariableIsSet("SCOLARO_GARDE_PDF"))
            m_dossier.setAutoRemove(false);
        m_db = std::make_unique<TestDatabase>();
        m_ui = std::make_unique<TestInteraction>();
        // The order counts: the school is written to the test database first, then loaded from it
        // into the global state, and the screen is created once that state is in place.
        Ecrit(*m_db);
        Charge(GlobalVar(), *m_db);
        m_ecran = std::make_unique<TFrmSignaletique>();
        // Replaces the preview window by a recording. If the export returns an error text,
        // QCOMPARE leaves the lambda before the append, so the caller's check on the number of
        // previews fails as well.
        m_ecran->AfficheApercu = [this](TRapport &rapport) {
            TApercu a;
            a.Pdf = m_dossier.filePath(QStringLiteral("facture-%1.pdf").arg(++m_documents));
            QCOMPARE(rapport.ExportePdf(a.Pdf), QString());
            a.Document = rapport.Prepare();
            a.Titre = rapport.Titre();
            m_apercus << a;
        };
    }
    // Runs after each test function and each data row. Emptying the settings here lets a test rely
    // on an empty default for those it does not set, even when the previous test stopped at a
    // failed check. A test that touches another setting has to add it to this list.
    void cleanup()
    {
        m_ui->Messages.clear();
        m_ui->Avertissements.clear();
        m_apercus.clear();
        for (int n : {PARAM_BALANCE_FACTURE, PARAM_DATE_PAIEMENT_FACTURE, PARAM_TEXTE_FACTURE, PARAM_FACTURE_ETAT_COMPTE,
                      PARAM_MODE_PROVISION, PARAM_FACTURE_REPAS, PARAM_IMPLANTATION_NOM})
            fixe(n, QString());
    }
    void cleanupTestCase()
    {
        // The screen is released while the global collections still exist; then the collections
        // are freed, and the global object is replaced by a fresh one.
        m_ecran.reset();
        GlobalVar().LibereCollections();
        GlobalVar() = TGlobalVar{};
    }

    // (period, setting 42, setting 32) -> the pages of the PDF as pdftotext
    // reads them: a page per pupil left to invoice, in list order.
    void classicInvoicePdf_data()
    {
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<bool>("arrieres");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("pages");
        // The fragments are glued into one line per page, so their outer spaces count: this one
        // ends with a space before the pupil's name, while the account text below starts with one
        // after the amount.
        const QString entete = QStringLiteral("École communale du Centre Rue de l'École 12 5000 Namur 081 22 33 44 "
                                              "A l'attention des parents de ");
        const QString compte = QStringLiteral(" sur le numéro de compte suivant : BE71 0961 2345 6769");
        // DUPONT's October charges: 25,00 + 12,50 + 19,00 = 56,50 €, the services being 6,00 +
        // 13,00.
        const QString frais = QStringLiteral(
            "Frais obligatoires Description Montant Photo 25,00 € Sous-total 25,00 € Frais non obligatoires "
            "Description Montant Excursion 12,50 € Sous-total 12,50 € Services Description Montant Piscine 6,00 € "
            "Repas chaud 13,00 € Sous-total 19,00 € ");
        // For DUPONT, 56,50 of October plus the 36,50 reminder less 20,00 received gives 73,00 €.
        // The last two digits of a communication are the first ten modulo 97: 0000110251 leaves
        // 59, hence +++000/0110/25159+++. Without a payment date, the [DatePaiementFacture] field
        // stays in the text as typed.
        QTest::newRow("October, reminders")
            << J(2025, 10, 1) << J(2025, 10, 31) << false << QDate()
            << QStringList{
                   entete + "DUPONT Marie P2 A Facture des frais du mois d'octobre 2025 " + frais
                       + "Rappel Description Montant Septembre 36,50 € Sous-total 36,50 € Paiements reçus : -20,00 € "
                         "Total général : 73,00 € Veuillez verser la somme de 73,00 €" + compte
                       + " Payer avec +++000/0110/25159+++ avant le [DatePaiementFacture] [EcoleNom]",
                   entete + "LEROY Emma P1 A Facture des frais du mois d'octobre 2025 Services Description Montant "
                            "Garderies du matin 3,99 € Repas chaud 9,75 € Sous-total 13,74 € Total général : 13,74 € "
                            "Veuillez verser la somme de 13,74 €" + compte
                       + " Payer avec +++000/0310/25145+++ avant le [DatePaiementFacture] [EcoleNom]",
                   entete + "PETIT Jules P1 A Facture des frais du mois d'octobre 2025 Services Description Montant "
                            "Repas chaud 3,25 € Sous-total 3,25 € Total général : 3,25 € Veuillez verser la somme de "
                            "3,25 €" + compte + " Payer avec +++000/0410/25138+++ avant le [DatePaiementFacture] [EcoleNom]",
                   entete + "MOREAU Hugo P2 A Facture des frais du mois d'octobre 2025 Services Description Montant "
                            "Garderies du matin 2,00 € Sous-total 2,00 € Total général : 2,00 € Veuillez verser la "
                            "somme de 2,00 €" + compte + " Payer avec +++000/0810/25110+++ avant le [DatePaiementFacture] [EcoleNom]"};
        // Here September shows as 56,50 invoiced less 20,00 received, so 36,50, and the total is
        // 56,50 + 36,50 = 93,00 €. No separate line of payments received is expected, which
        // explains the 20,00 € gap with the reminder row. The other three pupils have nothing
        // outstanding and keep their totals; only the date is added.
        QTest::newRow("October, arrears, payment date")
            << J(2025, 10, 1) << J(2025, 10, 31) << true << J(2025, 10, 21)
            << QStringList{
                   entete + "DUPONT Marie P2 A Facture des frais du mois d'octobre 2025 " + frais
                       + "Arriérés Description Montant Total des factures émises du 1 septembre 2025 au 30 septembre "
                         "2025 56,50 € Total des paiements reçus du 1 septembre 2025 au 30 septembre 2025 -20,00 € "
                         "Sous-total 36,50 € Total général : 93,00 € Veuillez verser la somme de 93,00 €" + compte
                       + " Date du paiement : mardi 21 octobre 2025 Payer avec +++000/0110/25159+++ avant le mardi 21 "
                         "octobre 2025 [EcoleNom]",
                   entete + "LEROY Emma P1 A Facture des frais du mois d'octobre 2025 Services Description Montant "
                            "Garderies du matin 3,99 € Repas chaud 9,75 € Sous-total 13,74 € Total général : 13,74 € "
                            "Veuillez verser la somme de 13,74 €" + compte
                       + " Date du paiement : mardi 21 octobre 2025 Payer avec +++000/0310/25145+++ avant le mardi 21 "
                         "octobre 2025 [EcoleNom]",
                   entete + "PETIT Jules P1 A Facture des frais du mois d'octobre 2025 Services Description Montant "
                            "Repas chaud 3,25 € Sous-total 3,25 € Total général : 3,25 € Veuillez verser la somme de "
                            "3,25 €" + compte + " Date du paiement : mardi 21 octobre 2025 Payer avec "
                                                "+++000/0410/25138+++ avant le mardi 21 octobre 2025 [EcoleNom]",
                   entete + "MOREAU Hugo P2 A Facture des frais du mois d'octobre 2025 Services Description Montant "
                            "Garderies du matin 2,00 € Sous-total 2,00 € Total général : 2,00 € Veuillez verser la "
                            "somme de 2,00 €" + compte + " Date du paiement : mardi 21 octobre 2025 Payer avec "
                                                         "+++000/0810/25110+++ avant le mardi 21 octobre 2025 [EcoleNom]"};
        // The September charges are now invoiced directly, so there is no reminder: 75,00 + 12,50
        // + 25,50 = 113,00, less 40,00 received over both months, gives the same 73,00 € as
        // October with its reminder. The communication field is replaced by nothing, hence "Payer
        // avec avant le".
        QTest::newRow("two months: no communication")
            << J(2025, 9, 1) << J(2025, 10, 31) << false << QDate()
            << QStringList{
                   entete + "DUPONT Marie P2 A Facture des frais du 1 septembre 2025 au 31 octobre 2025 Frais "
                            "obligatoires Description Montant Photo 25,00 € Inscription 50,00 € Sous-total 75,00 € "
                            "Frais non obligatoires Description Montant Excursion 12,50 € Sous-total 12,50 € Services "
                            "Description Montant Piscine 6,00 € Repas chaud 19,50 € Sous-total 25,50 € Paiements "
                            "reçus : -40,00 € Total général : 73,00 € Veuillez verser la somme de 73,00 €" + compte
                       + " Payer avec avant le [DatePaiementFacture] [EcoleNom]",
                   entete + "LEROY Emma P1 A Facture des frais du 1 septembre 2025 au 31 octobre 2025 Services "
                            "Description Montant Garderies du matin 3,99 € Repas chaud 9,75 € Sous-total 13,74 € "
                            "Total général : 13,74 € Veuillez verser la somme de 13,74 €" + compte
                       + " Payer avec avant le [DatePaiementFacture] [EcoleNom]",
                   entete + "PETIT Jules P1 A Facture des frais du 1 septembre 2025 au 31 octobre 2025 Services "
                            "Description Montant Repas chaud 3,25 € Sous-total 3,25 € Total général : 3,25 € "
                            "Veuillez verser la somme de 3,25 €" + compte + " Payer avec avant le [DatePaiementFacture] [EcoleNom]",
                   entete + "MOREAU Hugo P2 A Facture des frais du 1 septembre 2025 au 31 octobre 2025 Services "
                            "Description Montant Garderies du matin 2,00 € Sous-total 2,00 € Total général : 2,00 € "
                            "Veuillez verser la somme de 2,00 €" + compte + " Payer avec avant le [DatePaiementFacture] [EcoleNom]"};
    }
    void classicInvoicePdf()
    {
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QFETCH(bool, arrieres);
        QFETCH(QDate, date);
        QFETCH(QStringList, pages);
        // Setting 10 and every value print as they stand: "[EcoleNom]" in
        // the text is not a field.
        fixe(PARAM_TEXTE_FACTURE, QStringLiteral("Payer avec [ComStructParFacture] avant le [DatePaiementFacture] [EcoleNom]"));
        fixe(PARAM_BALANCE_FACTURE, arrieres ? QStringLiteral("1") : QStringLiteral("0"));
        fixe(PARAM_DATE_PAIEMENT_FACTURE, date.isValid() ? QStringLiteral("1") : QString());
        // Armed only when the setting asks for a date: without the dialog, the timer would find no
        // active modal widget and fail its check.
        if (date.isValid())
            repondDate(date);
        ImprimeFacture(*m_ecran, eleves(tous()), debut, fin);
        // The whole list makes a single document, with one page per invoiced pupil, not one
        // document each.
        QCOMPARE(m_apercus.size(), 1);
        const TApercu &a = m_apercus[0];
        QCOMPARE(a.Titre, QStringLiteral("Relevé des frais effectifs"));
        // Checked before the texts, because the loop below only visits the expected pages and
        // would not notice an extra one. Pages are numbered from 1 for the PDF reader, from 0 in
        // the list.
        QCOMPARE(Info(a.Pdf, QStringLiteral("Pages")).toInt(), pages.size());
        for (int i = 0; i < pages.size(); ++i)
            QCOMPARE(TextePage(a.Pdf, i + 1), pages[i]);
        QVERIFY(m_ui->Messages.isEmpty());
        QVERIFY(m_ui->Avertissements.isEmpty());
    }

    // The payment date cancelled: nothing at all, not even the detailed
    // statements of flagged pupils.
    void paymentDateCancelled()
    {
        TDialoguesEssai dialogues;
        fixe(PARAM_DATE_PAIEMENT_FACTURE, QStringLiteral("1"));
        TEleve *dupont = GlobalVar().Eleves->TrouveEleve(DUPONT);
        // The flag makes the test meaningful: for a flagged pupil, a completed run shows the
        // detailed statement's message, as in selector(), so an empty record proves that Cancel
        // stopped that part too.
        dupont->FLG_FACTURE_DETAIL = true;
        repondDate(QDate());
        ImprimeFacture(*m_ecran, eleves(tous()), J(2025, 10, 1), J(2025, 10, 31));
        // Reset before the checks, since a failing QVERIFY returns at once and would leave the
        // shared pupil flagged for the following tests.
        dupont->FLG_FACTURE_DETAIL = false;
        QVERIFY(m_apercus.isEmpty());
        QVERIFY(dialogues.vus.isEmpty());
    }

    // Pruning leaves nothing: the document's message instead of a preview.
    void nothingToInvoice_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("total 0") << QList<int>{BERNARD};
        // ZOLA is dropped as struck off and BERNARD for his total of 0, so both reasons for
        // leaving a pupil out meet in one run.
        QTest::newRow("struck off among others, total 0 for the others") << QList<int>{BERNARD, ZOLA};
    }
    void nothingToInvoice()
    {
        QFETCH(QList<int>, ids);
        TDialoguesEssai dialogues;
        ImprimeFacture(*m_ecran, eleves(ids), J(2025, 10, 1), J(2025, 10, 31));
        QVERIFY(m_apercus.isEmpty());
        // Recorded boxes read as kind, bar, text. Comparing the whole list also proves that the
        // message comes once, not once per pupil.
        QCOMPARE(dialogues.vus, QStringList{"Information|Aucune facture n'est à établir pour la période choisie."});
    }

    // A pupil number of six digits: the warning, and the invoice printed
    // with an empty communication.
    void pupilNumberTooLarge()
    {
        // The field is placed last so that the check on the end of the page shows that nothing was
        // printed in its place.
        fixe(PARAM_TEXTE_FACTURE, QStringLiteral("Communication : [ComStructParFacture]"));
        ImprimeFacture(*m_ecran, eleves({GRAND}), J(2025, 10, 1), J(2025, 10, 31));
        QCOMPARE(m_apercus.size(), 1);
        QCOMPARE(m_ui->Avertissements,
                 QStringList{"L'identifiant élève est trop grand pour générer une communication structurée !"});
        QVERIFY(TextePage(m_apercus[0].Pdf, 1).endsWith(QStringLiteral("Communication :")));
    }

    // The selector reads settings 107, 25 and 108 when it runs; the invoice
    // families still to come say so and print nothing.
    void selector_data()
    {
        QTest::addColumn<QString>("p107");
        QTest::addColumn<QString>("p25");
        QTest::addColumn<QString>("p108");
        QTest::addColumn<bool>("detail");
        QTest::addColumn<int>("apercus");
        QTest::addColumn<QStringList>("messages");
        const QString info = QStringLiteral("Information|");
        const QString suite = QStringLiteral(" n'est pas encore disponible dans cette version : rien n'est imprimé.");
        const QString detail = info + "Le relevé détaillé des services des élèves en « Facture détaillée »" + suite;
        // Empty and "0" both count as off. Setting 107 is decisive over 25: with both at "1" only
        // the account state is announced. With 25 alone, services and activities are both
        // announced, and 108 at "1" removes the activities; without 25, 108 changes nothing. The
        // flagged pupil's message is independent of that choice and comes last.
        QTest::newRow("classic") << "" << "" << "" << false << 1 << QStringList();
        QTest::newRow("classic, flagged pupil") << "0" << "0" << "1" << true << 1 << QStringList{detail};
        QTest::newRow("account state") << "1" << "1" << "" << true << 0
                                       << QStringList{info + "La facture avec état de compte" + suite, detail};
        QTest::newRow("deposit mode") << "" << "1" << "" << false << 0
                                      << QStringList{info + "La facture des services en mode provision" + suite,
                                                     info + "La facture des activités en mode provision" + suite};
        QTest::newRow("deposit mode with meals") << "" << "1" << "1" << true << 0
                                                 << QStringList{info + "La facture des services en mode provision" + suite,
                                                                detail};
    }
    void selector()
    {
        QFETCH(QString, p107);
        QFETCH(QString, p25);
        QFETCH(QString, p108);
        QFETCH(bool, detail);
        QFETCH(int, apercus);
        QFETCH(QStringList, messages);
        TDialoguesEssai dialogues;
        fixe(PARAM_FACTURE_ETAT_COMPTE, p107);
        fixe(PARAM_MODE_PROVISION, p25);
        fixe(PARAM_FACTURE_REPAS, p108);
        TEleve *leroy = GlobalVar().Eleves->TrouveEleve(LEROY);
        leroy->FLG_FACTURE_DETAIL = detail;
        ImprimeFacture(*m_ecran, eleves(tous()), J(2025, 10, 1), J(2025, 10, 31));
        // Put back before the comparisons for the same reason as in paymentDateCancelled():
        // cleanup() resets settings, not pupils.
        leroy->FLG_FACTURE_DETAIL = false;
        QCOMPARE(m_apercus.size(), apercus);
        QCOMPARE(dialogues.vus, messages);
    }

    // The template's computed parts, on the laid-out pages.
    void templateHooks()
    {
        // With a site name, the school lines stay below it.
        fixe(PARAM_IMPLANTATION_NOM, QStringLiteral("Implantation du Parc"));
        // Three previews accumulate, and the checks use them by index: 0 is LEROY with a site
        // name, 1 is LEROY without, 2 is DUPONT with a payment date.
        ImprimeFacture(*m_ecran, eleves({LEROY}), J(2025, 10, 1), J(2025, 10, 31));
        fixe(PARAM_IMPLANTATION_NOM, QString());
        ImprimeFacture(*m_ecran, eleves({LEROY}), J(2025, 10, 1), J(2025, 10, 31));
        fixe(PARAM_DATE_PAIEMENT_FACTURE, QStringLiteral("1"));
        repondDate(J(2025, 10, 21));
        ImprimeFacture(*m_ecran, eleves({DUPONT}), J(2025, 10, 1), J(2025, 10, 31));
        QCOMPARE(m_apercus.size(), 3);
        // Returns the first text element of that name on the first page, or nullptr, so test the
        // result before reading it. The pointer leads into m_apercus and holds only while that
        // list is left unchanged.
        auto element = [](const TApercu &a, const QString &nom) -> const Rapport::TElement * {
            for (const Rapport::TElement &e : a.Document.Pages.at(0).Elements)
                if (e.Nom == nom && e.Type == Rapport::TTypeElement::Texte)
                    return &e;
            return nullptr;
        };
        const double marge = 10;
        // For each school line, its top with a site name, then without. The address moves from 9.3
        // to 15.9, down by 6.6 to make room for the site name.
        const QList<QPair<QString, QPair<double, double>>> lignes{
            {"EcoleNom", {9.3, 2.4}}, {"EcoleAdresse", {15.9, 9.3}}, {"EcoleLocalite", {21.2, 14.6}}, {"EcoleTelephone", {26.7, 20.1}}};
        for (const auto &[nom, hauts] : lignes) {
            const Rapport::TElement *avec = element(m_apercus[0], nom), *sans = element(m_apercus[1], nom);
            QVERIFY2(avec && sans, qPrintable(nom));
            // Tops are measured from the sheet's edge, so the margin is taken off first. Both
            // sides are rounded to tenths, as the subtraction need not give exactly 9.3 in
            // floating point: 19.3 - 10 is compared as 93.
            QCOMPARE(qRound((avec->Rect.top() - marge) * 10), qRound(hauts.first * 10));
            QCOMPARE(qRound((sans->Rect.top() - marge) * 10), qRound(hauts.second * 10));
        }
        QVERIFY(element(m_apercus[0], QStringLiteral("ImplantationNom")));
        QCOMPARE(element(m_apercus[0], QStringLiteral("ImplantationNom"))->Texte, QStringLiteral("Implantation du Parc"));
        // No setting 10: no framed communication; no free payment: no MyPaiement text.
        QVERIFY(!element(m_apercus[1], QStringLiteral("Communication")));
        const Rapport::TElement *paiement = element(m_apercus[1], QStringLiteral("MyPaiement"));
        // LEROY has no payment, and either outcome is accepted: the element left out of the page,
        // or present with no text.
        QVERIFY(!paiement || paiement->Texte.isEmpty());
        // The payment date on a line of its own below the amount to transfer.
        const Rapport::TElement *mode = element(m_apercus[2], QStringLiteral("MyModePaiement"));
        QVERIFY(mode);
        // 73,00 and not 93,00 because the balance setting is empty here, which gives the reminder
        // calculation of the first October row. The line break is visible only in the laid-out
        // element; in the text read from the PDF it appears as a space.
        QCOMPARE(mode->Texte, QStringLiteral("Veuillez verser la somme de 73,00 € sur le numéro de compte suivant : "
                                             "BE71 0961 2345 6769\nDate du paiement : mardi 21 octobre 2025"));
        // Exactly two lines: the long first sentence fits without wrapping, and the date stands
        // alone.
        QCOMPARE(mode->Lignes.size(), 2);
        QVERIFY(element(m_apercus[2], QStringLiteral("MyPaiement")));
        QCOMPARE(element(m_apercus[2], QStringLiteral("MyPaiement"))->Texte, QStringLiteral("Paiements reçus : -20,00 €"));
    }

    // Offered by the print list and run from the wizard's answer.
    void fromThePrintList()
    {
        // Comes first because the titles are read from the screen after this call. The wizard
        // answers with a position in that list, so the index is looked up rather than written as a
        // number, and the check that the title is present rules out an index of -1.
        m_ecran->MsgImprimer();
        QVERIFY(m_ecran->TitresDocuments.contains(DocumentSignaletique::Facture));
        TPrintWizardResult resultat;
        resultat.DocumentIndex = int(m_ecran->TitresDocuments.indexOf(DocumentSignaletique::Facture));
        resultat.Pupils = {PETIT};
        resultat.PeriodStart = J(2025, 10, 1);
        resultat.PeriodEnd = J(2025, 10, 31);
        m_ecran->MsgResultatImpression(resultat);
        QCOMPARE(m_apercus.size(), 1);
        // Only the start of the invoice is looked for: this test is about the route from the
        // wizard's pupils and period to the document, while the full page is compared in
        // classicInvoicePdf().
        QVERIFY(TextePage(m_apercus[0].Pdf, 1).contains(QStringLiteral("PETIT Jules P1 A Facture des frais du mois d'octobre 2025")));
    }
};

// The .moc include below is required because the Q_OBJECT class is declared in this source file
// and not in a header; without it, the class's meta-object code would be missing at link time.
QTEST_MAIN(TestDocumentsFacture)
#include "tst_DocumentsFacture.moc"
