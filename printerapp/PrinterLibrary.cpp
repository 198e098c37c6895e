#include "PrinterLibrary.h"

#include "MV820API.h"

namespace {

constexpr uint32_t MaxPrinters = 16;
// An idle session is closed by the library after this long.
constexpr uint32_t IdleSeconds = 60;

std::string Narrow(const uint16_t* text, size_t units)
{
    std::string out;
    for (size_t i = 0; i < units && text[i]; ++i)
        out += text[i] < 0x80 ? char(text[i]) : '?';
    return out;
}

} // namespace

PrinterLibrary& PrinterLibrary::instance()
{
    static PrinterLibrary library;
    return library;
}

uint32_t PrinterLibrary::start()
{
    std::lock_guard lock(mutex_);
    return TA_Init();
}

void PrinterLibrary::stop()
{
    std::lock_guard lock(mutex_);
    TA_Finish();
}

std::vector<FoundPrinter> PrinterLibrary::listLocked()
{
    uint32_t handles[MaxPrinters] = {};
    uint32_t count = MaxPrinters;
    std::vector<FoundPrinter> found;
    if (TA_EnumPrinter(0, 0, 0, &count, handles) != 0)
        return found;
    for (uint32_t i = 0; i < count && i < MaxPrinters; ++i) {
        PrinterInfo info{};
        if (TA_GetPrinterInfo(handles[i], &info) != 0)
            continue;
        found.push_back({handles[i], Narrow(info.deviceString[0], 128), Narrow(info.deviceString[1], 128),
                         Narrow(info.deviceString[3], 128)});
    }
    return found;
}

std::optional<std::vector<FoundPrinter>> PrinterLibrary::enumerate()
{
    std::lock_guard lock(mutex_);
    if (!openSerials_.empty())
        return std::nullopt;
    latest_ = listLocked();
    return latest_;
}

uint32_t PrinterLibrary::openListed(const std::string& serial, uint32_t& handle)
{
    for (const FoundPrinter& printer : latest_) {
        if (printer.serial != serial)
            continue;
        const uint32_t opened = TA_OpenPrinter(printer.handle, IdleSeconds);
        if (opened == 0) {
            handle = printer.handle;
            openSerials_.insert(serial);
            serialOf_[handle] = serial;
        }
        return opened;
    }
    return Absent;
}

uint32_t PrinterLibrary::openLocked(const std::string& serial, uint32_t& handle)
{
    // The last listing's handles stay valid until the next listing, which
    // the library refuses while any printer is open; a printer unplugged or
    // replugged since fails to open and is looked for again.
    const uint32_t opened = openListed(serial, handle);
    if (opened == 0 || !openSerials_.empty())
        return opened;
    latest_ = listLocked();
    return openListed(serial, handle);
}

uint32_t PrinterLibrary::open(const std::string& serial, uint32_t& handle)
{
    std::lock_guard lock(mutex_);
    return openLocked(serial, handle);
}

void PrinterLibrary::close(uint32_t handle)
{
    // Not under the lock: closing waits for the job's end.
    TA_ClosePrinter(handle);
    std::lock_guard lock(mutex_);
    const auto serial = serialOf_.find(handle);
    if (serial == serialOf_.end())
        return;
    openSerials_.erase(openSerials_.find(serial->second));
    serialOf_.erase(serial);
}

std::optional<PrinterLibrary::Condition> PrinterLibrary::condition(const std::string& serial)
{
    std::lock_guard lock(mutex_);
    if (openSerials_.count(serial))
        return std::nullopt;
    uint32_t handle = 0;
    Condition condition;
    condition.result = openLocked(serial, handle);
    condition.detail = TA_GetLastError(0);
    if (condition.result != 0)
        return condition;
    // The busy query sees faults; reading the loaded media sees an empty printer.
    PrinterStatus status{};
    condition.result = TA_GetPrinterBusyStatus(handle, &status);
    if (condition.result == 0 && status.condition == 0 && TA_InitPrintSetting(handle) == 0)
        condition.result = TA_ReceivePrintSetting(handle);
    condition.detail = TA_GetLastError(handle);
    TA_ClosePrinter(handle);
    openSerials_.erase(openSerials_.find(serial));
    serialOf_.erase(handle);
    return condition;
}
