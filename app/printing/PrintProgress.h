#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

// One progress report of a print job, as the library's callback gives it.
struct PrintReport {
    std::uint8_t condition = 0; // 0xF1 sending, 0xA0 printing, 0 ended
    std::uint16_t detail = 0;   // the percentage sent while sending
    std::uint16_t detail2 = 0;
    std::uint32_t code = 0;     // non-zero: the return code of a failure
};

// What the progress dialog shows of a running print: fed with the job's
// reports on the user-interface thread.
class PrintProgress : public QObject {
    Q_OBJECT

public:
    void report(const PrintReport& report);
    void markCancelling();

    [[nodiscard]] const QString& text() const { return text_; }
    [[nodiscard]] int percent() const { return percent_; }
    // The return code of the job's first failure, 0 when none.
    [[nodiscard]] std::uint32_t failure() const { return failure_; }

signals:
    void changed();

private:
    QString text_ = QStringLiteral("正在准备打印...");
    int percent_ = 0;
    std::uint32_t failure_ = 0;
};
