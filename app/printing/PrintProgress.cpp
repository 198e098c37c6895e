#include "PrintProgress.h"

#include "PrinterWords.h"

namespace {

constexpr std::uint8_t Sending = 0xF1;
constexpr std::uint8_t Printing = 0xA0;
// The return code of a busy printer, told when a print of ours still holds it.
constexpr std::uint32_t BusyCode = 0x21010300;

} // namespace

PrintProgress::PrintProgress()
{
    sinceNews_.start();
    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, &PrintProgress::tick);
    clock_.start();
}

void PrintProgress::report(const PrintReport& report)
{
    if (report.code != 0) {
        printerText_ = QString::fromStdString(PrinterWords(report.code));
    } else if (report.condition == Sending) {
        percent_ = report.detail;
        printerText_ = QStringLiteral("正在发送图像：%1%").arg(report.detail);
    } else if (report.condition == Printing) {
        percent_ = 100;
        tookPage_ = true;
        // A printer that goes on after a recoverable error reports no copies.
        printerText_ = report.detail2 != 0 ? QStringLiteral("正在打印...")
                                           : QStringLiteral("打印机等待处理，请检查色带和相纸");
    } else {
        printerText_ = QStringLiteral("打印结束");
    }
    noteNews();
}

void PrintProgress::noteNews()
{
    sinceNews_.restart();
    silent_ = false;
    emit changed();
}

void PrintProgress::tick()
{
    if (end_ != PrintEnd::Running)
        return;
    silent_ = silentSeconds() >= SilentSeconds;
    if (silent_)
        emit changed();
}

int PrintProgress::silentSeconds() const { return int(sinceNews_.elapsed() / 1000); }

void PrintProgress::markCancelling()
{
    cancelling_ = true;
    emit changed();
}

void PrintProgress::finish(PrintEnd end, std::uint32_t code, std::uint32_t detail)
{
    if (end_ != PrintEnd::Running)
        return;
    end_ = end;
    code_ = code;
    detail_ = detail;
    clock_.stop();
    emit changed();
    emit ended();
}

QString PrintProgress::text() const
{
    switch (end_) {
    case PrintEnd::Running:
        break;
    case PrintEnd::Printed:
        return QStringLiteral("已打印 %1 张").arg(copies_);
    default:
        return endMessage();
    }
    if (cancelling_)
        return QStringLiteral("正在取消打印...");
    if (silent_)
        return QStringLiteral("打印机无响应，正在重试…（已等待 %1 秒）").arg(silentSeconds());
    return printerText_;
}

QString PrintProgress::endMessage() const
{
    switch (end_) {
    case PrintEnd::Cancelled:
        return QStringLiteral("已取消");
    case PrintEnd::Failed:
        return code_ ? QString::fromStdString(PrinterWords(code_, detail_)) : QStringLiteral("打印失败");
    case PrintEnd::NoPrinter:
        return QString::fromStdString(PrinterNotFoundWords());
    case PrintEnd::PrinterBusy:
        return QString::fromStdString(code_ ? PrinterWords(code_, detail_) : PrinterWordsOnly(BusyCode));
    case PrintEnd::Running:
    case PrintEnd::Printed:
        break;
    }
    return {};
}
