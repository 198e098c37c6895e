#include "IdleTimer.h"

#include "TimerThread.h"

namespace {

// Runs on the timer thread. The table lock keeps the table alive while we
// search it; the entry's useLock waits out an exchange in progress, after
// which the exchange has restarted the timer under a new identifier.
void onIdleExpiry(uint32_t id)
{
    CommandLayer& l = layer();
    std::lock_guard table(l.deviceTableLock);
    for (size_t i = 0; i < l.deviceCount; ++i) {
        DeviceEntry& entry = l.devices[i];
        if (entry.timerId != id)
            continue;
        std::lock_guard use(entry.useLock);
        if (entry.timerId == id) {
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
