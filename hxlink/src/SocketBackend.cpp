// The socket backend: every mv820-emulator listening in the device folder is a
// device, and a session is one connection to it.
#include "Backend.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

using hxwire::Frame;
using hxwire::FrameReader;
using hxwire::FrameType;
using hxwire::IoResult;

namespace hxlink {

struct BackendSession {
    // -1 until connected and again after a failure; request, post and readReply then return
    // Transport without touching a socket.
    int fd = -1;
    // The number of the last frame sent. It is raised before each send, so the first frame carries
    // 1.
    uint32_t sequence = 0;
    uint32_t commandSequence = 0;  // the last command block's
    FrameReader reader;
    // The last command's reply once it has come; asked again, it answers again.
    std::vector<uint8_t> reply;
    // Cleared by writeCommand, not by readReply, which is why a reply can be read more than once.
    bool hasReply = false;
};

namespace {

// Closed and Failed both end as Transport. A timeout stays apart as NoAnswer, because onSession
// keeps the socket open for it.
Failure failureOf(IoResult result)
{
    switch (result) {
    case IoResult::Ok: return Failure::None;
    case IoResult::TimedOut: return Failure::NoAnswer;
    case IoResult::Malformed: return Failure::Protocol;
    case IoResult::Closed:
    case IoResult::Failed: break;
    }
    return Failure::Transport;
}

// Also the deleter behind SessionPtr, so a connection given up halfway is closed on every return.
// The descriptor may already be gone when onSession closed it.
void closeSession(BackendSession* session)
{
    if (session->fd >= 0)
        close(session->fd);
    delete session;
}

struct SessionCloser {
    void operator()(BackendSession* session) const { closeSession(session); }
};
using SessionPtr = std::unique_ptr<BackendSession, SessionCloser>;

// Keeps the reply to the last command, which the device sends unasked;
// replies to earlier commands that timed out are passed over.
void keepReply(BackendSession& session, const Frame& frame)
{
    // The signed difference keeps the comparison right when the counter wraps: with
    // commandSequence 0xFFFFFFFF, a reply numbered 1 gives 2 and is kept, while one numbered
    // 0xFFFFFFFE gives -1 and is dropped.
    if (frame.type != FrameType::Reply ||
        static_cast<int32_t>(frame.sequence - session.commandSequence) < 0)
        return;
    session.reply.assign(frame.payload.begin(), frame.payload.end());
    session.hasReply = true;
}

// Sends a request and waits for its answer; answers to earlier requests that
// timed out are passed over.
Failure request(BackendSession& session, FrameType type, std::span<const uint8_t> payload,
                FrameType answerType, Frame& answer, const Deadline& deadline)
{
    if (session.fd < 0)
        return Failure::Transport;
    // The answer is recognised by this number, so every request takes a new one, even when the
    // send then fails.
    const uint32_t sequence = ++session.sequence;
    if (const IoResult sent = hxwire::sendFrame(session.fd, type, sequence, payload, deadline);
        sent != IoResult::Ok)
        return failureOf(sent);
    // One deadline covers the send and all frames read here; passing over an old answer does not
    // extend the wait.
    for (;;) {
        if (const IoResult got = session.reader.next(session.fd, answer, deadline);
            got != IoResult::Ok)
            return failureOf(got);
        // A command's reply can arrive while another answer is awaited. It has to be stored here,
        // or a later readReply would wait for a frame that was already consumed.
        keepReply(session, answer);
        if (answer.sequence != sequence)
            continue;
        // The right number with the wrong type means the two sides disagree about the exchange, so
        // waiting on would not help.
        return answer.type == answerType ? Failure::None : Failure::Protocol;
    }
}

std::vector<uint8_t> valuePayload(uint32_t value)
{
    std::vector<uint8_t> payload;
    hxwire::putU32(payload, value);
    return payload;
}

// Connects to the device and asks it one question.
Failure ask(const std::string& address, FrameType type, std::span<const uint8_t> payload,
            FrameType answerType, SessionPtr& connection, Frame& answer, const Deadline& deadline)
{
    // The caller's SessionPtr owns the connection before anything can fail, so each early return
    // below still leads to its closing.
    connection.reset(new (std::nothrow) BackendSession);
    if (!connection)
        return Failure::Resources;
    connection->fd = hxwire::connectTo(address, deadline);
    if (connection->fd < 0) {
        // errno must be read before another call can change it. Running out of descriptors or
        // buffers is a shortage on this machine and is told apart from a device that cannot be
        // reached.
        const bool exhausted =
            errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM;
        return exhausted ? Failure::Resources : Failure::Transport;
    }
    return request(*connection, type, payload, answerType, answer, deadline);
}

// A failed session stays failed: its stream may have lost its place.
Failure onSession(BackendSession* session, Failure failure)
{
    // NoAnswer and Overflow leave the socket open: a late answer is recognised by its number and
    // passed over.
    if (failure == Failure::Transport || failure == Failure::Protocol) {
        if (session->fd >= 0)
            close(session->fd);
        // Without this, closeSession would close the same descriptor number again, which may by
        // then belong to something else.
        session->fd = -1;
    }
    return failure;
}

// The layout is vendor at byte 0, product at 2, selector mask at 4 and zero-terminated strings
// from 8. The ids are little-endian: bytes 34 12 (hex) give 0x1234. On false, device may be partly
// filled.
bool parseDescription(std::span<const uint8_t> payload, DeviceDescription& device)
{
    if (payload.size() < 8)
        return false;
    device.vendor = static_cast<uint16_t>(payload[0] | payload[1] << 8);
    device.product = static_cast<uint16_t>(payload[2] | payload[3] << 8);
    device.selectorMask = hxwire::getU32(payload, 4);
    auto text = payload.begin() + 8;
    for (std::string& string : device.strings) {
        // Each string needs its zero inside the payload; one missing zero rejects the whole
        // description. Bytes after the last string are ignored.
        const auto end = std::find(text, payload.end(), uint8_t{0});
        if (end == payload.end())
            return false;
        string.assign(text, end);
        text = end + 1;
    }
    return true;
}

// Uses a connection of its own, which SessionPtr closes on return; open sessions are not involved.
Failure describe(const std::string& address, DeviceDescription& device, Deadline deadline)
{
    SessionPtr connection;
    Frame answer;
    if (const Failure failure =
            ask(address, FrameType::Info, {}, FrameType::InfoReply, connection, answer, deadline);
        failure != Failure::None)
        return failure;
    if (!parseDescription(answer.payload, device))
        return Failure::Protocol;
    device.address = address;
    return Failure::None;
}

bool isSocket(const std::string& path)
{
    struct stat info{};
    // lstat does not follow links, so a symbolic link to a socket is not taken for a device.
    return lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// The filter is left to HXL_EnumDevice, which tests each description itself. A folder that is
// unusable or cannot be opened counts as no devices, not as a failure.
Failure enumerate(const DeviceFilter&, std::vector<DeviceDescription>& devices, Deadline deadline)
{
    const hxwire::DeviceDirectory directory = hxwire::deviceDirectory();
    if (!hxwire::isUsable(directory))
        return Failure::None;
    DIR* folder = opendir(directory.path.c_str());
    if (!folder)
        return Failure::None;
    std::vector<std::string> sockets;
    while (const dirent* entry = readdir(folder)) {
        const std::string path = directory.path + "/" + entry->d_name;
        if (isSocket(path))
            sockets.push_back(path);
    }
    closedir(folder);
    // readdir promises no order. Sorting keeps the listing stable between calls, and with it the
    // devices that fit into HXL_EnumDevice's capacity.
    std::sort(sockets.begin(), sockets.end());

    // A socket nobody listens on, or a device that does not answer in time, is
    // not a device.
    for (const std::string& path : sockets) {
        DeviceDescription device;
        if (describe(path, device, deadline) == Failure::None)
            devices.push_back(std::move(device));
    }
    return Failure::None;
}

// The connection that ask made becomes the session. The caller then owns it and must end it with
// closeSession; on failure neither output is written.
Failure openSession(const std::string& address, BackendSession** session, uint32_t* word,
             Deadline deadline)
{
    SessionPtr connection;
    Frame answer;
    if (const Failure failure =
            ask(address, FrameType::Open, {}, FrameType::Opened, connection, answer, deadline);
        failure != Failure::None)
        return failure;
    *word = hxwire::getU32(answer.payload, 0);
    *session = connection.release();
    return Failure::None;
}

Failure ping(BackendSession* session, uint32_t value, Deadline deadline)
{
    Frame answer;
    Failure failure =
        request(*session, FrameType::Ping, valuePayload(value), FrameType::Pong, answer, deadline);
    // The device must send the same value back; another value counts as Protocol, and onSession
    // then closes the socket.
    if (failure == Failure::None && hxwire::getU32(answer.payload, 0) != value)
        failure = Failure::Protocol;
    return onSession(session, failure);
}

Failure resetDevice(const std::string& address, uint32_t value, Deadline deadline)
{
    SessionPtr connection;
    Frame answer;
    return ask(address, FrameType::Reset, valuePayload(value), FrameType::ResetDone, connection,
               answer, deadline);
}

// Does not wait for an answer, so None says that the frame was sent, not that the device accepted
// it.
Failure post(BackendSession* session, FrameType type, const uint8_t* bytes, uint32_t count,
             Deadline deadline)
{
    if (session->fd < 0)
        return Failure::Transport;
    const IoResult sent = hxwire::sendFrame(session->fd, type, ++session->sequence,
                                            std::span<const uint8_t>(bytes, count), deadline);
    return onSession(session, failureOf(sent));
}

Failure writeCommand(BackendSession* session, const uint8_t* bytes, uint32_t count,
                     Deadline deadline)
{
    // This must equal the number post is about to use: with sequence at 4, the command goes out as
    // 5. It is set before sending so that keepReply already drops replies to older commands.
    session->commandSequence = session->sequence + 1;
    session->hasReply = false;
    return post(session, FrameType::Command, bytes, count, deadline);
}

Failure writeData(BackendSession* session, const uint8_t* bytes, uint32_t count,
                  Deadline deadline)
{
    // commandSequence stays as it is, so a reply to command 5 is still kept after data frames 6
    // and 7.
    return post(session, FrameType::Data, bytes, count, deadline);
}

Failure readReply(BackendSession* session, uint8_t* buffer, uint32_t capacity, uint32_t* count,
                  Deadline deadline)
{
    if (session->fd < 0)
        return Failure::Transport;
    Frame frame;
    // The loop is skipped when request already stored the reply while waiting for something else.
    // Other frames read here are dropped.
    while (!session->hasReply) {
        if (const IoResult got = session->reader.next(session->fd, frame, deadline);
            got != IoResult::Ok)
            return onSession(session, failureOf(got));
        keepReply(*session, frame);
    }
    // The reply stays stored on Overflow, so a second call with a larger buffer can still fetch
    // it.
    if (session->reply.size() > capacity)
        return Failure::Overflow;
    std::memcpy(buffer, session->reply.data(), session->reply.size());
    *count = static_cast<uint32_t>(session->reply.size());
    return Failure::None;
}

Failure readData(BackendSession* session, uint8_t* buffer, uint32_t count, Deadline deadline)
{
    uint32_t done = 0;
    while (done < count) {
        Frame answer;
        // Each round asks for what is still missing: for 100 bytes, an answer of 60 is followed by
        // a request for 40. A count of 0 sends nothing.
        const uint32_t wanted = count - done;
        Failure failure = request(*session, FrameType::ReadData, valuePayload(wanted),
                                  FrameType::DataReply, answer, deadline);
        // An empty answer would make this loop run on without progress, and one larger than asked
        // would write past the buffer.
        if (failure == Failure::None && (answer.payload.empty() || answer.payload.size() > wanted))
            failure = Failure::Protocol;
        if (failure != Failure::None)
            return onSession(session, failure);
        std::memcpy(buffer + done, answer.payload.data(), answer.payload.size());
        done += static_cast<uint32_t>(answer.payload.size());
    }
    return Failure::None;
}

}  // namespace

// stop is null because each session owns its socket and nothing is shared between them; HXL_Exit
// tests for null before calling.
const Backend socketBackend = {
    .name = "socket",
    .enumerate = enumerate,
    .describe = describe,
    .open = openSession,
    .close = closeSession,
    .ping = ping,
    .reset = resetDevice,
    .writeCommand = writeCommand,
    .readReply = readReply,
    .writeData = writeData,
    .readData = readData,
    .stop = nullptr,
};

}  // namespace hxlink
