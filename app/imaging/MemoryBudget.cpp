#include "MemoryBudget.h"

#include <algorithm>

qint64 MemoryBudget::take(qint64 bytes)
{
    const qint64 taken = std::clamp<qint64>(bytes, 0, total_);
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return free_ >= taken; });
    free_ -= taken;
    return taken;
}

void MemoryBudget::giveBack(qint64 taken)
{
    {
        const std::lock_guard lock(mutex_);
        free_ += taken;
    }
    freed_.notify_all();
}
