/*
 * Decodes the printer's image data into RGB, row by row, with two neighbouring pixels sharing one
 * pair of colour differences. The caller must pass at least printerDataSize() bytes, as the length
 * is not checked here.
 */
#include "PrinterData.h"

#include <algorithm>
#include <cmath>

namespace mv820emu {

namespace {

uint8_t clamped(double value)
{
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0l, 255l));
}

void toRgb(uint8_t y, uint8_t cb, uint8_t cr, uint8_t* rgb)
{
    // 128 means no colour: with cb and cr both 128, red, green and blue equal y.
    const double blueDifference = cb - 128.0;
    const double redDifference = cr - 128.0;
    rgb[0] = clamped(y + 1.402 * redDifference);
    rgb[1] = clamped(y - 0.344136 * blueDifference - 0.714136 * redDifference);
    rgb[2] = clamped(y + 1.772 * blueDifference);
}

}  // namespace

Picture decodePrinterData(std::span<const uint8_t> data, uint32_t width, uint32_t height)
{
    Picture picture{width, height, Bytes(size_t{3} * width * height)};
    const uint8_t* in = data.data();
    uint8_t* out = picture.rgb.data();
    for (uint32_t row = 0; row < height; ++row) {
        for (uint32_t x = 0; x + 1 < width; x += 2, in += 4, out += 6) {
            toRgb(in[1], in[2], in[0], out);
            toRgb(in[3], in[2], in[0], out + 3);
        }
        if (width % 2) {
            // A last odd pixel has its own three bytes, without a second brightness.
            toRgb(in[1], in[2], in[0], out);
            in += 3;
            out += 3;
        }
    }
    return picture;
}

}  // namespace mv820emu
