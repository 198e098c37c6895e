#pragma once

#include "ColourTransform.h"
#include "IniFile.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class ImageBlock;
struct GlobalBlock;

// How a print through the photo printer library ended.
struct LibraryPrintOutcome {
    bool printerFound = false;
    bool cancelled = false;
    std::uint32_t firstFailure = 0; // return code of the first failed call or job report
    QImage printedPage;             // the page as sent, 1842 x 1268, in sRGB; null if not sent
    std::uint32_t failureDetail = 0; // TA_GetLastError's detailed code for firstFailure
};

// The print sequence of the photo printer library: start, find the first
// printer, open it, set the paper and image, send the page and print, close,
// finish. TA_Finish ends every run, and the image block outlives
// TA_ClosePrinter, also when an exception interrupts.
//
// With step messages (`steps` set), every call's result is reported through
// `steps` and the sequence goes on whatever it returned. Without, the
// sequence stops at the first failure or a cancel, each step is news for the
// progress model, the job's reports go there too, and the job's last report
// is awaited before the printer is closed; it may then run on a thread of
// its own.
class LibraryPrint {
public:
    using StepSink = std::function<void(const QString&)>;

    explicit LibraryPrint(StepSink steps);

    // Prints the composed page, converted to the printer's colours by `toPrinter`.
    LibraryPrintOutcome run(const QImage& page, const ColourTransform& toPrinter = {});
    // Copies of the page the printer makes, 1 to 99; 1 leaves the printer's
    // settings as it gave them.
    void setCopies(int copies) { copies_ = copies; }
    // From any thread, without waiting: keeps the job from starting, or has
    // the thread of run() cancel it (TA_CancelPrint may wait on the printer).
    void cancel();

private:
    void step(const QString& text) const;
    bool proceed(std::uint32_t result, LibraryPrintOutcome& outcome) const;
    void printOnFirstPrinter(const QImage& page, LibraryPrintOutcome& outcome);
    void sendPage(std::uint32_t printer, const QImage& page, ImageBlock& block,
                  LibraryPrintOutcome& outcome);
    std::uint32_t startJob(std::uint32_t printer, GlobalBlock* image);
    void closePrinter(std::uint32_t printer, LibraryPrintOutcome* outcome);

    StepSink steps_;
    ColourTransform toPrinter_;
    int copies_ = 1;
    bool jobStarted_ = false;
    std::atomic<bool> cancelled_{false};
};

// Whether Main.cf asks for the step messages of the library path:
// [PRINT_ADJUST] ShowPrintSteps missing, or anything but "false".
[[nodiscard]] bool ShowPrintSteps(const LiveIniFile& mainIni);
