#include "PrintProgress.h"

namespace {

constexpr std::uint8_t Sending = 0xF1;
constexpr std::uint8_t Printing = 0xA0;

QString Hex(std::uint32_t value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

} // namespace

void PrintProgress::report(const PrintReport& report)
{
    if (report.code != 0) {
        if (failure_ == 0)
            failure_ = report.code;
        text_ = QStringLiteral("打印机出错，代码：%1").arg(report.code);
    } else if (report.condition == Sending) {
        percent_ = report.detail;
        text_ = QStringLiteral("正在发送图像：%1%").arg(report.detail);
    } else if (report.condition == Printing) {
        percent_ = 100;
        text_ = report.detail == 0 && report.detail2 == 0
                    ? QStringLiteral("正在打印...")
                    : QStringLiteral("打印机等待处理（状态 %1/%2），请检查色带和相纸")
                          .arg(Hex(report.detail2), Hex(report.detail));
    } else {
        text_ = QStringLiteral("打印结束");
    }
    emit changed();
}

void PrintProgress::markCancelling()
{
    text_ = QStringLiteral("正在取消打印...");
    emit changed();
}
