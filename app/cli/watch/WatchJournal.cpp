#include "WatchJournal.h"

#include "FileNameCodec.h"
#include "RegularFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <QFileInfo>
#include <QJsonValue>

#include <climits>
#include <cmath>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The file is written by this program alone; anything else in it means
// another program or a person changed it.
constexpr qint64 MaxJournalBytes = 64 * 1024;
constexpr int MaxReasonChars = 4096;

[[noreturn]] void Fail(const QString& path, const QString& why)
{
    throw JournalError(QStringLiteral("%1: %2").arg(path, why).toStdString());
}

// File names are kept as their bytes, percent-encoded: a name that is not
// UTF-8 would not survive JSON's text.
QString Stored(const QString& name) { return QString::fromLatin1(EncodeFileName(name).toPercentEncoding()); }
QByteArray Bytes(const QJsonValue& text) { return QByteArray::fromPercentEncoding(text.toString().toLatin1()); }

void SyncFolderOf(const QString& path)
{
    const int fd = ::open(EncodeFileName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        Fail(path, QStringLiteral("its folder cannot be synced"));
}

// A name the watch may act on: one file right inside the watched folder.
bool PlainName(const QByteArray& name)
{
    return !name.isEmpty() && name.size() <= NAME_MAX && name != "." && name != ".." && !name.contains('/') &&
           !name.contains('\0');
}

// A page file: a plain name in some folder (the watch checks which).
bool PagePath(const QByteArray& path)
{
    if (path.isEmpty())
        return true;
    const qsizetype slash = path.lastIndexOf('/');
    return path.startsWith('/') && path.size() < PATH_MAX && !path.contains('\0') && !path.contains("/../") &&
           PlainName(path.mid(slash + 1));
}

// An integer field within [low, high]; nothing when it is missing or not one.
std::optional<qint64> Bounded(const QJsonObject& json, QStringView key, qint64 low, qint64 high)
{
    const QJsonValue value = json.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::floor(number) || number < double(low) || number > double(high))
        return std::nullopt;
    return qint64(number);
}

JobRecord Parse(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw DamagedJournal("not JSON");
    const QJsonObject json = document.object();
    const QByteArray photo = Bytes(json.value(u"photo"));
    const QByteArray output = Bytes(json.value(u"output"));
    if (!PlainName(photo) || !PagePath(output))
        throw DamagedJournal("not a plain file name");
    constexpr qint64 Huge = qint64(1) << 52; // exact in a JSON number
    const auto size = Bounded(json, u"size", 0, Huge);
    const auto modified = Bounded(json, u"modified_ms", -Huge, Huge);
    const auto stage = Bounded(json, u"stage", int(JobStage::Taken), int(JobStage::Logged));
    const auto end = Bounded(json, u"end", int(SheetEnd::Printed), int(SheetEnd::PrinterAway));
    const auto code = Bounded(json, u"code", 0, UINT32_MAX);
    const auto crashes = Bounded(json, u"crashes", 0, MaxCrashes);
    const auto loggedAt = Bounded(json, u"logged_at_ms", 0, Huge);
    const auto logBytes = Bounded(json, u"log_bytes", -1, Huge);
    const QJsonValue reason = json.value(u"reason");
    if (!size || !modified || !stage || !end || !code || !crashes || !loggedAt || !logBytes || !reason.isString() ||
        reason.toString().size() > MaxReasonChars)
        throw DamagedJournal("a field out of bounds");
    JobRecord job;
    job.photo = DecodeFileName(photo);
    job.size = *size;
    job.modifiedMs = *modified;
    job.stage = JobStage(*stage);
    job.output = DecodeFileName(output);
    job.outcome = {SheetEnd(*end), std::uint32_t(*code), reason.toString()};
    job.crashes = int(*crashes);
    job.loggedAtMs = *loggedAt;
    job.logBytes = *logBytes;
    return job;
}

} // namespace

std::optional<JobRecord> WatchJournal::load() const
{
    const SmallFile file = ReadSmallFile(path_, MaxJournalBytes);
    if (file.problem == FileProblem::Missing)
        return std::nullopt;
    if (file.tooLarge || file.problem == FileProblem::NotRegular)
        throw DamagedJournal(QStringLiteral("%1: not a file this program writes").arg(path_).toStdString());
    if (file.problem != FileProblem::None)
        Fail(path_, QStringLiteral("cannot be read"));
    try {
        return Parse(file.bytes);
    } catch (const DamagedJournal& damage) {
        throw DamagedJournal(QStringLiteral("%1: %2").arg(path_, QString::fromUtf8(damage.what())).toStdString());
    }
}

void WatchJournal::write(const JobRecord& job) const
{
    const QJsonObject json{
        {"photo", Stored(job.photo)},
        {"size", job.size},
        {"modified_ms", job.modifiedMs},
        {"stage", int(job.stage)},
        {"output", Stored(job.output)},
        {"end", int(job.outcome.end)},
        {"code", qint64(job.outcome.code)},
        {"reason", job.outcome.reason.left(MaxReasonChars)},
        {"crashes", job.crashes},
        {"logged_at_ms", job.loggedAtMs},
        {"log_bytes", job.logBytes},
    };
    // QSaveFile writes beside the file, flushes it to the disk and renames it
    // into place; the folder is synced after, so the rename is on disk too.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(json).toJson()) < 0 || !file.commit())
        Fail(path_, file.errorString());
    SyncFolderOf(path_);
}

void WatchJournal::clear() const
{
    if (QFile::exists(path_) && !QFile::remove(path_))
        Fail(path_, QStringLiteral("cannot be removed"));
}

QString WatchJournal::setAside() const
{
    QString aside = path_ + QStringLiteral(".damaged");
    for (int k = 2; QFileInfo::exists(aside); ++k)
        aside = path_ + QStringLiteral(".damaged-%1").arg(k);
    if (std::rename(EncodeFileName(path_).constData(), EncodeFileName(aside).constData()) != 0)
        Fail(path_, QStringLiteral("cannot be set aside"));
    return aside;
}
