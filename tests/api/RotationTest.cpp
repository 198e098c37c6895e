/*
 * Checks TA_RotateImage and TA_RotateImageEX on small pictures whose pixel colours depend on their
 * position, so a misplaced pixel shows. A helper moves a packed DIB into global memory, rotates it
 * into a second block and copies the result out. The tests cover the direction of the turn, the
 * header of the result, and the refusal of unsuitable formats, handles and shared memory.
 */
#include "MV820API.h"
#include "TestDib.h"

#include <gtest/gtest.h>

namespace mv820 {
namespace {

using test::Bgr;

// Blue and green differ, so swapped channels would show: 'A' gives 65, 97, 0.
Bgr letter(char c) { return {uint8_t(c), uint8_t(c + 32), 0}; }

// Top row A B C, bottom row D E F.
test::PixelFunction sixLetters()
{
    return [](uint32_t x, uint32_t y) { return letter(char("ABCDEF"[3 * y + x])); };
}

std::vector<uint8_t> rotate(std::vector<uint8_t> source)
{
    const BITMAPINFOHEADER& header = *test::headerOf(source);
    const uint32_t height = uint32_t(std::abs(header.biHeight));
    HGLOBAL from = test::toGlobal(source);
    // Width and height trade places: a 3 x 2 source needs 3 rows of 8 bytes after the 40-byte
    // header, 64 bytes in all.
    HGLOBAL to = GlobalAlloc(0, sizeof(BITMAPINFOHEADER) + test::dibStride(height) * header.biWidth);
    EXPECT_EQ(TA_RotateImage(from, to), 0u);
    std::vector<uint8_t> result = test::fromGlobal(to);
    GlobalFree(from);
    GlobalFree(to);
    return result;
}

TEST(Rotation, TurnsCounterClockwiseIntoABottomUpDib)
{
    // Both storage orders hold the same picture and must give the same bottom-up result.
    for (int32_t height : {2, -2}) {
        std::vector<uint8_t> source = test::makeDib(3, height, sixLetters());
        test::headerOf(source)->biXPelsPerMeter = 300;
        test::headerOf(source)->biYPelsPerMeter = 200;
        const std::vector<uint8_t> dest = rotate(source);

        BITMAPINFOHEADER header;
        std::memcpy(&header, dest.data(), sizeof header);
        EXPECT_EQ(header.biWidth, 2);
        EXPECT_EQ(header.biHeight, 3);
        // Two pixels take 6 bytes, padded to 8, times 3 rows.
        EXPECT_EQ(header.biSizeImage, 24u);
        EXPECT_EQ(header.biXPelsPerMeter, 200);
        EXPECT_EQ(header.biYPelsPerMeter, 300);
        // The right column C, F becomes the top row, and the old top row A B C now reads upwards
        // along the left edge.
        const char* rows[] = {"CF", "BE", "AD"};
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 2; ++x)
                EXPECT_EQ(test::pixelOf(dest, x, y), letter(rows[y][x])) << height << " " << x << "," << y;
    }
}

TEST(Rotation, FourTurnsGiveBackTheSource)
{
    auto pixel = [](uint32_t x, uint32_t y) { return Bgr{uint8_t(x), uint8_t(y), uint8_t(x * y)}; };
    // Rows of 7 and 5 pixels need 3 and 1 padding bytes (21 to 24, 15 to 16), so the stride
    // changes with each turn. The top-down source comes back bottom-up, which is why pixels are
    // compared and not the raw bytes.
    const std::vector<uint8_t> source = test::makeDib(7, -5, pixel);
    std::vector<uint8_t> turned = source;
    for (int i = 0; i < 4; ++i)
        turned = rotate(turned);
    EXPECT_EQ(test::headerOf(turned)->biHeight, 5);
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 7; ++x)
            EXPECT_EQ(test::pixelOf(turned, x, y), pixel(x, y));
}

TEST(Rotation, RefusesWhatItCannotTurnAndLeavesTheDestinationAlone)
{
    std::vector<uint8_t> source = test::makeDib(3, 2, sixLetters());
    const size_t destBytes = sizeof(BITMAPINFOHEADER) + 8 * 3;
    const std::vector<uint8_t> untouched(destBytes, 0xEE);

    struct Case {
        const char* name;
        uint16_t bitCount;
        uint32_t compression;
        size_t destSize;
        uint32_t lastError;
    };
    const Case cases[] = {
        {"32 bits", 32, 0, destBytes, 0x04010304},
        {"compressed", 24, 1, destBytes, 0x04010304},
        {"destination one byte short", 24, 0, destBytes - 1, 0x04010302},
    };
    // Each case sets both header fields, so nothing carries over from the one before. The result
    // code is the same for all three; the last error separates a wrong format from a destination
    // that is too small.
    for (const Case& c : cases) {
        test::headerOf(source)->biBitCount = c.bitCount;
        test::headerOf(source)->biCompression = c.compression;
        HGLOBAL from = test::toGlobal(source);
        HGLOBAL to = test::toGlobal(untouched, c.destSize);
        EXPECT_EQ(TA_RotateImage(from, to), 0x24012900u) << c.name;
        EXPECT_EQ(TA_GetLastError(0), c.lastError) << c.name;
        const std::vector<uint8_t> after = test::fromGlobal(to);
        EXPECT_TRUE(std::equal(after.begin(), after.end(), untouched.begin())) << c.name;
        GlobalFree(from);
        GlobalFree(to);
    }
}

TEST(Rotation, HandlesThatCannotBeLockedAreRefused)
{
    HGLOBAL freed = GlobalAlloc(0, 64);
    GlobalFree(freed);
    HGLOBAL live = GlobalAlloc(0, 64);
    EXPECT_EQ(TA_RotateImage(freed, live), 0x24012900u);
    EXPECT_EQ(TA_GetLastError(0), 0x04010302u);
    EXPECT_EQ(TA_RotateImage(live, nullptr), 0x24012900u);
    // The call above had a valid source but no destination. One lock and one unlock must bring the
    // lock count back to 0, which a lock left by that call would prevent.
    EXPECT_NE(GlobalLock(live), nullptr) << "the source lock was released";
    EXPECT_EQ(GlobalUnlock(live), 0);
    GlobalFree(live);
}

// A rotation in place would overwrite pixels before it reads them.
TEST(Rotation, RefusesASourceAndDestinationThatShareMemory)
{
    // A 4 x 4 picture keeps its size when turned, so a destination that is too small cannot be the
    // reason for the refusal.
    std::vector<uint8_t> square = test::makeDib(4, 4, [](uint32_t x, uint32_t y) {
        return Bgr{uint8_t(x), uint8_t(y), 7};
    });
    HGLOBAL block = test::toGlobal(square);
    EXPECT_EQ(TA_RotateImage(block, block), 0x24012900u);
    EXPECT_EQ(TA_GetLastError(0), 0x04010302u);
    EXPECT_EQ(test::fromGlobal(block), square) << "the picture is untouched";

    auto* header = test::headerOf(square);
    uint8_t* bits = square.data() + sizeof(BITMAPINFOHEADER);
    BITMAPINFOHEADER destHeader{};
    std::vector<uint8_t> elsewhere(square.size());
    const std::vector<uint8_t> before = square;
    // The destination starts one pixel further on, so the rows overlap although the pointers
    // differ.
    EXPECT_EQ(TA_RotateImageEX(header, bits, &destHeader, bits + 3), 0x24012900u) << "overlapping rows";
    // Here the pixels are apart and just the header is shared, which is refused too.
    EXPECT_EQ(TA_RotateImageEX(header, bits, header, elsewhere.data()), 0x24012900u) << "same header";
    EXPECT_EQ(square, before);
    // The same source is accepted once header and pixels are both separate, so the refusals above
    // come from the sharing.
    EXPECT_EQ(TA_RotateImageEX(header, bits, &destHeader, elsewhere.data()), 0u);
    GlobalFree(block);
}

} // namespace
} // namespace mv820
