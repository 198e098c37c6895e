/*
 * Moves frames over Unix stream sockets and finds the folder that holds those sockets. Sending
 * gathers header and payload into one message, while FrameReader fills the header first and then
 * as many payload bytes as it announces. Both directions try the transfer first and poll only when
 * the socket would block. A Deadline is a fixed point in time, so the retries within one call
 * share a single limit. The reader keeps its progress in its fields, so one reader must stay with
 * one connection.
 */
#include "Wire.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

namespace hxwire {

Deadline Deadline::afterMs(uint32_t ms)
{
    Deadline deadline;
    if (ms != 0) {
        deadline.limited_ = true;
        deadline.at_ = Clock::now() + std::chrono::milliseconds(ms);
    }
    return deadline;
}

int Deadline::pollTimeout() const
{
    if (!limited_)
        return -1;
    // Rounds up: with 0.3 ms left poll() gets 1, not 0, so it does not report a time-out before
    // the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(at_ - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

namespace {

// Waits until fd is ready for events; Ok, TimedOut or Failed.
IoResult waitFor(int fd, short events, const Deadline& deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        // The time left is computed anew each round, so a signal that interrupts poll() does not
        // extend the wait.
        const int ready = poll(&entry, 1, deadline.pollTimeout());
        if (ready > 0)
            return IoResult::Ok;  // errors and hang-ups surface in the next call
        if (ready == 0)
            return IoResult::TimedOut;
        if (errno != EINTR)
            return IoResult::Failed;
    }
}

IoResult failureOf(int error)
{
    return (error == EPIPE || error == ECONNRESET || error == ENOTCONN) ? IoResult::Closed
                                                                         : IoResult::Failed;
}

// Sends the parts in order and uses the array itself to record progress, so the caller's entries
// are changed.
IoResult sendAll(int fd, iovec* parts, int count, const Deadline& deadline)
{
    bool started = false;
    while (count > 0) {
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = static_cast<size_t>(count);
        // MSG_NOSIGNAL turns a vanished peer into EPIPE instead of a SIGPIPE that could end the
        // process. MSG_DONTWAIT keeps even a blocking socket from waiting here, past the deadline.
        const ssize_t sent = sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return failureOf(errno);
            // After some bytes have left, the peer waits for the rest of this frame and a new one
            // would be read as its continuation, so a time-out then counts as Failed.
            if (const IoResult waited = waitFor(fd, POLLOUT, deadline); waited != IoResult::Ok)
                return (started && waited == IoResult::TimedOut) ? IoResult::Failed : waited;
            continue;
        }
        started = true;
        auto left = static_cast<size_t>(sent);
        // Skips the parts that went out whole, then trims the one cut short. With a 12-byte
        // header, a 100-byte payload and 50 bytes sent, 38 remain after the header, so the payload
        // part moves on by 38 and keeps 62.
        while (count > 0 && left >= parts->iov_len) {
            left -= parts->iov_len;
            ++parts;
            --count;
        }
        if (count > 0) {
            parts->iov_base = static_cast<uint8_t*>(parts->iov_base) + left;
            parts->iov_len -= left;
        }
    }
    return IoResult::Ok;
}

}  // namespace

void putU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Bytes beyond the end of the span read as zero, so a short payload yields a smaller number rather
// than an overrun. The bytes 01 02 00 00 give 0x201.
uint32_t getU32(std::span<const uint8_t> bytes, size_t offset)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && offset + i < bytes.size(); ++i)
        value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return value;
}

IoResult sendFrame(int fd, FrameType type, uint32_t sequence, std::span<const uint8_t> payload,
                   Deadline deadline)
{
    // The other elements start as zero, which also clears the three reserved bytes.
    uint8_t header[kHeaderBytes] = {static_cast<uint8_t>(type)};
    const uint32_t length = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) {
        header[4 + i] = static_cast<uint8_t>(sequence >> (8 * i));
        header[8 + i] = static_cast<uint8_t>(length >> (8 * i));
    }
    iovec parts[2] = {{header, kHeaderBytes},
                      {const_cast<uint8_t*>(payload.data()), payload.size()}};
    return sendAll(fd, parts, payload.empty() ? 1 : 2, deadline);
}

// Adds to filled as bytes arrive, so a call that times out can be repeated with the same arguments
// and carries on where it stopped. A count already reached, or zero, returns Ok without touching
// the socket.
IoResult FrameReader::fill(int fd, uint8_t* bytes, size_t count, size_t& filled,
                           const Deadline& deadline)
{
    // Without a time-out a blocking socket waits in recv() itself: one call
    // per wake-up instead of three.
    const int flags = deadline.limited() ? MSG_DONTWAIT : 0;
    while (filled < count) {
        const ssize_t got = recv(fd, bytes + filled, count - filled, flags);
        if (got > 0) {
            filled += static_cast<size_t>(got);
            continue;
        }
        if (got == 0)
            return IoResult::Closed;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return failureOf(errno);
        if (const IoResult waited = waitFor(fd, POLLIN, deadline); waited != IoResult::Ok)
            return waited;
    }
    return IoResult::Ok;
}

// Resumes in the header or the payload, as inPayload_ tells. The frame is written only once both
// are complete; any other result leaves it as it was.
IoResult FrameReader::next(int fd, Frame& frame, Deadline deadline, const PayloadRoom& room)
{
    if (!inPayload_) {
        if (const IoResult result = fill(fd, header_, kHeaderBytes, headerFilled_, deadline);
            result != IoResult::Ok)
            return result;
        const uint32_t length = getU32(header_, 8);
        // Checked before any memory is reserved for the payload. The header stays filled, so
        // further calls on this reader return Malformed again.
        if (length > kMaxPayload)
            return IoResult::Malformed;
        // Asked once per frame, even if the payload takes several calls. Memory handed out by room
        // must therefore stay valid until the frame is complete.
        payloadTarget_ = room ? room(static_cast<FrameType>(header_[0]), length) : nullptr;
        if (!payloadTarget_) {
            // The buffer only grows, and its old contents are dropped because the earlier frame's
            // payload expires here.
            if (length > payloadCapacity_) {
                payload_ = std::make_unique_for_overwrite<uint8_t[]>(length);
                payloadCapacity_ = length;
            }
            payloadTarget_ = payload_.get();
        }
        payloadLength_ = length;
        payloadFilled_ = 0;
        inPayload_ = true;
    }
    if (const IoResult result = fill(fd, payloadTarget_, payloadLength_, payloadFilled_, deadline);
        result != IoResult::Ok)
        return result;
    frame.type = static_cast<FrameType>(header_[0]);
    frame.sequence = getU32(header_, 4);
    frame.payload = {payloadTarget_, payloadLength_};
    inPayload_ = false;
    headerFilled_ = 0;
    return IoResult::Ok;
}

int connectTo(const std::string& path, Deadline deadline)
{
    sockaddr_un address{};
    // An equal length is refused too, since the terminating NUL needs the last byte.
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int error = 0;
    enlargeBuffers(fd);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    error = errno;
    if (error == EAGAIN || error == EINPROGRESS) {
        socklen_t size = sizeof error;
        error = ETIMEDOUT;
        if (waitFor(fd, POLLOUT, deadline) == IoResult::Ok &&
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
            return fd;
    }
    close(fd);
    // Set after close(), which may change errno itself.
    errno = error;
    return -1;
}

void enlargeBuffers(int fd)
{
    // Capped by the system's limit; a smaller buffer only costs speed.
    const int bytes = 1 << 20;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

DeviceDirectory deviceDirectory()
{
    if (const char* configured = std::getenv("HXLINK_DEVICE_DIR"); configured && *configured)
        return {configured, false};
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return {std::string(runtime) + "/mv820", false};
    return {"/tmp/mv820-" + std::to_string(getuid()), true};
}

bool isUsable(const DeviceDirectory& directory)
{
    struct stat info{};
    if (stat(directory.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (!directory.mustBePrivate)
        return true;
    // lstat() does not follow a symbolic link, so a link to a folder that passed the first check
    // is refused here. Mode 0755 passes, 0775 does not.
    return lstat(directory.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace hxwire
