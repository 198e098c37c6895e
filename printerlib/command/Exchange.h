#pragma once

#include "TASCSI.h"

#include "CommandLayer.h"
#include "IdleTimer.h"

// Checks that the device has a session, then runs work(transport, session)
// with the idle timer stopped and the command lock held.
template <typename Work>
uint32_t useSession(DeviceEntry& entry, Work work)
{
    std::lock_guard use(entry.useLock);
    if (uint32_t code = sessionUsable(entry))
        return code;
    stopIdleTimer(entry);
    uint32_t result;
    {
        std::lock_guard command(layer().commandLock);
        result = work(layer().transport, entry.session);
    }
    if (!startIdleTimer(entry) && result == TASCSI_SUCCESS)
        result = TASCSI_ERROR_NO_RESOURCES;
    return result;
}

// Writes the block's sendLength bytes. With a check byte, first copies the
// data (if any) into the parameters and closes the block with its check byte.
uint32_t sendBlock(const Transport& transport, uint32_t session, CommandRecord& record, bool withCheckByte);
// Writes the data, followed by the byte that makes block and data sum to 0.
uint32_t sendDataPhase(const Transport& transport, uint32_t session, const CommandRecord& record);
// The reply's echo and status against the block; `received` bytes arrived.
uint32_t testReplyHeader(const CommandRecord& record, int32_t received);

// Asked before a command whose reply failed is sent again: true when the
// device has taken it after all, so it must not be sent twice.
using TakenAnyway = bool (*)(const Transport& transport, uint32_t session, uint32_t timeoutMs);

// Block, data phase (WRITE), reply, verified, with retries of the whole exchange.
uint32_t exchange(const Transport& transport, uint32_t session, CommandRecord& record, bool withDataPhase,
                  TakenAnyway takenAnyway = nullptr);
