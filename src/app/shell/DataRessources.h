#pragma once
// The image module: the icon lists of 16, 32 and 48 pixels used by the
// buttons of every screen, loaded once from the program's own images.
#include <QIcon>
#include <QList>
#include <QObject>
#include <QSize>
#include <QStringList>

// An ordered list of icons of one size, reachable by position or by name.
class TImageList
{
public:
    explicit TImageList(int size) : m_taille(size) {}
    int Size() const { return m_taille; }
    // Adds the image (scaled to the list's size); returns its position.
    int Add(const QString &name, const QPixmap &image);
    int Count() const { return m_icones.size(); }
    QIcon Icon(int index) const { return m_icones.value(index); }
    QIcon Icon(const QString &name) const { return Icon(m_noms.indexOf(name)); }
    int IndexOf(const QString &name) const { return m_noms.indexOf(name); }

private:
    int m_taille;
    QList<QIcon> m_icones;
    QStringList m_noms;
};

class TDataRessources : public QObject
{
    Q_OBJECT
public:
    explicit TDataRessources(QObject *parent = nullptr);
    ~TDataRessources() override;
    // The module of the running program (nullptr outside it).
    static TDataRessources *Instance();

    TImageList PngImageList16{16};
    TImageList PngImageList32{32};
    TImageList PngImageList48{48};
};
