#include "PrintThroughLibrary.h"

#include "LibraryPrint.h"
#include "Messages.h"
#include "PrintProgress.h"
#include "PrintProgressDialog.h"
#include "PrintWorker.h"

namespace {

QImage PrintWithSteps(const QImage& page)
{
    LibraryPrint print([](const QString& text) { ShowMessage(text); }, nullptr);
    return print.run(page).printedPage;
}

QImage PrintWithProgress(const QImage& page, QWidget* parent)
{
    PrintProgress progress;
    PrintWorker worker(progress);
    PrintProgressDialog dialog(progress, [&worker] { worker.cancel(); }, parent);
    QObject::connect(&worker, &PrintWorker::finished, &dialog,
                     [&dialog] { dialog.done(QDialog::Accepted); });
    worker.start(page);
    dialog.exec();
    const LibraryPrintOutcome outcome = worker.wait();
    if (const QString message = PrintEndMessage(outcome, progress.failure()); !message.isEmpty())
        ShowMessage(message);
    return outcome.printedPage;
}

} // namespace

QImage PrintThroughLibrary(const QImage& page, bool showSteps, QWidget* parent)
{
    return showSteps ? PrintWithSteps(page) : PrintWithProgress(page, parent);
}
