/*
 * Lays out the 76-byte parameter page from the print settings and Exif values. BuildModePage
 * starts from zeros and fills fixed offsets, so bytes it does not write stay 0; numbers wider than
 * a byte go in with the high byte first.
 */
#include "ModePage.h"

namespace mv820 {

namespace {

// For 0x1234 in 2 bytes the shifts are 8 and 0, storing 0x12 and then 0x34. Higher bits that do
// not fit are dropped.
void putBigEndian(ModePage& page, size_t offset, uint32_t value, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        page[offset + i] = uint8_t(value >> (8 * (bytes - 1 - i)));
}

// The flags use separate bits and add up: mode 0, paper mode 2 and margin 1 together give 0xF0.
uint8_t pageFlags(const PrintSetting& setting, uint8_t autoSetupMode)
{
    uint8_t flags = 0;
    if (autoSetupMode == 0)
        flags |= 0x80;
    if (setting.paperMode == 2)
        flags |= 0x60;
    if (setting.margin == 1)
        flags |= 0x10;
    return flags;
}

void writeColorSteps(ModePage& page, const int32_t (&steps)[7])
{
    // Steps are numbered from 1 here. With step 5 at -1 and step 6 at 2, byte 20 becomes 0x92.
    auto step = [&](int number) { return ColorStepNibble(steps[number - 1]); };
    page[20] = uint8_t(step(5) << 4 | step(6));
    page[21] = uint8_t(step(4) << 4);
    page[22] = step(7);
    page[23] = uint8_t(step(2) << 4 | step(1));
    page[24] = step(3);
}

// The fields follow one another without gaps from byte 39 to 75, the last of the page.
void writeAutoSetup(ModePage& page, const ExifParam& p)
{
    putBigEndian(page, 39, p.customRendered, 1);
    putBigEndian(page, 40, uint32_t(p.brightnessNumerator), 4);
    putBigEndian(page, 44, uint32_t(p.brightnessDenominator), 4);
    putBigEndian(page, 48, p.lightSource, 2);
    putBigEndian(page, 50, p.flash, 2);
    putBigEndian(page, 52, p.exposureMode, 2);
    putBigEndian(page, 54, p.whiteBalance, 2);
    putBigEndian(page, 56, p.digitalZoomNumerator, 4);
    putBigEndian(page, 60, p.digitalZoomDenominator, 4);
    putBigEndian(page, 64, p.sceneCaptureType, 2);
    putBigEndian(page, 66, p.sharpness, 2);
    putBigEndian(page, 68, p.focalLengthIn35mmFilm, 2);
    putBigEndian(page, 70, p.subjectDistanceRange, 2);
    putBigEndian(page, 72, p.contrast, 2);
    putBigEndian(page, 74, p.saturation, 2);
}

} // namespace

// The step must lie within -3 to 3, or it could spill into the neighbouring half byte.
uint8_t ColorStepNibble(int32_t step)
{
    return step < 0 ? uint8_t(8 - step) : uint8_t(step);
}

uint32_t PrinterRowBytes(uint32_t width) { return 4 * (width / 2) + 3 * (width % 2); }

ModePage BuildModePage(const PrintSetting& setting, uint8_t autoSetupMode,
                       const ExifParam& autoSetup)
{
    ModePage page{};
    const auto width = uint32_t(setting.width);
    const auto height = uint32_t(setting.height);
    page[0] = setting.sizeCode;
    page[1] = uint8_t(setting.copies);
    page[2] = 0x01;
    page[3] = setting.division;
    putBigEndian(page, 5, width, 2);
    putBigEndian(page, 7, height, 2);
    page[9] = pageFlags(setting, autoSetupMode);
    page[10] = 0x04;
    // Uses the same row size as the block layout, so this total matches the converted data: 5 by
    // 20 pixels give 11 * 20 = 220.
    putBigEndian(page, 11, PrinterRowBytes(width) * height, 4);
    writeColorSteps(page, setting.colorSteps);
    page[37] = 0x01;
    writeAutoSetup(page, autoSetup);
    return page;
}

} // namespace mv820
