#pragma once
// The 76-byte settings page that MODE SELECT carries, read back into fields.
#include "Protocol.h"

#include <array>
#include <optional>

namespace mv820emu {

// The printer's auto-setup parameters: the photograph's Exif capture conditions.
struct AutoSetup {
    uint8_t customRendered = 0;
    int32_t brightnessNumerator = 0;
    int32_t brightnessDenominator = 0;
    uint16_t lightSource = 0;
    uint16_t flash = 0;
    uint16_t exposureMode = 0;
    uint16_t whiteBalance = 0;
    uint32_t digitalZoomNumerator = 0;
    uint32_t digitalZoomDenominator = 0;
    uint16_t sceneCaptureType = 0;
    uint16_t sharpness = 0;
    uint16_t focalLengthIn35mmFilm = 0;
    uint16_t subjectDistanceRange = 0;
    uint16_t contrast = 0;
    uint16_t saturation = 0;
};

struct ModePage {
    uint8_t sizeCode = 0;
    uint8_t copies = 0;
    uint8_t divisionCode = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t flags = 0;
    uint32_t imageDataSize = 0;
    std::array<int, 7> colourSteps{};  // steps 1 to 7, -3 to 3
    AutoSetup autoSetup;

    [[nodiscard]] uint8_t paperMode() const { return (flags & 0x60) ? 2 : 0; }
    [[nodiscard]] bool margin() const { return flags & 0x10; }
    [[nodiscard]] uint8_t autoSetupMode() const { return (flags & 0x80) ? 0 : 1; }

    // Reads a page; refuses one whose data size does not fit its image size,
    // whose image is empty, or whose colour steps are out of range.
    [[nodiscard]] static std::optional<ModePage> parse(std::span<const uint8_t> page,
                                                       std::string& refusal);
};

// Bytes of printer data for an image: 4 per pixel pair, 3 for a last odd pixel.
[[nodiscard]] uint64_t printerDataSize(uint32_t width, uint32_t height);

}  // namespace mv820emu
