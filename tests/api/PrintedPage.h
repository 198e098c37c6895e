#pragma once

// The test page that end-to-end tests print, and how far the emulator's
// printed BMP strays from it.

#include "TestDib.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace mv820::test {

// Colours vary across the page; each horizontal pixel pair shares one, as
// the printer's data keeps one chroma per pair.
inline Bgr pagePixel(uint32_t x, uint32_t y)
{
    const uint32_t pair = x / 2;
    return {uint8_t(pair * 7 + y), uint8_t(y * 3 + pair / 4), uint8_t((pair ^ y) * 5)};
}

inline HGLOBAL pageImage(int32_t width, int32_t height)
{
    return toGlobal(makeDib(width, height, pagePixel));
}

// The picture of a 24-bit BMP file as a packed DIB: the file without its
// 14-byte file header, when the rows follow the information header.
inline std::vector<uint8_t> readBmp(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(file), {});
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || bytes[10] != 54)
        return {};
    return {bytes.begin() + 14, bytes.end()};
}

// The largest difference of a colour channel between the printed BMP and the
// width x height test page; -1 when the file is not such a picture.
inline int largestDifference(const std::filesystem::path& printed, uint32_t width, uint32_t height)
{
    const std::vector<uint8_t> page = readBmp(printed);
    if (page.size() < sizeof(BITMAPINFOHEADER))
        return -1;
    const BITMAPINFOHEADER* header = headerOf(page);
    if (header->biWidth != int32_t(width) || uint32_t(std::abs(header->biHeight)) != height ||
        page.size() < dibStride(width) * height + sizeof *header)
        return -1;
    int worst = 0;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const auto got = pixelOf(page, x, y);
            const auto sent = pagePixel(x, y);
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(got[c]) - int(sent[c])));
        }
    return worst;
}

} // namespace mv820::test
