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

// Crashes making one sheet after which its photo goes to failed/.
constexpr int MaxCrashes = 3;

struct JobRecord {
    QString photo; // its name in the watched folder
    qint64 size = 0;
    qint64 modifiedMs = 0;
    JobStage stage = JobStage::Taken;
    QString output; // the page file when saving, else empty
    SheetOutcome outcome;
    int crashes = 0; // the watch crashed making this sheet: a photo that crashes it must not do so for ever
    qint64 loggedAtMs = 0; // from Ended: the time of the log's line, and the log's size before it
    qint64 logBytes = -1;
};

// The journal could not be read or written: the watch must stop, since going
// on could make a sheet twice.
class JournalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The journal holds what this program never writes: it is not acted on.
class DamagedJournal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one job in hand, kept in a file that is replaced whole on each write
// and flushed to the disk before the write returns.
class WatchJournal {
public:
    explicit WatchJournal(QString path) : path_(std::move(path)) {}

    // Throws JournalError when the file is there but cannot be read, and
    // DamagedJournal when a field is not one this program writes (a name
    // that is not a plain file name, a number out of bounds).
    [[nodiscard]] std::optional<JobRecord> load() const;
    // Throws JournalError when it cannot be written. The file and its folder
    // are on the disk when it returns.
    void write(const JobRecord& job) const;
    void clear() const;
    // Moves a damaged journal beside, under a name of its own; returns that name.
    [[nodiscard]] QString setAside() const;

private:
    QString path_;
};
