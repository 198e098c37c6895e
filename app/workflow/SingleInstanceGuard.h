#pragma once

#include <QString>

// Holds an exclusive lock on a file for as long as it lives. The kernel drops the
// lock when the process ends, so a crashed instance blocks nothing.
class SingleInstanceGuard {
public:
    // The lock file of the program, in the user's runtime folder.
    [[nodiscard]] static QString defaultPath();

    explicit SingleInstanceGuard(const QString& lockPath);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // False when another instance holds the lock.
    [[nodiscard]] bool acquired() const { return acquired_; }

private:
    int fd_ = -1;
    bool acquired_ = false;
};
