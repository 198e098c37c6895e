#pragma once

// The page both benchmarks use: a packed bottom-up 24-bit DIB of
// 1842 x 1268 pixels, smooth gradients with some noise.

#include "ImageBlocks.h"
#include "MV820API.h"

#include <cstring>
#include <random>
#include <vector>

namespace bench {

constexpr uint32_t PageWidth = 1842;
constexpr uint32_t PageHeight = 1268;

inline std::vector<uint8_t> pageDib()
{
    const size_t stride = mv820::StoredRowBytes(PageWidth);
    std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + stride * PageHeight);
    const BITMAPINFOHEADER header{40, int32_t(PageWidth), int32_t(PageHeight), 1, 24, 0, 0, 0, 0, 0, 0};
    std::memcpy(dib.data(), &header, sizeof header);
    std::mt19937 random(1);
    for (uint32_t y = 0; y < PageHeight; ++y) {
        uint8_t* row = dib.data() + sizeof header + y * stride;
        for (uint32_t x = 0; x < PageWidth; ++x) {
            row[3 * x] = uint8_t(x / 8 + random() % 8);
            row[3 * x + 1] = uint8_t(y / 5 + random() % 8);
            row[3 * x + 2] = uint8_t((x + y) / 12);
        }
    }
    return dib;
}

} // namespace bench
