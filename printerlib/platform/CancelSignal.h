#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// A job's cancellation as the waits on its thread see it. Once raised, the
// retry rule's pauses end at once and nothing is tried again: a printer that
// nobody wants the page from any more is not asked for minutes.
class CancelSignal {
public:
    void raise();
    void reset();
    [[nodiscard]] bool raised() const { return raised_; }
    // Sleeps for `duration`, less when the signal is raised meanwhile; false
    // when it is raised.
    [[nodiscard]] bool sleepFor(std::chrono::milliseconds duration);

private:
    std::atomic<bool> raised_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
};

// Makes `signal` the one the waits of the calling thread answer to, for the
// scope's lifetime.
class CancelScope {
public:
    explicit CancelScope(CancelSignal& signal);
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

private:
    CancelSignal* previous_;
};

// Whether the calling thread's job was cancelled (false outside a job).
[[nodiscard]] bool ThreadCancelled();
// Sleeps on the calling thread, ending early when its job is cancelled;
// false when it is.
[[nodiscard]] bool SleepUnlessCancelled(std::chrono::milliseconds duration);
