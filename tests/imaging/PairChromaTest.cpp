#include "Bitmap24.h"
#include "PairChroma.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

namespace {

// Y, Cb and Cr as the printer's data carries them, in 16-bit fixed point.
std::array<int, 3> PrinterYcc(const Pixel& bgr)
{
    const int b = bgr[0], g = bgr[1], r = bgr[2];
    const int y = (19595 * r + 38470 * g + 7471 * b + 32768) >> 16;
    const auto chroma = [](int difference, int factor) {
        return std::clamp((difference * factor + 8421376) >> 16, 0, 255);
    };
    return {y, chroma(b - y, 36982), chroma(r - y, 46740)};
}

// The printer reads the even pixel's chroma for the pair: after the averaging
// it is the pair's mean, each pixel keeping its luma. Odd pixels, a last
// unpaired one, pairs of one colour and of greys stay as they were.
TEST(PairChroma, EvenPixelCarriesThePairsMeanChromaAndKeepsItsLuma)
{
    const std::vector<Pixel> row = {{60, 80, 200}, {170, 90, 60},  {128, 128, 128}, {128, 128, 128},
                                    {255, 255, 255}, {0, 0, 0},    {40, 160, 90},   {40, 160, 90},
                                    {90, 200, 30},  {30, 40, 120}, {10, 250, 10}};
    QImage bitmap = NewBitmap24(int(row.size()), 2);
    for (int y = 0; y < 2; ++y)
        for (std::size_t x = 0; x < row.size(); ++x)
            std::copy(row[x].begin(), row[x].end(), bitmap.scanLine(y) + 3 * x);
    AverageChromaOfPairs(bitmap);
    for (int y = 0; y < 2; ++y)
        for (std::size_t x = 0; x < row.size(); ++x) {
            const Pixel now = Bgr(bitmap, int(x), y);
            if (x % 2 || x + 1 == row.size()) {
                EXPECT_EQ(now, row[x]) << x;
                continue;
            }
            const auto before = PrinterYcc(row[x]), partner = PrinterYcc(row[x + 1]), after = PrinterYcc(now);
            EXPECT_NEAR(after[0], before[0], 1) << x;
            EXPECT_NEAR(after[1], (before[1] + partner[1]) / 2.0, 1.5) << x;
            EXPECT_NEAR(after[2], (before[2] + partner[2]) / 2.0, 1.5) << x;
            const auto grey = [](const Pixel& p) { return p[0] == p[1] && p[1] == p[2]; };
            if (row[x] == row[x + 1] || (grey(row[x]) && grey(row[x + 1]))) {
                EXPECT_EQ(now, row[x]) << x;
            }
        }
}

} // namespace
