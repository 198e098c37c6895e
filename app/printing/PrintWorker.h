#pragma once

#include "LibraryPrint.h"
#include "PrintProgress.h"

#include <QImage>
#include <QObject>
#include <QTimer>

#include <memory>

class PrintProgress;
struct PrintRun;

// Runs the library's print sequence on a thread of its own and tells
// `progress` how it ended, so the window's thread never waits on the printer.
// A cancel ends the print for the operator within CancelGrace: when the
// sequence has not ended by then (a printer that does not answer holds its
// thread), it is left to end on its own, and until it has, the printer is
// busy for every later print.
class PrintWorker : public QObject {
    Q_OBJECT

public:
    static constexpr int CancelGraceMs = 1500;

    explicit PrintWorker(PrintProgress& progress);
    ~PrintWorker() override;

    // Whether a print left to end on its own still holds the printer.
    [[nodiscard]] static bool printerBusy();

    void start(const QImage& page, const ColourTransform& toPrinter = {}, int copies = 1);
    // Returns at once; the sequence's thread passes the cancel on.
    void cancel();
    // After the end: the page as sent (null if none was, or the print was
    // left running); rethrows what the sequence threw.
    [[nodiscard]] QImage printedPage() const;

private:
    void runEnded();

    PrintProgress& progress_;
    std::shared_ptr<PrintRun> run_;
    QTimer grace_;
};

// The end of a print as the operator is told, from its outcome.
[[nodiscard]] PrintEnd EndOf(const LibraryPrintOutcome& outcome);
