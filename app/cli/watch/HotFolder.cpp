#include "HotFolder.h"

#include "CrashMark.h"
#include "FileNameCodec.h"

#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const QString& what, const QString& path, const QString& why)
{
    throw std::runtime_error(QStringLiteral("%1 %2: %3").arg(what, path, why).toStdString());
}

bool Exists(const QString& path)
{
    struct stat info {};
    return ::lstat(EncodeFileName(path).constData(), &info) == 0;
}

// The name without its extension.
QString Stem(const QString& name)
{
    const int dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

// Room for a name in done/ or failed/ with ".txt" after it.
constexpr qsizetype NameRoom = NAME_MAX - 4;

qsizetype Bytes(const QString& name) { return EncodeFileName(name).size(); }

// `stem` + `ending`, the stem cut in its middle ("~" marks the cut) until the
// whole fits in `room` bytes: its start and its ending stay.
QString Fitted(QString stem, const QString& ending, qsizetype room)
{
    if (Bytes(stem) + Bytes(ending) <= room)
        return stem + ending;
    while (stem.size() > 1 && Bytes(stem) + 1 + Bytes(ending) > room) {
        qsizetype middle = stem.size() / 2;
        if (middle > 0 && stem[middle].isLowSurrogate() && stem[middle - 1].isHighSurrogate())
            --middle;
        stem.remove(middle, stem[middle].isHighSurrogate() && middle + 1 < stem.size() ? 2 : 1);
    }
    const qsizetype middle = stem.size() / 2;
    return stem.left(middle) + u'~' + stem.mid(middle) + ending;
}

// `name` in `folder`, else NAME-2, NAME-3 ... before the extension: a photo
// of the same name from an earlier day is never replaced. A name too long for
// that, or for its ".txt" beside it, is shortened.
QString FreeName(const QString& folder, const QString& name)
{
    const QString stem = Stem(name);
    const QString extension = name.size() - stem.size() <= 16 ? name.mid(stem.size()) : QString();
    const QString base = extension.isEmpty() ? name : stem;
    for (int k = 1;; ++k) {
        const QString free = Fitted(base, (k == 1 ? QString() : QStringLiteral("-%1").arg(k)) + extension, NameRoom);
        if (!Exists(folder + u'/' + free))
            return free;
    }
}

void MakeFolder(const QString& folder)
{
    if (::mkdir(EncodeFileName(folder).constData(), 0777) != 0 && errno != EEXIST)
        Fail(QStringLiteral("cannot make"), folder, QString::fromLocal8Bit(std::strerror(errno)));
}

// False when `from` is gone: somebody took the photo away meanwhile.
bool Rename(const QString& from, const QString& to)
{
    if (std::rename(EncodeFileName(from).constData(), EncodeFileName(to).constData()) == 0)
        return true;
    if (errno != ENOENT)
        Fail(QStringLiteral("cannot move"), from, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

void WriteReason(const QString& path, const SheetOutcome& outcome)
{
    QString text = outcome.reason;
    if (outcome.code)
        text += QStringLiteral("\n0x%1").arg(outcome.code, 8, 16, QChar(u'0'));
    const QByteArray bytes = text.toUtf8() + '\n';
    const int fd = ::open(EncodeFileName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!written)
        Fail(QStringLiteral("cannot write"), path, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

HotFolder::HotFolder(QString folder, int templateNo, QString outFolder, SheetMaker make, AskPrinting askPrinting)
    : folder_(std::move(folder)),
      templateNo_(templateNo),
      outFolder_(std::move(outFolder)),
      make_(std::move(make)),
      askPrinting_(std::move(askPrinting)),
      journalPath_(folder_ + QStringLiteral("/.framewise-watch-job")),
      crashMarkPath_(folder_ + QStringLiteral("/.framewise-watch-crashed")),
      journal_(journalPath_),
      log_(folder_)
{
}

void HotFolder::setAside(const QString& why)
{
    notices_ << QStringLiteral("%1; set aside as %2, nothing done by it").arg(why, ShownFileName(journal_.setAside()));
}

std::optional<Finished> HotFolder::recover()
{
    const bool crashed = TakeCrashMark(crashMarkPath_);
    std::optional<JobRecord> job;
    try {
        job = journal_.load();
    } catch (const DamagedJournal& damage) {
        setAside(QString::fromUtf8(damage.what()));
        return std::nullopt;
    }
    if (!job)
        return std::nullopt;
    if (!job->output.isEmpty() && (outFolder_.isEmpty() || QFileInfo(job->output).absolutePath() != outFolder_)) {
        setAside(journalPath_ + QStringLiteral(": a page file outside the --out folder"));
        return std::nullopt;
    }
    // Gone: it was moved (only the journal was left to clear) or taken away.
    // Changed: a new photo took the name, and is made as any other.
    const std::optional<Sighting> now = LookAt(folder_, job->photo);
    if (!now || now->size != job->size || now->modifiedMs != job->modifiedMs) {
        journal_.clear();
        return std::nullopt;
    }
    if (job->stage == JobStage::Taken) {
        // A page file is written whole or not at all: if it is there, it is done.
        if (outFolder_.isEmpty() || !Exists(job->output)) {
            job->crashes += crashed ? 1 : 0;
            interrupted_ = job;
            return std::nullopt;
        }
        job->outcome = {SheetEnd::Saved, 0, {}};
    } else if (job->stage == JobStage::PageSent) {
        if (printerNeverGotPrint()) {
            interrupted_ = job;
            return std::nullopt;
        }
        job->outcome = {SheetEnd::Printed, 0, {}};
    }
    return finish(*job, true);
}

// The journal says the page is sent just before PRINT goes out. A printer
// idle within the shortest print since then never printed it; later, or
// when it cannot be asked, the page may well be out.
bool HotFolder::printerNeverGotPrint() const
{
    if (!outFolder_.isEmpty() || !askPrinting_)
        return false;
    const QDateTime written = QFileInfo(journalPath_).lastModified();
    if (!written.isValid() || written.msecsTo(QDateTime::currentDateTime()) >= PrintTakesAtLeastMs)
        return false;
    const std::optional<bool> printing = askPrinting_();
    return printing && !*printing;
}

Finished HotFolder::take(const Sighting& photo)
{
    JobRecord job{photo.name, photo.size, photo.modifiedMs, JobStage::Taken, {}, {}};
    if (interrupted_ && interrupted_->photo == photo.name && interrupted_->size == photo.size &&
        interrupted_->modifiedMs == photo.modifiedMs)
        job.crashes = interrupted_->crashes;
    interrupted_.reset();
    if (job.crashes >= MaxCrashes) {
        job.outcome = {SheetEnd::Failed, 0,
                       QStringLiteral("the watch crashed %1 times while making this sheet").arg(MaxCrashes)};
        return finish(job, false);
    }
    if (!outFolder_.isEmpty())
        job.output = outFolder_ + u'/' + FreeName(outFolder_, Stem(photo.name) + QStringLiteral(".jpg"));
    journal_.write(job);
    try {
        job.outcome = make_(pathOf(photo.name), job.output, [this, &job] {
            job.stage = JobStage::PageSent;
            journal_.write(job);
        });
    } catch (const JournalError&) {
        throw;
    } catch (const std::exception& error) {
        job.outcome = {SheetEnd::Failed, 0, QString::fromUtf8(error.what())};
    }
    return finish(job, false);
}

// The log's line is written once: the journal keeps the log's size from
// before it, so a restart after the line sees it is there.
void HotFolder::logOnce(JobRecord& job, const QDateTime& when)
{
    if (job.stage < JobStage::Ended) {
        job.stage = JobStage::Ended;
        job.loggedAtMs = when.toMSecsSinceEpoch();
        job.logBytes = log_.bytesOn(when.date());
        journal_.write(job);
    }
    if (job.stage < JobStage::Logged) {
        if (job.logBytes < 0 || log_.bytesOn(when.date()) <= job.logBytes)
            log_.append(when, job.photo, templateNo_, job.outcome);
        job.stage = JobStage::Logged;
        journal_.write(job);
    }
}

Finished HotFolder::finish(JobRecord job, bool recovered)
{
    const QDateTime when =
        job.loggedAtMs > 0 ? QDateTime::fromMSecsSinceEpoch(job.loggedAtMs) : QDateTime::currentDateTime();
    Finished finished{job.photo, job.outcome, {}, job.output, recovered, when};
    if (job.outcome.end == SheetEnd::PrinterAway) {
        journal_.clear();
        if (job.outcome.reason != toldWaiting_)
            log_.append(when, job.photo, templateNo_, job.outcome);
        toldWaiting_ = job.outcome.reason;
        return finished;
    }
    toldWaiting_.clear();
    logOnce(job, when);
    if (job.outcome.end != SheetEnd::Cancelled)
        finished.movedTo = moveAway(job);
    journal_.clear();
    return finished;
}

QString HotFolder::moveAway(const JobRecord& job) const
{
    const bool failed = job.outcome.end == SheetEnd::Failed;
    const QString subfolder = failed ? QStringLiteral("failed") : QStringLiteral("done");
    MakeFolder(pathOf(subfolder));
    const QString name = FreeName(pathOf(subfolder), job.photo);
    const QString reason = pathOf(subfolder + u'/' + name + QStringLiteral(".txt"));
    // The reason comes first: a kill between the two leaves no photo without it.
    if (failed)
        WriteReason(reason, job.outcome);
    if (Rename(pathOf(job.photo), pathOf(subfolder + u'/' + name)))
        return subfolder + u'/' + name;
    if (failed)
        (void)std::remove(EncodeFileName(reason).constData());
    return {};
}
