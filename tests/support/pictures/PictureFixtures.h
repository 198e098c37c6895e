#pragma once

#include <QByteArray>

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
    bool arithmetic = false;     // arithmetic coding instead of Huffman tables
    bool scanPerComponent = false; // sequential, one scan for each component
    // An ICC profile to embed, spread over this many APP2 segments.
    QByteArray iccProfile{};
    int iccSegments = 1;
    // The input components of pixel (x, y), in the order of the input space.
    std::function<std::array<uchar, 4>(int x, int y)> pixel;

    [[nodiscard]] QByteArray encode() const;

private:
    void writeIccSegments(jpeg_compress_struct* info) const;
};

// The JPEG file cut before its scan number `keep` + 1 (from 1), with an end
// marker: a file whose later scans never arrived.
[[nodiscard]] QByteArray JpegWithFirstScans(const QByteArray& jpeg, int keep);

// Builds small Windows bitmap files, headers and all, for the tests.
struct BitmapFixture {
    int headerSize = 40; // 12, 40, 64, 108, 124 or anything else
    int width = 4;
    int height = 4;      // negative: rows stored top-down
    int bitsPerPixel = 24;
    int compression = 0;
    int paletteSize = 0; // entries of (index * 16, 255 - index, 7)
    QByteArray masks;    // written after a header shorter than 108 bytes
    QByteArray rows;     // the pixel data as stored
    qint64 rowsOffset = -1; // where the header says they start; -1: right after the palette

    [[nodiscard]] QByteArray encode() const;
};
