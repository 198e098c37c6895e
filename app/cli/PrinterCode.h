#pragma once

#include <QString>

#include <cstdint>

// What a return code of the photo printer library means, in a few words,
// by its class as the library's header documents them.
[[nodiscard]] QString PrinterCodeMeaning(std::uint32_t code);
