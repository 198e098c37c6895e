#pragma once
// Faults the emulator injects on request, counted over all its connections.
#include <cstdint>
#include <optional>
#include <string_view>

namespace mv820emu {

struct Sense {
    uint8_t key = 0;
    uint8_t subCode = 0;
    friend bool operator==(const Sense&, const Sense&) = default;
};

// The numbers first to last (counted from 1); empty when first is 0.
struct Range {
    uint32_t first = 0;
    uint32_t last = 0;

    [[nodiscard]] bool contains(uint32_t number) const
    {
        return first != 0 && number >= first && number <= last;
    }
    // "N" (just N), "N-" (N and every one after) or "N-M".
    [[nodiscard]] static std::optional<Range> parse(std::string_view text);
    [[nodiscard]] static Range from(uint32_t first);
};

struct FaultSetup {
    std::optional<Sense> sense;  // reported while the command number is in senseAt
    Range senseAt = Range::from(1);
    Range badCheck;       // replies whose check byte is wrong
    Range silent;         // replies that never come
    uint32_t disconnectAt = 0;  // the command at which the connection is closed
};

class Faults {
public:
    explicit Faults(FaultSetup setup = {}) : setup_(setup) {}

    [[nodiscard]] uint32_t nextCommand() { return ++commands_; }
    [[nodiscard]] uint32_t nextReply() { return ++replies_; }

    [[nodiscard]] bool disconnects(uint32_t command) const { return command == setup_.disconnectAt; }
    [[nodiscard]] std::optional<Sense> senseFor(uint32_t command) const
    {
        return setup_.senseAt.contains(command) ? setup_.sense : std::nullopt;
    }
    [[nodiscard]] bool spoilsCheckByte(uint32_t reply) const { return setup_.badCheck.contains(reply); }
    [[nodiscard]] bool silences(uint32_t reply) const { return setup_.silent.contains(reply); }

private:
    FaultSetup setup_;
    uint32_t commands_ = 0;
    uint32_t replies_ = 0;
};

}  // namespace mv820emu
