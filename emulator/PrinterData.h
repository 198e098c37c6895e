#pragma once
// The printer's YCbCr data turned back into a picture.
#include "Protocol.h"

namespace mv820emu {

// A picture of 8-bit red, green, blue pixels, top row first.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    Bytes rgb;
};

// Reads rows of Cr, Y, Cb, Y per pixel pair (Cr, Y, Cb for a last odd pixel),
// the full-range YCbCr of JFIF, into RGB. data holds exactly
// printerDataSize(width, height) bytes.
[[nodiscard]] Picture decodePrinterData(std::span<const uint8_t> data, uint32_t width,
                                        uint32_t height);

}  // namespace mv820emu
