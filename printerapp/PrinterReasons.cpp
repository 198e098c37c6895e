#include "PrinterReasons.h"

#include "PrinterLibrary.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <set>

namespace {

// Printer errors with a standard reason, by detailed code; any other printer
// error is 'other' with its code in the message.
struct NamedError {
    uint32_t detail;
    pappl_preason_t reason;
    const char* text;
};
constexpr std::array<NamedError, 1> NamedErrors = {{
    {0x0200B010, PAPPL_PREASON_MEDIA_EMPTY, "The printer has no paper."},
}};

std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

} // namespace

PrinterTrouble TroubleFor(uint32_t result, uint32_t detail)
{
    if (result == 0)
        return {};
    if (result == PrinterLibrary::Absent)
        return {PAPPL_PREASON_OFFLINE, "The printer is not connected."};
    switch ((result >> 24) & 0x0F) {
    case 1: // busy or printing: not a trouble
        return {};
    case 2:
        for (const NamedError& named : NamedErrors)
            if (named.detail == detail)
                return {named.reason, named.text};
        return {PAPPL_PREASON_OTHER, "Printer error " + Hex(detail) + " (" + Hex(result) + ")."};
    case 3:
        return {PAPPL_PREASON_OFFLINE, "The printer does not answer (" + Hex(result) + ")."};
    default:
        return {PAPPL_PREASON_OTHER, "Printer library error " + Hex(result) + "."};
    }
}

void ShowTrouble(pappl_printer_t* printer, const PrinterTrouble& trouble)
{
    // Printers this program stopped, so it resumes only those, not one an
    // operator paused.
    static std::mutex mutex;
    static std::set<int> stopped;

    papplPrinterSetReasons(printer, trouble.reasons, OwnReasons & ~trouble.reasons);
    std::lock_guard lock(mutex);
    const int id = papplPrinterGetID(printer);
    if (trouble.reasons != PAPPL_PREASON_NONE && !stopped.count(id) &&
        papplPrinterGetState(printer) != IPP_PSTATE_STOPPED) {
        // Queued jobs wait for the printer instead of failing one by one.
        stopped.insert(id);
        papplPrinterPause(printer);
    } else if (trouble.reasons == PAPPL_PREASON_NONE && stopped.erase(id)) {
        papplPrinterResume(printer);
    }
}
