#include "YCbCrRow.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MV820_HAVE_X86 1
#endif

namespace mv820 {

namespace {

inline uint8_t clampByte(int32_t value)
{
    return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

inline int32_t luma(int32_t r, int32_t g, int32_t b)
{
    return (19595 * r + 38470 * g + 7471 * b + 32768) >> 16;
}

inline uint8_t chroma(int32_t difference, int32_t factor)
{
    return clampByte((difference * factor + 8421376) >> 16);
}

// Cr, Y, Cb of the pixel at `bgr`; returns Y for its partner.
inline void convertLead(const uint8_t* bgr, uint8_t* out)
{
    const int32_t b = bgr[0], g = bgr[1], r = bgr[2];
    const int32_t y = luma(r, g, b);
    out[0] = chroma(r - y, 46740);
    out[1] = uint8_t(y);
    out[2] = chroma(b - y, 36982);
}

void convertScalar(const uint8_t* bgr, uint32_t pixels, uint8_t* out)
{
    uint32_t x = 0;
    for (; x + 1 < pixels; x += 2, bgr += 6, out += 4) {
        convertLead(bgr, out);
        out[3] = uint8_t(luma(bgr[5], bgr[4], bgr[3]));
    }
    if (x < pixels)
        convertLead(bgr, out);
}

#ifdef MV820_HAVE_X86

constexpr char Z = char(0x80);

// Y of the four pixels in the low 12 bytes, as 32-bit lanes.
__attribute__((target("ssse3"))) inline __m128i lumaOf4(__m128i pixels)
{
    const __m128i redGreen = _mm_setr_epi8(2, Z, 1, Z, 5, Z, 4, Z, 8, Z, 7, Z, 11, Z, 10, Z);
    const __m128i blueGreen = _mm_setr_epi8(0, Z, 1, Z, 3, Z, 4, Z, 6, Z, 7, Z, 9, Z, 10, Z);
    const __m128i redGreenFactors = _mm_setr_epi16(19595, 19235, 19595, 19235, 19595, 19235,
                                                   19595, 19235);
    const __m128i blueGreenFactors = _mm_setr_epi16(7471, 19235, 7471, 19235, 7471, 19235,
                                                    7471, 19235);
    const __m128i sum =
        _mm_add_epi32(_mm_madd_epi16(_mm_shuffle_epi8(pixels, redGreen), redGreenFactors),
                      _mm_madd_epi16(_mm_shuffle_epi8(pixels, blueGreen), blueGreenFactors));
    return _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(32768)), 16);
}

// Eight pixels (24 bytes in, 16 out) per step, exact to the scalar formulas.
// Y sums 32-bit products with pmaddwd; 38470 is split as 2 x 19235 so every
// factor fits a signed 16-bit lane. For chroma, d x f with f = F - 65536:
// (d x F + 128.5 x 65536) >> 16 = hi(d x f) + (lo(d x f) >> 15) + 128 + d.
__attribute__((target("ssse3"))) uint32_t convertSsse3(const uint8_t* bgr, uint32_t pixels,
                                                        uint8_t* out)
{
    const __m128i evenLow = _mm_setr_epi8(2, Z, 0, Z, 8, Z, 6, Z, Z, Z, Z, Z, Z, Z, Z, Z);
    const __m128i evenHigh = _mm_setr_epi8(Z, Z, Z, Z, Z, Z, Z, Z, 2, Z, 0, Z, 8, Z, 6, Z);
    const __m128i evenLuma = _mm_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13);
    const __m128i chromaFactors = _mm_setr_epi16(46740 - 65536, 36982 - 65536, 46740 - 65536,
                                                 36982 - 65536, 46740 - 65536, 36982 - 65536,
                                                 46740 - 65536, 36982 - 65536);
    const __m128i chromaOffset = _mm_set1_epi16(128);

    uint32_t x = 0;
    // The load at offset 12 reads 4 bytes past the eight pixels: stay in the row.
    for (; x + 10 <= pixels; x += 8, bgr += 24, out += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 12));
        const __m128i y = _mm_packs_epi32(lumaOf4(first), lumaOf4(second));
        const __m128i redBlue =
            _mm_or_si128(_mm_shuffle_epi8(first, evenLow), _mm_shuffle_epi8(second, evenHigh));
        const __m128i d = _mm_sub_epi16(redBlue, _mm_shuffle_epi8(y, evenLuma));
        const __m128i product = _mm_add_epi16(
            _mm_mulhi_epi16(d, chromaFactors),
            _mm_srli_epi16(_mm_mullo_epi16(d, chromaFactors), 15));
        const __m128i c = _mm_add_epi16(_mm_add_epi16(product, chromaOffset), d);
        const __m128i bytes = _mm_packus_epi16(_mm_unpacklo_epi16(c, y), _mm_unpackhi_epi16(c, y));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
    }
    return x;
}

bool haveSsse3()
{
    static const bool supported = __builtin_cpu_supports("ssse3");
    return supported;
}

#endif

} // namespace

void ConvertRowToYCbCr(const uint8_t* bgr, uint32_t width, uint8_t* out)
{
    uint32_t done = 0;
#ifdef MV820_HAVE_X86
    if (haveSsse3())
        done = convertSsse3(bgr, width, out);
#endif
    convertScalar(bgr + 3 * done, width - done, out + 2 * done);
}

} // namespace mv820
