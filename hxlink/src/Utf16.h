#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace hxlink {

// Writes text as UTF-16 into units, at most capacity units including the
// terminating zero, never splitting a surrogate pair. Malformed UTF-8 becomes
// U+FFFD.
void toUtf16(std::string_view text, uint16_t* units, size_t capacity);

// Decodes UTF-16 units into UTF-8; an unpaired surrogate becomes U+FFFD.
[[nodiscard]] std::string fromUtf16(const uint16_t* units, size_t count);

}  // namespace hxlink
