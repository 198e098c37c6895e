// Starting and ending the library, the printer table, last errors.

#include "ErrorCodes.h"
#include "MV820API.h"
#include "PrinterTable.h"
#include "RecordError.h"

using namespace mv820;

extern "C" MV820_EXPORT uint32_t TA_GetLastError(uint32_t printer)
{
    if (printer == 0)
        return GlobalLastError();
    const PrinterEntry* entry = TheLibrary().printers.find(printer);
    return entry ? entry->lastError.load() : code::UnknownPrinter;
}
