#pragma once

#include <array>
#include <cstdint>

namespace mv820 {

// One row of the error map: a detailed code, the command-layer result code
// that maps to it (0 for none), and the two middle bytes of its return code.
struct ErrorMapRow {
    uint8_t errorClass;
    uint32_t code; // 24 bits
    uint32_t commandCode;
    uint8_t returnHigh;
    uint8_t returnLow;
};

extern const std::array<ErrorMapRow, 47> ErrorMap;

struct MappedError {
    uint32_t detailed;
    uint32_t returned;
};

// First row whose class and code make `detailed`; unclassified when none.
MappedError MapDetailedCode(uint32_t detailed);
// First row holding the command-layer `result`; unclassified when none.
MappedError MapCommandCode(uint32_t result);

} // namespace mv820
