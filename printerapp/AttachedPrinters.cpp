/*
 * Keeps the PAPPL system's printers in step with the devices the library lists. Each run first
 * adds printers for device URIs the system does not know, then visits the printers to compare
 * their serials with the same list. The set of absent serials carries over between runs, so state
 * and log change only when a device goes or returns.
 */
#include "AttachedPrinters.h"

#include "DeviceScheme.h"
#include "Mv820Driver.h"
#include "PrinterLibrary.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// Serials this code marked offline, so it clears only its own mark.
std::mutex absentMutex;
std::set<std::string> absent;

std::string PlainName(const std::string& serial)
{
    std::string name = "MV-820-";
    // The cast matters because isalnum() is undefined for negative values. "AB/12" becomes
    // "MV-820-AB_12".
    for (const char c : serial)
        name += std::isalnum((unsigned char)c) ? c : '_';
    return name;
}

void AddPrinter(pappl_system_t* system, const FoundPrinter& found)
{
    const std::string uri = DeviceUri(found.serial);
    const std::string id = DeviceId(found.vendor, found.product, found.serial);
    pappl_printer_t* printer = papplPrinterCreate(system, 0, "MV-820", DriverName, id.c_str(), uri.c_str());
    // The short name can fail, for instance when another printer has it, so the second try adds
    // the serial. If both fail, the next run tries again, as the URI is still unknown.
    if (!printer)
        printer = papplPrinterCreate(system, 0, PlainName(found.serial).c_str(), DriverName, id.c_str(), uri.c_str());
    if (printer && papplSystemGetDefaultPrinterID(system) == 0)
        papplSystemSetDefaultPrinterID(system, papplPrinterGetID(printer));
}

void MarkPresence(pappl_printer_t* printer, void* data)
{
    // Printers with a URI of another scheme give no serial and are left alone.
    const auto serial = SerialOf(papplPrinterGetDeviceURI(printer));
    if (!serial)
        return;
    const auto& found = *static_cast<const std::vector<FoundPrinter>*>(data);
    const bool listed = std::any_of(found.begin(), found.end(),
                                    [&](const FoundPrinter& p) { return p.serial == *serial; });
    std::lock_guard lock(absentMutex);
    // insert() and erase() report whether the set changed, which limits each branch to the moment
    // of transition.
    if (!listed && absent.insert(*serial).second) {
        papplPrinterSetReasons(printer, PAPPL_PREASON_OFFLINE, PAPPL_PREASON_NONE);
        papplLogPrinter(printer, PAPPL_LOGLEVEL_WARN, "The printer is not connected.");
    } else if (listed && absent.erase(*serial)) {
        papplPrinterSetReasons(printer, PAPPL_PREASON_NONE, PAPPL_PREASON_OFFLINE);
        papplLogPrinter(printer, PAPPL_LOGLEVEL_INFO, "The printer is connected again.");
    }
}

} // namespace

bool AttachPrinters(pappl_system_t* system, void*)
{
    auto found = PrinterLibrary::instance().enumerate();
    // Returning true keeps the timer running.
    if (!found) // a job holds a printer open; next time
        return true;
    for (const FoundPrinter& printer : *found)
        if (!papplSystemFindPrinter(system, nullptr, 0, DeviceUri(printer.serial).c_str()))
            AddPrinter(system, printer);
    papplSystemIteratePrinters(system, MarkPresence, &*found);
    return true;
}
