#include "Arrivals.h"

#include "FileNameCodec.h"
#include "FolderListing.h"

#include <algorithm>

#include <sys/stat.h>

std::optional<Sighting> LookAt(const QString& folder, const QString& name)
{
    struct stat info {};
    if (::stat(EncodeFileName(folder + u'/' + name).constData(), &info) != 0)
        return std::nullopt;
    return Sighting{name, qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000};
}

std::vector<Sighting> LookAtFolder(const QString& folder)
{
    std::vector<Sighting> photos;
    for (const QString& name : ListPictureFiles(folder))
        if (!name.startsWith(u'.'))
            if (std::optional<Sighting> photo = LookAt(folder, name))
                photos.push_back(std::move(*photo));
    std::stable_sort(photos.begin(), photos.end(),
                     [](const Sighting& a, const Sighting& b) { return a.modifiedMs < b.modifiedMs; });
    return photos;
}

void Arrivals::observe(const std::vector<Sighting>& folder, qint64 nowMs)
{
    std::erase_if(queue_, [&folder](const Entry& entry) {
        return std::none_of(folder.begin(), folder.end(),
                            [&entry](const Sighting& photo) { return photo.name == entry.seen.name; });
    });
    for (const Sighting& photo : folder) {
        const auto known = std::find_if(queue_.begin(), queue_.end(),
                                        [&photo](const Entry& entry) { return entry.seen.name == photo.name; });
        if (known == queue_.end()) {
            queue_.push_back({photo, nowMs});
        } else if (known->seen.size != photo.size || known->seen.modifiedMs != photo.modifiedMs) {
            known->seen = photo;
            known->changedMs = nowMs;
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

std::optional<Sighting> Arrivals::nextComplete(qint64 nowMs) const
{
    for (const Entry& entry : queue_)
        if (complete(entry, nowMs))
            return entry.seen;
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
