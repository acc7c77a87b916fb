// Area-averaging resampling, against an exact reference: the average of the
// covered source values, each weighted by the covered part of it, computed in
// whole numbers (a source pixel is m units, a destination pixel n units) and
// truncated. The floating-point walk may give one less where that average is
// a whole number; anything else is a fault.
#include "core/toolbox/Bitmap.h"

#include <QImage>
#include <QTest>
#include <random>

namespace {
// Bytes of pixel x of row y, as the resampler sees them.
const uchar *octets(const QImage &image, int x, int y, int b) { return image.constScanLine(y) + std::size_t(x) * b; }

int octetsParPixel(const QImage &image) { return image.depth() == 24 ? 3 : 4; }

QImage aleatoire(int largeur, int hauteur, QImage::Format format, std::uint32_t graine)
{
    QImage image(largeur, hauteur, format);
    std::mt19937 g(graine);
    const int b = image.depth() / 8;
    for (int y = 0; y < hauteur; ++y) {
        uchar *l = image.scanLine(y);
        for (int i = 0; i < largeur * b; ++i)
            l[i] = uchar(g() & 0xFF);
    }
    return image;
}

// Checks one resampled line of one channel against the exact average.
// Returns an empty text when it holds, else what differs.
QString verifieLigne(const std::vector<int> &source, const std::vector<int> &resultat)
{
    const qint64 n = qint64(source.size());
    const qint64 m = qint64(resultat.size());
    for (qint64 k = 0; k < m; ++k) {
        qint64 somme = 0;
        for (qint64 j = 0; j < n; ++j) {
            const qint64 recouvre = std::min((k + 1) * n, (j + 1) * m) - std::max(k * n, j * m);
            if (recouvre > 0)
                somme += source[std::size_t(j)] * recouvre;
        }
        const qint64 exact = somme / n;
        const bool entier = somme % n == 0;
        const int obtenu = resultat[std::size_t(k)];
        if (obtenu != exact && !(entier && obtenu == exact - 1))
            return QStringLiteral("pixel %1 of %2: %3 instead of %4%5")
                .arg(k)
                .arg(m)
                .arg(obtenu)
                .arg(exact)
                .arg(entier ? QString() : QStringLiteral(" (%1/%2)").arg(somme).arg(n));
    }
    return {};
}

// Every row of the result against the rows of the source, channel by channel.
QString verifieLignes(const QImage &source, const QImage &resultat)
{
    const int b = octetsParPixel(source);
    for (int y = 0; y < source.height(); ++y)
        for (int c = 0; c < b; ++c) {
            std::vector<int> s, r;
            for (int x = 0; x < source.width(); ++x)
                s.push_back(octets(source, x, y, b)[c]);
            for (int x = 0; x < resultat.width(); ++x)
                r.push_back(octets(resultat, x, y, b)[c]);
            const QString e = verifieLigne(s, r);
            if (!e.isEmpty())
                return QStringLiteral("row %1 byte %2: ").arg(y).arg(c) + e;
        }
    return {};
}

QString verifieColonnes(const QImage &source, const QImage &resultat)
{
    const int b = octetsParPixel(source);
    for (int x = 0; x < source.width(); ++x)
        for (int c = 0; c < b; ++c) {
            std::vector<int> s, r;
            for (int y = 0; y < source.height(); ++y)
                s.push_back(octets(source, x, y, b)[c]);
            for (int y = 0; y < resultat.height(); ++y)
                r.push_back(octets(resultat, x, y, b)[c]);
            const QString e = verifieLigne(s, r);
            if (!e.isEmpty())
                return QStringLiteral("column %1 byte %2: ").arg(x).arg(c) + e;
        }
    return {};
}

QImage ligneRgb(const QList<int> &valeurs, QImage::Format format)
{
    QImage image(int(valeurs.size()), 1, format);
    const int b = image.depth() / 8;
    for (int x = 0; x < valeurs.size(); ++x)
        for (int c = 0; c < b; ++c)
            image.scanLine(0)[x * b + c] = uchar(valeurs.at(x));
    return image;
}

QList<int> premierOctet(const QImage &image)
{
    QList<int> l;
    const int b = octetsParPixel(image);
    for (int x = 0; x < image.width(); ++x)
        l << image.constScanLine(0)[x * b];
    return l;
}
} // namespace

class TestBitmap : public QObject
{
    Q_OBJECT
private slots:
    void halvingAveragesPairs_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("24 bits") << int(QImage::Format_RGB888);
        QTest::newRow("32 bits") << int(QImage::Format_ARGB32);
    }

    void halvingAveragesPairs()
    {
        QFETCH(int, format);
        QImage source = ligneRgb({10, 20, 30, 40}, QImage::Format(format));
        QImage destination(2, 1, QImage::Format(format));
        Bitmap::Rescale(source, destination);
        QCOMPARE(int(destination.format()), format);
        QCOMPARE(premierOctet(destination), (QList<int>{15, 35}));
        // Every byte of a pixel is a channel of its own, the alpha of 32 bits too.
        const int b = octetsParPixel(destination);
        for (int c = 0; c < b; ++c)
            QCOMPARE(int(destination.constScanLine(0)[b + c]), 35);
    }

    // Doubling keeps each value (the walk may lower it by one).
    void doublingKeepsValues()
    {
        const QList<int> valeurs{0, 1, 127, 128, 254, 255, 3, 200};
        QImage source = ligneRgb(valeurs, QImage::Format_RGB32);
        QImage destination(16, 1, QImage::Format_RGB32);
        Bitmap::Rescale(source, destination);
        const QList<int> r = premierOctet(destination);
        for (int x = 0; x < 16; ++x)
            QVERIFY2(r.at(x) == valeurs.at(x / 2) || r.at(x) == valeurs.at(x / 2) - 1,
                     qPrintable(QStringLiteral("%1: %2").arg(x).arg(r.at(x))));
    }

    // Equal sizes give an exact copy in the source's own format.
    void equalSizesCopy_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("24 bits") << int(QImage::Format_RGB888);
        QTest::newRow("32 bits") << int(QImage::Format_RGB32);
        QTest::newRow("8 bits") << int(QImage::Format_Grayscale8);
        QTest::newRow("16 bits") << int(QImage::Format_RGB16);
    }

    void equalSizesCopy()
    {
        QFETCH(int, format);
        QImage source = aleatoire(13, 7, QImage::Format(format), 7);
        QImage destination(13, 7, QImage::Format_RGB32);
        Bitmap::Rescale(source, destination);
        QCOMPARE(int(destination.format()), format);
        QCOMPARE(destination, source);
    }

    // One dimension at a time, ratios that are not whole numbers, against
    // the exact reference.
    void oneDimensionAgainstReference_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("m");
        for (int format : {int(QImage::Format_RGB888), int(QImage::Format_ARGB32)}) {
            const QString f = format == QImage::Format_RGB888 ? "24" : "32";
            for (auto [n, m] : {std::pair{7, 3}, {3, 7}, {10, 4}, {4, 10}, {100, 33}, {33, 100}, {5, 1}, {1, 5},
                                {1000, 95}, {1000, 110}, {95, 1000}, {97, 89}, {2, 3}, {3, 2}, {6000, 7}}) {
                QTest::addRow("%s bits %d -> %d", qPrintable(f), n, m) << format << n << m;
            }
        }
    }

    void oneDimensionAgainstReference()
    {
        QFETCH(int, format);
        QFETCH(int, n);
        QFETCH(int, m);
        {
            // Rows only (same height).
            QImage source = aleatoire(n, 3, QImage::Format(format), std::uint32_t(n * 31 + m));
            QImage destination(m, 3, QImage::Format(format));
            Bitmap::Rescale(source, destination);
            QCOMPARE(destination.size(), QSize(m, 3));
            const QString e = verifieLignes(source, destination);
            QVERIFY2(e.isEmpty(), qPrintable(e));
        }
        {
            // Columns only (same width).
            QImage source = aleatoire(3, n, QImage::Format(format), std::uint32_t(n * 17 + m));
            QImage destination(3, m, QImage::Format(format));
            Bitmap::Rescale(source, destination);
            QCOMPARE(destination.size(), QSize(3, m));
            const QString e = verifieColonnes(source, destination);
            QVERIFY2(e.isEmpty(), qPrintable(e));
        }
    }

    // Both dimensions: rows first into an image of the destination's width,
    // then its columns, each pass the exact average of the one before.
    void bothDimensions_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("cible");
        QTest::newRow("photo réduite") << QSize(640, 480) << QSize(95, 110);
        QTest::newRow("agrandie") << QSize(20, 30) << QSize(95, 110);
        QTest::newRow("mêlée") << QSize(50, 200) << QSize(95, 110);
        QTest::newRow("un pixel") << QSize(1, 1) << QSize(4, 3);
    }

    void bothDimensions()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, cible);
        QImage image = aleatoire(source.width(), source.height(), QImage::Format_RGB32, 42);
        QImage destination(cible, QImage::Format_RGB32);
        Bitmap::Rescale(image, destination);
        QCOMPARE(destination.size(), cible);
        QImage lignes(cible.width(), source.height(), QImage::Format_RGB32);
        Bitmap::ResampleRows(image, lignes);
        QString e = verifieLignes(image, lignes);
        QVERIFY2(e.isEmpty(), qPrintable(e));
        e = verifieColonnes(lignes, destination);
        QVERIFY2(e.isEmpty(), qPrintable(e));
    }

    // A uniform picture stays uniform, whatever the ratio; each of the two
    // passes may lower a value by one.
    void uniformStaysUniform()
    {
        QImage source(1234, 987, QImage::Format_RGB32);
        source.fill(QColor(200, 100, 50));
        QImage destination(95, 110, QImage::Format_RGB32);
        Bitmap::Rescale(source, destination);
        for (int y = 0; y < 110; ++y)
            for (int x = 0; x < 95; ++x) {
                const QColor c = destination.pixelColor(x, y);
                QVERIFY2(c.red() >= 198 && c.red() <= 200, qPrintable(c.name()));
                QVERIFY2(c.green() >= 98 && c.green() <= 100, qPrintable(c.name()));
                QVERIFY2(c.blue() >= 48 && c.blue() <= 50, qPrintable(c.name()));
            }
    }

    // An 8-bit source becomes a 32-bit bitmap (the source itself), and so
    // does the destination.
    void eightBitSourceTurnedTo32()
    {
        QImage source(8, 2, QImage::Format_Grayscale8);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x)
                source.scanLine(y)[x] = uchar(x * 30);
        QImage destination(4, 2, QImage::Format_Grayscale8);
        Bitmap::Rescale(source, destination);
        QCOMPARE(source.format(), QImage::Format_RGB32);
        QCOMPARE(destination.format(), QImage::Format_RGB32);
        QCOMPARE(destination.size(), QSize(4, 2));
        for (int x = 0; x < 4; ++x)
            QCOMPARE(qGray(destination.pixel(x, 1)), (x * 60 + (x * 60 + 30)) / 2);
    }

    // Nothing to average: the destination is blank, of its own size.
    void zeroSizeSourceGivesBlank_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::newRow("rien") << QSize(0, 0);
        QTest::newRow("largeur 0") << QSize(0, 10);
        QTest::newRow("hauteur 0") << QSize(10, 0);
    }

    void zeroSizeSourceGivesBlank()
    {
        QFETCH(QSize, source);
        QImage image(source, QImage::Format_RGB32);
        QImage destination(95, 110, QImage::Format_RGB32);
        destination.fill(Qt::black);
        Bitmap::Rescale(image, destination);
        QCOMPARE(destination.size(), QSize(95, 110));
        for (int y = 0; y < 110; ++y)
            for (int x = 0; x < 95; ++x)
                QCOMPARE(destination.pixel(x, y), qRgb(255, 255, 255));
    }
};

QTEST_GUILESS_MAIN(TestBitmap)
#include "tst_Bitmap.moc"
