/*
 * Holds the state gathered from a JPEG header as its segments are handed to Dispatch one by one,
 * and gives read access to it. Frame data, tables and scan position are filled by separate
 * segments, so an accessor has a meaningful result only after its segment was handled. Table
 * pointers belong to the header and last until FreeTables or a new table for the same slot.
 */
#pragma once

#include "ByteStream.h"

#include <array>
#include <cstdint>
#include <memory>

namespace exif {

namespace marker {
inline constexpr std::uint16_t Sof0 = 0xFFC0;
inline constexpr std::uint16_t Dht = 0xFFC4;
inline constexpr std::uint16_t Soi = 0xFFD8;
inline constexpr std::uint16_t Eoi = 0xFFD9;
inline constexpr std::uint16_t Sos = 0xFFDA;
inline constexpr std::uint16_t Dqt = 0xFFDB;
inline constexpr std::uint16_t Dri = 0xFFDD;
inline constexpr std::uint16_t App1 = 0xFFE1;
inline constexpr std::uint16_t App2 = 0xFFE2;
// Two fill bytes before a marker, not a segment. Dispatch has no case for it and would look for a
// length, so the caller has to pass over it.
inline constexpr std::uint16_t Fill = 0xFFFF;
}  // namespace marker

// One component as the frame segment lists it; in an accepted frame h and v, the sampling factors,
// are 1 to 4.
struct FrameComponent {
    std::uint8_t id = 0;
    std::uint8_t h = 0;
    std::uint8_t v = 0;
    std::uint8_t tq = 0;  // quantisation table selector
};

// The frame description of a baseline JPEG stream, from the segments up to the
// start of scan. Owns its tables; the stream is borrowed.
class JpegHeader {
public:
    static constexpr std::size_t kTableSlots = 4;
    static constexpr std::size_t kQuantEntries = 64;

    explicit JpegHeader(ByteStream& stream) : stream_(stream) {}

    // Handles one segment whose marker has just been read.
    [[nodiscard]] Status Dispatch(std::uint16_t marker);
    void Reset();
    void FreeTables();
    bool HasQuantTablesForFrame() const;

    std::uint16_t ComponentCount() const { return componentCount_; }
    // Throws for an index of 3 or more; one from ComponentCount() to 2 gives an element that is
    // not part of the current frame.
    const FrameComponent& Component(std::size_t i) const { return components_.at(i); }
    // Null while the slot has no table.
    const std::uint16_t* QuantTable(std::size_t id) const { return quantTables_.at(id).get(); }
    // Indexed by identifier * 2 + class: 16 code-length counts, then the symbols.
    const std::uint8_t* HuffmanTable(std::size_t slot) const { return huffmanTables_.at(slot).get(); }
    std::uint16_t FrameWidth() const { return frameWidth_; }
    std::uint16_t FrameHeight() const { return frameHeight_; }
    std::uint16_t MaxH() const { return maxH_; }
    std::uint16_t MaxV() const { return maxV_; }
    std::uint32_t ScanPosition() const { return scanPosition_; }
    std::uint16_t RestartInterval() const { return restartInterval_; }

private:
    Status ReadFrame();
    Status ReadTableSegment(Status (JpegHeader::*readTable)(std::uint64_t end));
    Status ReadSelector(std::uint64_t end, std::uint32_t needed, unsigned* high, unsigned* low);
    Status ReadQuantTable(std::uint64_t end);
    Status ReadHuffmanTable(std::uint64_t end);
    Status ReadRestartInterval();
    Status SkipSegment();

    ByteStream& stream_;
    std::array<FrameComponent, 3> components_{};
    std::uint16_t componentCount_ = 0;
    std::array<std::unique_ptr<std::uint16_t[]>, kTableSlots> quantTables_;
    // Two identifiers times two classes fill the four slots.
    std::array<std::unique_ptr<std::uint8_t[]>, kTableSlots> huffmanTables_;
    std::uint16_t frameHeight_ = 0;
    std::uint16_t frameWidth_ = 0;
    std::uint16_t maxH_ = 1;
    std::uint16_t maxV_ = 1;
    std::uint32_t scanPosition_ = 0;
    std::uint16_t restartInterval_ = 0;
};

}  // namespace exif
