#pragma once

#include "PrinterEntry.h"

#include <memory>
#include <mutex>
#include <vector>

namespace mv820 {

// The printers of the last enumeration.
class PrinterTable {
public:
    // The first entry with this handle, or null.
    PrinterEntry* find(uint32_t handle) const;
    size_t openCount() const;
    std::vector<PrinterEntry*> openEntries() const;
    // Replaces the table with one closed entry per handle; false when out of memory.
    bool rebuild(const uint32_t* handles, uint32_t count);
    void clear() { entries_.clear(); }

private:
    std::vector<std::unique_ptr<PrinterEntry>> entries_;
};

struct Library {
    bool initialized = false;
    std::mutex apiLock; // held by enumeration
    PrinterTable printers;
};

Library& TheLibrary();

} // namespace mv820
