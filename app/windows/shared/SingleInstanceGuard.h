#pragma once

#include <QString>

// Holds an exclusive lock on a file for as long as it lives. The kernel drops the
// lock when the process ends, so a crashed instance blocks nothing.
class SingleInstanceGuard {
public:
    enum class Outcome {
        Acquired,
        HeldByAnother, // another instance runs
        Failed,        // no lock could be made (say, a read-only folder): see error()
    };

    // The lock file of the program, in the user's runtime folder.
    [[nodiscard]] static QString defaultPath();

    explicit SingleInstanceGuard(const QString& lockPath);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    [[nodiscard]] Outcome outcome() const { return outcome_; }
    [[nodiscard]] bool acquired() const { return outcome_ == Outcome::Acquired; }
    // Why the lock could not be made, for the operator (Chinese); empty unless Failed.
    [[nodiscard]] const QString& error() const { return error_; }

private:
    int fd_ = -1;
    Outcome outcome_ = Outcome::Failed;
    QString error_;
};
