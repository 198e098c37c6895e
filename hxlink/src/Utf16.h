#pragma once
#include <cstdint>
#include <string_view>

namespace hxlink {

// Writes text as UTF-16 into units, at most capacity units including the
// terminating zero, never splitting a surrogate pair. Malformed UTF-8 becomes
// U+FFFD.
void toUtf16(std::string_view text, uint16_t* units, size_t capacity);

}  // namespace hxlink
