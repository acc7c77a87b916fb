#include "core/toolbox/Bitmap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace Bitmap {

namespace {

// Bytes per pixel of the formats resampled as they are: 3 for 24 bits, 4 for
// the 32-bit formats made of four byte channels; 0 for any other format.
int octetsParPixel(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        return 3;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return 4;
    default:
        return 0;
    }
}

using Reel = long double;

// Bytes as extended floating point, read from a table rather than converted
// one by one.
const std::array<Reel, 256> &valeursOctets()
{
    static const std::array<Reel, 256> table = [] {
        std::array<Reel, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[std::size_t(i)] = Reel(i);
        return t;
    }();
    return table;
}

// Truncated toward zero; an average of bytes cannot pass 255 but for the
// last bits of the floating point.
inline uchar tronque(Reel moyenne) { return moyenne >= Reel(255) ? uchar(255) : uchar(moyenne); }

// The walk along the line, each byte of a pixel its own channel. The
// channels are held in separate variables so that they stay in registers.
template<int B>
void reechantillonne(const uchar *source, int n, uchar *destination, int m)
{
    const std::array<Reel, 256> &v = valeursOctets();
    const Reel echelle = Reel(m) / Reel(n);
    const Reel etendue = Reel(n) / Reel(m);
    Reel besoin = etendue;
    Reel reste = 1;
    Reel s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    int j = 0;
    int k = 0;
    while (k < m) {
        // Rounding may carry the walk past the last pixel: the repeated one is read.
        const uchar *valeur = source + std::size_t(j < n ? j : n) * B;
        if (reste < besoin) {
            s0 += v[valeur[0]] * reste;
            s1 += v[valeur[1]] * reste;
            s2 += v[valeur[2]] * reste;
            if constexpr (B == 4)
                s3 += v[valeur[3]] * reste;
            besoin -= reste;
            reste = 1;
            ++j;
        } else {
            uchar *cible = destination + std::size_t(k) * B;
            s0 += v[valeur[0]] * besoin;
            s1 += v[valeur[1]] * besoin;
            s2 += v[valeur[2]] * besoin;
            cible[0] = tronque(s0 * echelle);
            cible[1] = tronque(s1 * echelle);
            cible[2] = tronque(s2 * echelle);
            if constexpr (B == 4) {
                s3 += v[valeur[3]] * besoin;
                cible[3] = tronque(s3 * echelle);
            }
            s0 = s1 = s2 = s3 = 0;
            reste -= besoin;
            besoin = etendue;
            ++k;
        }
    }
}

} // namespace

void ResampleLine(const uchar *source, int n, uchar *destination, int b, int m)
{
    if (n <= 0 || m <= 0)
        return;
    if (b == 4)
        reechantillonne<4>(source, n, destination, m);
    else
        reechantillonne<3>(source, n, destination, m);
}

void ResampleRows(const QImage &source, QImage &destination)
{
    const int b = octetsParPixel(source.format()) == 4 ? 4 : 3;
    const int n = source.width();
    const int m = destination.width();
    const int lignes = std::min(source.height(), destination.height());
    if (n <= 0 || m <= 0)
        return;
    // One work line for every row: the row, then its last pixel once more.
    std::vector<uchar> travail(std::size_t(n + 1) * b);
    for (int y = 0; y < lignes; ++y) {
        const uchar *ligne = source.constScanLine(y);
        std::memcpy(travail.data(), ligne, std::size_t(n) * b);
        std::memcpy(travail.data() + std::size_t(n) * b, ligne + std::size_t(n - 1) * b, std::size_t(b));
        ResampleLine(travail.data(), n, destination.scanLine(y), b, m);
    }
}

void ResampleColumns(const QImage &source, QImage &destination)
{
    const int b = octetsParPixel(source.format()) == 4 ? 4 : 3;
    const int n = source.height();
    const int m = destination.height();
    const int colonnes = std::min(source.width(), destination.width());
    if (n <= 0 || m <= 0)
        return;
    std::vector<uchar> travail(std::size_t(n + 1) * b);
    std::vector<uchar> resultat(std::size_t(m) * b);
    for (int x = 0; x < colonnes; ++x) {
        const std::size_t decalage = std::size_t(x) * b;
        for (int y = 0; y < n; ++y)
            std::memcpy(travail.data() + std::size_t(y) * b, source.constScanLine(y) + decalage, std::size_t(b));
        std::memcpy(travail.data() + std::size_t(n) * b, travail.data() + std::size_t(n - 1) * b, std::size_t(b));
        ResampleLine(travail.data(), n, resultat.data(), b, m);
        for (int y = 0; y < m; ++y)
            std::memcpy(destination.scanLine(y) + decalage, resultat.data() + std::size_t(y) * b, std::size_t(b));
    }
}

bool RescaleSmooth(QImage &source, QImage &destination)
{
    const QSize cible = destination.size();
    if (source.size() == cible) {
        destination = source.copy();
        return true;
    }
    if (source.width() <= 0 || source.height() <= 0) {
        // Nothing to average: a blank picture rather than whatever the memory held.
        const QImage::Format format =
            octetsParPixel(source.format()) == 0 ? QImage::Format_RGB32 : source.format();
        destination = QImage(cible, format);
        if (!destination.isNull())
            destination.fill(Qt::white);
        return true;
    }
    if (octetsParPixel(source.format()) == 0)
        source = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    destination = QImage(cible, source.format());
    if (destination.isNull())
        return true;
    if (source.width() == cible.width()) {
        ResampleColumns(source, destination);
    } else if (source.height() == cible.height()) {
        ResampleRows(source, destination);
    } else {
        QImage lignes(cible.width(), source.height(), source.format());
        ResampleRows(source, lignes);
        ResampleColumns(lignes, destination);
    }
    return true;
}

void Rescale(QImage &source, QImage &destination, bool fast)
{
    // The fast variant is not used: both give the smooth result.
    (void)fast;
    RescaleSmooth(source, destination);
}

} // namespace Bitmap
