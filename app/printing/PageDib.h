#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

// A packed device-independent bitmap: the 40-byte BITMAPINFOHEADER, then the
// rows bottom row first, blue, green, red, each padded with zeros to 4 bytes.

// Bytes of one padded row of a 24-bit picture `width` pixels wide.
[[nodiscard]] std::size_t DibRowBytes(int width);

// Bytes of the packed DIB of a 24-bit picture of this size.
[[nodiscard]] std::size_t PackedDibSize(int width, int height);

// Writes the packed DIB of `page` (any format; 24-bit is fastest) into
// `target`, which holds PackedDibSize bytes.
void WritePackedDib(const QImage& page, std::uint8_t* target);
