#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

// A picture file read for showing, or why it could not be read.
struct LoadedPicture {
    QImage bitmap;
    QString error; // empty when the bitmap was read
};

// Decoding of thumbnails never holds more than this at once, however large the
// files: large ones wait for each other instead of decoding side by side.
inline constexpr qint64 ThumbnailMemoryBudget = qint64(1) << 30;

// Reads one file for a cell of `cell` points on a screen of `ratio` pixels a
// point and shrinks it to fit the cell's pixels (never enlarged); the picture
// carries the ratio. A JPEG file decodes at the smallest reduced scale that
// still covers the cell's pixels. Waits for its share of the thumbnail memory
// budget first. An empty path is no picture and no error. Safe on any thread.
[[nodiscard]] LoadedPicture LoadThumbnail(const QString& path, QSize cell, double ratio = 1.0);

// LoadThumbnail of every file at the same time, one thread each.
[[nodiscard]] std::vector<LoadedPicture> LoadPicturesInParallel(const QStringList& paths, QSize cell,
                                                                double ratio = 1.0);
