#include "PrintThroughLibrary.h"

#include "LibraryPrint.h"
#include "Messages.h"
#include "PrintProgress.h"
#include "PrintProgressDialog.h"
#include "PrintWorker.h"

namespace {

QImage PrintWithSteps(const QImage& page, const ColourTransform& toPrinter)
{
    LibraryPrint print([](const QString& text) { ShowMessage(text); }, nullptr);
    return print.run(page, toPrinter).printedPage;
}

QImage PrintWithProgress(const QImage& page, const ColourTransform& toPrinter, QWidget* parent)
{
    PrintProgress progress;
    PrintWorker worker(progress);
    PrintProgressDialog dialog(progress, [&worker] { worker.cancel(); }, parent);
    QObject::connect(&worker, &PrintWorker::finished, &dialog,
                     [&dialog] { dialog.done(QDialog::Accepted); });
    worker.start(page, toPrinter);
    dialog.exec();
    const LibraryPrintOutcome outcome = worker.wait();
    if (const QString message = PrintEndMessage(outcome, progress.failure()); !message.isEmpty())
        ShowMessage(message);
    return outcome.printedPage;
}

} // namespace

QImage PrintThroughLibrary(const QImage& page, const ColourTransform& toPrinter, bool showSteps, QWidget* parent)
{
    return showSteps ? PrintWithSteps(page, toPrinter) : PrintWithProgress(page, toPrinter, parent);
}
