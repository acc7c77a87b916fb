/*
 * Runs the dialog functions without a user by letting a handler answer each dialog from inside the
 * call that opened it. A test queues actions in an Automate, calls the function, and then compares
 * its result with what the actions noted about captions, kind, text and footer. Actions must
 * therefore be queued before the call, and the variables they capture by reference must live until
 * it returns. Buttons given by the caller are numbered from 100 in the order of their captions.
 */
#include "app/ui/DialogHelpers.h"

#include <QApplication>
#include <QTest>

namespace {
// Acts on the next dialogs in turn; a dialog nobody expected is closed and noted.
struct Automate
{
    // Consumed from the front, so the first dialog opened meets the first action queued.
    QList<std::function<void(TTaskDialog &)>> actions;
    int inattendus = 0;
    Automate()
    {
        // The handler keeps this object's address, so an Automate must stay where it was built and
        // not be copied or moved.
        DialogHelpers::FixeAutomate([this](TTaskDialog &d) {
            if (actions.isEmpty()) {
                ++inattendus;
                // Closing the dialog lets the blocked call return; the count lets a test notice
                // that it happened.
                d.reject();
                return;
            }
            actions.takeFirst()(d);
        });
    }
    // Clears the handler, which would otherwise point to a destroyed object when a later dialog
    // opens.
    ~Automate() { DialogHelpers::FixeAutomate({}); }
};
} // namespace

class TestDialogHelpers : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots. The French caption expected on the standard
    // Cancel button relies on it.
    void initTestCase() { DialogHelpers::ChargeTraductions(); }

    void customButtonsAreNumberedFromHundred()
    {
        Automate a;
        QStringList legendes;
        // Starts at -1, a value that the comparison rejects, so the test fails if the action never
        // ran.
        int kind = -1;
        a.actions << [&](TTaskDialog &d) {
            legendes = d.ButtonCaptions();
            kind = d.Kind();
            // 102 is 100 plus index 2, the third caption, and must come back unchanged as the
            // result.
            d.ClickButton(102);
        };
        const int r = TaskDialog(tdkError, QStringLiteral("Titre"), QStringLiteral("Texte"), QString(), {},
                                 {QStringLiteral("Un"), QStringLiteral("Deux"), QStringLiteral("Trois")});
        QCOMPARE(r, 102);
        QCOMPARE(legendes, (QStringList{QStringLiteral("Un"), QStringLiteral("Deux"), QStringLiteral("Trois")}));
        QCOMPARE(kind, int(tdkError));
        QCOMPARE(a.inattendus, 0);
    }

    void confirm_data()
    {
        QTest::addColumn<int>("geste"); // 100 "&Oui", 101 "&Non", 0 closed
        QTest::addColumn<bool>("attendu");
        QTest::newRow("Oui") << 100 << true;
        QTest::newRow("Non") << 101 << false;
        QTest::newRow("closed without a button") << 0 << false;
    }

    void confirm()
    {
        QFETCH(int, geste);
        QFETCH(bool, attendu);
        Automate a;
        QString instruction;
        QStringList legendes;
        a.actions << [&](TTaskDialog &d) {
            instruction = d.Instruction();
            legendes = d.ButtonCaptions();
            // 0 stands for no button: the dialog is rejected, and Confirm must treat that as a
            // refusal.
            if (geste)
                d.ClickButton(geste);
            else
                d.reject();
        };
        QCOMPARE(Confirm(QStringLiteral("Supprimer ce paiement ?")), attendu);
        QCOMPARE(instruction, QStringLiteral("Confirmation"));
        QCOMPARE(legendes, (QStringList{QStringLiteral("&Oui"), QStringLiteral("&Non")}));
    }

    void infoAndWarning()
    {
        Automate a;
        QStringList vus;
        for (int i = 0; i < 2; ++i)
            a.actions << [&](TTaskDialog &d) {
                // Packs three facts into one string: kind 2, instruction "Information" and the
                // single caption "Ok" give "2InformationOk".
                vus << QString::number(d.Kind()) + d.Instruction() + d.ButtonCaptions().join('|');
                d.ClickButton(100);
            };
        ShowInfo(QStringLiteral("i"));
        ShowWarning(QStringLiteral("w"));
        QCOMPARE(vus, (QStringList{QStringLiteral("2InformationOk"), QStringLiteral("0AttentionOk")}));
    }

    void expandablePart_data()
    {
        QTest::addColumn<QString>("explication");
        QTest::addColumn<bool>("bascule");
        QTest::newRow("text") << QStringLiteral("Détails") << true;
        // Only spaces and a line break: this must count as no explanation, just like the null
        // string below.
        QTest::newRow("blank") << QStringLiteral(" \r\n ") << false;
        QTest::newRow("none") << QString() << false;
    }

    void expandablePart()
    {
        QFETCH(QString, explication);
        QFETCH(bool, bascule);
        Automate a;
        // Starts as the opposite of the expected value, so the comparison fails if the action
        // never ran.
        bool aBascule = !bascule;
        QStringList legendes;
        a.actions << [&](TTaskDialog &d) {
            aBascule = d.HasExpandToggle();
            legendes << d.ToggleCaption();
            // The part starts collapsed. The caption is noted before and after opening, which
            // gives the two texts compared at the end.
            if (aBascule) {
                QVERIFY(!d.IsExpanded());
                d.ToggleExpanded();
                QVERIFY(d.IsExpanded());
                legendes << d.ToggleCaption();
            }
            d.ClickButton(100);
        };
        TaskDialog(tdkInformation, QStringLiteral("T"), QStringLiteral("C"), explication, {}, {QStringLiteral("Ok")});
        QCOMPARE(aBascule, bascule);
        if (bascule)
            QCOMPARE(legendes, (QStringList{QStringLiteral("Afficher plus d'informations"),
                                            QStringLiteral("Afficher moins d'informations")}));
    }

    // A click on a link calls the handler and leaves the dialog open.
    void linkCallsTheHandler()
    {
        Automate a;
        QStringList liens;
        bool ouvertApres = false;
        a.actions << [&](TTaskDialog &d) {
            // The link is in the explanation, which starts collapsed, so that part is opened
            // before the click.
            d.ToggleExpanded();
            d.ClickLink(QStringLiteral("A"));
            // Read between the link click and the button click, the only moment that shows whether
            // the link closed the dialog.
            ouvertApres = d.isVisible();
            d.ClickButton(101);
        };
        const int r = TaskDialog(tdkError, QStringLiteral("T"), QStringLiteral("C"),
                                 QStringLiteral("Actions:<BR><A href=\"A\">Cliquez ici</A>"),
                                 [&](const QString &h) { liens << h; },
                                 {QStringLiteral("Réessayer"), QStringLiteral("Annuler")});
        // The result is the second button's number; the link click leaves no trace in it.
        QCOMPARE(r, 101);
        QCOMPARE(liens, QStringList{QStringLiteral("A")});
        QVERIFY(ouvertApres);
    }

    void inputDialogReturnsTheTextWhicheverButton_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void inputDialogReturnsTheTextWhicheverButton()
    {
        QFETCH(bool, ok);
        Automate a;
        QString initial, pied;
        QStringList legendes;
        a.actions << [&](TTaskDialog &d) {
            initial = d.InputText();
            pied = d.Footer();
            // The captions are compared later without their "&", so the position of the keyboard
            // shortcut does not matter.
            legendes = d.ButtonCaptions();
            d.SetInputText(QStringLiteral("srv-ecole"));
            ok ? d.PressOk() : d.PressCancel();
        };
        QString resultat;
        InputDialog(QStringLiteral("Identification du Serveur de données"), QStringLiteral("Nom :"), QString(),
                    QStringLiteral("Attention : pied"), QStringLiteral("ancien"), resultat);
        // Holds for both data rows: the typed text replaces "ancien" even after Cancel, so
        // resultat cannot tell a caller which button was pressed.
        QCOMPARE(resultat, QStringLiteral("srv-ecole"));
        QCOMPARE(initial, QStringLiteral("ancien"));
        QCOMPARE(pied, QStringLiteral("Attention : pied"));
        // Qt's standard buttons speak French.
        QCOMPARE(legendes.join(QLatin1Char('|')).remove(QLatin1Char('&')), QStringLiteral("OK|Annuler"));
    }

    void inputDialogWithoutFooter()
    {
        Automate a;
        // The "?" must be replaced by an empty string, which proves that the action ran and that a
        // footer of two spaces counts as none.
        QString pied = QStringLiteral("?");
        a.actions << [&](TTaskDialog &d) {
            pied = d.Footer();
            d.PressOk();
        };
        QString resultat;
        InputDialog(QStringLiteral("I"), QStringLiteral("C"), QString(), QStringLiteral("  "), QStringLiteral("x"), resultat);
        QCOMPARE(pied, QString());
        // Nothing was typed, so OK returns the initial text.
        QCOMPARE(resultat, QStringLiteral("x"));
    }
};

QTEST_MAIN(TestDialogHelpers)
#include "tst_DialogHelpers.moc"
