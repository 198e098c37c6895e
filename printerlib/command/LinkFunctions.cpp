// Starting and ending the transport, enumeration and device information.
#include "TASCSI.h"

#include "CommandLayer.h"
#include "IdleTimer.h"
#include "RetryRule.h"
#include "TransportBinding.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t transportTimeoutMs = 1000;
constexpr uint32_t printerInfoVersion = 0x00020001;

// The failure codes here differ from the one TASCSI_Init returns itself: they tell later callers
// of an earlier failure, until another TASCSI_Init succeeds.
uint32_t unusableLinkCode(LinkState link)
{
    switch (link) {
    case LinkState::Ready: return TASCSI_SUCCESS;
    case LinkState::NotStarted: return TASCSI_ERROR_NOT_STARTED;
    case LinkState::LoadFailed: return TASCSI_ERROR_LOAD_FAILED_EARLIER;
    case LinkState::StartFailed: return TASCSI_ERROR_START_FAILED_EARLIER;
    }
    return TASCSI_ERROR_NOT_STARTED;
}

// A device closed by its idle timer still counts as in use until it is closed explicitly. With no
// table the range is empty and the answer is false.
bool anyDeviceInUse(const CommandLayer& l)
{
    return std::any_of(l.devices.get(), l.devices.get() + l.deviceCount,
                       [](const DeviceEntry& entry) { return entry.state != DeviceState::Closed; });
}

// Copies a UTF-16 string up to its terminator, keeping it terminated within `units`.
void copyWideString(uint16_t* destination, const uint16_t* source, size_t units)
{
    // Needs units of at least 1. With units of 4, at most three characters are copied and the
    // fourth place takes the terminator; longer text is cut without an error.
    size_t length = 0;
    while (length + 1 < units && source[length] != 0)
        ++length;
    std::memcpy(destination, source, length * sizeof(uint16_t));
    destination[length] = 0;
}

uint32_t enumerate(CommandLayer& l, uint32_t vendor, uint32_t product, uint8_t selector,
                   uint32_t capacity, uint32_t* handles, uint32_t& found)
{
    // The top two bits say which of vendor and product to match, zero meaning not given. Vendor 5,
    // product 0 and selector 2 give 0x80000002, 5, 0.
    const uint32_t filter[3] = {
        (vendor ? 0x80000000u : 0u) | (product ? 0x40000000u : 0u) | selector, vendor, product};
    l.lastSelector = selector;
    int32_t result = 0;
    const uint32_t code = withRetry([&] {
        result = l.transport.enumDevice(filter, sizeof filter, handles, capacity, transportTimeoutMs);
        return result < 0 ? translateFailure(l.transport, 0) : TASCSI_SUCCESS;
    });
    // The result is not negative here, so the cast keeps its value. The transport may report more
    // devices than there is room for: a result of 5 with capacity 2 gives 2.
    if (code == TASCSI_SUCCESS)
        found = std::min(static_cast<uint32_t>(result), capacity);
    return code;
}

} // namespace

extern "C" MV820_EXPORT uint32_t TASCSI_Init(void)
{
    CommandLayer& l = layer();
    // Only a ready link is left alone; after a failed load or start, a new call tries again from
    // the beginning.
    if (l.link == LinkState::Ready)
        return TASCSI_SUCCESS;
    l.library = bindTransport(l.transport);
    if (!l.library) {
        l.link = LinkState::LoadFailed;
        return TASCSI_ERROR_LOAD;
    }
    if (l.transport.init(0) != 0) {
        // The library is let go here because TASCSI_Finish does nothing unless the link is ready.
        releaseTransport(l.library);
        l.library = nullptr;
        l.link = LinkState::StartFailed;
        return TASCSI_ERROR_LOAD;
    }
    l.link = LinkState::Ready;
    return TASCSI_SUCCESS;
}

// Devices still open are closed first, each once its exchange in progress
// has ended, so no timer or exchange calls into the transport once unloaded.
extern "C" MV820_EXPORT uint32_t TASCSI_Finish(void)
{
    CommandLayer& l = layer();
    if (l.link != LinkState::Ready)
        return TASCSI_SUCCESS;
    // Held to the end, so an idle expiry cannot search the table while it is taken down. The
    // order, table lock and then useLock, matches the expiry's.
    std::lock_guard table(l.deviceTableLock);
    for (size_t i = 0; i < l.deviceCount; ++i) {
        DeviceEntry& entry = l.devices[i];
        std::lock_guard use(entry.useLock);
        if (entry.state != DeviceState::Closed)
            closeDevice(entry);
    }
    // Comes after the loop because each entry owns the mutex its guard must still unlock.
    l.devices.reset();
    l.deviceCount = 0;
    l.link = LinkState::NotStarted;
    // Must precede the release, since the function pointer leads into the library.
    l.transport.exit();
    releaseTransport(l.library);
    l.library = nullptr;
    return TASCSI_SUCCESS;
}

extern "C" MV820_EXPORT uint32_t TASCSI_Query(void* record264)
{
    CommandLayer& l = layer();
    if (uint32_t code = unusableLinkCode(l.link))
        return code;
    if (!record264)
        return TASCSI_ERROR_INVALID_ARGUMENT;
    // Filled locally first, so the caller's record stays unchanged when the version is refused.
    HxlQueryRecord local{};
    l.transport.query(&local);
    if (local.version != 1 && local.version != 3)
        return TASCSI_ERROR_VERSION;
    auto* record = static_cast<QueryRecord*>(record264);
    record->word = local.word;
    record->version = local.version;
    copyWideString(record->text, local.text, std::size(local.text));
    return TASCSI_SUCCESS;
}

extern "C" MV820_EXPORT uint32_t TASCSI_EnumPrinter(uint32_t vendor, uint32_t product, uint32_t selector,
                                                    uint32_t, uint32_t, uint32_t* count, uint32_t* handles)
{
    // The upper bits are ignored: 0x106 counts as 6, while 7 is refused.
    const uint8_t selectorByte = selector & 0xFF;
    if (selectorByte > 6)
        return TASCSI_ERROR_INVALID_ARGUMENT;
    CommandLayer& l = layer();
    if (uint32_t code = unusableLinkCode(l.link))
        return code;
    // On entry count holds the capacity of handles, on success the number found. A capacity of 0
    // may come with null handles.
    if (!count || (!handles && *count != 0))
        return TASCSI_ERROR_INVALID_ARGUMENT;

    std::lock_guard table(l.deviceTableLock);
    // Replacing the table would destroy the sessions, locks and timers' entries of devices still
    // in use.
    if (anyDeviceInUse(l))
        return TASCSI_ERROR_DEVICE_NOT_CLOSED;
    // Dropped before the transport is asked, so after a failed enumeration the old handles are
    // unknown.
    l.devices.reset();
    l.deviceCount = 0;

    uint32_t found = 0;
    if (uint32_t code = enumerate(l, vendor, product, selectorByte, *count, handles, found))
        return code;
    if (found > 0) {
        l.devices.reset(new (std::nothrow) DeviceEntry[found]);
        if (!l.devices)
            return TASCSI_ERROR_NO_RESOURCES;
        for (uint32_t i = 0; i < found; ++i)
            l.devices[i].device = handles[i];
        // Set after the allocation has succeeded, so the count never covers entries that do not
        // exist.
        l.deviceCount = found;
    }
    *count = found;
    return TASCSI_SUCCESS;
}

extern "C" MV820_EXPORT uint32_t TASCSI_GetPrinterInfo(uint32_t device, PrinterInfo* info)
{
    // The device must come from the last enumeration but need not be open; the query uses no
    // session.
    if (!findDevice(device))
        return TASCSI_ERROR_UNKNOWN_DEVICE;
    if (!info)
        return TASCSI_ERROR_INVALID_ARGUMENT;
    CommandLayer& l = layer();
    uint16_t record[deviceRecordBytes / 2] = {};
    const uint32_t code = withRetry([&] {
        return l.transport.getDeviceInfo(device, record, transportTimeoutMs) == -1
            ? translateFailure(l.transport, 0)
            : TASCSI_SUCCESS;
    });
    // The retry rule sees the detailed failure, but the caller gets this one code for all of them.
    if (code)
        return TASCSI_ERROR_DEVICE_INFO;
    // The offsets are in bytes and the record in 16-bit units, hence the halving.
    for (size_t i = 0; i < 4; ++i)
        copyWideString(info->deviceString[i], record + deviceStringOffsets[i] / 2, deviceStringUnits);
    info->version = printerInfoVersion;
    // This is the selector the current table was enumerated with, as enumeration replaces both.
    info->selector = l.lastSelector;
    return TASCSI_SUCCESS;
}
