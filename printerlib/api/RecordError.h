#pragma once

#include <cstdint>

namespace mv820 {

struct PrinterEntry;

enum class ErrorSource {
    Library,      // the code is a detailed code
    CommandLayer, // the code is a TASCSI_ result code
};

// Maps `code` through the error map, stores the detailed code as the global
// last error and, given an entry, as the entry's; returns the return code.
// Code 0 records nothing and returns 0.
uint32_t RecordError(PrinterEntry* entry, ErrorSource source, uint32_t code);

uint32_t GlobalLastError();

} // namespace mv820
