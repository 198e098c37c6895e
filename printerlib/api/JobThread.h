#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace mv820 {

// The worker thread of one job. Shared by the job slot, the worker itself and
// the timer thread, which joins it as soon as the job has ended; whoever joins
// first takes the thread, and the last holder frees this.
class JobThread : public std::enable_shared_from_this<JobThread> {
public:
    // Runs `job` on a new thread; false when no thread can be created. Made
    // with std::make_shared, and kept where the job looks for it first.
    [[nodiscard]] bool start(std::function<void()> job);

    [[nodiscard]] bool isCurrent() const;
    [[nodiscard]] bool joinable() const;
    // Waits for the thread to end, unless another caller has taken it. Never
    // called on the thread itself.
    void join();

private:
    mutable std::mutex mutex_;
    std::thread thread_;
};

} // namespace mv820
