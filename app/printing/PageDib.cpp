/*
 * Lays a page out in memory as a packed DIB. The caller asks PackedDibSize for the room, allocates
 * it, and WritePackedDib fills it; both take the row length from DibRowBytes, so the size and the
 * written bytes agree.
 */
#include "PageDib.h"

#include "Bitmap24.h"

#include <cstring>

namespace {

constexpr std::size_t HeaderBytes = 40;

void PutLittleEndian(std::uint8_t* at, std::uint32_t value, int bytes)
{
    // Shifting the value out byte by byte gives the same result whatever the byte order of the
    // machine.
    for (int i = 0; i < bytes; ++i)
        at[i] = std::uint8_t(value >> (8 * i));
}

} // namespace

std::size_t DibRowBytes(int width)
{
    // Rounds up to a multiple of 4: 1842 pixels are 5526 bytes, plus 3 is 5529, and clearing the
    // low two bits gives 5528.
    return (std::size_t(width) * 3 + 3) & ~std::size_t(3);
}

std::size_t PackedDibSize(int width, int height)
{
    return HeaderBytes + DibRowBytes(width) * std::size_t(height);
}

void WritePackedDib(const QImage& page, std::uint8_t* target)
{
    const QImage rows = page.format() == Bitmap24Format ? page : page.convertToFormat(Bitmap24Format);
    const int width = rows.width();
    const int height = rows.height();
    const std::size_t rowBytes = DibRowBytes(width);

    std::memset(target, 0, HeaderBytes);
    PutLittleEndian(target, HeaderBytes, 4);            // biSize
    PutLittleEndian(target + 4, std::uint32_t(width), 4);
    PutLittleEndian(target + 8, std::uint32_t(height), 4); // positive: bottom-up
    PutLittleEndian(target + 12, 1, 2);                 // biPlanes
    PutLittleEndian(target + 14, 24, 2);                // biBitCount; BI_RGB is 0
    PutLittleEndian(target + 20, std::uint32_t(rowBytes * std::size_t(height)), 4);

    const std::size_t pixelBytes = std::size_t(width) * 3;
    std::uint8_t* out = target + HeaderBytes;
    for (int y = height - 1; y >= 0; --y, out += rowBytes) {
        // Only the pixel bytes are taken, because QImage may pad its own rows with anything.
        std::memcpy(out, rows.constScanLine(y), pixelBytes);
        std::memset(out + pixelBytes, 0, rowBytes - pixelBytes);
    }
}
