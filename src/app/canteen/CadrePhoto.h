#pragma once
// A pupil's photo tile on the tablet meal screen: the photo in a sunken frame, a
// status strip over its top and two name lines under it. Whatever part of the
// tile is pressed, the owner hears it once, from the tile itself, so the screen
// needs one handler for a whole class of tiles.
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QSize>

class QLabel;

class TCadrePhoto : public QFrame
{
    Q_OBJECT
public:
    static constexpr int Largeur = 106;
    static constexpr int Hauteur = 157;
    // The tile's colour while the mouse is over it.
    static inline const QColor CouleurSurvol = QColor(195, 211, 253);

    explicit TCadrePhoto(QWidget *parent = nullptr);

    // The first name line. From 14 characters on, the line shows the first 12
    // and "...", left-aligned, and the whole name is the tile's tooltip.
    QString Caption() const;
    void SetCaption(const QString &texte);
    QString Caption2() const;
    void SetCaption2(const QString &texte);
    // The text the tile itself holds (what the first line shows).
    QString TexteCadre() const { return m_texte; }

    QImage Photo() const { return m_photo; }
    // An empty image clears the photo; any other fills the frame, stretched.
    void SetPhotoBitmap(const QImage &image);

    QColor NameBorderColor() const;
    void SetNameBorderColor(const QColor &c);
    QColor NameFontColor() const;
    void SetNameFontColor(const QColor &c);
    QString Status() const;
    void SetStatus(const QString &texte);
    QColor StatusColor() const;
    void SetStatusColor(const QColor &c);
    QColor StatusFontColor() const;
    void SetStatusFontColor(const QColor &c);
    bool StatusVisible() const;
    void SetStatusVisible(bool visible);
    // The colour of the tile and of the photo's frame; the frame keeps it while
    // the mouse is over the tile.
    QColor GlobalColor() const { return m_globalColor; }
    void SetGlobalColor(const QColor &c);

    // The owner's reference to the tile's pupil (the tablet screen's TEleve).
    void *Eleve = nullptr;

    QFrame *PanPhoto() const { return m_panPhoto; }
    QLabel *ImgPhoto() const { return m_imgPhoto; }
    QLabel *LblStatut() const { return m_lblStatut; }
    QLabel *LblNom() const { return m_lblNom; }
    QLabel *LblNom2() const { return m_lblNom2; }

signals:
    // A press on the tile or any of its parts; the position is in the pressed part.
    void MouseDown(TCadrePhoto *cadre, Qt::MouseButton bouton, Qt::KeyboardModifiers touches, QPoint position);
    // A click released on the tile, its photo or its status strip.
    void Clicked(TCadrePhoto *cadre);
    void MouseEnter(TCadrePhoto *cadre);
    void MouseLeave(TCadrePhoto *cadre);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void fond(QWidget *w, const QColor &c);

    QFrame *m_panPhoto;
    QLabel *m_imgPhoto;
    QLabel *m_lblStatut;
    QLabel *m_lblNom;
    QLabel *m_lblNom2;
    QColor m_globalColor;
    QString m_texte;
    QImage m_photo;
};

// Where the tiles of a class go in an area of the given width: rows from the
// left, 18 pixels apart and from the edge, 20 between rows and above the first;
// a tile that would pass the area's right edge starts a new row. In an area
// narrower than one tile every tile, the first included, moves down a row: the
// first row stays empty, as the screen has always laid them out.
QList<QPoint> PositionsCadres(int nombre, int largeurZone, QSize cadre = QSize(TCadrePhoto::Largeur, TCadrePhoto::Hauteur));
