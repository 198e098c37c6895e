#include "PrintThroughLibrary.h"

#include "LibraryPrint.h"
#include "Messages.h"
#include "PrintProgress.h"
#include "PrintProgressDialog.h"
#include "PrintWorker.h"
#include "PrinterWords.h"
#include "WaitCursor.h"

#include <QPushButton>
#include <QTimer>

namespace {

// The return code of a busy printer.
constexpr std::uint32_t BusyCode = 0x21010300;
// How long the dialog tells a printed page before it closes.
constexpr int PrintedShownMs = 1500;

const QString Printed = QStringLiteral("已打印");

// The operator reads every step, so the hourglass stays while it runs.
LibraryPrintEnd PrintWithSteps(const QImage& page, const ColourTransform& toPrinter, int copies)
{
    const WaitCursor wait;
    LibraryPrint print([](const QString& text) { ShowMessage(text); });
    print.setCopies(copies);
    const LibraryPrintOutcome outcome = print.run(page, toPrinter);
    PrintProgress told;
    told.finish(EndOf(outcome), outcome.firstFailure, outcome.failureDetail);
    return {outcome.printedPage, told.end() == PrintEnd::Printed ? Printed : told.endMessage()};
}

// The dialog waits for the operator's Cancel: no hourglass over it.
LibraryPrintEnd PrintWithProgress(const QImage& page, const ColourTransform& toPrinter, int copies,
                                  QWidget* parent)
{
    PrintProgress progress;
    PrintWorker worker(progress);
    PrintProgressDialog dialog(progress, [&worker] { worker.cancel(); }, parent);
    QObject::connect(&progress, &PrintProgress::ended, &dialog, [&dialog, &progress] {
        if (progress.end() != PrintEnd::Printed) {
            dialog.done(QDialog::Accepted);
            return;
        }
        dialog.BtCancel->setEnabled(false);
        QTimer::singleShot(PrintedShownMs, &dialog, [&dialog] { dialog.done(QDialog::Accepted); });
    });
    worker.start(page, toPrinter, copies);
    dialog.exec();
    const QImage printed = worker.printedPage();
    const QString message = progress.endMessage();
    if (!message.isEmpty())
        ShowMessage(message);
    return {printed, message.isEmpty() ? Printed : message};
}

} // namespace

LibraryPrintEnd PrintThroughLibrary(const QImage& page, const ColourTransform& toPrinter, bool showSteps,
                                    QWidget* parent, int copies)
{
    if (PrintWorker::printerBusy()) {
        const QString busy = QString::fromStdString(PrinterWordsOnly(BusyCode));
        ShowMessage(busy);
        return {{}, busy};
    }
    return showSteps ? PrintWithSteps(page, toPrinter, copies) : PrintWithProgress(page, toPrinter, copies, parent);
}
