#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <functional>

#include <jpeglib.h>

// Builds small JPEG files for the tests with libjpeg itself.
struct JpegFixture {
    int width = 16;
    int height = 16;
    J_COLOR_SPACE input = JCS_RGB; // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
    bool adobeMarker = true;       // CMYK only: ink stored inverted when set
    int quality = 100;
    bool progressive = false;
    // The input components of pixel (x, y), in the order of the input space.
    std::function<std::array<uchar, 4>(int x, int y)> pixel;

    [[nodiscard]] QByteArray encode() const;
};

// Writes the bytes to the file; fails the test when it cannot.
void WriteFile(const QString& path, const QByteArray& bytes);

// A picture of one colour, 32 bits per pixel.
[[nodiscard]] QImage Filled(int width, int height, QRgb colour);

using Pixel = std::array<int, 3>; // blue, green, red

// The colour of a 24-bit bitmap's pixel as blue, green, red.
[[nodiscard]] Pixel Bgr(const QImage& bitmap, int x, int y);

// A 24-bit picture of one pixel.
[[nodiscard]] QImage OnePixel(Pixel bgr);
