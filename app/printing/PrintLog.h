#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// One print as the day's list shows it.
struct PrintRecord {
    QDateTime time;
    QString templateName;
    int copies = 1;
    QString outcome; // "已打印", or the words of how it failed
    friend bool operator==(const PrintRecord&, const PrintRecord&) = default;
};

// What was read of a day's log; `problem` says, in the operator's words, what
// could not be read (the file itself is left as it is).
struct PrintDay {
    std::vector<PrintRecord> records;
    QString problem;
};

// The prints of each day, a file a day in `folder` (one JSON object a line),
// kept per user. A line is appended in one write, so a kill leaves no half
// line; a line that cannot be read is skipped and told, never removed.
class PrintLog {
public:
    // Larger day files are not read: no day of prints comes near it.
    static constexpr qint64 MaxDayBytes = 4 * 1024 * 1024;

    explicit PrintLog(QString folder) : folder_(std::move(folder)) {}

    [[nodiscard]] QString pathFor(const QDate& day) const;
    // Throws std::runtime_error with the file's name and the reason.
    void append(const PrintRecord& record) const;
    [[nodiscard]] PrintDay day(const QDate& day) const;

private:
    QString folder_;
};
