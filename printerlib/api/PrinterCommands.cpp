/*
 * Sends PRINT and PRINT CANCEL, each with a fresh record and the default time-out. A failed PRINT
 * is recorded here; SendPrintCancel leaves recording to its caller.
 */
#include "PrinterCommands.h"

#include "ConditionQuery.h"
#include "PrinterEntry.h"

namespace mv820 {

uint32_t StartPrinting(PrinterEntry& entry)
{
    CommandRecord record = NewCommandRecord();
    const uint32_t result = TASCSI_PrintCmd(entry.device, &record);
    return result == 0 ? 0 : RecordSenseFailure(entry, result, record);
}

uint32_t SendPrintCancel(const PrinterEntry& entry)
{
    CommandRecord record = NewCommandRecord();
    return TASCSI_PrintCancelCmd(entry.device, &record);
}

} // namespace mv820
