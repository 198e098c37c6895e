#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

// One progress report of a print job, as the library's callback gives it.
struct PrintReport {
    std::uint8_t condition = 0; // 0xF1 sending, 0xA0 printing, 0 ended
    std::uint16_t detail = 0;   // the percentage sent while sending
    std::uint16_t detail2 = 0;  // while printing: the copies, 0 when the printer waits
    std::uint32_t code = 0;     // non-zero: the return code of a failure
};

// How a print ended, as the operator is told.
enum class PrintEnd { Running, Printed, Cancelled, Failed, NoPrinter, PrinterBusy };

// What the progress dialog shows of a running print: fed with the job's
// reports and the sequence's news on the user-interface thread. When no news
// has come for a while, it says that the printer is silent and for how long,
// until the printer answers again.
class PrintProgress : public QObject {
    Q_OBJECT

public:
    // Silence from which the printer is said not to answer.
    static constexpr int SilentSeconds = 5;

    PrintProgress();

    void report(const PrintReport& report);
    // The sequence went a step further.
    void noteNews();
    void markCancelling();
    // The copies asked for, told once the page is printed.
    void setCopies(int copies) { copies_ = copies; }
    // The print has ended; `code` is the failure's return code, `detail`
    // TA_GetLastError's detailed code for it.
    void finish(PrintEnd end, std::uint32_t code = 0, std::uint32_t detail = 0);

    [[nodiscard]] QString text() const;
    [[nodiscard]] int percent() const { return percent_; }
    [[nodiscard]] PrintEnd end() const { return end_; }
    // The failure's return code once it ended Failed; else 0.
    [[nodiscard]] std::uint32_t code() const { return code_; }
    // The message that tells how the print ended, a failure in the printer
    // words with its codes; empty while it runs and when it printed.
    [[nodiscard]] QString endMessage() const;
    // Whether the printer said it prints the page: from then on the page is
    // the printer's, whatever happens to the link.
    [[nodiscard]] bool printerTookPage() const { return tookPage_; }
    // Seconds since the last news.
    [[nodiscard]] int silentSeconds() const;

signals:
    void changed();
    void ended();

private:
    void tick();

    QString printerText_ = QStringLiteral("正在准备打印...");
    int percent_ = 0;
    int copies_ = 1;
    bool cancelling_ = false;
    bool silent_ = false;
    bool tookPage_ = false;
    PrintEnd end_ = PrintEnd::Running;
    std::uint32_t code_ = 0;
    std::uint32_t detail_ = 0;
    QElapsedTimer sinceNews_;
    QTimer clock_;
};
