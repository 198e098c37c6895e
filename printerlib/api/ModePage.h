#pragma once

#include "MV820API.h"

#include <array>
#include <cstdint>

namespace mv820 {

constexpr size_t ModePageBytes = 76;
using ModePage = std::array<uint8_t, ModePageBytes>;

// The half byte that carries a colour step of -3 to 3: 0 to 3 as they are,
// -1 to -3 as 9 to 11.
uint8_t ColorStepNibble(int32_t step);

// Bytes of converted image data per row of `width` pixels: 4 per pixel pair,
// 3 for a last odd pixel.
uint32_t PrinterRowBytes(uint32_t width);

// The MODE SELECT parameter page for these settings and auto-setup state.
ModePage BuildModePage(const PrintSetting& setting, uint8_t autoSetupMode,
                       const ExifParam& autoSetup);

} // namespace mv820
