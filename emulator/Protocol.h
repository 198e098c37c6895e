#pragma once
// The printer's command set as the emulator sees it: which commands exist, how
// long their replies are, and the check byte that closes blocks and replies.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mv820emu {

using Bytes = std::vector<uint8_t>;

enum class Command : uint16_t {
    TestUnitReady = 0x0200,
    InitialDevice = 0x0201,
    Write = 0x020A,
    Print = 0x020B,
    Inquiry = 0x0312,
    ModeSelect = 0x0315,
    ModeSense = 0x031A,
    PrintCancel = 0x031B,
    Control = 0x10ED,
};

struct CommandInfo {
    Command command;
    const char* name;
    uint32_t parameterBytes;  // L of a well-formed block (WRITE and control: variable)
    uint8_t replyDataBytes;   // N: the reply is N + 8 bytes
};

// The command of a class and code, or null when the printer knows none.
[[nodiscard]] const CommandInfo* findCommand(uint8_t commandClass, uint8_t code);

// WRITE and the control command carry their payload in a data phase, and their
// blocks (11 and 7 bytes) end without a check byte.
[[nodiscard]] bool hasDataPhase(Command command);

constexpr size_t kModePageBytes = 76;
constexpr uint8_t kBlockMarker = 0x01;
constexpr uint8_t kReplyMarker = 0x01;

// The byte that makes all bytes sum to 0 modulo 256.
[[nodiscard]] uint8_t checkByte(std::span<const uint8_t> bytes, uint8_t sumSoFar = 0);
[[nodiscard]] uint8_t sum(std::span<const uint8_t> bytes);

[[nodiscard]] uint32_t readBig32(std::span<const uint8_t> bytes, size_t offset);
[[nodiscard]] uint16_t readBig16(std::span<const uint8_t> bytes, size_t offset);
void writeBig32(std::span<uint8_t> bytes, size_t offset, uint32_t value);
void writeBig16(std::span<uint8_t> bytes, size_t offset, uint16_t value);

}  // namespace mv820emu
