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

// What a typed name is saved as: an ending of .bmp, .jpg or .jpeg (any letter
// case) decides the format whatever filter shows, so "page.jpg" is never a
// bitmap; a name without one gets the filter's ending.
[[nodiscard]] PageFileChoice ResolvePageFile(const QString& typed, PageFileFormat filter);

// Writes the page as an uncompressed 24-bit BMP or a baseline colour JPEG at
// quality 90 that carries the sRGB profile (a BMP without one is sRGB anyway). The file is written beside its place and renamed into it, so a
// failed save leaves an existing file as it was. Throws std::runtime_error.
void SavePageFile(const QImage& page, const QString& fileName, PageFileFormat format);
