#pragma once

namespace mv820 {

struct PrinterEntry;

enum class JobKind { Send, SendAndPrint };

// The body of a job's worker thread: sends the entry's image, for
// SendAndPrint then prints and watches the printer, and frees the job slot.
void RunJob(PrinterEntry& entry, JobKind kind);

} // namespace mv820
