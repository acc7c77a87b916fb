#pragma once
// The main window's ribbon: a strip of page tabs above the content of the
// active page; each page holds command groups, each group one large icon
// button above its caption. A page's tab can be hidden while the page stays
// active with its content shown (teacher mode); once another tab is chosen, a
// page without a tab cannot be reached again.
#include <QFrame>
#include <QIcon>
#include <QList>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QToolButton;

class TRibbonPage : public QWidget
{
    Q_OBJECT
public:
    TRibbonPage(const QString &name, const QString &caption, QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    // Adds a group with its one large button; the button is named buttonName.
    QToolButton *AddGroup(const QString &caption, const QString &buttonName, const QIcon &icon = {});
    QStringList GroupCaptions() const;
    QToolButton *Button(const QString &groupCaption) const;
    QList<QToolButton *> Buttons() const { return m_boutons; }

private:
    QString m_caption;
    QHBoxLayout *m_groupes;
    QStringList m_legendes;
    QList<QToolButton *> m_boutons;
};

class TRibbon : public QFrame
{
    Q_OBJECT
public:
    explicit TRibbon(QWidget *parent = nullptr);

    TRibbonPage *AddPage(const QString &name, const QString &caption);
    QList<TRibbonPage *> Pages() const { return m_pages; }

    void SetTabVisible(TRibbonPage *page, bool visible);
    bool IsTabVisible(TRibbonPage *page) const;
    // Captions of the visible tabs, in page order.
    QStringList VisibleTabCaptions() const;

    // Shows the page's content, whether or not its tab is visible.
    void SetActivePage(TRibbonPage *page);
    TRibbonPage *ActivePage() const { return m_active; }
    // The tab of a page (to click it as the user would).
    QToolButton *Tab(TRibbonPage *page) const;

signals:
    void ActivePageChanged(TRibbonPage *page);

private:
    void rafraichitOnglets();

    QWidget *m_bandeOnglets;
    QHBoxLayout *m_onglets;
    QStackedWidget *m_contenu;
    QList<TRibbonPage *> m_pages;
    QList<QToolButton *> m_tabs;
    TRibbonPage *m_active = nullptr;
};
