#pragma once

namespace mv820 {

struct PrinterEntry;

// True on the worker thread of the entry's job (in its progress callback).
bool IsJobThread(const PrinterEntry& entry);
// Stops the job's reports; one in progress ends first.
void SilenceJob(PrinterEntry& entry);

// Stops the job's reports, waits for its worker, closes the device and frees
// the transfer buffer. Not to be called on the job's own thread.
void ClosePrinter(PrinterEntry& entry);

} // namespace mv820
