// The library's one timer thread: timers stopped while it waits for them,
// and tasks posted to it.
#include "TimerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

using namespace std::chrono_literals;

std::atomic<int> expiries{0};

void countExpiry(uint32_t) { ++expiries; }

// The thread waits on the 10 s timer's deadline when it is stopped; a
// sanitizer build catches a wait that still reads the erased timer.
TEST(TimerThread, StoppingTheTimerItWaitsForLeavesTheOthersRunning)
{
    TimerThread timers;
    expiries = 0;
    const uint32_t waitedFor = timers.start(10s, countExpiry);
    ASSERT_NE(waitedFor, 0u);
    std::this_thread::sleep_for(50ms);
    timers.stop(waitedFor);
    ASSERT_NE(timers.start(20ms, countExpiry), 0u);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(expiries, 1);
}

TEST(TimerThread, PostedTasksRunOnTheTimerThread)
{
    TimerThread timers;
    std::promise<std::thread::id> ranOn;
    ASSERT_TRUE(timers.post([&] { ranOn.set_value(std::this_thread::get_id()); }));
    auto result = ranOn.get_future();
    ASSERT_EQ(result.wait_for(5s), std::future_status::ready);
    EXPECT_NE(result.get(), std::this_thread::get_id());
}

} // namespace
