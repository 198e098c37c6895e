#pragma once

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

// Scales the picture to cover `size` and cuts the middle, then encodes it at
// the highest quality whose file lies inside [minBytes, maxBytes] (bisection
// over the quality; either end may be open). Without a window, quality 90.
// Where no quality fits, the quality whose file comes nearest to the window.
[[nodiscard]] DigitalPhoto EncodeDigitalPhoto(const QImage& picture, QSize size, std::optional<qint64> minBytes,
                                              std::optional<qint64> maxBytes);
