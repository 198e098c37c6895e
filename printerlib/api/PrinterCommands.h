#pragma once

#include "TASCSI.h"

#include <cstdint>

namespace mv820 {

struct PrinterEntry;

constexpr uint32_t CommandTimeoutMs = 1000;
constexpr uint32_t WriteTimeoutMs = 10000;

// A zeroed command record with the time-out set.
inline CommandRecord NewCommandRecord(uint32_t timeoutMs = CommandTimeoutMs)
{
    CommandRecord record{};
    record.timeoutMs = timeoutMs;
    return record;
}

// PRINT; 0 when the printer has taken it, else the recorded return code (a
// refusal in the reply's sense bytes as the printer's condition or error).
uint32_t StartPrinting(PrinterEntry& entry);
// PRINT CANCEL; returns the command layer's result.
uint32_t SendPrintCancel(const PrinterEntry& entry);

} // namespace mv820
