#pragma once

#include "Rounding.h"

// Print pixels per millimetre (310 dots per inch).
inline constexpr double PixelsPerMm = 12.2047;

// A length in millimetres as print pixels, rounded half to even.
[[nodiscard]] inline int MmToPixels(double mm)
{
    return roundHalfEven(mm * PixelsPerMm);
}
