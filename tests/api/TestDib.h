#pragma once

// Packed 24-bit DIBs for tests, built from a pixel function in picture
// coordinates (x to the right, y down from the top).

#include "MV820API.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace mv820::test {

using Bgr = std::array<uint8_t, 3>;
using PixelFunction = std::function<Bgr(uint32_t x, uint32_t y)>;

inline size_t dibStride(uint32_t width) { return (3 * size_t(width) + 3) / 4 * 4; }

// A positive `height` stores the rows bottom-up, a negative one top-down.
inline std::vector<uint8_t> makeDib(int32_t width, int32_t height, const PixelFunction& pixel)
{
    const uint32_t rows = uint32_t(height < 0 ? -height : height);
    std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + dibStride(uint32_t(width)) * rows);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::memcpy(dib.data(), &header, sizeof header);
    for (uint32_t y = 0; y < rows; ++y) {
        const uint32_t stored = height > 0 ? rows - 1 - y : y;
        uint8_t* row = dib.data() + sizeof header + stored * dibStride(uint32_t(width));
        for (uint32_t x = 0; x < uint32_t(width); ++x)
            std::memcpy(row + 3 * x, pixel(x, y).data(), 3);
    }
    return dib;
}

inline BITMAPINFOHEADER* headerOf(std::vector<uint8_t>& dib)
{
    return reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
}

inline const BITMAPINFOHEADER* headerOf(const std::vector<uint8_t>& dib)
{
    return reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
}

// The pixel at (x, y) of a packed DIB.
inline Bgr pixelOf(const std::vector<uint8_t>& dib, uint32_t x, uint32_t y)
{
    const BITMAPINFOHEADER& header = *headerOf(dib);
    const uint32_t rows = uint32_t(header.biHeight < 0 ? -header.biHeight : header.biHeight);
    const uint32_t stored = header.biHeight > 0 ? rows - 1 - y : y;
    const uint8_t* p = dib.data() + sizeof header + stored * dibStride(uint32_t(header.biWidth)) + 3 * x;
    return {p[0], p[1], p[2]};
}

// A global memory block holding `bytes`, or of `size` zero bytes.
inline HGLOBAL toGlobal(const std::vector<uint8_t>& bytes, size_t size = 0)
{
    HGLOBAL block = GlobalAlloc(0, size ? size : bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), std::min(bytes.size(), GlobalSize(block)));
    GlobalUnlock(block);
    return block;
}

inline std::vector<uint8_t> fromGlobal(HGLOBAL block)
{
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
    std::vector<uint8_t> copy(bytes, bytes + GlobalSize(block));
    GlobalUnlock(block);
    return copy;
}

} // namespace mv820::test
