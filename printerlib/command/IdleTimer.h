#pragma once

#include "CommandLayer.h"

// The idle timer of an open device. Callers hold the entry's useLock.
// Starting succeeds at once for an idle time of 0 (no timer); it fails only
// when no timer can be had.
[[nodiscard]] bool startIdleTimer(DeviceEntry& entry);
void stopIdleTimer(DeviceEntry& entry);

// Ends the use of an open or idle-closed device: stops its timer, closes an
// open session through the transport, releases the device lock.
void closeDevice(DeviceEntry& entry);
// Forgets the session without a transport call (after a reset, or when the
// timer cannot be restarted), releasing the device lock.
void forgetSession(DeviceEntry& entry);
