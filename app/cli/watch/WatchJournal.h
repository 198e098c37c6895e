#pragma once

#include "SheetOutcome.h"

#include <QString>

#include <optional>
#include <stdexcept>

// How far the photo in hand has gone. Each step is written down before the
// next one starts, so a restart after a kill knows where to go on.
enum class JobStage {
    Taken,    // nothing has reached the printer or the page file yet
    PageSent, // the printer holds the whole page: from here it counts as printed
    Ended,    // the outcome is known
    Logged,   // the daily log has its line; only the move is left
};

struct JobRecord {
    QString photo; // its name in the watched folder
    qint64 size = 0;
    qint64 modifiedMs = 0;
    JobStage stage = JobStage::Taken;
    QString output; // the page file when saving, else empty
    SheetOutcome outcome;
    int attempts = 1; // starts of this sheet: a photo that kills the watch must not do so for ever
};

// The journal could not be read or written: the watch must stop, since going
// on could make a sheet twice.
class JournalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one job in hand, kept in a file that is replaced whole on each write
// and flushed to the disk before the write returns.
class WatchJournal {
public:
    explicit WatchJournal(QString path) : path_(std::move(path)) {}

    // Throws JournalError when the file is there but cannot be read.
    [[nodiscard]] std::optional<JobRecord> load() const;
    // Throws JournalError when it cannot be written.
    void write(const JobRecord& job) const;
    void clear() const;

private:
    QString path_;
};
