#pragma once

namespace mv820 {

struct PrinterEntry;

// Stops the job's reports, waits for its worker, closes the device and frees
// the transfer buffer. Not to be called on the job's own thread.
void ClosePrinter(PrinterEntry& entry);

} // namespace mv820
