#include "WatchCommand.h"

#include "Arrivals.h"
#include "CommandSupport.h"
#include "CrashMark.h"
#include "FaceFinder.h"
#include "FileNameCodec.h"
#include "FolderEvents.h"
#include "HotFolder.h"
#include "PageFile.h"
#include "PagePrint.h"
#include "PictureFile.h"
#include "PrintCallback.h"
#include "PrinterColour.h"
#include "PrinterNow.h"
#include "PrinterGridPage.h"
#include "SheetSetup.h"
#include "StopSignals.h"
#include "WatchReport.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// How often the folder is looked at even when the kernel tells nothing, and
// how long a printer condition is left before the next try.
constexpr qint64 LookEveryMs = 1000;
constexpr qint64 PrinterRetryMs = 1000;

struct WatchOptions {
    QString folder;
    QString outFolder; // empty: print
    bool check = false;
    qint64 settleMs = 2000;
};

// Lines on stdout: one per photo, a progress bar while a sheet prints on a
// terminal; JSON lines for machines; nothing with --quiet.
class WatchOutput {
public:
    WatchOutput(bool quiet, bool json, int templateNo)
        : quiet_(quiet), json_(json), bar_(!quiet && !json && ::isatty(STDOUT_FILENO)), templateNo_(templateNo)
    {
    }

    void progress(const QString& photo, const PrintProgress& progress)
    {
        if (!bar_ || progress.end() != PrintEnd::Running)
            return;
        const QString bar = ProgressBar(photo, progress.percent(), progress.text());
        if (bar != lastBar_)
            write("\r" + bar.toLocal8Bit() + "\x1b[K");
        lastBar_ = bar;
    }

    // What the sheet of the photo is made despite, on stderr; once, when a
    // missing printer has it made again.
    void problems(const QString& photo, const QStringList& problems)
    {
        if (quiet_ || photo == lastTold_)
            return;
        lastTold_ = photo;
        for (const QString& problem : problems)
            Say(QStringLiteral("framewise-cli: %1: %2").arg(ShownFileName(photo), problem));
    }

    void finished(const Finished& finished)
    {
        // A printer still away is told once, not at every try.
        const bool away = finished.outcome.end == SheetEnd::PrinterAway;
        if (away && finished.outcome.reason == lastAway_)
            return;
        lastAway_ = away ? finished.outcome.reason : QString();
        if (bar_ && !lastBar_.isEmpty())
            write("\r\x1b[K");
        lastBar_.clear();
        if (!quiet_)
            write((json_ ? SheetJson(finished, templateNo_) : SheetLine(finished).toLocal8Bit()) + '\n');
    }

private:
    static void write(const QByteArray& bytes)
    {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    }

    bool quiet_, json_, bar_;
    int templateNo_;
    QString lastAway_;
    QString lastBar_;
    QString lastTold_;
};

// The class of a return code that tells the link failed, not the printer.
constexpr std::uint32_t LinkFailureClass = 3;

// A page the printer took is printed whatever came after. After the last
// block a lost link counts as printed too: the printer may hold the page,
// and printing it again is the one thing the watch must never do. Every other
// failure is the printer's condition: the photo waits until it clears.
SheetOutcome OutcomeOf(const PagePrintEnd& printed, bool allSent)
{
    if (printed.end == PrintEnd::Printed)
        return {SheetEnd::Printed, 0, {}};
    if (printed.taken || (allSent && printed.end == PrintEnd::Failed &&
                          ((printed.code >> 24) & 0x0Fu) == LinkFailureClass))
        return {SheetEnd::Printed, printed.code, printed.message};
    if (printed.end == PrintEnd::Cancelled)
        return {SheetEnd::Cancelled, 0, printed.message};
    return {SheetEnd::PrinterAway, printed.code, printed.message};
}

// Less room on the folder's disk than a sheet may take.
bool LittleRoomIn(const QString& folder)
{
    constexpr unsigned long long SheetRoom = 16ull << 20;
    struct statvfs disk {};
    return ::statvfs(EncodeFileName(folder).constData(), &disk) == 0 &&
           (unsigned long long)disk.f_bavail * disk.f_frsize < SheetRoom;
}

// One photo's sheet, saved or printed; what cannot be made throws its reason.
class SheetMaker {
public:
    SheetMaker(const SheetSetup& setup, const WatchOptions& options, WatchOutput& output)
        : setup_(setup), options_(options), output_(output)
    {
        if (options.outFolder.isEmpty()) {
            QStringList findings;
            toPrinter_ = LoadPrinterColour(setup.config.Quality, findings).toPrinter;
            for (const QString& finding : findings)
                Say(QStringLiteral("framewise-cli: ") + finding);
        }
    }

    SheetOutcome operator()(const QString& photoPath, const QString& output, const HotFolder::PageSent& pageSent)
    {
        const Made& made = sheetOf(photoPath);
        if (options_.check && !made.problems.isEmpty())
            return {SheetEnd::Failed, 0, made.problems.join(u'\n')};
        output_.problems(QFileInfo(photoPath).fileName(), made.problems);
        if (!output.isEmpty())
            return save(made.page, output);
        return print(made.printerPage, QFileInfo(photoPath).fileName(), pageSent);
    }

private:
    struct Made {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        QImage page;
        QImage printerPage; // the page drawn straight onto the printer's grid
        QStringList problems;
    };

    // The last photo's page is kept: a photo waiting for the printer is
    // tried again every second and must not be made again each time.
    const Made& sheetOf(const QString& photoPath)
    {
        const QFileInfo file(photoPath);
        if (made_.path == photoPath && made_.size == file.size() && made_.modified == file.lastModified())
            return made_;
        made_ = {};
        const FilledSheet sheet = MakeSheet(setup_, [&](QSize leastSize) {
            QImage photo;
            LoadPictureFile(photo, photoPath, leastSize);
            return std::vector<QImage>{photo};
        });
        const QImage printerPage =
            options_.outFolder.isEmpty() ? PrinterGridPage(sheet.page, sheet.pageSlots(), sheet.cutMarks) : QImage();
        made_ = {photoPath, file.lastModified(), file.size(), sheet.page, printerPage, SheetProblems(sheet)};
        return made_;
    }

    // Saved under a plain name, then renamed by the bytes of its own: Qt's
    // files would spoil a name that is not UTF-8.
    // A full disk is not the photo's fault: it waits for room.
    static SheetOutcome save(const QImage& page, const QString& output)
    {
        const QString folder = QFileInfo(output).absolutePath();
        const QString plain = folder + QStringLiteral("/.framewise-page.jpg");
        try {
            SavePageFile(page, plain, PageFileFormat::Jpeg);
        } catch (const std::runtime_error&) {
            if (LittleRoomIn(folder))
                return {SheetEnd::PrinterAway, 0, QStringLiteral("磁盘空间不足：") + ShownFileName(folder)};
            throw;
        }
        if (std::rename(EncodeFileName(plain).constData(), EncodeFileName(output).constData()) != 0)
            throw std::runtime_error(QStringLiteral("cannot save %1: %2")
                                         .arg(ShownFileName(output), QString::fromLocal8Bit(std::strerror(errno)))
                                         .toStdString());
        return {SheetEnd::Saved, 0, {}};
    }

    SheetOutcome print(const QImage& page, const QString& photo, const HotFolder::PageSent& pageSent)
    {
        // The job's thread waits here before PRINT, so the journal says the
        // page is sent before the printer can take it. A Ctrl+C that came
        // before stops the page there, however fast the link.
        std::atomic<bool> sent{false};
        std::atomic<bool> stoppedBeforePrint{false};
        std::exception_ptr journalFailure;
        SetLastBlockStep([&] {
            if (CtrlCPressed()) {
                stoppedBeforePrint = true;
                throw std::runtime_error("cancelled");
            }
            try {
                pageSent();
            } catch (...) {
                journalFailure = std::current_exception();
                throw;
            }
            sent = true;
        });
        const auto onChange = [&](const PrintProgress& progress) { output_.progress(photo, progress); };
        // Once the printer may hold the page, it is printed, not cancelled: a
        // cancel may reach the printer only after the page is out, and the
        // photo, left in the folder, would print twice.
        const auto mayCancel = [&sent] { return !sent; };
        const PagePrintEnd printed = PrintPage(page, toPrinter_, onChange, mayCancel);
        SetLastBlockStep({});
        if (journalFailure)
            std::rethrow_exception(journalFailure);
        // The library ends a job stopped there as if it printed; PRINT never went out.
        if (stoppedBeforePrint)
            return {SheetEnd::Cancelled, 0, QStringLiteral("已取消")};
        return OutcomeOf(printed, sent);
    }

    const SheetSetup& setup_;
    const WatchOptions& options_;
    WatchOutput& output_;
    ColourTransform toPrinter_;
    Made made_;
};

WatchOptions ReadOptions(const QCommandLineParser& parser, const QStringList& folders)
{
    if (folders.size() != 1)
        Stop(QStringLiteral("watch takes one folder (see framewise-cli --help)"));
    WatchOptions options;
    options.folder = QDir(folders[0]).absolutePath();
    if (!QFileInfo(options.folder).isDir())
        Stop(QStringLiteral("no folder %1").arg(options.folder));
    const bool print = parser.isSet(QStringLiteral("print"));
    if (print == parser.isSet(QStringLiteral("out")))
        Stop(QStringLiteral("watch needs either --print or --out DIR2"));
    if (!print) {
        options.outFolder = QDir(parser.value(QStringLiteral("out"))).absolutePath();
        if (QDir(options.outFolder) == QDir(options.folder))
            Stop(QStringLiteral("--out needs a folder other than the watched one"));
        if (!QDir().mkpath(options.outFolder))
            Stop(QStringLiteral("cannot make the folder %1").arg(options.outFolder));
    }
    options.check = parser.isSet(QStringLiteral("check"));
    if (parser.isSet(QStringLiteral("settle"))) {
        bool ok = false;
        const double seconds = parser.value(QStringLiteral("settle")).toDouble(&ok);
        if (!ok || seconds < 0 || seconds > 3600)
            Stop(QStringLiteral("--settle needs seconds from 0 to 3600"));
        options.settleMs = qint64(seconds * 1000);
    }
    return options;
}

// Each entry the watch will not take is told once while it stays.
class IgnoredEntries {
public:
    void tell(const std::vector<Ignored>& ignored)
    {
        QSet<QString> now;
        for (const Ignored& entry : ignored) {
            now.insert(entry.name);
            if (!told_.contains(entry.name))
                Say(QStringLiteral("framewise-cli: %1 is not taken: %2").arg(ShownFileName(entry.name), entry.why));
        }
        told_ = std::move(now);
    }

private:
    QSet<QString> told_;
};

// The watched folder as it was at the start: one deleted, or replaced by
// another of its name, took the lock and the journal with it.
class SameFolder {
public:
    explicit SameFolder(const QString& folder) : folder_(folder), first_(look()) {}

    [[nodiscard]] bool stillThere() const
    {
        const std::optional<std::pair<dev_t, ino_t>> now = look();
        return now && now == first_;
    }

private:
    [[nodiscard]] std::optional<std::pair<dev_t, ino_t>> look() const
    {
        struct stat info {};
        if (::stat(EncodeFileName(folder_).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            return std::nullopt;
        return std::pair(info.st_dev, info.st_ino);
    }

    QString folder_;
    std::optional<std::pair<dev_t, ino_t>> first_;
};

// Takes complete photos in arrival order until a stop is asked for; returns
// the exit status.
int WatchLoop(HotFolder& hotFolder, const WatchOptions& options, WatchOutput& output)
{
    FolderEvents events(options.folder);
    if (!events.watching())
        Say(QStringLiteral("framewise-cli: the kernel cannot watch %1; it is looked at every second")
                .arg(options.folder));
    Arrivals arrivals(options.settleMs);
    QElapsedTimer clock;
    clock.start();
    qint64 pausedUntil = 0;
    QStringList closed;
    IgnoredEntries ignoredEntries;
    const SameFolder watched(options.folder);
    while (!StopAsked()) {
        if (!watched.stillThere()) {
            Say(QStringLiteral("framewise-cli: %1 was deleted or replaced; the watch stops")
                    .arg(ShownFileName(options.folder)));
            return Fails;
        }
        const qint64 now = clock.elapsed();
        std::vector<Ignored> ignored;
        arrivals.observe(LookAtFolder(options.folder, &ignored), now);
        ignoredEntries.tell(ignored);
        for (const QString& name : closed)
            arrivals.noteClosed(name, now);
        closed.clear();
        const auto writerHolds = [&options](const QString& name) { return OpenForWriting(options.folder, name); };
        if (const std::optional<Sighting> next =
                now >= pausedUntil ? arrivals.nextComplete(now, writerHolds) : std::nullopt) {
            const Finished finished = hotFolder.take(*next);
            output.finished(finished);
            if (finished.outcome.end == SheetEnd::Cancelled)
                return Interrupted;
            if (finished.outcome.end == SheetEnd::PrinterAway)
                pausedUntil = clock.elapsed() + PrinterRetryMs;
            continue;
        }
        qint64 wait = LookEveryMs;
        if (const qint64 settle = arrivals.msToNextSettle(now); settle >= 0)
            wait = std::min(wait, settle + 1);
        if (pausedUntil > now)
            wait = std::min(wait, pausedUntil - now);
        closed = events.wait(int(wait));
    }
    return Passes;
}

// Read once at the start: the first sheet does not wait for it, and a model
// that cannot be read is told once, not for every photo.
void LoadFaceModel(bool check)
{
    try {
        LoadLandmarkModel();
    } catch (const std::runtime_error& error) {
        if (check)
            Stop(QString::fromUtf8(error.what()) + QStringLiteral(" (--check needs it)"));
        Say(QStringLiteral("framewise-cli: ") + QString::fromUtf8(error.what()) +
            QStringLiteral("; faces are neither placed nor checked"));
    }
}

} // namespace

int Watch(const QCommandLineParser& parser, const QStringList& folders)
{
    const WatchOptions options = ReadOptions(parser, folders);
    const SheetSetup setup = LoadSheetSetup(parser);
    LoadFaceModel(options.check);
    QLockFile lock(options.folder + QStringLiteral("/.framewise-watch.lock"));
    if (!lock.tryLock(0))
        Stop(lock.error() == QLockFile::LockFailedError
                 ? QStringLiteral("another watch works in %1").arg(options.folder)
                 : QStringLiteral("cannot write in %1").arg(options.folder));
    WatchOutput output(parser.isSet(QStringLiteral("quiet")), parser.isSet(QStringLiteral("json")), setup.templateNo);
    SheetMaker maker(setup, options, output);
    const auto askPrinting = []() -> std::optional<bool> {
        const PrinterNow now = AskPrinterNow();
        return now == PrinterNow::Unknown ? std::nullopt : std::optional<bool>(now == PrinterNow::Printing);
    };
    HotFolder hotFolder(options.folder, setup.templateNo, options.outFolder, std::ref(maker), askPrinting);
    NoteStopSignals(true);
    MarkCrashesAt(hotFolder.crashMarkPath());
    int status = Fails;
    try {
        const std::optional<Finished> recovered = hotFolder.recover();
        for (const QString& notice : hotFolder.notices())
            Say(QStringLiteral("framewise-cli: ") + notice);
        if (recovered)
            output.finished(*recovered);
        status = WatchLoop(hotFolder, options, output);
    } catch (const std::exception& error) {
        Say(QStringLiteral("framewise-cli: the watch stops: ") + QString::fromUtf8(error.what()));
    }
    ForgetStopSignals();
    AwaitLeftRun(status);
    return status;
}
