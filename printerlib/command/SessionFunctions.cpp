// Opening and closing sessions, ping and reset.
#include "TASCSI.h"

#include "CommandLayer.h"
#include "IdleTimer.h"
#include "RetryRule.h"
#include "WideToNarrow.h"

namespace {

constexpr uint32_t transportTimeoutMs = 1000;
// Keeps idleSeconds * 1000 within 32 bits: 65535 s gives 65,535,000 ms.
constexpr uint32_t maxIdleSeconds = 0xFFFF;
constexpr size_t lockNameTextBytes = 64;

// Takes the system-wide lock named "KT562:" + the device's own name.
uint32_t lockDevice(DeviceEntry& entry)
{
    const Transport& transport = layer().transport;
    uint16_t record[deviceRecordBytes / 2] = {};
    // Only reading the record is retried; the lock below is tried once.
    if (uint32_t code = withRetry([&] {
            return transport.getDeviceInfo(entry.device, record, transportTimeoutMs) == 0
                ? TASCSI_SUCCESS
                : translateFailure(transport, 0);
        }))
        return code;
    // The offsets count bytes and the record holds 16-bit units, so the fourth string, at byte
    // 776, starts at element 388.
    const std::string name = "KT562:"
        + wideToNarrow(record + deviceStringOffsets[3] / 2, deviceStringUnits, lockNameTextBytes);
    switch (entry.lock.acquire(name)) {
    case DeviceLock::Result::Acquired: return TASCSI_SUCCESS;
    case DeviceLock::Result::HeldElsewhere: return TASCSI_ERROR_ALREADY_OPEN;
    case DeviceLock::Result::Failed: break;
    }
    return TASCSI_ERROR_NO_SESSION;
}

// Returns the session, or 0 once the retry rule gives up. The failure code only steers the retries
// and is then dropped, so the caller reports TASCSI_ERROR_NO_SESSION whatever the transport's
// error was.
uint32_t openSession(DeviceEntry& entry)
{
    const Transport& transport = layer().transport;
    uint32_t session = 0;
    withRetry([&] {
        uint32_t word = 0;
        session = transport.openSession(entry.device, &word, transportTimeoutMs);
        return session ? TASCSI_SUCCESS : translateFailure(transport, 0);
    });
    return session;
}

} // namespace

extern "C" MV820_EXPORT uint32_t TASCSI_OpenPrinter(uint32_t device, uint32_t idleSeconds)
{
    DeviceEntry* entry = findDevice(device);
    if (!entry)
        return TASCSI_ERROR_UNKNOWN_DEVICE;
    if (idleSeconds > maxIdleSeconds)
        return TASCSI_ERROR_INVALID_ARGUMENT;
    // Held until return, so the state check and the changes after it are one step to other
    // functions that take useLock.
    std::lock_guard use(entry->useLock);
    if (entry->state != DeviceState::Closed)
        return TASCSI_ERROR_ALREADY_OPEN;
    if (uint32_t code = lockDevice(*entry))
        return code;
    const uint32_t session = openSession(*entry);
    // The lock was taken before the session, so a failed open has to give it back.
    if (!session) {
        entry->lock.release();
        return TASCSI_ERROR_NO_SESSION;
    }
    // The entry is filled in before the timer starts, since startIdleTimer and closeDevice are
    // given nothing else to work from.
    entry->state = DeviceState::Open;
    entry->session = session;
    entry->idleMs = idleSeconds * 1000;
    if (!startIdleTimer(*entry)) {
        closeDevice(*entry);
        return TASCSI_ERROR_NO_SESSION;
    }
    return TASCSI_SUCCESS;
}

extern "C" MV820_EXPORT uint32_t TASCSI_ClosePrinter(uint32_t device)
{
    DeviceEntry* entry = findDevice(device);
    if (!entry)
        return TASCSI_ERROR_UNKNOWN_DEVICE;
    std::lock_guard use(entry->useLock);
    if (entry->state == DeviceState::Closed)
        return TASCSI_ERROR_NOT_OPEN;
    closeDevice(*entry);
    return TASCSI_SUCCESS;
}

extern "C" MV820_EXPORT uint32_t TASCSI_Ping(uint32_t device, uint32_t value)
{
    DeviceEntry* entry = findDevice(device);
    if (!entry)
        return TASCSI_ERROR_UNKNOWN_DEVICE;
    if (value == 0)
        return TASCSI_ERROR_INVALID_ARGUMENT;
    std::lock_guard use(entry->useLock);
    if (uint32_t code = sessionUsable(*entry))
        return code;
    stopIdleTimer(*entry);
    const Transport& transport = layer().transport;
    // A result of 1 becomes TASCSI_ERROR_NO_ANSWER directly; other nonzero results are looked up
    // as the session's last error. A ping is not retried.
    switch (transport.ping(entry->session, value)) {
    case 0: break;
    case 1: return TASCSI_ERROR_NO_ANSWER;
    default: return translateFailure(transport, entry->session);
    }
    if (!startIdleTimer(*entry)) {
        closeDevice(*entry);
        return TASCSI_ERROR_NO_RESOURCES;
    }
    return TASCSI_SUCCESS;
}

extern "C" MV820_EXPORT uint32_t TASCSI_ResetPrinter(uint32_t device, uint32_t value)
{
    DeviceEntry* entry = findDevice(device);
    if (!entry)
        return TASCSI_ERROR_UNKNOWN_DEVICE;
    std::lock_guard use(entry->useLock);
    // The reset addresses the device, not a session, so the state isn't checked and a closed
    // device is accepted too. On failure the timer and session are left as they were.
    if (layer().transport.resetDevice(device, 0, value) != 0)
        return TASCSI_ERROR_RESET_FAILED;
    stopIdleTimer(*entry);
    forgetSession(*entry);
    return TASCSI_SUCCESS;
}
