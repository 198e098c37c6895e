/*
 * Turns library and command codes into the code a caller gets back, keeping the detailed one. Both
 * stores are atomic, so threads can record errors without a lock.
 */
#include "RecordError.h"

#include "ErrorMap.h"
#include "PrinterEntry.h"

#include <atomic>

namespace mv820 {

namespace {
std::atomic<uint32_t> globalLastError{0};
}

uint32_t RecordError(PrinterEntry* entry, ErrorSource source, uint32_t code)
{
    if (code == 0)
        return 0;
    const MappedError error =
        source == ErrorSource::Library ? MapDetailedCode(code) : MapCommandCode(code);
    globalLastError = error.detailed;
    if (entry)
        entry->lastError = error.detailed;
    return error.returned;
}

uint32_t GlobalLastError() { return globalLastError; }

} // namespace mv820
