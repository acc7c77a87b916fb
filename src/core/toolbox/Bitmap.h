#pragma once
// Resampling of bitmaps by area averaging (a box filter): every destination
// pixel is the average of the source pixels it covers, each weighted by the
// part of it that is covered, computed in extended floating point and
// truncated toward zero. Two separable passes (rows, then columns), each byte
// of a pixel its own channel. Pupil photos are shown and printed at 95 x 110
// through it; Qt's own scaling is never used, so that a photo comes out the
// same on every workstation.
//
// Images of 24 bits (3 bytes a pixel) and 32 bits (4 bytes a pixel) are
// resampled as they are; any other depth is converted to 32 bits first.
#include <QImage>

namespace Bitmap {

// The destination already has its target width and height. Fast false (the
// only variant used) resamples smoothly; fast true does the same.
void Rescale(QImage &source, QImage &destination, bool fast = false);

// Always true.
// - Same width and height: the destination becomes a copy of the source.
// - Otherwise a source neither 24- nor 32-bit is converted to 32-bit (the
//   source itself is changed), and the destination takes the source's format.
// - Same width: only the columns are resampled; same height: only the rows;
//   otherwise rows into an image of the destination's width and the source's
//   height, then its columns into the destination.
// - A source of width or height 0 gives a blank (white) destination.
bool RescaleSmooth(QImage &source, QImage &destination);

// Each row of the source resampled into the row of the destination (same
// height, same format, 24 or 32 bits).
void ResampleRows(const QImage &source, QImage &destination);
// Each column of the source resampled into the column of the destination
// (same width, same format, 24 or 32 bits).
void ResampleColumns(const QImage &source, QImage &destination);

// One line of n pixels (b bytes each) into m pixels. The source line holds
// n + 1 pixels, the last a repeat of pixel n - 1, read when rounding carries
// the walk past the last pixel.
void ResampleLine(const uchar *source, int n, uchar *destination, int b, int m);

} // namespace Bitmap
