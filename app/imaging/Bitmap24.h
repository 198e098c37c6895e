#pragma once

#include <QColor>
#include <QImage>

// Working bitmaps hold three bytes per pixel, blue, green, red, rows padded to
// four bytes: QImage::Format_BGR888.
inline constexpr QImage::Format Bitmap24Format = QImage::Format_BGR888;

// A new working bitmap of the given size, its pixels not yet set. Throws
// std::bad_alloc when the pixels cannot be allocated.
[[nodiscard]] QImage NewBitmap24(int width, int height);

// A new working bitmap of the given size filled with the colour.
[[nodiscard]] QImage NewBitmap24(int width, int height, const QColor& colour);

// Switches the bitmap to 24 bits in place (nothing happens if it already is).
void MakeBitmap24(QImage& bitmap);

// A 24-bit copy; writing to it leaves the original unchanged.
[[nodiscard]] QImage Bitmap24Copy(const QImage& bitmap);
