// Quarter turn counter-clockwise of a 24-bit DIB.

#include "ImageBlocks.h"
#include "LockedBlock.h"
#include "MV820API.h"
#include "PrinterPrologue.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace mv820 {

namespace {

// A negative width is refused because later code casts it to unsigned. The height may have either
// sign, which only tells the row order.
bool isRotatable(const BITMAPINFOHEADER& header)
{
    return header.biCompression == 0 && header.biBitCount == 24 && header.biWidth >= 0;
}

uint32_t absoluteHeight(const BITMAPINFOHEADER& header)
{
    // Widened before the sign is dropped: the smallest 32-bit height has no positive 32-bit
    // counterpart, but here gives 2147483648.
    return uint32_t(std::llabs(int64_t(header.biHeight)));
}

// Destination row i, counted from the bottom, is source column i read from
// the top down, so the source's right edge becomes the top row.
void rotatePixels(const BITMAPINFOHEADER& source, const uint8_t* sourceBits, uint8_t* destBits)
{
    const auto sourceWidth = uint32_t(source.biWidth);
    const uint32_t sourceHeight = absoluteHeight(source);
    const size_t sourceStride = StoredRowBytes(sourceWidth);
    const size_t destStride = StoredRowBytes(sourceHeight);
    const bool bottomUp = source.biHeight > 0;
    for (uint32_t y = 0; y < sourceHeight; ++y) {
        // `y` counts picture rows from the top, and a bottom-up DIB stores the top row last: with
        // 2 rows, y = 0 reads stored row 1.
        const uint32_t stored = bottomUp ? sourceHeight - 1 - y : y;
        const uint8_t* from = sourceBits + stored * sourceStride;
        uint8_t* to = destBits + 3 * size_t(y);
        // One source row fills one destination column: `from` steps a pixel while `to` steps a
        // whole row. In a 3 x 2 image the top row's pixels land in column 0 of stored rows 0, 1
        // and 2. Padding at the end of destination rows is not written.
        for (uint32_t column = 0; column < sourceWidth; ++column, from += 3, to += destStride)
            std::memcpy(to, from, 3);
    }
}

struct Bytes {
    const void* start;
    size_t size;

    bool overlaps(const Bytes& other) const
    {
        const auto a = reinterpret_cast<uintptr_t>(start);
        const auto b = reinterpret_cast<uintptr_t>(other.start);
        // Ranges are half-open, so neighbours do not overlap: 40 bytes at 100 end where a block at
        // 140 starts, and 140 < 140 is false.
        return a < b + other.size && b < a + size;
    }
};

// The rotation reads the source while it writes the destination, so the two
// must not share a byte.
bool sharesMemory(const BITMAPINFOHEADER* srcHeader, const void* srcBits,
                  const BITMAPINFOHEADER* dstHeader, const void* dstBits)
{
    const auto width = uint32_t(srcHeader->biWidth);
    const uint32_t height = absoluteHeight(*srcHeader);
    // Header and pixels are separate ranges because TA_RotateImageEX takes them as separate
    // pointers. The destination has `width` rows of `height` pixels.
    const Bytes source[] = {{srcHeader, sizeof *srcHeader}, {srcBits, StoredRowBytes(width) * height}};
    const Bytes dest[] = {{dstHeader, sizeof *dstHeader}, {dstBits, StoredRowBytes(height) * width}};
    for (const Bytes& read : source)
        for (const Bytes& written : dest)
            if (read.overlaps(written))
                return true;
    return false;
}

} // namespace

} // namespace mv820

using namespace mv820;

extern "C" MV820_EXPORT uint32_t TA_RotateImageEX(const BITMAPINFOHEADER* srcHeader,
                                                  const void* srcBits,
                                                  BITMAPINFOHEADER* dstHeader, void* dstBits)
{
    if (!srcHeader || !srcBits || !dstHeader || !dstBits)
        return Fail(nullptr, code::BadArgument);
    // Must come before sharesMemory, which casts the width to unsigned to work out the sizes.
    if (!isRotatable(*srcHeader))
        return Fail(nullptr, code::BadImageFormat);
    if (sharesMemory(srcHeader, srcBits, dstHeader, dstBits))
        return Fail(nullptr, code::BadArgument);
    const BITMAPINFOHEADER source = *srcHeader;
    // Starts as a copy, so fields not set below carry over from the source.
    BITMAPINFOHEADER dest = source;
    dest.biWidth = int32_t(absoluteHeight(source));
    // The source width is not negative, so the result is bottom-up even when the source is
    // top-down, as rotatePixels expects.
    dest.biHeight = source.biWidth;
    // The axes trade places, and the resolutions go with them.
    dest.biXPelsPerMeter = source.biYPelsPerMeter;
    dest.biYPelsPerMeter = source.biXPelsPerMeter;
    dest.biSizeImage = uint32_t(StoredRowBytes(uint32_t(dest.biWidth)) * uint32_t(dest.biHeight));
    *dstHeader = dest;
    rotatePixels(source, static_cast<const uint8_t*>(srcBits), static_cast<uint8_t*>(dstBits));
    return 0;
}

namespace {

// Both blocks hold what the rotation reads and writes. The platform knows a
// block's size, so a short block is refused rather than overrun.
uint32_t checkRotationBlocks(const LockedBlock& source, const LockedBlock& dest)
{
    const BITMAPINFOHEADER* header = source.header();
    if (!header)
        return code::BadArgument;
    if (!isRotatable(*header))
        return code::BadImageFormat;
    const auto width = uint32_t(header->biWidth);
    const uint32_t height = absoluteHeight(*header);
    // Counts the pixels as starting right behind the header, which is where TA_RotateImage points
    // the rotation.
    const size_t sourceBytes = sizeof(BITMAPINFOHEADER) + StoredRowBytes(width) * height;
    const size_t destBytes = sizeof(BITMAPINFOHEADER) + StoredRowBytes(height) * width;
    // Only the destination's size matters; whatever its header holds is overwritten.
    return source.size() < sourceBytes || dest.size() < destBytes ? code::BadArgument : 0;
}

} // namespace

extern "C" MV820_EXPORT uint32_t TA_RotateImage(HGLOBAL source, HGLOBAL dest)
{
    // Both locked blocks stay in scope until the rotation returns, since the header pointers below
    // come from them.
    const LockedBlock sourceBlock(source);
    if (!sourceBlock)
        return Fail(nullptr, code::BadArgument);
    const LockedBlock destBlock(dest);
    if (!destBlock)
        return Fail(nullptr, code::BadArgument);
    if (uint32_t refused = checkRotationBlocks(sourceBlock, destBlock))
        return Fail(nullptr, refused);
    BITMAPINFOHEADER* sourceHeader = sourceBlock.header();
    BITMAPINFOHEADER* destHeader = destBlock.header();
    // Runs the format check again and adds the overlap check, which refuses the same memory given
    // as source and destination.
    return TA_RotateImageEX(sourceHeader, sourceHeader + 1, destHeader, destHeader + 1);
}
