#pragma once
// The title band across the top of a working screen or dialog: shaded from
// light blue at the top to paler blue, an icon and a title in Tahoma.
#include <QIcon>
#include <QWidget>

class QLabel;

class TBandeauTitre : public QWidget
{
    Q_OBJECT
public:
    explicit TBandeauTitre(const QString &titre, const QIcon &icone = QIcon(), QWidget *parent = nullptr);
    void FixeTitre(const QString &titre);
    QString Titre() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_icone = nullptr;
    QLabel *m_titre = nullptr;
};
