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
// The paper named so; the 6 x 4 in paper for a name the printer does not take.
[[nodiscard]] const Paper& PaperNamed(std::string_view name);
