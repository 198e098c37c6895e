// Starting and ending the library, enumerating and opening printers, last errors.

#include "MV820API.h"
#include "PrintJob.h"
#include "PrinterPrologue.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

using namespace mv820;

namespace {

constexpr uint32_t MaxOpenPrinters = 64;
constexpr uint32_t MaxIdleSeconds = 0xFFFF;

// A process may end with a job still running: the job goes on in the
// library's state, which is never freed, but reports no more into a program
// whose objects are being destroyed.
void silenceJobsAtExit()
{
    // Only open printers are visited.
    for (PrinterEntry* entry : TheLibrary().printers.openEntries())
        SilenceJob(*entry);
}

} // namespace

extern "C" MV820_EXPORT uint32_t TA_Init(void)
{
    Library& library = TheLibrary();
    if (library.initialized)
        return 0;
    if (uint32_t result = TASCSI_Init())
        return FailCommand(nullptr, result);
    // A static initializer runs once per process, so repeated start and finish cycles register a
    // single handler.
    static const bool silencedAtExit = std::atexit(silenceJobsAtExit) == 0;
    (void)silencedAtExit;
    // Set only after the command layer has started, so a failed call can be tried again.
    library.initialized = true;
    return 0;
}

// Printers still open are closed first, so no job outlives the table. From a
// progress callback that would wait for its own thread, so it refuses.
extern "C" MV820_EXPORT uint32_t TA_Finish(void)
{
    Library& library = TheLibrary();
    if (!library.initialized)
        return 0;
    const std::vector<PrinterEntry*> open = library.printers.openEntries();
    // All open printers are checked before the first is closed, so a refusal leaves every one of
    // them open.
    const auto current = std::find_if(open.begin(), open.end(),
                                      [](const PrinterEntry* entry) { return IsJobThread(*entry); });
    if (current != open.end())
        return Fail(*current, code::JobRunning);
    // Closing comes before clearing the table, as the entries are still used here, and before the
    // command layer ends.
    for (PrinterEntry* entry : open)
        ClosePrinter(*entry);
    library.printers.clear();
    TASCSI_Finish();
    library.initialized = false;
    return 0;
}

extern "C" MV820_EXPORT uint32_t TA_EnumPrinter(uint32_t selector, uint32_t /*reserved1*/,
                                                uint32_t /*reserved2*/, uint32_t* count,
                                                uint32_t* handles)
{
    Library& library = TheLibrary();
    if (!library.initialized)
        return Fail(nullptr, code::NotInitialized);
    // Only the low byte of the selector is checked, 0 to 6; the whole value is passed on.
    if ((selector & 0xFF) > 6 || !count || !handles)
        return Fail(nullptr, code::BadArgument);

    // Taken before the open count is read and held until the table is rebuilt.
    std::lock_guard lock(library.apiLock);
    if (library.printers.openCount() > 0)
        return Fail(nullptr, code::PrinterOpen);
    // Handles from an earlier enumeration are dropped here, even when the new one then fails.
    library.printers.clear();
    // The command layer works on a copy, so the caller's count changes only on success.
    uint32_t found = *count;
    if (uint32_t result = TASCSI_EnumPrinter(MV820_USB_VENDOR_ID, MV820_USB_PRODUCT_ID, selector,
                                             0, 0, &found, handles))
        return FailCommand(nullptr, result);
    if (!library.printers.rebuild(handles, found))
        return Fail(nullptr, code::OutOfMemory);
    *count = found;
    return 0;
}

extern "C" MV820_EXPORT uint32_t TA_GetPrinterInfo(uint32_t printer, PrinterInfo* info)
{
    return WithPrinter(printer, [&](PrinterEntry& entry) {
        // Checked inside WithPrinter so that the error is recorded for this printer and not
        // globally.
        if (!info)
            return Fail(&entry, code::BadArgument);
        return FailCommand(&entry, TASCSI_GetPrinterInfo(printer, info));
    });
}

extern "C" MV820_EXPORT uint32_t TA_OpenPrinter(uint32_t printer, uint32_t idleSeconds)
{
    return WithPrinter(printer, [&](PrinterEntry& entry) {
        if (entry.open)
            return Fail(&entry, code::AlreadyOpen);
        // With 64 printers open, the next is refused.
        if (TheLibrary().printers.openCount() >= MaxOpenPrinters)
            return Fail(&entry, code::TooManyOpen);
        if (idleSeconds > MaxIdleSeconds)
            return Fail(&entry, code::BadArgument);
        // Allocated before the device is opened, so running out of memory leaves no open device to
        // undo; if opening fails, the buffer frees itself.
        std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[TransferBufferBytes]);
        if (!buffer)
            return Fail(&entry, code::OutOfMemory);
        if (uint32_t result = TASCSI_OpenPrinter(printer, idleSeconds))
            return FailCommand(&entry, result);
        // The entry is touched only after the device has opened. Settings, auto setup and image
        // start afresh, so nothing carries over from an earlier opening.
        entry.open = true;
        entry.settings = {};
        entry.autoSetup = {};
        entry.autoSetupMode = 0;
        entry.transferBuffer = std::move(buffer);
        entry.image = nullptr;
        return 0u;
    });
}

extern "C" MV820_EXPORT uint32_t TA_GetLastError(uint32_t printer)
{
    // Handle 0 asks for the error that belongs to no printer.
    if (printer == 0)
        return GlobalLastError();
    const PrinterEntry* entry = TheLibrary().printers.find(printer);
    // An unknown handle yields its own code as the answer, without recording it.
    return entry ? entry->lastError.load() : code::UnknownPrinter;
}
