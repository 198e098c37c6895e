#pragma once

#include "ColourTransform.h"
#include "PrintProgress.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

// How a page's print on the photo printer ended.
struct PagePrintEnd {
    PrintEnd end = PrintEnd::Failed;
    std::uint32_t code = 0; // the return code of a failure
    // How it ended in the operator's words, a failure with what to do and
    // its codes; empty when it printed.
    QString message;
    bool taken = false; // the printer said it prints the page
};

// Prints the page through MV820API in the quiet mode's sequence and waits,
// running an event loop of its own. `onChange` sees each change of the
// progress; Ctrl+C cancels the print (see StopSignals) while `mayCancel`, if
// given, says it still may.
[[nodiscard]] PagePrintEnd PrintPage(const QImage& page, const ColourTransform& toPrinter,
                                     const std::function<void(const PrintProgress&)>& onChange,
                                     const std::function<bool()>& mayCancel = {});

// A print that ignored its cancel still holds the library: it gets a little
// time to end, then the process leaves without it, with `status`.
void AwaitLeftRun(int status);
