#pragma once

#include "ErrorCodes.h"
#include "PrinterTable.h"
#include "RecordError.h"

namespace mv820 {

inline uint32_t Fail(PrinterEntry* entry, uint32_t detailedCode)
{
    return RecordError(entry, ErrorSource::Library, detailedCode);
}

inline uint32_t FailCommand(PrinterEntry* entry, uint32_t commandResult)
{
    return RecordError(entry, ErrorSource::CommandLayer, commandResult);
}

// Runs `body` on the printer with this handle; an unknown handle is recorded
// without an entry.
template <class Body>
uint32_t WithPrinter(uint32_t handle, Body&& body)
{
    PrinterEntry* entry = TheLibrary().printers.find(handle);
    return entry ? body(*entry) : Fail(nullptr, code::UnknownPrinter);
}

// As WithPrinter, for functions that need the printer open.
template <class Body>
uint32_t WithOpenPrinter(uint32_t handle, Body&& body)
{
    return WithPrinter(handle, [&](PrinterEntry& entry) {
        return entry.open ? body(entry) : Fail(&entry, code::NotOpen);
    });
}

} // namespace mv820
