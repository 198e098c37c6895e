#include "PrinterReasons.h"

#include "PrinterLibrary.h"
#include "PrinterWords.h"

#include <array>
#include <mutex>
#include <set>

namespace {

// Printer errors with a standard reason, by detailed code; any other printer
// error is 'other'.
struct NamedError {
    uint32_t detail;
    pappl_preason_t reason;
};
constexpr std::array<NamedError, 1> NamedErrors = {{
    {0x0200B010, PAPPL_PREASON_MEDIA_EMPTY},
}};

// Printers this program stopped, so it resumes only those, not one an
// operator paused.
std::mutex stoppedMutex;
std::set<int> stopped;

} // namespace

PrinterTrouble TroubleFor(uint32_t result, uint32_t detail)
{
    if (result == 0)
        return {};
    if (result == PrinterLibrary::Absent)
        return {PAPPL_PREASON_OFFLINE, PrinterNotFoundWords()};
    switch ((result >> 24) & 0x0F) {
    case 1: // busy or printing: not a trouble
        return {};
    case 2:
        for (const NamedError& named : NamedErrors)
            if (named.detail == detail)
                return {named.reason, PrinterWords(result, detail)};
        return {PAPPL_PREASON_OTHER, PrinterWords(result, detail)};
    case 3:
        return {PAPPL_PREASON_OFFLINE, PrinterWords(result, detail)};
    default:
        return {PAPPL_PREASON_OTHER, PrinterWords(result, detail)};
    }
}

void ShowTrouble(pappl_printer_t* printer, const PrinterTrouble& trouble)
{
    papplPrinterSetReasons(printer, trouble.reasons, OwnReasons & ~trouble.reasons);
    std::lock_guard lock(stoppedMutex);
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

void KeepOperatorsPause(pappl_printer_t* printer)
{
    std::lock_guard lock(stoppedMutex);
    stopped.erase(papplPrinterGetID(printer));
}
