#pragma once

#include <QImage>
#include <QSize>
#include <QString>

struct EmbeddedProfile;

// Decodes a JPEG file into a 24-bit bitmap; greyscale, CMYK and YCCK files come
// out as colour. See LoadPictureFile for minimumSize. The ICC profile of the
// APP2 segments, joined in their numbered order, goes to `profile` if given.
// Throws PictureFileError.
[[nodiscard]] QImage DecodeJpegFile(const QString& fileName, QSize minimumSize,
                                    EmbeddedProfile* profile = nullptr);

// About the memory DecodeJpegFile takes at its peak, from the file's header.
// Throws PictureFileError.
[[nodiscard]] qint64 JpegMemoryNeeded(const QString& fileName, QSize minimumSize);
