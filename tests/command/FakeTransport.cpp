/*
 * Answers the command layer's transport calls from one shared script and logs them, so tests need
 * no printer. A command goes through writeCmd, which keeps the block, to readCmd, which builds the
 * reply to that block or hands out a scripted one. Tests call install() first, as it clears the
 * script and starts the layer, and then set what they want changed. The transport functions log a
 * call before they look for a scripted failure, so failed calls are logged as well.
 */
#include "FakeTransport.h"

#include "TransportBinding.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace {

FakeTransport fake;

constexpr uint32_t firstHandle = 101;
// Devices count from 101 and sessions from 1101, so the log shows when one is passed for the
// other.
constexpr uint32_t sessionOffset = 1000;

using Lock = std::lock_guard<std::recursive_mutex>;

uint8_t replyDataLength(uint8_t commandClass, uint8_t code)
{
    // Class and code form one key: 0x02 and 0x0A give 0x020A. The result counts the bytes after
    // the 8 header bytes, including the check byte where there is one.
    switch (commandClass << 8 | code) {
    case 0x0200: return 13;
    case 0x020A: return 14;
    case 0x0312: return 62;
    case 0x0315: return 11;
    case 0x031A: return 49;
    case 0x10ED: return 0;
    default: return 9;
    }
}

void putBigEndian32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Writes the low byte of each 16-bit unit: "MV" becomes 4D 00 56 00. The high bytes and the end
// mark must already be zero, which getDeviceInfo's memset sees to.
void putWide(uint8_t* record, size_t offset, const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i)
        record[offset + 2 * i] = static_cast<uint8_t>(text[i]);
}

std::string deviceName(uint32_t index)
{
    if (index < fake.deviceNames.size())
        return fake.deviceNames[index];
    // The process id keeps test processes that run side by side off each other's device locks.
    return "fake-" + std::to_string(getpid()) + "-" + std::to_string(index);
}

int32_t init(uint32_t)
{
    Lock lock(fake.mutex);
    fake.record("HXL_Init");
    return fake.initResult;
}

void exitTransport()
{
    Lock lock(fake.mutex);
    fake.record("HXL_Exit");
}

int32_t query(HxlQueryRecord* record)
{
    Lock lock(fake.mutex);
    fake.record("HXL_Query");
    record->word = 7;
    record->version = fake.queryVersion;
    const char text[] = "fake hxlink";
    std::copy(std::begin(text), std::end(text), record->text);
    return 0;
}

int32_t enumDevice(const uint32_t* filter, uint32_t filterBytes, uint32_t* handles, uint32_t capacity,
                   uint32_t timeoutMs)
{
    Lock lock(fake.mutex);
    TransportCall& call = fake.record("HXL_EnumDevice", capacity, timeoutMs);
    const auto* bytes = reinterpret_cast<const uint8_t*>(filter);
    call.bytes.assign(bytes, bytes + filterBytes);
    if (fake.failing("HXL_EnumDevice"))
        return -1;
    for (uint32_t i = 0; i < std::min(capacity, fake.deviceCount); ++i)
        handles[i] = firstHandle + i;
    // Returns the number of devices, not of handles written: with 2 devices and a capacity of 1,
    // one handle is written and 2 returned.
    return static_cast<int32_t>(fake.deviceCount);
}

int32_t getDeviceInfo(uint32_t device, void* record4096, uint32_t timeoutMs)
{
    Lock lock(fake.mutex);
    fake.record("HXL_GetDeviceInfo", device, timeoutMs);
    if (fake.failing("HXL_GetDeviceInfo"))
        return -1;
    auto* record = static_cast<uint8_t*>(record4096);
    std::memset(record, 0, deviceRecordBytes);
    putWide(record, deviceStringOffsets[0], "Sunvale");
    putWide(record, deviceStringOffsets[1], "MV-820");
    putWide(record, deviceStringOffsets[2], "fake transport");
    putWide(record, deviceStringOffsets[3], deviceName(device - firstHandle));
    return 0;
}

int32_t ping(uint32_t session, uint32_t value)
{
    Lock lock(fake.mutex);
    fake.record("HXL_Ping", session, value);
    return fake.failing("HXL_Ping") ? 2 : fake.pingResult;
}

int32_t resetDevice(uint32_t device, uint32_t, uint32_t value)
{
    // The delay is read under the mutex but slept without it, so other threads can use the fake
    // meanwhile; the enumeration test in IdleTimerTest depends on that.
    std::chrono::milliseconds delay;
    {
        Lock lock(fake.mutex);
        fake.record("HXL_ResetDevice", device, value);
        delay = fake.resetDelay;
    }
    std::this_thread::sleep_for(delay);
    Lock lock(fake.mutex);
    return fake.resetResult;
}

uint32_t openSession(uint32_t device, uint32_t*, uint32_t timeoutMs)
{
    Lock lock(fake.mutex);
    fake.record("HXL_OpenSession", device, timeoutMs);
    return fake.failing("HXL_OpenSession") ? 0 : device + sessionOffset;
}

void closeSession(uint32_t session)
{
    Lock lock(fake.mutex);
    fake.record("HXL_CloseSession", session);
}

int32_t writeCmd(uint32_t, const uint8_t* bytes, uint32_t count, uint32_t timeoutMs)
{
    Lock lock(fake.mutex);
    fake.record("HXL_WriteCmd", count, timeoutMs).bytes.assign(bytes, bytes + count);
    if (fake.failing("HXL_WriteCmd"))
        return -1;
    // A failed write does not get here, so a read after it would answer the block before.
    fake.lastBlock.assign(bytes, bytes + count);
    return 0;
}

int32_t readCmd(uint32_t, uint8_t* buffer, uint32_t count, uint32_t timeoutMs)
{
    std::chrono::milliseconds delay;
    {
        Lock lock(fake.mutex);
        fake.record("HXL_ReadCmd", count, timeoutMs);
        delay = fake.replyDelay;
    }
    std::this_thread::sleep_for(delay);
    Lock lock(fake.mutex);
    if (fake.failing("HXL_ReadCmd"))
        return -1;
    std::vector<uint8_t> reply = fake.replyTo(fake.lastBlock.data());
    if (!fake.replies.empty()) {
        reply = std::move(fake.replies.front());
        fake.replies.pop_front();
    }
    std::copy_n(reply.begin(), std::min<size_t>(reply.size(), count), buffer);
    // The full reply size is returned even when `count` cut the copy short.
    return static_cast<int32_t>(reply.size());
}

int32_t writeData(uint32_t, const uint8_t* bytes, uint32_t count, uint32_t timeoutMs)
{
    Lock lock(fake.mutex);
    fake.record("HXL_WriteData", count, timeoutMs).bytes.assign(bytes, bytes + count);
    return fake.failing("HXL_WriteData") ? -1 : 0;
}

int32_t readData(uint32_t, uint8_t* buffer, uint32_t count, uint32_t timeoutMs)
{
    Lock lock(fake.mutex);
    fake.record("HXL_ReadData", count, timeoutMs);
    if (fake.failing("HXL_ReadData"))
        return -1;
    std::copy_n(fake.controlReplyData.begin(), std::min<size_t>(count, fake.controlReplyData.size()), buffer);
    return 0;
}

int32_t getLastError(uint32_t session)
{
    Lock lock(fake.mutex);
    fake.record("HXL_GetLastError", session);
    return fake.lastKind;
}

} // namespace

Transport fakeTransportTable()
{
    // The order must match the members of Transport; writeCmd and writeData have the same
    // signature, so swapping them would still compile.
    return Transport{init,     exitTransport, query,    enumDevice, getDeviceInfo, ping,      resetDevice,
                     openSession, closeSession, writeCmd, readCmd,   writeData,     readData, getLastError};
}

void installTransport(const Transport& transport)
{
    // The layer ends before the table changes, so open sessions are closed through the transport
    // that opened them.
    TASCSI_Finish();
    useTransportForTesting(&transport);
}

FakeTransport& FakeTransport::install()
{
    {
        Lock lock(fake.mutex);
        fake.calls_.clear();
        fake.failures_.clear();
        fake.replies.clear();
        fake.lastBlock.clear();
        fake.lastKind = 0;
        fake.deviceCount = 2;
        fake.queryVersion = 1;
        fake.deviceNames.clear();
        fake.sense = {};
        fake.controlReplyData.clear();
        fake.replyDelay = std::chrono::milliseconds(0);
        fake.resetDelay = std::chrono::milliseconds(0);
        fake.initResult = fake.pingResult = fake.resetResult = 0;
    }
    installTransport(fakeTransportTable());
    TASCSI_Init();
    return fake;
}

void FakeTransport::fail(const std::string& function, int32_t kind, int times)
{
    Lock lock(mutex);
    // Requests queue up: kind 3 twice and then kind 5 once make the next three calls fail with 3,
    // 3 and 5.
    failures_[function].insert(failures_[function].end(), times, kind);
}

void FakeTransport::clearFailures()
{
    Lock lock(mutex);
    failures_.clear();
}

void FakeTransport::scriptReply(std::vector<uint8_t> reply)
{
    Lock lock(mutex);
    replies.push_back(std::move(reply));
}

// A null block counts as class 0, code 0 and gets the default reply of 17 bytes. Any other block
// must have at least 7 readable bytes, and 11 for 0x020A.
std::vector<uint8_t> FakeTransport::replyTo(const uint8_t* block) const
{
    Lock lock(mutex);
    const uint8_t commandClass = block ? block[5] : 0;
    const uint8_t code = block ? block[6] : 0;
    const uint8_t length = replyDataLength(commandClass, code);
    std::vector<uint8_t> reply(length + 8u, 0);
    reply[0] = 0x01;
    putBigEndian32(&reply[1], commandClass == 0x10 ? uint32_t(controlReplyData.size()) : length);
    reply[5] = commandClass;
    reply[6] = code;
    if (commandClass == 0x02 && code == 0x0A)
        std::copy_n(block + 7, 4, &reply[8]);
    if ((commandClass == 0x02 && code == 0x00) || (commandClass == 0x03 && code == 0x15))
        std::copy(sense.begin(), sense.end(), &reply[8]);
    if (commandClass == 0x10)
        return reply; // the control command's header has no check byte
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < reply.size(); ++i)
        sum += reply[i];
    // Makes all bytes add up to 0 modulo 256. An idle reply to 0x0200 sums to 0x01 + 0x0D + 0x02 =
    // 0x10, so its check byte is 0xF0.
    reply.back() = static_cast<uint8_t>(-sum);
    return reply;
}

// The returned reference holds only until the next record(), which may move the log, so callers
// use it while they hold the mutex.
TransportCall& FakeTransport::record(std::string function, uint32_t argument, uint32_t timeoutMs)
{
    Lock lock(mutex);
    calls_.push_back({std::move(function), {}, argument, timeoutMs, std::chrono::steady_clock::now()});
    return calls_.back();
}

// Each true answer uses up one request, so a transport function asks once per call. The kind is
// kept for HXL_GetLastError.
bool FakeTransport::failing(const std::string& function)
{
    Lock lock(mutex);
    auto& queue = failures_[function];
    if (queue.empty())
        return false;
    lastKind = queue.front();
    queue.pop_front();
    return true;
}

std::vector<TransportCall> FakeTransport::callsTo(const std::string& function) const
{
    Lock lock(mutex);
    std::vector<TransportCall> matching;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(matching),
                 [&](const TransportCall& call) { return call.function == function; });
    return matching;
}

void FakeTransport::clearCalls()
{
    Lock lock(mutex);
    calls_.clear();
}

// Zero means no device or a refused open; it cannot be taken for a handle of the fake, as those
// start at 101.
uint32_t openFirstDevice(uint32_t idleSeconds)
{
    uint32_t count = 4;
    uint32_t handles[4] = {};
    if (TASCSI_EnumPrinter(0, 0, 0, 0, 0, &count, handles) != TASCSI_SUCCESS || count == 0)
        return 0;
    return TASCSI_OpenPrinter(handles[0], idleSeconds) == TASCSI_SUCCESS ? handles[0] : 0;
}
