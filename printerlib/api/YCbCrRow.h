#pragma once

#include <cstdint>

namespace mv820 {

// Converts one row of `width` pixels stored blue, green, red into the
// printer's data: Cr, Y, Cb, Y for each pixel pair (chroma of the even pixel)
// and Cr, Y, Cb for a last odd pixel. Full-range BT.601 in 16-bit fixed point.
void ConvertRowToYCbCr(const uint8_t* bgr, uint32_t width, uint8_t* out);

} // namespace mv820
