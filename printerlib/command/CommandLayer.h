#pragma once

#include "DeviceLock.h"
#include "Transport.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

enum class LinkState { NotStarted, Ready, LoadFailed, StartFailed };
enum class DeviceState { Closed, Open, ClosedByIdleTimer };

struct DeviceEntry {
    uint32_t device = 0;
    std::atomic<DeviceState> state{DeviceState::Closed};
    uint32_t session = 0;
    DeviceLock lock;
    uint32_t idleMs = 0;
    std::atomic<uint32_t> timerId{0};
    // Held for every use of the session, and by the idle timer's expiry, so
    // an expiry never closes a session in the middle of an exchange.
    std::mutex useLock;
};

// The command layer's state, one per process.
struct CommandLayer {
    LinkState link = LinkState::NotStarted;
    Transport transport{};
    void* library = nullptr;
    std::unique_ptr<DeviceEntry[]> devices;
    size_t deviceCount = 0;
    uint8_t lastSelector = 0;
    std::mutex deviceTableLock;
    std::mutex commandLock;
    // The data phase's bytes, kept from one exchange to the next (under
    // commandLock): a fresh 128 KiB buffer per block costs page faults.
    std::vector<uint8_t> dataPhase;
};

CommandLayer& layer();

// The first entry of the device table with that handle, or nullptr.
DeviceEntry* findDevice(uint32_t device);

// 0 when the device has an open session; else why not. Called under useLock.
uint32_t sessionUsable(const DeviceEntry& entry);
