/*
 * Holds the one state the command functions share, finds a device in it by handle, and tells
 * whether that device's session can be used.
 */
#include "CommandLayer.h"

#include "TASCSI.h"

// Never destroyed: a job still running at exit goes on using it.
CommandLayer& layer()
{
    static CommandLayer& state = *new CommandLayer;
    return state;
}

DeviceEntry* findDevice(uint32_t device)
{
    CommandLayer& l = layer();
    for (size_t i = 0; i < l.deviceCount; ++i)
        if (l.devices[i].device == device)
            return &l.devices[i];
    return nullptr;
}

uint32_t sessionUsable(const DeviceEntry& entry)
{
    // Tested before the general case, so a caller can tell an idle timeout from a device that is
    // simply closed.
    if (entry.state == DeviceState::ClosedByIdleTimer)
        return TASCSI_ERROR_IDLE_CLOSED;
    if (entry.state != DeviceState::Open)
        return TASCSI_ERROR_NOT_OPEN;
    return entry.session ? TASCSI_SUCCESS : TASCSI_ERROR_NO_SESSION;
}
