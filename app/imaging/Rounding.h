#pragma once

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Rounds to the nearest integer, ties to the even one (2.5 gives 2, 3.5 gives 4).
// Every "rounded" value of the application goes through here. Values outside the
// range of int (and NaN) give INT_MIN on x86-64.
[[nodiscard]] inline int roundHalfEven(double value)
{
#if defined(__SSE2__)
    // One instruction under the default rounding mode; the libm call costs more
    // than the pixel work in the rotation loop.
    return _mm_cvtsd_si32(_mm_set_sd(value));
#else
    return static_cast<int>(std::lrint(value));
#endif
}
