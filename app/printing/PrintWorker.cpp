#include "PrintWorker.h"

#include <utility>

PrintWorker::PrintWorker(PrintProgress& progress) : print_(nullptr, &progress) {}

PrintWorker::~PrintWorker()
{
    if (thread_.joinable()) {
        print_.cancel();
        thread_.join();
    }
}

void PrintWorker::start(const QImage& page, const ColourTransform& toPrinter)
{
    thread_ = std::thread([this, page, toPrinter] {
        try {
            outcome_ = print_.run(page, toPrinter);
        } catch (...) {
            error_ = std::current_exception();
        }
        emit finished();
    });
}

LibraryPrintOutcome PrintWorker::wait()
{
    if (thread_.joinable())
        thread_.join();
    if (error_)
        std::rethrow_exception(std::exchange(error_, nullptr));
    return outcome_;
}

QString PrintEndMessage(const LibraryPrintOutcome& outcome, std::uint32_t jobFailure)
{
    const std::uint32_t failure = outcome.firstFailure ? outcome.firstFailure : jobFailure;
    if (!outcome.printerFound)
        return QStringLiteral("找不到打印机");
    if (failure != 0 && !outcome.cancelled)
        return QStringLiteral("出错了：") + QString::number(failure);
    return {};
}
