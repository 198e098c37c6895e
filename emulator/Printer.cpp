/*
 * Plays the printer: execute() takes a command block with its data phase and returns the reply the
 * printer would give. It first finishes a print that is due, then checks the block with
 * wellFormed() and hands it to the method for its command. The usual path is MODE SELECT for the
 * settings, WRITE blocks that fill the image buffer, and PRINT, which moves both into a job. Time
 * comes in through now, so a job ends when a later call to finishDuePrint() finds its time up.
 * Troubles found on the way wait in pendingError_ until a sense is reported.
 */
#include "Printer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace mv820emu {

namespace {

constexpr uint8_t kAccepted = 0;
constexpr uint8_t kRejected = 1;
// More image data than any paper needs is refused rather than stored.
constexpr size_t kMaxPageBytes = 64u << 20;

std::string hex(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

std::string describe(Sense sense)
{
    return "sense " + hex(sense.key) + "/" + hex(sense.subCode);
}

// A reply of N data bytes echoing the block's class and code; seal() adds the
// check byte once the data is in.
Bytes newReply(std::span<const uint8_t> block, uint8_t dataBytes, uint8_t status)
{
    // The header takes 8 bytes: marker, 4-byte length, class, code and status. The check byte
    // counts among the data bytes, so dataBytes of 9 gives 17 bytes, with data at 8 to 15 and the
    // check byte at 16.
    Bytes reply(dataBytes + 8u, 0);
    reply[0] = kReplyMarker;
    writeBig32(reply, 1, dataBytes);
    // A malformed block may be too short to have a class and code; zeros stand in for them.
    reply[5] = block.size() > 5 ? block[5] : 0;
    reply[6] = block.size() > 6 ? block[6] : 0;
    reply[7] = status;
    return reply;
}

Bytes seal(Bytes reply)
{
    // The last byte is overwritten, so the reply needs at least one data byte. On a bare 8-byte
    // header this would destroy the status.
    reply.back() = checkByte(std::span(reply).first(reply.size() - 1));
    return reply;
}

void putText(Bytes& reply, size_t offset, size_t width, const std::string& text)
{
    for (size_t i = 0; i < width; ++i)
        reply[offset + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

// The command of a block that is well-formed, or null with the reason.
const CommandInfo* wellFormed(std::span<const uint8_t> block, std::span<const uint8_t> dataPhase,
                              std::string& why)
{
    if (block.size() < 7 || block[0] != kBlockMarker) {
        why = "not a command block";
        return nullptr;
    }
    const CommandInfo* info = findCommand(block[5], block[6]);
    if (!info) {
        why = "unknown command " + hex(block[5]) + " " + hex(block[6]);
        return nullptr;
    }
    const uint32_t parameters = readBig32(block, 1);
    bool lengthsFit = false;
    switch (info->command) {
    case Command::Write:
        // The parameter length counts the 4-byte block number and the image data, but not the
        // check byte: 104 means 100 bytes of data and a data phase of 101. The minimum of 4 keeps
        // the subtraction from wrapping and guarantees a data phase of at least one byte, which
        // write() relies on.
        lengthsFit = block.size() == 11 && parameters >= 4 && dataPhase.size() == parameters - 3ull;
        break;
    case Command::Control:
        // The length counts the data alone, so the data phase is one check byte longer and never
        // empty; execute() can strip that byte without a test.
        lengthsFit = block.size() == 7 && dataPhase.size() == parameters + 1ull;
        break;
    default:
        // Seven bytes of header, the parameters and one check byte.
        lengthsFit = parameters == info->parameterBytes && block.size() == parameters + 8ull;
        break;
    }
    if (!lengthsFit) {
        why = std::string(info->name) + ": wrong parameter or data length";
        return nullptr;
    }
    // The sum runs on from the block into the data phase and includes the check byte received,
    // which brings the result to zero when it is right.
    if (checkByte(dataPhase, sum(block)) != 0) {
        why = std::string(info->name) + ": wrong check byte";
        return nullptr;
    }
    return info;
}

}  // namespace

Printer::Printer(PrinterSetup setup) : setup_(std::move(setup)) {}

Printer::Answer Printer::execute(std::span<const uint8_t> block, std::span<const uint8_t> dataPhase,
                                 Clock::time_point now)
{
    // This comes before the command is looked at, so that the command meets the state after the
    // print, including an error from saving the page.
    finishDuePrint(now);
    std::string why;
    const CommandInfo* info = wellFormed(block, dataPhase, why);
    if (!info)
        return malformed(block, why);
    Answer answer;
    switch (info->command) {
    case Command::TestUnitReady: answer = testUnitReady(block, now); break;
    case Command::InitialDevice: answer = initialDevice(block, now); break;
    case Command::Write: answer = write(block, dataPhase); break;
    case Command::Print: answer = print(block, now); break;
    case Command::Inquiry: answer = inquiry(block); break;
    case Command::ModeSelect: answer = modeSelect(block, now); break;
    case Command::ModeSense: answer = modeSense(block); break;
    case Command::PrintCancel: answer = printCancel(block, now); break;
    case Command::Control:
        answer = control(block, dataPhase.first(dataPhase.size() - 1));
        break;
    }
    answer.note = std::string(info->name) + ": " + answer.note;
    return answer;
}

Printer::Answer Printer::malformed(std::span<const uint8_t> block, std::string why) const
{
    const CommandInfo* info = block.size() >= 7 ? findCommand(block[5], block[6]) : nullptr;
    // Control replies with a header that carries no check byte, so this one must not be sealed.
    if (info && info->command == Command::Control)
        return {newReply(block, 0, kRejected), {}, why + ", rejected"};
    // An unknown command gets the shortest sealed reply, whose one data byte is the check byte.
    const uint8_t dataBytes = info ? info->replyDataBytes : 1;
    return {seal(newReply(block, dataBytes, kRejected)), {}, why + ", rejected"};
}

Sense Printer::reportedSense() const
{
    // An injected sense hides the printer's own, and an error waiting to be told hides a running
    // print.
    if (injected_)
        return *injected_;
    if (pendingError_)
        return *pendingError_;
    return job_ ? kPrinting : Sense{};
}

// Bytes 8 and 9 are the sense; while printing, 10 holds the copies and 11 the
// share of the print done, in percent.
void Printer::putSense(Bytes& reply, Sense sense, Clock::time_point now) const
{
    reply[8] = sense.key;
    reply[9] = sense.subCode;
    if (job_) {
        // At least 1, so that a print time of zero does not divide by zero. Halfway through a 3000
        // ms print the share is 50; the clamp below keeps it within 0 to 100.
        const auto total = std::max<Clock::rep>((job_->end - job_->start).count(), 1);
        const auto done = std::clamp<Clock::rep>((now - job_->start).count(), 0, total);
        reply[10] = job_->page.copies;
        reply[11] = static_cast<uint8_t>(done * 100 / total);
    }
}

Printer::Answer Printer::testUnitReady(std::span<const uint8_t> block, Clock::time_point now)
{
    const Sense sense = reportedSense();
    // An error hidden behind an injected sense has not been reported yet, so it is kept for later.
    if (!injected_)
        pendingError_.reset();
    Bytes reply = newReply(block, 13, kAccepted);
    putSense(reply, sense, now);
    return {seal(reply), {}, describe(sense)};
}

Printer::Answer Printer::initialDevice(std::span<const uint8_t> block, Clock::time_point now)
{
    // The settings and a running print stay as they are; just the received data and a waiting
    // error go.
    discardData();
    pendingError_.reset();
    Bytes reply = newReply(block, 9, kAccepted);
    putSense(reply, reportedSense(), now);
    return {seal(reply), {}, "image data discarded"};
}

Printer::Answer Printer::inquiry(std::span<const uint8_t> block) const
{
    Bytes reply = newReply(block, 62, kAccepted);
    putText(reply, 8, 8, setup_.vendorName);
    putText(reply, 16, 16, setup_.productName);
    putText(reply, 32, 4, setup_.revision);
    putText(reply, 36, 32, setup_.serial);
    return {seal(reply), {}, setup_.productName};
}

Printer::Answer Printer::modeSelect(std::span<const uint8_t> block, Clock::time_point now)
{
    Bytes reply = newReply(block, 11, kAccepted);
    // A waiting error counts as busy too, so new settings are turned away until the error has been
    // reported or cleared. The status byte still says accepted; the refusal is in the sense bytes.
    const Sense busy = reportedSense();
    if (busy != Sense{}) {
        putSense(reply, busy, now);
        return {seal(reply), {}, "not ready, " + describe(busy)};
    }
    std::string refusal;
    std::optional<ModePage> page = ModePage::parse(block.subspan(7, kModePageBytes), refusal);
    if (!page) {
        putSense(reply, kRefused, now);
        return {seal(reply), {}, "refused: " + refusal};
    }
    // Set only after parsing succeeded, so a refused page leaves the earlier settings and data in
    // place. Data received before belongs to the old settings and is dropped.
    settings_ = page;
    discardData();
    return {seal(reply), {},
            std::to_string(page->width) + " x " + std::to_string(page->height) + ", " +
                std::to_string(page->copies) + " copies"};
}

Printer::Answer Printer::modeSense(std::span<const uint8_t> block) const
{
    Bytes reply = newReply(block, 49, kAccepted);
    writeBig16(reply, 15, setup_.media.code);
    // The mode goes in the top three bits: mode 2 gives 0x40.
    reply[17] = static_cast<uint8_t>(setup_.media.mode << 5);
    return {seal(reply), {},
            "media " + std::to_string(setup_.media.code) + " mode " +
                std::to_string(setup_.media.mode)};
}

// Blocks come numbered from 1; a block sent again (its reply was lost)
// replaces the copy received before.
Printer::Answer Printer::write(std::span<const uint8_t> block, std::span<const uint8_t> dataPhase)
{
    const uint32_t number = readBig32(block, 7);
    const size_t dataBytes = dataPhase.size() - 1;
    Bytes reply = newReply(block, 14, kAccepted);
    writeBig32(reply, 8, number);
    const std::string note = "block " + std::to_string(number) + ", " +
                             std::to_string(dataBytes) + " bytes";
    // Block 1 starts the page afresh. With three blocks held, a second block 3 drops the old one
    // and then passes as the next in order, while block 2 or 5 is rejected. Number 0 is excluded
    // because it would equal the count of an empty list and pop from it.
    if (number == 1)
        discardData();
    else if (number != 0 && number == blockEnds_.size())
        dropLastBlock();
    if (number != blockEnds_.size() + 1) {
        reply[7] = kRejected;
        return {seal(reply), {},
                note + ": out of order after block " + std::to_string(blockEnds_.size())};
    }
    if (imageBytes_ + dataBytes > kMaxPageBytes) {
        reply[7] = kRejected;
        return {seal(reply), {}, note + ": more data than any page holds"};
    }
    uint8_t* place = imageBuffer() + imageBytes_;
    // Data received straight into the room from roomAfterLastBlock() is already in place.
    // Otherwise it is copied without its check byte, by memmove because the source may overlap the
    // buffer.
    if (dataPhase.data() != place)
        std::memmove(place, dataPhase.data(), dataBytes);
    imageBytes_ += dataBytes;
    blockEnds_.push_back(imageBytes_);
    return {seal(reply), {}, note};
}

Printer::Answer Printer::print(std::span<const uint8_t> block, Clock::time_point now)
{
    Bytes reply = newReply(block, 9, kAccepted);
    std::string note;
    if (job_) {
        note = "already printing";
    } else if (injected_) {
        note = "not ready";
    } else if (setup_.media.code == 0) {
        pendingError_ = kNoMedia;
        // The byte count must match exactly, since decoding trusts the size given by width and
        // height.
        note = "no media";
    } else if (!settings_ || imageBytes_ != settings_->imageDataSize) {
        pendingError_ = kRefused;
        note = "image data incomplete: " + std::to_string(imageBytes_) + " of " +
               std::to_string(settings_ ? settings_->imageDataSize : 0) + " bytes";
    } else {
        // The job owns copies of the settings and data, so WRITE blocks arriving during the print
        // can reuse the buffer. The copy must be made before the data is discarded. The settings
        // stay for a further page.
        job_ = Job{*settings_, Bytes(image_.get(), image_.get() + imageBytes_), now,
                   now + setup_.printTime};
        discardData();
        note = "printing";
        // With a print time of zero the page is saved here, and the reply already tells how that
        // went.
        finishDuePrint(now);
    }
    // Reading the sense here does not clear a waiting error, so TEST UNIT READY still reports it.
    const Sense sense = reportedSense();
    putSense(reply, sense, now);
    return {seal(reply), {}, note + ", " + describe(sense)};
}

Printer::Answer Printer::printCancel(std::span<const uint8_t> block, Clock::time_point now)
{
    // execute() has already finished a print that was due, so a job found here is still running
    // and its page is never saved.
    const std::string note = job_ ? "print cancelled" : "nothing to cancel";
    job_.reset();
    discardData();
    Bytes reply = newReply(block, 9, kAccepted);
    putSense(reply, reportedSense(), now);
    return {seal(reply), {}, note};
}

// The control command answers with the data it was given: an 8-byte header
// whose length field counts the reply data, then the data and a check byte.
Printer::Answer Printer::control(std::span<const uint8_t> block, std::span<const uint8_t> data) const
{
    Bytes header = newReply(block, 0, kAccepted);
    // The check byte is counted as well: 5 bytes of data give a length of 6. The data travels
    // apart from the header, in replyData.
    writeBig32(header, 1, static_cast<uint32_t>(data.size() + 1));
    Bytes replyData(data.begin(), data.end());
    replyData.push_back(checkByte(data));
    return {std::move(header), std::move(replyData),
            "echoing " + std::to_string(data.size()) + " bytes"};
}

void Printer::finishDuePrint(Clock::time_point now)
{
    if (!job_ || now < job_->end)
        return;
    // Moving out of the optional leaves it engaged, so it must be reset before the printer counts
    // as no longer printing.
    const Job job = std::move(*job_);
    job_.reset();
    const Picture picture = decodePrinterData(job.data, job.page.width, job.page.height);
    const std::filesystem::path saved = savePage(setup_.outputFolder, job.page, setup_.media, picture);
    if (saved.empty()) {
        // The PRINT command may have been answered long ago, so the failure waits for the next
        // sense report.
        pendingError_ = kRefused;
        std::cerr << "mv820-emulator: cannot save the page in " << setup_.outputFolder << "\n";
    } else if (setup_.log) {
        *setup_.log << "mv820-emulator: printed " << saved.string() << std::endl;
    }
}

std::optional<Printer::Clock::time_point> Printer::printEnd() const
{
    return job_ ? std::optional(job_->end) : std::nullopt;
}

void Printer::reset()
{
    // An injected sense survives this, as do the setup and the allocated buffer.
    job_.reset();
    settings_.reset();
    pendingError_.reset();
    discardData();
}

void Printer::discardData()
{
    // The buffer keeps its memory and contents; these two values alone decide what counts as
    // received.
    imageBytes_ = 0;
    blockEnds_.clear();
}

void Printer::dropLastBlock()
{
    blockEnds_.pop_back();
    // With blocks ending at 100 and 150, dropping the last takes the image back to 100 bytes.
    imageBytes_ = blockEnds_.empty() ? 0 : blockEnds_.back();
}

uint8_t* Printer::imageBuffer()
{
    // The check byte of the last block lands past the image data.
    if (!image_)
        image_ = std::make_unique_for_overwrite<uint8_t[]>(kMaxPageBytes + 1);
    return image_.get();
}

uint8_t* Printer::roomAfterLastBlock(std::span<const uint8_t> block, size_t dataPhaseBytes)
{
    // Only the room past the image data: a block sent again, or one that
    // fails its check, must not spoil blocks already taken.
    if (block.size() != 11 || readBig32(block, 7) != blockEnds_.size() + 1 ||
        imageBytes_ + dataPhaseBytes > kMaxPageBytes + 1)
        return nullptr;
    // Handing out the room counts nothing as received; imageBytes_ grows only when write() accepts
    // the block.
    return imageBuffer() + imageBytes_;
}

}  // namespace mv820emu
