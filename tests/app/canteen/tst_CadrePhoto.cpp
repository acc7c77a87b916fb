// The photo tile: the name rule around its limit, a press on every part heard
// once from the tile, the hover colours, the photo set and cleared; and where
// the tiles of a class go in areas of several widths.
#include "app/canteen/CadrePhoto.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// Qt Test runs each private slot as a test, and a slot with a _data companion once per row of its
// table. Every test builds its own tile on the stack, so no state passes from one to the next.
class TestCadrePhoto : public QObject
{
    Q_OBJECT
private slots:
    // The limit lies between 13 and 14 characters: "Vandenbossche" (13) is shown whole, while
    // "Vandenbosschen" (14) keeps its first 12 characters followed by "...". An accented letter
    // counts as one character, so "Éléonore-Maë" is also a cut at 12.
    void nom_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("affiche");
        QTest::addColumn<bool>("bulle");
        QTest::newRow("13 caractères") << QStringLiteral("Vandenbossche") << QStringLiteral("Vandenbossche") << false;
        QTest::newRow("14 caractères") << QStringLiteral("Vandenbosschen") << QStringLiteral("Vandenbossch...") << true;
        QTest::newRow("accents, 14") << QStringLiteral("Éléonore-Maëlle") << QStringLiteral("Éléonore-Maë...") << true;
        QTest::newRow("court") << QStringLiteral("Lou") << QStringLiteral("Lou") << false;
        QTest::newRow("vide") << QString() << QString() << false;
    }
    void nom()
    {
        QFETCH(QString, nom);
        QFETCH(QString, affiche);
        QFETCH(bool, bulle);
        TCadrePhoto c;
        c.SetCaption(nom);
        QCOMPARE(c.Caption(), affiche);
        QCOMPARE(c.TexteCadre(), affiche);
        // Only a shortened name gets a tooltip, which holds the full text; the same flag decides
        // the alignment, left for a cut name and centred for a whole one.
        QCOMPARE(c.toolTip(), bulle ? nom : QString());
        QCOMPARE(bool(c.LblNom()->alignment() & Qt::AlignLeft), bulle);
        QCOMPARE(bool(c.LblNom()->alignment() & Qt::AlignHCenter), !bulle);
    }

    void geometrie()
    {
        TCadrePhoto c;
        QCOMPARE(c.size(), QSize(106, 157));
        QCOMPARE(c.PanPhoto()->geometry(), QRect(3, 3, 99, 124));
        QCOMPARE(c.LblStatut()->geometry(), QRect(1, 1, 92, 13));
        // Only the corner is compared, which leaves the size of the name label free. The photo
        // panel ends at y = 126 (3 + 124 - 1), so the name starts just below it, and the second
        // line follows 13 pixels lower.
        QCOMPARE(c.LblNom()->geometry().topLeft(), QPoint(3, 128));
        QCOMPARE(c.LblNom2()->geometry(), QRect(3, 141, 99, 12));
        QVERIFY(!c.StatusVisible());
        QCOMPARE(c.StatusColor(), QColor(0, 185, 0));
        QCOMPARE(c.StatusFontColor(), QColor(Qt::white));
    }

    // Each part pressed: one MouseDown from the tile, with the part's own position.
    void pression_data()
    {
        // The two name labels report the press but no click; the other parts, and the tile itself,
        // give both signals.
        QTest::addColumn<QString>("partie");
        QTest::addColumn<bool>("clic");
        QTest::newRow("cadre") << "cadre" << true;
        QTest::newRow("photo") << "photo" << true;
        QTest::newRow("statut") << "statut" << true;
        QTest::newRow("nom") << "nom" << false;
        QTest::newRow("nom2") << "nom2" << false;
        QTest::newRow("tuile") << "tuile" << true;
    }
    void pression()
    {
        QFETCH(QString, partie);
        QFETCH(bool, clic);
        TCadrePhoto c;
        // The status label starts hidden, as geometrie checks, so it has to be shown before it can
        // be pressed like the other parts.
        c.SetStatusVisible(true);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QWidget *w = partie == "cadre" ? static_cast<QWidget *>(c.PanPhoto())
                     : partie == "photo" ? static_cast<QWidget *>(c.ImgPhoto())
                     : partie == "statut" ? static_cast<QWidget *>(c.LblStatut())
                     : partie == "nom"    ? static_cast<QWidget *>(c.LblNom())
                     : partie == "nom2"   ? static_cast<QWidget *>(c.LblNom2())
                                          : static_cast<QWidget *>(&c);
        // The spies must exist before the press, since a QSignalSpy records only what is emitted
        // after it is built.
        QSignalSpy bas(&c, &TCadrePhoto::MouseDown);
        QSignalSpy clics(&c, &TCadrePhoto::Clicked);
        const QPoint ici(2, 3);
        QTest::mousePress(w, Qt::LeftButton, Qt::ShiftModifier, ici);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::ShiftModifier, ici);
        // Exactly one: a mouse event that a child widget ignores goes on to its parent, so a tile
        // that reported both would count 2 here.
        QCOMPARE(bas.count(), 1);
        QCOMPARE(bas.at(0).at(0).value<TCadrePhoto *>(), &c);
        QCOMPARE(bas.at(0).at(1).value<Qt::MouseButton>(), Qt::LeftButton);
        QCOMPARE(bas.at(0).at(2).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
        // The position stays in the coordinates of the pressed part. For the name label, placed at
        // (3, 128), a position mapped to its parent would read (5, 131) instead of (2, 3).
        QCOMPARE(bas.at(0).at(3).toPoint(), ici);
        QCOMPARE(clics.count(), clic ? 1 : 0);
    }

    void survol()
    {
        TCadrePhoto c;
        c.SetGlobalColor(QColor(10, 20, 30));
        QSignalSpy entree(&c, &TCadrePhoto::MouseEnter);
        QSignalSpy sortie(&c, &TCadrePhoto::MouseLeave);
        // The enter and leave events are built and sent by hand, so the result does not depend on
        // where the real pointer is.
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&c, &e);
        QCOMPARE(entree.count(), 1);
        // Hovering changes the border of the name alone: the photo panel keeps the global colour,
        // and leaving gives that colour back to the border.
        QCOMPARE(c.NameBorderColor(), QColor(195, 211, 253));
        QCOMPARE(c.PanPhoto()->palette().color(QPalette::Window), QColor(10, 20, 30));
        QEvent l(QEvent::Leave);
        QApplication::sendEvent(&c, &l);
        QCOMPARE(sortie.count(), 1);
        QCOMPARE(c.NameBorderColor(), QColor(10, 20, 30));
        QCOMPARE(c.GlobalColor(), QColor(10, 20, 30));
    }

    void photo()
    {
        TCadrePhoto c;
        // The image is 95 x 110, smaller than the 99 x 124 panel and of another ratio, so it fills
        // the panel only because the label scales its contents.
        QImage img(95, 110, QImage::Format_RGB32);
        img.fill(Qt::red);
        c.SetPhotoBitmap(img);
        QVERIFY(!c.ImgPhoto()->pixmap().isNull());
        QVERIFY(c.ImgPhoto()->hasScaledContents());
        QCOMPARE(c.ImgPhoto()->geometry(), c.PanPhoto()->contentsRect());
        // A null image is the way to clear the tile: both the displayed pixmap and the stored
        // photo must become null.
        c.SetPhotoBitmap(QImage());
        QVERIFY(c.ImgPhoto()->pixmap().isNull());
        QVERIFY(c.Photo().isNull());
    }

    // Tiles start at (18, 20) and advance by 124 across (106 + 18) and 177 down (157 + 20), so a
    // change of tile size or margin changes every expected point.
    void positions_data()
    {
        QTest::addColumn<int>("nombre");
        QTest::addColumn<int>("largeur");
        QTest::addColumn<QList<QPoint>>("attendu");
        QTest::newRow("aucune") << 0 << 800 << QList<QPoint>{};
        QTest::newRow("une rangée") << 3 << 800 << QList<QPoint>{{18, 20}, {142, 20}, {266, 20}};
        // 18 + 106 = 124, 142 + 106 = 248: the third passes 260.
        QTest::newRow("deux rangées") << 5 << 260
                                      << QList<QPoint>{{18, 20}, {142, 20}, {18, 197}, {142, 197}, {18, 374}};
        // The right edge of the second tile is 142 + 106 = 248. Equal to the width still fits; one
        // pixel less, in the next row, sends that tile to a new line.
        QTest::newRow("juste à la largeur") << 2 << 248 << QList<QPoint>{{18, 20}, {142, 20}};
        QTest::newRow("un pixel de moins") << 2 << 247 << QList<QPoint>{{18, 20}, {18, 197}};
        // The first tile already passes the width (18 + 106 = 124 > 100), so it wraps too: the
        // line at y = 20 stays empty and the tiles start at 197, one to a line.
        QTest::newRow("plus étroite qu'une tuile") << 3 << 100 << QList<QPoint>{{18, 197}, {18, 374}, {18, 551}};
    }
    void positions()
    {
        QFETCH(int, nombre);
        QFETCH(int, largeur);
        QFETCH(QList<QPoint>, attendu);
        QCOMPARE(PositionsCadres(nombre, largeur), attendu);
    }
};

QTEST_MAIN(TestCadrePhoto)
#include "tst_CadrePhoto.moc"
