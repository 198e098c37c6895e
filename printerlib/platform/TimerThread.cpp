#include "TimerThread.h"

#include <algorithm>
#include <system_error>

TimerThread& TimerThread::instance()
{
    static TimerThread timers;
    return timers;
}

TimerThread::~TimerThread()
{
    {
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
        ++lastId_;
    } while (lastId_ == 0 || timers_.contains(lastId_));
    return lastId_;
}

uint32_t TimerThread::start(std::chrono::milliseconds delay, Expiry expiry)
{
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread(&TimerThread::run, this);
        } catch (const std::system_error&) {
            return 0;
        }
    }
    const uint32_t id = unusedId();
    timers_[id] = Timer{std::chrono::steady_clock::now() + delay, expiry};
    changed_.notify_all();
    return id;
}

void TimerThread::stop(uint32_t id)
{
    std::lock_guard lock(mutex_);
    timers_.erase(id);
    changed_.notify_all();
}

void TimerThread::run()
{
    std::unique_lock lock(mutex_);
    while (!quitting_) {
        if (timers_.empty()) {
            changed_.wait(lock);
            continue;
        }
        auto next = std::ranges::min_element(
            timers_, {}, [](const auto& entry) { return entry.second.deadline; });
        // Any change while waiting may have removed `next`: look again.
        if (next->second.deadline > std::chrono::steady_clock::now()) {
            changed_.wait_until(lock, next->second.deadline);
            continue;
        }
        const auto [id, timer] = *next;
        timers_.erase(next);
        lock.unlock();
        timer.expiry(id);
        lock.lock();
    }
}
