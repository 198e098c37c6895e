#pragma once

// A scripted stand-in for libhxlink.so, installed through the transport
// binding's test seam. It has `deviceCount` devices, answers every command
// block like an idle printer unless a reply is scripted, fails calls on
// request with a given failure kind, and records every call.

#include "TASCSI.h"
#include "Transport.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct TransportCall {
    std::string function;
    std::vector<uint8_t> bytes; // written bytes, or the enumeration filter
    uint32_t argument = 0;      // byte count, capacity, device or session
    uint32_t timeoutMs = 0;
    std::chrono::steady_clock::time_point at;
};

class FakeTransport {
public:
    // Ends the command layer, resets the script and starts the layer on the fake.
    static FakeTransport& install();

    // The next `times` calls of `function` ("HXL_WriteCmd"...) fail with `kind`.
    void fail(const std::string& function, int32_t kind, int times = 1);
    void clearFailures();
    // Replies handed out by HXL_ReadCmd before the automatic ones.
    void scriptReply(std::vector<uint8_t> reply);
    // A correct reply to `block` (echo, status 0, sense, block number, check byte).
    std::vector<uint8_t> replyTo(const uint8_t* block) const;

    std::vector<TransportCall> callsTo(const std::string& function) const;
    void clearCalls();

    // Script; change before the calls it should affect.
    uint32_t deviceCount = 2;
    uint32_t queryVersion = 1;
    std::vector<std::string> deviceNames; // default: fake-<pid>-<index>
    std::array<uint8_t, 4> sense{};        // sense bytes of TEST UNIT READY and MODE SELECT replies
    std::vector<uint8_t> controlReplyData; // R bytes read after the control command's header
    std::chrono::milliseconds replyDelay{0};
    std::chrono::milliseconds resetDelay{0};
    int32_t initResult = 0;
    int32_t pingResult = 0;
    int32_t resetResult = 0;

    // Called by the transport functions.
    TransportCall& record(std::string function, uint32_t argument = 0, uint32_t timeoutMs = 0);
    bool failing(const std::string& function);
    int32_t lastKind = 0;
    std::vector<uint8_t> lastBlock;
    std::deque<std::vector<uint8_t>> replies;
    mutable std::recursive_mutex mutex;

private:
    std::vector<TransportCall> calls_;
    std::map<std::string, std::deque<int32_t>> failures_;
};

// The transport table of the fake, for tests that break one of its functions.
Transport fakeTransportTable();
void installTransport(const Transport& transport);

// Starts the layer on the fake, enumerates and opens the first device.
uint32_t openFirstDevice(uint32_t idleSeconds = 0);
