#include "app/ui/BandeauTitre.h"

#include <QHBoxLayout>
#include <QLabel>

TBandeauTitre::TBandeauTitre(const QString &titre, const QIcon &icone, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("BandeauTitre"));
    setFixedHeight(44);
    setStyleSheet(QStringLiteral("#BandeauTitre { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                 "stop:0 rgb(157, 185, 223), stop:1 rgb(211, 223, 241)); "
                                 "border-bottom: 1px solid rgb(157, 185, 223); }"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(8, 4, 8, 4);
    l->setSpacing(8);
    auto *image = new QLabel(this);
    if (!icone.isNull())
        image->setPixmap(icone.pixmap(32, 32));
    image->setFixedSize(32, 32);
    l->addWidget(image);
    m_titre = new QLabel(titre, this);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(14);
    f.setBold(true);
    m_titre->setFont(f);
    m_titre->setStyleSheet(QStringLiteral("color: rgb(21, 66, 139); background: transparent;"));
    l->addWidget(m_titre, 1);
}

QString TBandeauTitre::Titre() const { return m_titre->text(); }
