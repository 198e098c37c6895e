/*
 * Runs the emulator's local socket service: run() accepts connections and gives each a thread in
 * serve(), which reads a frame, gets its answer from respond() and sends it back. The threads
 * share one printer, the faults and the connection list under one mutex, while throttling and
 * sending happen outside it. Commands and data are accepted only after an Open frame has created
 * the connection's Link. listen() must succeed before run(), and a byte in the wake pipe makes
 * run() work out its poll timeout afresh.
 */
#include "Server.h"

#include "Link.h"
#include "Wire.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using hxwire::Deadline;
using hxwire::Frame;
using hxwire::FrameType;
using hxwire::IoResult;

namespace mv820emu {

namespace {

using Clock = std::chrono::steady_clock;

// Holds a session to the configured bytes per second; gives up waiting when
// the emulator stops.
class Throttle {
public:
    Throttle(uint32_t bytesPerSecond, const std::atomic<bool>& stopping)
        : bytesPerSecond_(bytesPerSecond), stopping_(stopping)
    {
    }
    // Blocks until the bytes would have passed at the set rate: at 1,000,000 bytes per second,
    // 131,072 bytes take about 131 ms. A rate of 0 means no limit.
    void pass(size_t bytes)
    {
        if (bytesPerSecond_ == 0)
            return;
        const auto cost = std::chrono::microseconds(bytes * 1000000ull / bytesPerSecond_);
        // Counting from the later of the two times queues bursts one behind the other, yet idle
        // time earns no credit. The sleeps below last at most 20 ms each, so that a stop is
        // noticed soon.
        free_ = std::max(free_, Clock::now()) + cost;
        while (!stopping_ && Clock::now() < free_)
            std::this_thread::sleep_for(std::min<Clock::duration>(free_ - Clock::now(),
                                                                  std::chrono::milliseconds(20)));
    }

private:
    uint32_t bytesPerSecond_;
    const std::atomic<bool>& stopping_;
    Clock::time_point free_{};
};

void appendText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// Makes the socket folder, private when it is the shared default under /tmp.
bool prepareFolder(const hxwire::DeviceDirectory& folder, std::string& error)
{
    std::error_code code;
    if (!std::filesystem::exists(folder.path, code)) {
        if (mkdir(folder.path.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + folder.path + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!hxwire::isUsable(folder)) {
        error = folder.path + " is not a folder of this user alone";
        return false;
    }
    return true;
}

// A socket file left behind by an emulator that died is replaced; one that
// still answers belongs to a running emulator.
bool clearStaleSocket(const std::string& path, std::string& error)
{
    struct stat info{};
    // Any lstat failure counts as no file; a path that cannot be used then fails at bind(). Links
    // are not followed, so a symbolic link is refused below.
    if (lstat(path.c_str(), &info) != 0)
        return true;
    if (!S_ISSOCK(info.st_mode)) {
        error = path + " exists and is not a socket";
        return false;
    }
    if (const int fd = hxwire::connectTo(path, Deadline::afterMs(500)); fd >= 0) {
        close(fd);
        error = "another emulator listens on " + path;
        return false;
    }
    unlink(path.c_str());
    return true;
}

}  // namespace

Server::Server(EmulatorOptions options)
    : options_(std::move(options)),
      printer_([this] {
          // options_ is declared before printer_ in the class, so it is already initialised when
          // this lambda reads it. Reordering those members would break this.
          PrinterSetup setup = options_.printer;
          setup.log = options_.verbose ? &std::cerr : nullptr;
          return setup;
      }()),
      faults_(options_.faults)
{
    // Non-blocking, because serve() writes to the pipe while holding the mutex and a full pipe
    // must not stall it. If no pipe can be made, poll() skips the entry of -1.
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        wakePipe_[0] = wakePipe_[1] = -1;
}

Server::~Server()
{
    // stopping_ ends throttle waits, and shutdown() wakes threads blocked on their sockets. The
    // joins run without the mutex, since a thread may still need it to finish its frame.
    stopping_ = true;
    {
        std::lock_guard lock(mutex_);
        for (Connection& connection : connections_)
            shutdown(connection.fd, SHUT_RDWR);
    }
    // Closed only after every thread has ended: a reset in one thread may
    // still shut the others' descriptors down.
    for (Connection& connection : connections_)
        connection.thread.join();
    for (Connection& connection : connections_)
        close(connection.fd);
    // listenFd_ is set only once listen() has succeeded, so a failed start does not delete a
    // socket file that belongs to another emulator.
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(socketPath_.c_str());
    }
    for (const int fd : wakePipe_) {
        if (fd >= 0)
            close(fd);
    }
}

bool Server::listen(std::string& error)
{
    hxwire::DeviceDirectory folder = hxwire::deviceDirectory();
    if (!options_.socketFolder.empty())
        folder = {options_.socketFolder, false};
    if (!prepareFolder(folder, error))
        return false;
    socketPath_ = folder.path + "/" + options_.name;

    sockaddr_un address{};
    // The path needs room for its closing zero: with the 108-byte sun_path of Linux, 107
    // characters fit.
    if (socketPath_.size() >= sizeof address.sun_path) {
        error = "socket path too long: " + socketPath_;
        return false;
    }
    if (!clearStaleSocket(socketPath_, error))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0) {
        error = "cannot listen on " + socketPath_ + ": " + std::strerror(errno);
        if (fd >= 0)
            close(fd);
        return false;
    }
    listenFd_ = fd;
    return true;
}

void Server::run(int stopFd)
{
    for (;;) {
        int timeout = -1;
        {
            std::lock_guard lock(mutex_);
            if (const auto end = printer_.printEnd()) {
                // Rounds up: with 0.4 ms left, rounding down would give 0 and spin the loop until
                // the print is due. An overdue print gives 0, so poll() returns at once.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(*end - Clock::now());
                timeout = static_cast<int>(std::max<long>(left.count(), 0));
            }
        }
        pollfd watched[3] = {{stopFd, POLLIN, 0}, {listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        const int ready = poll(watched, 3, timeout);
        if (ready < 0 && errno != EINTR)
            return;
        if (watched[0].revents)
            return;
        if (watched[2].revents) {
            char drained[64];
            [[maybe_unused]] const auto got = read(wakePipe_[0], drained, sizeof drained);
        }
        if (ready > 0 && (watched[1].revents & POLLIN)) {
            const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                hxwire::enlargeBuffers(fd);
                std::lock_guard lock(mutex_);
                // A std::list keeps its elements in place, so the reference the thread holds
                // survives other connections being added or erased.
                Connection& connection = connections_.emplace_back();
                connection.fd = fd;
                connection.thread = std::thread([this, &connection] { serve(connection); });
            }
        }
        std::lock_guard lock(mutex_);
        printer_.finishDuePrint(Clock::now());
        reapFinished();
    }
}

// Without a reply the empty Response sends nothing and keeps the connection. A reply is copied, so
// it can be sent after the mutex is released.
Server::Response Server::replyOf(const Link& link)
{
    if (const Bytes* reply = link.reply())
        return {FrameType::Reply, *reply};
    return {};
}

void Server::reapFinished()
{
    // The caller holds the mutex. serve() sets done as its last step, so join() returns soon, and
    // the descriptor is closed only once its thread can no longer use it.
    for (auto it = connections_.begin(); it != connections_.end();) {
        if (it->done) {
            it->thread.join();
            close(it->fd);
            it = connections_.erase(it);
        } else {
            ++it;
        }
    }
}

bool Server::otherSessionOpen(const Connection& asking) const
{
    // A connection that is done no longer counts, even before it is reaped, so a client can open
    // again without waiting for run().
    return std::any_of(connections_.begin(), connections_.end(), [&](const Connection& connection) {
        return &connection != &asking && connection.session && !connection.done;
    });
}

void Server::closeOtherSessions(const Connection& keep)
{
    for (Connection& connection : connections_) {
        // The descriptor is only shut down here, as its thread may still be using it. Clearing
        // session at once lets a new Open succeed before that thread has ended.
        if (&connection != &keep && connection.session) {
            shutdown(connection.fd, SHUT_RDWR);
            connection.session = false;
        }
    }
}

std::vector<uint8_t> Server::description() const
{
    // Low byte first: vendor 0x1234 goes out as 34 12.
    std::vector<uint8_t> out{static_cast<uint8_t>(options_.vendorId),
                             static_cast<uint8_t>(options_.vendorId >> 8),
                             static_cast<uint8_t>(options_.productId),
                             static_cast<uint8_t>(options_.productId >> 8)};
    hxwire::putU32(out, options_.selectorMask);
    appendText(out, options_.printer.vendorName);
    appendText(out, options_.printer.productName);
    appendText(out, options_.description);
    appendText(out, options_.printer.serial);
    return out;
}

// Answers one connection's frames until it closes, breaks the protocol or is
// to be dropped by a fault.
void Server::serve(Connection& connection)
{
    hxwire::FrameReader reader;
    Frame frame;
    std::unique_ptr<Link> link;
    Throttle throttle(options_.bytesPerSecond, stopping_);
    // A WRITE block's data phase goes straight to its place in the printer.
    const auto room = [&](FrameType type, uint32_t length) -> uint8_t* {
        if (type != FrameType::Data || !link)
            return nullptr;
        std::lock_guard lock(mutex_);
        return link->dataRoom(length);
    };
    while (reader.next(connection.fd, frame, Deadline::never(), room) == IoResult::Ok) {
        // Frames that arrive before a session are not slowed. The wait comes before the lock, so
        // other connections can go on meanwhile.
        if (link)
            throttle.pass(hxwire::kHeaderBytes + frame.payload.size());
        Response response;
        {
            std::lock_guard lock(mutex_);
            const auto printEnd = printer_.printEnd();
            response = respond(connection, link, frame);
            // Both readings of the print end fall under one lock, so a difference comes from this
            // frame. run() may be asleep with a timeout based on the old end.
            if (printer_.printEnd() != printEnd) {
                const char byte = 1;
                [[maybe_unused]] const auto written = write(wakePipe_[1], &byte, 1);
            }
        }
        if (response.type) {
            if (link)
                throttle.pass(hxwire::kHeaderBytes + response.payload.size());
            if (hxwire::sendFrame(connection.fd, *response.type, frame.sequence, response.payload,
                                  Deadline::never()) != IoResult::Ok)
                break;
        }
        if (!response.keep)
            break;
    }
    // The peer sees the end now, while the descriptor stays open until reapFinished() or the
    // destructor closes it.
    shutdown(connection.fd, SHUT_RDWR);
    connection.done = true;
}

// Called with the mutex held. Info, Ping and Reset work without a session. A Response with no type
// and keep false closes the connection unanswered.
Server::Response Server::respond(Connection& connection, std::unique_ptr<Link>& link,
                                 const Frame& frame)
{
    const auto now = Clock::now();
    std::ostream* log = options_.verbose ? &std::cerr : nullptr;
    switch (frame.type) {
    case FrameType::Info:
        return {FrameType::InfoReply, description()};
    case FrameType::Open: {
        // One session at a time, as a USB interface has one claimant: the
        // second is refused by closing its connection.
        if (otherSessionOpen(connection)) {
            if (log)
                *log << "mv820-emulator: open refused, a session is open" << std::endl;
            return {std::nullopt, {}, false};
        }
        link = std::make_unique<Link>(printer_, faults_, log);
        connection.session = true;
        std::vector<uint8_t> word;
        hxwire::putU32(word, 1);
        return {FrameType::Opened, word};
    }
    case FrameType::Ping:
        return {FrameType::Pong, Bytes(frame.payload.begin(), frame.payload.end())};
    case FrameType::Reset:
        printer_.reset();
        closeOtherSessions(connection);
        if (log)
            *log << "mv820-emulator: reset" << std::endl;
        return {FrameType::ResetDone, {}};
    default:
        break;
    }
    // The rest belongs to a session.
    if (!link)
        return {std::nullopt, {}, false};
    switch (frame.type) {
    // The reply goes out as soon as the command is complete.
    case FrameType::Command:
        if (!link->command(frame.payload, now))
            return {std::nullopt, {}, false};
        return replyOf(*link);
    case FrameType::Data:
        // When data() returns false, nothing is sent and the connection stays open, whereas a
        // command() that returns false closes it.
        return link->data(frame.payload, now) ? replyOf(*link) : Response{};
    case FrameType::ReadData:
        if (Bytes data = link->takeData(hxwire::getU32(frame.payload, 0)); !data.empty())
            return {FrameType::DataReply, std::move(data)};
        return {};
    default:
        return {std::nullopt, {}, false};
    }
}

}  // namespace mv820emu
