#pragma once

#include <QImage>
#include <QString>

struct EmbeddedProfile;

// Reads a Windows bitmap file of any depth into a 24-bit bitmap, and the ICC
// profile a V5 header embeds into `profile` if given. Throws PictureFileError.
[[nodiscard]] QImage ReadWindowsBitmap(const QString& fileName, EmbeddedProfile* profile = nullptr);

// About the memory ReadWindowsBitmap takes at its peak, from the file's header.
// Throws PictureFileError.
[[nodiscard]] qint64 WindowsBitmapMemoryNeeded(const QString& fileName);
