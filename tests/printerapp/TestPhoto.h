#pragma once
// A landscape test photograph whose parts tell where it landed on the page:
// a green band along the top, red on the left, blue on the right.
#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace framewise::test {

using Rgb = std::array<uint8_t, 3>;
constexpr Rgb Green{0, 200, 0};
constexpr Rgb Red{220, 0, 0};
constexpr Rgb Blue{0, 0, 220};

// The colour of the photo at (x, y) for a width x height photo.
[[nodiscard]] Rgb PhotoColour(int x, int y, int width, int height);
// Writes the photo as a JPEG file.
void WritePhotoJpeg(const std::filesystem::path& path, int width = 600, int height = 400);

// Writes the photo as a one-page PWG raster (sRGB 8-bit, 300 dpi) on `media`.
void WritePhotoPwgRaster(const std::filesystem::path& path, const char* media = "na_index-4x6_4x6in");

// Writes a PWG raster page (sRGB 8-bit) whose header claims `width` x
// `height` pixels, with only `lines` lines of grey after it.
void WritePwgRasterHeader(const std::filesystem::path& path, unsigned width, unsigned height, unsigned lines);

// A 24-bit BMP as the emulator writes it; pixels top-down.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgr;
    [[nodiscard]] Rgb at(int x, int y) const
    {
        const uint8_t* p = &bgr[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return {p[2], p[1], p[0]};
    }
};
[[nodiscard]] Bitmap ReadBitmap(const std::filesystem::path& path);

}  // namespace framewise::test
