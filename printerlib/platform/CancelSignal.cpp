/*
 * Ends a thread's pauses early through a thread-local pointer to its current signal, which
 * CancelScope sets and restores; without one, pauses are plain sleeps.
 */
#include "CancelSignal.h"

#include <thread>

namespace {

thread_local CancelSignal* threadSignal = nullptr;

} // namespace

void CancelSignal::raise()
{
    {
        // Without the mutex, the flag could change between a sleeper's test and its wait, losing
        // the wake-up.
        std::lock_guard lock(mutex_);
        raised_ = true;
    }
    wake_.notify_all();
}

void CancelSignal::reset()
{
    std::lock_guard lock(mutex_);
    raised_ = false;
}

bool CancelSignal::sleepFor(std::chrono::milliseconds duration)
{
    std::unique_lock lock(mutex_);
    // An already raised signal returns false without waiting.
    return !wake_.wait_for(lock, duration, [this] { return raised_.load(); });
}

CancelScope::CancelScope(CancelSignal& signal) : previous_(threadSignal) { threadSignal = &signal; }

CancelScope::~CancelScope() { threadSignal = previous_; }

bool ThreadCancelled() { return threadSignal && threadSignal->raised(); }

bool SleepUnlessCancelled(std::chrono::milliseconds duration)
{
    if (threadSignal)
        return threadSignal->sleepFor(duration);
    std::this_thread::sleep_for(duration);
    return true;
}
