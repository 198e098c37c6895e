/*
 * Checks how the 76-byte settings page of MODE SELECT is read and when it is refused. The tests
 * start from one valid page, change single bytes and hand it to ModePage::parse, which returns
 * either the settings or nothing plus a reason in refusal. Numbers in the page are big-endian, and
 * its data size must match width and height.
 */
#include "ModePage.h"

#include <gtest/gtest.h>

using mv820emu::Bytes;
using mv820emu::ModePage;

namespace {

// The page of the default settings: size code 5, 1586 x 1134, one copy,
// auto-setup mode 1, colour steps (1, -1, 0, 2, -3, 3, -2), Flash 255.
Bytes defaultPage()
{
    Bytes page(76, 0);
    const Bytes head = {0x05, 0x01, 0x01, 0x00, 0x00, 0x06, 0x32, 0x04, 0x6E, 0x00, 0x04,
                        0x00, 0x36, 0xE2, 0xF8};
    std::copy(head.begin(), head.end(), page.begin());
    // A half byte holds one step: 0 to 3 stand for themselves and 9 to 11 for -1 to -3, so 0xB3
    // gives -3 and 3. The order here differs from that of colourSteps.
    const Bytes steps = {0xB3, 0x20, 0x0A, 0x91, 0x00};
    std::copy(steps.begin(), steps.end(), page.begin() + 20);
    page[37] = 0x01;
    page[39] = 0x02;
    page[40] = 0xFF, page[41] = 0xFF, page[42] = 0xFF, page[43] = 0xFE;  // brightness -2
    page[47] = 0x0A;                                                    // over 10
    page[51] = 0xFF;
    page[75] = 0x03;
    return page;
}

TEST(ModePageTest, ReadsTheSettingsPage)
{
    std::string refusal;
    const auto page = ModePage::parse(defaultPage(), refusal);
    ASSERT_TRUE(page) << refusal;
    EXPECT_EQ(page->sizeCode, 5);
    EXPECT_EQ(page->copies, 1);
    EXPECT_EQ(page->width, 1586);
    EXPECT_EQ(page->height, 1134);
    EXPECT_EQ(page->imageDataSize, 3597048u);
    EXPECT_EQ(page->paperMode(), 0);
    EXPECT_FALSE(page->margin());
    EXPECT_EQ(page->autoSetupMode(), 1);
    EXPECT_EQ(page->colourSteps, (std::array<int, 7>{1, -1, 0, 2, -3, 3, -2}));
    EXPECT_EQ(page->autoSetup.customRendered, 2);
    EXPECT_EQ(page->autoSetup.brightnessNumerator, -2);
    EXPECT_EQ(page->autoSetup.brightnessDenominator, 10);
    EXPECT_EQ(page->autoSetup.flash, 255);
    EXPECT_EQ(page->autoSetup.saturation, 3);
}

TEST(ModePageTest, FlagsGivePaperModeMarginAndAutoSetupMode)
{
    Bytes bytes = defaultPage();
    // PrinterTest uses 0x70 and gets mode 1; the added top bit turns the mode to 0.
    bytes[9] = 0xF0;
    std::string refusal;
    const auto page = ModePage::parse(bytes, refusal);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->paperMode(), 2);
    EXPECT_TRUE(page->margin());
    EXPECT_EQ(page->autoSetupMode(), 0);
}

TEST(ModePageTest, RefusesPagesThatDoNotAddUp)
{
    const struct {
        const char* fault;
        size_t offset;
        uint8_t value;
    } cases[] = {
        {"data size off by one", 14, 0xF9},
        {"width changed under the data size", 6, 0x33},
        {"width 0", 6, 0x00},
        {"colour step half byte 4", 24, 0x04},
        {"colour step half byte 12", 20, 0xC0},
    };
    for (const auto& c : cases) {
        Bytes bytes = defaultPage();
        bytes[c.offset] = c.value;
        // Clearing the low byte alone would leave 0x0600, a width of 1536.
        if (c.offset == 6 && c.value == 0)
            bytes[5] = 0;
        std::string refusal;
        EXPECT_FALSE(ModePage::parse(bytes, refusal)) << c.fault;
        EXPECT_FALSE(refusal.empty()) << c.fault;
    }
    std::string refusal;
    EXPECT_FALSE(ModePage::parse(Bytes(75, 0), refusal));
}

TEST(ModePageTest, DataSizeCountsPairsAndALastOddPixel)
{
    EXPECT_EQ(mv820emu::printerDataSize(1842, 1268), 3684u * 1268);
    // Two pairs of 4 bytes and 3 for the odd pixel make 11 a row.
    EXPECT_EQ(mv820emu::printerDataSize(5, 2), 22u);
    EXPECT_EQ(mv820emu::printerDataSize(1, 3), 9u);
}

}  // namespace
