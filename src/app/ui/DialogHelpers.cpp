/*
 * Builds the modal task dialog and the small ready-made dialogs on top of it. The constructor lays
 * out the fixed parts and hides those that may stay unused; SetButtons or SetInput then fills the
 * button area, and execute runs the dialog. A custom button leaves its number in m_resultat for
 * Resultat, while the input form is read through its text. One process-wide function, reached
 * through automate(), is handed the dialogs that execute runs, and it acts on them through the
 * same clicks a user makes.
 */
#include "app/ui/DialogHelpers.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

namespace {
const QString kPlus = QStringLiteral("Afficher plus d'informations");
const QString kMoins = QStringLiteral("Afficher moins d'informations");

// The reference returned is both read by execute and assigned by FixeAutomate. A function-local
// static is built at the first call, so it is ready whatever the order in which global objects are
// initialised.
DialogHelpers::TAutomate &automate()
{
    static DialogHelpers::TAutomate a;
    return a;
}

// Texts may carry a little HTML (line breaks, hyperlinks); plain texts keep
// their line breaks as they are.
bool estRiche(const QString &texte)
{
    // The tag letter must be followed by a blank, ">" or "/": "<br/>" and "<a href=...>" match,
    // while "<body>" does not, since "o" follows the "b". A closing tag alone does not match
    // either.
    static const QRegularExpression balise(QStringLiteral("<\\s*(a|br|b|i|u|p)[\\s>/]"),
                                           QRegularExpression::CaseInsensitiveOption);
    return texte.contains(balise);
}

// Sets the format explicitly in both branches, because QLabel's default mode guesses the format
// from the text and could disagree with estRiche.
void remplitTexte(QLabel *label, const QString &texte)
{
    if (estRiche(texte)) {
        QString html = texte;
        // The pair is replaced before the lone line feed. In the other order "\r\n" would become a
        // carriage return followed by a break, and this line would find nothing left to match.
        html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
        html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        label->setTextFormat(Qt::RichText);
        label->setText(html);
    } else {
        label->setTextFormat(Qt::PlainText);
        label->setText(texte);
    }
}

// Kinds without a case of their own, tdkWarning among them, get the warning icon.
QIcon iconeDuType(int kind)
{
    QStyle *st = QApplication::style();
    switch (kind) {
    case tdkError: return st->standardIcon(QStyle::SP_MessageBoxCritical);
    case tdkInformation: return st->standardIcon(QStyle::SP_MessageBoxInformation);
    case tdkQuestion: return st->standardIcon(QStyle::SP_MessageBoxQuestion);
    default: return st->standardIcon(QStyle::SP_MessageBoxWarning);
    }
}

int execute(TTaskDialog &dlg)
{
    if (automate()) {
        // Runs once the dialog's own event loop is turning, as a user would act.
        QTimer::singleShot(0, &dlg, [&dlg] {
            // Tested again when the timer fires, since the function may have been emptied after
            // the timer was queued. The dialog is also the timer's context object, so the call is
            // dropped if the dialog is destroyed first.
            if (automate())
                automate()(dlg);
        });
    }
    return dlg.exec();
}
} // namespace

// With no parent given, the dialog attaches to the active window, so that it opens over the screen
// the user is working in.
TTaskDialog::TTaskDialog(int kind, const QString &instruction, const QString &content,
                         const QString &expandedText, QWidget *parent)
    : QDialog(parent ? parent : QApplication::activeWindow()), m_kind(kind)
{
    setWindowTitle(QApplication::applicationDisplayName());
    setModal(true);
    // The texts are kept as received because remplitTexte may put a converted version in the
    // label. Content() and ExpandedText() return these properties, with line feeds still in place
    // of the <br> tags.
    setProperty("texteContenu", content);
    setProperty("texteDetails", expandedText);

    auto *principal = new QVBoxLayout(this);
    auto *haut = new QHBoxLayout;
    auto *icone = new QLabel(this);
    icone->setObjectName(QStringLiteral("icone"));
    icone->setPixmap(iconeDuType(kind).pixmap(32, 32));
    icone->setAlignment(Qt::AlignTop);
    haut->addWidget(icone);

    auto *textes = new QVBoxLayout;
    m_instruction = new QLabel(this);
    m_instruction->setObjectName(QStringLiteral("instruction"));
    m_instruction->setTextFormat(Qt::PlainText);
    m_instruction->setText(instruction);
    m_instruction->setWordWrap(true);
    QFont f = m_instruction->font();
    // A quarter larger than the inherited font: 10 points become 12.5.
    f.setPointSizeF(f.pointSizeF() * 1.25);
    f.setBold(true);
    m_instruction->setFont(f);
    m_instruction->setStyleSheet(QStringLiteral("color: rgb(0, 51, 153);"));
    textes->addWidget(m_instruction);

    m_contenu = new QLabel(this);
    m_contenu->setObjectName(QStringLiteral("contenu"));
    m_contenu->setWordWrap(true);
    remplitTexte(m_contenu, content);
    m_contenu->setVisible(!content.isEmpty());
    textes->addWidget(m_contenu);

    // Created for every dialog and left hidden until SetInput, so InputText and SetInputText can
    // use it without a null test.
    m_saisie = new QLineEdit(this);
    m_saisie->setObjectName(QStringLiteral("saisie"));
    m_saisie->setVisible(false);
    textes->addWidget(m_saisie);
    haut->addLayout(textes, 1);
    principal->addLayout(haut);

    // When the expanded text is blank, m_bascule and m_details stay null. The accessors and
    // ToggleExpanded rely on that to know there is no expandable part.
    if (!expandedText.trimmed().isEmpty()) {
        m_bascule = new QToolButton(this);
        m_bascule->setObjectName(QStringLiteral("bascule"));
        m_bascule->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_bascule->setArrowType(Qt::DownArrow);
        m_bascule->setAutoRaise(true);
        m_bascule->setText(kPlus);
        connect(m_bascule, &QToolButton::clicked, this, &TTaskDialog::basculeDetails);
        principal->addWidget(m_bascule, 0, Qt::AlignLeft);
        m_details = new QLabel(this);
        m_details->setObjectName(QStringLiteral("details"));
        m_details->setWordWrap(true);
        remplitTexte(m_details, expandedText);
        // Starts folded, in step with the kPlus caption and the down arrow set above.
        m_details->setVisible(false);
        principal->addWidget(m_details);
    }

    // m_details is null when there is no expandable part, hence the test in the loop.
    for (QLabel *l : {m_contenu, m_details}) {
        if (!l)
            continue;
        // QLabel emits linkActivated only when it does not open links itself. Turning this on
        // would bypass ClickLink and the caller's handler.
        l->setOpenExternalLinks(false);
        l->setTextInteractionFlags(Qt::TextBrowserInteraction);
        connect(l, &QLabel::linkActivated, this, &TTaskDialog::ClickLink);
    }

    m_zoneBoutons = new QWidget(this);
    auto *boutons = new QHBoxLayout(m_zoneBoutons);
    boutons->setContentsMargins(0, 0, 0, 0);
    // The stretch comes first, so whatever is added later is pushed to the right edge.
    boutons->addStretch(1);
    principal->addWidget(m_zoneBoutons);

    m_ligneDuPied = new QWidget(this);
    auto *pied = new QHBoxLayout(m_ligneDuPied);
    pied->setContentsMargins(0, 0, 0, 0);
    auto *iconePied = new QLabel(m_ligneDuPied);
    iconePied->setPixmap(iconeDuType(tdkWarning).pixmap(16, 16));
    pied->addWidget(iconePied);
    m_pied = new QLabel(m_ligneDuPied);
    m_pied->setObjectName(QStringLiteral("pied"));
    m_pied->setWordWrap(true);
    pied->addWidget(m_pied, 1);
    // The whole row is hidden, warning icon included, until SetFooter receives a text that is not
    // blank.
    m_ligneDuPied->setVisible(false);
    principal->addWidget(m_ligneDuPied);
    setMinimumWidth(420);
}

void TTaskDialog::SetButtons(const QStringList &captions)
{
    auto *zone = static_cast<QHBoxLayout *>(m_zoneBoutons->layout());
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QPushButton(captions.at(i), m_zoneBoutons);
        // The object name carries the same number as the result: the first button is "bouton100",
        // the second "bouton101".
        b->setObjectName(QStringLiteral("bouton%1").arg(kPremierBouton + i));
        const int numero = kPremierBouton + i;
        connect(b, &QPushButton::clicked, this, [this, numero] {
            // Stored separately from QDialog's own result, so that Resultat() stays 0 when the
            // dialog closes by another way than a custom button.
            m_resultat = numero;
            done(numero);
        });
        // The first caption is the default answer: it has the focus and Enter presses it. Callers
        // should order their captions accordingly.
        if (i == 0) {
            b->setDefault(true);
            b->setFocus();
        }
        zone->addWidget(b);
        m_boutons.append(b);
    }
}

// Switches the dialog to its input form. The OK and Cancel buttons close it through accept and
// reject and leave m_resultat alone, so the answer is read with InputText.
void TTaskDialog::SetInput(const QString &initialText)
{
    m_saisie->setText(initialText);
    m_saisie->setVisible(true);
    m_saisie->selectAll();
    m_saisie->setFocus();
    auto *boite = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, m_zoneBoutons);
    // These two pointers stay null in a dialog without an input box; ButtonCaptions, PressOk and
    // PressCancel test them.
    m_ok = boite->button(QDialogButtonBox::Ok);
    m_annuler = boite->button(QDialogButtonBox::Cancel);
    connect(boite, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boite, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_zoneBoutons->layout()->addWidget(boite);
}

void TTaskDialog::SetFooter(const QString &footer)
{
    m_pied->setText(footer);
    m_ligneDuPied->setVisible(!footer.trimmed().isEmpty());
}

QString TTaskDialog::InputText() const { return m_saisie->text(); }
QString TTaskDialog::Instruction() const { return m_instruction->text(); }
QString TTaskDialog::Content() const { return property("texteContenu").toString(); }
QString TTaskDialog::ExpandedText() const { return m_details ? property("texteDetails").toString() : QString(); }
// isVisibleTo(this) tells whether the row would show with the dialog, so the answer is right even
// before the dialog itself is on screen. IsExpanded uses the same test.
QString TTaskDialog::Footer() const { return m_ligneDuPied->isVisibleTo(this) ? m_pied->text() : QString(); }
bool TTaskDialog::HasExpandToggle() const { return m_bascule != nullptr; }
QString TTaskDialog::ToggleCaption() const { return m_bascule ? m_bascule->text() : QString(); }
bool TTaskDialog::IsExpanded() const { return m_details && m_details->isVisibleTo(this); }

QStringList TTaskDialog::ButtonCaptions() const
{
    QStringList r;
    for (QPushButton *b : m_boutons)
        r << b->text();
    if (m_ok)
        r << m_ok->text() << m_annuler->text();
    return r;
}

// Connected only when the toggle button was created, together with m_details, so both pointers are
// valid here.
void TTaskDialog::basculeDetails()
{
    const bool ouvrir = !m_details->isVisibleTo(this);
    m_details->setVisible(ouvrir);
    m_bascule->setText(ouvrir ? kMoins : kPlus);
    m_bascule->setArrowType(ouvrir ? Qt::UpArrow : Qt::DownArrow);
    // The dialog is resized to its new content, so it grows when the details open and shrinks when
    // they fold.
    adjustSize();
}

void TTaskDialog::ClickButton(int number)
{
    // 100 gives index 0 and 101 gives index 1. Numbers that match no button are ignored.
    const int i = number - kPremierBouton;
    if (i >= 0 && i < m_boutons.size())
        m_boutons.at(i)->click();
}

// Real clicks in the labels and simulated ones both arrive here. Without a handler the click has
// no effect.
void TTaskDialog::ClickLink(const QString &href)
{
    if (m_lien)
        m_lien(href);
}

void TTaskDialog::ToggleExpanded()
{
    if (m_bascule)
        m_bascule->click();
}

void TTaskDialog::SetInputText(const QString &text) { m_saisie->setText(text); }
void TTaskDialog::PressOk() { if (m_ok) m_ok->click(); }
// Without a standard Cancel button the dialog is rejected directly, as with Escape, and Resultat()
// stays 0.
void TTaskDialog::PressCancel() { if (m_annuler) m_annuler->click(); else reject(); }

int TaskDialog(int kind, const QString &instruction, const QString &content,
               const QString &expandedText, const THyperlinkHandler &handler,
               const QStringList &buttons)
{
    TTaskDialog dlg(kind, instruction, content, expandedText);
    dlg.SetHyperlinkHandler(handler);
    dlg.SetButtons(buttons);
    execute(dlg);
    return dlg.Resultat();
}

bool Confirm(const QString &message)
{
    // "&Non" gives 101 and closing the box gives 0, so both count as a refusal.
    return TaskDialog(tdkQuestion, QStringLiteral("Confirmation"), message, QString(), {},
                      {QStringLiteral("&Oui"), QStringLiteral("&Non")})
           == kPremierBouton;
}

void ShowInfo(const QString &message)
{
    TaskDialog(tdkInformation, QStringLiteral("Information"), message, QString(), {},
               {QStringLiteral("Ok")});
}

void ShowWarning(const QString &message)
{
    TaskDialog(tdkWarning, QStringLiteral("Attention"), message, QString(), {},
               {QStringLiteral("Ok")});
}

void FixeFondDialogue(QWidget &fenetre)
{
    QPalette p = fenetre.palette();
    p.setColor(QPalette::Window, QColor(218, 228, 243));
    fenetre.setPalette(p);
    // The palette colour alone is not enough for a child widget, which leaves its background to
    // its parent unless automatic filling is on.
    fenetre.setAutoFillBackground(true);
}

// The buttons belong to the dialog, but the returned layout has no parent yet: the caller must add
// it to the dialog's own layout.
QHBoxLayout *BoutonsValiderAnnuler(QDialog &dialogue, QPushButton *&valider, QPushButton *&annuler)
{
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    valider = new QPushButton(QStringLiteral("Valider"), &dialogue);
    valider->setObjectName(QStringLiteral("btnValider"));
    valider->setDefault(true);
    annuler = new QPushButton(QStringLiteral("Annuler"), &dialogue);
    annuler->setObjectName(QStringLiteral("btnAnnuler"));
    boutons->addWidget(valider);
    boutons->addWidget(annuler);
    QObject::connect(valider, &QPushButton::clicked, &dialogue, &QDialog::accept);
    QObject::connect(annuler, &QPushButton::clicked, &dialogue, &QDialog::reject);
    return boutons;
}

void InputDialog(const QString &instruction, const QString &content, const QString &expandedText,
                 const QString &footer, const QString &initialText, QString &result)
{
    TTaskDialog dlg(tdkQuestion, instruction, content, expandedText);
    dlg.SetInput(initialText);
    dlg.SetFooter(footer);
    execute(dlg);
    // Read after the dialog has closed, without looking at how it closed: Cancel also hands back
    // what was typed.
    result = dlg.InputText();
}

namespace DialogHelpers {
void FixeAutomate(TAutomate a) { automate() = std::move(a); }

void ChargeTraductions()
{
    static bool fait = false;
    // Without an application object the function returns before setting the flag, so a later call
    // can still load the texts.
    if (fait || !QCoreApplication::instance())
        return;
    fait = true;
    // The application owns the translator, which must outlive this function to keep translating.
    // If loading fails it is deleted, and the flag prevents another attempt.
    auto *t = new QTranslator(QCoreApplication::instance());
    if (t->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(t);
    else
        delete t;
}
} // namespace DialogHelpers
