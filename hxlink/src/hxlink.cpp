// hxlink's C functions: handles, sessions and last errors over a backend.
#include "hxlink.h"

#include "Backend.h"
#include "Utf16.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace hxlink {
namespace {

// A device as the front knows it: the backend that found it and its address there.
struct Device {
    const Backend* backend = nullptr;
    std::string address;
    // handleFor relies on this: the same backend and address mean the same device, which keeps its
    // handle.
    bool operator==(const Device&) const = default;
};

// Shared ownership lets a call that has looked a session up go on using it while closeSessions
// takes it out of the table.
struct Session {
    uint32_t device = 0;
    const Backend* backend = nullptr;
    // Null before opening and again after closing. onSession reads it under io and refuses the
    // call when it is null.
    BackendSession* link = nullptr;
    std::mutex io;  // one call at a time on the session
    // Atomic because HXL_GetLastError reads it without taking io, and so does not wait for an
    // exchange in progress.
    std::atomic<Failure> lastError{Failure::None};
};

struct State {
    // Guards the fields below. It is not held together with a session's io anywhere, which rules
    // out a deadlock between the two.
    std::mutex mutex;
    std::condition_variable changed;  // a call ended, or an exit did
    bool started = false;
    bool exiting = false;  // HXL_Exit waits for the calls in progress, and admits no new one
    int callsInProgress = 0;
    std::vector<const Backend*> backends;  // chosen at start
    // Entries are added but not removed, not even by HXL_Exit, so a handle keeps naming the same
    // device.
    std::vector<Device> devices;  // device handle n is devices[n - 1]
    std::map<uint32_t, std::shared_ptr<Session>> sessions;
    uint32_t lastSession = 0;
};

// Never destroyed: a caller's thread may still be in an exchange at exit.
State& state()
{
    static State& instance = *new State;
    return instance;
}

// Holds failures that belong to no session; HXL_GetLastError(0) reads it. A later success does not
// clear it.
thread_local Failure threadLastError = Failure::None;

int32_t failed(Failure failure)
{
    threadLastError = failure;
    return -1;
}

// A call that reaches a backend, counted for its lifetime so that HXL_Exit
// stops nothing under it. Not admitted before HXL_Init or once an exit has begun.
class CallInProgress {
public:
    CallInProgress()
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        // Testing and counting happen under one lock, so HXL_Exit either sees this call in the
        // count or has already shut it out.
        admitted_ = s.started && !s.exiting;
        if (admitted_)
            ++s.callsInProgress;
        else
            threadLastError = Failure::Parameter;
    }
    ~CallInProgress()
    {
        if (!admitted_)
            return;
        State& s = state();
        std::lock_guard lock(s.mutex);
        // Only the last call to end wakes the waiting exit.
        if (--s.callsInProgress == 0)
            s.changed.notify_all();
    }
    CallInProgress(const CallInProgress&) = delete;
    CallInProgress& operator=(const CallInProgress&) = delete;

    explicit operator bool() const { return admitted_; }

private:
    bool admitted_ = false;
};

std::optional<Device> deviceOf(uint32_t device)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.started || device == 0 || device > s.devices.size())
        return std::nullopt;
    // Returns a copy, usable after the lock is gone even if another enumeration makes the vector
    // grow. Handle 3 is devices[2]; 0 is no handle.
    return s.devices[device - 1];
}

// The caller must hold s.mutex. A device seen before gets its old handle again; a new one is
// appended, so the first device ever listed becomes 1.
uint32_t handleFor(State& s, const Device& device)
{
    const auto known = std::find(s.devices.begin(), s.devices.end(), device);
    if (known != s.devices.end())
        return static_cast<uint32_t>(known - s.devices.begin()) + 1;
    s.devices.push_back(device);
    return static_cast<uint32_t>(s.devices.size());
}

std::shared_ptr<Session> sessionOf(uint32_t handle)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    const auto found = s.sessions.find(handle);
    return found == s.sessions.end() ? nullptr : found->second;
}

// Takes the sessions chosen by pick out of the table and closes them.
template <typename Pick>
void closeSessions(Pick pick)
{
    State& s = state();
    std::vector<std::shared_ptr<Session>> closing;
    {
        // The table lock covers the removal alone. Waiting for a session's io under it would hold
        // up every other call until that exchange ended.
        std::lock_guard lock(s.mutex);
        for (auto it = s.sessions.begin(); it != s.sessions.end();) {
            if (pick(*it->second)) {
                closing.push_back(it->second);
                it = s.sessions.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& session : closing) {
        // Waits for a call still running on this session before closing what it uses.
        std::lock_guard io(session->io);
        session->backend->close(session->link);
        // A call that looked the session up before its removal finds null here and fails with
        // Parameter instead of using a closed link.
        session->link = nullptr;
    }
}

// Runs op on the session under its lock and records a failure there.
template <typename Op>
Failure onSession(uint32_t handle, Op op)
{
    // Declared first so that it is destroyed last: the call still counts until io is unlocked and
    // the session let go.
    const CallInProgress call;
    if (!call)
        return Failure::Parameter;
    const std::shared_ptr<Session> session = sessionOf(handle);
    if (!session) {
        threadLastError = Failure::Parameter;
        return Failure::Parameter;
    }
    std::lock_guard io(session->io);
    // op runs while io is held, so calls on one session take turns, while calls on different
    // sessions can run side by side.
    const Failure failure =
        session->link ? op(*session->backend, session->link) : Failure::Parameter;
    if (failure != Failure::None)
        session->lastError = failure;
    return failure;
}

// The filter is three words: flags, vendor, product. An id whose flag is not set stays empty and
// matches every device.
DeviceFilter filterOf(const uint32_t* filter)
{
    DeviceFilter wanted;
    if (filter && (filter[0] & HXL_FILTER_VENDOR))
        wanted.vendor = static_cast<uint16_t>(filter[1]);
    if (filter && (filter[0] & HXL_FILTER_PRODUCT))
        wanted.product = static_cast<uint16_t>(filter[2]);
    return wanted;
}

// Tests vendor and product again because the socket backend ignores its filter. The full words are
// compared here, so 0x10001 does not match id 1, although filterOf cuts it to 1.
bool passes(const DeviceDescription& device, const uint32_t* filter)
{
    if (!filter)
        return true;
    const uint32_t flags = filter[0];
    if ((flags & HXL_FILTER_VENDOR) && device.vendor != filter[1])
        return false;
    if ((flags & HXL_FILTER_PRODUCT) && device.product != filter[2])
        return false;
    const uint32_t selector = flags & HXL_FILTER_SELECTOR_MASK;
    // 0 asks for no selector. Selector 3 with mask 0x8 passes, as 0x8 >> 3 & 1 is 1. From 32 on
    // nothing matches; shifting a 32-bit mask that far would be undefined.
    return selector == 0 || (selector < 32 && (device.selectorMask >> selector & 1));
}

void writeDeviceRecord(const DeviceDescription& device, uint8_t* record)
{
    // Clears the whole record first, so gaps and string tails are zero. The ids lie at 0 and 2,
    // and string i starts at 8 + 256 * i: 8, 264, 520 and so on.
    std::memset(record, 0, HXL_DEVICE_RECORD_BYTES);
    const uint16_t ids[2] = {device.vendor, device.product};
    std::memcpy(record, ids, sizeof ids);
    for (size_t i = 0; i < device.strings.size(); ++i) {
        uint16_t units[HXL_DEVICE_STRING_UNITS] = {};
        toUtf16(device.strings[i], units, HXL_DEVICE_STRING_UNITS);
        std::memcpy(record + 8 + 256 * i, units, sizeof units);
    }
}

}  // namespace
}  // namespace hxlink

using namespace hxlink;

extern "C" {

int32_t HXL_Init(uint32_t flags)
{
    if (flags != 0)
        return failed(Failure::Parameter);
    State& s = state();
    std::unique_lock lock(s.mutex);
    // Waits for a running exit, which would otherwise set started back to false after this call
    // had set it.
    s.changed.wait(lock, [&s] { return !s.exiting; });
    // The setting is read when starting, not on a repeated call. Calls are not counted, so one
    // HXL_Exit ends the library however often this ran.
    if (!s.started)
        s.backends = chosenBackends(std::getenv("HXLINK_BACKENDS"));
    s.started = true;
    return 0;
}

void HXL_Exit(void)
{
    State& s = state();
    std::unique_lock lock(s.mutex);
    s.changed.wait(lock, [&s] { return !s.exiting; });  // one exit at a time
    // From now on no call is admitted, so the count awaited below can only fall.
    s.exiting = true;
    s.changed.wait(lock, [&s] { return s.callsInProgress == 0; });
    // closeSessions takes the same mutex, which cannot be locked twice by one thread. exiting
    // stays true meanwhile and keeps new calls and HXL_Init out.
    lock.unlock();
    // No call is left that could open a session or use a backend.
    closeSessions([](const Session&) { return true; });
    lock.lock();
    // Backends stop after all sessions are closed, because libusb must not be shut down under an
    // open handle.
    for (const Backend* backend : s.backends) {
        if (backend->stop)
            backend->stop();
    }
    s.started = false;
    s.exiting = false;
    // Wakes threads waiting in HXL_Init or in another HXL_Exit.
    s.changed.notify_all();
}

int32_t HXL_Query(HXL_QueryRecord* record)
{
    if (!record)
        return failed(Failure::Parameter);
    // Becomes for example "hxlink transport: usb socket". Before the first HXL_Init no backend is
    // chosen and no name follows the colon.
    std::string text = "hxlink transport:";
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        for (const Backend* backend : s.backends)
            text += std::string(" ") + backend->name;
    }
    std::memset(record, 0, sizeof *record);
    record->word = 0x4B4C5848;
    record->version = HXL_VERSION;
    toUtf16(text, record->text, std::size(record->text));
    return 0;
}

int32_t HXL_EnumDevice(const uint32_t* filter, uint32_t filterBytes, uint32_t* handles,
                       uint32_t capacity, uint32_t timeoutMs)
{
    const bool filterValid = filter ? filterBytes == 12 : filterBytes == 0;
    if (!filterValid || (!handles && capacity > 0))
        return failed(Failure::Parameter);
    const CallInProgress call;
    if (!call)
        return -1;
    State& s = state();
    std::vector<const Backend*> backends;
    {
        std::lock_guard lock(s.mutex);
        // Copied so that the lock is free during the enumeration, which can take as long as the
        // timeout.
        backends = s.backends;
    }
    const Deadline deadline = Deadline::afterMs(timeoutMs);
    const DeviceFilter wanted = filterOf(filter);
    std::vector<Device> found;
    Failure failure = Failure::None;
    // With no backends at all the result is an empty list, not a failure.
    bool answered = backends.empty();
    for (const Backend* backend : backends) {
        std::vector<DeviceDescription> devices;
        if (const Failure own = backend->enumerate(wanted, devices, deadline);
            own != Failure::None) {
            failure = own;  // the other backends may still list their devices
            continue;
        }
        answered = true;
        for (const DeviceDescription& device : devices) {
            if (passes(device, filter))
                found.push_back({backend, device.address});
        }
    }
    // Fails only when no backend succeeded; the last failure is then the one recorded.
    if (!answered)
        return failed(failure);

    std::lock_guard lock(s.mutex);
    // Devices beyond capacity are neither counted nor given a handle.
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(found.size(), capacity));
    for (uint32_t i = 0; i < count; ++i)
        handles[i] = handleFor(s, found[i]);
    return static_cast<int32_t>(count);
}

int32_t HXL_GetDeviceInfo(uint32_t device, void* record4096, uint32_t timeoutMs)
{
    const CallInProgress call;
    if (!call)
        return -1;
    const std::optional<Device> known = deviceOf(device);
    if (!known || !record4096)
        return failed(Failure::Parameter);
    DeviceDescription description;
    if (const Failure failure = known->backend->describe(known->address, description,
                                                         Deadline::afterMs(timeoutMs));
        failure != Failure::None)
        return failed(failure);
    // The record is written after the device has answered, so a failed call leaves it untouched.
    writeDeviceRecord(description, static_cast<uint8_t*>(record4096));
    return 0;
}

uint32_t HXL_OpenSession(uint32_t device, uint32_t* word, uint32_t timeoutMs)
{
    const CallInProgress call;
    if (!call)
        return 0;
    const std::optional<Device> known = deviceOf(device);
    if (!known) {
        failed(Failure::Parameter);
        return 0;
    }
    // Stays out of the table until the backend has opened it, so no other thread can find it half
    // made.
    auto session = std::make_shared<Session>();
    session->device = device;
    session->backend = known->backend;
    uint32_t deviceWord = 0;
    if (const Failure failure = known->backend->open(known->address, &session->link, &deviceWord,
                                                     Deadline::afterMs(timeoutMs));
        failure != Failure::None) {
        failed(failure);
        return 0;
    }
    if (word)
        *word = deviceWord;
    // This call is still counted, so HXL_Exit cannot clear the table between the opening and the
    // entry below.
    State& s = state();
    std::lock_guard lock(s.mutex);
    // When the counter wraps, 0 is passed over because it means failure, and so are handles still
    // in use: 0xFFFFFFFF is followed by 1 if that is free.
    do {
        ++s.lastSession;
    } while (s.lastSession == 0 || s.sessions.count(s.lastSession));
    s.sessions.emplace(s.lastSession, std::move(session));
    return s.lastSession;
}

void HXL_CloseSession(uint32_t session)
{
    const CallInProgress call;
    if (!call)
        return;  // no session outlives an exit
    // An unknown handle gives a null target, which equals no session's address, so nothing is
    // closed.
    closeSessions([target = sessionOf(session).get()](const Session& candidate) {
        return &candidate == target;
    });
}

int32_t HXL_Ping(uint32_t session, uint32_t value)
{
    constexpr uint32_t kPingTimeoutMs = 1000;
    const Failure failure = onSession(session, [&](const Backend& backend, BackendSession* link) {
        return backend.ping(link, value, Deadline::afterMs(kPingTimeoutMs));
    });
    // Silence gets a result of its own, 1, apart from -1 for other failures. It is still recorded
    // as the session's last error.
    if (failure == Failure::NoAnswer)
        return 1;
    return failure == Failure::None ? 0 : -1;
}

int32_t HXL_ResetDevice(uint32_t device, uint32_t zero, uint32_t value)
{
    constexpr uint32_t kResetTimeoutMs = 2000;
    const CallInProgress call;
    if (!call)
        return -1;
    const std::optional<Device> known = deviceOf(device);
    if (!known || zero != 0)
        return failed(Failure::Parameter);
    // When the reset fails, the device's sessions stay open.
    if (const Failure failure =
            known->backend->reset(known->address, value, Deadline::afterMs(kResetTimeoutMs));
        failure != Failure::None)
        return failed(failure);
    // The reset ended the device's sessions; nobody closes them after it.
    closeSessions([device](const Session& session) { return session.device == device; });
    return 0;
}

int32_t HXL_WriteCmd(uint32_t session, const uint8_t* bytes, uint32_t count, uint32_t timeoutMs)
{
    const Failure failure = onSession(session, [&](const Backend& backend, BackendSession* link) {
        // Checked inside the lambda so that onSession records the bad argument on the session,
        // where HXL_GetLastError looks for it.
        if (!bytes || count == 0 || count > 128)
            return Failure::Parameter;
        return backend.writeCommand(link, bytes, count, Deadline::afterMs(timeoutMs));
    });
    return failure == Failure::None ? 0 : -1;
}

int32_t HXL_ReadCmd(uint32_t session, uint8_t* buffer, uint32_t count, uint32_t timeoutMs)
{
    uint32_t got = 0;
    const Failure failure = onSession(session, [&](const Backend& backend, BackendSession* link) {
        if (!buffer || count == 0)
            return Failure::Parameter;
        return backend.readReply(link, buffer, count, &got,
                                          Deadline::afterMs(timeoutMs));
    });
    // Returns the length of the reply, which may be less than count; a reply longer than count
    // fails with Overflow.
    return failure == Failure::None ? static_cast<int32_t>(got) : -1;
}

int32_t HXL_WriteData(uint32_t session, const uint8_t* bytes, uint32_t count, uint32_t timeoutMs)
{
    const Failure failure = onSession(session, [&](const Backend& backend, BackendSession* link) {
        // A count of 0 is allowed if bytes is not null. The upper limit is the payload of one
        // socket frame but holds for USB as well.
        if (!bytes || count > hxwire::kMaxPayload)
            return Failure::Parameter;
        return backend.writeData(link, bytes, count, Deadline::afterMs(timeoutMs));
    });
    return failure == Failure::None ? 0 : -1;
}

int32_t HXL_ReadData(uint32_t session, uint8_t* buffer, uint32_t count, uint32_t timeoutMs)
{
    const Failure failure = onSession(session, [&](const Backend& backend, BackendSession* link) {
        if (!buffer && count > 0)
            return Failure::Parameter;
        return backend.readData(link, buffer, count, Deadline::afterMs(timeoutMs));
    });
    // 0 means that all count bytes arrived. Unlike HXL_ReadCmd, no shorter length is ever
    // reported.
    return failure == Failure::None ? 0 : -1;
}

int32_t HXL_GetLastError(uint32_t session)
{
    // 0 is no session handle, so it selects the calling thread's own error.
    if (session == 0)
        return static_cast<int32_t>(threadLastError);
    const std::shared_ptr<Session> entry = sessionOf(session);
    // A closed or unknown session gives Parameter; its earlier error is gone with its entry.
    return static_cast<int32_t>(entry ? entry->lastError.load() : Failure::Parameter);
}

}  // extern "C"
