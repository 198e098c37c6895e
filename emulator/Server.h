#pragma once
// The emulator's socket: accepts hxlink's connections, one thread each, and
// hands their frames to the one printer they share.
#include "EmulatorOptions.h"
#include "Faults.h"
#include "Link.h"
#include "Printer.h"
#include "Wire.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace mv820emu {

class Server {
public:
    explicit Server(EmulatorOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Creates the socket; false with the reason in error.
    [[nodiscard]] bool listen(std::string& error);
    // Serves until stopFd becomes readable.
    void run(int stopFd);

    [[nodiscard]] const std::string& socketPath() const { return socketPath_; }

private:
    struct Connection {
        int fd = -1;
        bool session = false;
        std::atomic<bool> done{false};
        std::thread thread;
    };

    // What a connection sends back for a frame: an answer or none, and
    // whether the connection goes on.
    struct Response {
        std::optional<hxwire::FrameType> type;
        std::vector<uint8_t> payload;
        bool keep = true;
    };

    void serve(Connection& connection);
    [[nodiscard]] Response respond(Connection& connection, std::unique_ptr<Link>& link,
                                   const hxwire::Frame& frame);
    [[nodiscard]] static Response replyOf(const Link& link);
    void reapFinished();
    [[nodiscard]] bool otherSessionOpen(const Connection& asking) const;
    void closeOtherSessions(const Connection& keep);
    [[nodiscard]] std::vector<uint8_t> description() const;

    EmulatorOptions options_;
    std::string socketPath_;
    int listenFd_ = -1;
    std::mutex mutex_;  // guards the printer, the faults and the connection list
    Printer printer_;
    Faults faults_;
    std::list<Connection> connections_;
    std::atomic<bool> stopping_{false};
    int wakePipe_[2] = {-1, -1};  // tells run() that a print has started
};

}  // namespace mv820emu
