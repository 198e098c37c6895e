#include "Arrivals.h"

#include "FileNameCodec.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<Sighting> LookAt(const QString& folder, const QString& name)
{
    struct stat info {};
    if (::stat(EncodeFileName(folder + u'/' + name).constData(), &info) != 0)
        return std::nullopt;
    return Sighting{name, qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000};
}

bool OpenForWriting(const QString& folder, const QString& name)
{
    const int fd = ::open(EncodeFileName(folder + u'/' + name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A read lease is refused while any process has the file open for writing.
    bool held = false;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
        (void)::fcntl(fd, F_SETLEASE, F_UNLCK);
    else
        held = errno == EAGAIN;
    ::close(fd);
    return held;
}

namespace {

bool EndsWith(const QByteArray& name, const char* ending)
{
    const QByteArray tail(ending);
    return name.size() > tail.size() && name.right(tail.size()).compare(tail, Qt::CaseInsensitive) == 0;
}

bool PhotoName(const QByteArray& name)
{
    return EndsWith(name, ".jpg") || EndsWith(name, ".jpeg") || EndsWith(name, ".bmp");
}

// The watch's own: its folders and daily logs.
bool WatchOwn(const QByteArray& name, bool folder)
{
    return folder ? name == "done" || name == "failed" : name.startsWith("framewise-watch-") && EndsWith(name, ".csv");
}

// Why the entry is not taken; empty when it is a photo.
QString WhyNot(const QByteArray& name, const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("a folder");
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("a link");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("not a regular file");
    if (!PhotoName(name))
        return QStringLiteral("not a .jpg, .jpeg or .bmp photo");
    return {};
}

} // namespace

std::vector<Sighting> LookAtFolder(const QString& folder, std::vector<Ignored>* ignored)
{
    std::vector<Sighting> photos;
    // Read by bytes: a name that is not UTF-8 (GBK from a Windows zip) must list too.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(EncodeFileName(folder).constData()), ::closedir);
    if (!dir)
        return photos;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        struct stat info {};
        if (name.startsWith('.') || ::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            WatchOwn(name, S_ISDIR(info.st_mode)))
            continue;
        const QString why = WhyNot(name, info);
        if (why.isEmpty())
            photos.push_back({DecodeFileName(name), qint64(info.st_size),
                              qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000});
        else if (ignored)
            ignored->push_back({DecodeFileName(name), why});
    }
    std::sort(photos.begin(), photos.end(), [](const Sighting& a, const Sighting& b) {
        return a.modifiedMs != b.modifiedMs ? a.modifiedMs < b.modifiedMs : a.name < b.name;
    });
    return photos;
}

void Arrivals::observe(const std::vector<Sighting>& folder, qint64 nowMs)
{
    // By name both ways: with thousands waiting, a look costs what the folder
    // holds, not the folder times the queue.
    QSet<QString> present;
    present.reserve(qsizetype(folder.size()));
    for (const Sighting& photo : folder)
        present.insert(photo.name);
    std::erase_if(queue_, [&present](const Entry& entry) { return !present.contains(entry.seen.name); });
    QHash<QString, std::size_t> queued;
    queued.reserve(qsizetype(queue_.size()));
    for (std::size_t i = 0; i < queue_.size(); ++i)
        queued.insert(queue_[i].seen.name, i);
    for (const Sighting& photo : folder) {
        const auto known = queued.constFind(photo.name);
        if (known == queued.constEnd()) {
            queued.insert(photo.name, queue_.size());
            queue_.push_back({photo, nowMs});
            continue;
        }
        Entry& entry = queue_[*known];
        if (entry.seen.size != photo.size || entry.seen.modifiedMs != photo.modifiedMs) {
            entry.seen = photo;
            entry.changedMs = nowMs;
        }
    }
}

void Arrivals::noteClosed(const QString& name, qint64 nowMs)
{
    for (Entry& entry : queue_)
        if (entry.seen.name == name)
            entry.closedMs = nowMs;
}

bool Arrivals::complete(const Entry& entry, qint64 nowMs) const
{
    return entry.seen.size > 0 &&
           (entry.closedMs >= entry.changedMs || nowMs - entry.changedMs >= settleMs_);
}

std::optional<Sighting> Arrivals::nextComplete(qint64 nowMs, const WriterHolds& writerHolds)
{
    for (Entry& entry : queue_) {
        if (!complete(entry, nowMs))
            continue;
        if (entry.closedMs < entry.changedMs && writerHolds && writerHolds(entry.seen.name)) {
            entry.changedMs = nowMs;
            continue;
        }
        return entry.seen;
    }
    return std::nullopt;
}

qint64 Arrivals::msToNextSettle(qint64 nowMs) const
{
    qint64 next = -1;
    for (const Entry& entry : queue_) {
        if (entry.seen.size == 0 || complete(entry, nowMs))
            continue;
        const qint64 left = std::max<qint64>(entry.changedMs + settleMs_ - nowMs, 0);
        next = next < 0 ? left : std::min(next, left);
    }
    return next;
}
