#include "IdleTimer.h"

#include "TimerThread.h"

namespace {

// An expiry that finds the device in use looks again this much later.
constexpr auto busyRetry = std::chrono::milliseconds(100);

void onIdleExpiry(uint32_t id);

// Moves the entry's timer to a new one, unless its use has replaced the timer
// meanwhile (the use then restarts or stops it itself).
void expireLater(DeviceEntry& entry, uint32_t id)
{
    const uint32_t later = TimerThread::instance().start(busyRetry, onIdleExpiry);
    if (!entry.timerId.compare_exchange_strong(id, later))
        TimerThread::instance().stop(later);
}

// Runs on the timer thread. The table lock keeps the table alive while we
// search it. The timer thread never waits for a device in use: that would
// hold up every other timer and, under the table lock, enumeration for as
// long as an exchange and its retries last.
void onIdleExpiry(uint32_t id)
{
    CommandLayer& l = layer();
    std::lock_guard table(l.deviceTableLock);
    for (size_t i = 0; i < l.deviceCount; ++i) {
        DeviceEntry& entry = l.devices[i];
        if (entry.timerId != id)
            continue;
        std::unique_lock use(entry.useLock, std::try_to_lock);
        if (!use) {
            expireLater(entry, id);
        } else if (entry.timerId == id) {
            closeDevice(entry);
            entry.state = DeviceState::ClosedByIdleTimer;
        }
        return;
    }
}

} // namespace

bool startIdleTimer(DeviceEntry& entry)
{
    if (entry.idleMs == 0)
        return true;
    entry.timerId = TimerThread::instance().start(std::chrono::milliseconds(entry.idleMs), onIdleExpiry);
    return entry.timerId != 0;
}

void stopIdleTimer(DeviceEntry& entry)
{
    if (entry.idleMs == 0)
        return;
    TimerThread::instance().stop(entry.timerId);
    entry.timerId = 0;
}

void closeDevice(DeviceEntry& entry)
{
    stopIdleTimer(entry);
    if (entry.state == DeviceState::Open)
        layer().transport.closeSession(entry.session);
    forgetSession(entry);
}

void forgetSession(DeviceEntry& entry)
{
    entry.lock.release();
    entry.state = DeviceState::Closed;
    entry.session = 0;
    entry.idleMs = 0;
    entry.timerId = 0;
}
