/*
 * Checks the byte layout of the mode page that BuildModePage makes from the print settings, the
 * auto setup mode and the Exif parameters. Each test starts from defaultSetting, changes a few
 * fields and compares a slice of the page at a fixed offset. Numbers of more than one byte are
 * stored with the high byte first.
 */
#include "ModePage.h"

#include <gtest/gtest.h>

#include <vector>

namespace mv820 {
namespace {

std::vector<uint8_t> bytes(const ModePage& page, size_t from, size_t count)
{
    return {page.begin() + from, page.begin() + from + count};
}

PrintSetting defaultSetting()
{
    PrintSetting setting{};
    setting.copies = 1;
    setting.sizeCode = 5;
    setting.width = 1586;
    setting.height = 1134;
    return setting;
}

TEST(ModePage, DefaultSettingsPage)
{
    const ModePage page = BuildModePage(defaultSetting(), 1, ExifParam{});
    EXPECT_EQ(bytes(page, 0, 11),
              (std::vector<uint8_t>{0x05, 0x01, 0x01, 0x00, 0x00, 0x06, 0x32, 0x04, 0x6E, 0x00,
                                    0x04}));
    // The image data size: 1586 x 1134 pixels at two bytes each is 3597048, or 0x0036E2F8.
    EXPECT_EQ(bytes(page, 11, 4), (std::vector<uint8_t>{0x00, 0x36, 0xE2, 0xF8}));
    EXPECT_EQ(page[37], 0x01);
}

TEST(ModePage, ImageDataSizeCountsAnOddPixelAsThreeBytes)
{
    PrintSetting setting = defaultSetting();
    setting.width = 3;
    // A row of 3 pixels takes 4 + 3 = 7 bytes, so 10 rows make 70.
    setting.height = 10;
    EXPECT_EQ(bytes(BuildModePage(setting, 1, ExifParam{}), 11, 4),
              (std::vector<uint8_t>{0, 0, 0, 70}));
}

TEST(ModePage, ColourStepsAreCodedInHalfBytes)
{
    const struct {
        int32_t step;
        uint8_t nibble;
    } codes[] = {{0, 0}, {1, 1}, {3, 3}, {-1, 9}, {-2, 10}, {-3, 11}};
    // A negative step is coded as 8 plus its size, so -3 becomes 11.
    for (const auto& c : codes)
        EXPECT_EQ(ColorStepNibble(c.step), c.nibble) << c.step;

    PrintSetting setting = defaultSetting();
    const int32_t steps[7] = {1, -1, 0, 2, -3, 3, -2};
    std::copy(std::begin(steps), std::end(steps), setting.colorSteps);
    // The last steps come first: steps 4 and 5, -3 and 3, make 0xB3, and steps 1 and 0, -1 and 1,
    // make 0x91.
    EXPECT_EQ(bytes(BuildModePage(setting, 1, ExifParam{}), 20, 5),
              (std::vector<uint8_t>{0xB3, 0x20, 0x0A, 0x91, 0x00}));
}

TEST(ModePage, FlagsByte)
{
    // The flags add up: margin gives 0x10, paper mode 2 gives 0x60 and auto setup mode 0 gives
    // 0x80, so all three together make 0xF0.
    const struct {
        uint8_t paperMode;
        uint8_t margin;
        uint8_t autoSetupMode;
        uint8_t flags;
    } cases[] = {{0, 0, 1, 0x00}, {0, 0, 0, 0x80}, {0, 1, 1, 0x10}, {2, 1, 1, 0x70}, {2, 1, 0, 0xF0}};
    for (const auto& c : cases) {
        PrintSetting setting = defaultSetting();
        setting.paperMode = c.paperMode;
        setting.margin = c.margin;
        EXPECT_EQ(BuildModePage(setting, c.autoSetupMode, ExifParam{})[9], c.flags);
    }
}

TEST(ModePage, AutoSetupParametersAreBigEndianWhateverTheMode)
{
    ExifParam p{};
    // The fields set below have different byte values, so a swapped field or byte order shows up
    // in the comparison.
    p.customRendered = 0x0102; // only its low byte is sent
    p.brightnessNumerator = -1;
    p.brightnessDenominator = 3;
    p.lightSource = 0x1112;
    p.flash = 0x2122;
    p.exposureMode = 0x3132;
    p.whiteBalance = 0x4142;
    p.digitalZoomNumerator = 0x51525354;
    p.digitalZoomDenominator = 0x61626364;
    p.sceneCaptureType = 0x7172;
    p.sharpness = 0x8182;
    p.focalLengthIn35mmFilm = 0x9192;
    p.subjectDistanceRange = 0xA1A2;
    p.contrast = 0xB1B2;
    p.saturation = 0xC1C2;
    const std::vector<uint8_t> expected = {
        0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x03, 0x11, 0x12, 0x21, 0x22,
        0x31, 0x32, 0x41, 0x42, 0x51, 0x52, 0x53, 0x54, 0x61, 0x62, 0x63, 0x64, 0x71,
        0x72, 0x81, 0x82, 0x91, 0x92, 0xA1, 0xA2, 0xB1, 0xB2, 0xC1, 0xC2};
    for (uint8_t mode : {0, 1})
        EXPECT_EQ(bytes(BuildModePage(defaultSetting(), mode, p), 39, 37), expected);
}

} // namespace
} // namespace mv820
