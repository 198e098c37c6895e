/*
 * Turns UTF-16 into UTF-8 one character at a time, joining surrogate pairs first and stopping
 * before the character that would exceed the byte limit.
 */
#include "WideToNarrow.h"

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Two-byte example: 0xE9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
std::string utf8(char32_t c)
{
    std::string bytes;
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | (c >> 6));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (c >> 18));
        bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

} // namespace

std::string wideToNarrow(const uint16_t* text, size_t units, size_t maxBytes)
{
    std::string narrow;
    for (size_t i = 0; i < units && text[i] != 0; ++i) {
        char32_t c = text[i];
        if (isHighSurrogate(c) && i + 1 < units && isLowSurrogate(text[i + 1])) {
            // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra increment below skips the low half, which would otherwise be read again as
            // a lone surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            c = replacementCharacter;
        }
        const std::string bytes = utf8(c);
        // Ends the text here instead of trying shorter characters further on, so the result is a
        // prefix of the whole conversion.
        if (narrow.size() + bytes.size() > maxBytes)
            break;
        narrow += bytes;
    }
    return narrow;
}
