#pragma once
// The program's dialogs: one task dialog (icon, instruction, content, custom
// buttons, an expandable part with clickable links, a footer, an optional
// input box), and the confirmation, information, warning and input dialogs
// built on it. Every screen uses these so that questions look and answer alike.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Kinds of task dialog and the icon each shows.
enum TTaskDialogKind { tdkWarning = 0, tdkError = 1, tdkInformation = 2, tdkQuestion = 3 };

// Called with the address of a clicked hyperlink.
using THyperlinkHandler = std::function<void(const QString &href)>;

// Number returned by the first custom button; the next ones follow.
constexpr int kPremierBouton = 100;

class TTaskDialog : public QDialog
{
    Q_OBJECT
public:
    TTaskDialog(int kind, const QString &instruction, const QString &content,
                const QString &expandedText, QWidget *parent = nullptr);

    void SetHyperlinkHandler(THyperlinkHandler handler) { m_lien = std::move(handler); }
    // One custom button per caption, numbered from 100 in the order given.
    void SetButtons(const QStringList &captions);
    // The standard OK and Cancel buttons and an input box holding the text.
    void SetInput(const QString &initialText);
    // Footer line with a warning icon; nothing shown when blank.
    void SetFooter(const QString &footer);

    // The number of the custom button that closed the dialog, 0 when it was
    // closed otherwise (close box, Escape). With the input box: QDialog's result.
    int Resultat() const { return m_resultat; }
    QString InputText() const;

    // What is on screen, for the program's tests.
    int Kind() const { return m_kind; }
    QString Instruction() const;
    QString Content() const;
    QString ExpandedText() const;
    QString Footer() const;
    QStringList ButtonCaptions() const;
    bool HasExpandToggle() const;
    QString ToggleCaption() const;
    bool IsExpanded() const;

    // Acts as the user would.
    void ClickButton(int number);   // custom button (100, 101, ...)
    void ClickLink(const QString &href);
    void ToggleExpanded();
    void SetInputText(const QString &text);
    void PressOk();
    void PressCancel();

private:
    void basculeDetails();

    int m_kind;
    int m_resultat = 0;
    THyperlinkHandler m_lien;
    QLabel *m_instruction = nullptr;
    QLabel *m_contenu = nullptr;
    QLabel *m_details = nullptr;
    QToolButton *m_bascule = nullptr;
    QLabel *m_pied = nullptr;
    QWidget *m_ligneDuPied = nullptr;
    QLineEdit *m_saisie = nullptr;
    QWidget *m_zoneBoutons = nullptr;
    QList<QPushButton *> m_boutons;
    QPushButton *m_ok = nullptr;
    QPushButton *m_annuler = nullptr;
};

// Shows a modal task dialog; returns the number of the button pressed (100 for
// the first), 0 when the dialog was closed without a button.
int TaskDialog(int kind, const QString &instruction, const QString &content,
               const QString &expandedText, const THyperlinkHandler &handler,
               const QStringList &buttons);

// Question "Confirmation" with "&Oui" and "&Non"; true exactly when "&Oui" is pressed.
bool Confirm(const QString &message);
void ShowInfo(const QString &message);
void ShowWarning(const QString &message);

// Modal input dialog (question icon, OK and Cancel, input box with the initial
// text). The result is the text of the box whichever button closed the dialog.
void InputDialog(const QString &instruction, const QString &content, const QString &expandedText,
                 const QString &footer, const QString &initialText, QString &result);

// The background of the program's screens and dialogs (RGB 218, 228, 243).
void FixeFondDialogue(QWidget &fenetre);
// The row of buttons at the foot of a small dialog, on the right: "Valider"
// (the default button, accepts) and "Annuler" (rejects), named btnValider and
// btnAnnuler.
QHBoxLayout *BoutonsValiderAnnuler(QDialog &dialogue, QPushButton *&valider, QPushButton *&annuler);

namespace DialogHelpers {
// Tests drive the dialogs through this: when set, it is called with every task
// or input dialog once that dialog runs its own event loop, and acts on it as
// a user would. Empty function: dialogs wait for the user again.
using TAutomate = std::function<void(TTaskDialog &)>;
void FixeAutomate(TAutomate automate);

// Loads Qt's own French texts (standard buttons and dialogs).
void ChargeTraductions();
} // namespace DialogHelpers
