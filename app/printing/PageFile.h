#pragma once

#include <QImage>
#include <QString>

// The two entries of the save dialog's filter, in their order.
enum class PageFileFormat { Bitmap, Jpeg };

// What the operator chose in the save dialog.
struct PageFileChoice {
    QString fileName;
    PageFileFormat format = PageFileFormat::Bitmap;
};

// The file name a chosen name is saved under: ".bmp" or ".jpg" appended
// unless the name already ends with it, letter case counting.
[[nodiscard]] QString PageFileName(const QString& chosen, PageFileFormat format);

// Writes the page as an uncompressed 24-bit BMP or a baseline colour JPEG at
// quality 90 that carries the sRGB profile (a BMP without one is sRGB anyway). The file is written beside its place and renamed into it, so a
// failed save leaves an existing file as it was. Throws std::runtime_error.
void SavePageFile(const QImage& page, const QString& fileName, PageFileFormat format);
