/*
 * Converts device strings and query text between UTF-8 and UTF-16. Both directions work on whole
 * code points: toUtf16 takes them from decodeUtf8, while fromUtf16 joins surrogate pairs and hands
 * each point to appendUtf8. Input that cannot be decoded becomes a replacement character, so
 * neither direction reports an error.
 */
#include "Utf16.h"

namespace hxlink {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i] and advances i past it.
char32_t decodeUtf8(std::string_view text, size_t& i)
{
    const auto lead = static_cast<uint8_t>(text[i++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t point = 0;
    // The lowest point that needs this many bytes. It rejects overlong forms: C0 80 decodes to 0,
    // which is below 0x80.
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, point = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, point = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, point = lead & 0x07, smallest = 0x10000;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so it is decoded by itself next: E2 41 gives U+FFFD
        // and then "A".
        if (i >= text.size() || (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80)
            return kReplacement;
        point = point << 6 | (static_cast<uint8_t>(text[i++]) & 0x3F);
    }
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    return (point < smallest || point > 0x10FFFF || surrogate) ? kReplacement : point;
}

void appendUtf8(std::string& out, char32_t point)
{
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | point >> 6);
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | point >> 12);
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | point >> 18);
        out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

bool isHigh(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLow(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string fromUtf16(const uint16_t* units, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        char32_t point = units[i];
        if (isHigh(units[i]) && i + 1 < count && isLow(units[i + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            point = 0x10000 + ((point - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (isHigh(units[i]) || isLow(units[i])) {
            point = kReplacement;
        }
        appendUtf8(out, point);
    }
    return out;
}

void toUtf16(std::string_view text, uint16_t* units, size_t capacity)
{
    if (capacity == 0)
        return;
    size_t used = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t point = decodeUtf8(text, i);
        const size_t needed = point > 0xFFFF ? 2 : 1;
        // One unit is kept for the terminating zero. With capacity 3 and one unit used, a pair
        // would need 1 + 2 > 2, so the text ends before it.
        if (used + needed > capacity - 1)
            break;
        if (needed == 2) {
            units[used++] = static_cast<uint16_t>(0xD800 + ((point - 0x10000) >> 10));
            units[used++] = static_cast<uint16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            units[used++] = static_cast<uint16_t>(point);
        }
    }
    units[used] = 0;
}

}  // namespace hxlink
