#pragma once
// The title band at the top of a working screen: shaded from RGB 157, 185, 223
// to RGB 211, 223, 241, with the screen's icon and its title in Tahoma.
#include <QFrame>
#include <QIcon>

class QLabel;

class TBandeauTitre : public QFrame
{
    Q_OBJECT
public:
    TBandeauTitre(const QString &titre, const QIcon &icone, QWidget *parent = nullptr);
    QString Titre() const;

private:
    QLabel *m_titre;
};
