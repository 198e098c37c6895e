#pragma once
// The printer: its media, settings, received image data and print state, and
// its answer to every command block.
#include "Faults.h"
#include "ModePage.h"
#include "PageFiles.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <memory>

namespace mv820emu {

struct PrinterSetup {
    Media media;  // code 0: no media loaded
    std::chrono::milliseconds printTime{3000};
    std::filesystem::path outputFolder = "mv820-pages";
    std::string vendorName = "Framewise";
    std::string productName = "MV-820 emulator";
    std::string revision = "1.00";
    std::string serial = "mv820";
    std::ostream* log = nullptr;  // one line per printed page, when set
};

// Sense bytes the printer reports for its own troubles.
constexpr Sense kPrinting{0xA0, 0x00};
constexpr Sense kNoMedia{0xB0, 0x10};
constexpr Sense kRefused{0xB0, 0x80};  // bad settings, incomplete image data, page not saved

class Printer {
public:
    using Clock = std::chrono::steady_clock;

    struct Answer {
        Bytes reply;      // the reply block
        Bytes replyData;  // the control command's reply data, fetched separately
        std::string note; // what happened, for the log
    };

    explicit Printer(PrinterSetup setup);

    // Runs one command block; WRITE and the control command bring their data
    // phase, check byte included.
    [[nodiscard]] Answer execute(std::span<const uint8_t> block, std::span<const uint8_t> dataPhase,
                                 Clock::time_point now);

    // Room for the data phase of a WRITE block that goes on after the blocks
    // received so far, at its place in the image data, so that it need not be
    // copied there; null for any other block, which execute() then copies.
    [[nodiscard]] uint8_t* roomAfterLastBlock(std::span<const uint8_t> block,
                                              size_t dataPhaseBytes);

    // A sense the printer reports instead of its own, or none.
    void injectSense(std::optional<Sense> sense)
    {
        injected_ = sense == Sense{} ? std::nullopt : sense;
    }

    // Ends a print whose time is up and saves its page.
    void finishDuePrint(Clock::time_point now);
    [[nodiscard]] std::optional<Clock::time_point> printEnd() const;

    // Back to a ready printer with no settings and no data.
    void reset();

private:
    struct Job {
        ModePage page;
        Bytes data;
        Clock::time_point start;
        Clock::time_point end;
    };

    [[nodiscard]] Sense reportedSense() const;
    void putSense(Bytes& reply, Sense sense, Clock::time_point now) const;
    [[nodiscard]] Answer malformed(std::span<const uint8_t> block, std::string why) const;

    Answer testUnitReady(std::span<const uint8_t> block, Clock::time_point now);
    Answer initialDevice(std::span<const uint8_t> block, Clock::time_point now);
    Answer inquiry(std::span<const uint8_t> block) const;
    Answer modeSelect(std::span<const uint8_t> block, Clock::time_point now);
    Answer modeSense(std::span<const uint8_t> block) const;
    Answer write(std::span<const uint8_t> block, std::span<const uint8_t> dataPhase);
    Answer print(std::span<const uint8_t> block, Clock::time_point now);
    Answer printCancel(std::span<const uint8_t> block, Clock::time_point now);
    Answer control(std::span<const uint8_t> block, std::span<const uint8_t> data) const;

    void discardData();
    void dropLastBlock();
    [[nodiscard]] uint8_t* imageBuffer();

    PrinterSetup setup_;
    std::optional<ModePage> settings_;
    // Image data of WRITE blocks 1, 2, ... in one buffer for the largest page
    // (touched only as far as it is used), which never moves: a data phase may
    // be received straight into it. And where each block ends in it.
    std::unique_ptr<uint8_t[]> image_;
    size_t imageBytes_ = 0;
    std::vector<size_t> blockEnds_;
    std::optional<Job> job_;
    std::optional<Sense> pendingError_;  // reported once, then cleared
    std::optional<Sense> injected_;
};

}  // namespace mv820emu
