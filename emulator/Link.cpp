/*
 * Carries one command at a time from its block to its reply, applying the injected faults on the
 * way. A command without a data phase runs at once; one with a data phase is parked until data
 * brings the bytes. The caller then fetches the reply and any reply data.
 */
#include "Link.h"

#include <algorithm>
#include <ostream>

namespace mv820emu {

namespace {

// Bytes 5 and 6 identify the command, so a shorter block has none.
const CommandInfo* commandOf(std::span<const uint8_t> block)
{
    return block.size() >= 7 ? findCommand(block[5], block[6]) : nullptr;
}

}  // namespace

bool Link::command(std::span<const uint8_t> block, Clock::time_point now)
{
    const uint32_t number = faults_.nextCommand();
    if (faults_.disconnects(number)) {
        logLine("#" + std::to_string(number) + " closing the connection");
        return false;
    }
    printer_.injectSense(faults_.senseFor(number));
    reply_.clear();
    // Until run has an answer, reply returns null, which also covers the wait for a data phase.
    silent_ = true;
    replyData_.clear();
    const CommandInfo* info = commandOf(block);
    if (info && hasDataPhase(info->command)) {
        waitingBlock_.assign(block.begin(), block.end());
        waitingNumber_ = number;
        return true;
    }
    waitingBlock_.clear();
    run(block, {}, number, now);
    return true;
}

bool Link::data(std::span<const uint8_t> bytes, Clock::time_point now)
{
    if (waitingBlock_.empty()) {
        logLine("data phase without a command, ignored");
        return false;
    }
    // Moved out first, so the block stays valid during run while the link no longer waits for
    // data.
    const Bytes block = std::move(waitingBlock_);
    waitingBlock_.clear();
    run(block, bytes, waitingNumber_, now);
    return true;
}

void Link::run(std::span<const uint8_t> block, std::span<const uint8_t> dataPhase, uint32_t number,
               Clock::time_point now)
{
    Printer::Answer answer = printer_.execute(block, dataPhase, now);
    // Replies are numbered when a command runs, so one that closes the connection uses up a
    // command number but no reply number.
    const uint32_t replyNumber = faults_.nextReply();
    reply_ = std::move(answer.reply);
    replyData_ = std::move(answer.replyData);
    silent_ = faults_.silences(replyNumber);
    std::string line = "#" + std::to_string(number) + " " + answer.note;
    if (faults_.spoilsCheckByte(replyNumber)) {
        // The check byte comes last; flipping all its bits guarantees a different value.
        reply_.back() ^= 0xFF;
        line += " [reply " + std::to_string(replyNumber) + ": wrong check byte]";
    }
    if (silent_)
        line += " [reply " + std::to_string(replyNumber) + ": not sent]";
    logLine(line);
}

uint8_t* Link::dataRoom(size_t bytes)
{
    // With nothing waiting the block is empty and no command is found, so the result is null, as
    // for commands other than Write.
    const CommandInfo* info = commandOf(waitingBlock_);
    if (!info || info->command != Command::Write)
        return nullptr;
    return printer_.roomAfterLastBlock(waitingBlock_, bytes);
}

const Bytes* Link::reply() const
{
    return silent_ ? nullptr : &reply_;
}

Bytes Link::takeData(size_t count)
{
    // Hands out at most what is left and removes it, so repeated calls continue where the last one
    // stopped.
    const size_t taken = std::min(count, replyData_.size());
    Bytes bytes(replyData_.begin(), replyData_.begin() + static_cast<ptrdiff_t>(taken));
    replyData_.erase(replyData_.begin(), replyData_.begin() + static_cast<ptrdiff_t>(taken));
    return bytes;
}

void Link::logLine(const std::string& line) const
{
    if (log_)
        *log_ << "mv820-emulator: " << line << std::endl;
}

}  // namespace mv820emu
