#include "DeviceLock.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

bool isPlainByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'
        || c == '-';
}

std::string escapeFileName(std::string_view name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : name) {
        if (isPlainByte(c)) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 15];
        }
    }
    return escaped;
}

// The folder must be ours alone: another user's folder or a symbolic link
// planted in /tmp would let them see or block our devices.
bool ensurePrivateFolder(const std::string& folder)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid()
        && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool sameFile(int fd, const std::string& path)
{
    struct stat opened {}, named {};
    return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

DeviceLock::DeviceLock(DeviceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_))
{
}

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept
{
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

// The same for every process of the user, whatever its environment: a
// service and a desktop session must find each other's locks.
std::string DeviceLock::folder()
{
    return "/tmp/framewise-devices-" + std::to_string(getuid());
}

std::string DeviceLock::pathFor(std::string_view name)
{
    return folder() + "/" + escapeFileName(name);
}

DeviceLock::Result DeviceLock::acquire(std::string_view name)
{
    release();
    if (!ensurePrivateFolder(folder()))
        return Result::Failed;
    const std::string path = pathFor(name);
    // A holder unlinks the file when it releases; if that happened between our
    // open and our flock, we hold a lock on a dead file and must start again.
    for (;;) {
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return Result::Failed;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            close(fd);
            return busy ? Result::HeldElsewhere : Result::Failed;
        }
        if (sameFile(fd, path)) {
            fd_ = fd;
            path_ = path;
            return Result::Acquired;
        }
        close(fd);
    }
}

void DeviceLock::release()
{
    if (fd_ < 0)
        return;
    unlink(path_.c_str());
    close(fd_);
    fd_ = -1;
    path_.clear();
}
