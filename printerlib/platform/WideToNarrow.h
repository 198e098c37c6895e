#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// UTF-16 text (up to its terminator or `units`) as UTF-8 of at most
// `maxBytes` bytes, never splitting a character. Lone surrogates become U+FFFD.
std::string wideToNarrow(const uint16_t* text, size_t units, size_t maxBytes);
