#pragma once

#include <QImage>
#include <QString>

// Reads a Windows bitmap file of any depth into a 24-bit bitmap. Throws
// PictureFileError.
[[nodiscard]] QImage ReadWindowsBitmap(const QString& fileName);

// About the memory ReadWindowsBitmap takes at its peak, from the file's header.
// Throws PictureFileError.
[[nodiscard]] qint64 WindowsBitmapMemoryNeeded(const QString& fileName);
