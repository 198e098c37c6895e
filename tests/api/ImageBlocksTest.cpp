/*
 * Checks the path from a DIB to the bytes meant for the printer: rows of BGR pixels become YCbCr,
 * and whole converted rows are packed into blocks. The row tests hold ConvertRowToYCbCr against
 * fixed values and against a plain reference made by referencePixel and referenceRow. The block
 * tests check the arithmetic of BlockLayout by itself, then run DibRows, BlockLayout and
 * ConvertBlock together through allBlocks.
 */
#include "ImageBlocks.h"
#include "PrinterEntry.h"
#include "TestDib.h"
#include "YCbCrRow.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace mv820 {
namespace {

using test::Bgr;

std::vector<uint8_t> convert(const std::vector<uint8_t>& bgr, uint32_t width)
{
    // Two pixels share four bytes and an odd last pixel takes three, so a width of 5 gives 4 x 2 +
    // 3 = 11 bytes.
    std::vector<uint8_t> out(4 * (width / 2) + 3 * (width % 2));
    ConvertRowToYCbCr(bgr.data(), width, out.data());
    return out;
}

TEST(YCbCrRow, PixelPairsOfPureColours)
{
    const struct {
        Bgr pixel;
        std::vector<uint8_t> pair;
    } cases[] = {
        {{255, 255, 255}, {0x80, 0xFF, 0x80, 0xFF}},
        {{0, 0, 255}, {0xFF, 0x4C, 0x55, 0x4C}},
        {{255, 0, 0}, {0x6B, 0x1D, 0xFF, 0x1D}},
        {{0, 255, 0}, {0x15, 0x96, 0x2B, 0x96}},
        {{0, 0, 0}, {0x80, 0x00, 0x80, 0x00}},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> row = {c.pixel[0], c.pixel[1], c.pixel[2],
                                          c.pixel[0], c.pixel[1], c.pixel[2]};
        EXPECT_EQ(convert(row, 2), c.pair);
        // A lone pixel is stored like a pair without its second Y, so the first three bytes must
        // match.
        EXPECT_EQ(convert(row, 1), std::vector<uint8_t>(c.pair.begin(), c.pair.begin() + 3));
    }
}

// The fixed-point formulas, written out plainly.
void referencePixel(const uint8_t* bgr, int32_t& y, int32_t& cb, int32_t& cr)
{
    const int32_t b = bgr[0], g = bgr[1], r = bgr[2];
    auto clamp = [](int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    // The weights add up to 65536 and the 32768 rounds to nearest: pure red gives (19595 x 255 +
    // 32768) >> 16 = 76, the 0x4C of the table above.
    y = clamp((19595 * r + 38470 * g + 7471 * b + 32768) >> 16);
    // 8421376 is 128.5 x 65536, which centres the result on 128 with rounding. Pure red comes to
    // 256 for Cr, so the clamp is needed.
    cb = clamp(((b - y) * 36982 + 8421376) >> 16);
    cr = clamp(((r - y) * 46740 + 8421376) >> 16);
}

std::vector<uint8_t> referenceRow(const std::vector<uint8_t>& bgr, uint32_t width)
{
    std::vector<uint8_t> out;
    for (uint32_t x = 0; x < width; x += 2) {
        int32_t y, cb, cr, y2, unused;
        referencePixel(&bgr[3 * x], y, cb, cr);
        out.insert(out.end(), {uint8_t(cr), uint8_t(y), uint8_t(cb)});
        if (x + 1 < width) {
            // The second pixel gives only its Y; the pair's Cr and Cb come from the first pixel
            // alone.
            referencePixel(&bgr[3 * x + 3], y2, unused, unused);
            out.push_back(uint8_t(y2));
        }
    }
    return out;
}

TEST(YCbCrRow, EveryColourMatchesTheFormulas)
{
    // All 2^24 colours, each pixel paired with a scrambled neighbour, in one
    // long row so the vector path covers nearly all of it.
    const uint32_t width = 1u << 24;
    std::vector<uint8_t> row(3 * size_t(width));
    for (uint32_t i = 0; i < width; ++i) {
        // The product wraps at 32 bits and the shift keeps its upper 24, which fit one colour.
        const uint32_t colour = (i & 1) ? (i * 2654435761u) >> 8 : i;
        row[3 * size_t(i)] = uint8_t(colour);
        row[3 * size_t(i) + 1] = uint8_t(colour >> 8);
        row[3 * size_t(i) + 2] = uint8_t(colour >> 16);
    }
    EXPECT_TRUE(convert(row, width) == referenceRow(row, width));
}

TEST(YCbCrRow, EveryWidthUpToSeveralVectorsMatchesTheFormulas)
{
    std::mt19937 random(5);
    for (uint32_t width = 1; width <= 40; ++width) {
        std::vector<uint8_t> row(3 * width);
        for (uint8_t& byte : row)
            byte = uint8_t(random());
        EXPECT_EQ(convert(row, width), referenceRow(row, width)) << width;
    }
}

TEST(BlockLayout, SplitsIntoWholeRows)
{
    const struct {
        uint32_t width, height, rowBytes, linesPerBlock, blocks, lastLines;
    } cases[] = {
        {1842, 1268, 3684, 35, 37, 8},
        {1586, 1134, 3172, 41, 28, 27},
        {1648, 1062, 3296, 39, 28, 9},
        {1, 5, 3, 43690, 1, 5},
        {32768, 3, 65536, 2, 2, 1},
    };
    for (const auto& c : cases) {
        // For 1842 x 1268, 131072 / 3684 gives 35 rows a block; 36 full blocks hold 1260 rows, so
        // block 37 holds the last 8. Blocks are numbered from 1.
        const BlockLayout layout(c.width, c.height, TransferBufferBytes);
        EXPECT_EQ(layout.rowBytes, c.rowBytes) << c.width;
        EXPECT_EQ(layout.linesPerBlock, c.linesPerBlock) << c.width;
        EXPECT_EQ(layout.blockCount, c.blocks) << c.width;
        EXPECT_EQ(layout.linesIn(1), std::min(c.linesPerBlock, c.height)) << c.width;
        EXPECT_EQ(layout.linesIn(layout.blockCount), c.lastLines) << c.width;
    }
}

std::vector<std::vector<uint8_t>> allBlocks(std::vector<uint8_t>& dib)
{
    const DibRows rows(test::headerOf(dib));
    const BlockLayout layout(rows.width(), rows.height(), 64);
    std::vector<std::vector<uint8_t>> blocks;
    for (uint32_t block = 1; block <= layout.blockCount; ++block) {
        std::vector<uint8_t> out(64);
        // The buffer needs its full 64 bytes during the call; ConvertBlock returns the bytes it
        // used, and the resize cuts the rest off.
        out.resize(ConvertBlock(rows, layout, block, out.data()));
        blocks.push_back(out);
    }
    return blocks;
}

TEST(ImageBlocks, BottomUpAndTopDownGiveTheSameBlocksTopRowFirst)
{
    // Row y is grey level 10 x y, so each converted row is easy to spot.
    auto grey = [](uint32_t, uint32_t y) { return Bgr{uint8_t(10 * y), uint8_t(10 * y), uint8_t(10 * y)}; };
    std::vector<uint8_t> bottomUp = test::makeDib(5, 7, grey);
    std::vector<uint8_t> topDown = test::makeDib(5, -7, grey);
    const auto blocks = allBlocks(bottomUp);
    EXPECT_EQ(blocks, allBlocks(topDown));

    // 11 bytes a row, 5 rows a block: blocks of 55 and 22 bytes.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].size(), 55u);
    EXPECT_EQ(blocks[1].size(), 22u);
    EXPECT_EQ(blocks[0][1], 0);       // Y of row 0
    EXPECT_EQ(blocks[1][11 + 1], 60); // Y of row 6, the last
}

} // namespace
} // namespace mv820
