#pragma once

#include "MV820API.h"

#include <array>
#include <cstdint>

namespace mv820 {

// A paper code the printer accepts and the image size it requires.
struct PaperRow {
    uint8_t paperMode;
    uint8_t sizeCode;
    uint8_t division;
    uint8_t margin;
    int32_t width;
    int32_t height;
};

extern const std::array<PaperRow, 38> PaperTable;

// First row with these four code bytes, or null.
const PaperRow* FindPaper(uint8_t paperMode, uint8_t sizeCode, uint8_t division, uint8_t margin);
// True when the settings' paper code is listed with the settings' image size.
bool SettingsMatchPaper(const PrintSetting& setting);

} // namespace mv820
