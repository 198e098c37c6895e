/*
 * Looks printer commands up in a fixed table and does the byte arithmetic of blocks and replies:
 * the closing check byte and big-endian numbers. Nothing here keeps state. The number helpers
 * index without a bounds check, so the caller must pass a span that holds the whole number at the
 * given offset.
 */
#include "Protocol.h"

#include <array>

namespace mv820emu {

namespace {

constexpr std::array<CommandInfo, 9> kCommands{{
    {Command::TestUnitReady, "TEST UNIT READY", 0, 13},
    {Command::InitialDevice, "INITIAL DEVICE", 0, 9},
    {Command::Write, "WRITE", 0, 14},
    {Command::Print, "PRINT", 0, 9},
    {Command::Inquiry, "INQUIRY", 0, 62},
    {Command::ModeSelect, "MODE SELECT", kModePageBytes, 11},
    {Command::ModeSense, "MODE SENSE", 0, 49},
    {Command::PrintCancel, "PRINT CANCEL", 0, 9},
    {Command::Control, "PRINTER CONTROL", 0, 0},
}};

}  // namespace

const CommandInfo* findCommand(uint8_t commandClass, uint8_t code)
{
    // The class is the high byte: class 0x02 with code 0x0A gives 0x020A, WRITE. A pair outside
    // the table matches no row and ends in null.
    const auto wanted = static_cast<Command>(commandClass << 8 | code);
    for (const CommandInfo& info : kCommands) {
        if (info.command == wanted)
            return &info;
    }
    return nullptr;
}

bool hasDataPhase(Command command)
{
    return command == Command::Write || command == Command::Control;
}

// Data phases are 128 KiB. Only the sum modulo 256 counts, so bytes add in
// 32 byte-wide lanes: a loop GCC turns into vector adds even at -O2.
uint8_t sum(std::span<const uint8_t> bytes)
{
    constexpr size_t kLanes = 32;
    uint8_t lanes[kLanes] = {};
    // The largest multiple of 32 in the size: of 70 bytes, the lanes take 64 and the last loop
    // takes 6.
    const size_t whole = bytes.size() - bytes.size() % kLanes;
    for (size_t at = 0; at < whole; at += kLanes)
        for (size_t i = 0; i < kLanes; ++i)
            lanes[i] += bytes[at + i];
    uint8_t total = 0;
    for (const uint8_t lane : lanes)
        total += lane;
    for (size_t at = whole; at < bytes.size(); ++at)
        total += bytes[at];
    return total;
}

uint8_t checkByte(std::span<const uint8_t> bytes, uint8_t sumSoFar)
{
    // Bytes 01 02 sum to 3, which gives 0xFD, as 3 + 253 = 256. sumSoFar adds bytes summed
    // elsewhere.
    return static_cast<uint8_t>(-(sumSoFar + sum(bytes)));
}

uint32_t readBig32(std::span<const uint8_t> bytes, size_t offset)
{
    return static_cast<uint32_t>(bytes[offset]) << 24 | static_cast<uint32_t>(bytes[offset + 1]) << 16 |
           static_cast<uint32_t>(bytes[offset + 2]) << 8 | bytes[offset + 3];
}

uint16_t readBig16(std::span<const uint8_t> bytes, size_t offset)
{
    return static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

void writeBig32(std::span<uint8_t> bytes, size_t offset, uint32_t value)
{
    writeBig16(bytes, offset, static_cast<uint16_t>(value >> 16));
    writeBig16(bytes, offset + 2, static_cast<uint16_t>(value));
}

void writeBig16(std::span<uint8_t> bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<uint8_t>(value);
}

}  // namespace mv820emu
