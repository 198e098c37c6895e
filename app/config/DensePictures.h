#pragma once

#include <QByteArray>
#include <QString>

// Pictures for dense screens: beside a picture file "name.ext" the program's
// own pictures come as "name@2x.ext" and "name@3x.ext", painted at two and
// three pixels a point. The list file in their folder names each 1x file with
// the checksum it had when painted, so a 1x picture the studio has replaced is
// shown as it is, never shadowed by a dense picture of ours.

inline const QString DensePictureList = QStringLiteral("hidpi.txt");

// "name.ext" -> "name@2x.ext"; scale 1 leaves the name as it is.
[[nodiscard]] QString DenseName(const QString& fileName, int scale);

// The file's SHA-1 in hex; empty when it cannot be read.
[[nodiscard]] QByteArray FileChecksum(const QString& path);

// The file to show for `path` (a 1x picture) on a screen of `ratio` pixels a
// point, and its pixels a point.
struct DensePicture {
    QString path;
    int scale = 1;
};
[[nodiscard]] DensePicture PictureForDensity(const QString& path, double ratio);
