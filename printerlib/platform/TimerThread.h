#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// One-shot timers served by one thread per process. An expiry runs on that
// thread with no lock of ours held, so it may race with stop(): the owner of
// a timer must check, under its own lock, that the identifier is still its own.
class TimerThread {
public:
    using Expiry = void (*)(uint32_t id);

    // The library's timer thread. Never destroyed: threads still running at
    // exit may use it.
    static TimerThread& instance();

    // Calls `expiry(id)` once after `delay`. Returns the timer's identifier,
    // never 0; 0 when the thread cannot be started.
    [[nodiscard]] uint32_t start(std::chrono::milliseconds delay, Expiry expiry);
    // Forgets the timer; an unknown or expired identifier is ignored.
    void stop(uint32_t id);
    // Runs `task` on the timer thread as soon as it is free; false when the
    // thread cannot be started.
    [[nodiscard]] bool post(std::function<void()> task);

    TimerThread() = default;
    TimerThread(const TimerThread&) = delete;
    TimerThread& operator=(const TimerThread&) = delete;
    ~TimerThread();

private:
    struct Timer {
        std::chrono::steady_clock::time_point deadline;
        Expiry expiry;
    };

    bool startThread();
    void run();
    uint32_t unusedId();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<uint32_t, Timer> timers_;
    std::deque<std::function<void()>> tasks_;
    uint32_t lastId_ = 0;
    bool quitting_ = false;
    std::thread thread_;
};
