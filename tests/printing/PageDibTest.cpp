#include "PageDib.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

TEST(PageDib, HeaderThenBottomUpPaddedRows)
{
    QImage page(3, 2, QImage::Format_BGR888);
    page.setPixelColor(0, 0, QColor(1, 2, 3));   // top left
    page.setPixelColor(2, 1, QColor(7, 8, 9));   // bottom right
    std::vector<std::uint8_t> dib(PackedDibSize(3, 2), 0xEE);
    ASSERT_EQ(dib.size(), 40u + 2 * 12);
    WritePackedDib(page, dib.data());

    const auto word = [&](int at) { return dib[at] | dib[at + 1] << 8 | dib[at + 2] << 16 | dib[at + 3] << 24; };
    EXPECT_EQ(word(0), 40);
    EXPECT_EQ(word(4), 3);
    EXPECT_EQ(word(8), 2); // positive: bottom row first
    EXPECT_EQ(dib[12], 1);
    EXPECT_EQ(dib[14], 24);
    EXPECT_EQ(word(16), 0); // BI_RGB
    EXPECT_EQ(word(32), 0); // no palette
    // First row stored is the bottom one: its last pixel blue, green, red.
    EXPECT_EQ((std::vector<int>{dib[46], dib[47], dib[48]}), (std::vector<int>{9, 8, 7}));
    EXPECT_EQ((std::vector<int>{dib[52], dib[53], dib[54]}), (std::vector<int>{3, 2, 1}));
    for (int pad : {49, 50, 51, 61, 62, 63})
        EXPECT_EQ(dib[pad], 0) << pad;
}

TEST(PageDib, PrinterPageBlockSize)
{
    EXPECT_EQ(DibRowBytes(1842), 5528u);
    EXPECT_EQ(PackedDibSize(1842, 1268), 7009544u);
}
