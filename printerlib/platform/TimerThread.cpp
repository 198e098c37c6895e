/*
 * Runs timers and posted tasks on one thread, which the first start() or post() creates. Callers
 * change `timers_` and `tasks_` under `mutex_` and signal `changed_`; run() sleeps on it until
 * there is work or the nearest deadline passes. Tasks go before due timers, and both run with the
 * mutex released, so they may call back into the class.
 */
#include "TimerThread.h"

#include <algorithm>
#include <system_error>

TimerThread& TimerThread::instance()
{
    static TimerThread& timers = *new TimerThread;
    return timers;
}

TimerThread::~TimerThread()
{
    {
        // Set under the mutex, so run() cannot test the flag, miss the notification and then sleep
        // for good.
        std::lock_guard lock(mutex_);
        quitting_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

uint32_t TimerThread::unusedId()
{
    do {
        // After 4294967295 the counter wraps to 0, which means failure to callers, so 0 is
        // skipped, as are identifiers still pending.
        ++lastId_;
    } while (lastId_ == 0 || timers_.contains(lastId_));
    return lastId_;
}

// Called with mutex_ held.
bool TimerThread::startThread()
{
    if (thread_.joinable())
        return true;
    try {
        thread_ = std::thread(&TimerThread::run, this);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

uint32_t TimerThread::start(std::chrono::milliseconds delay, Expiry expiry)
{
    std::lock_guard lock(mutex_);
    if (!startThread())
        return 0;
    const uint32_t id = unusedId();
    timers_[id] = Timer{std::chrono::steady_clock::now() + delay, expiry};
    // The new deadline may be earlier than the one run() is waiting for, so it has to choose
    // again.
    changed_.notify_all();
    return id;
}

void TimerThread::stop(uint32_t id)
{
    std::lock_guard lock(mutex_);
    timers_.erase(id);
    changed_.notify_all();
}

bool TimerThread::post(std::function<void()> task)
{
    std::lock_guard lock(mutex_);
    if (!startThread())
        return false;
    tasks_.push_back(std::move(task));
    changed_.notify_all();
    return true;
}

void TimerThread::run()
{
    std::unique_lock lock(mutex_);
    while (!quitting_) {
        if (!tasks_.empty()) {
            const std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
            continue;
        }
        if (timers_.empty()) {
            changed_.wait(lock);
            continue;
        }
        const auto next = std::ranges::min_element(
            timers_, {}, [](const auto& entry) { return entry.second.deadline; });
        // A copy: stop() may erase the timer while we wait.
        const auto deadline = next->second.deadline;
        if (deadline > std::chrono::steady_clock::now()) {
            changed_.wait_until(lock, deadline);
            continue;
        }
        // Copied and erased before the call: the entry is gone once the mutex is released, so the
        // timer fires once and its expiry may start or stop others.
        const auto [id, timer] = *next;
        timers_.erase(next);
        lock.unlock();
        timer.expiry(id);
        lock.lock();
    }
}
