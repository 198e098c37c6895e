#pragma once

#include "Arrivals.h"
#include "DailyLog.h"
#include "SheetOutcome.h"
#include "WatchJournal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What became of one photo.
struct Finished {
    QString photo; // its name in the watched folder
    SheetOutcome outcome;
    QString movedTo;        // "done/NAME" or "failed/NAME"; empty when it stays or was taken away
    QString output;         // the page file, when saving
    bool recovered = false; // finished on a restart, after a kill
    QDateTime when;
};

// The photo printer's part in a watched folder: each photo taken makes one
// sheet, exactly once. The job in hand is written down before every step;
// the photo then moves into done/, or into failed/ with NAME.txt beside it
// saying why, and the daily log gets its line. A restart goes on from the
// step written down: a page the printer may hold counts as printed and is
// never printed again (unless the printer, idle too soon after, says it never
// got PRINT); a page that never reached it is made again, unless
// the watch crashed MaxCrashes times making it (kills do not count): that
// photo goes to failed/. A photo waiting for a printer condition stays, and
// the log gets one `waiting` line per condition.
class HotFolder {
public:
    using PageSent = std::function<void()>;
    // Makes the sheet of the photo at `photoPath`: prints it, calling
    // `pageSent` once the printer holds the whole page, or saves it as `output`.
    using SheetMaker =
        std::function<SheetOutcome(const QString& photoPath, const QString& output, const PageSent& pageSent)>;

    // Whether the photo printer is printing right now; nothing when it cannot be asked.
    using AskPrinting = std::function<std::optional<bool>()>;
    // A page takes the printer at least this long: idle sooner after the page
    // was sent, it never got PRINT.
    static constexpr qint64 PrintTakesAtLeastMs = 2000;

    // `outFolder` empty: the sheets are printed; else saved there as JPEG.
    // `askPrinting` settles a restart after a kill between the last block and
    // PRINT; without it such a page counts as printed.
    HotFolder(QString folder, int templateNo, QString outFolder, SheetMaker make, AskPrinting askPrinting = {});

    // Finishes the job a kill left in hand; nothing when there is none, or
    // when its photo is to be made again. A damaged journal is set aside,
    // not acted on, and said in notices(). Throws std::runtime_error when the
    // journal cannot be read or a step fails.
    [[nodiscard]] std::optional<Finished> recover();
    // What recover() found wrong, to be told once.
    [[nodiscard]] const QStringList& notices() const { return notices_; }
    // Makes the photo's sheet and puts the photo where it belongs. Throws
    // std::runtime_error when the journal, the log or a move fails: going on
    // could make the sheet twice.
    [[nodiscard]] Finished take(const Sighting& photo);

    [[nodiscard]] const QString& journalPath() const { return journalPath_; }
    // Where a crash leaves its mark (see CrashMark.h).
    [[nodiscard]] const QString& crashMarkPath() const { return crashMarkPath_; }

private:
    [[nodiscard]] Finished finish(JobRecord job, bool recovered);
    [[nodiscard]] QString moveAway(const JobRecord& job) const;
    void setAside(const QString& why);
    void logOnce(JobRecord& job, const QDateTime& when);
    [[nodiscard]] QString pathOf(const QString& name) const { return folder_ + u'/' + name; }
    [[nodiscard]] bool printerNeverGotPrint() const;

    QString folder_;
    int templateNo_;
    QString outFolder_;
    SheetMaker make_;
    AskPrinting askPrinting_;
    QString journalPath_;
    QString crashMarkPath_;
    WatchJournal journal_;
    DailyLog log_;
    std::optional<JobRecord> interrupted_; // a sheet begun before a kill, to be begun again
    QString toldWaiting_;                  // the printer condition the log last got a line for
    QStringList notices_;
};
