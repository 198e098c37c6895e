#include "PrintThroughLibrary.h"

#include "LibraryPrint.h"
#include "Messages.h"
#include "PrintProgress.h"
#include "PrintProgressDialog.h"
#include "PrintWorker.h"
#include "PrinterWords.h"
#include "WaitCursor.h"

namespace {

// The return code of a busy printer.
constexpr std::uint32_t BusyCode = 0x21010300;

// The operator reads every step, so the hourglass stays while it runs.
QImage PrintWithSteps(const QImage& page, const ColourTransform& toPrinter)
{
    const WaitCursor wait;
    LibraryPrint print([](const QString& text) { ShowMessage(text); });
    return print.run(page, toPrinter).printedPage;
}

// The dialog waits for the operator's Cancel: no hourglass over it.
QImage PrintWithProgress(const QImage& page, const ColourTransform& toPrinter, QWidget* parent)
{
    PrintProgress progress;
    PrintWorker worker(progress);
    PrintProgressDialog dialog(progress, [&worker] { worker.cancel(); }, parent);
    QObject::connect(&progress, &PrintProgress::ended, &dialog,
                     [&dialog] { dialog.done(QDialog::Accepted); });
    worker.start(page, toPrinter);
    dialog.exec();
    const QImage printed = worker.printedPage();
    if (const QString message = progress.endMessage(); !message.isEmpty())
        ShowMessage(message);
    return printed;
}

} // namespace

QImage PrintThroughLibrary(const QImage& page, const ColourTransform& toPrinter, bool showSteps,
                           QWidget* parent)
{
    if (PrintWorker::printerBusy()) {
        ShowMessage(QString::fromStdString(PrinterWordsOnly(BusyCode)));
        return {};
    }
    return showSteps ? PrintWithSteps(page, toPrinter) : PrintWithProgress(page, toPrinter, parent);
}
