#pragma once
// One session's side of the printer: command blocks and data phases in, the
// reply of the last command out, with the injected faults applied.
#include "Faults.h"
#include "Printer.h"

#include <iosfwd>

namespace mv820emu {

class Link {
public:
    using Clock = Printer::Clock;

    Link(Printer& printer, Faults& faults, std::ostream* log = nullptr)
        : printer_(printer), faults_(faults), log_(log)
    {
    }

    // Takes a command block; false when the link is to be closed here.
    [[nodiscard]] bool command(std::span<const uint8_t> block, Clock::time_point now);
    // Takes the data phase of the WRITE or control block before it; false
    // when there is none.
    bool data(std::span<const uint8_t> bytes, Clock::time_point now);

    // Room in the printer for the data phase to come, or null.
    [[nodiscard]] uint8_t* dataRoom(size_t bytes);

    // The reply of the last command, as often as asked; null when there is
    // none or it is not to come.
    [[nodiscard]] const Bytes* reply() const;
    // Up to count bytes of the control command's reply data.
    [[nodiscard]] Bytes takeData(size_t count);

private:
    void run(std::span<const uint8_t> block, std::span<const uint8_t> dataPhase, uint32_t number,
             Clock::time_point now);
    void logLine(const std::string& line) const;

    Printer& printer_;
    Faults& faults_;
    std::ostream* log_;
    Bytes waitingBlock_;  // a block whose data phase has not come yet
    uint32_t waitingNumber_ = 0;
    Bytes reply_;
    bool silent_ = true;
    Bytes replyData_;
};

}  // namespace mv820emu
