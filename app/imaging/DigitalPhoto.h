#pragma once

#include "ConfigRecords.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

// A digital ID photo: a baseline JPEG of the picture at a set pixel size.
struct DigitalPhoto {
    QByteArray jpeg;
    int quality = 0;
    bool fits = true; // false: no quality lands inside the size window; `jpeg` is the nearest
};

// What a digital photo must be: its pixel size, its file's size window in
// bytes (either end open), the JPEG quality an authority gives and the
// density written into the file (0: none).
struct DigitalTarget {
    QSize size;
    std::optional<qint64> minBytes, maxBytes;
    std::optional<int> quality;
    int dotsPerInch = 0;
};

// The digital photo of `type`: its DIGITAL_ keys, and the density its pixel
// width gives on the printed width.
[[nodiscard]] DigitalTarget DigitalTargetFor(const TIDType& type);

// Scales the picture to cover the target's size and cuts the middle, then
// encodes it at the highest quality (at most the target's) whose file lies
// inside the window (bisection over the quality). Without a window, the
// target's quality, else 90. Where no quality fits, the quality whose file
// comes nearest to the window.
[[nodiscard]] DigitalPhoto EncodeDigitalPhoto(const QImage& picture, const DigitalTarget& target);
