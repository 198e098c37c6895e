#pragma once

#include <QString>

#include <cstdint>

// How one photo's sheet ended.
enum class SheetEnd {
    Printed,
    Saved,
    Failed,      // the photo goes to failed/ with the reason
    Cancelled,   // Ctrl+C: the photo stays for the next start
    PrinterAway, // no printer, or it is busy: the photo stays and is tried again
};

struct SheetOutcome {
    SheetEnd end = SheetEnd::Failed;
    std::uint32_t code = 0; // the printer's return code of a failure, else 0
    QString reason;         // why it failed, or what the printer said
};

// "printed", "saved", "failed", "cancelled" or "waiting": the word the log and
// the terminal use.
[[nodiscard]] QString OutcomeWord(SheetEnd end);
