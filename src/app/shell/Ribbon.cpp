/*
 * Builds the ribbon from two matching sets of lists. In the ribbon, a page and its tab share one
 * index in m_pages and m_tabs; in a page, a caption and its button share one index in m_legendes
 * and m_boutons. A tab click, the first AddPage and outside callers all go through SetActivePage,
 * which switches the content, checks the right tab and then announces the change. Hiding a tab
 * touches the tab button alone, not the active page.
 */
#include "app/shell/Ribbon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kHauteurRuban = 149;
constexpr int kTailleIcone = 48;
} // namespace

TRibbonPage::TRibbonPage(const QString &name, const QString &caption, QWidget *parent)
    : QWidget(parent), m_caption(caption)
{
    setObjectName(name);
    m_groupes = new QHBoxLayout(this);
    m_groupes->setContentsMargins(4, 4, 4, 4);
    m_groupes->setSpacing(2);
    // The stretch must stay the last item: it keeps the groups packed to the left, and AddGroup
    // counts on its place.
    m_groupes->addStretch(1);
}

QToolButton *TRibbonPage::AddGroup(const QString &caption, const QString &buttonName, const QIcon &icon)
{
    auto *groupe = new QFrame(this);
    groupe->setObjectName(QStringLiteral("groupe_") + buttonName);
    groupe->setFrameShape(QFrame::StyledPanel);
    auto *l = new QVBoxLayout(groupe);
    l->setContentsMargins(6, 4, 6, 2);
    l->setSpacing(2);
    auto *bouton = new QToolButton(groupe);
    bouton->setObjectName(buttonName);
    bouton->setIcon(icon);
    bouton->setIconSize(QSize(kTailleIcone, kTailleIcone));
    bouton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bouton->setAutoRaise(true);
    bouton->setMinimumSize(72, 72);
    bouton->setToolTip(caption);
    l->addWidget(bouton, 1, Qt::AlignHCenter);
    auto *legende = new QLabel(caption, groupe);
    legende->setObjectName(QStringLiteral("legende_") + buttonName);
    legende->setAlignment(Qt::AlignCenter);
    l->addWidget(legende);
    // The last index is the stretch, so the group goes just before it. With two groups the count
    // is 3: the new group takes index 2 and the stretch moves to 3.
    m_groupes->insertWidget(m_groupes->count() - 1, groupe);
    m_legendes << caption;
    m_boutons << bouton;
    return bouton;
}

QStringList TRibbonPage::GroupCaptions() const { return m_legendes; }

QToolButton *TRibbonPage::Button(const QString &groupCaption) const
{
    // If two groups share a caption, the first one added is found.
    const int i = m_legendes.indexOf(groupCaption);
    return i < 0 ? nullptr : m_boutons.at(i);
}

TRibbon::TRibbon(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Ruban"));
    setFixedHeight(kHauteurRuban);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    m_bandeOnglets = new QWidget(this);
    m_onglets = new QHBoxLayout(m_bandeOnglets);
    m_onglets->setContentsMargins(4, 2, 4, 0);
    m_onglets->setSpacing(2);
    m_onglets->addStretch(1);
    l->addWidget(m_bandeOnglets);
    m_contenu = new QStackedWidget(this);
    m_contenu->setObjectName(QStringLiteral("contenuRuban"));
    m_contenu->setStyleSheet(QStringLiteral("QStackedWidget#contenuRuban { background: white; "
                                            "border: 1px solid rgb(157, 185, 223); }"));
    l->addWidget(m_contenu, 1);
}

TRibbonPage *TRibbon::AddPage(const QString &name, const QString &caption)
{
    auto *page = new TRibbonPage(name, caption, m_contenu);
    m_contenu->addWidget(page);
    auto *tab = new QToolButton(m_bandeOnglets);
    tab->setObjectName(QStringLiteral("onglet_") + name);
    tab->setText(caption);
    tab->setCheckable(true);
    tab->setAutoRaise(true);
    tab->setMinimumWidth(90);
    connect(tab, &QToolButton::clicked, this, [this, page] { SetActivePage(page); });
    m_onglets->insertWidget(m_onglets->count() - 1, tab);
    m_pages << page;
    m_tabs << tab;
    // The first page added becomes active. This has to follow both appends, since SetActivePage
    // refuses a page not in m_pages and the refresh reads m_tabs at the same index.
    if (!m_active)
        SetActivePage(page);
    return page;
}

QToolButton *TRibbon::Tab(TRibbonPage *page) const
{
    const int i = m_pages.indexOf(page);
    return i < 0 ? nullptr : m_tabs.at(i);
}

void TRibbon::SetTabVisible(TRibbonPage *page, bool visible)
{
    if (QToolButton *t = Tab(page))
        t->setVisible(visible);
}

bool TRibbon::IsTabVisible(TRibbonPage *page) const
{
    QToolButton *t = Tab(page);
    // Asked relative to the ribbon, so a tab not hidden itself counts as visible even before the
    // window is shown.
    return t && t->isVisibleTo(this);
}

QStringList TRibbon::VisibleTabCaptions() const
{
    QStringList r;
    for (TRibbonPage *p : m_pages)
        if (IsTabVisible(p))
            r << p->Caption();
    return r;
}

void TRibbon::SetActivePage(TRibbonPage *page)
{
    if (!page || !m_pages.contains(page))
        return;
    const bool change = m_active != page;
    m_active = page;
    m_contenu->setCurrentWidget(page);
    // Needed even when the page was active already: clicking its checkable tab has just unchecked
    // it, and this checks it again.
    rafraichitOnglets();
    if (change)
        emit ActivePageChanged(page);
}

void TRibbon::rafraichitOnglets()
{
    for (int i = 0; i < m_pages.size(); ++i)
        m_tabs.at(i)->setChecked(m_pages.at(i) == m_active);
}
