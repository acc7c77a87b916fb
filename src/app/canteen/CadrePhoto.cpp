/*
 * Builds a fixed-size tile out of nested child widgets, colours it through palettes and turns the
 * mouse events of its children into the tile's own signals. The constructor installs the tile as
 * event filter on its parts, so a press on a part goes through eventFilter, while one on the bare
 * margin reaches mousePressEvent. Hovering repaints only the tile's background, and m_globalColor
 * holds the colour that leaveEvent puts back. A free function at the end computes where a set of
 * such tiles goes in an area.
 */
#include "app/canteen/CadrePhoto.h"

#include "core/reports/RapportPolices.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {
// The face of a button on the workstations the screen was drawn for.
const QColor kBtnFace(240, 240, 240);

QFont tahoma(bool gras)
{
    Polices::Initialise();
    QFont f(Polices::Famille(QStringLiteral("Tahoma")));
    f.setPixelSize(11); // 8 points on a 96-dot screen
    f.setBold(gras);
    return f;
}

QLabel *ligne(QWidget *parent, const QRect &g, bool gras)
{
    auto *l = new QLabel(parent);
    l->setGeometry(g);
    l->setFont(tahoma(gras));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setTextFormat(Qt::PlainText);
    return l;
}
} // namespace

TCadrePhoto::TCadrePhoto(QWidget *parent) : QFrame(parent), m_globalColor(kBtnFace)
{
    setFixedSize(Largeur, Hauteur);
    // Needed for fond to have an effect here: a child widget without auto-fill does not paint its
    // Window colour.
    setAutoFillBackground(true);
    fond(this, m_globalColor);

    m_panPhoto = new QFrame(this);
    m_panPhoto->setGeometry(3, 3, 99, 124);
    m_panPhoto->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_panPhoto->setLineWidth(2);
    m_panPhoto->setAutoFillBackground(true);
    fond(m_panPhoto, m_globalColor);

    m_imgPhoto = new QLabel(m_panPhoto);
    // Read after the frame style and line width are set, because the border reduces it: 2 pixels
    // on each side leave 95 by 120 of the 99 by 124 panel.
    m_imgPhoto->setGeometry(m_panPhoto->contentsRect());
    m_imgPhoto->setScaledContents(true);

    // Created after the image label, so it is stacked above it and covers the top of the photo.
    m_lblStatut = ligne(m_panPhoto, QRect(1, 1, 99 - 7, 13), true);
    m_lblStatut->setAutoFillBackground(true);
    fond(m_lblStatut, QColor(0, 185, 0));
    SetStatusFontColor(Qt::white);
    m_lblStatut->hide();

    m_lblNom = ligne(this, QRect(3, 128, 99, 13), true);
    m_lblNom2 = ligne(this, QRect(3, 141, 99, 12), false);

    for (QWidget *w : {static_cast<QWidget *>(m_panPhoto), static_cast<QWidget *>(m_imgPhoto),
                       static_cast<QWidget *>(m_lblStatut), static_cast<QWidget *>(m_lblNom),
                       static_cast<QWidget *>(m_lblNom2)})
        w->installEventFilter(this);
}

void TCadrePhoto::fond(QWidget *w, const QColor &c)
{
    // Works on a copy of the current palette so that the other roles, such as a text colour set
    // earlier, survive.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

// Reads back what the label shows, so a long name comes back shortened.
QString TCadrePhoto::Caption() const { return m_lblNom->text(); }

void TCadrePhoto::SetCaption(const QString &texte)
{
    // 13 characters still fit whole; a name of 14 becomes 12 characters plus three dots.
    if (texte.size() < 14) {
        m_lblNom->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_lblNom->setText(texte);
    } else {
        setToolTip(texte);
        m_lblNom->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_lblNom->setText(texte.left(12) + QStringLiteral("..."));
    }
    m_texte = m_lblNom->text();
}

QString TCadrePhoto::Caption2() const { return m_lblNom2->text(); }
void TCadrePhoto::SetCaption2(const QString &texte) { m_lblNom2->setText(texte); }

void TCadrePhoto::SetPhotoBitmap(const QImage &image)
{
    // The image is kept at its own size for Photo(); only the label's display is stretched.
    m_photo = image;
    if (image.isNull())
        m_imgPhoto->clear();
    else
        m_imgPhoto->setPixmap(QPixmap::fromImage(image));
}

// Reads the live background, so it gives the hover colour while the mouse is over the tile.
QColor TCadrePhoto::NameBorderColor() const { return palette().color(QPalette::Window); }
void TCadrePhoto::SetNameBorderColor(const QColor &c) { fond(this, c); }

QColor TCadrePhoto::NameFontColor() const { return palette().color(QPalette::WindowText); }
void TCadrePhoto::SetNameFontColor(const QColor &c)
{
    // The status strip is left out: its text colour was set explicitly in the constructor, so it
    // does not inherit this one.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_lblNom), static_cast<QWidget *>(m_lblNom2)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, c);
        w->setPalette(p);
    }
}

QString TCadrePhoto::Status() const { return m_lblStatut->text(); }
void TCadrePhoto::SetStatus(const QString &texte) { m_lblStatut->setText(texte); }
QColor TCadrePhoto::StatusColor() const { return m_lblStatut->palette().color(QPalette::Window); }
void TCadrePhoto::SetStatusColor(const QColor &c) { fond(m_lblStatut, c); }
QColor TCadrePhoto::StatusFontColor() const { return m_lblStatut->palette().color(QPalette::WindowText); }
void TCadrePhoto::SetStatusFontColor(const QColor &c)
{
    QPalette p = m_lblStatut->palette();
    p.setColor(QPalette::WindowText, c);
    m_lblStatut->setPalette(p);
}
// isHidden gives the strip's own state, so the answer is right even before the tile itself is on
// screen.
bool TCadrePhoto::StatusVisible() const { return !m_lblStatut->isHidden(); }
void TCadrePhoto::SetStatusVisible(bool visible) { m_lblStatut->setVisible(visible); }

void TCadrePhoto::SetGlobalColor(const QColor &c)
{
    m_globalColor = c;
    fond(m_panPhoto, c);
    fond(this, c);
}

void TCadrePhoto::mousePressEvent(QMouseEvent *event)
{
    emit MouseDown(this, event->button(), event->modifiers(), event->position().toPoint());
    event->accept();
}

void TCadrePhoto::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that took the press, wherever the mouse is by then;
    // dragging off the tile before releasing cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked(this);
    event->accept();
}

bool TCadrePhoto::eventFilter(QObject *objet, QEvent *event)
{
    auto *enfant = qobject_cast<QWidget *>(objet);
    if (!enfant)
        return QFrame::eventFilter(objet, event);
    if (event->type() == QEvent::MouseButtonPress) {
        // Handled here and not passed on: the tile hears each press once.
        const auto *m = static_cast<QMouseEvent *>(event);
        emit MouseDown(this, m->button(), m->modifiers(), m->position().toPoint());
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *m = static_cast<QMouseEvent *>(event);
        // The name lines answer the press only, as the tile was drawn.
        const bool cliquable = enfant != m_lblNom && enfant != m_lblNom2;
        if (cliquable && m->button() == Qt::LeftButton && enfant->rect().contains(m->position().toPoint()))
            emit Clicked(this);
        return true;
    }
    // Qt delivers the second press of a double click as this event. On the photo, a double click
    // therefore gives one MouseDown and two Clicked.
    if (event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QFrame::eventFilter(objet, event);
}

void TCadrePhoto::enterEvent(QEnterEvent *event)
{
    // m_globalColor is left alone here, since leaveEvent needs it to restore the tile.
    fond(this, CouleurSurvol);
    emit MouseEnter(this);
    QFrame::enterEvent(event);
}

void TCadrePhoto::leaveEvent(QEvent *event)
{
    fond(this, m_globalColor);
    emit MouseLeave(this);
    QFrame::leaveEvent(event);
}

QList<QPoint> PositionsCadres(int nombre, int largeurZone, QSize cadre)
{
    QList<QPoint> positions;
    // A negative count reserves nothing and, as the loop does not run, gives an empty list.
    positions.reserve(std::max(0, nombre));
    int rangee = 0;
    int premier = 0;
    for (int i = 0; i < nombre; ++i) {
        // With 106-pixel tiles in a 400-pixel area, the lefts are 18, 142 and 266. The fourth
        // would be 390 and end at 496, so it goes to left 18 on the next row, whose top is 157 +
        // 20 + 20 = 197.
        int gauche = (i - premier) * (cadre.width() + 18) + 18;
        if (gauche + cadre.width() > largeurZone) {
            // The column is counted from the first tile of the row, so this makes the next tile
            // the second one of the new row.
            premier = i;
            ++rangee;
            gauche = 18;
        }
        positions << QPoint(gauche, rangee * (cadre.height() + 20) + 20);
    }
    return positions;
}
