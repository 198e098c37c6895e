#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Decodes a JPEG file into a 24-bit bitmap; greyscale, CMYK and YCCK files come
// out as colour. See LoadPictureFile for minimumSize. Throws PictureFileError.
[[nodiscard]] QImage DecodeJpegFile(const QString& fileName, QSize minimumSize);

// About the memory DecodeJpegFile takes at its peak, from the file's header.
// Throws PictureFileError.
[[nodiscard]] qint64 JpegMemoryNeeded(const QString& fileName, QSize minimumSize);
