#include "PrinterNow.h"

#include "MV820API.h"

namespace {

constexpr uint8_t PrintingCondition = 0xA0;

PrinterNow AskFirstPrinter()
{
    uint32_t handles[10] = {};
    uint32_t count = 10;
    if (TA_EnumPrinter(0, 0, 0, &count, handles) != 0 || count < 1)
        return PrinterNow::Unknown;
    // A short idle time: the library lets go of the printer soon after.
    if (TA_OpenPrinter(handles[0], 1) != 0)
        return PrinterNow::Unknown;
    PrinterStatus status{};
    const uint32_t asked = TA_GetPrinterBusyStatus(handles[0], &status);
    (void)TA_ClosePrinter(handles[0]);
    if (asked != 0)
        return PrinterNow::Unknown;
    return status.condition == PrintingCondition ? PrinterNow::Printing : PrinterNow::Idle;
}

} // namespace

PrinterNow AskPrinterNow()
{
    if (TA_Init() != 0)
        return PrinterNow::Unknown;
    const PrinterNow now = AskFirstPrinter();
    (void)TA_Finish();
    return now;
}
