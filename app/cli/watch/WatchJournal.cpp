#include "WatchJournal.h"

#include "FileNameCodec.h"
#include "RegularFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace {

// The file is written by this program alone; anything else in it means
// another program or a person changed it.
constexpr qint64 MaxJournalBytes = 64 * 1024;

[[noreturn]] void Fail(const QString& path, const QString& why)
{
    throw JournalError(QStringLiteral("%1: %2").arg(path, why).toStdString());
}

// File names are kept as their bytes, percent-encoded: a name that is not
// UTF-8 would not survive JSON's text.
QString Stored(const QString& name) { return QString::fromLatin1(EncodeFileName(name).toPercentEncoding()); }
QString Restored(const QJsonValue& text) { return DecodeFileName(QByteArray::fromPercentEncoding(text.toString().toLatin1())); }

} // namespace

std::optional<JobRecord> WatchJournal::load() const
{
    const SmallFile file = ReadSmallFile(path_, MaxJournalBytes);
    if (file.problem == FileProblem::Missing)
        return std::nullopt;
    if (file.problem != FileProblem::None)
        Fail(path_, QStringLiteral("cannot be read"));
    // One too large comes empty, and so fails below.
    const QJsonObject json = QJsonDocument::fromJson(file.bytes).object();
    const int stage = json.value(u"stage").toInt(-1);
    const int end = json.value(u"end").toInt(-1);
    if (json.value(u"photo").toString().isEmpty() || stage < int(JobStage::Taken) ||
        stage > int(JobStage::Logged) || end < int(SheetEnd::Printed) || end > int(SheetEnd::PrinterAway))
        Fail(path_, QStringLiteral("not a job this program wrote"));
    JobRecord job;
    job.photo = Restored(json.value(u"photo"));
    job.size = json.value(u"size").toInteger();
    job.modifiedMs = json.value(u"modified_ms").toInteger();
    job.stage = JobStage(stage);
    job.output = Restored(json.value(u"output"));
    job.outcome = {SheetEnd(end), std::uint32_t(json.value(u"code").toInteger()), json.value(u"reason").toString()};
    job.attempts = std::max(json.value(u"attempts").toInt(1), 1);
    return job;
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
        {"reason", job.outcome.reason},
        {"attempts", job.attempts},
    };
    // QSaveFile writes beside the file, flushes it to the disk and renames it into place.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(json).toJson()) < 0 || !file.commit())
        Fail(path_, file.errorString());
}

void WatchJournal::clear() const
{
    if (QFile::exists(path_) && !QFile::remove(path_))
        Fail(path_, QStringLiteral("cannot be removed"));
}
