#include "FolderEvents.h"

#include "FileNameCodec.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>


FolderEvents::FolderEvents(const QString& folder)
{
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return;
    const uint32_t news = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MODIFY | IN_DELETE | IN_MOVED_FROM;
    if (::inotify_add_watch(fd_, EncodeFileName(folder).constData(), news) < 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FolderEvents::~FolderEvents()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QStringList FolderEvents::wait(int timeoutMs)
{
    if (fd_ < 0) {
        ::poll(nullptr, 0, timeoutMs);
        return {};
    }
    pollfd watched{fd_, POLLIN, 0};
    if (::poll(&watched, 1, timeoutMs) <= 0)
        return {};
    QStringList closed;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) && event->len > 0)
                closed << DecodeFileName(QByteArray(event->name));
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return closed;
}
