#pragma once

#include <string>
#include <string_view>

// A system-wide lock on a name: held by at most one open handle on the
// machine, released on release(), destruction or the death of its process.
// Each name is a file in a private folder, locked with flock; the file name
// is the name escaped, so no name can reach outside that folder.
class DeviceLock {
public:
    enum class Result { Acquired, HeldElsewhere, Failed };

    DeviceLock() = default;
    DeviceLock(DeviceLock&& other) noexcept;
    DeviceLock& operator=(DeviceLock&& other) noexcept;
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
    ~DeviceLock() { release(); }

    [[nodiscard]] Result acquire(std::string_view name);
    void release();
    [[nodiscard]] bool held() const { return fd_ >= 0; }

    // /tmp/framewise-devices-<uid>, private to the user.
    static std::string folder();
    // The lock file of a name: folder() + "/" + the name with every byte
    // outside [A-Za-z0-9_-] written as %XX.
    static std::string pathFor(std::string_view name);

private:
    int fd_ = -1;
    std::string path_;
};
