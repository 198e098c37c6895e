#include "PrintThroughLibrary.h"

#include "LibraryPrint.h"
#include "Messages.h"
#include "PrintProgress.h"
#include "PrintProgressDialog.h"
#include "PrintWorker.h"
#include "WaitCursor.h"

namespace {

const QString PrinterBusy = QStringLiteral("打印机忙，请稍候");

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
        ShowMessage(PrinterBusy);
        return {};
    }
    return showSteps ? PrintWithSteps(page, toPrinter) : PrintWithProgress(page, toPrinter, parent);
}
