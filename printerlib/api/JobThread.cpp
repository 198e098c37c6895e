#include "JobThread.h"

#include "TimerThread.h"

#include <system_error>

namespace mv820 {

bool JobThread::start(std::function<void()> job)
{
    std::lock_guard lock(mutex_);
    try {
        thread_ = std::thread([self = shared_from_this(), job = std::move(job)] {
            job();
            // Joined from the timer thread; when it cannot take the task, the
            // next job or the printer's close joins it.
            (void)TimerThread::instance().post([self] { self->join(); });
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool JobThread::isCurrent() const
{
    std::lock_guard lock(mutex_);
    return thread_.get_id() == std::this_thread::get_id();
}

bool JobThread::joinable() const
{
    std::lock_guard lock(mutex_);
    return thread_.joinable();
}

void JobThread::join()
{
    std::thread taken;
    {
        std::lock_guard lock(mutex_);
        taken = std::move(thread_);
    }
    if (taken.joinable())
        taken.join();
}

} // namespace mv820
