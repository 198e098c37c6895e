#pragma once
/*
 * The socket protocol between hxlink and mv820-emulator.
 *
 * Each emulator listens on a Unix stream socket; one connection is either a
 * short question (INFO, RESET) or a session (OPEN, then commands). Both sides
 * speak in frames: a 12-byte header, little-endian
 *
 *     u8 type, u8 reserved[3], u32 sequence, u32 payload length
 *
 * followed by the payload. Every response echoes the sequence number of its
 * request, so a late answer to a request that already timed out is recognised
 * and dropped.
 *
 *   request            payload            response      payload
 *   Info        0x01   -                  InfoReply     u16 vendor, u16 product,
 *                                                       u32 selector mask, four
 *                                                       NUL-terminated UTF-8 strings
 *   Open        0x02   -                  Opened        u32 word
 *   Command     0x03   command block      Reply         the reply block, once the
 *   Data        0x04   data phase bytes   Reply         command is complete; silence
 *                                                       when the printer gives none
 *   ReadData    0x06   u32 count          DataReply     1 to count bytes; silence
 *                                                       when none are waiting
 *   Ping        0x07   u32 value          Pong          u32 value
 *   Reset       0x08   u32 value          ResetDone     -
 *
 * The printer sends its reply as soon as it has one: after the Command, or
 * after the Data of a command with a data phase, echoing that frame's sequence.
 * It saves asking for it, a round trip per command. A device that breaks the
 * protocol is disconnected.
 */
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hxwire {

enum class FrameType : uint8_t {
    Info = 0x01,
    Open = 0x02,
    Command = 0x03,
    Data = 0x04,
    ReadData = 0x06,
    Ping = 0x07,
    Reset = 0x08,
    InfoReply = 0x81,
    Opened = 0x82,
    Reply = 0x85,
    DataReply = 0x86,
    Pong = 0x87,
    ResetDone = 0x88,
};

constexpr size_t kHeaderBytes = 12;
// Room for the largest data phase (131072 bytes and its check byte) and then some.
constexpr uint32_t kMaxPayload = 4u << 20;

struct Frame {
    FrameType type{};
    uint32_t sequence = 0;
    std::span<const uint8_t> payload;  // valid until the reader's next frame
};

// A point in time by which an operation must be done; 0 ms means no limit.
class Deadline {
public:
    using Clock = std::chrono::steady_clock;
    static Deadline afterMs(uint32_t ms);
    static Deadline never() { return Deadline{}; }
    [[nodiscard]] bool limited() const { return limited_; }
    // Milliseconds left for poll(): -1 without a limit, 0 once passed.
    [[nodiscard]] int pollTimeout() const;

private:
    bool limited_ = false;
    Clock::time_point at_{};
};

enum class IoResult {
    Ok,
    TimedOut,
    Closed,     // the peer went away
    Failed,     // the socket failed
    Malformed,  // the peer sent something that is not a frame
};

// Sends one frame. A time-out before the first byte leaves the stream intact
// (TimedOut); one in the middle of the frame breaks it (Failed).
[[nodiscard]] IoResult sendFrame(int fd, FrameType type, uint32_t sequence,
                                 std::span<const uint8_t> payload, Deadline deadline);

// Reads frames from one connection. Bytes of a frame that is not complete when
// the time-out comes stay here for the next call, so the stream keeps its place.
// Payloads land in one buffer kept from frame to frame: a data phase costs no
// allocation and no page faults once the first one has come.
class FrameReader {
public:
    // Chooses where a payload goes from its frame's type and length: room for
    // that many bytes, or null for the reader's own buffer.
    using PayloadRoom = std::function<uint8_t*(FrameType type, uint32_t length)>;

    [[nodiscard]] IoResult next(int fd, Frame& frame, Deadline deadline,
                                const PayloadRoom& room = nullptr);

private:
    [[nodiscard]] static IoResult fill(int fd, uint8_t* bytes, size_t count, size_t& filled,
                                       const Deadline& deadline);

    uint8_t header_[kHeaderBytes] = {};
    size_t headerFilled_ = 0;
    bool inPayload_ = false;
    std::unique_ptr<uint8_t[]> payload_;
    size_t payloadCapacity_ = 0;
    uint8_t* payloadTarget_ = nullptr;
    size_t payloadLength_ = 0;
    size_t payloadFilled_ = 0;
};

// Connects to the Unix socket at path; returns a non-blocking descriptor, or
// -1 with errno set.
[[nodiscard]] int connectTo(const std::string& path, Deadline deadline);

// Gives the socket room for a whole data phase, so that it goes in one piece.
void enlargeBuffers(int fd);

void putU32(std::vector<uint8_t>& out, uint32_t value);
[[nodiscard]] uint32_t getU32(std::span<const uint8_t> bytes, size_t offset);

// The folder holding the devices' sockets: $HXLINK_DEVICE_DIR, else
// $XDG_RUNTIME_DIR/mv820, else /tmp/mv820-<uid>. Anyone may create a folder in
// /tmp, so that last one counts only when it belongs to this user alone.
struct DeviceDirectory {
    std::string path;
    bool mustBePrivate = false;
};
[[nodiscard]] DeviceDirectory deviceDirectory();
// True when the folder exists and, if it must be private, is this user's own
// and writable by no one else.
[[nodiscard]] bool isUsable(const DeviceDirectory& directory);

}  // namespace hxwire
