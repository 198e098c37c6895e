#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <stdexcept>

// A picture file that cannot be read: the text names the file and the reason,
// in the operator's language.
class PictureFileError : public std::runtime_error {
public:
    PictureFileError(const QString& fileName, const QString& reason);
};

// Larger pictures are refused before any pixel memory is taken.
inline constexpr qint64 MaxPicturePixels = 100'000'000;

// Run-length coded bitmaps and arithmetic-coded JPEGs can claim a huge picture
// in a few bytes, which then costs seconds and hundreds of megabytes. No real
// photograph or drawing packs more than a few hundred pixels into a byte, so a
// picture above FreePicturePixels needs at least one byte of file for every
// MaxPixelsPerFileByte pixels.
inline constexpr qint64 FreePicturePixels = 16'000'000;
inline constexpr qint64 MaxPixelsPerFileByte = 1024;

// Throws PictureFileError for a picture of more than MaxPicturePixels, or one
// too large for the size of its file (see above). The sides count whatever
// their sign.
void CheckPictureSize(const QString& fileName, qint64 width, qint64 height, qint64 fileBytes);

// Opens a picture file to read: a descriptor the caller owns. Anything but a
// regular file is refused (a FIFO would block for good). Throws PictureFileError.
[[nodiscard]] int OpenPictureFile(const QString& fileName);

// Whether the file is read as a Windows bitmap: its name's own extension is
// "bmp" in any letter case. Every other file is read as JPEG.
[[nodiscard]] bool IsWindowsBitmapName(const QString& fileName);

// Reads the file into the bitmap, which ends up 24-bit (Bitmap24Format), as a
// Windows bitmap or as JPEG by IsWindowsBitmapName. A non-empty minimumSize lets a JPEG decode at a reduced scale
// (k/8) that is still at least that wide and that high; bitmaps always come at
// full size. Pixels come out in sRGB: an embedded ICC profile converts them; a
// damaged one leaves them as they are, and says so in `finding` if given.
// Throws PictureFileError; the bitmap is unchanged then.
void LoadPictureFile(QImage& bitmap, const QString& fileName, QSize minimumSize = {},
                     QString* finding = nullptr);

// About the memory LoadPictureFile takes at its peak for this file, read from
// its header; 0 when even the header cannot be read (the load then fails fast).
[[nodiscard]] qint64 PictureMemoryNeeded(const QString& fileName, QSize minimumSize = {});
