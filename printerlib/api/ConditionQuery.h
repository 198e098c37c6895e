#pragma once

#include "MV820API.h"

#include <cstdint>

namespace mv820 {

struct PrinterEntry;

// Condition bytes of progress reports beside the busy states below.
constexpr uint8_t SendingCondition = 0xF1;
constexpr uint8_t PrintingCondition = 0xA0;

// The 24-bit status of the sense key and sub-code of a printer reply:
// 0, 0x18000 to 0x18040, 0x19000, 0x1A000, 0xB010 to 0xB080, or 0xFFFF.
uint32_t SenseStatus(uint8_t key, uint8_t subCode);

// The condition byte of a busy state (the low 24 bits of a detailed code):
// 0x80 to 0x84, 0x90, 0xA0; 0 for anything else.
uint8_t BusyCondition(uint32_t state);

// Records a failed TEST UNIT READY or MODE SELECT: a condition or error in
// the reply's sense bytes as its class 1 or 2 code, any other result as the
// command layer's. Returns the return code.
uint32_t RecordSenseFailure(PrinterEntry& entry, uint32_t result, const CommandRecord& record);

// Asks the printer whether it is ready (TEST UNIT READY); fills `status` when
// given. Returns 0 when ready, else the recorded return code.
uint32_t QueryCondition(PrinterEntry& entry, PrinterStatus* status);

} // namespace mv820
