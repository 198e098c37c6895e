#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// A borderless paper the printer takes, by its IPP name.
struct Paper {
    const char* name;      // PWG media size name
    int widthHundredthsMm; // portrait width and length of the sheet
    int lengthHundredthsMm;
    uint32_t paperCode;    // the library's paper code
    int pixelWidth;        // landscape page the printer prints, bleed included
    int pixelHeight;
};

[[nodiscard]] std::span<const Paper> Papers();
// The paper named so, else the one of that size (CUPS sends a size alone,
// which PAPPL names "custom_..."); the 6 x 4 in paper for any other.
[[nodiscard]] const Paper& PaperFor(std::string_view name, int widthHundredthsMm, int lengthHundredthsMm);
