/*
 * Holds the process-wide table of printers, searched by handle and replaced as a whole by rebuild.
 * The table owns its entries, while find and openEntries hand out plain pointers that clear or
 * rebuild leaves dangling.
 */
#include "PrinterTable.h"

#include <algorithm>
#include <new>

namespace mv820 {

PrinterEntry* PrinterTable::find(uint32_t handle) const
{
    for (const auto& entry : entries_)
        if (entry->device == handle)
            return entry.get();
    return nullptr;
}

size_t PrinterTable::openCount() const
{
    return size_t(std::count_if(entries_.begin(), entries_.end(),
                                [](const auto& entry) { return entry->open; }));
}

std::vector<PrinterEntry*> PrinterTable::openEntries() const
{
    std::vector<PrinterEntry*> open;
    for (const auto& entry : entries_)
        if (entry->open)
            open.push_back(entry.get());
    return open;
}

bool PrinterTable::rebuild(const uint32_t* handles, uint32_t count)
{
    // The old entries go first, so running out of memory leaves an empty table, not the previous
    // one.
    entries_.clear();
    try {
        std::vector<std::unique_ptr<PrinterEntry>> entries;
        entries.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            entries.push_back(std::make_unique<PrinterEntry>(handles[i]));
        // Moves only the owning pointers; the entries stay at their addresses.
        entries_ = std::move(entries);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Never destroyed: a job still running at exit goes on using it.
Library& TheLibrary()
{
    static Library& library = *new Library;
    return library;
}

} // namespace mv820
