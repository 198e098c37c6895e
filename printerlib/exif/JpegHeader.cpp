#include "JpegHeader.h"

#include "JpegSegment.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace exif {

Status JpegHeader::Dispatch(std::uint16_t code)
{
    if (code < 0xFF00)
        return status::badSegment;
    switch (code) {
    case marker::Sof0:
        return ReadFrame();
    case marker::Dht:
        return ReadHuffmanTables();
    case marker::Soi:
    case marker::Eoi:
        return status::badSegment;
    case marker::Sos:
        scanPosition_ = stream_.Tell();
        return status::ok;
    case marker::Dqt:
        return ReadQuantTables();
    case marker::Dri:
        return ReadRestartInterval();
    default:
        return SkipSegment();
    }
}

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
    return std::all_of(components_.begin(), components_.begin() + componentCount_,
                       [this](const FrameComponent& c) { return quantTables_[c.tq] != nullptr; });
}

Status JpegHeader::ReadFrame()
{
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
        c = {bytes[0], static_cast<std::uint8_t>(bytes[1] >> 4),
             static_cast<std::uint8_t>(bytes[1] & 0x0F), bytes[2]};
        if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.tq >= kTableSlots)
            return status::badSegment;
        maxH_ = std::max<std::uint16_t>(maxH_, c.h);
        maxV_ = std::max<std::uint16_t>(maxV_, c.v);
    }
    return SeekSegmentEnd(stream_, start, length);
}

Status JpegHeader::BeginTables(std::uint64_t* end)
{
    const std::uint32_t start = stream_.Tell();
    std::uint16_t length = 0;
    if (Status s = ReadWord(stream_, &length))
        return s;
    *end = std::uint64_t{start} + length;
    return *end <= stream_.Size() ? status::ok : status::badSegment;
}

Status JpegHeader::ReadQuantTables()
{
    std::uint64_t end = 0;
    if (Status s = BeginTables(&end))
        return s;
    while (stream_.Tell() < end) {
        if (end - stream_.Tell() < 1 + kQuantEntries)
            return status::badSegment;
        std::uint8_t selector = 0;
        unsigned char values[kQuantEntries] = {};
        if (Status s = ReadByte(stream_, &selector))
            return s;
        const unsigned precision = selector >> 4;
        const unsigned id = selector & 0x0F;
        if (precision != 0 || id >= kTableSlots)
            return status::badSegment;
        quantTables_[id].reset(new (std::nothrow) std::uint16_t[kQuantEntries]);
        if (!quantTables_[id])
            return status::outOfMemory;
        if (Status s = stream_.Read(sizeof values, values))
            return s;
        std::copy(values, values + kQuantEntries, quantTables_[id].get());
    }
    return stream_.Tell() == end ? status::ok : status::badSegment;
}

Status JpegHeader::ReadHuffmanTables()
{
    std::uint64_t end = 0;
    if (Status s = BeginTables(&end))
        return s;
    while (stream_.Tell() < end) {
        constexpr unsigned kCounts = 16;
        if (end - stream_.Tell() < 1 + kCounts)
            return status::badSegment;
        std::uint8_t selector = 0;
        unsigned char counts[kCounts] = {};
        if (Status s = ReadByte(stream_, &selector))
            return s;
        const unsigned tableClass = selector >> 4;
        const unsigned id = selector & 0x0F;
        if (tableClass > 1 || id > 1)
            return status::badSegment;
        if (Status s = stream_.Read(kCounts, counts))
            return s;
        unsigned symbols = 0;
        for (unsigned char count : counts)
            symbols += count;
        if (end - stream_.Tell() < symbols)
            return status::badSegment;
        auto& table = huffmanTables_[id * 2 + tableClass];
        table.reset(new (std::nothrow) std::uint8_t[kCounts + symbols]);
        if (!table)
            return status::outOfMemory;
        std::memcpy(table.get(), counts, kCounts);
        if (Status s = stream_.Read(symbols, table.get() + kCounts))
            return s;
    }
    return stream_.Tell() == end ? status::ok : status::badSegment;
}

Status JpegHeader::ReadRestartInterval()
{
    std::uint16_t length = 0;
    Status s = ReadWord(stream_, &length);
    if (!s)
        s = ReadWord(stream_, &restartInterval_);
    if (s)
        return s;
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
