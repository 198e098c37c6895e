#pragma once

// A library started on the scripted fake transport, with helpers to open a
// printer, script printer replies and collect progress reports.

#include "FakeTransport.h"
#include "MV820API.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace mv820::test {

struct Report {
    uint32_t printer;
    PrinterStatus status;
    uint32_t code;
    std::chrono::steady_clock::time_point at;
};

// Collects the reports of TA_ProgressCallback; `onReport` may change the
// fake's script from the job thread.
class Reports {
public:
    static Reports& instance();
    static void callback(uint32_t printer, PrinterStatus* status, uint32_t code);

    void reset();
    std::vector<Report> all() const;
    // Waits until a report satisfies `done`; false after `timeout`.
    bool waitFor(const std::function<bool(const Report&)>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20));

    std::function<void(const Report&)> onReport;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Report> reports_;
};

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Enumerates `devices` fake printers; returns the first handle.
    uint32_t enumerate(uint32_t devices = 2);
    // Enumerates and opens the first printer.
    uint32_t openPrinter();

    // Sense bytes of the fake printer's TEST UNIT READY and MODE SELECT replies.
    void setSense(uint8_t key, uint8_t subCode = 0, uint8_t byte10 = 0, uint8_t byte11 = 0);
    // The correct reply to a command of this class and code, as the fake gives it.
    std::vector<uint8_t> replyTo(uint8_t commandClass, uint8_t code) const;
    void scriptReply(std::vector<uint8_t> reply);

    // The commands written so far, as class << 8 | code.
    std::vector<uint16_t> commandsSent() const;
    size_t countSent(uint16_t command) const;

    FakeTransport* fake = nullptr;
    std::vector<uint32_t> handles;
};

// Fixes the check byte of a changed reply.
void sealReply(std::vector<uint8_t>& reply);

constexpr uint16_t TestUnitReady = 0x0200;
constexpr uint16_t Write = 0x020A;
constexpr uint16_t Print = 0x020B;
constexpr uint16_t ModeSelect = 0x0315;
constexpr uint16_t ModeSense = 0x031A;
constexpr uint16_t PrintCancel = 0x031B;

} // namespace mv820::test
