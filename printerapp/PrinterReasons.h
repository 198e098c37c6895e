#pragma once

#include <pappl/pappl.h>

#include <cstdint>
#include <string>

// What the printer's state reasons say about one answer of the library.
struct PrinterTrouble {
    pappl_preason_t reasons = PAPPL_PREASON_NONE;
    std::string message; // for the job and the log; empty when all is well
};

// The reasons this program sets and clears; PAPPL keeps the others.
constexpr pappl_preason_t OwnReasons = PAPPL_PREASON_MEDIA_EMPTY | PAPPL_PREASON_MEDIA_JAM |
                                       PAPPL_PREASON_MARKER_SUPPLY_EMPTY | PAPPL_PREASON_OFFLINE |
                                       PAPPL_PREASON_OTHER;

// `result` is a library return code (or PrinterLibrary::Absent); `detail` is
// TA_GetLastError's detailed code for it.
[[nodiscard]] PrinterTrouble TroubleFor(uint32_t result, uint32_t detail);

// Replaces this program's reasons on `printer` with `trouble`'s; a printer in
// trouble is stopped (its queue waits) and started again once it is well.
void ShowTrouble(pappl_printer_t* printer, const PrinterTrouble& trouble);

// An operator pauses `printer`: it stays paused when its trouble clears, also
// where this program had stopped it for that trouble first.
void KeepOperatorsPause(pappl_printer_t* printer);
