#pragma once

#include <QString>
#include <QStringList>

// What the kernel tells of a folder (inotify): the names of files closed
// after writing or moved in, and that something changed. Where it cannot
// watch (a network share, no watches left) it tells nothing and the folder
// is watched by looking at it alone.
class FolderEvents {
public:
    explicit FolderEvents(const QString& folder);
    ~FolderEvents();
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    [[nodiscard]] bool watching() const { return fd_ >= 0; }
    // Waits up to timeoutMs (a signal ends the wait early) for news; returns
    // the names closed after writing or moved in since the last call.
    [[nodiscard]] QStringList wait(int timeoutMs);

private:
    int fd_ = -1;
};
