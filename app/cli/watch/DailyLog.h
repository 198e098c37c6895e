#pragma once

#include "SheetOutcome.h"

#include <QDateTime>
#include <QString>

// One CSV file a day in the watched folder, "framewise-watch-YYYY-MM-DD.csv",
// a line per sheet (time, photo, template, outcome, code), so the studio can
// count its prints and bill them. It opens in a spreadsheet as it is: UTF-8
// with a byte-order mark, and no cell starts as a formula.
class DailyLog {
public:
    explicit DailyLog(QString folder) : folder_(std::move(folder)) {}

    [[nodiscard]] QString pathFor(const QDate& day) const;
    // The day's file's size now, 0 when there is none: a restart compares it
    // with the size before a line to tell whether the line was written.
    [[nodiscard]] qint64 bytesOn(const QDate& day) const;
    // Throws std::runtime_error when the line cannot be written.
    void append(const QDateTime& when, const QString& photo, int templateNo, const SheetOutcome& outcome) const;

private:
    QString folder_;
};

// One CSV cell: quoted when it holds a comma, quote or line break; a leading
// =, +, - or @ is kept as text by a leading apostrophe.
[[nodiscard]] QString CsvCell(const QString& text);
