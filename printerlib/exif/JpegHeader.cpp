/*
 * Collects what the segments of a baseline JPEG header say about the image: frame size, component
 * sampling, tables and restart interval. The caller reads each marker and passes it to Dispatch,
 * which picks the reader for that segment. A segment reader starts with the stream at the two-byte
 * length field and, when it succeeds, leaves it at the segment's end, ready for the next marker.
 * Table segments may hold several tables, so ReadTableSegment calls a reader for one table again
 * and again until the end is reached.
 */
#include "JpegHeader.h"

#include "JpegSegment.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace exif {

Status JpegHeader::Dispatch(std::uint16_t code)
{
    // A marker's high byte is 0xFF; this also stops at the 0 that ReadWord gives at the end of the
    // stream.
    if (code < 0xFF00)
        return status::badSegment;
    switch (code) {
    case marker::Sof0:
        return ReadFrame();
    case marker::Dht:
        return ReadTableSegment(&JpegHeader::ReadHuffmanTable);
    case marker::Soi:
    case marker::Eoi:
        return status::badSegment;
    case marker::Sos:
        // The scan header is not consumed: the position noted is that of its length field, just
        // after the marker.
        scanPosition_ = stream_.Tell();
        return status::ok;
    case marker::Dqt:
        return ReadTableSegment(&JpegHeader::ReadQuantTable);
    case marker::Dri:
        return ReadRestartInterval();
    default:
        // Other frame types, such as progressive 0xFFC2, also come here and are skipped, so they
        // set no frame size.
        return SkipSegment();
    }
}

// Forgets the frame size and restart interval only; the tables and component list stay until
// replaced or freed.
void JpegHeader::Reset()
{
    frameWidth_ = 0;
    frameHeight_ = 0;
    restartInterval_ = 0;
}

void JpegHeader::FreeTables()
{
    for (auto& table : quantTables_)
        table.reset();
    for (auto& table : huffmanTables_)
        table.reset();
    frameWidth_ = 0;
    frameHeight_ = 0;
}

bool JpegHeader::HasQuantTablesForFrame() const
{
    // Needs a frame that ReadFrame accepted, since its check bounds tq. With no components the
    // result is true, so it does not show that a frame was read.
    return std::all_of(components_.begin(), components_.begin() + componentCount_,
                       [this](const FrameComponent& c) { return quantTables_[c.tq] != nullptr; });
}

Status JpegHeader::ReadFrame()
{
    // A segment's length counts its own two bytes, so the end is start + length: from 100, a
    // three-component frame of length 17 ends at 117.
    const std::uint32_t start = stream_.Tell();
    std::uint16_t length = 0;
    std::uint8_t precision = 0;
    std::uint8_t count = 0;
    Status s = ReadWord(stream_, &length);
    if (!s)
        s = ReadByte(stream_, &precision);
    if (!s)
        s = ReadWord(stream_, &frameHeight_);
    if (!s)
        s = ReadWord(stream_, &frameWidth_);
    if (!s)
        s = ReadByte(stream_, &count);
    if (s)
        return s;
    if (precision != 8 || frameWidth_ == 0 || frameHeight_ == 0)
        return status::badSegment;
    // Grey or three-colour images only; the limit also keeps the loop within components_, which
    // has three elements.
    if (count != 1 && count != 3)
        return status::noImage;

    componentCount_ = count;
    maxH_ = 1;
    maxV_ = 1;
    for (std::uint8_t i = 0; i < count; ++i) {
        unsigned char bytes[3] = {};
        if (Status r = stream_.Read(sizeof bytes, bytes))
            return r;
        FrameComponent& c = components_[i];
        // A sampling byte of 0x21 gives h = 2 and v = 1.
        c = {bytes[0], static_cast<std::uint8_t>(bytes[1] >> 4),
             static_cast<std::uint8_t>(bytes[1] & 0x0F), bytes[2]};
        // Only the range of tq is checked, because the table itself may come in a later segment;
        // HasQuantTablesForFrame tests for it.
        if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.tq >= kTableSlots)
            return status::badSegment;
        maxH_ = std::max<std::uint16_t>(maxH_, c.h);
        maxV_ = std::max<std::uint16_t>(maxV_, c.v);
    }
    return SeekSegmentEnd(stream_, start, length);
}

// DQT and DHT: tables one after another up to the segment's end, which must
// lie in the stream and be reached exactly.
Status JpegHeader::ReadTableSegment(Status (JpegHeader::*readTable)(std::uint64_t end))
{
    const std::uint32_t start = stream_.Tell();
    std::uint16_t length = 0;
    if (Status s = ReadWord(stream_, &length))
        return s;
    const std::uint64_t end = std::uint64_t{start} + length;
    if (end > stream_.Size())
        return status::badSegment;
    // A DQT segment of length 132 holds two tables of 65 bytes after its length field. A length
    // below 2 puts the end behind the stream's position, so the loop is passed over and the last
    // comparison refuses it.
    while (stream_.Tell() < end) {
        if (Status s = (this->*readTable)(end))
            return s;
    }
    return stream_.Tell() == end ? status::ok : status::badSegment;
}

// A table's selector byte, split into its two halves, when at least `needed`
// bytes of the segment remain for the table.
Status JpegHeader::ReadSelector(std::uint64_t end, std::uint32_t needed, unsigned* high,
                                unsigned* low)
{
    // The caller's loop runs only while the position is before `end`, so this unsigned difference
    // cannot wrap. `needed` includes the selector byte itself.
    if (end - stream_.Tell() < needed)
        return status::badSegment;
    std::uint8_t selector = 0;
    if (Status s = ReadByte(stream_, &selector))
        return s;
    *high = selector >> 4;
    *low = selector & 0x0F;
    return status::ok;
}

Status JpegHeader::ReadQuantTable(std::uint64_t end)
{
    unsigned precision = 0;
    unsigned id = 0;
    if (Status s = ReadSelector(end, 1 + kQuantEntries, &precision, &id))
        return s;
    // Only 8-bit entries are taken; precision 1 would mean 16-bit ones, twice the size that was
    // checked for.
    if (precision != 0 || id >= kTableSlots)
        return status::badSegment;
    quantTables_[id].reset(new (std::nothrow) std::uint16_t[kQuantEntries]);
    if (!quantTables_[id])
        return status::outOfMemory;
    unsigned char values[kQuantEntries] = {};
    if (Status s = stream_.Read(sizeof values, values))
        return s;
    // Widens bytes to 16 bits and keeps the entries in the stream's order.
    std::copy(values, values + kQuantEntries, quantTables_[id].get());
    return status::ok;
}

Status JpegHeader::ReadHuffmanTable(std::uint64_t end)
{
    constexpr unsigned kCounts = 16;
    unsigned tableClass = 0;
    unsigned id = 0;
    if (Status s = ReadSelector(end, 1 + kCounts, &tableClass, &id))
        return s;
    if (tableClass > 1 || id > 1)
        return status::badSegment;
    unsigned char counts[kCounts] = {};
    if (Status s = stream_.Read(kCounts, counts))
        return s;
    unsigned symbols = 0;
    for (unsigned char count : counts)
        symbols += count;
    // The sum can reach 16 * 255 = 4080, so it is held against the rest of the segment before
    // anything is allocated or the old table is dropped.
    if (end - stream_.Tell() < symbols)
        return status::badSegment;
    // Selector 0x10 is class 1, identifier 0, and so goes to slot 1.
    auto& table = huffmanTables_[id * 2 + tableClass];
    table.reset(new (std::nothrow) std::uint8_t[kCounts + symbols]);
    if (!table)
        return status::outOfMemory;
    std::memcpy(table.get(), counts, kCounts);
    return stream_.Read(symbols, table.get() + kCounts);
}

Status JpegHeader::ReadRestartInterval()
{
    std::uint16_t length = 0;
    Status s = ReadWord(stream_, &length);
    if (!s)
        s = ReadWord(stream_, &restartInterval_);
    if (s)
        return s;
    // Two bytes of length and two of interval.
    return length == 4 ? status::ok : status::badSegment;
}

Status JpegHeader::SkipSegment()
{
    const std::uint32_t start = stream_.Tell();
    std::uint16_t length = 0;
    if (Status s = ReadWord(stream_, &length))
        return s;
    return SeekSegmentEnd(stream_, start, length);
}

}  // namespace exif
