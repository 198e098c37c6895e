#pragma once

#include <cstdint>
#include <string>

// The operator's words for an answer of the photo printer library: what is
// wrong and what to do, then the codes for the service engineer, e.g.
// "相纸用完：请装入相纸后重试（代码 0x22111100/0x0200B010）". UTF-8.
//
// `result` is a return code of a TA_ function or of a job's report; `detail`
// the detailed code TA_GetLastError gave for it, or 0 when unknown.
[[nodiscard]] std::string PrinterWords(std::uint32_t result, std::uint32_t detail = 0);

// The words without the codes, for a line that shows the codes apart.
[[nodiscard]] std::string PrinterWordsOnly(std::uint32_t result, std::uint32_t detail = 0);

// No printer was found at all.
[[nodiscard]] std::string PrinterNotFoundWords();

// Whether the table knows `result` (with `detail`) by name rather than only
// by its class.
[[nodiscard]] bool PrinterWordsKnow(std::uint32_t result, std::uint32_t detail = 0);
