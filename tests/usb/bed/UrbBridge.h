#pragma once
// The printer side of a mocked USB device: an umockdev ioctl handler that
// answers the usbdevfs requests libusb makes, and carries each bulk transfer
// to an mv820-emulator process over its socket protocol.
//
//   bulk OUT   a command block goes out as a Command frame, the transfer after
//              a WRITE or control block as its Data frame
//   bulk IN    the reply of the last command (again, if asked again); after a
//              control command's reply, its reply data (ReadData)
//   control    GET_DESCRIPTOR for strings, GET_STATUS
//   reset      a Reset frame to the emulator
//
// The emulator's session is open while the interface is claimed. Faults: a
// stall on the Nth bulk transfer, and unplugging at the Nth bulk transfer; an
// emulator that goes away is an unplugged device too.
#include "Wire.h"

#include <umockdev.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace framewise::test {

// Identifiers and strings: maker, product, configuration, serial.
struct UsbIdentity {
    uint16_t vendor = 0;
    uint16_t product = 0;
    std::array<std::string, 4> strings;
};

struct UsbFaults {
    uint32_t stallAt = 0;   // the Nth bulk transfer stalls (1-based; 0: none)
    uint32_t unplugAt = 0;  // the device goes away when the Nth bulk transfer starts
    bool kernelDriver = false;  // a kernel printer driver holds the interface
};

class UrbBridge {
public:
    // Reads the identity of the emulator listening at socket.
    explicit UrbBridge(std::filesystem::path socket, UsbFaults faults = {});
    ~UrbBridge();
    UrbBridge(const UrbBridge&) = delete;
    UrbBridge& operator=(const UrbBridge&) = delete;

    [[nodiscard]] UMockdevIoctlBase* handler() const { return handler_; }
    [[nodiscard]] const UsbIdentity& identity() const { return identity_; }
    UsbIdentity& identity() { return identity_; }

    // The device leaves the bus: transfers in flight end, later ones fail.
    void unplug();

    [[nodiscard]] uint32_t bulkTransfers() const { return bulkTransfers_; }
    [[nodiscard]] uint32_t haltsCleared() const { return haltsCleared_; }
    [[nodiscard]] uint32_t resets() const { return resets_; }
    [[nodiscard]] bool driverBound() const { return driverBound_; }
    [[nodiscard]] uint32_t driverDetaches() const { return driverDetaches_; }

private:
    // Each open file of the device node is a client with URBs of its own.
    using Client = UMockdevIoctlClient*;
    struct Completion {
        Client client;
        UMockdevIoctlData* urb;
        int status;
        std::vector<uint8_t> in;  // bytes for the caller's buffer
        bool control;
    };
    struct Waiting {
        Client client;
        UMockdevIoctlData* urb;
        uint32_t length;
    };

    static gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self);
    static void onVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self);
    bool handle(UMockdevIoctlClient* client);
    void submit(UMockdevIoctlClient* client);
    void submitControl(Client client, UMockdevIoctlData* urb, std::vector<uint8_t> setup);
    void submitBulk(UMockdevIoctlClient* client, UMockdevIoctlData* urb, uint8_t endpoint,
                    std::vector<uint8_t> bytes, uint32_t length);
    void reap(UMockdevIoctlClient* client);
    void discard(UMockdevIoctlClient* client);
    void forward(const std::vector<uint8_t>& bytes);
    bool serveIn(const hxwire::Deadline& deadline);
    bool openSession();
    void closeSession();
    void goAway();
    void resetEmulator();

    std::filesystem::path socket_;
    UsbFaults faults_;
    UsbIdentity identity_;
    UMockdevIoctlBase* handler_ = nullptr;

    std::mutex mutex_;
    std::atomic<bool> gone_{false};
    std::deque<Completion> done_;
    std::deque<Waiting> waitingIn_;
    std::vector<uint8_t> halted_;  // endpoints that stall until cleared

    // The emulator session and where the command stands in it.
    int fd_ = -1;
    hxwire::FrameReader reader_;
    uint32_t sequence_ = 0;
    uint32_t commandSequence_ = 0;
    bool dataPhaseNext_ = false;
    bool controlCommand_ = false;
    bool replyGiven_ = false;
    bool hasReply_ = false;
    std::vector<uint8_t> reply_;
    uint32_t dataRequest_ = 0;  // sequence of an unanswered ReadData

    std::atomic<uint32_t> bulkTransfers_{0};
    std::atomic<uint32_t> haltsCleared_{0};
    std::atomic<uint32_t> resets_{0};
    std::atomic<bool> driverBound_{false};
    std::atomic<uint32_t> driverDetaches_{0};
};

}  // namespace framewise::test
