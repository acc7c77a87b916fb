/*
 * Lays out an optional icon and a bold title in a band 40 pixels high and paints the shaded
 * background itself. The title is held by its label alone, which FixeTitre writes and Titre reads.
 */
#include "app/ui/BandeauTitre.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

TBandeauTitre::TBandeauTitre(const QString &titre, const QIcon &icone, QWidget *parent) : QWidget(parent)
{
    setFixedHeight(40);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(8, 2, 8, 2);
    l->setSpacing(8);
    m_icone = new QLabel(this);
    // Without an icon the label is hidden, so the layout gives it no room and the title starts at
    // the left margin.
    if (!icone.isNull())
        m_icone->setPixmap(icone.pixmap(32, 32));
    else
        m_icone->hide();
    l->addWidget(m_icone);
    m_titre = new QLabel(titre, this);
    m_titre->setObjectName(QStringLiteral("titreBandeau"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(13);
    f.setBold(true);
    m_titre->setFont(f);
    QPalette p = m_titre->palette();
    p.setColor(QPalette::WindowText, QColor(21, 66, 139));
    m_titre->setPalette(p);
    l->addWidget(m_titre, 1);
}

void TBandeauTitre::FixeTitre(const QString &titre) { m_titre->setText(titre); }

QString TBandeauTitre::Titre() const { return m_titre->text(); }

void TBandeauTitre::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Both ends have x = 0, so the shade varies with height only.
    QLinearGradient degrade(0, 0, 0, height());
    degrade.setColorAt(0, QColor(157, 185, 223));
    degrade.setColorAt(1, QColor(211, 223, 241));
    p.fillRect(rect(), degrade);
}
