/*
 * Turns the raw settings page into a ModePage, or refuses it with a reason in refusal. parse()
 * checks the length, copies the big-endian fields out by fixed offset, then decodes the colour
 * steps and checks the image size. The size check rests on printerDataSize(), so a parsed page has
 * an imageDataSize that agrees with its width and height.
 */
#include "ModePage.h"

namespace mv820emu {

namespace {

// A step is coded in a half byte: 0 to 3 as they are, -1 to -3 as 9 to 11.
std::optional<int> decodeStep(uint8_t nibble)
{
    if (nibble <= 3)
        return nibble;
    // 9 gives -1 and 11 gives -3; 4 to 8 and 12 to 15 stand for no step.
    if (nibble >= 9 && nibble <= 11)
        return 8 - nibble;
    return std::nullopt;
}

uint8_t high(uint8_t byte) { return byte >> 4; }
uint8_t low(uint8_t byte) { return byte & 0x0F; }

AutoSetup readAutoSetup(std::span<const uint8_t> page)
{
    AutoSetup a;
    a.customRendered = page[39];
    a.brightnessNumerator = static_cast<int32_t>(readBig32(page, 40));
    a.brightnessDenominator = static_cast<int32_t>(readBig32(page, 44));
    a.lightSource = readBig16(page, 48);
    a.flash = readBig16(page, 50);
    a.exposureMode = readBig16(page, 52);
    a.whiteBalance = readBig16(page, 54);
    a.digitalZoomNumerator = readBig32(page, 56);
    a.digitalZoomDenominator = readBig32(page, 60);
    a.sceneCaptureType = readBig16(page, 64);
    a.sharpness = readBig16(page, 66);
    a.focalLengthIn35mmFilm = readBig16(page, 68);
    a.subjectDistanceRange = readBig16(page, 70);
    a.contrast = readBig16(page, 72);
    a.saturation = readBig16(page, 74);
    return a;
}

}  // namespace

uint64_t printerDataSize(uint32_t width, uint32_t height)
{
    // A 5 x 2 image takes (4 * 2 + 3) * 2 = 22 bytes. The sum is made in 64 bits because 65535 x
    // 65535 would overflow 32 and might then match a wrong size.
    return (4ull * (width / 2) + 3ull * (width % 2)) * height;
}

std::optional<ModePage> ModePage::parse(std::span<const uint8_t> page, std::string& refusal)
{
    // This must come first: the reads below use fixed offsets, the last of them bytes 74 and 75.
    if (page.size() != kModePageBytes) {
        refusal = "the page is not 76 bytes";
        return std::nullopt;
    }
    ModePage p;
    p.sizeCode = page[0];
    p.copies = page[1];
    p.divisionCode = page[3];
    p.width = readBig16(page, 5);
    p.height = readBig16(page, 7);
    p.flags = page[9];
    p.imageDataSize = readBig32(page, 11);
    p.autoSetup = readAutoSetup(page);

    // Half bytes of steps 1 to 7 in bytes 20 to 24.
    const std::array<uint8_t, 7> nibbles = {low(page[23]),  high(page[23]), low(page[24]),
                                            high(page[21]), high(page[20]), low(page[20]),
                                            low(page[22])};
    for (size_t i = 0; i < nibbles.size(); ++i) {
        const std::optional<int> step = decodeStep(nibbles[i]);
        if (!step) {
            refusal = "colour step " + std::to_string(i + 1) + " is out of range";
            return std::nullopt;
        }
        p.colourSteps[i] = *step;
    }
    if (p.width == 0 || p.height == 0) {
        refusal = "the image is empty";
        return std::nullopt;
    }
    // Later decoding walks the data by width and height alone, so a mismatch has to stop here.
    if (p.imageDataSize != printerDataSize(p.width, p.height)) {
        refusal = "the image data size " + std::to_string(p.imageDataSize) + " does not match " +
                  std::to_string(p.width) + " x " + std::to_string(p.height);
        return std::nullopt;
    }
    return p;
}

}  // namespace mv820emu
