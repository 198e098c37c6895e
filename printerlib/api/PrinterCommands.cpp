#include "PrinterCommands.h"

#include "PrinterEntry.h"

namespace mv820 {

uint32_t SendPrint(const PrinterEntry& entry)
{
    CommandRecord record = NewCommandRecord();
    return TASCSI_PrintCmd(entry.device, &record);
}

uint32_t SendPrintCancel(const PrinterEntry& entry)
{
    CommandRecord record = NewCommandRecord();
    return TASCSI_PrintCancelCmd(entry.device, &record);
}

} // namespace mv820
