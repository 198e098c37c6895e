#pragma once

#include "PictureFixtures.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <array>

class QRect;

// Writes the bytes to the file; fails the test when it cannot.
void WriteFile(const QString& path, const QByteArray& bytes);

// A picture of one colour, 32 bits per pixel.
[[nodiscard]] QImage Filled(int width, int height, QRgb colour);

using Pixel = std::array<int, 3>; // blue, green, red

// The colour of a 24-bit bitmap's pixel as blue, green, red.
[[nodiscard]] Pixel Bgr(const QImage& bitmap, int x, int y);

// A 24-bit picture of one pixel.
[[nodiscard]] QImage OnePixel(Pixel bgr);

// A grey zone plate: rings of cos(pi * r^2 / (2 * longer side)) about the
// top-left corner, so the frequency rises from none there to the pixel grid's
// limit at the far edge. Point sampling it shows false rings; a proper reduction
// leaves the fine part flat grey.
[[nodiscard]] QImage ZonePlate(int width, int height);

// A sitter drawn over a flat studio backdrop: a skin-coloured head above dark
// shoulders that reach the bottom edge, the border otherwise all backdrop.
[[nodiscard]] QImage DrawnSitter(int width, int height, QColor backdrop);
// Bricks of many colours: a border that is no one backdrop.
[[nodiscard]] QImage BrickWall(int width, int height);

// The standard deviation of a 24-bit bitmap's green values in the area.
[[nodiscard]] double GreenDeviation(const QImage& bitmap, const QRect& area);

// An Adobe RGB (1998) ICC profile built by Little CMS: D65 white, the wide
// gamut's primaries, gamma 563/256.
[[nodiscard]] QByteArray AdobeRgbProfile();
// A printer-like RGB profile whose gamut is narrower than sRGB's, so saturated
// sRGB colours fall outside it.
[[nodiscard]] QByteArray NarrowGamutProfile();

// Little CMS's own conversion of a 24-bit bitmap between two profiles
// (empty: sRGB), as a reference for the application's colour handling.
[[nodiscard]] QImage LittleCmsConverted(const QImage& bitmap, const QByteArray& from, const QByteArray& to,
                                        int intent, unsigned flags = 0);

// The largest difference of any channel of any pixel of two 24-bit bitmaps
// of one size.
[[nodiscard]] int LargestDifference(const QImage& a, const QImage& b);
