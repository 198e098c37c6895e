#include "PrinterWatch.h"

#include "DeviceScheme.h"
#include "Mv820Driver.h"
#include "PrinterLibrary.h"
#include "PrinterReasons.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto Interval = 2s;

std::string PlainName(const std::string& serial)
{
    std::string name = "MV-820-";
    for (const char c : serial)
        name += std::isalnum((unsigned char)c) ? c : '_';
    return name;
}

void AddPrinter(pappl_system_t* system, const FoundPrinter& found)
{
    const std::string uri = DeviceUri(found.serial);
    const std::string id = DeviceId(found.vendor, found.product, found.serial);
    pappl_printer_t* printer = papplPrinterCreate(system, 0, "MV-820", DriverName, id.c_str(), uri.c_str());
    if (!printer)
        printer = papplPrinterCreate(system, 0, PlainName(found.serial).c_str(), DriverName, id.c_str(), uri.c_str());
    // A printer added again after a delete takes the default's place, so
    // ipp://HOST/ipp/print keeps working.
    const int defaultId = papplSystemGetDefaultPrinterID(system);
    if (printer && (defaultId == 0 || !papplSystemFindPrinter(system, nullptr, defaultId, nullptr)))
        papplSystemSetDefaultPrinterID(system, papplPrinterGetID(printer));
}

struct Round {
    std::vector<FoundPrinter> found;
    std::vector<int> idle; // printer ids: a printer may be deleted meanwhile
};

// Serials marked offline for being unplugged; touched by the watch thread only.
std::set<std::string>& Absent()
{
    static std::set<std::string> absent;
    return absent;
}

void MarkPresence(pappl_printer_t* printer, void* data)
{
    const auto serial = SerialOf(papplPrinterGetDeviceURI(printer));
    if (!serial)
        return;
    auto& round = *static_cast<Round*>(data);
    const bool listed = std::any_of(round.found.begin(), round.found.end(),
                                    [&](const FoundPrinter& p) { return p.serial == *serial; });
    if (!listed && Absent().insert(*serial).second) {
        ShowTrouble(printer, TroubleFor(PrinterLibrary::Absent, 0));
        papplLogPrinter(printer, PAPPL_LOGLEVEL_WARN, "The printer is not connected.");
    } else if (listed && Absent().erase(*serial)) {
        ShowTrouble(printer, {});
        papplLogPrinter(printer, PAPPL_LOGLEVEL_INFO, "The printer is connected again.");
    }
    if (listed && papplPrinterGetState(printer) != IPP_PSTATE_PROCESSING)
        round.idle.push_back(papplPrinterGetID(printer));
}

// A job's own outcome decides the reasons while it runs.
void ShowCondition(pappl_printer_t* printer)
{
    const auto serial = SerialOf(papplPrinterGetDeviceURI(printer));
    if (!serial)
        return;
    const auto condition = PrinterLibrary::instance().condition(*serial);
    if (condition && papplPrinterGetState(printer) != IPP_PSTATE_PROCESSING)
        ShowTrouble(printer, TroubleFor(condition->result, condition->detail));
}

} // namespace

PrinterWatch::PrinterWatch(pappl_system_t* system) : system_(system), thread_([this] { run(); }) {}

PrinterWatch::~PrinterWatch()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

// The server has looked once at start; the next round comes after a pause.
void PrinterWatch::run()
{
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, Interval, [this] { return stopping_; })) {
        lock.unlock();
        Look(system_);
        lock.lock();
    }
}

void PrinterWatch::Look(pappl_system_t* system, bool conditions)
{
    auto found = PrinterLibrary::instance().enumerate();
    if (!found) // a job holds a printer open; next time
        return;
    for (const FoundPrinter& printer : *found)
        if (!papplSystemFindPrinter(system, nullptr, 0, DeviceUri(printer.serial).c_str()))
            AddPrinter(system, printer);
    Round round{std::move(*found), {}};
    papplSystemIteratePrinters(system, MarkPresence, &round);
    for (const int id : conditions ? round.idle : std::vector<int>{})
        if (pappl_printer_t* printer = papplSystemFindPrinter(system, nullptr, id, nullptr))
            ShowCondition(printer);
}
